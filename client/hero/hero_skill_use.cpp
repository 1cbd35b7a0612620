// Whether the skill of a slot can be used now (asked before every use and by the HUD every
// frame), the items some skills consume, and the passive skills the recompute reads.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"

namespace {

// The constants ending in At are byte offsets into a skill record, read as 16-bit values.
constexpr int kTierAt = 54;
constexpr int kRequiredItemsAt = 1306;
constexpr int kRestrictedModeAt = 1750;
constexpr uint16_t kAllowedInRestrictedMode = 1u << 14;
constexpr int kShieldClass = 19;
constexpr int kAmmoUnlimitedByte = 3;
constexpr int kPassiveEffectType = 92;
constexpr int kPassiveSlotsPerForm = 25;
constexpr int kPassiveSlotCount = 5;

// Only jobs 0 and 4 carry a shield in the second equipment slot.
constexpr uint8_t kShieldJobs[kJobCount] = {1, 0, 0, 0, 1};

// The hero's skill level bonus applied to a reference (never below level 0 or above u16).
SkillRef effectiveRef(const CHero& hero, const SkillRef& ref) {
    // The sum is held in an int and clamped before it is narrowed: level 2 with a bonus of -5
    // gives 0, where a bare cast would give 65533.
    const int level = ref.level + hero.getSkillLevelBonus(ref);
    return {ref.id, static_cast<uint16_t>(level < 0 ? 0 : level > 0xffff ? 0xffff : level)};
}

// Two tests compare the item class and two look at single bits of one template flag byte. An item
// without a template passes none.
bool passesItemTest(const ItemInstance& item, CHero::SkillItemTest test) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t) return false;
    const uint8_t flagByte = t->b[kTplFlags2];
    switch (test) {
    case CHero::kSkillItemType35: return t->itemClass() == 35;
    case CHero::kSkillItemType39: return t->itemClass() == 39;
    case CHero::kSkillItemFlagBit4: return (flagByte & 0x10) != 0;
    case CHero::kSkillItemFlagBit6: return (flagByte & 0x40) != 0;
    }
    return false;
}

}  // namespace

// The first match wins, so the lowest slot is preferred. The item is only found here, not used up;
// null means none fits.
ItemInstance* CHero::findSkillItem(SkillItemTest test) {
    // Every slot the hero may use and holds something in, in slot order.
    for (int slot = 0; slot < kFirstEquipSlot + kEquipSlots; ++slot) {
        ItemInstance* item = getItem(slot, 0, 0);
        if (item && passesItemTest(*item, test)) return item;
    }
    return nullptr;
}

