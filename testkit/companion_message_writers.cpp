/*
 * Packs companion, summon, ride, unit-release and title-skill messages into raw frames. A writer
 * gets a frame of the message's full length from makeFrame, then stores little-endian fields from
 * offset 6 on. Packed fields are masked before they are shifted into their shared word, so an
 * oversized argument loses its high bits instead of spilling into a neighbour. The two functions
 * at the end chain these writers, one into a set of edge-value frames, the other into the ordered
 * frames of a single companion's arrival.
 */
#include "testkit/companion_message_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Offsets count from the frame's start and are not checked here, so the length given to makeFrame
// has to cover the last field written.
void put16(Frame& f, uint32_t at, uint16_t v) { writeU16LE(f.data() + at, v); }
void put32(Frame& f, uint32_t at, uint32_t v) { writeU32LE(f.data() + at, v); }

Frame rowOnly(uint16_t opcode, uint16_t row) {
    Frame f = makeFrame(opcode, 8);
    put16(f, 6, row);
    return f;
}

}  // namespace

std::vector<uint8_t> makeCompanionHead(const char* name, uint32_t flags) {
    std::vector<uint8_t> head(24, 0);
    const size_t n = std::strlen(name);
    // Copies no terminator: a shorter name is ended by the zero fill, while a name of ten
    // characters or more runs right up to byte 10.
    std::memcpy(head.data(), name, n < 10 ? n : 10);
    writeU32LE(head.data() + 14, flags);
    return head;
}

Frame makeCompanionSpawn(uint16_t row, bool notice, uint16_t actor, const uint8_t* head24, uint16_t valueA,
                         uint16_t valueB, uint32_t valueC) {
    Frame f = makeFrame(0x1226, 44);
    // Row takes bits 0 to 3 and the notice flag bit 4, so row 2 with a notice gives 0x12.
    put16(f, 6, static_cast<uint16_t>((row & 0xf) | (notice ? 0x10 : 0)));
    put16(f, 8, actor);
    if (head24) std::memcpy(f.data() + 10, head24, 24);
    put16(f, 34, valueA);
    put16(f, 36, valueB);
    put32(f, 40, valueC);
    return f;
}

Frame makeCompanionState(uint16_t row, uint16_t state, uint16_t owner, uint16_t valueA, uint16_t valueB) {
    Frame f = makeFrame(0x1227, 12);
    // Row has 2 bits, state 4 and owner 10, filling the word exactly: row 1, state 15, owner 1023
    // gives 0xfffd.
    put16(f, 6, static_cast<uint16_t>((row & 3) | ((state & 0xf) << 2) | ((owner & 0x3ff) << 6)));
    put16(f, 8, valueA);
    put16(f, 10, valueB);
    return f;
}

Frame makeUnitStatus(uint16_t row, bool isSummon, uint16_t hpPercent, uint32_t maxHp, const uint16_t values[5],
                     uint32_t valueC) {
    Frame f = makeFrame(0x1228, 28);
    put16(f, 6, hpPercent);
    // Maximum HP keeps the low 29 bits, row sits in bits 29 and 30, and the summon flag is the top
    // bit. Row 1, a summon and 0x1fffffff give 0xbfffffff.
    put32(f, 8, (maxHp & 0x1fffffffu) | (static_cast<uint32_t>(row & 3) << 29) | (isSummon ? 0x80000000u : 0));
    for (int i = 0; i < 5; ++i) put16(f, 12 + 2 * i, values[i]);
    put32(f, 24, valueC);
    return f;
}

Frame makeCompanionFollow(uint16_t row) { return rowOnly(0x1229, row); }
Frame makeCompanionGone(uint16_t row) { return rowOnly(0x122b, row); }

Frame makeCompanionValues(uint16_t row, uint16_t value, uint32_t valueC) {
    Frame f = makeFrame(0x122d, 12);
    // Here value comes first, in 10 bits, with the row above it: value 0x3ff for row 1 gives
    // 0x7ff.
    put16(f, 6, static_cast<uint16_t>((value & 0x3ff) | ((row & 0xf) << 10)));
    put32(f, 8, valueC);
    return f;
}

