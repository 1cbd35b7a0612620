#pragma once
// The places, passes and strengths of the layers around an actor's body, as plain functions
// so each rule can be checked without a screen; the cACTOR overlay draws use them.
#include <cstdint>

#include "engine/core/fixed_math.h"

class cACTOR;
class cANM_BASE;

// Whether the vanishing draw takes the actor. 0 is the timer's resting value (never
// counted, as the player's own actor, which no add sets to 0xffff): drawing nothing there
// would hide such actors for good, so 0 takes the normal draw as 0xffff does.
bool isVanishing(uint16_t timer);
// The alpha of a vanishing actor's body at its timer: 32 above 95, else (timer - 32) / 2;
// 0 or less draws no body. 0xffff (not vanishing) gives 32.
int vanishingAlpha(uint16_t timer);
// Which pass draws an orbiting object at angle a: 0 behind, 1 in front, -1 none (above 360).
int orbitPass(int angle);
// The orbiting object's point around (x, y).
IntPoint orbitPoint(int x, int y, int angle, int radius, int widthPct, int heightPct, int id, int frameCounter,
                    bool shaking);
// The angle from a continuous-hit target at which ghost entry i of n stands, for ghost kind
// 1 (behind the target as seen from the attacker) or 2 (evenly around it).
int ghostAngle(int kind, int attackerAngle, int entry, int hitCount);
// A kind-1 ghost's distance from its target while it closes in (then 30).
int ghostDistance(int cursor, int frames, int straightDistance, int frameCounter);
// The x offsets of a number drawn by the digit effect: [0] the leading mark, then the digits
// from the highest; returns the count of digits (value taken modulo 1000).
int effectNumberPlaces(int value, int* markX, int* digitX, int* digits);
// The rebirth balls of level r over an action of F frames, and ball k's angle step.
int rebirthBallCount(int level, int frames);
int rebirthBallAngle(int level, int ball, int frameCounter);
// The rebirth palette a level reads: levels above the five held use the fifth; 0 none.
int rebirthPaletteIndex(int level);

// The level a layer of an actor is drawn at: `plain` for an actor in full view; for a
// cloaked or a translucent one `ownSide` on the player's side, else `cloaked` or
// `translucent` (32 draws normally, 16 half transparent, others blend at that alpha).
int concealedLevel(const cACTOR& a, int plain, int ownSide, int cloaked, int translucent);
// The effect of the object orbiting an actor and its action; -1 when it has none.
int orbitingEffect(const cACTOR& a, int* action);

// The skips the normal draw and the see-through redraw share: a motion the world hides, an
// action the set lacks, the server's hidden-name and status bits, a ridden actor, a marked
// actor the player may not see, a record not valid or not fitting its look, the player's
// own actor while another carries it. `set` is the actor's animation set, looked up once by the
// draw that asks.
bool isLeftOutOfDraw(cACTOR& a, cANM_BASE* set);

// The carpet under a mounted actor, opaque or half transparent: it lifts *y for what is
// drawn after it and puts the rider in its riding pose (the caller restores the action and
// frame).
void drawActorMount(cACTOR& a, int x, int* y, bool halfTone);

// A value below 1000 in the digit effect of header slot +90: the leading mark animated by
// `actorId` + the frame counter, the digits by the frames counted within this second.
void drawEffectNumber(int value, int x, int y, int actorId = 0);
