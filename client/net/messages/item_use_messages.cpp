/*
 * Turns the server's frames into ItemUseMessage records and passes them on through
 * s_itemUseServices. One table drives the work: registration binds its opcodes to a single
 * handler, the decoder takes the least frame length from it, and the handler learns from it
 * whether the item-request gate opens. After decoding, the gate opens first, then apply runs, then
 * the panel callback of the few opcodes that have one. A new message needs both a table row and a
 * case in the decoder's switch.
 */
#include "client/net/messages/item_use_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

ItemUseServices s_itemUseServices;

void resetItemUseServices() { s_itemUseServices = ItemUseServices{}; }

namespace {

struct Layout {
    uint16_t opcode;
    uint32_t size;
    const char* what;
    bool answersRequest;  // the item-request gate opens first
};
// The sizes are minimums and must cover the furthest byte the decoder reads: 0x1289 reads three
// words from 92, so it needs 98.
const Layout kLayouts[] = {
    {0x113c, 12, "item use result 0x113c", true},
    {0x113b, 12, "item use result 0x113b", true},
    {0x11c4, 10, "item service result 0x11c4", true},
    {0x11cb, 12, "items taken 0x11cb", false},
    {0x1262, 12, "option removed 0x1262", false},
    {0x1212, 8, "equipment quality 0x1212", false},
    {0x11e2, 16, "actor HP change 0x11e2", false},
    {0x1286, 74, "mini-pet record 0x1286", false},
    {0x1289, 98, "hero record block 0x1289", false},
    {0x12e0, 6, "item selection 0x12e0", false},
    {0x1219, 8, "item price list 0x1219", false},
    {0x1218, 8, "item price list result 0x1218", true},
    {0x1285, 3648, "service window data 0x1285", false},
    {0x11e3, 14, "waypoint word 0x11e3", false},
    {0x11e7, 16, "waypoint result 0x11e7", false},
};

const Layout* layoutOf(uint16_t opcode) {
    for (const Layout& l : kLayouts)
        if (l.opcode == opcode) return &l;
    return nullptr;
}

uint16_t u16(const uint8_t* frame, uint32_t at) { return readU16LE(frame + at); }

void onItemUseMessage(const uint8_t* frame) {
    ItemUseMessage m;
    if (!decodeItemUseMessage(frame, m)) return;
    const Layout* l = layoutOf(m.opcode);
    // The layout cannot be null here, because the decoder returns true only for an opcode it found
    // in the table. With the gate opened before apply, apply can already send the next gated
    // request.
    if (l->answersRequest) s_agent.setItemRequestPending(0);
    if (s_itemUseServices.apply) s_itemUseServices.apply(m);
    // The item-service panels the server opens.
    if (m.opcode == 0x1285 && s_itemUseServices.serviceWindowData) s_itemUseServices.serviceWindowData(m.value, m.block);
    if (m.opcode == 0x12e0 && s_itemUseServices.itemSelection) s_itemUseServices.itemSelection();
    // The priced item list (panel 12) keeps the opening value.
    if (m.opcode == 0x1219 && s_itemUseServices.openPricedItemList) s_itemUseServices.openPricedItemList(m.value);
}

}  // namespace

bool decodeItemUseMessage(const uint8_t* frame, ItemUseMessage& out) {
    // The record is reset first, so fields an opcode does not use read as zero even when the
    // caller reuses a record. After a refusal only the opcode is set.
    out = ItemUseMessage{};
    out.opcode = packetOpcode(frame);
    const Layout* layout = layoutOf(out.opcode);
    if (!layout || !frameHolds(frame, layout->size, layout->what)) return false;
    ItemUseMessage& m = out;
    switch (m.opcode) {
    case 0x113c: case 0x113b: m.code = u16(frame, 6); m.slot = u16(frame, 8); m.target = u16(frame, 10); break;
    case 0x11c4: m.code = u16(frame, 6); m.slot = frame[8]; m.target = frame[9]; break;
    case 0x11cb: {
        m.slot = u16(frame, 6);
        // Three values share this word: 0xc005 gives count 5 with both flags 1.
        const uint16_t w = u16(frame, 8);
        m.count = w & 0x3fff;
        m.slotFlag = (w >> 14) & 1;
        m.flag = (w >> 15) & 1;
        m.kind = u16(frame, 10);
        break;
    }
    case 0x1262: m.index = u16(frame, 6); m.slot = u16(frame, 8); m.target = u16(frame, 10); break;
    case 0x1212: m.slot = frame[6]; m.value = frame[7]; break;
    // The amount is read as signed, so it can be negative.
    case 0x11e2: m.target = u16(frame, 8); m.amount = readI32LE(frame + 12); break;
    case 0x1286:
        m.block = frame + kMiniPetMessageRecordAt;
        m.slot = u16(frame, 58);
        m.code = u16(frame, 60);
        m.value = u16(frame, 62);
        m.activeA = u16(frame, 64) & 0x1f;
        m.activeB = u16(frame, 68) & 0x1f;
        // The flags are named a u32 at 72 of a 74-byte frame; every bit they carry lies in
        // the low half, which is all the frame holds.
        m.flags = u16(frame, 72);
        break;
    case 0x1289:
        m.block = frame + kRecordBlockAt;
        // The 80-byte block that starts at 8 ends where this word begins.
        m.amount = static_cast<int32_t>(readU32LE(frame + 88));
        for (int i = 0; i < 3; ++i) m.places[i] = u16(frame, 92 + 2 * i);
        break;
    case 0x12e0: break;
    case 0x1219: case 0x1218: m.value = u16(frame, 6); break;
    case 0x1285: m.value = u16(frame, 6); m.block = frame + kServiceWindowBlockAt; break;
    case 0x11e3: m.map = u16(frame, 6); m.x = u16(frame, 8); m.y = u16(frame, 10); m.index = u16(frame, 12); break;
    case 0x11e7:
        m.code = u16(frame, 6);
        m.index = u16(frame, 8);
        m.map = u16(frame, 10);
        m.x = u16(frame, 12);
        m.y = u16(frame, 14);
        break;
    default: return false;
    }
    return true;
}


// Walking the table keeps registration and decoding in step: an opcode without a row gets no
// handler here.
void registerItemUseMessageHandlers() {
    for (const Layout& l : kLayouts) setPacketHandler(l.opcode, onItemUseMessage);
}
