// Items the server takes away: one slot or a list (expired items), a count of one template
// (spent by a service), and every item of a finished quest. A removal the local records do
// not match is reported with the server's template name and, for a list, the whole
// inventory is asked for again instead of guessing.
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr int kTplNameHidden = 348;  // flag byte: bit 0 hides the name
constexpr int kTplQuestWord = 152;

const char* templateName(uint16_t index, char* buffer, size_t size) {
    if (index >= kItemTemplateCapacity) return "";
    const ItemTemplate& t = itemTemplateTable()[index];
    if (t.b[kTplNameHidden] & 1) {
        const char* hidden = messageText(1277);
        std::snprintf(buffer, size, "%s", hidden ? hidden : "");
        return buffer;
    }
    return t.name();
}

const char* itemName(const ItemInstance& item, char* buffer, size_t size) {
    const char* name = buildItemName(item, 1);
    if (!name) return templateName(item.templateIndex(), buffer, size);
    copyTextDbcs(buffer, name, size);  // a long coloured name is cut between characters
    return buffer;
}

void removalLine(const char* name) {
    char text[512];
    formatMessage(text, sizeof text, 579, "s", name);
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, kWhite);
}

uint16_t& quickSlotValue(CHero& h, int flat) { return h.m_userData.m_wQuickSlots[flat / 20][(flat / 2) % 10][flat % 2]; }

void clearQuickSlot(CHero& h, int flat) {
    storeQuickSlot(h, flat, kNoQuickSlot);
    s_quickSlotViews[flat] = {kNoQuickSlot, 0, 0, 0};
}

}  // namespace

int CHero::removeItemAt(int slot, uint16_t templateIndex) {
    ItemInstance* record = getItem(slot, 0, 1);
    char buffer[256];
    // A slot that no longer holds the template (another item, none, or none the bag shows)
    // still tells the player which item expired.
    if (!record || record->templateIndex() != templateIndex) {
        removalLine(templateName(templateIndex, buffer, sizeof buffer));
        return 0;
    }
    // An item whose template hides its name is named by the hidden-name text alone.
    const bool hidden = templateIndex < kItemTemplateCapacity && (itemTemplateTable()[templateIndex].b[kTplNameHidden] & 1);
    removalLine(hidden ? templateName(templateIndex, buffer, sizeof buffer) : itemName(*record, buffer, sizeof buffer));
    record->clear();
    recomputeStats(1, 0, 1);
    return 1;
}

void CHero::removeItemList(int n, const uint16_t* entries) {
    bool outOfStep = false;
    char buffer[256];
    for (int i = 0; i < n; ++i) {
        const int slot = entries[2 * i];
        const uint16_t templateIndex = entries[2 * i + 1];
        // An item offered in trade or a personal shop is not taken (getItem gives none).
        ItemInstance* item = getItem(slot, 0, 0);
        if (item && item->templateIndex() == templateIndex) {
            removalLine(itemName(*item, buffer, sizeof buffer));
            item->clear();
        } else {
            removalLine(templateName(templateIndex, buffer, sizeof buffer));
            outOfStep = true;
        }
    }
    if (outOfStep) s_agent.requestInventorySync();
    else recomputeStats(1, 0, 1);
}

int CHero::consumeTemplateItems(uint16_t templateIndex, int count, int includeEquipment) {
    // An empty cell carries the empty template, so a message naming it (or any index past the
    // table) would match a cleared cell again and again.
    if (templateIndex >= kItemTemplateCapacity) return 0;
    // A quick slot is cleared only when its slot holds nothing: an item offered in a trade or
    // a personal shop is still there. The stacks of the template that are not offered are
    // remembered, to be cleared once taken.
    bool remembered[kQuickSlotEntries] = {};
    for (int flat = 0; flat < kQuickSlotEntries; ++flat) {
        const int slot = quickSlotItemSlot(quickSlotValue(*this, flat));
        if (slot < 0) continue;
        const ItemInstance* item = getItem(slot, 1, 0);
        if (!item) clearQuickSlot(*this, flat);
        else if (item->templateIndex() == templateIndex && getItem(slot, 0, 0)) remembered[flat] = true;
    }
    int left = count;
    bool taken = false;
    while (!taken) {
        ItemInstance* item = findItemByTemplate(templateIndex, includeEquipment);
        if (!item) break;
        const int k = item->count();
        if (isSpecialItem(*item, 0) || isTemplateFlag27Item(*item) || item->hasNoExtendedData() || k <= left)
            item->clear();
        else
            item->setCount(static_cast<uint8_t>(k - left));
        left -= k;
        taken = left <= 0;
    }
    // Stacks emptied before the count ran out are gone all the same: their quick slots are
    // cleared whether or not the whole count was found.
    for (int flat = 0; flat < kQuickSlotEntries; ++flat)
        if (remembered[flat] && !getItem(quickSlotItemSlot(quickSlotValue(*this, flat)), 1, 0)) clearQuickSlot(*this, flat);
    return taken ? 1 : 0;
}

int CHero::removeQuestItems(int table, int quest) {
    int removed = 0;
    bool wornRemoved = false;
    auto sweep = [&](ItemInstance& item, bool worn) {
        if (item.templateIndex() >= kItemTemplateCapacity) return;
        const uint16_t word = itemTemplateTable()[item.templateIndex()].u16(kTplQuestWord);
        if ((word & 3) != table || (word >> 2) != quest) return;
        item.clear();
        ++removed;
        wornRemoved = wornRemoved || worn;
    };
    for (ItemInstance& item : m_equip) sweep(item, true);
    for (int i = 0; i < usableBagSlotCount(); ++i) sweep(m_bag[i], false);
    for (int i = 0; i < usableExtraBagRowCount(); ++i) sweep(m_extraBag[i], false);
    if (removed && (table == 0 || table == 1)) {
        // Only the two quest tables have names; another table value removes without a line.
        const QuestRecord* q = getQuestTableRecord(table, static_cast<uint32_t>(quest));
        char text[512];
        formatMessage(text, sizeof text, 440, "s", q ? q->name() : "");
        if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, kWhite);
    }
    if (wornRemoved) recomputeStats(1, 0, 1);
    return removed;
}
