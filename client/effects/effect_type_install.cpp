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

// One line per family; a type no family registers stays without behaviour, so the dispatch
// refuses it.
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
