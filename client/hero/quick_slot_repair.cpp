// The repair pass over the user record's selections and quick slots (world entry and every
// relay copy), the default left ability, and the display records rebuilt from the slots.
// The record comes from a file and from the relay server, so every value is checked before
// anything indexes the skill slots or the inventory with it.
#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hero/relay_senders.h"
#include "engine/core/error_box.h"

namespace {

constexpr int kSkillIdLimit = 4096;
constexpr int kTierAt = 54;

using RoleTest = int (*)(const SkillRecord&);

struct Role {
    RoleTest test;
    const char* name;
    int position;  // in m_abilities
    uint16_t kind;  // of the relay notice
};
constexpr Role kRoles[] = {
    {SkillRecord::canUseAsLeft, "left", 0, kRelaySlotLeft},
    {SkillRecord::canUseAsSub, "sub", 1, kRelaySlotSub},
    {SkillRecord::canUseAsRight, "right", 2, kRelaySlotRight},
    {SkillRecord::canUseAsSupport, "support", 3, kRelaySlotSupport},
};

uint16_t* perFormCopy(CHero& hero, int position) {
    UserDataRecord& u = hero.m_userData;
    switch (position) {
    case 0: return u.m_wAbilityLeft;
    case 1: return u.m_wAbilitySub;
    case 2: return u.m_wAbilityRight;
    default: return u.m_wAbilitySupport;
    }
}

// The record a role is tested against: the table's own entry for any id below 4096, so an
// undefined skill of the other form is judged by its defaults.
const SkillRecord* tableRecord(uint16_t id) { return id < kSkillIdLimit ? &skillRecords()[id] : nullptr; }

// Steps 4 and 5: the current form's selection, taken from its stored copy when empty.
void repairCurrentSelection(CHero& hero, const Role& role) {
    uint16_t value = hero.m_abilities[role.position];
    if (value == 0xffff) value = perFormCopy(hero, role.position)[hero.form()];
    if (value != 0xffff) {
        const SkillRef* s = value < kHeroSkillSlots ? &hero.m_skills[value] : nullptr;
        const SkillRecord* r = s ? getSkillRecord(s->id) : nullptr;
        if (s && !r)
            debugPrint("correctQuickSlotData : %s ability %d (skill %d) is not defined (job %d)", role.name, value, s->id,
                       hero.m_job);
        // An unlearned slot (a skill reset took it back to level 0) is refused as its setter
        // and the stored copy's test refuse it: kept here, the click would use a skill the hero
        // no longer has, and the left would get no default.
        if (!r || s->level == 0 || !SkillRecord::matchesWeapon(*r, hero.m_job) || !role.test(*r)) value = 0xffff;
    }
    hero.m_abilities[role.position] = value;
}

// Step 6: a stored selection of either form that names no usable skill is emptied, and the
// relay server is told.
void repairStoredSelection(CHero& hero, const Role& role, int form) {
    uint16_t& value = perFormCopy(hero, role.position)[form];
    if (value == 0xffff) return;
    bool keep = value < kHeroSkillSlots;
    if (keep) {
        const SkillRef& s = hero.m_skills[value];
        const SkillRecord* table = tableRecord(s.id);
        keep = s.id != 0xffff && s.level != 0 && table && role.test(*table);
        if (keep && form == hero.form()) {
            const SkillRecord* r = getSkillRecord(s.id);
            if (!r && role.position == 0)
                debugPrint("correctQuickSlotData : left slot %d ability %d (skill %d) is not defined (job %d)", form, value,
                           s.id, hero.m_job);
            keep = r && SkillRecord::matchesWeapon(*r, hero.m_job);
        }
    }
    if (keep) return;
    value = 0xffff;
    sendRelaySlotChange(role.kind, static_cast<uint16_t>(form), 0xffff, 0xffff, 0xffff);
}

bool isItemValue(uint16_t v) {
    return (v >= kQuickSlotItemBase && v <= kQuickSlotLastBagValue) ||
           (v >= kQuickSlotFirstEquipValue && v <= kQuickSlotLastEquipValue);
}

// Step 7: whether a quick-slot value stays.
bool keepsQuickSlot(const CHero& hero, uint16_t v, int form) {
    if (v == kNoQuickSlot || v >= kQuickSlotForeignValues || isItemValue(v)) return true;
    if (v >= kHeroSkillSlots) return false;
    const SkillRef& s = hero.m_skills[v];
    if (s.id == 0xffff || s.level == 0) return false;
    if (form != hero.form()) return true;
    const SkillRecord* r = getSkillRecord(s.id);
    return r && SkillRecord::matchesWeapon(*r, hero.m_job);
}

}  // namespace

uint16_t CHero::pickDefaultLeftSkill() const {
    // Free skills of tier 0 first, then any of tier 0, then any left skill of the job. Only
    // a slot the left setter takes: an unlearned one would be refused and leave none.
    for (int pass = 1; pass <= 3; ++pass) {
        for (int i = 0; i < kHeroSkillSlots; ++i) {
            const SkillRef& s = m_skills[i];
            if (!isChoosableSkill(*this, static_cast<uint16_t>(i))) continue;
            const SkillRecord* r = getSkillRecord(s.id);
            if (!SkillRecord::canUseAsLeft(*r)) continue;
            if (pass <= 2 && r->u16(kTierAt) != 0) continue;
            if (pass == 1 && s.getMpCost() != 0) continue;
            return static_cast<uint16_t>(i);
        }
    }
    return 0xffff;
}

void CHero::correctQuickSlotData() {
    UserDataRecord& u = m_userData;
    if (u.m_wQuickSlotPage >= kQuickSlotPages) u.m_wQuickSlotPage = 0;
    for (int i = 0; i < kHeroSkillSlots; ++i) {
        const SkillRef& s = m_skills[i];
        if (s.id != 0xffff && !getSkillRecord(s.id))
            debugPrint("correctQuickSlotData : skill %d (ability %d) is not defined (job %d)", s.id, i, m_job);
    }
    for (auto& pins : u.m_wPinnedSkills)
        for (uint16_t& pin : pins)
            if (pin >= kHeroSkillSlots) pin = 0xffff;

    repairCurrentSelection(*this, kRoles[0]);
    if (m_abilities[0] == 0xffff) setLeftAbility(pickDefaultLeftSkill());
    for (int k = 1; k < 4; ++k) repairCurrentSelection(*this, kRoles[k]);

    for (int f = 0; f < 2; ++f)
        for (const Role& role : kRoles) repairStoredSelection(*this, role, f);

    for (int page = 0; page < kQuickSlotPages; ++page)
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot)
            for (int f = 0; f < 2; ++f) {
                if (keepsQuickSlot(*this, u.m_wQuickSlots[page][slot][f], f)) continue;
                storeQuickSlot(*this, quickSlotIndex(page, slot, f), kNoQuickSlot);
            }
    rebuildQuickSlotViews();
}

void CHero::rebuildQuickSlotViews() {
    for (int flat = 0; flat < kQuickSlotEntries; ++flat) {
        const uint16_t v = m_userData.m_wQuickSlots[flat / 20][(flat / 2) % 10][flat % 2];
        const int slot = quickSlotItemSlot(v);
        if (slot < 0) {
            s_quickSlotViews[flat] = {v, 0, 0, 0};
            continue;
        }
        // A slot that holds nothing now keeps what it showed.
        if (ItemInstance* item = getItem(slot, 0, 0)) fillItemView(*this, s_quickSlotViews[flat], *item);
    }
}
