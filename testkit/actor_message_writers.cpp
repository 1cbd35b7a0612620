/*
 * Builds binary game messages for tests. Each maker gets a frame of fixed length from makeFrame
 * and writes its fields little-endian from offset 6, leaving the first six bytes as makeFrame made
 * them. Values narrower than a word are masked before packing, so an oversized one loses its high
 * bits and does not disturb its neighbours.
 */
#include "testkit/actor_message_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

Frame makeUnitMoveMessage(const UnitMoveMessage& m, uint16_t opcode) {
    Frame f = makeFrame(opcode, 18);
    writeU16LE(f.data() + 6, m.actorId);
    writeU16LE(f.data() + 8, m.fromX);
    writeU16LE(f.data() + 10, m.fromY);
    writeU16LE(f.data() + 12, m.toX);
    writeU16LE(f.data() + 14, m.toY);
    // Two flag bits, then 14 bits of speed: running at speed 100 gives 400 | 1 = 0x191.
    writeU16LE(f.data() + 16, static_cast<uint16_t>((m.run ? 1 : 0) | (m.keepFacing ? 2 : 0) | ((m.speed & 0x3fff) << 2)));
    return f;
}

Frame makeUnitStopMessage(const UnitStopMessage& m) {
    Frame f = makeFrame(0x1124, 12);
    // The actor id has 11 bits here, not a whole word: actor 5, direction 3 with snap gives
    // 0xB005.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((m.actorId & 0x7ff) | (m.noActor ? 0x800 : 0) |
                                                   ((m.direction & 7) << 12) | (m.snap ? 0x8000 : 0)));
    writeU16LE(f.data() + 8, m.x);
    writeU16LE(f.data() + 10, m.y);
    return f;
}

Frame makeLookChangeMessage(const LookChangeMessage& m) {
    Frame f = makeFrame(0x1152, 22);
    writeU16LE(f.data() + 6, m.actorId);
    writeU16LE(f.data() + 8, static_cast<uint16_t>((m.job & 0xff) | (m.skipChangeOut ? 0x1000 : 0)));
    writeU16LE(f.data() + 10, m.heroWord);
    writeU16LE(f.data() + 12, m.x);
    writeU16LE(f.data() + 14, m.y);
    for (int slot = 0; slot < 3; ++slot) f[16 + slot] = m.lookCodes[slot];
    f[19] = m.lookEffect;
    writeU16LE(f.data() + 20, static_cast<uint16_t>(m.frameSpeed & 0x3f));
    return f;
}

Frame makeHeroSpeedMessage(const HeroSpeedMessage& m) {
    Frame f = makeFrame(0x1129, 12);
    // The run flag is bit 0 and the speed the 15 bits above it: running at 64 gives 129.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((m.run ? 1 : 0) | ((m.walkSpeed & 0x7fff) << 1)));
    writeU16LE(f.data() + 8, static_cast<uint16_t>((m.hitPointShare & 0x3fff) | (m.stateBit14 ? 0x4000 : 0) |
                                                   (m.stateBit15 ? 0x8000 : 0)));
    writeI16LE(f.data() + 10, m.mp);
    return f;
}

Frame makeHeroSpeedModeMessage(const HeroSpeedModeMessage& m) {
    Frame f = makeFrame(0x112d, 8);
    writeU16LE(f.data() + 6, static_cast<uint16_t>((m.run ? 1 : 0) | ((m.walkSpeed & 0x7fff) << 1)));
    return f;
}

Frame makeHeroPositionFixMessage(const HeroPositionFixMessage& m) {
    Frame f = makeFrame(0x118a, 12);
    // Only 10 bits of speed here, as kind takes the top five: running at 20 with kind 2 gives 1 |
    // 40 | 4096 = 0x1029.
    writeU16LE(f.data() + 6,
               static_cast<uint16_t>((m.run ? 1 : 0) | ((m.walkSpeed & 0x3ff) << 1) | ((m.kind & 0x1f) << 11)));
    writeU16LE(f.data() + 8, m.x);
    writeU16LE(f.data() + 10, m.y);
    return f;
}

}  // namespace testkit
