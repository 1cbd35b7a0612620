// The hero's item requests. The server keeps the inventory; a request carries the client's
// check word of it, so that a client that is out of step is told (result 28) instead of
// having a move applied to items it does not have. One request is outstanding at a time.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint16_t kNoTarget = 0xffff;
constexpr uint16_t kNoGroundItem = 0xffff;
constexpr uint16_t kNoDropSlot = 0xffff;
constexpr uint16_t kGoldDropSlot = 0xfffe;
constexpr int kBeltSlots = 5;
// The belt is the run of slots 118 to 122. A belt request carries the index, 0 to 4; the slot
// number serves only to look up the template.
constexpr int kFirstBeltSlot = 118;
constexpr int kSlotListMax = 32;
// 8 bytes of head and count, then 32 values of 2 bytes.
constexpr uint16_t kSlotListLength = 72;

// With no service filled in, the check word goes out as 0.
uint16_t inventoryChecksum() {
    return s_itemServices.inventoryChecksum ? s_itemServices.inventoryChecksum() : 0;
}

// A missing service answers -1, as an unusable slot does. Some requests then stop, others send
// 0xffff as the template.
int slotTemplate(int slot, int held) { return s_itemServices.slotTemplate ? s_itemServices.slotTemplate(slot, held) : -1; }

// A target of 0xffff is replaced by the hero's actor index; any other passes through. Without the
// service it stays 0xffff.
uint16_t playerActorOr(uint16_t target) {
    if (target != kNoTarget) return target;
    return s_netServices.heroActorIndex ? s_netServices.heroActorIndex() : kNoTarget;
}

// The head and, for requests that carry it, the check word.
void head(uint8_t* f, uint16_t length, uint16_t opcode, bool checked) {
    // Clearing comes first, since it would wipe the head and the check word. Bytes a request does
    // not write therefore go out as zero. A checked frame needs at least 8 bytes, as the check
    // word lies at 6 and 7.
    std::memset(f, 0, length);
    writePacketHead(f, length, opcode);
    if (checked) writeU16LE(f + 6, inventoryChecksum());
}

}  // namespace

// Closes the gate before sending, so a further gated request returns 0 until the pending mark is
// cleared, as the handler of an answer does. Otherwise the result is that of sendPacket.
int CAgent::sendGatedPacket(uint8_t* frame, uint32_t length) {
    if (isItemRequestPending()) return 0;
    setItemRequestPending(1);
    return sendPacket(frame, length);
}

