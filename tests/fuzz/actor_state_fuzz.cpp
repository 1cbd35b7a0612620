// Hostile actor state and hero notice frames through every decoder of the family and the
// handlers with the field's and the hero's steps behind them. The input is one frame whose
// length field is set to the input's size and whose bytes sit in a buffer of exactly that
// size, so a read past the frame is caught. Afterwards the actor table, the radar list and
// the carrier must still be sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/net/messages/actor_state_messages.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeActorStatus, frame);
    decodeWith(decodeSkillStatus, frame);
    decodeWith(decodeWobbleStart, frame);
    decodeWith(decodeActorAppear, frame);
    decodeWith(decodeActorLink, frame);
    decodeWith(decodeDash, frame);
    decodeWith(decodeDashList, frame);
    decodeWith(decodeRadarPoints, frame);
    decodeWith(decodeFormSwitch, frame);
    decodeWith(decodeSkillSelectReply, frame);
    decodeWith(decodePinnedSkills, frame);
    decodeWith(decodeActionRefusal, frame);
}

void checkWorldLists() {
    if (s_actorManager.m_pingCount < 0 || s_actorManager.m_pingCount > kPingPointCount) std::abort();
    if (s_pCarrierActor && (s_pCarrierActor < s_actors || s_pCarrierActor >= s_actors + kActorCount)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    resetCenterNotice();
    decodeAll(frame.data());
    deliverFrame(frame);
    checkActorTable();
    checkWorldLists();
    return 0;
}
