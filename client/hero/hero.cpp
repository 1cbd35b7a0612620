#include "client/hero/hero.h"

#include <cstring>

#include "client/field/actor.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

void resetHero() {
    s_hero = CHero();
    installHeroHooks();
}

int CHero::enterWorld() {
    if (m_awaitCharacterData) {
        s_agent.sendEnterText("");
        return 1;
    }
    m_enterValues[0] = m_enterValues[1] = 0;
    s_agent.sendEnterValue(computeRecordSum());
    resetSession(0);
    // not built yet: the user block from the ".ud8" file (CHero::loadUserData), the pinned
    // skills and the movement mode sent for the player's actor, the quick-slot check, the
    // level modifier, the left skill's range, CHero::recomputeStats (whose result this is)
    // and the pinned skills cleared on maps that forbid them.
    return 1;
}

int CHero::applyCharacterData(const uint8_t* frame) {
    const uint32_t length = readU16LE(frame);
    if (length < kCharacterDataEnd) {
        writeLog("character data: frame of %u bytes is shorter than %u", length, kCharacterDataEnd);
        return 0;
    }
    readRecord(frame + 8);
    const uint8_t* d = frame;
    std::memcpy(m_characterData, frame + kCharacterDataFirst, kCharacterDataTailSize);
    m_packedFlags = (m_packedFlags & ~(0x3fu << 10)) | ((readU16LE(d + 2296) & 0x3fu) << 10);
    std::memcpy(m_questDone, d + 2298, 20);
    std::memcpy(m_miniPets, d + 2448, sizeof(m_miniPets));
    for (int i = 0; i < kExtraBagSlots; ++i) std::memcpy(m_extraBag[i].b, d + 3304 + i * kItemInstanceSize, kItemInstanceSize);
    const uint32_t pets = readU32LE(d + 3756);
    m_activePet = static_cast<uint16_t>(pets & 0x1f);
    m_activePet2 = static_cast<uint16_t>((pets >> 5) & 0x1f);
    m_petTermDate[0] = static_cast<uint16_t>((pets >> 10) & 0x1f);
    m_petTermDate[1] = static_cast<uint16_t>((pets >> 15) & 0xf);
    m_petTermDate[2] = static_cast<uint16_t>((pets >> 19) & 0x1f);
    m_petTermDate[3] = static_cast<uint16_t>((pets >> 24) & 0x1f);
    m_petTermDate[4] = static_cast<uint16_t>(readU16LE(d + 3760) & 0x3f);
    m_packedFlags = (m_packedFlags & ~(7u << 17)) | (((readU16LE(d + 3766) >> 8) & 7u) << 17);
    // not built yet: the hero blocks, timers, upgrade counters and stat upgrades of the
    // data are kept in m_characterData until their owners read them.
    m_awaitCharacterData = 0;
    return 1;
}

void CHero::applyJoinResult(const JoinResult& join) {
    // The index is followed into the actor table by everyone who reads it.
    if (join.actorIndex >= kActorCount) writeLog("join result: hero actor index %u is outside the actor table", join.actorIndex);
    m_actorIndex = join.actorIndex < kActorCount ? join.actorIndex : kNoActor;
    m_side = static_cast<uint16_t>((join.flags >> 7) & 7);
    m_privilege = static_cast<uint16_t>((join.flags >> 10) & 7);
    m_bonusTime = static_cast<uint16_t>((join.flags >> 13) & 0xfff);
    m_statPenalty = static_cast<uint16_t>((join.levelWord >> 4) & 0x7f);
    m_mapNumber = join.mapNumber;
    m_packedFlags = (m_packedFlags & ~(1u << 16)) | (((join.flags >> 26) & 1u) << 16);
    m_serverFlags = (m_serverFlags & ~1u) | ((join.flags >> 30) & 1u);
    std::memcpy(m_joinBlock, join.joinBlock, sizeof(m_joinBlock));
    for (int i = 0; i < 8; ++i) m_groupCooldowns[i] = join.skillGroups[i];
    m_groupCooldownExtra = uint32_t{join.skillGroups[8]} | (uint32_t{join.skillGroups[9]} << 16);
    // not built yet: the status effects cleared with bit 11 of the level word, and the
    // join's hero values whose fields belong to later parts of the hero (they stay in
    // s_joinResult).
    m_pendingHeal = 0;
}
