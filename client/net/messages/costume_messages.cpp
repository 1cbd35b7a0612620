/*
 * Decodes four costume frames into records and builds four small requests to the server. Each
 * decoder clears its record and checks the length before reading, so a short frame returns false
 * and leaves a default record. Each request fills a zeroed stack buffer whose first six bytes are
 * the packet head, puts any payload from byte 6 on and returns what sendPacket returns.
 */
#include "client/net/messages/costume_messages.h"

#include <algorithm>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

bool decodeCostumeList(const uint8_t* frame, CostumeListMessage& out) {
    out = {};
    if (!frameHolds(frame, kCostumeListHead, "costume list")) return false;
    out.balance = readI32LE(frame + 6);
    out.announced = readU16LE(frame + 10);
    // Entries take two bytes each and are limited by both the frame's length and the list
    // capacity: if 5 are announced but only 3 lie inside the frame, count is 3.
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, kCostumeListHead, 2, out.announced, kCostumeShopListCapacity, "costume list"));
    for (int i = 0; i < out.count; ++i) out.items[i] = readU16LE(frame + kCostumeListHead + 2 * i);
    return true;
}

bool decodeCostumeBought(const uint8_t* frame, CostumeBoughtMessage& out) {
    out = {};
    if (!frameHolds(frame, kCostumeBoughtSize, "costume bought")) return false;
    out.result = frame[6];
    out.balance = readI32LE(frame + 7);
    out.value = readU16LE(frame + 11);
    return true;
}

bool decodeCostumeBag(const uint8_t* frame, CostumeBagMessage& out) {
    out = {};
    if (!frameHolds(frame, kCostumeBagSize, "costume bag")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = std::min<uint16_t>(out.announced, kCostumeBagSlots);
    // Every slot is read, even those past count, since the bag has a fixed layout. Its arrays lie
    // back to back with room for thirty slots: words from 8, bytes from 68 and from 98, ending
    // where the worn items start at 128.
    for (int i = 0; i < kCostumeBagSlots; ++i) {
        out.items[i] = readU16LE(frame + 8 + 2 * i);
        out.firstBytes[i] = frame[68 + i];
        out.secondBytes[i] = frame[98 + i];
    }
    out.worn[0] = readU16LE(frame + 128);
    out.worn[1] = readU16LE(frame + 130);
    out.wornSlot[0] = frame[132];
    out.wornSlot[1] = frame[133];
    return true;
}

bool decodeCostumeWear(const uint8_t* frame, CostumeWearMessage& out) {
    out = {};
    if (!frameHolds(frame, kCostumeWearSize, "costume wear")) return false;
    out.result = frame[6];
    out.index = frame[7];
    out.item = readU16LE(frame + 8);
    // Bytes 10 and 11 are passed over.
    out.slotByte = frame[12];
    return true;
}

// ---- Requests ----

int CAgent::sendByteOption(uint8_t value) {
    uint8_t f[7] = {};
    writePacketHead(f, sizeof f, 0x10ca);
    f[6] = value;
    return sendPacket(f, sizeof f);
}

int CAgent::sendCostumeBuy(uint16_t item) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof f, 0x10cb);
    writeU16LE(f + 6, item);
    return sendPacket(f, sizeof f);
}

int CAgent::sendInventoryOpened() {
    uint8_t f[6] = {};
    writePacketHead(f, sizeof f, 0x10cc);
    return sendPacket(f, sizeof f);
}

int CAgent::sendSlotFlag(uint8_t slot, uint8_t flag) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof f, 0x10cd);
    f[6] = slot;
    f[7] = flag;
    return sendPacket(f, sizeof f);
}
