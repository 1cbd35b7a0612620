// Unit events that convert the hero's items: pieces unmarked and joined into the whole item,
// an option value chosen, an exchange and an unsealing. The server has already decided; the
// records follow it. A slot that holds nothing, or a piece without its record, changes
// nothing.
#include "client/hero/item_conversions.h"

#include <bitset>
#include <cstdio>

#include "client/data/item_pieces.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"

namespace {

constexpr uint32_t kWhiteLine = 0xffffff;
constexpr uint32_t kFlagWordOn = 0x2;     // flags bit 1: the item keeps state in its flag word
constexpr uint32_t kFlagRestricted = 0x4;
constexpr uint32_t kFlagPieceMarked = 0x20;
constexpr int kLastInventorySlot = 57;
constexpr int kPartEntrySize = 6;
constexpr int kPartFlagAt = 4;
constexpr uint8_t kPartRestricts = 0x20;
constexpr int kBoxTextSize = 256;  // the box shows at most 255 characters

// The flag word carries the piece mark and the restriction only for a template that keeps
// per-item data and an item whose flag bit 1 says so.
bool usesFlagWord(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 1);
    return t && t->noExtendedData() == 0 && (item.flags() & kFlagWordOn);
}

const char* amountText(uint32_t amount) {
    static char plain[24];
    if (s_netServices.formatLargeAmount) return s_netServices.formatLargeAmount(amount);
    std::snprintf(plain, sizeof plain, "%u", amount);
    return plain;
}

template <typename... Args>
void pieceBox(int title, int text, const char* conversions, Args... args) {
    char body[kBoxTextSize];
    formatMessage(body, sizeof body, text, conversions, args...);
    openNoticeBox(fieldText(title), body, -1);
}

void takeGold(CHero& h, uint32_t amount) { h.m_gold = amount < h.m_gold ? h.m_gold - amount : 0; }

// The server names the slot it has converted: its record is taken whatever the bag's
// usable size says; a slot that names no record, or an empty one, holds nothing.
ItemInstance* recordAt(CHero& h, int slot) { return slot >= 0 ? h.getItem(slot) : nullptr; }
ItemInstance* heldAt(CHero& h, int slot) {
    ItemInstance* record = recordAt(h, slot);
    return record && record->templateIndex() != kNoItem ? record : nullptr;
}

}  // namespace

int CHero::onPieceUnmarked(int slot, uint32_t amount) {
    ItemInstance* item = heldAt(*this, slot);
    if (!item || !usesFlagWord(*item)) return 0;
    item->setFlags(item->flags() & ~kFlagPieceMarked);
    takeGold(*this, amount);
    const ItemPieceRecord record = getItemPieceRecord(*item);
    if (!record) {
        pieceBox(1236, 1239, "ss", fieldItemName(*item), amountText(amount));
        return 1;
    }
    ItemInstance made;
    made.clear();
    const char* name = record.makeItem(made) ? fieldItemName(made) : fieldItemName(*item);
    pieceBox(1236, 1238, "sdds", name, item->value(0) + 1, static_cast<int>(record.countWord()), amountText(amount));
    return 1;
}

int CHero::combinePieces(int slot, uint32_t amount) {
    ItemInstance* item = heldAt(*this, slot);
    const ItemPieceRecord record = item ? getItemPieceRecord(*item) : ItemPieceRecord{};
    if (!record) return 0;
    ItemInstance whole;
    whole.clear();
    // The whole item is built before any piece goes, so a record that cannot build it
    // costs the hero nothing.
    if (!record.makeItem(whole)) return 0;
    std::bitset<256> present;
    present.set(item->value(0));
    int found = 1;
    const int needed = record.countWord();
    for (int s = 0; s <= kLastInventorySlot && found < needed; ++s) {
        if (s == slot) continue;
        ItemInstance* other = heldAt(*this, s);
        if (!other || isItemMarked(*other)) continue;
        const ItemPieceRecord r = getItemPieceRecord(*other);
        if (!r || r.pieceNumber() != record.pieceNumber() || present.test(other->value(0))) continue;
        present.set(other->value(0));
        ++found;
        other->clear();
    }
    *item = whole;
    takeGold(*this, amount);
    if (usesFlagWord(*item)) {
        bool restricts = false;
        for (int i = 0; i < found && i < kItemPieceVariants; ++i)
            restricts |= (record.b[kItemPieceVariantsAt + kPartEntrySize * i + kPartFlagAt] & kPartRestricts) != 0;
        item->setFlags(restricts ? item->flags() | kFlagRestricted : item->flags() & ~kFlagRestricted);
    }
    // The piece combiner's row for the slot shows it combined.
    if (s_panelHooks.markPieceSetCombined) s_panelHooks.markPieceSetCombined(slot);
    pieceBox(1235, 1237, "ss", fieldItemName(*item), amountText(amount));
    return 1;
}

int CHero::setItemStatChoice(int slot, int value) {
    ItemInstance* item = heldAt(*this, slot);
    if (!item || !hasItemOption226or328(*item)) return 0;
    const ItemTemplate* t = getItemTemplate(*item, 1);
    for (int i = 0; t && i < 4; ++i) {
        const uint16_t code = t->optionCode(i);
        if (code == 328) {
            // A choice once made stays: the second value is only ever set from 0.
            if (item->value(1) != 0) break;
            item->setValue(1, static_cast<uint8_t>(value + 1));
        } else if (code == 226) {
            item->setValue(1, static_cast<uint8_t>(value));
        }
    }
    markNewItem(slot);
    return 1;
}

void CHero::onItemExchange(int a, int b, int c) {
    if (ItemInstance* spent = heldAt(*this, a)) spent->reduceCount(1, 0);
    for (int s : {b, c})
        if (ItemInstance* record = recordAt(*this, s)) record->clear();
    if (s_itemServices.closeItemFusion) s_itemServices.closeItemFusion();
    if (s_itemServices.openInventory) s_itemServices.openInventory();
    fieldLog(fieldText(1320), kWhiteLine);
}

void CHero::onItemUnsealed(int a, int b) {
    if (ItemInstance* record = recordAt(*this, a)) record->clear();
    ItemInstance* item = heldAt(*this, b);
    if (!item || !usesFlagWord(*item)) return;
    item->setFlags(item->flags() & ~kFlagRestricted);
    fieldLog(fieldText(1850, "s", fieldItemName(*item)), kWhiteLine);
}

namespace {

// The piece events' gold comes in two parameters, the high one counted in 65535s (not
// 65536s, as the server sends it); an amount past the gold word's range is its maximum.
uint32_t pieceFee(uint32_t high, uint32_t low) {
    const uint64_t fee = uint64_t{high} * 65535u + low;
    return fee > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(fee);
}

}  // namespace

int runItemUnitEvent(int subCode, const uint32_t* p) {
    CHero& h = s_hero;
    const auto slot = [](uint32_t v) { return v <= 0xffff ? static_cast<int>(v) : -1; };
    switch (subCode) {
    case 32: h.onPieceUnmarked(slot(p[0]), pieceFee(p[1], p[2])); return 1;
    case 33: h.combinePieces(slot(p[0]), pieceFee(p[1], p[2])); return 1;
    case 75: h.setItemStatChoice(slot(p[0]), static_cast<int>(p[1])); return 1;
    case 77: h.onItemExchange(slot(p[0]), slot(p[1]), slot(p[2])); return 1;
    case 182: h.onItemUnsealed(slot(p[0]), slot(p[1])); return 1;
    default: return 0;
    }
}
