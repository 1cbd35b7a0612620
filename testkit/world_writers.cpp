/*
 * Builds whole server frames as bytes for the test server and the tests. Each maker takes a zeroed
 * frame of fixed or computed length from makeFrame and sets fields by absolute offset,
 * little-endian, so bytes it leaves alone stay zero. The character data is layered: the record
 * goes in first, then the later blocks are laid over it, and some of those writes depend on that
 * order.
 */
#include "testkit/world_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/hero_writers.h"

namespace testkit {

namespace {

// A text as long as the field or longer is cut and gets no terminator; a shorter one is followed
// by zeros.
void putField(Frame& f, size_t at, size_t size, const std::string& text) {
    std::memset(f.data() + at, 0, size);
    std::memcpy(f.data() + at, text.data(), text.size() < size ? text.size() : size);
}

uint16_t doorWord(const DoorState& d) {
    // Slot 5, closed and blocking, gives 5 + 1024 + 16384 = 17413. Slot bits above the tenth are
    // masked off so they can't spill into the state bits.
    return static_cast<uint16_t>((d.slot & 0x3ff) | (d.closed ? 1u << 10 : 0) | (d.locked ? 1u << 11 : 0) |
                                 (d.unlockA ? 1u << 12 : 0) | (d.unlockB ? 1u << 13 : 0) |
                                 (d.blocking ? 1u << 14 : 0) | (d.keyMark ? 1u << 15 : 0));
}

}  // namespace

Frame makeCharacterData(const HeroData& h) {
    Frame f = makeFrame(0x123d, kCharacterDataLength);
    writeCharacterRecord(f.data() + 8, h);
    // the quest slots, record bytes 2224..2247
    for (int i = 0; i < 6; ++i) writeU32LE(f.data() + 8 + 2224 + 4 * i, h.quests[i]);
    uint8_t* d = f.data();
    writeU16LE(d + 2296, h.extraBagRows);
    // Must come before the loop below, which ORs its bits into this same byte.
    d[2298] = h.firstQuestBits;
    // 50 bytes of done bits for each of the two quest tables.
    for (const auto& [table, index] : h.questsDone) {
        // 400 quests fill the 50 bytes; a pair outside the range is skipped, since its offset
        // would land in another field. Table 1, index 13 sets bit 5 of byte 2349.
        if (index < 0 || index >= 400 || table < 0 || table > 1) continue;
        const size_t at = (table == 1 ? 2348 : 2298) + static_cast<size_t>(index / 8);
        d[at] = static_cast<uint8_t>(d[at] | 1u << (index % 8));
    }
    for (int i = 0; i < 6; ++i) writeU16LE(d + 3738 + 2 * i, h.questTimers[i]);
    writeU16LE(d + 3750, h.storyChapter);
    writeU16LE(d + 3752, h.storyPart);
    for (int i = 0; i < 16; ++i) writeEmptyItem(d + 3304 + 27 * i);
    // Overwrites the first of the 16 slots just emptied, so it has to follow that loop.
    if (h.extraBagFirstTemplate != 0xffff) writeItem(d + 3304, h.extraBagFirstTemplate);
    // From bit 0 up: two pets, year, month, day, hour. The default pets 16 and 16 give 16 + 512 =
    // 528. The minute doesn't fit and goes to 3760.
    const uint32_t pets = (h.activePets[0] & 0x1fu) | ((h.activePets[1] & 0x1fu) << 5) | ((h.petTerm[0] & 0x1fu) << 10) |
                          ((h.petTerm[1] & 0xfu) << 15) | ((h.petTerm[2] & 0x1fu) << 19) | ((h.petTerm[3] & 0x1fu) << 24);
    writeU32LE(d + 3756, pets);
    // The mini-pet records from 2448, 52 bytes each; the rest stay empty.
    for (size_t i = 0; i < h.miniPets.size() && i < 16; ++i)
        std::memcpy(d + 2448 + 52 * i, h.miniPets[i].data(), std::min<size_t>(h.miniPets[i].size(), 52));
    writeU16LE(d + 3760, h.petTerm[4] & 0x3f);
    writeU16LE(d + 3766, static_cast<uint16_t>((h.packedKind & 7u) << 8));
    return f;
}

Frame makeMapChange(const MapChange& m) {
    Frame f = makeFrame(0x1155, 128);
    writeU16LE(f.data() + 6, m.result);
    putField(f, 8, 16, m.serverHost);
    putField(f, 24, 64, m.mapText);
    writeU16LE(f.data() + 88, m.mapNumber);
    writeU16LE(f.data() + 90, m.mapIndex);
    writeU16LE(f.data() + 92, m.hallWord);
    putField(f, 94, 34, m.hallName);
    return f;
}

Frame makeDoorState(const DoorState& d) {
    Frame f = makeFrame(0x1247, 8);
    writeU16LE(f.data() + 6, doorWord(d));
    return f;
}

Frame makeDoorStates(const std::vector<DoorState>& doors) {
    // Two bytes a door after the 8-byte head: three doors make 14 bytes.
    Frame f = makeFrame(0x1249, static_cast<uint16_t>(8 + 2 * doors.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(doors.size()));
    for (size_t i = 0; i < doors.size(); ++i) writeU16LE(f.data() + 8 + 2 * i, doorWord(doors[i]));
    return f;
}

Frame makeKeptDoor(uint16_t objectSlot, uint16_t instanceMap) {
    Frame f = makeFrame(0x125b, 10);
    writeU16LE(f.data() + 6, objectSlot);
    writeU16LE(f.data() + 8, instanceMap);
    return f;
}

Frame makeEnterWorldTarget() { return makeFrame(0x11e4, 6); }
Frame makeJoinComplete() { return makeFrame(0x123e, 6); }

Frame makeActorWarp(uint16_t actorIndex, uint16_t x, uint16_t y, bool frozen) {
    Frame f = makeFrame(0x1156, 12);
    // Bit 0 is the frozen flag and the index sits above it: actor 7 frozen is 15.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(actorIndex * 2 + (frozen ? 1 : 0)));
    writeU16LE(f.data() + 8, x);
    writeU16LE(f.data() + 10, y);
    return f;
}

}  // namespace testkit
