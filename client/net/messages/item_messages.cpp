/*
 * Turns the server's item messages into records and hands them to the functions in s_itemServices.
 * Messages of fixed layout, lists, ground items and worn looks each have a decoder and a handler.
 * List records don't copy their entries but point into the frame, and the read functions take them
 * out one at a time by index. Handlers for messages that answer one of the hero's own requests
 * also clear the agent's pending flag, after decoding and before the service runs.
 */
#include "client/net/messages/item_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/drop_effect_message.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

// Shared by the handlers below, which test the entry they need before calling it, so an empty one
// just skips the message.
ItemServices s_itemServices;

// Puts all the entries back to their initial values at once; the packet handlers stay registered.
void resetItemServices() { s_itemServices = ItemServices{}; }

namespace {

// One row per message handled by decodeItemMessage. The table serves both the length check and the
// registration, so a new message needs a row here and a case in that switch; with just one of them
// it is refused.
struct FixedLayout {
    uint16_t opcode;
    uint32_t size;   // the fixed part the frame must hold
    const char* what;
};
const FixedLayout kFixedLayouts[] = {
    {0x118b, 36, "one slot 0x118b"},        {0x11c5, 37, "slot with notice 0x11c5"},
    {0x1153, 8, "equipment emptied 0x1153"}, {0x11b9, 12, "instance word 0x11b9"},
    {0x11a1, 10, "stack reduced 0x11a1"},   {0x1145, 12, "move result 0x1145"},
    {0x1139, 12, "equip result 0x1139"},    {0x1189, 10, "unequip result 0x1189"},
    {0x1141, 16, "drop result 0x1141"},     {0x1138, 35, "pick-up result 0x1138"},
    {0x11a2, 36, "item received 0x11a2"},   {0x118e, 36, "actor's item 0x118e"},
    {0x11a3, 14, "gold change 0x11a3"},     {0x118f, 12, "gold gain 0x118f"},
    {0x1217, 12, "quality bought 0x1217"},  {0x11e5, 10, "item expired 0x11e5"},
    {0x113a, 6, "belt refill 0x113a"},      {0x1144, 8, "inventory action 0x1144"},
    {0x11e9, 10, "item removed 0x11e9"},
};

// Null means the opcode has no row. The pointer leads into the static table and stays valid.
const FixedLayout* fixedLayout(uint16_t opcode) {
    for (const FixedLayout& l : kFixedLayouts)
        if (l.opcode == opcode) return &l;
    return nullptr;
}

// Copies raw bytes, so the source needs no alignment. It checks nothing: the caller must already
// know that a whole instance lies in the frame.
void readItem(const uint8_t* at, ItemInstance& item) { std::memcpy(item.b, at, kItemInstanceSize); }

uint16_t u16(const uint8_t* frame, uint32_t at) { return readU16LE(frame + at); }

}  // namespace

bool decodeItemMessage(const uint8_t* frame, ItemMessage& out) {
    // The record is cleared before any check, so a refused frame leaves blank fields and the
    // opcode, not values from an earlier message. Fields that a message doesn't carry stay at
    // their defaults.
    out = ItemMessage{};
    out.opcode = packetOpcode(frame);
    const FixedLayout* layout = fixedLayout(out.opcode);
    // This one check covers all the reads in the switch, so a case that reads further needs a
    // larger size in its row.
    if (!layout || !frameHolds(frame, layout->size, layout->what)) return false;
    ItemMessage& m = out;
    switch (m.opcode) {
    case 0x118b: readItem(frame + 6, m.item); m.slot = u16(frame, 34); break;
    case 0x11c5: m.slot = u16(frame, 6); m.value = u16(frame, 8); readItem(frame + 10, m.item); break;
    case 0x1153: m.slot = u16(frame, 6); break;
    case 0x11b9: m.slot = u16(frame, 6); m.amount = readU32LE(frame + 8); break;
    case 0x11a1: m.slot = u16(frame, 6); m.value = u16(frame, 8); break;
    case 0x1145: m.code = u16(frame, 6); m.slot = u16(frame, 8); m.value = u16(frame, 10); break;
    case 0x1139: m.code = u16(frame, 6); m.slot = u16(frame, 8); m.value = u16(frame, 10); break;
    // The slot comes before the code here, the reverse of the move and equip results above.
    case 0x1189: m.slot = u16(frame, 6); m.code = u16(frame, 8); break;
    case 0x1141: m.code = u16(frame, 6); m.slot = u16(frame, 8); m.amount = readU32LE(frame + 12); break;
    case 0x1138: m.code = u16(frame, 6); readItem(frame + 8, m.item); break;
    case 0x11a2:
    case 0x118e: readItem(frame + 6, m.item); m.value = u16(frame, 34); break;
    case 0x11a3: m.amount = readU32LE(frame + 8); m.value = u16(frame, 12); break;
    case 0x118f: m.amount = readU32LE(frame + 8); break;
    // Slot and value are single bytes in this message, not words.
    case 0x1217: m.slot = frame[6]; m.value = frame[7]; m.amount = readU32LE(frame + 8); break;
    case 0x11e5: m.slot = u16(frame, 6); m.value = u16(frame, 8); break;
    // The message has no fields of its own; its opcode says everything.
    case 0x113a: break;
    case 0x1144: m.code = u16(frame, 6); break;
    case 0x11e9: m.code = u16(frame, 6); m.slot = u16(frame, 8); break;
    default: return false;
    }
    return true;
}

