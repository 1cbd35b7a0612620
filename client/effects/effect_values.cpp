/*
 * Reads skill values that depend on whether the caster is the local hero, and passes the record's
 * timed effect on to the field.
 */
#include "client/effects/effect_values.h"

#include "client/effects/area_record.h"
#include "client/field/actor.h"
#include "client/field/screen_shake.h"
#include "client/state/hero.h"

// Compared by actor id; an effect without an owner gives 0.
int ownerIsHero(const SkillEffect& e) { return e.m_owner && e.m_owner->m_wId == s_hero.m_actorIndex; }

int effectWeaponScaledValue(const SkillEffect& e) {
    if (ownerIsHero(e)) {
        // A weapon's value in the skill formulas is its first rolled value.
        if (const ItemInstance* weapon = s_hero.getCurrentWeapon()) {
            // A named local because the formula takes its address.
            const int value = weapon->value(0);
            return e.m_skill.getWeaponScaledValue(&value);
        }
    }
    // Other casters, and a hero without a weapon, pass null.
    return e.m_skill.getWeaponScaledValue(nullptr);
}

void addRecordTimedEffect(const SkillEffect& e, int x, int y, int value) {
    if (!e.m_record) return;
    const int kind = timedEffectKind(*e.m_record);
    if (!kind) return;
    s_screenShakePool.add(x, y, kind, timedEffectDuration(*e.m_record), value);
}

void giveHeroMpAlways(const SkillEffect& e) {
    if (ownerIsHero(e)) s_hero.addMP(e.m_skill.getBaseValue());
}
