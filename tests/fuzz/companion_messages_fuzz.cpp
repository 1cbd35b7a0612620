// Hostile companion, summon, ride, unit-release and title-skill frames through the decoder
// and the handlers with the hero's steps behind them, on a hero with a companion, a ridden
// summon and a pet. The input is one frame whose length field is set to the input's size and
// whose bytes sit in a buffer of exactly that size, so a read past the frame is caught; an
// opcode outside the family is mapped into it. Afterwards the blocks the record points at
// must lie inside the frame, and the actor table must still be sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/net/messages/companion_messages.h"
#include "client/net/packet.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

constexpr uint16_t kFamily[] = {0x1226, 0x1227, 0x1228, 0x1229, 0x122b, 0x122d,
                                0x1230, 0x1231, 0x1232, 0x1233, 0x1239, 0x1287};

void prepareUnits() {
    CompanionSlot& c = s_hero.m_companions[0];
    c.setActor(5);
    c.setFlags(1);
    SummonSlot& s = s_hero.m_summons[1];
    s.setActor(6);
    s.setKindWord(0);
    s.setFlags(1);
    s_actors[kFuzzPlayer].m_wRidePose = 1;
    writeU32LE(s_hero.m_miniPets[3], 5);
    s_hero.m_activePet = 3;
    s_hero.m_controlledUnit = 6;
}

bool inside(const uint8_t* p, size_t bytes, const std::vector<uint8_t>& frame) {
    return p >= frame.data() && p + bytes <= frame.data() + frame.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    bool known = false;
    for (uint16_t op : kFamily) known = known || packetOpcode(frame.data()) == op;
    if (!known) writeU16LE(frame.data() + 2, kFamily[frame[2] % (sizeof kFamily / sizeof kFamily[0])]);
    prepareMessageWorld();
    prepareUnits();
    CompanionMessage m;
    if (decodeCompanionMessage(frame.data(), m)) {
        const size_t block = m.opcode == 0x1226 ? kSpawnBlockSize : 10;
        if (m.block && !inside(m.block, block, frame)) std::abort();
        if (m.actors && !inside(m.actors, 2u * m.count, frame)) std::abort();
    }
    deliverFrame(frame);
    checkActorTable();
    return 0;
}
