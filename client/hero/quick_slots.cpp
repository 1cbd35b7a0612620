// The hero's four ability selections and its quick slots: the setters and getters the HUD
// and the skill window use. Each change is stored for the current form and reported to the
// relay server at once.
#include "client/hero/quick_slots.h"

#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/hero/relay_senders.h"

// Holds one display record per quick slot and form, in the flat order of quickSlotIndex.
// storeQuickSlot does not touch it, so code that stores a value must also set the matching entry
// here, or the view keeps what it held before.
QuickSlotView s_quickSlotViews[kQuickSlotEntries];

void resetQuickSlotViews() {
    for (QuickSlotView& v : s_quickSlotViews) v = {kNoQuickSlot, 0, 0, 0};
}

namespace {

constexpr int kItemIconAt = 146;

// Every call of a setter tells the player that the relay is away, whether or not it changes
// anything, so no caller may ask every frame; the repair pass of world entry stays quiet.
void warnWithoutRelay(const CHero& hero) {
    if (!hero.m_quickSlotCheckActive) checkRelayReady(1);
}

uint16_t& quickSlot(CHero& hero, int page, int slot, int form) { return hero.m_userData.m_wQuickSlots[page][slot][form]; }

// The page comes from the user record and indexes m_wQuickSlots, so a page out of range is read as
// 0. The record itself is left as it is.
int currentPage(const CHero& hero) {
    const uint16_t page = hero.m_userData.m_wQuickSlotPage;
    return page < kQuickSlotPages ? page : 0;
}

}  // namespace

void storeQuickSlot(CHero& hero, int flat, uint16_t value) {
    // Undoes quickSlotIndex, with 20 entries to a page (10 slots of 2 forms). Flat 27 gives page
    // 1, slot 3, form 1, and (1 x 10 + 3) x 2 + 1 is 27 again. Nothing checks flat here, so the
    // caller must pass one below kQuickSlotEntries.
    const int page = flat / 20, slot = (flat / 2) % 10, form = flat % 2;
    quickSlot(hero, page, slot, form) = value;
    sendRelaySlotChange(kRelaySlotQuick, static_cast<uint16_t>(page), static_cast<uint16_t>(slot),
                        static_cast<uint16_t>(form), value);
}

int quickSlotItemSlot(uint16_t value) {
    // The band is wider than what the repair pass keeps: 280 gives slot 80 here, though
    // isItemValue refuses it. A result of 0 or more therefore does not prove that an item lies
    // there.
    return value >= kQuickSlotItemBase && value <= kQuickSlotLastItemValue ? value - kQuickSlotItemBase : -1;
}

// The order of the tests matters: the range is checked before m_skills is indexed, and the record
// is checked for null before the job test reads it. pickDefaultLeftSkill relies on this and uses
// the skill record without its own null check.
bool isChoosableSkill(const CHero& hero, uint16_t index) {
    if (index >= kHeroSkillSlots) return false;
    const SkillRef& s = hero.m_skills[index];
    if (s.id == 0xffff || s.level == 0) return false;
    const SkillRecord* r = getSkillRecord(s.id);
    return r && SkillRecord::matchesWeapon(*r, hero.m_job);
}

void fillItemView(CHero& hero, QuickSlotView& view, ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 1);
    // An item without a template gets the empty id, but its three flags are still worked out.
    view.id = t ? t->u16(kItemIconAt) : kNoQuickSlot;
    view.notWearable = hero.canEquip(&item, 0, 0) ? 0 : 1;
    view.randomQuality = hasRandomQuality(item) ? 1 : 0;
    view.variableQuality = hasVariableQuality(item) ? 1 : 0;
}

// Types 1 and 2 are crossed against m_abilities: type 1 is the right ability at position 2, type 2
// the sub ability at position 1. setAbility uses the same numbering, so the two must change
// together.
uint16_t CHero::getAbility(int type) const {
    switch (type) {
    case 0: return m_abilities[0];
    case 1: return m_abilities[2];
    case 2: return m_abilities[1];
    case 3: return m_abilities[3];
    default: break;
    }
    // Types 4 to 13 are slots 0 to 9 of the current page and form, so type 7 reads slot 3. The
    // value comes back raw and may name an item as well as a skill slot.
    if (type < 4 || type > 13) return kNoQuickSlot;
    return m_userData.m_wQuickSlots[currentPage(*this)][type - 4][form()];
}

void CHero::setLeftAbility(uint16_t index) {
    warnWithoutRelay(*this);
    // The left ability is never cleared: a refused index leaves the old one.
    if (!isChoosableSkill(*this, index)) return;
    const int f = form();
    // The live selection and the form's stored copy are written together, because the repair pass
    // falls back on the copy when the live one is empty.
    m_abilities[0] = index;
    m_userData.m_wAbilityLeft[f] = index;
    refreshLeftSkillRange();
    sendRelaySlotChange(kRelaySlotLeft, static_cast<uint16_t>(f), index, 0xffff, 0xffff);
}

