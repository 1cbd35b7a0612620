// The server's item messages applied to the hero: whole inventories and single slots, the
// results of the hero's item requests with their lines and notices, receipts and gold.
// Every slot number the server names is checked against the slots that exist before it is
// written; a result code 28 (client and server disagree) asks for the whole inventory.
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/item_use_results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/hover_state.h"
#include "client/hero/auto_loot.h"
#include "client/hero/extra_bag.h"
#include "client/hero/quick_slots.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/known_id.h"

namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kRed = 0x0000ff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kGoldGainColour = 0xffb4b4;
constexpr uint16_t kOutOfStep = 28;
constexpr uint16_t kNone = 0xffff;

CHero& hero() { return s_hero; }

const char* itemName(const ItemInstance& item) {
    const char* name = buildItemName(item, 1);
    return name ? name : "";
}

// A system line of message text `number`, formatted with one argument where it takes one.
void line(uint32_t colour, int number) {
    char text[512];
    formatMessage(text, sizeof text, number, "");
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}
void line(uint32_t colour, int number, const char* s) {
    char text[512];
    formatMessage(text, sizeof text, number, "s", s);
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}
void line(uint32_t colour, int number, int d) {
    char text[512];
    formatMessage(text, sizeof text, number, "d", d);
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

void playerNotice(int number) {
    if (s_netServices.showActorNotice) s_netServices.showActorNotice(hero().m_actorIndex, number);
}

// A box with message text `number` (formatted with d when it takes a number) and one
// button, caption 19, without an id of its own: it answers 1.
void box(int number, int d = 0) {
    char text[512];
    formatMessage(text, sizeof text, number, "d", d);
    s_messageBox.open("", text, boxCaption(kCaptionOk));
}

void resync() { s_agent.requestInventorySync(); }

void recompute() { hero().recomputeStats(1, 0, 1); }

// The record of a slot that exists (bag, extra bag, equipment), whatever the bag size and
// the rows say: the server fills records the hero may not use yet.
ItemInstance* slotRecord(uint16_t slot) {
    if (slot < kFirstExtraBagSlot) return &hero().m_bag[slot];
    if (slot < kFirstExtraBagSlot + kExtraBagSlots) return &hero().m_extraBag[slot - kFirstExtraBagSlot];
    if (slot >= kFirstEquipSlot && slot < kFirstEquipSlot + kEquipSlots) return &hero().m_equip[slot - kFirstEquipSlot];
    return nullptr;
}

void addGold(int64_t delta) {
    const int64_t gold = static_cast<int64_t>(hero().m_gold) + delta;
    // Held to the field: a stale view of the gold never wraps round.
    hero().m_gold = gold < 0 ? 0 : gold > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(gold);
}

void emptyAllSlots() {
    for (ItemInstance& i : hero().m_equip) i.clear();
    for (ItemInstance& i : hero().m_bag) i.clear();
    for (ItemInstance& i : hero().m_extraBag) i.clear();
}

void storeEntries(const ItemListMessage& m) {
    for (int i = 0; i < m.count; ++i) {
        ItemInstance item;
        uint16_t slot = 0;
        readInventoryEntry(m, i, item, slot);
        if (ItemInstance* record = slotRecord(slot)) *record = item;
    }
}

// A received item with its line first (the instance is emptied once placed); false when
// nothing of it could be stored, after asking for the whole inventory again.
bool receiveWithLine(ItemInstance item) {
    if (item.templateIndex() == 0) line(kWhite, 127, static_cast<int>(item.serial()));
    else line(kWhite, 122, itemName(item));
    if (hero().receiveItem(item)) return true;
    resync();
    return false;
}

void onPickUp(uint16_t code, const ItemInstance& item) {
    switch (code) {
    case 0: receiveWithLine(item); break;
    case kOutOfStep: line(kRed, 121); resync(); break;
    case 63: case 64:
        line(kRed, code == 63 ? 457 : 125);
        removeGroundItemEverywhere(s_groundItems.selected);
        break;
    case 65: line(kRed, 1246); break;
    case 66: line(kRed, 124); break;
    case 70: line(kRed, 123); break;
    case 71: line(kRed, 999); break;
    case 72: line(kRed, 458); break;
    case 74: line(kRed, 1118); break;
    case 67: case 68:
        line(kGreen, 372);
        // The server gives back a held weapon: 67 the weapon slot's (0x2), 68 the second
        // weapon slot's (0x4), the two bits that keep those slots empty.
        hero().m_pendingFlags &= ~(code == 67 ? 0x2u : 0x4u);
        hero().updateWeaponLook();
        break;
    case 98: box(656); break;
    case 99: box(657, 3); break;
    default: break;
    }
}

// The ground item an entry of 0x13f0 names, when it still lies where the server says.
bool matchesGround(const PickUpEntry& e) {
    const GroundItem* g = s_groundItems.find(e.groundId);
    return g && g->templateIndex == e.templateIndex && static_cast<uint32_t>(g->x) == e.x &&
           static_cast<uint32_t>(g->y) == e.y;
}

void onPickUpList(const ItemListMessage& m) {
    hero().clearAutoLootPending();
    // The overall code only adds its line (and 28 asks for the whole inventory): the entries
    // still say what the server did with each item, which ground items are gone and which
    // the automatic pick-up must not ask for again.
    if (m.code == kOutOfStep) {
        line(kRed, 121);
        resync();
    } else if (m.code == 74) {
        line(kRed, 1118);
    }
    for (int i = 0; i < m.count; ++i) {
        const PickUpEntry e = readPickUpEntry(m, i);
        switch (e.code) {
        case 0:
            if (!receiveWithLine(e.item)) return;
            break;
        case 73: break;
        case 63: case 64: case 67: case 68:
            // The list's own removal below: the one-item answer's removes the selection.
            if (e.code >= 67) onPickUp(e.code, e.item);
            else line(kRed, e.code == 63 ? 457 : 125);
            if (matchesGround(e)) removeGroundItemEverywhere(e.groundId);
            break;
        case 70: line(kRed, 123); hero().addAutoLootIgnore(e.groundId); break;
        case 71: line(kRed, 999); hero().addAutoLootIgnore(e.groundId); break;
        case 72: line(kRed, 458); hero().addAutoLootIgnore(e.groundId); break;
        case 98: line(kRed, 656); hero().addAutoLootIgnore(e.groundId); break;
        case 99: line(kRed, 657, 3); hero().addAutoLootIgnore(e.groundId); break;
        default: hero().addAutoLootIgnore(e.groundId); break;
        }
    }
}

// The equipment slot an equip put an item of this template into: the one whose record the
// equip changed to such an item; -1 when no record changed so.
int wornIndexAfterEquip(const ItemInstance (&before)[kEquipSlots], uint16_t templateIndex) {
    for (int i = 0; i < kEquipSlots; ++i) {
        const ItemInstance& now = hero().m_equip[i];
        if (now.templateIndex() == templateIndex && std::memcmp(now.b, before[i].b, sizeof now.b) != 0) return i;
    }
    return -1;
}

// The inventory slot an unequip's return changed to an item of this template: the bag's
// stack it merged into, or the slot it was laid in; kNone when no record changed so.
int32_t landedSlotAfterUnequip(const ItemInstance (&bag)[kBagSlots], const ItemInstance (&extra)[kExtraBagSlots],
                               uint16_t templateIndex) {
    auto changed = [templateIndex](const ItemInstance& now, const ItemInstance& before) {
        return now.templateIndex() == templateIndex && std::memcmp(now.b, before.b, sizeof now.b) != 0;
    };
    for (int i = 0; i < kBagSlots; ++i)
        if (changed(hero().m_bag[i], bag[i])) return i;
    for (int i = 0; i < kExtraBagSlots; ++i)
        if (changed(hero().m_extraBag[i], extra[i])) return kFirstExtraBagSlot + i;
    return kNone;
}

void onEquipResult(const ItemMessage& m) {
    hero().m_quickSlotItemBusy = 0;
    // A refusal moves no item, so the quick slots that waited for it stop following.
    if (m.code != 0) endQuickSlotFollow(hero());
    switch (m.code) {
    case 0: {
        // The answer may name no slot (0xffff: the one the item's type gives, as the
        // inventory window asks): the quick slots follow the item to where it was worn.
        ItemInstance before[kEquipSlots];
        std::copy(std::begin(hero().m_equip), std::end(hero().m_equip), before);
        const ItemInstance* item = hero().getItem(m.slot, 0, 0);
        const uint16_t templateIndex = item ? item->templateIndex() : kNone;
        hero().equipFromSlot(m.slot, m.value);
        const int worn = templateIndex == kNone ? -1 : wornIndexAfterEquip(before, templateIndex);
        hero().followEquip(worn >= 0 ? worn : m.value, m.slot);
        break;
    }
    case kOutOfStep: case 104: resync(); break;
    case 100: case 110: playerNotice(371); break;
    case 101: playerNotice(283); break;
    case 102: playerNotice(284); break;
    case 103: playerNotice(282); break;
    case 105: playerNotice(202); break;
    case 106: playerNotice(157); break;
    case 107: playerNotice(466); break;
    case 108: playerNotice(1489); break;
    case 128: playerNotice(2075); break;
    case 114: line(kRed, 1217); break;
    case 115: line(kRed, 1218); break;
    default: break;
    }
}

void onUnequipResult(const ItemMessage& m) {
    hero().m_quickSlotItemBusy = 0;
    // A refusal moves no item, so the quick slots that waited for it stop following.
    if (m.code != 0) endQuickSlotFollow(hero());
    switch (m.code) {
    case 0: {
        // The quick slot follows the item to where it came back, which may be a stack of its
        // kind already in the bag rather than the empty slot foreseen at the request.
        ItemInstance bag[kBagSlots], extra[kExtraBagSlots];
        std::copy(std::begin(hero().m_bag), std::end(hero().m_bag), bag);
        std::copy(std::begin(hero().m_extraBag), std::end(hero().m_extraBag), extra);
        const uint16_t templateIndex = m.slot < kEquipSlots ? hero().m_equip[m.slot].templateIndex() : kNoItem;
        hero().onUnequipped(m.slot);
        hero().m_followBagSlot = landedSlotAfterUnequip(bag, extra, templateIndex);
        hero().followUnequip();
        break;
    }
    case kOutOfStep: line(kRed, 121); resync(); break;
    case 63: line(kRed, 370); break;
    case 110: line(kRed, 371); break;
    case 112: line(kRed, 1215); break;
    case 113: line(kRed, 1216); break;
    case 114: line(kRed, 1217); break;
    case 115: line(kRed, 1218); break;
    case 111: playerNotice(466); break;
    default: break;
    }
}

void onDropResult(const ItemMessage& m) {
    hero().m_itemTarget = kNone;
    switch (m.code) {
    case 0: {
        if (m.slot == kGoldSlot) {
            addGold(-static_cast<int64_t>(m.amount));
        } else if (ItemInstance* item = hero().getItem(m.slot, 1, 1)) {
            if (item->templateIndex() != kNoItem) item->reduceCount(m.amount > 255 ? 255 : static_cast<int>(m.amount), 0);
            if (m.slot >= kFirstEquipSlot) recompute();
        }
        hero().validateItems(0);
        break;
    }
    case kOutOfStep: resync(); break;
    case 116: playerNotice(460); break;
    case 117: playerNotice(1039); break;
    case 119: playerNotice(466); break;
    case 118: line(kRed, 371); break;
    default: break;
    }
}

void onGoldChange(int32_t delta, uint16_t reason) {
    addGold(delta);
    const char* (*words)(int64_t) = s_netServices.formatLargeAmount;
    char digits[32];
    auto amount = [&](int64_t v) -> const char* {
        if (words) return words(v);
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
        return digits;
    };
    const int64_t d = delta;
    switch (reason) {
    case 0:
        if (d >= 1) line(kWhite, 426, amount(d));
        else line(kWhite, 427, amount(-d));
        break;
    case 1: line(kWhite, 1576, amount(-d)); break;
    case 2: line(kWhite, 1575, amount(d)); break;
    default: break;
    }
}

void onItemMessage(const ItemMessage& m) {
    CHero& h = hero();
    switch (m.opcode) {
    case 0x118b:
        if (ItemInstance* record = slotRecord(m.slot)) {
            *record = m.item;
            if (s_itemServices.closePanel31) s_itemServices.closePanel31();
            if (s_itemServices.openInventory) s_itemServices.openInventory();
            h.markNewItem(m.slot);
        }
        break;
    case 0x11c5:
        if (ItemInstance* record = slotRecord(m.slot)) {
            if (m.value && m.slot < kFirstEquipSlot) h.markNewItem(m.slot);
            if (m.item.templateIndex() == kNoItem && record->templateIndex() != kNoItem)
                line(kWhite, 741, itemName(*record));
            *record = m.item;
            recompute();
        }
        break;
    case 0x1153:
        if (m.slot < kEquipSlots) h.m_equip[m.slot].clear();
        break;
    case 0x11b9:
        if (ItemInstance* record = slotRecord(m.slot)) record->setSerial(m.amount);
        break;
    case 0x11a1:
        if (m.slot < kBagSlots && h.m_bag[m.slot].templateIndex() != kNoItem)
            h.m_bag[m.slot].reduceCount(m.value > 255 ? 255 : m.value, 0);
        break;
    case 0x1145:
        if (m.code == 0) h.moveItem(m.slot, m.value);
        else if (m.code == kOutOfStep) resync();
        break;
    case 0x1139: onEquipResult(m); break;
    case 0x1189: onUnequipResult(m); break;
    case 0x1141: onDropResult(m); break;
    case 0x1138:
        h.m_itemTarget2 = kNone;
        onPickUp(m.code, m.item);
        s_hoveredGroundItem = kNone;
        s_groundItems.hovered = s_groundItems.selected = kNoGroundItem;
        break;
    case 0x11a2: {
        const ItemInstance item = m.item;
        ItemInstance placed = m.item;
        if (!h.receiveItem(placed)) {
            resync();
            break;
        }
        recompute();
        static const int kReasonTexts[] = {428, 1573, 1862};
        if (m.value < 3) line(kWhite, kReasonTexts[m.value], itemName(item));
        break;
    }
    case 0x118e:
        if (sameKnownId(h.m_actorIndex, m.value, kNoActor)) receiveWithLine(m.item);
        break;
    case 0x11a3: onGoldChange(static_cast<int32_t>(m.amount), m.value); break;
    case 0x118f: {
        const int32_t amount = static_cast<int32_t>(m.amount);
        addGold(amount);
        line(kGoldGainColour, 302, amount);
        break;
    }
    case 0x1217:
        if (ItemInstance* record = slotRecord(m.slot)) record->setQuality(static_cast<uint8_t>(m.value));
        addGold(-static_cast<int64_t>(m.amount));
        line(kGreen, 876);
        break;
    case 0x11e5: h.removeItemAt(m.slot, m.value); break;
    case 0x113a: h.onBeltRefill(); break;
    case 0x1144:
        if (m.code == 0) h.m_pendingFlags |= 0x10u;
        else if (m.code == kOutOfStep) resync();
        else if (m.code == 124) playerNotice(197);
        break;
    case 0x11e9:
        if (m.code == 0) {
            if (ItemInstance* record = slotRecord(m.slot)) {
                record->clear();
                recompute();
            }
        } else if (m.code == 120 || m.code == 121) {
            showCenterNotice(messageText(m.code == 120 ? 595 : 121) ? messageText(m.code == 120 ? 595 : 121) : "");
            if (m.code == 121) resync();
        }
        break;
    default: break;
    }
}

void onGroundItems(const GroundItemMessage& m) {
    GroundItemList& l = s_groundItems;
    switch (m.opcode) {
    case 0x1133: case 0x1137:
        for (int i = 0; i < m.count; ++i) {
            const GroundEntry e = readGroundEntry(m, i);
            l.addItem(unpackGroundItem(e.packed, e.amount, e.x, e.y));
        }
        break;
    case 0x1136: l.setAmount(m.id, m.amount); break;
    case 0x1135: case 0x1134:
        for (int i = 0; i < m.count; ++i) removeGroundItemEverywhere(readGroundId(m, i));
        break;
    default: break;
    }
}

void onItemList(const ItemListMessage& m) {
    CHero& h = hero();
    switch (m.opcode) {
    case 0x113e:
        h.clearInventoryOwner();
        h.m_gold = m.gold;
        setExtraBagRows(h, m.extraBagRows);
        emptyAllSlots();
        storeEntries(m);
        recompute();
        break;
    case 0x1275:
        h.m_gold = m.gold;
        setExtraBagRows(h, m.extraBagRows);
        h.m_bagSize = kBagSlots;
        h.setInventoryOwner(m.account, m.name);
        emptyAllSlots();
        storeEntries(m);
        break;
    case 0x1143:
        for (int i = 0; i < kEquipSlots; ++i) std::memcpy(h.m_equip[i].b, m.entries + i * kItemInstanceSize, kItemInstanceSize);
        recompute();
        break;
    case 0x13f0: onPickUpList(m); break;
    case 0x11e6: {
        std::vector<uint16_t> pairs(2u * m.count);
        for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = readU16LE(m.entries + 2 * i);
        h.removeItemList(m.count, pairs.data());
        break;
    }
    default: break;
    }
}

}  // namespace

void installItemServices() {
    ItemServices& sv = s_itemServices;
    sv.itemMessage = onItemMessage;
    sv.itemList = onItemList;
    sv.dropEffect = applyDropEffect;  // 0x113d
    sv.inventoryChecksum = [] { return s_hero.getInventoryChecksum(); };
    sv.slotTemplate = [](int slot, int held) -> int {
        const ItemInstance* item = s_hero.getItem(slot, 0, held ? 0 : 1);
        return item ? item->templateIndex() : -1;
    };
    sv.dropSlot = [] { return static_cast<uint16_t>(s_hero.m_itemTarget); };
    sv.selectedGroundItem = [] { return s_groundItems.selected; };
    sv.groundItems = onGroundItems;
    sv.wornLooks = applyWornLooks;  // 0x113f
}
