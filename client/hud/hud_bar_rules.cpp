// The rules behind the bar's covers and labels.
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/hero.h"

namespace {

constexpr int kSummonWordAt = 88;
constexpr uint32_t kSummonGradeBits = 0x30000;
constexpr int kPinPitch = 19, kPinSize = 17;

// A skill that needs a summon out (a minimum grade in bits 16-17) is usable only while the
// hero has an active summon of the kind in bits 18-19 of at least that grade less one.
bool summonRuleAllows(const SkillRecord& record) {
    const uint32_t word = record.u32(kSummonWordAt);
    if (!(word & kSummonGradeBits)) return true;
    return s_hero.findSummonByKind(static_cast<int>((word >> 18) & 3), static_cast<int>((word >> 16) & 3)) != nullptr;
}

// The actor a quick-slot skill would go to: the engaged unit, else the pending target.
cACTOR* skillTarget() {
    if (cACTOR* a = getLiveActor(s_hero.m_controlledUnit)) return a;
    return getLiveActor(s_hero.m_pendingTargetActor);
}

}  // namespace

bool pinnedSkillUsable(const SkillRef& ref) {
    const SkillRecord* rec = ref.getRecord();
    if (!rec || !summonRuleAllows(*rec)) return false;
    if (rec->useKind() == 2 && rec->effectType() != 76) return ref.hasTierFor(getMpTier(s_hero.m_mp));
    return ref.hasMpFor(s_hero.m_mp);
}

uint16_t shownAbilitySlot(int ability) {
    const uint16_t slot = s_hero.getAbility(ability);
    if (slot >= kHeroSkillSlots) return 0xFFFF;
    const SkillRef& ref = s_hero.m_skills[slot];
    return ref.getRecord() && ref.level != 0 ? slot : 0xFFFF;
}

bool abilityCovered(int ability, uint16_t slot) {
    if (ability == 3) return false;
    const int refused = s_hero.canUseSkill(slot) != 0;
    if (ability != 1) return refused;
    if (refused) return true;
    const int job = s_hero.m_job;
    if (job != 3 && job != 5 && job != 13 && job != 15) return false;
    if (s_hero.m_freeMp) return false;
    return s_hero.m_mp < s_hero.m_skills[slot].getMpCost() + s_hero.getMpCostCut();
}

int quickSkillLabel(uint16_t slot) {
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* rec = ref.getRecord();
    if (!rec || s_hero.transformTime() != 0) return kHudLabelCooldown;
    if (s_hero.canUseSkill(slot) != 0) return kHudLabelCooldown;
    if (!s_hero.m_freeMp && !ref.hasTierFor(getMpTier(s_hero.m_mp))) return kHudLabelCooldown;
    if (heroact::targeting(*rec) & heroact::kAimSelf) return kHudLabelInReach;
    cACTOR* me = s_pPlayerActor;
    cACTOR* target = skillTarget();
    if (!me || !target || target->isDead() || !summonRuleAllows(*rec)) return kHudLabelUsable;
    if (!target->canBeSkillTarget(&ref, 1)) return kHudLabelUsable;
    if (!me->isInRange(*target, s_hero.getSkillRange(&ref), 0)) return kHudLabelUsable;
    if (s_field.isLineBlocked(me->m_iX, me->m_iY, target->m_iX, target->m_iY)) return kHudLabelUsable;
    return kHudLabelInReach;
}

bool pinnedSkillCell(int pin, HudRect* cell) {
    if (pin < 0 || pin >= kPinnedSkillsPerForm) return false;
    HudRect sw;
    getDropCleanRect(&sw);
    // The shown pins stand leftwards from the drop-clean switch; a pin without a skill takes
    // no place.
    int left = sw.x0 - 21;
    const uint16_t* pins = s_hero.m_userData.m_wPinnedSkills[s_hero.form()];
    for (int k = 0; k < kPinnedSkillsPerForm; ++k) {
        if (pins[k] >= kHeroSkillSlots || !s_hero.m_skills[pins[k]].getRecord()) continue;
        if (k == pin) {
            if (cell) *cell = {left, s_hudOrigin.y + 500, left + kPinSize - 1, s_hudOrigin.y + 517};
            return true;
        }
        left -= kPinPitch;
    }
    return false;
}

int pinnedSkillAt(int x, int y) {
    for (int k = 0; k < kPinnedSkillsPerForm; ++k) {
        HudRect cell;
        if (pinnedSkillCell(k, &cell) && cell.contains(x, y)) return k;
    }
    return -1;
}
