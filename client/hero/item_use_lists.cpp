// The select lists an item use opens: rows of the hero's items, titles, stats or skills
// with the values the list's answer sends. The rows are built here; the list window (panel
// 40) shows them. A list with no rows is a centre notice instead.
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_option_texts.h"
#include "client/data/item_sets.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_rules.h"
#include "client/hero/title_manager.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/text_bytes.h"

MiniPetSelection s_miniPetSelection{0, {}, -1};
ItemSelectList s_itemSelectList{};
ItemUseHooks s_itemUseHooks{};

int containsActiveMiniPet() {
    const MiniPetSelection& chosen = s_miniPetSelection;
    for (int i = 0; i < chosen.count && i < static_cast<int>(sizeof chosen.indexes); ++i)
        if (chosen.indexes[i] == s_hero.m_activePet || chosen.indexes[i] == s_hero.m_activePet2) return 1;
    return 0;
}

void resetItemUseState() {
    s_miniPetSelection = MiniPetSelection{0, {}, -1};
    s_itemSelectList = ItemSelectList{};
    s_itemUseHooks = ItemUseHooks{};
}

namespace {

constexpr int kTitleCountOwned = 50;
constexpr int kTitleFlagHidden = 0x2;
constexpr uint16_t kTitleTypeLimited = 4;
constexpr int kLimitedTitleLevel = 5;
constexpr int kSkillSlots = 52;
constexpr int kFirstExtraSlot = 42;
constexpr int kOptionNameAt = 16;  // the option record's name field

// Items with flag bits 1 and 2 and without bit 27 are sealed; second-flag bit 14 keeps
// one out of the list.
constexpr uint32_t kSealedBits = 0x6, kSealedRefused = 1u << 27;
constexpr uint16_t kSecondFlagNotUnsealed = 1u << 14;  // the second template flags (u16 at 374)

ItemSelectList& list() { return s_itemSelectList; }

void clearSelectList() {
    ItemSelectList& l = list();
    l.title[0] = l.subtitle[0] = l.description[0] = '\0';
    for (int32_t& c : l.context) c = 0;
    l.rowCount = 0;
}

void addSelectListRow(const char* text, int32_t a, int32_t b = -1, int32_t c = -1, int32_t d = -1) {
    ItemSelectList& l = list();
    if (l.rowCount >= kSelectRows) return;
    SelectListRow& r = l.rows[l.rowCount++];
    copyTextDbcs(r.text, text ? text : "", sizeof r.text);
    r.values[0] = a;
    r.values[1] = b;
    r.values[2] = c;
    r.values[3] = d;
}

void setTitles(int title, int subtitle, int description) {
    ItemSelectList& l = list();
    if (title) copyTextDbcs(l.title, fieldText(title), sizeof l.title);
    if (subtitle) copyTextDbcs(l.subtitle, fieldText(subtitle), sizeof l.subtitle);
    if (description) copyTextDbcs(l.description, fieldText(description), sizeof l.description);
}

int openSelectList(int kind, int a, int b) {
    ItemSelectList& l = list();
    l.kind = kind;
    l.argA = a;
    l.argB = b;
    // The list window (panel 40) clears itself and takes the rows, texts and values.
    if (s_itemUseHooks.showSelectList) s_itemUseHooks.showSelectList(l);
    return 0;
}

// The bag and the usable extra bag, in slot order.
template <typename F>
void forEachBagItem(F&& f) {
    CHero& h = s_hero;
    for (int slot = 0; slot < kFirstExtraSlot + h.usableExtraBagRowCount(); ++slot) {
        if (slot >= h.usableBagSlotCount() && slot < kFirstExtraSlot) continue;
        if (const ItemInstance* item = h.getUsableItem(slot)) f(slot, *item);
    }
}

void optionName(uint16_t option, char* out, size_t size) {
    out[0] = '\0';
    if (const ItemOptionRecord* r = getItemOptionRecord(option))
        copyFieldText(out, static_cast<int>(size), r->b + kOptionNameAt, kItemOptionRecordSize - kOptionNameAt);
}

// Equipment that may take or lose options: no extended data, no set member, a wearable
// class, on or off as the option asks, with at least one option entry.
bool isOptionCandidate(const ItemInstance& item, bool equipmentOn) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || t->noExtendedData() || isSetMemberItem(item)) return false;
    const uint16_t place = getSlotKindForClass(t->itemClass());
    if (place == 0xfffe || place == 0xffff) return false;
    return (isEquipmentItem(item) != 0) == equipmentOn && item.prefix(0) != 0xffff;
}

int finishItemList(int slot, int kind) {
    if (list().rowCount == 0) {
        showCenterNotice(fieldText(1864));
        return 0;
    }
    setTitles(58, 0, 1865);
    list().context[0] = slot;
    openSelectList(kind, 0, 1);
    return 1;
}

}  // namespace

int CHero::openOptionList(int slot) {
    const ItemInstance* stone = getUsableItem(slot);
    if (!stone) return 0;
    const bool on = hasItemOption(*stone, 269) != 0;
    clearSelectList();
    forEachBagItem([&](int s, const ItemInstance& item) {
        if (!isOptionCandidate(item, on)) return;
        const ItemTemplate* t = getItemTemplate(item, 0);
        char row[kSelectRowText];
        std::snprintf(row, sizeof row, "<c:LTORANGE>%s<n>", t->name());
        addSelectListRow(row, s, -1, 1);
        for (int e = 0; e < 3 && item.prefix(e) != 0xffff; ++e) {
            optionName(item.prefix(e), row, sizeof row);
            addSelectListRow(row, s, e);
        }
    });
    return finishItemList(slot, on ? 7 : 6);
}

