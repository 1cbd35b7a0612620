#pragma once
// Missiles that fly from the caster to a target actor, follow it while it moves and end when
// they can come no closer: the volley (21, and 50 that never hits), the bolt with an impact
// (23), the aimed bolt (39), the homing bolt (40), the delayed bolt of a hit series (41) and
// the following orb (102).
#include <cstdint>

#include "client/effects/skill_effect.h"

// The words each type keeps in m_data.
namespace volley_words {
enum : int { sparkRadius = 0, sparkDirection = 1 };
}
namespace bolt23_words {
enum : int { phase = 0, impactX, impactY, impactSpeed, impactFrames, impactSub, impactFrame, particleSkip };
}
namespace aimed_words {
enum : int { flying = 0, hand = 1 };
}
namespace bolt40_words {
enum : int {
    lingerTicks = 0,
    arrivals,
    curve,
    curveAmplitude,
    curveMaxDist,
    curveSide,
    curveOffset,
    accelPercent,
    accelSteps
};
}
namespace bolt41_words {
enum : int { delayTicks = 0, damage = 1 };  // damage: i32 from word 1
}
// Type 102 keeps its two words in m_tail (low: attached, high: launched), out of the way of
// target lists that creating calls copy into m_data after the start.
uint16_t orbAttached(const SkillEffect& e);
void setOrbAttached(SkillEffect& e, uint16_t value);
uint16_t orbLaunched(const SkillEffect& e);

// Types 21 and 50 (type 45 starts with the same start).
int startMissileVolley(SkillEffect& e);
int updateMissileVolley(SkillEffect& e);
void drawMissileVolley(SkillEffect& e);
// The volley's aim point at a target: its body centre, or the box corner of a large creature.
void volleyAimPoint(SkillEffect& e);

int startImpactBolt(SkillEffect& e);
int updateImpactBolt(SkillEffect& e);
void drawImpactBolt(SkillEffect& e);
// The bolt another effect fires: raised from the create point and flying at once.
void launchImpactBoltNow(SkillEffect& e);

int startAimedBolt(SkillEffect& e);
int updateAimedBolt(SkillEffect& e);
void drawAimedBolt(SkillEffect& e);

int startHomingBolt(SkillEffect& e);
int updateHomingBolt(SkillEffect& e);
void drawHomingBolt(SkillEffect& e);
// The sideways offset of a curved bolt at distance d of the largest distance seen; 0 when
// there is no distance to measure against.
int curveOffsetAt(int d, int maxDist, int amplitude);

// Type 41 has no start of its own: the hit series sets it up with a delay and an amount.
int setUpDelayedBolt(SkillEffect& e, int delay, int64_t damage);
int updateDelayedBolt(SkillEffect& e);
void drawDelayedBolt(SkillEffect& e);

int startFollowingOrb(SkillEffect& e);
int updateFollowingOrb(SkillEffect& e);
void drawFollowingOrb(SkillEffect& e);

// Registers the seven types with the effect dispatch.
void installHomingMissileTypes();