Frame makeCompanionName(uint16_t row, bool forPet, const char* name, int32_t itemSlot) {
    Frame f = makeFrame(0x1230, 28);
    put16(f, 6, row);
    put16(f, 8, forPet ? 1 : 0);
    const size_t n = std::strlen(name);
    std::memcpy(f.data() + 10, name, n < 10 ? n : 10);
    put32(f, 24, static_cast<uint32_t>(itemSlot));
    return f;
}

Frame makeSummonSlot(uint16_t row, uint16_t actor, uint16_t flags, uint16_t grade, uint16_t kind) {
    Frame f = makeFrame(0x1231, 14);
    // From the low end: row 4 bits, actor 10, flags 14, grade 2, leaving the top two bits clear.
    // Row 1, actor 1023, flags 0x3fff, grade 3 gives 0x3ffffff1.
    put32(f, 8, (row & 0xfu) | ((actor & 0x3ffu) << 4) | ((flags & 0x3fffu) << 14) | ((grade & 3u) << 28));
    put16(f, 12, kind & 7);
    return f;
}

Frame makeCompanionRelease(uint16_t row, bool isPet, bool announce) {
    Frame f = makeFrame(0x1232, 12);
    put16(f, 6, row);
    put16(f, 8, isPet ? 1 : 0);
    put16(f, 10, announce ? 1 : 0);
    return f;
}

Frame makeRide(bool mount, uint16_t rideMode, uint16_t x, uint16_t y) {
    Frame f = makeFrame(0x1233, 12);
    put16(f, 6, x);
    put16(f, 8, y);
    put16(f, 10, static_cast<uint16_t>((rideMode & 3) | (mount ? 4 : 0)));
    return f;
}

Frame makeUnitRelease(uint16_t flags) {
    Frame f = makeFrame(0x1239, 8);
    put16(f, 6, flags);
    return f;
}

Frame makeTitleSkillShow(uint16_t title, const std::vector<uint16_t>& actors, int announced) {
    // The length follows the actors really present, never `announced`. It must fit 16 bits, so at
    // most 32762 actors can be passed.
    Frame f = makeFrame(0x1287, static_cast<uint16_t>(10 + 2 * actors.size()));
    put16(f, 6, title);
    put16(f, 8, static_cast<uint16_t>(announced < 0 ? actors.size() : static_cast<size_t>(announced)));
    for (size_t i = 0; i < actors.size(); ++i) put16(f, static_cast<uint32_t>(10 + 2 * i), actors[i]);
    return f;
}

std::vector<Frame> sampleCompanionMessages() {
    const std::vector<uint8_t> head = makeCompanionHead("Brannoc", 0x3ff);
    const uint16_t values[5] = {1, 0xffff, 7, 40, 55};
    return {
        makeCompanionSpawn(0, true, 2047, head.data(), 3, 0xffff, 0xffffffffu),
        makeCompanionState(1, 15, 1023, 0xffff, 0),
        makeUnitStatus(1, true, 10000, 0x1fffffff, values, 9),
        makeUnitStatus(0, false, 5000, 300, values, 1),
        makeCompanionFollow(1),
        makeCompanionGone(0),
        makeCompanionValues(1, 0x3ff, 0x80000000u),
        makeCompanionName(0, false, "NoNaMe", -1),
        makeCompanionName(15, true, "TenLetters", 3),
        makeSummonSlot(1, 1023, 0x3fff, 3, 0),
        makeCompanionRelease(0, false, true),
        makeRide(true, 3, 0xffff, 0),
        makeUnitRelease(1),
        makeTitleSkillShow(255, {0, 2047, 4095}, 500),
    };
}

// Keep row within 0 to 3: the state and status frames carry only two bits of it, so row 5 would
// spawn as 5 but get its status as row 1. heroActor is likewise cut to 10 bits as the owner.
std::vector<Frame> demoCompanionFrames(uint16_t row, uint16_t actor, uint16_t heroActor, const char* name,
                                       uint32_t maxHp, uint16_t hpPercent) {
    const std::vector<uint8_t> head = makeCompanionHead(name, 1);
    const uint16_t values[5] = {};
    return {
        makeCompanionSpawn(row, true, actor, head.data(), 0, 0, 0),
        makeCompanionState(row, 0, heroActor, 0, 0),
        makeUnitStatus(row, false, hpPercent, maxHp, values, 0),
        makeCompanionName(row, false, name, -1),
    };
}

}  // namespace testkit