int CAgent::sendPickUpItem() {
    const uint16_t ground = s_itemServices.selectedGroundItem ? s_itemServices.selectedGroundItem() : kNoGroundItem;
    // The gate is tested here as well as in sendGatedPacket, so a request that must wait builds no
    // frame and does not ask for the check word.
    if (ground == kNoGroundItem || isItemRequestPending()) return 0;
    uint8_t f[10];
    head(f, sizeof f, 0x102c, true);
    writeU16LE(f + 8, ground);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendUseItem(uint16_t slot, uint16_t value) {
    const int tpl = slotTemplate(slot, 0);
    // A negative template has to stop here, because the cast below would turn -1 into 65535.
    if (tpl < 0 || isItemRequestPending()) return 0;
    uint8_t f[14];
    head(f, sizeof f, 0x102d, true);
    writeU16LE(f + 8, slot);
    writeU16LE(f + 10, static_cast<uint16_t>(tpl));
    writeU16LE(f + 12, value);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendInventoryCheck() {
    if (isItemRequestPending()) return 0;
    uint8_t f[8];
    head(f, sizeof f, 0x102e, true);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendUseItemOnTarget(uint16_t slot, uint16_t target) {
    // Asks with held 1, so a slot that holds nothing stops the request; sendUseItem asks with 0.
    const int tpl = slotTemplate(slot, 1);
    if (tpl < 0 || isItemRequestPending()) return 0;
    uint8_t f[14];
    head(f, sizeof f, 0x102f, true);
    writeU16LE(f + 8, slot);
    writeU16LE(f + 10, static_cast<uint16_t>(tpl));
    writeU16LE(f + 12, playerActorOr(target));
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendUseBagItemOnTarget(uint16_t beltIndex, uint16_t target) {
    // Only the five belt slots exist; another index would name the template of a slot
    // that is no belt slot.
    if (beltIndex >= kBeltSlots || isItemRequestPending()) return 0;
    // Belt index 2 looks up slot 120, while the frame carries the 2. A slot without a template
    // does not stop this request: 0xffff goes out in its place.
    const int tpl = slotTemplate(kFirstBeltSlot + beltIndex, 0);
    uint8_t f[14];
    head(f, sizeof f, 0x1030, true);
    writeU16LE(f + 8, beltIndex);
    writeU16LE(f + 10, static_cast<uint16_t>(tpl < 0 ? 0xffff : tpl));
    writeU16LE(f + 12, target);
    return sendGatedPacket(f, sizeof f);
}

// Carries no check word but still takes the gate, so nothing is sent while another request waits.
int CAgent::requestInventorySync() {
    uint8_t f[6];
    head(f, sizeof f, 0x1031, false);
    return sendGatedPacket(f, sizeof f);
}

// The drop slot from the service decides only whether to send and which template to name. It is
// not written into the frame itself; a, b, c and value go out as the caller gave them.
int CAgent::sendDropItem(uint16_t a, uint16_t b, uint16_t c, uint32_t value) {
    const uint16_t slot = s_itemServices.dropSlot ? s_itemServices.dropSlot() : kNoDropSlot;
    if (slot == kNoDropSlot || isItemRequestPending()) return 0;
    int tpl = 0;
    // Gold keeps template 0, which sets it apart from an item whose template is not found and goes
    // out as 0xffff.
    if (slot != kGoldDropSlot) {
        tpl = slotTemplate(slot, 0);
        if (tpl < 0) tpl = 0xffff;
    }
    uint8_t f[24];
    head(f, sizeof f, 0x1034, true);
    writeU16LE(f + 8, a);
    writeU16LE(f + 10, b);
    writeU16LE(f + 12, c);
    writeU32LE(f + 16, value);
    writeU16LE(f + 20, static_cast<uint16_t>(tpl));
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendItemMove(uint16_t first, uint16_t second) {
    if (isItemRequestPending()) return 0;
    uint8_t f[12];
    head(f, sizeof f, 0x1035, true);
    writeU16LE(f + 8, first);
    writeU16LE(f + 10, second);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendUnequip(uint16_t equipIndex) {
    if (isItemRequestPending()) return 0;
    uint8_t f[10];
    head(f, sizeof f, 0x104e, true);
    writeU16LE(f + 8, equipIndex);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendSpecialItemUse(uint16_t templateIndex, uint16_t slot, uint16_t target) {
    // The lookup only tests that the slot holds an item; the template number sent is the caller's,
    // not the one looked up.
    if (slotTemplate(slot, 1) < 0 || isItemRequestPending()) return 0;
    uint8_t f[12];
    head(f, sizeof f, 0x1066, true);
    writeU16LE(f + 8, templateIndex);
    f[10] = static_cast<uint8_t>(slot);
    f[11] = static_cast<uint8_t>(playerActorOr(target));
    return sendGatedPacket(f, sizeof f);
}

// Goes past the gate: it is sent even while a request is pending and does not close the gate, yet
// it carries the check word.
int CAgent::sendItemConfirm(uint16_t slot) {
    uint8_t f[10];
    head(f, sizeof f, 0x1082, true);
    writeU16LE(f + 8, slot);
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemChoice(uint16_t checksum, uint16_t index, uint16_t value) {
    if (isItemRequestPending()) return 0;
    uint8_t f[12];
    // The check word is the caller's, so head is told not to fill in the current one.
    head(f, sizeof f, 0x1098, false);
    writeU16LE(f + 6, checksum);
    writeU16LE(f + 8, index);
    writeU16LE(f + 10, value);
    return sendGatedPacket(f, sizeof f);
}

int CAgent::sendSlotList(const uint16_t* values, int count) {
    if (count <= 0) return 0;
    // The frame has room for 32 values; a longer list is cut rather than written past it.
    if (count > kSlotListMax) count = kSlotListMax;
    uint8_t f[kSlotListLength];
    head(f, sizeof f, 0x10ad, false);
    writeU16LE(f + 6, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) writeU16LE(f + 8 + 2 * i, values[i]);
    // All 72 bytes are sent whatever the count: with 3 values the last lies at 12 and the bytes
    // from 14 on are zero.
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemRequestB7(uint16_t first, uint16_t second, uint16_t third) {
    uint8_t f[12];
    head(f, sizeof f, 0x10b7, false);
    // The third argument comes first in the frame; the other two follow it.
    writeU16LE(f + 6, third);
    writeU16LE(f + 8, first);
    writeU16LE(f + 10, second);
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemRequestB8(uint16_t first, uint16_t second) {
    uint8_t f[10];
    head(f, sizeof f, 0x10b8, false);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemRequestB9(uint16_t first, uint16_t second) {
    uint8_t f[10];
    head(f, sizeof f, 0x10b9, false);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemRequestBB(int flag, uint16_t first, uint32_t second) {
    uint8_t f[12];
    // Two opcodes share this layout; the flag picks between them and is not written into the
    // frame.
    head(f, sizeof f, flag ? 0x10c6 : 0x10bb, false);
    writeU16LE(f + 6, first);
    writeU32LE(f + 8, second);
    return sendPacket(f, sizeof f);
}

int CAgent::sendItemRequestC9(uint16_t first, uint16_t second, uint16_t third) {
    uint8_t f[12];
    head(f, sizeof f, 0x10c9, false);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    writeU16LE(f + 10, third);
    // The guide's teleport waits for the answer of the item request before it, like the others.
    return sendGatedPacket(f, sizeof f);
}