namespace {

// Sub, right and support: an index outside the 52 slots clears the selection.
void setOtherAbility(CHero& hero, uint16_t index, int position, uint16_t* perForm, uint16_t kind) {
    warnWithoutRelay(hero);
    uint16_t value = kNoQuickSlot;
    // An index in range that fails the test changes nothing, while 0xffff or any other index
    // outside the slots empties the selection. The emptying is stored and sent like any other
    // change.
    if (index < kHeroSkillSlots) {
        if (!isChoosableSkill(hero, index)) return;
        value = index;
    }
    const int f = hero.form();
    hero.m_abilities[position] = value;
    perForm[f] = value;
    sendRelaySlotChange(kind, static_cast<uint16_t>(f), value, 0xffff, 0xffff);
}

}  // namespace

void CHero::setSubAbility(uint16_t index) { setOtherAbility(*this, index, 1, m_userData.m_wAbilitySub, kRelaySlotSub); }
void CHero::setRightAbility(uint16_t index) {
    setOtherAbility(*this, index, 2, m_userData.m_wAbilityRight, kRelaySlotRight);
}
void CHero::setSupportAbility(uint16_t index) {
    setOtherAbility(*this, index, 3, m_userData.m_wAbilitySupport, kRelaySlotSupport);
}

void CHero::setAbility(int type, uint16_t index) {
    switch (type) {
    case 0: setLeftAbility(index); return;
    case 1: setRightAbility(index); return;
    case 2: setSubAbility(index); return;
    case 3: setSupportAbility(index); return;
    default: break;
    }
    // setSlotAbility takes the skill index first and the slot second, the reverse of this method.
    // Other types are ignored.
    if (type >= 4 && type <= 13) setSlotAbility(index, type - 4);
}

void CHero::setSlotAbility(uint16_t index, int n) {
    warnWithoutRelay(*this);
    if (n < 0 || n >= kQuickSlotsPerPage) return;
    uint16_t value = kNoQuickSlot;
    // Any index past the skill slots empties the quick slot, so an item value such as 200 cannot
    // be stored this way; putItemInQuickSlot does that.
    if (index < kHeroSkillSlots) {
        if (!isChoosableSkill(*this, index)) return;
        value = index;
    }
    const int flat = quickSlotIndex(currentPage(*this), n, form());
    storeQuickSlot(*this, flat, value);
    s_quickSlotViews[flat] = {value, 0, 0, 0};
}

void CHero::putItemInQuickSlot(int inventorySlot, int n) {
    warnWithoutRelay(*this);
    ItemInstance* item = getItem(inventorySlot, 0, 0);
    // Checked before the loop below, so a refused call leaves the item's present quick slot alone.
    if (!item || n < 0 || n >= kQuickSlotsPerPage) return;
    const uint16_t value = static_cast<uint16_t>(inventorySlot + kQuickSlotItemBase);
    // Takes the item out of every page and both forms first, so that it ends up in one quick slot
    // only. Each removal sends its own notice. If the item already sits in the target slot, that
    // slot is emptied and then written again, which sends two notices.
    for (int flat = 0; flat < kQuickSlotEntries; ++flat) {
        if (quickSlot(*this, flat / 20, (flat / 2) % 10, flat % 2) != value) continue;
        storeQuickSlot(*this, flat, kNoQuickSlot);
        s_quickSlotViews[flat] = {kNoQuickSlot, 0, 0, 0};
    }
    const int flat = quickSlotIndex(currentPage(*this), n, form());
    fillItemView(*this, s_quickSlotViews[flat], *item);
    storeQuickSlot(*this, flat, value);
}

void CHero::clearItemQuickSlot(int inventorySlot) {
    warnWithoutRelay(*this);
    // Empties only the first match in flat order, which is enough while putItemInQuickSlot keeps
    // an item to one slot.
    const uint16_t flat = findQuickSlotOfItem(inventorySlot);
    if (flat == kNoQuickSlot) return;
    storeQuickSlot(*this, flat, kNoQuickSlot);
    s_quickSlotViews[flat] = {kNoQuickSlot, 0, 0, 0};
}

// Returns the flat index over all pages and both forms, not a slot of the current page. The sum
// stays an int, so a large inventory slot cannot wrap round to a valid value.
uint16_t CHero::findQuickSlotOfItem(int inventorySlot) const {
    const int value = inventorySlot + kQuickSlotItemBase;
    for (int flat = 0; flat < kQuickSlotEntries; ++flat)
        if (m_userData.m_wQuickSlots[flat / 20][(flat / 2) % 10][flat % 2] == value) return static_cast<uint16_t>(flat);
    return kNoQuickSlot;
}

// Looks for the next page with something in it for the current form, wrapping past the last one.
// From page 0, with page 1 empty and page 2 filled, it goes to page 2. The current page is not
// tested, and when all the others are empty the page simply moves on by one. The new page is
// written to the record without a relay notice.
void CHero::nextQuickSlotPage() {
    const int page = currentPage(*this), f = form();
    for (int step = 1; step < kQuickSlotPages; ++step) {
        const int p = (page + step) % kQuickSlotPages;
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot) {
            if (m_userData.m_wQuickSlots[p][slot][f] == kNoQuickSlot) continue;
            m_userData.m_wQuickSlotPage = static_cast<uint16_t>(p);
            return;
        }
    }
    m_userData.m_wQuickSlotPage = static_cast<uint16_t>((page + 1) % kQuickSlotPages);
}
