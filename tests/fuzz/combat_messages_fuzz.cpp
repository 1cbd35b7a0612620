// Hostile cast, hit, duel and trap frames through every decoder of both families and the
// handlers with the field's steps behind them. The input is one frame whose length field is
// set to the input's size and whose bytes sit in a buffer of exactly that size, so a read
// past the frame is caught. Afterwards the actor table must still be sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/trap_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/duel_trap_messages.h"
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
    resetTrapInstances();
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
    if (s_trapInstances.count < 0 || s_trapInstances.count > kTrapCapacity) std::abort();
    return 0;
}
