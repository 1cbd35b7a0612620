#pragma once
// The world a fuzzed server message meets: every handler registered with the field's and
// the hero's steps behind it; for each input a fresh actor table holding the player's actor
// (1) and two others (5 and 6); and the input as one frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

constexpr uint16_t kFuzzPlayer = 1;

// The input as a frame whose length field says its size, in a buffer of exactly that size
// so that a read past the frame is caught; empty when the input cannot be a frame.
inline std::vector<uint8_t> fuzzFrame(const uint8_t* data, size_t size) {
    if (size < 8 || size > 0xffff) return {};
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    return frame;
}

inline void prepareMessageWorld() {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        return true;
    }();
    (void)ready;
    resetTextLogs();
    resetHero();
    resetActorTable();
    resetActorManager();
    s_hero.m_actorIndex = kFuzzPlayer;
    for (uint16_t id : {kFuzzPlayer, uint16_t{5}, uint16_t{6}}) {
        s_actors[id].m_wId = id;
        s_actors[id].m_iHP = s_actors[id].m_iMaxHP = 10000;
    }
    s_pPlayerActor = &s_actors[kFuzzPlayer];
    s_actorManager.rebuildActiveList();
}

// One decoder of a family on the frame, into a record that outlives the call as the handler's
// would: the decoders must stand alone, whatever the frame's number says.
template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

// The frame through its handler in the dispatch table, when the number has one.
inline void deliverFrame(const std::vector<uint8_t>& frame) {
    if (PacketHandler handler = packetHandler(readU16LE(frame.data() + 2))) handler(frame.data());
}