// Fills in where the entries start, how large they are and how many can be read. The entries
// pointer is borrowed from the frame, so the record must not be used after the frame's buffer is
// gone. Loops must run to count, since announced is just the number the server sent.
bool decodeItemList(const uint8_t* frame, ItemListMessage& out) {
    out = ItemListMessage{};
    ItemListMessage& m = out;
    m.opcode = packetOpcode(frame);
    switch (m.opcode) {
    case 0x113e:
        if (!frameHolds(frame, 16, "whole inventory 0x113e")) return false;
        m.gold = readU32LE(frame + 8);
        m.extraBagRows = u16(frame, 12) & 0x3f;
        m.announced = u16(frame, 14);
        m.entrySize = kInventoryEntrySize;
        m.entries = frame + 16;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 16, kInventoryEntrySize, m.announced, 0xffff, "0x113e"));
        return true;
    case 0x1275: {
        if (!frameHolds(frame, 52, "another's inventory 0x1275")) return false;
        m.gold = readU32LE(frame + 8);
        // Rows and entry number share a word here, unlike 0x113e: 0x0a03 gives 3 extra rows and 40
        // announced entries. Eight bits limit the announced number to 255.
        const uint16_t word = u16(frame, 12);
        m.extraBagRows = word & 0x3f;
        m.announced = (word >> 6) & 0xff;
        // The two text fields are 20 and 18 bytes long and fill the frame from 14 up to the
        // entries at 52.
        copyFieldText(m.account, sizeof m.account, frame + 14, 20);
        copyFieldText(m.name, sizeof m.name, frame + 34, 18);
        m.entrySize = kInventoryEntrySize;
        m.entries = frame + 52;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 52, kInventoryEntrySize, m.announced, 0xffff, "0x1275"));
        return true;
    }
    case 0x1143:
        if (!frameHolds(frame, 6 + 23 * kItemInstanceSize, "whole equipment 0x1143")) return false;
        // This message carries no number of entries. All 23 must be present, or the length check
        // above refuses the whole frame.
        m.announced = m.count = 23;
        m.entrySize = kItemInstanceSize;
        m.entries = frame + 6;
        return true;
    case 0x13f0:
        if (!frameHolds(frame, 12, "pick-up results 0x13f0")) return false;
        m.code = u16(frame, 6);
        m.announced = u16(frame, 8);
        m.entrySize = kPickUpEntrySize;
        m.entries = frame + 12;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 12, kPickUpEntrySize, m.announced, 0xffff, "0x13f0"));
        return true;
    case 0x11e6:
        if (!frameHolds(frame, 8, "items expired 0x11e6")) return false;
        m.announced = u16(frame, 6);
        m.entrySize = 4;
        m.entries = frame + 8;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 4, m.announced, 0xffff, "0x11e6"));
        return true;
    default:
        return false;
    }
}

// Single and list messages end up in the same form: a single one becomes a list of one whose entry
// starts at 6, where a list has its number. Appearing items have 10-byte entries for
// readGroundEntry, vanished ones 2-byte entries for readGroundId, so the caller must choose the
// reader by opcode.
bool decodeGroundItemMessage(const uint8_t* frame, GroundItemMessage& out) {
    out = GroundItemMessage{};
    GroundItemMessage& m = out;
    m.opcode = packetOpcode(frame);
    switch (m.opcode) {
    case 0x1133:
        if (!frameHolds(frame, 16, "ground item 0x1133")) return false;
        m.entries = frame + 6;
        m.entrySize = 10;
        m.count = 1;
        return true;
    case 0x1137:
        if (!frameHolds(frame, 8, "ground items 0x1137")) return false;
        m.entries = frame + 8;
        m.entrySize = 10;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 10, u16(frame, 6), 0xffff, "0x1137"));
        return true;
    case 0x1136:
        if (!frameHolds(frame, 12, "ground item amount 0x1136")) return false;
        // An amount change concerns one item and has no entries, so count keeps its default and id
        // and amount are used instead.
        m.id = u16(frame, 6);
        m.amount = readU32LE(frame + 8);
        return true;
    case 0x1135:
        if (!frameHolds(frame, 8, "ground item gone 0x1135")) return false;
        m.entries = frame + 6;
        m.entrySize = 2;
        m.count = 1;
        return true;
    case 0x1134:
        if (!frameHolds(frame, 8, "ground items gone 0x1134")) return false;
        m.entries = frame + 8;
        m.entrySize = 2;
        m.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 2, u16(frame, 6), 0xffff, "0x1134"));
        return true;
    default:
        return false;
    }
}