int CHero::openOptionChangeList(int slot) {
    const ItemInstance* stone = getUsableItem(slot);
    if (!stone) return 0;
    const bool on = hasItemOption(*stone, 268) != 0;
    clearSelectList();
    forEachBagItem([&](int s, const ItemInstance& item) {
        if (!isOptionCandidate(item, on)) return;
        // An entry changes into the next option of its code that the hero's job may have;
        // an entry with none stays grey. The item's name row comes only when one changes.
        struct Row {
            char text[kSelectRowText];
            int32_t entry, next;
        } rows[3];
        int count = 0;
        bool changes = false;
        for (int e = 0; e < 3 && item.prefix(e) != 0xffff; ++e) {
            Row& r = rows[count++];
            char name[kSelectRowText];
            optionName(item.prefix(e), name, sizeof name);
            uint16_t next = 0xffff;
            if (findNextPrefix(m_job, item.prefix(e), next)) {
                char nextName[kSelectRowText];
                optionName(next, nextName, sizeof nextName);
                copyTextDbcs(r.text, fieldText(1868, "ss", name, nextName), sizeof r.text);
                r.entry = e;
                r.next = next;
                changes = true;
            } else {
                // Formatted whole, then cut on a character boundary: a long name loses its end, not
                // half of a double-byte character.
                char shown[kSelectRowText + 16];
                std::snprintf(shown, sizeof shown, "<c:GRAY>[%s]<n>", name);
                copyTextDbcs(r.text, shown, sizeof r.text);
                r.entry = r.next = -1;
            }
        }
        if (changes) {
            char row[kSelectRowText];
            std::snprintf(row, sizeof row, "<c:LTORANGE>%s<n>", getItemTemplate(item, 0)->name());
            addSelectListRow(row, s, -1, 1);
        }
        for (int i = 0; i < count; ++i) {
            if (rows[i].entry < 0) addSelectListRow(rows[i].text, -1, -1);
            else addSelectListRow(rows[i].text, s, rows[i].entry, 0, rows[i].next);
        }
    });
    return finishItemList(slot, on ? 5 : 4);
}

int CHero::openSealedItemList(int slot) {
    clearSelectList();
    forEachBagItem([&](int s, const ItemInstance& item) {
        const ItemTemplate* t = getItemTemplate(item, 0);
        if (!t || t->noExtendedData() || (item.flags() & kSealedBits) != kSealedBits || (item.flags() & kSealedRefused) ||
            (t->u16(kTplLevelCapBits) & kSecondFlagNotUnsealed))
            return;
        addSelectListRow(buildItemName(item, 1), s);
    });
    setTitles(1848, 0, 1849);
    list().context[0] = slot;
    openSelectList(1, 0, 1);
    return 1;
}

// ---- The lists of useItem's own steps ----

int openTitleRangeList(int slot, int titleLevel) {
    clearSelectList();
    const int reach = titleLevel + 15;
    for (int n = -reach; n <= reach; ++n) {
        char row[16];
        std::snprintf(row, sizeof row, "%d", n);
        addSelectListRow(row, n);
    }
    setTitles(58, 0, 1892);
    list().context[0] = slot;
    openSelectList(8, 0, 1);
    return 1;
}

int openTitleList(int slot) {
    CHero& h = s_hero;
    clearSelectList();
    for (int id = 0; id < kTitleCountOwned; ++id) {
        const TitleEntry* owned = h.findTitle(id);
        const TitleRecord* record = s_titleManager.getTitle(id);
        if (!owned || !record || (record->flags() & kTitleFlagHidden)) continue;
        // Titles of rule 4 stop being offered once held at level 5.
        if (record->requirementRule() == kTitleTypeLimited && owned->level >= kLimitedTitleLevel) continue;
        char name[33];
        record->name(name);
        char row[kSelectRowText];
        formatText(row, sizeof row, "%s[LV %d]", "sd", name, static_cast<int>(owned->level));
        addSelectListRow(row, id);
    }
    setTitles(1844, 1845, 1846);
    const int level = h.getTitleLevel(82);
    list().context[1] = (level + 2) / 3;
    list().context[2] = slot;
    openSelectList(0, 1, 0);
    return 1;
}

int openStatRefundList(int slot) {
    CHero& h = s_hero;
    clearSelectList();
    for (int k = 0; k < 7; ++k) {
        int current = 0;
        const int excess = h.getStatExcess(k, &current);
        if (excess == 0) continue;
        const char* statName = tableText(2, k + 1);
        char row[kSelectRowText];
        copyTextDbcs(row, fieldText(1852, "sdd", statName ? statName : "", current, current - excess), sizeof row);
        addSelectListRow(row, k, excess);
    }
    if (list().rowCount == 0) {
        showCenterNotice(fieldText(1856));
        return 0;
    }
    setTitles(19, 0, 1851);
    list().context[0] = slot;
    openSelectList(2, 0, 1);
    return 1;
}

int openSkillRefundList(int slot) {
    CHero& h = s_hero;
    clearSelectList();
    for (int k = 0; k < kSkillSlots; ++k) {
        if (h.m_skills[k].level == 0) continue;
        int lowest = 0;
        const int refund = h.getSkillRefund(k, &lowest);
        const SkillRecord* r = h.m_skills[k].getRecord();
        if (refund == 0 || !r) continue;
        char row[kSelectRowText];
        copyTextDbcs(row, fieldText(1853, "sdd", r->name(), static_cast<int>(h.m_skills[k].level), lowest), sizeof row);
        addSelectListRow(row, k, refund);
    }
    if (list().rowCount == 0) {
        showCenterNotice(fieldText(1855));
        return 0;
    }
    setTitles(19, 0, 1854);
    list().context[0] = slot;
    openSelectList(3, 0, 1);
    return 1;
}
