// Hostile streams of world messages through the game connection's receive path and the
// real handlers, with the actor table, the hero and the scene behind the net services: one
// read, then dispatch passes until the queue is empty. No handler may read outside its
// frame; afterwards the active list must be ascending and name only used slots, and every
// kept name must be terminated within its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_net_links.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "tests/fuzz/actor_table_check.h"

namespace {

constexpr uint16_t kPlayer = 1;

void checkTable() {
    checkActorTable();
    if (std::memchr(s_hero.m_name, 0, sizeof s_hero.m_name) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // The server's end of the session shows a box; here it must never wait for a person.
        plat::setHeadless(true);
        registerPacketHandlers();
        // The relay address comes from the server; no connection may leave this process.
        setPacketHandler(0x1270, nullptr);
        installWorldNetServices();
        installCombatServices();
        installFieldNetServices();
        return true;
    }();
    (void)ready;
    if (size < 6) return 0;
    resetAgent();
    resetLoginState();
    resetTextLogs();
    resetHero();
    resetActorTable();
    s_effectManager.reset();
    resetActorManager();
    s_hero.m_actorIndex = kPlayer;
    s_actors[kPlayer].m_wId = kPlayer;
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();

    s_agent.takeReceived(data, static_cast<uint32_t>(size));
    for (int pass = 0; pass < 64 && s_agent.m_queue.count() > 0 && !s_agent.m_isEventDisconnect; ++pass)
        s_agent.dispatchPackets();
    checkTable();
    return 0;
}