// The index isn't checked: i must be from 0 to below m.count, here and in the other read
// functions. The fields take up the 10 bytes of an entry with no gap.
GroundEntry readGroundEntry(const GroundItemMessage& m, int i) {
    const uint8_t* e = m.entries + static_cast<size_t>(i) * m.entrySize;
    return {readU32LE(e), readU16LE(e + 4), readU16LE(e + 6), readU16LE(e + 8)};
}

uint16_t readGroundId(const GroundItemMessage& m, int i) { return readU16LE(m.entries + static_cast<size_t>(i) * m.entrySize); }

// For the lists of whole items, 0x113e, 0x1275 and 0x1143. The 4-byte entries of 0x11e6 are too
// short for it, as it copies a full instance.
void readInventoryEntry(const ItemListMessage& m, int i, ItemInstance& item, uint16_t& slot) {
    const uint8_t* e = m.entries + static_cast<size_t>(i) * m.entrySize;
    readItem(e, item);
    // Equipment entries are bare instances without a slot, which the smaller entry size reveals.
    // Their slot follows from their position: entry 0 is slot 100 and entry 22 is slot 122.
    slot = m.entrySize >= kInventoryEntrySize ? readU16LE(e + kItemInstanceSize) : static_cast<uint16_t>(100 + i);
}

// Only for 0x13f0, as the step is the fixed pick-up entry size and not the record's. Bytes 6 and 7
// of an entry are skipped.
PickUpEntry readPickUpEntry(const ItemListMessage& m, int i) {
    const uint8_t* e = m.entries + static_cast<size_t>(i) * kPickUpEntrySize;
    PickUpEntry p;
    p.code = readU16LE(e);
    p.groundId = readU16LE(e + 2);
    p.templateIndex = readU16LE(e + 4);
    p.x = readU32LE(e + 8);
    p.y = readU32LE(e + 12);
    readItem(e + 16, p.item);
    return p;
}

namespace {

// Results of the hero's own item requests: the gate opens for the next one first. The move
// result does too: it answers the gated move, and its code 28 asks for the inventory through
// the same gate, which a still-shut gate would swallow.
bool answersItemRequest(uint16_t opcode) {
    // Both the single-message and the list handler ask here, so opcodes of both kinds are listed.
    // Others, such as 0x1275 and 0x11e6, leave a pending request as it is.
    switch (opcode) {
    case 0x113e: case 0x1143: case 0x118b: case 0x1139: case 0x1189: case 0x1141: case 0x1138: case 0x13f0:
    case 0x1217: case 0x1144: case 0x1145:
        return true;
    default:
        return false;
    }
}

void onItemMessage(const uint8_t* frame) {
    ItemMessage m;
    if (!decodeItemMessage(frame, m)) return;
    // The flag is cleared even when no service is set, and before the service runs, so that the
    // service can send a request of its own.
    if (answersItemRequest(m.opcode)) s_agent.setItemRequestPending(0);
    if (s_itemServices.itemMessage) s_itemServices.itemMessage(m);
}

void onItemList(const uint8_t* frame) {
    ItemListMessage m;
    if (!decodeItemList(frame, m)) return;
    if (answersItemRequest(m.opcode)) s_agent.setItemRequestPending(0);
    // The record points into the frame, so the service has to read the entries it needs during
    // this call.
    if (s_itemServices.itemList) s_itemServices.itemList(m);
}

void onGroundItems(const uint8_t* frame) {
    GroundItemMessage m;
    if (!decodeGroundItemMessage(frame, m)) return;
    if (s_itemServices.groundItems) s_itemServices.groundItems(m);
}

void onWornLooks(const uint8_t* frame) {
    WornLooksMessage m;
    if (!decodeWornLooks(frame, m)) return;
    if (s_itemServices.wornLooks) s_itemServices.wornLooks(m);
}

}  // namespace

bool decodeWornLooks(const uint8_t* frame, WornLooksMessage& out) {
    out = WornLooksMessage{};
    if (!frameHolds(frame, kWornLooksSize, "worn looks 0x113f")) return false;
    out.actor = readU16LE(frame + 6);
    out.costumeLook = readU16LE(frame + 8);
    out.costumeSlot = frame[10];
    out.looks = readU32LE(frame + 12);
    // Keeps the caller's pointer, not a copy, so the record is usable only while the frame is.
    out.frame = frame;
    return true;
}

void registerItemMessageHandlers() {
    // The fixed messages are registered from their table, while the opcode lists below must be
    // kept in step with the switches of their decoders.
    for (const FixedLayout& l : kFixedLayouts) setPacketHandler(l.opcode, onItemMessage);
    for (uint16_t op : {0x113e, 0x1275, 0x1143, 0x13f0, 0x11e6}) setPacketHandler(op, onItemList);
    setPacketHandler(0x113f, onWornLooks);
    for (uint16_t op : {0x1133, 0x1137, 0x1136, 0x1135, 0x1134}) setPacketHandler(op, onGroundItems);
    // The drop effect of 0x113d on the hero.
    setPacketHandler(0x113d, onDropEffectFrame);
}
