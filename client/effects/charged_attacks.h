#pragma once
// Effects that do not fly themselves but deliver their damage through children: the charged
// orbs (20) gathered around the caster and fired one by one as hit carriers, the repeated
// cast (33) firing a bolt at each launch frame, the repeated strike (34) with its rising bolt
// and, created by the amount message, its falling form that drops the totals in equal parts,
// and the rising bolt that rains markers round the aim point (35).
#include <cstdint>

#include "client/effects/skill_effect.h"

struct HitEntry;

// Type 20's words.
namespace orb_words {
enum : int { chargeTicks = 0, orbCount, phase, orbsShown, orbsFired, fireTimer };
enum : uint16_t { charging = 0, releasing = 1, firing = 2 };
}  // namespace orb_words
// Type 33's words; the first two are the creator's.
namespace repeat_words {
enum : int { repeatCount = 0, repeatDelay, repeatsDone, actionStep, firedFrame };
}
// Type 34's words. The falling form's lie where the amount message's creating call writes
// them: its totals as u32 from words 2 and 4, the form flag as a u32 from word 10 (so the
// pulse timer in word 11 starts at 0) and the pulses done in word 12. The cast form marks the
// flagged frame it fired at in word 5.
namespace strike_words {
enum : int { repeatCount = 0, repeatsDone = 2, castDelay = 3, firedFrame = 5, firstTotal = 2, secondTotal = 4,
             falling = 10, pulseTimer = 11, pulsesDone = 12 };
}
// Type 35's words.
namespace rain_words {
enum : int { rainTicks = 0, raining, upDelay };
}

// Charged orbs (type 20).
int startChargedOrbs(SkillEffect& e);
int updateChargedOrbs(SkillEffect& e);
void drawChargedOrbs(SkillEffect& e);
// The share one orb carries of the charge's totals: a 1/n part less a random amount of up
// to a tenth of it, in steps of 100.
HitEntry orbShare(const HitEntry& total, int orbs);

// Repeated cast (type 33) and repeated or falling strike (type 34).
int startRepeatedCast(SkillEffect& e);
int updateRepeatedCast(SkillEffect& e);
int startRepeatedStrike(SkillEffect& e);
int updateRepeatedStrike(SkillEffect& e);
// One falling part of a total: total / count, varied by up to a twentieth either way.
int64_t fallingPart(int64_t total, int count);

// Rising bolt and rain of markers (type 35).
int startMarkerRain(SkillEffect& e);
int updateMarkerRain(SkillEffect& e);

// Registers types 20, 33, 34 and 35 with the effect dispatch.
void installChargedAttackTypes();
