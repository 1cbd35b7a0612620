#pragma once
// Skills that move their caster: the whirl around the target that strikes at fixed points of
// each turn (5), the dash with its row of afterimages (6, 62) and the leaps (7 strikes on
// landing, 8 and 67 do not). The actor runs the movement (its move kind and states); these
// types start it, watch the actor's state words and draw what goes with it.
#include <cstdint>

#include "client/effects/skill_effect.h"
#include "engine/core/fixed_math.h"

namespace whirl_words {
enum : int {
    angleStep = 0,
    angleSum,
    turns,
    turnsToDo,   // given by the creating call
    radiusGoal,  // given by the creating call
    radius,
    startAngle,
    mpGiven,
    hitsDone
};
}
namespace leap_words {
enum : int { leapTimer = 0 };
}

// The actor's move kinds and the dash and leap states these types write and watch.
enum : uint16_t { kMoveWhirl = 1, kMoveDash = 2, kMoveLeap = 3 };
enum : uint16_t { kDashCast = 1, kDashSpriteRuns = 2, kDashStrike = 3, kDashRunning = 4, kDashRunningLoop = 5,
                  kDashOver = 8, kDashCastWithParams = 11 };
enum : uint16_t { kLeapIdle = 0, kLeapCast = 1, kLeapTakeOff = 2, kLeapInAir = 3, kLeapLanded = 4 };
// A leap that never lands is cut off after this many updates.
constexpr int kLeapTimeout = 192;
// The hero's pending flag the whirl sets.
constexpr uint32_t kHeroWhirlFlag = 0x08;

// Where the caster stood when its whirl began.
extern int32_t s_whirlReturnX, s_whirlReturnY;

int startWhirl(SkillEffect& e);
int updateWhirl(SkillEffect& e);

int startDash(SkillEffect& e);  // 6, 62
int updateDash(SkillEffect& e);
void drawDash(SkillEffect& e);
// Afterimage i of a dash: its offset from the caster along the caster's facing.
IntPoint dashAfterimageOffset(int i, int facing, uint32_t variantFlags);

int startLeap(SkillEffect& e);  // 7, 8, 67
int updateLeap(SkillEffect& e);

void installMovementAttackTypes();
