// The start of a skill cast on an actor (its overlay actions, afterimage and cast sprite)
// and the end of a skill effect the server reports.
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/heal_messages.h"
#include "client/state/hero.h"

namespace {

// Skill record words.
constexpr int kOverlayActionsAt = 10;
constexpr int kCastEffectAt = 1602;
constexpr int kCastAnchorAt = 1604;
constexpr int kAfterimageFlagAt = 1658;
constexpr int kAfterimageKindAt = 1659;

}  // namespace

void cACTOR::beginSkillCast(const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    m_castSkill = skill;
    if (!r) return;
    m_iLinkWord = static_cast<int32_t>(r->u32(kOverlayActionsAt));
    if (r->b[kAfterimageFlagAt]) setAfterimage(2, 12, 20, 1, r->b[kAfterimageKindAt]);
    const uint16_t effect = r->u16(kCastEffectAt);
    if (effect != 0xffff) spawnEffect(r->u16(kCastAnchorAt), effect, 0xffff, 100, 100);
}

void cACTOR::endSkillEffect(const SkillEndRecord* record) {
    if (!record) {
        if (this != s_pPlayerActor) return;
        // The end cast of the hero's stalagmite skill (none without one) stops the pending
        // effect and restores the hero's own stalagmite. The hero stores no end point of its
        // last skill, so the cast stands where the player's actor is.
        startEndCast(s_hero.findKind70Skill());
        // That effect is finished at once: a stalagmite the server already ended refreshes,
        // else it rises and holds.
        if (m_wPendingHit < kEffectSlotLimit) s_skillEffectHooks.raiseCarried(m_wPendingHit);
        return;
    }
    if (this == s_pPlayerActor) s_hero.m_mp = int32_t{record->heroMp} * 100;
    switch (record->kind) {
    case 2:
        s_skillEffectHooks.breakCarried(m_wSkillSlot);
        break;
    case 3:
        s_skillEffectHooks.sinkCarried(m_wSkillSlot);
        break;
    default:
        startEndCast(SkillRef{record->skillId, record->level});
        if (record->kind == 1 && m_wPendingHit < kEffectSlotLimit) s_skillEffectHooks.markEndedByServer(m_wPendingHit);
        m_wPendingHit = kNoPendingHit;
        break;
    }
}

void cACTOR::refreshSkillEffect() { s_skillEffectHooks.sinkCarried(m_wSkillSlot); }

SkillEffect* cACTOR::getSkillEffectSlot() const {
    return m_wPendingHit < kEffectSlotLimit ? s_skillEffectHooks.liveEffect(m_wPendingHit) : nullptr;
}
