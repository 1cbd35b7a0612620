/*
 * Builds the item-use, service, companion and waypoint messages. Each writer gets a frame of its
 * opcode and full length from makeFrame, then stores its fields little-endian at fixed offsets.
 * Runs of consecutive u16 fields go through the shared words helper, and bytes, u32 values and
 * copied blocks are put in directly. No writer touches the first six bytes or keeps state between
 * calls. The sample list at the end calls each writer at least once.
 */
#include "testkit/item_use_writers.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// The frames whose fields are all u16 words from offset `at` on.
Frame words(uint16_t opcode, uint16_t length, uint32_t at, std::initializer_list<uint16_t> values) {
    // The helper checks no bounds, so the length must be at least `at` plus two bytes per value:
    // four words from offset 6 need 14.
    Frame f = makeFrame(opcode, length);
    for (uint16_t v : values) {
        writeU16LE(f.data() + at, v);
        at += 2;
    }
    return f;
}

}  // namespace

Frame makeItemUseResult(uint16_t opcode, uint16_t code, uint16_t slot, uint16_t target) {
    return words(opcode, 12, 6, {code, slot, target});
}

Frame makeItemServiceResult(uint16_t code, uint8_t slotA, uint8_t slotB) {
    // The code takes bytes 6 and 7, and the two slots are single bytes that fill the frame to 10.
    Frame f = words(0x11c4, 10, 6, {code});
    f[8] = slotA;
    f[9] = slotB;
    return f;
}

Frame makeItemsTaken(uint16_t slotOrTemplate, uint16_t count, bool slotFlag, bool flag, uint16_t kind) {
    // The count keeps its low 14 bits, so a larger one cannot spill into the flags at bits 14 and
    // 15. Count 3 with slotFlag gives 0x4003; count 0x3fff with flag gives 0xbfff.
    const uint16_t w = static_cast<uint16_t>((count & 0x3fff) | (slotFlag ? 0x4000 : 0) | (flag ? 0x8000 : 0));
    return words(0x11cb, 12, 6, {slotOrTemplate, w, kind});
}

Frame makeOptionRemoved(uint16_t index, uint16_t toolSlot, uint16_t itemSlot) {
    return words(0x1262, 12, 6, {index, toolSlot, itemSlot});
}

Frame makeEquipmentQuality(uint8_t equipIndex, uint8_t quality) {
    Frame f = makeFrame(0x1212, 8);
    f[6] = equipIndex;
    f[7] = quality;
    return f;
}

Frame makeActorHpChange(uint16_t actor, int32_t change) {
    Frame f = words(0x11e2, 16, 8, {actor});
    // The change is stored as two's complement, so -500 becomes 0xfffffe0c. Bytes 10 and 11,
    // between actor and change, are not written here.
    writeU32LE(f.data() + 12, static_cast<uint32_t>(change));
    return f;
}

Frame makeMiniPetRecord(const uint8_t* record, uint16_t slot, uint16_t code, uint16_t value, uint16_t activeA,
                        uint16_t activeB, uint32_t flags) {
    // The 52-byte record ends at offset 58, where these four words start. They end at 66, so
    // activeB at 68 has to be written separately.
    Frame f = words(0x1286, 74, 58, {slot, code, value, activeA});
    if (record) std::memcpy(f.data() + 6, record, 52);
    writeU16LE(f.data() + 68, activeB);
    writeU16LE(f.data() + 72, static_cast<uint16_t>(flags));  // the frame ends inside the named u32
    return f;
}

Frame makeHeroRecordBlock(const uint32_t values[16], const char* text, uint32_t textIndex, const uint16_t places[3]) {
    Frame f = makeFrame(0x1289, 98);
    for (int i = 0; i < 16; ++i) writeU32LE(f.data() + 8 + 4 * i, values[i]);
    // strnlen stops at 16, so a longer text cannot run into the index at 88 and a full one carries
    // no terminator.
    std::memcpy(f.data() + 72, text, strnlen(text, 16));
    writeU32LE(f.data() + 88, textIndex);
    for (int i = 0; i < 3; ++i) writeU16LE(f.data() + 92 + 2 * i, places[i]);
    return f;
}

Frame makeItemSelection() { return makeFrame(0x12e0, 6); }
Frame makeItemPriceList(uint16_t value) { return words(0x1219, 8, 6, {value}); }
Frame makeItemPriceListResult(uint16_t code) { return words(0x1218, 8, 6, {code}); }

Frame makeServiceWindowData(uint16_t value, uint8_t fill) {
    Frame f = words(0x1285, 3648, 6, {value});
    std::memset(f.data() + 8, fill, 3640);
    return f;
}

Frame makeWayPointWord(uint16_t map, uint16_t x, uint16_t y, uint16_t index) {
    return words(0x11e3, 14, 6, {map, x, y, index});
}

// Here the index comes before the map and coordinates, while makeWayPointWord puts it last.
Frame makeWayPointResult(uint16_t subCode, uint16_t index, uint16_t map, uint16_t x, uint16_t y) {
    return words(0x11e7, 16, 6, {subCode, index, map, x, y});
}

std::vector<Frame> sampleItemUseMessages() {
    const uint32_t values[16] = {1, 0xffffffffu, 7, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    const uint16_t places[3] = {0, 0xffff, 9};
    uint8_t pet[52] = {};
    pet[0] = 0x85;
    return {
        makeItemUseResult(0x113c, 0, 3, 1),       makeItemUseResult(0x113c, 28, 0, 0),
        makeItemUseResult(0x113b, 2, 41, 0xffff), makeItemUseResult(0x113b, 142, 0, 0),
        makeItemServiceResult(6, 0, 1),           makeItemServiceResult(35, 2, 3),
        makeItemServiceResult(8, 0, 0),           makeItemServiceResult(130, 0, 255),
        makeItemServiceResult(148, 0, 1),         makeItemsTaken(0, 3, true, false, 0),
        makeItemsTaken(12, 0x3fff, false, true, 1), makeOptionRemoved(2, 5, 0),
        makeEquipmentQuality(0, 0),               makeEquipmentQuality(22, 255),
        makeActorHpChange(1, -500),               makeMiniPetRecord(pet, 16, 2, 9, 31, 2, 0x61),
        makeHeroRecordBlock(values, "sixteen letters!", 0x00050000, places),
        makeItemSelection(),                      makeItemPriceList(4),
        makeItemPriceListResult(122),             makeServiceWindowData(1, 0xee),
        makeWayPointWord(4095, 1023, 1023, 9),    makeWayPointResult(1, 10, 7, 8, 9),
    };
}

}  // namespace testkit
