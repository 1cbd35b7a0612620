// The hero's inputs from outside: the first byte picks the kind, the rest is the input.
// 0: a stream of frames through the game connection's receive path and the real handlers
//    (the hero rows among them); 1: a default-job row read as a character record; 2: a
//    skill's ten status entries applied to the hero, then the tick and the recompute. No
//    reader may leave its bytes; afterwards the names are terminated within their fields
//    and HP is not above its maximum after the recompute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kPlayer = 1;
constexpr uint16_t kSkillId = 7;

void checkHero() {
    if (std::memchr(s_hero.m_name, 0, sizeof s_hero.m_name) == nullptr) std::abort();
    if (std::memchr(s_hero.m_accountName, 0, sizeof s_hero.m_accountName) == nullptr) std::abort();
}

void frames(const uint8_t* data, size_t size) {
    s_agent.takeReceived(data, static_cast<uint32_t>(size));
    for (int pass = 0; pass < 64 && s_agent.m_queue.count() > 0 && !s_agent.m_isEventDisconnect; ++pass)
        s_agent.dispatchPackets();
}

void defaultRow(const uint8_t* data, size_t size) {
    uint8_t row[kCharacterRecordSize] = {};
    std::memcpy(row, data, size < sizeof row ? size : sizeof row);
    s_hero.readRecord(row);
    s_hero.recomputeStats(1, 0, 1);
    (void)s_hero.computeRecordSum();
    (void)s_hero.computeSkillPointTotal();
    (void)s_hero.getMaxMP();
    (void)s_hero.getDefense(0);
    (void)s_hero.getAttackDamage(nullptr, 1);
    for (int i = 0; i < 6; ++i) (void)s_hero.getResist(i);
}

void statusEntries(const uint8_t* data, size_t size) {
    if (size < 4) return;
    SkillRecord& r = skillRecords()[kSkillId];
    writeU16LE(r.b, kSkillId);
    const size_t area = size_t{kSkillStatusEntries} * kSkillStatusEntrySize;
    const size_t n = size - 4 < area ? size - 4 : area;
    std::memcpy(r.b + kSkillStatusOffset, data + 4, n);
    writeU32LE(r.b + 1712, readU32LE(data) & 0x0200007fu);  // the lock bit and the hit count
    const uint16_t level = data[0] % 60;
    s_hero.recomputeStats(1, 0, 1);
    s_hero.applySkillStatusEffects(kPlayer, SkillRef{kSkillId, level}, data[1] * 100);
    for (int i = 0; i < 4; ++i) s_hero.tickModifiers();
    s_hero.recomputeStats(1, 0, 1);
    if (s_hero.m_hp > s_hero.getMaxHP()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        // The relay address comes from the server; no connection may leave this process.
        setPacketHandler(0x1270, nullptr);
        installWorldNetServices();
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    resetAgent();
    resetLoginState();
    resetTextLogs();
    resetHero();
    resetSkillTable();
    resetActorTable();
    resetActorManager();
    s_hero.m_actorIndex = kPlayer;
    s_actors[kPlayer].m_wId = kPlayer;
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();
    s_hero.m_level = 5;
    for (int16_t& stat : s_hero.m_baseStats) stat = 20;

    switch (data[0] % 3) {
    case 0: frames(data + 1, size - 1); break;
    case 1: defaultRow(data + 1, size - 1); break;
    default: statusEntries(data + 1, size - 1); break;
    }
    checkHero();
    return 0;
}
