// Heals, revival and the small skill marks on an actor: the heal number, a reviving skill
// raising a dead unit, the revival aura and its burst, the skill sprite and sound of a hit,
// and the skill object the actor carries (m_wAttachSprite).
#include <algorithm>
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"
#include "client/field/heal_effects.h"
#include "client/field/skill_hit_sound.h"
#include "client/state/hero.h"

namespace {

constexpr int kHealEffectAt = 1590;
constexpr int kHealAnchorAt = 1592;
constexpr int kReviveFlagsAt = 258;
constexpr uint8_t kRevivesDead = 0x10;

constexpr uint32_t kFlagRevivalAura = 0x8;
constexpr uint16_t kAuraFadeTicks = 128;

// HP stays an i32 on the record; the sum is taken wide so a large heal cannot wrap.
int32_t cappedHp(int64_t hp, int32_t maxHp) { return static_cast<int32_t>(std::clamp<int64_t>(hp, INT32_MIN, maxHp)); }

void raiseFromDeath(cACTOR& a) {
    a.m_wDeadTimer = 0;
    a.m_wBlink = 1;
    a.setHP(1);
    // The tick only ever lays a dead actor down; a raised one gets up on its own here.
    if (a.m_iAction == kActionDeath) {
        a.m_bActionHeld = 0;
        a.setAction(kActionStand);
    }
}

}  // namespace

void setPlayerHp(int32_t hp) {
    s_hero.m_hp = hp;
    if (s_pPlayerActor) s_pPlayerActor->m_iHP = hp;
}

void cACTOR::setHP(int32_t hp) {
    if (this == s_pPlayerActor) setPlayerHp(hp);
    else m_iHP = hp;
}

void cACTOR::refill(int burst) {
    if (burst) {
        m_wBurstFrame = 0;
        spawnEffectAt(0, 0, static_cast<uint16_t>(combatHeaderEffect(kRevivalBurstSlot)), 0, 0xffff, 0, 0);
        return;
    }
    m_wAuraTimer = kAuraFadeTicks;
    setHP(m_iMaxHP);
}

void cACTOR::startRevivalAura() {
    m_dwFlags |= kFlagRevivalAura;
    const uint16_t id = spawnEffect(1, static_cast<uint16_t>(combatHeaderEffect(kRevivalAuraSlot)), 0, 100, 100);
    // The slot, not the effect: the tick lets the aura go when that slot's effect ends.
    m_wAuraEffect = 0xffff;
    for (int i = 0; i < kActorEffectCount && id != kNoEffect; ++i)
        if (m_wEffectIds[i] == id) m_wAuraEffect = static_cast<uint16_t>(i);
}

int64_t cACTOR::addHP(int64_t amount) {
    setHP(cappedHp(int64_t{m_iHP} + amount, m_iMaxHP));
    return m_iMaxHP;
}

void cACTOR::showHeal(int64_t amount) {
    addHP(amount);
    showHealNumber(amount);
}

namespace {

uint16_t spawnHealNumber(cACTOR& a, uint16_t effect, int anchor, int64_t amount) {
    const int slot = a.allocEffectSlot();
    if (slot < 0) return kNoEffect;
    IntPoint p;
    a.getEffectAnchor(anchor, &p);
    const int64_t shown = std::max<int64_t>(amount / 100, 1);
    const uint16_t id = s_effectManager.spawnNumber(p.x, p.y, effect, kNumberDamage, shown, 0, 0,
                                                    a.m_wSide == s_hero.m_side, 0xffff);
    a.m_wEffectIds[slot] = id;
    return id;
}

}  // namespace

uint16_t cACTOR::showHealNumber(int64_t amount) {
    return spawnHealNumber(*this, static_cast<uint16_t>(combatHeaderEffect(kHealNumberSlot)), 0, amount);
}

uint16_t cACTOR::showSkillHeal(uint16_t skillId, int64_t amount) {
    const SkillRecord* r = SkillRef{skillId, 1}.getRecord();
    // An unknown skill still shows how much was healed, without a sprite.
    if (!r) return spawnHealNumber(*this, kNoEffect, 0, amount);
    return spawnHealNumber(*this, r->u16(kHealEffectAt), r->u16(kHealAnchorAt), amount);
}

void cACTOR::heal(uint16_t skillId, int64_t amount) {
    const SkillRecord* r = SkillRef{skillId, 1}.getRecord();
    if (r && (r->b[kReviveFlagsAt] & kRevivesDead) && isDead()) raiseFromDeath(*this);
    if (this != s_pPlayerActor && !m_wSummonLike && !isSummonedKind()) addHP(amount);
    showSkillHeal(skillId, amount);
}

void cACTOR::revive() {
    if (isDead()) raiseFromDeath(*this);
}

void cACTOR::setPendingSkill(uint16_t value) {
    m_wAttachSprite = value;
    m_wAttachDir = 0xffff;
}

void cACTOR::clearAttachSprite() { m_wAttachSprite = 0xffff; }

void cACTOR::playSkillHit(uint16_t skillId) {
    spawnSkillEffect(skillId);
    playSkillHitSound(SkillRef{skillId, 1}.getRecord());
}
