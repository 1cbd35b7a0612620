/*
 * Turns a family of server frames, told apart by opcode, into one CompanionMessage and passes it
 * to the hero's side through s_companionServices.apply. Registration binds every opcode in
 * kLayouts to the same handler, which decodes into a local record. The decoder looks up the
 * layout, checks the length, reads the fields and only then judges the row and title; a refused
 * message never reaches apply. The record's block and actors pointers refer into the frame, so
 * apply must copy whatever it wants to keep.
 */
#include "client/net/messages/companion_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

CompanionServices s_companionServices;

void resetCompanionServices() { s_companionServices = CompanionServices{}; }

namespace {

constexpr uint16_t kUnitSlots = 2;  // companions and summons alike
constexpr uint16_t kPetRows = 16;

struct Layout {
    uint16_t opcode;
    uint32_t size;
    const char* what;
};
// Each size covers the furthest fixed read in decodeFields: 0x1226 needs 44 because its last read
// is a u32 at 40. For 0x1287 it covers only the head, as the actor list is measured separately. An
// opcode added here is registered and accepted at once, so it also needs a case in decodeFields
// and, if it names a row, in rowLimit.
const Layout kLayouts[] = {
    {0x1226, 44, "companion spawn 0x1226"},   {0x1227, 12, "companion state 0x1227"},
    {0x1228, 28, "unit status 0x1228"},       {0x1229, 8, "companion follow 0x1229"},
    {0x122b, 8, "companion gone 0x122b"},     {0x122d, 12, "companion values 0x122d"},
    {0x1230, 28, "companion name 0x1230"},    {0x1231, 14, "summon slot 0x1231"},
    {0x1232, 12, "companion release 0x1232"}, {0x1233, 12, "ride 0x1233"},
    {0x1239, 8, "unit release 0x1239"},       {0x1287, 10, "title skill show 0x1287"},
};

const Layout* layoutOf(uint16_t opcode) {
    for (const Layout& l : kLayouts)
        if (l.opcode == opcode) return &l;
    return nullptr;
}

uint16_t u16(const uint8_t* f, uint32_t at) { return readU16LE(f + at); }
uint32_t u32(const uint8_t* f, uint32_t at) { return readU32LE(f + at); }

// How many rows a message may name: the hero's two companion or summon slots, or its
// sixteen mini-pets for a name or release that is about a pet; 0 for messages without a row.
uint16_t rowLimit(const CompanionMessage& m) {
    switch (m.opcode) {
    case 0x1230: case 0x1232:
        return m.isPet ? kPetRows : kUnitSlots;
    case 0x1226: case 0x1227: case 0x1228: case 0x1229: case 0x122b: case 0x122d: case 0x1231:
        return kUnitSlots;
    default:
        return 0;
    }
}

// Reads without checking bounds, so the layout's size must have been confirmed first.
void decodeFields(const uint8_t* f, CompanionMessage& m) {
    switch (m.opcode) {
    case 0x1226:
        m.row = u16(f, 6) & 0xf;
        m.notice = (u16(f, 6) >> 4) & 1;
        m.actor = u16(f, 8);
        m.block = f + kSpawnBlockAt;
        m.values[0] = u16(f, 34);
        m.values[1] = u16(f, 36);
        m.valueC = u32(f, 40);
        break;
    case 0x1227: {
        const uint16_t w = u16(f, 6);
        m.row = w & 3;
        m.state = (w >> 2) & 0xf;
        m.owner = w >> 6;
        m.valueA = u16(f, 8);
        m.valueB = u16(f, 10);
        break;
    }
    case 0x1228: {
        // Three fields share this word: 0xa0000064 gives maxHp 100, row 1 and isSummon 1.
        const uint32_t w = u32(f, 8);
        m.hpPercent = u16(f, 6);
        m.maxHp = w & 0x1fffffff;
        m.row = static_cast<uint16_t>((w >> 29) & 3);
        m.isSummon = static_cast<uint8_t>(w >> 31);
        for (int i = 0; i < 5; ++i) m.values[i] = u16(f, 12 + 2 * i);
        m.valueC = u32(f, 24);
        break;
    }
    case 0x1229:
    case 0x122b:
        m.row = u16(f, 6);
        break;
    case 0x122d:
        // The word 0x0405 splits into value 5 and row 1.
        m.value = u16(f, 6) & 0x3ff;
        m.row = (u16(f, 6) >> 10) & 0xf;
        m.valueC = u32(f, 8);
        break;
    case 0x1230:
        m.row = u16(f, 6);
        m.isPet = u16(f, 8) != 0;
        m.block = f + kCompanionNameAt;
        m.itemSlot = static_cast<int32_t>(u32(f, 24));
        break;
    case 0x1231: {
        const uint32_t w = u32(f, 8);
        m.row = w & 0xf;
        m.actor = static_cast<uint16_t>((w >> 4) & 0x3ff);
        m.flags = (w >> 14) & 0x3fff;
        m.grade = static_cast<uint16_t>((w >> 28) & 3);
        m.kind = u16(f, 12) & 7;
        break;
    }
    case 0x1232:
        m.row = u16(f, 6);
        m.isPet = u16(f, 8) != 0;
        m.announce = u16(f, 10) & 1;
        break;
    case 0x1233:
        m.x = u16(f, 6);
        m.y = u16(f, 8);
        m.rideMode = u16(f, 10) & 3;
        m.mount = (u16(f, 10) >> 2) & 1;
        break;
    case 0x1239:
        m.flags = u16(f, 6);
        break;
    case 0x1287:
        m.title = u16(f, 6);
        // The 0xffff cap adds no limit beyond the 16-bit count field; the frame's length is what
        // cuts the list.
        m.count = static_cast<uint16_t>(entriesInFrame(f, 10, 2, u16(f, 8), 0xffff, "title skill show 0x1287"));
        m.actors = f + 10;
        break;
    default:
        break;
    }
}

void onCompanionMessage(const uint8_t* frame) {
    CompanionMessage m;
    if (decodeCompanionMessage(frame, m) && s_companionServices.apply) s_companionServices.apply(m);
}

}  // namespace

bool decodeCompanionMessage(const uint8_t* frame, CompanionMessage& out) {
    // Starting from the defaults leaves fields the opcode does not carry at their unset values,
    // such as itemSlot -1.
    out = CompanionMessage{};
    out.opcode = packetOpcode(frame);
    const Layout* l = layoutOf(out.opcode);
    if (!l) {
        writeLog("companion message: opcode 0x%04x is not one of them", out.opcode);
        return false;
    }
    if (!frameHolds(frame, l->size, l->what)) return false;
    decodeFields(frame, out);
    // Has to follow decodeFields: for 0x1230 and 0x1232 the limit depends on isPet, so row 5
    // passes for a pet and is refused for a companion. A zero limit skips the check.
    const uint16_t limit = rowLimit(out);
    if (limit != 0 && out.row >= limit) {
        writeLog("%s: row %u refused (the hero has %u)", l->what, out.row, limit);
        return false;
    }
    if (out.opcode == 0x1287 && out.title >= kTitleShowLimit) {
        writeLog("%s: title %u refused", l->what, out.title);
        return false;
    }
    return true;
}

void registerCompanionMessageHandlers() {
    for (const Layout& l : kLayouts) setPacketHandler(l.opcode, onCompanionMessage);
}
