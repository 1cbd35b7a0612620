// Hostile cast, hit, duel and trap frames through every decoder of both families and the
// handlers with the field's steps behind them. The input is one frame whose length field is
// set to the input's size and whose bytes sit in a buffer of exactly that size, so a read
// past the frame is caught. Afterwards the actor table must still be sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/trap_list.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/duel_trap_messages.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeSkillOnTarget, frame);
    decodeWith(decodeSkillAtPoint, frame);
    decodeWith(decodeSelfSkill, frame);
    decodeWith(decodeTargetListCast, frame);
    decodeWith(decodeHitResults, frame);
    decodeWith(decodeImmediateHit, frame);
    decodeWith(decodeTargetCast64, frame);
    decodeWith(decodeParamCast, frame);
    decodeWith(decodeSkillMove, frame);
    decodeWith(decodeObjectSkill, frame);
    decodeWith(decodeSkillSprite, frame);
    decodeWith(decodeCasterEffectHit, frame);
    decodeWith(decodeRatioHit, frame);
    decodeWith(decodeDrain, frame);
    decodeWith(decodeActorMark, frame);
    decodeWith(decodeDuelNotice, frame);
    decodeWith(decodeDuelAnnounce, frame);
    decodeWith(decodeDuelRanking, frame);
    decodeWith(decodeTeamDuelResult, frame);
    decodeWith(decodeTrapPlaced, frame);
    decodeWith(decodeTrapsPlaced, frame);
    decodeWith(decodeTrapSkillHits, frame);
    decodeWith(decodeTrapNumbers, frame);
    decodeWith(decodeKeyedEffects, frame);
    static uint16_t marks[kMarkedObjectsMax];
    decodeMarkedObjects(frame, marks, kMarkedObjectsMax);
    char name[256];
    if (decodeSoundName(frame, name, sizeof name) && !std::memchr(name, 0, sizeof name)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    resetTrapInstances();
    decodeAll(frame.data());
    deliverFrame(frame);
    checkActorTable();
    if (s_trapInstances.count < 0 || s_trapInstances.count > kTrapCapacity) std::abort();
    return 0;
}
