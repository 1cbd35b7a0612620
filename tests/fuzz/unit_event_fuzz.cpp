// Hostile unit events through the decoder and the field's handler. The input is one frame
// whose length field is set to the input's size and whose bytes sit in a buffer of exactly
// that size, so a read past the frame is caught; its number is made one of the two unit
// event numbers. Afterwards the actor table must still be sound and every box text
// terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/state/message_box.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "tests/fuzz/actor_table_check.h"

namespace {
constexpr uint16_t kPlayer = 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        plat::setHeadless(true);
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        return true;
    }();
    (void)ready;
    if (size < 4 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    writeU16LE(frame.data() + 2, (data[2] & 1) ? 0x125f : 0x125d);
    resetTextLogs();
    resetHero();
    resetActorTable();
    resetActorManager();
    resetMessageBox();
    resetUnitEventWords();
    plat::clearRecordedMessageBoxes();
    s_hero.m_actorIndex = kPlayer;
    for (uint16_t id : {kPlayer, uint16_t{2}, uint16_t{5}}) {
        s_actors[id].m_wId = id;
        s_actors[id].m_iHP = s_actors[id].m_iMaxHP = 10000;
    }
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();

    UnitEventRecord record;
    decodeUnitEvent(frame.data(), record);
    if (PacketHandler handler = packetHandler(readU16LE(frame.data() + 2))) handler(frame.data());
    checkActorTable();
    if (!std::memchr(s_messageBox.m_text, 0, sizeof s_messageBox.m_text)) std::abort();
    for (uint16_t id : {kPlayer, uint16_t{2}, uint16_t{5}})
        if (s_actors[id].m_iHP < 0) std::abort();
    return 0;
}
