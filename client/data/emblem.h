#pragma once
// Drawing from the sprite registry: effect animations by effect index, and guild emblems
// from the guild-mark sprites and palettes. Main thread only: palette swaps change shared
// sprite objects for the duration of one draw.
#include <cstdint>

// The counter the pulsing emblems and the glow follow (the frame counter once the client
// runs; null reads as 0).
extern const int* s_emblemClock;

constexpr int kNoBlend = 0xffff;
constexpr int kInterfaceDigitFrame = 293;
constexpr int kNoShapeCode = 65535;

// Frame of action `action` that a counter shows: counter x the first action's delay / 64,
// modulo the action's step count (0 when the animation has none).
class cANM_BASE;
int animatedFrame(const cANM_BASE& anm, int counter, int action);
// The brightness in percent (100..300) of the pulse at a counter value.
int pulseLevel(int counter);
// The guild mark palette of colour group g (groups above 29 use the first).
const uint16_t* guildColourGroup(int group);

void drawGuildMarkIcon(int x, int y, int frame, int colourGroup, int scale, int pulse);
void drawGuildMarkShape(int x, int y, int shapeFrame, int partition, int colour1, int colour2, int scale, int pulse);
void drawGuildEmblem(int x, int y, int shapeCode, int shapeColourGroup, int markIndex, int partition, int colour1,
                     int colour2, int outlineColourGroup, int level, int badge, int scale, int glow);
// A guild's emblem at full size from its 16-byte descriptor (u16 shape code, then the shape colour
// group, mark index, partition, two colours and the outline colour group): the guild's mark number
// is what the digits show, and its level (0..7) picks the badge.
void drawGuildEmblemOf(int x, int y, const uint8_t* descriptor, int markNumber, int guildLevel, int glow);
