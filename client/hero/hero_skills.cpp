// The questions the client asks about the hero's 52 skill slots: where a skill sits, how far
// it reaches, whether it may be raised, whether the form may switch, and which skill stands
// in as the left ability when none is stored.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/relay_senders.h"
#include "client/state/game_mode_state.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"

namespace {

constexpr int kTierAt = 54;
constexpr int kRaiseFlagsAt = 226;
constexpr uint16_t kRaiseOnSpecialServerOnly = 1u << 10;
constexpr int kGroupAt = 228;
constexpr int kPrerequisitesAt = 1308;
constexpr int kPrerequisiteCount = 5;
constexpr int kCategoryAt = 1712;
constexpr int kCategoryAny = 63;
constexpr int kHighestSkillLevel = 50;

// Jobs whose form switch needs no MP (1) and the MP steps of the switch (hundredths).
constexpr uint8_t kSwitchWithoutMp[kJobCount] = {1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0,
                                                 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1};
constexpr int32_t kSwitchMpSteps[] = {0, 1500, 3000, 6000, 12000};

int skillCategory(const SkillRecord& r) { return static_cast<int>((r.u32(kCategoryAt) >> 11) & 0x3f); }

}  // namespace

uint16_t CHero::findSkillSlot(uint16_t skillId) const {
    if (skillId == 0xffff) return 0xffff;
    for (int i = 0; i < kHeroSkillSlots; ++i)
        if (m_skills[i].id == skillId) return static_cast<uint16_t>(i);
    return 0xffff;
}

int CHero::getSkillRange(const SkillRef* ref) {
    if (!ref) return 0;
    // A weapon's value in the range formula is its first rolled value.
    const ItemInstance* weapon = getCurrentWeapon();
    const int weaponValue = weapon ? weapon->value(0) : 0;
    return ref->getEffectValue(weapon ? &weaponValue : nullptr, kRangeBonus) + getPassiveSkillValue(4, 1) / 100;
}

int CHero::getSlotSkillRange(uint16_t slot) {
    if (slot >= kHeroSkillSlots || !getSkillRecord(m_skills[slot].id)) return 0;
    return getSkillRange(&m_skills[slot]);
}

int CHero::refreshLeftSkillRange() {
    const uint16_t left = m_abilities[0];
    m_leftSkillRange = left < kHeroSkillSlots ? getSkillRange(&m_skills[left]) : 0;
    return m_leftSkillRange;
}

int CHero::getSkillPointsHeld() const {
    int64_t held = m_skillPoints;
    for (const SkillRef& s : m_skills)
        if (s.level != 0 && getSkillRecord(s.id)) held += s.getTotalLevelCost();
    return static_cast<int>(held - 1);
}

void CHero::setSkillLevel(uint16_t slot, uint16_t level, uint32_t skillPoints) {
    m_skillPoints = skillPoints;
    // The points stand whatever the slot; a slot outside the 52 has no level to take.
    if (slot >= kHeroSkillSlots) return;
    m_skills[slot].level = level;
    if (level == kHighestSkillLevel) recomputeStats(1, 0, 1);
}

int CHero::canSwitchForm() const {
    if (m_job >= kJobCount) return 1;
    // The cut reaches 64 at byte 200, past the 16-frame action wait: counted in unsigned
    // frames the wait would wrap round whenever the last action lies near frame 0 (every
    // map's start) and keep the switch refused.
    const int64_t cut = m_optionBytes2[6] * 32 / 100;
    const int64_t now = static_cast<uint32_t>(s_frameCounter);
    if (now < int64_t{m_formSwitchTick} + 128 - cut || now < int64_t{m_lastActionTick} + 16 - cut) return 2;
    // Action 7 is the still pose the actor sits in while it rests.
    if (s_pPlayerActor && s_pPlayerActor->m_iAction == kActionFrozen) return 3;
    if (!kSwitchWithoutMp[m_job] && m_mp < kSwitchMpSteps[1]) return 4;
    const int other = otherFormJob();
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = s.level ? getSkillRecord(s.id) : nullptr;
        if (r && SkillRecord::matchesWeapon(*r, other)) return 0;
    }
    return 5;
}

int CHero::canRaiseSkill(uint16_t slot) const {
    if (slot >= kHeroSkillSlots) return 0;
    const SkillRef& ref = m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r || ref.level >= kHighestSkillLevel) return 0;
    if ((r->u16(kRaiseFlagsAt) & kRaiseOnSpecialServerOnly) && !s_serverKind12) return 0;
    if (static_cast<uint32_t>(ref.getLevelUpCost()) > m_skillPoints) return 0;
    for (int k = 0; k < kPrerequisiteCount; ++k) {
        const uint16_t need = r->u16(kPrerequisitesAt + 4 * k);
        if (need == 0xffff) break;
        const uint16_t at = findSkillSlot(need);
        if (at == 0xffff || m_skills[at].level < r->u16(kPrerequisitesAt + 4 * k + 2)) return 0;
    }
    return 1;
}

int CHero::isActiveSkillSlot(uint16_t slot) const {
    return slot < kHeroSkillSlots && m_skills[slot].isSpecialUseKind() ? 1 : 0;
}

int CHero::getSkillGroupLevel(const SkillRef& ref) const {
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r) return 0;
    const uint16_t group = r->u16(kGroupAt);
    return group < kGroupCooldowns ? m_groupCooldowns[group] : 0;
}

int CHero::isSkillCategoryAllowed(const SkillRecord& record) const {
    if (m_statusTimes6[1]) return 1;
    switch (skillCategory(record)) {
    case 0: return m_permitTime ? 1 : 0;
    case 1: return m_statusTimes6[0] ? 1 : 0;
    case kCategoryAny: return 1;
    default: return 0;
    }
}

void CHero::setLeftSkill() {
    const int f = form();
    if (m_userData.m_wAbilityLeft[f] != 0xffff) return;
    for (int i = 0; i < kHeroSkillSlots; ++i) {
        const SkillRef& s = m_skills[i];
        if (s.id == 0xffff) continue;
        const SkillRecord* r = getSkillRecord(s.id);
        if (!r) {
            debugPrint("setLeftSkill : skill %d is not defined (job %d)", s.id, m_job);
            continue;
        }
        if (!SkillRecord::matchesWeapon(*r, m_job) || !SkillRecord::canUseAsLeft(*r)) continue;
        if (canUseSkill(static_cast<uint16_t>(i)) != 0) continue;
        m_abilities[0] = static_cast<uint16_t>(i);
        m_userData.m_wAbilityLeft[f] = static_cast<uint16_t>(i);
        sendRelaySlotChange(kRelaySlotLeft, static_cast<uint16_t>(f), static_cast<uint16_t>(i), 0xffff, 0xffff);
        return;
    }
}

int CHero::getMasteredTierSum(int job) const {
    int sum = 0;
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && s.level > 49 && SkillRecord::matchesWeapon(*r, job)) sum += r->u16(kTierAt);
    }
    return sum;
}
