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
#include "client/field/combat_services_install.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/actor_state_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/actor_table_check.h"

namespace {

constexpr uint16_t kPlayer = 1;

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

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
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        return true;
    }();
    (void)ready;
    if (size < 8 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetHero();
    resetActorTable();
    resetActorManager();
    resetCenterNotice();
    s_hero.m_actorIndex = kPlayer;
    for (uint16_t id : {kPlayer, uint16_t{5}, uint16_t{6}}) {
        s_actors[id].m_wId = id;
        s_actors[id].m_iHP = s_actors[id].m_iMaxHP = 10000;
    }
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();

    decodeAll(frame.data());
    if (PacketHandler handler = packetHandler(readU16LE(frame.data() + 2))) handler(frame.data());
    checkActorTable();
    checkWorldLists();
    return 0;
}
