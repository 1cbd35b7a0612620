#pragma once
// Effects shown at a place rather than on a flying missile: the marker or ground effect that
// may grow, play and shrink (31, whose draws the timed aura 46 and the held area 56 share),
// the held area (56), the impact on a target whose flagged frames deliver the hit (37), the
// chain of sprites between the actors a hit reached (53) and the wandering area that roams
// round its caster until the server calls its strike (55).
#include <cstdint>

#include "client/effects/skill_effect.h"

// The words of m_data. Types 31, 46 and 56 share the size, growth and delay words, so the
// shared draws read one layout.
namespace area_words {
enum : int { size = 1, growth = 2, zero = 3, delay = 4, flaggedFrames = 5, restarts = 6, sized = 7 };
enum : int { growing = 0, grown = 1, shrinking = 2 };
}
namespace chain_words {
enum : int { active = 1, firstId = 2, count = 34 };
constexpr int kIds = count - firstId;  // 32 ids fit between the flag and the count
}
namespace wander_words {
enum : int { phase = 1, updates = 2, length = 3, steps = 4 };
enum : int { cast = 0, wandering = 1, settled = 2, strikeCalled = 3, striking = 4, finished = 5 };
constexpr int kUpdateLimit = 640;  // a strike that never comes ends the area after 641 updates
}

// The end time of the timed aura and the held area: a u32 of milliseconds at bytes 47-50.
uint32_t areaEndTime(const SkillEffect& e);
void setAreaEndTime(SkillEffect& e, uint32_t ms);
// 1 once the tick count has reached the end time (a wrap of the tick count included).
int areaTimeIsUp(const SkillEffect& e);
// One update of a growing area (31, 46, 56): the size grows by a third up to the record's
// sprite scale, then the growth word says grown. 1 while it still grows and holds the update.
int growArea(SkillEffect& e);
// One update of a shrinking area (31, 46): the size loses a quarter; 1 once it is down to 10,
// where the area ends.
int shrinkArea(SkillEffect& e);

// The caster's direction held inside the directions of the sprite's action 0.
uint16_t ownerDirectionFor(const SkillEffect& e, uint16_t sprite);
// The weapon-scaled size of a sized effect in percent of sizeBase (20 without a base).
uint16_t weaponScaledSize(const SkillEffect& e);

// drawFlags bits and the castFlags bit that moves the impact sprite to the second pass.
constexpr uint32_t kDrawSized = 0x8000, kDrawHoldLast = 0x800000;
constexpr uint32_t kCastImpactUnder = 0x8000000;
constexpr uint16_t kEffectGrowShrink = 0x100;

// Type 31.
int startMarker(SkillEffect& e);
int updateMarker(SkillEffect& e);
// The main and second-pass draws of types 31, 46 and 56.
void drawAreaSprite(SkillEffect& e);
void drawAreaGround(SkillEffect& e);
// The largest frame of an action scaled to scale percent moves the draw point back by half
// its growth, so a sized effect grows round its centre.
void sizedDrawShift(uint16_t sprite, int action, int direction, int scale, int* x, int* y);

// Type 56.
int startHeldArea(SkillEffect& e);
int updateHeldArea(SkillEffect& e);

// Type 37.
int startTargetImpact(SkillEffect& e);
int updateTargetImpact(SkillEffect& e);
void drawTargetImpact(SkillEffect& e);

// Type 53. The hit decoder hands the ids of the actors reached to the caster's effect; more
// ids than fit are dropped.
int startSpriteChain(SkillEffect& e);
int updateSpriteChain(SkillEffect& e);
void drawSpriteChain(SkillEffect& e);
void activateSpriteChain(SkillEffect& e, const uint16_t* ids, int count);

// Type 55.
int startWanderingArea(SkillEffect& e);
int updateWanderingArea(SkillEffect& e);
void drawWanderingArea(SkillEffect& e);
void drawWanderingAreaUnder(SkillEffect& e);
// The server's unit events for the caster's area: the wander with its seed row and length,
// then the strike.
void setUpWander(SkillEffect& e, uint16_t seedRow, uint16_t length);
void strikeWanderingArea(SkillEffect& e);
// The caster's action reached its end: 1 keeps the action running (the release pose loops).
int wanderKeepsOwnerAction(SkillEffect& e);

void installAreaEffectTypes();
