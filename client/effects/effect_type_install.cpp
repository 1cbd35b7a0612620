#include "client/effects/area_effects.h"
#include "client/effects/cast_actions.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/movement_attacks.h"
#include "client/effects/multi_hit_effects.h"
#include "client/effects/projectiles.h"
#include "client/effects/range_shots.h"
#include "client/effects/skill_effect.h"
#include "client/effects/strike_series.h"

// Each family adds its registration here as it is built; the types of a family not built yet
// stay without behaviour, so the dispatch refuses them.
void installSkillEffectTypes() {
    installHomingMissileTypes();
    installCastActionTypes();
    installStrikeTypes();
    installProjectileTypes();
    installMultiHitTypes();
    installChargedAttackTypes();
    installAreaEffectTypes();
    installRangeShotTypes();
    installMovementAttackTypes();
    installCasterBurstTypes();
}
