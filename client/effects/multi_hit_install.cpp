#include "client/effects/homing_missiles.h"
#include "client/effects/multi_hit_effects.h"

void installMultiHitTypes() {
    // The pulse starts as a volley does: the caster's cast toward the target, its hit copied.
    SkillEffectType pulse;
    pulse.start = startMissileVolley;
    pulse.update = updatePulse;
    pulse.setUpTargets = setUpPulse;
    registerSkillEffectType(45, pulse);

    SkillEffectType phantom;
    phantom.start = startPhantomStrike;
    phantom.update = updatePhantomStrike;
    phantom.setUpTargets = setUpPhantomStrike;
    registerSkillEffectType(91, phantom);

    SkillEffectType burst;
    burst.start = startHitKindBurst;
    burst.update = updateHitKindBurst;
    registerSkillEffectType(93, burst);

    SkillEffectType glider;
    glider.start = startGlider;
    glider.update = updateGlider;
    registerSkillEffectType(27, glider);
}
