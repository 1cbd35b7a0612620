#include "client/effects/cast_actions.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/movement_attacks.h"
#include "client/effects/range_shots.h"
#include "client/effects/skill_effect.h"

// Each family adds its registration here as it is built; the types of a family not built yet
// stay without behaviour, so the dispatch refuses them.
void installSkillEffectTypes() {
    installHomingMissileTypes();
    installCastActionTypes();
    installRangeShotTypes(); installMovementAttackTypes(); installCasterBurstTypes();
}
