#pragma once
// The server's inventory, equipment and ground-item messages, decoded into plain records
// (values as sent), and what the item requests ask of the rest of the client.
//
// Every decoder is given the whole frame and reads only inside its length: a frame shorter
// than its fixed part is refused (false, with a log line); a list keeps the entries that lie
// wholly inside the frame. Slot numbers are passed on as sent: the hero checks them.
// The handlers clear the item-request gate where the message answers an item request, then
// hand the record to the hero through s_itemServices.
#include <cstdint>

#include "client/data/item_model.h"

// One item message with a fixed layout; which fields mean what depends on the opcode:
//   0x118b item, slot              0x11c5 slot, value = mark flag, item
//   0x1153 slot = equipment index   0x11b9 slot, amount = the new first u32
//   0x11a1 slot, value = count      0x1145 code, slot = first, value = second slot
//   0x1139 code, slot, value = equipment index    0x1189 slot = equipment index, code
//   0x1141 code, slot, amount       0x1138 code, item
//   0x11a2 item, value = reason     0x118e item, value = actor id
//   0x11a3 amount = delta (i32), value = reason   0x118f amount (i32)
//   0x1217 slot, value = quality, amount = cost   0x11e5 slot, value = template index
//   0x113a nothing                  0x1144 code     0x11e9 code, slot
struct ItemMessage {
    uint16_t opcode = 0;
    uint16_t code = 0;
    uint16_t slot = 0;
    uint16_t value = 0;
    uint32_t amount = 0;
    ItemInstance item{};
};

// A list message: whole inventories (0x113e, 0x1275; entries of 29 bytes: an item and its
// u16 slot), the equipment (0x1143; 23 items of 27 bytes), the many pick-up results (0x13f0;
// 44-byte entries) and the expired items (0x11e6; u16 slot, u16 template pairs).
struct ItemListMessage {
    uint16_t opcode = 0;
    uint16_t code = 0;          // 0x13f0: the overall code
    uint32_t gold = 0;          // whole inventories
    uint16_t extraBagRows = 0;  // whole inventories: 0-63 as sent
    uint16_t announced = 0;     // the count the frame names
    uint16_t count = 0;         // entries that lie inside the frame
    const uint8_t* entries = nullptr;
    uint16_t entrySize = 0;
    char account[21] = {};      // 0x1275: the shown inventory's owner, terminated
    char name[19] = {};
};
constexpr uint16_t kInventoryEntrySize = 29;
constexpr uint16_t kPickUpEntrySize = 44;

// An entry of a whole inventory.
void readInventoryEntry(const ItemListMessage& m, int i, ItemInstance& item, uint16_t& slot);
// An entry of 0x13f0.
struct PickUpEntry {
    uint16_t code = 0;
    uint16_t groundId = 0;
    uint16_t templateIndex = 0;
    uint32_t x = 0, y = 0;
    ItemInstance item{};
};
PickUpEntry readPickUpEntry(const ItemListMessage& m, int i);

// The ground-item messages: 0x1133 (one item) and 0x1137 (many) carry 10-byte entries
// {u32 packed id/template/rarity, u16 amount, u16 x, u16 y}; 0x1135 (one) and 0x1134 (many)
// carry u16 ids of items gone; 0x1136 a new amount for one id.
struct GroundItemMessage {
    uint16_t opcode = 0;
    uint16_t count = 0;  // entries that lie inside the frame
    const uint8_t* entries = nullptr;
    uint16_t entrySize = 0;
    uint16_t id = 0;      // 0x1136
    uint32_t amount = 0;  // 0x1136
};
struct GroundEntry {
    uint32_t packed = 0;
    uint16_t amount = 0, x = 0, y = 0;
};
GroundEntry readGroundEntry(const GroundItemMessage& m, int i);
uint16_t readGroundId(const GroundItemMessage& m, int i);
bool decodeGroundItemMessage(const uint8_t* frame, GroundItemMessage& out);

// 0x113f (16 bytes): an actor's costume and worn looks. The look word keeps the weapon look
// in bits 0-3, a value in 4-11, the second look in 12-15, the third in 16-19 and a small
// value in 20-22 (a look of 15 or a value of 255: none).
struct WornLooksMessage {
    uint16_t actor = 0;
    uint16_t costumeLook = 0;
    uint8_t costumeSlot = 0;
    uint32_t looks = 0;
    const uint8_t* frame = nullptr;  // the whole message, valid while it is handled
};
constexpr uint32_t kWornLooksSize = 16;
bool decodeWornLooks(const uint8_t* frame, WornLooksMessage& out);

bool decodeItemMessage(const uint8_t* frame, ItemMessage& out);
bool decodeItemList(const uint8_t* frame, ItemListMessage& out);

// The item services: what the handlers hand on to the hero and what the requests and the
// hero ask of floors above. Filled by installItemServices (client/hero) and the HUD and
// panels; an entry left empty is skipped.
struct DropEffectMessage;
struct ItemServices {
    void (*itemMessage)(const ItemMessage& m) = nullptr;
    void (*itemList)(const ItemListMessage& m) = nullptr;
    // The ground-item list's messages (0x1133-0x1137).
    void (*groundItems)(const GroundItemMessage& m) = nullptr;
    // The requests' questions: the inventory check word; the template of a slot's item
    // (held: only an item the slot holds; else the record of any usable slot), -1 when the
    // slot is not usable or holds nothing; the hero's drop slot (0xfffe gold, 0xffff none);
    // the selected ground item (0xffff none).
    uint16_t (*inventoryChecksum)() = nullptr;
    int (*slotTemplate)(int slot, int held) = nullptr;
    uint16_t (*dropSlot)() = nullptr;
    uint16_t (*selectedGroundItem)() = nullptr;
    // Up: the missing item-name key asked of the server (0x10ad's list); the inventory
    // window toggled, opened; panel 31 closed; the fusion panel closed with the inventory's
    // part (the fusion result).
    void (*askItemName)(uint16_t key) = nullptr;
    void (*toggleInventoryWindow)() = nullptr;
    void (*openInventory)() = nullptr;
    void (*closePanel31)() = nullptr;
    void (*closeItemFusion)() = nullptr;
    // 0x113d: an item an actor dropped on the hero (client/net/messages/drop_effect_message.h).
    void (*dropEffect)(const DropEffectMessage& m) = nullptr;
    // 0x113f: an actor's costume and worn looks.
    void (*wornLooks)(const WornLooksMessage& m) = nullptr;
};
extern ItemServices s_itemServices;
void resetItemServices();


void registerItemMessageHandlers();