// Returns 0 when the skill can be used, otherwise the code of the first check that refuses, so the
// order of the checks decides which reason the caller sees. Nothing is spent here.
int CHero::canUseSkill(uint16_t slot) {
    if (slot >= kHeroSkillSlots) return 6;
    const SkillRef ref = m_skills[slot];
    const SkillRecord* record = getSkillRecord(ref.id);
    const SkillRef effective = effectiveRef(*this, ref);
    int availableMp = m_mp;

    const cACTOR* actor = s_pPlayerActor;
    // The player's actor is held by another while its leader link is set.
    if (actor && actor->m_wLeader != 0xffff && record) {
        const uint16_t type = record->effectType();
        if (type <= 6 || type == 62) return 7;
        if (type == 70) availableMp = 1000000;
    }
    // Must come before the checks below, which read the record without testing it.
    if (!record) return 6;
    if (m_blockTime) return 15;
    // The limit itself is blocked: from tier 3, a tier 3 skill is refused and a tier 2 skill
    // passes.
    if (m_tierBlockOn && record->u16(kTierAt) >= m_tierBlockFrom) return 16;
    if ((s_field.mapFlags & kMapFlagNoPinnedSkills) && transformTime() == 0) return 15;
    if (kDashTarget != 0xffff && !(record->u16(kRestrictedModeAt) & kAllowedInRestrictedMode)) return 15;
    if (!isSkillCategoryAllowed(*record)) return 15;
    if (m_skillBlockA) return 15;
    // On a mount this type is ready at once, ahead of the weapon, item and MP checks.
    if (record->effectType() == 83 && actor && actor->m_wMount) return 0;

    ItemInstance* weapon = getCurrentWeapon();
    int weaponUsable = weapon && canEquip(weapon, 0, 0);
    int otherWeapon = getOtherFormWeapon() != nullptr;
    int shieldUsable = 0;
    // The job is checked against the table size before it is used as an index.
    if (m_job < kJobCount && kShieldJobs[m_job]) {
        ItemInstance& shield = m_equip[1];
        const ItemTemplate* t = shield.templateIndex() != kNoItem ? getItemTemplate(shield, 0) : nullptr;
        if (t && t->itemClass() == kShieldClass) shieldUsable = canEquip(&shield, 0, 0);
    }
    // A rider or a carried actor cannot raise its shield.
    if (actor && (actor->m_wMount || actor->m_wRidePose != 0xffff)) shieldUsable = 0;
    int ammunition = 0;
    // Ammunition is the stack count, so 40 left gives 40. A non-stackable offhand with a nonzero
    // count is passed as 255, and an empty or unusable one leaves 0.
    if (ItemInstance* offhand = getOffhandWeapon(); offhand && canEquip(offhand, 0, 0) && offhand->count() != 0)
        ammunition = isNonStackable(*offhand) ? 255 : offhand->count();

    // Decided before the transform values below are set, so it depends on the shield really worn.
    if (record->effectType() == 82) {
        if (joinU16(kJoinFlagsAt) & 1) return 0;
        if (!shieldUsable) return 3;
    }
    // Each bit asks for one kind of item and several may be set together; the first kind not found
    // gives the code.
    const uint16_t needs = record->u16(kRequiredItemsAt);
    if ((needs & (1u << 7)) && !findSkillItem(kSkillItemType35)) return 10;
    if ((needs & (1u << 9)) && !findSkillItem(kSkillItemType39)) return 11;
    if ((needs & (1u << 8)) && !findSkillItem(kSkillItemFlagBit4)) return 12;
    if ((needs & (1u << 10)) && !findSkillItem(kSkillItemFlagBit6)) return 13;

    // While transformed, weapons and ammunition count as present and the shield as absent. This
    // must follow the real equipment checks, or they would overwrite it.
    if (transformTime()) {
        weaponUsable = 1;
        otherWeapon = 1;
        ammunition = 255;
        shieldUsable = 0;
    }
    if (m_optionBytes[kAmmoUnlimitedByte]) ammunition = 255;
    const int companions = countCompanions(), summons = countSummons(nullptr);
    int result = effective.checkUsable(availableMp, weaponUsable, otherWeapon, shieldUsable, ammunition, companions, summons);
    // Free MP lifts only result 5; every other refusal stands.
    if (result == 5 && m_freeMp) result = 0;
    if (result) return result;
    // The group cooldown is asked last, so 14 appears only when nothing else refuses.
    return getSkillGroupLevel(effective) ? 14 : 0;
}

// Stores skill slot numbers, not skill ids, packed from the front in slot order. All entries are
// emptied first so that none from the other form remain. The level is not looked at, so a level 0
// skill is listed too.
void CHero::collectPassiveSkills() {
    for (uint16_t& p : m_passiveSlots) p = 0xffff;
    // Form 0 scans slots 0 to 24 and form 1 slots 25 to 49; the search ends early once five are
    // found, which keeps the write inside m_passiveSlots.
    const int first = form() * kPassiveSlotsPerForm;
    int found = 0;
    for (int i = first; i < first + kPassiveSlotsPerForm && found < kPassiveSlotCount; ++i) {
        const SkillRef& s = m_skills[i];
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && r->effectType() == kPassiveEffectType) m_passiveSlots[found++] = static_cast<uint16_t>(i);
    }
}
