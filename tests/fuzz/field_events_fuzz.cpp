// Hostile field messages (chest, door, trap, field control, poses, event notices, battles,
// the timed notice) through every decoder and, for their own numbers, the dispatch with the
// field's handlers behind it. The input is one frame whose length field is set to the
// input's size and whose bytes sit in a buffer of exactly that size, so a read past the
// frame is caught. Afterwards every kept text must be terminated inside its buffer and the
// actor table sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/map_objects.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/field_event_messages.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/actor_table_check.h"

namespace {

constexpr uint16_t kPlayer = 1;
constexpr uint16_t kOwnOpcodes[] = {0x1248, 0x124a, 0x1252, 0x1255, 0x1256, 0x1258,
                                    0x125c, 0x1260, 0x1269, 0x126a, 0x1280};

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeChestEvent, frame);
    decodeWith(decodeMapObjectEvent, frame);
    decodeWith(decodeTrapEvent, frame);
    decodeWith(decodeFieldControl, frame);
    decodeWith(decodeActorPoseBatch, frame);
    decodeWith(decodeEventNotice, frame);
    decodeWith(decodeBattleTeams, frame);
    decodeWith(decodeBattleKill, frame);
    decodeWith(decodeTimedNotice, frame);
}

void requireTerminated(const char* text, size_t size) {
    if (!std::memchr(text, 0, size)) std::abort();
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
    // The handlers write only these of the map (the whole map is too large to clear per run).
    for (MapObject& o : s_field.mapObjects) o.triggered = o.state = 0;
    s_field.selectedObject = kNoMapObject;
    resetCenterNotice();
    resetCountdowns();
    resetFieldMessages();
    resetMessageBox();
    s_hero.m_actorIndex = kPlayer;
    s_hero.m_bag[3].clear();
    s_hero.m_bag[3].setTemplateIndex(5);
    s_hero.m_bag[3].setCount(2);
    s_field.mapObjects[12].slot = 12;
    for (uint16_t id : {kPlayer, uint16_t{5}, uint16_t{6}}) {
        s_actors[id].m_wId = id;
        s_actors[id].m_iHP = s_actors[id].m_iMaxHP = 10000;
    }
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();

    decodeAll(frame.data());
    const uint16_t opcode = readU16LE(frame.data() + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(frame.data());
    checkActorTable();
    requireTerminated(s_centerNotice.text, sizeof s_centerNotice.text);
    for (const char* name : s_battle.teamNames) requireTerminated(name, sizeof s_battle.teamNames[0]);
    requireTerminated(s_messageBox.m_text, sizeof s_messageBox.m_text);
    return 0;
}
