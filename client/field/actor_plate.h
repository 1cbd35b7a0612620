#pragma once
// The sizes, colours and places of an actor's name plate, as plain functions so each rule can
// be checked without a screen. cACTOR::drawNamePlate draws with them.
#include <cstdint>

class cACTOR;
class cANM_BASE;
struct FrameRect;

// Bits 0 and 2 of the map rules word of the world join; neither join layout (0x1120, 0x1121)
// gives the word a place, so both stay 0 unless a test sets them.
extern int s_teamBattleMap;
extern int s_hideTrackStars;

constexpr int kPlateMinWidth = 40;
constexpr int kPlateWideWidth = 140;
constexpr int kBuffIconStep = 14;

// The plate's width for a name text of textWidth pixels.
int plateWidth(int textWidth, int motion);
// The first frame of the bar's colour row (0, 3, 6, 9 or 12).
int plateColourRow(const cACTOR& actor, bool teamBattleMap);
// A bar's filled width: (w + 10) * value / maxHP; 0 without a positive maximum.
int plateBarWidth(int plateWidth, int64_t value, int64_t maxHP);
// The widths of a bar's three frames for a filled width: the first from the plate's left,
// the end from its right edge, the middle at most the plate's width. The shield's first
// frame stops 5 pixels short of the filled width; the HP bar's reaches it.
struct PlateBarPieces {
    int first, end, middle;
};
PlateBarPieces plateBarPieces(int plateWidth, int filled, bool shield);
// The shield's pulsing alpha, 10..25.
int shieldAlpha(int frameCounter);
// The buff icons of the status words: bits 0-21 of [2], bit 30 of [3], bit 3 of [4].
int buffIconCount(const uint32_t* status);
// The x offset of icon k of n in the buff row: a row centred on the plate, alternating right
// and left of the centre.
int buffIconOffset(int k, int n);
// The name a plate shows: a disguised character goes by its creature kind's name from the
// job table; a summoned kind fills its owner-name cache from the owner's actor (asking the
// world for an owner it does not know) and then shows its own name.
const char* plateName(cACTOR& actor);
// The level a plate shows, -1 for none: the player's own, the party's, the hero's
// companions' and summons' (everyone's for an operator), the own side's on a team-battle
// map, and a creature's when the hero's insight title reveals it.
int plateLevel(const cACTOR& actor);
// Whether the plate carries the track star: the status bit, or one of the hero's companions
// and summons whose last change (the hero's companion tick) lies more than 299999 ms back,
// unless the map hides those stars.
bool plateShowsTrackStar(const cACTOR& actor);
// The box of the actor's current frame (its action, direction and frame) relative to its
// feet, at the given scale percent; false when its set has no such frame.
bool actorFrameRect(cACTOR& actor, FrameRect* rect, int scale = 100);
// The body a rider in a riding pose sits on (null when it is not loaded).
cANM_BASE* rideMountBody(const cACTOR& actor);
// How far above the feet a rider in a riding pose reaches: the mount body's height at the
// actor's height percentage, and 40 more.
int riderHeight(const cACTOR& actor);
