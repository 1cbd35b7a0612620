/*
 * Resets the hero and fills it from what the server sends: the character data frame and the join
 * result. Both appliers unpack packed words into members, and where a member also holds bits from
 * elsewhere they replace only their own. applyCharacterData clears m_awaitCharacterData, and until
 * that flag is clear enterWorld only sends an empty enter text and returns. After that, enterWorld
 * reports the record's sum, resets the session, loads the user data and recomputes the stats.
 */
#include "client/hero/hero.h"

#include <cstring>

#include "client/data/text_table.h"
#include "client/hero/extra_bag.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "client/state/guild_info.h"
#include "engine/core/text_log.h"

void resetHeroRecord() {
    s_hero = CHero();
    s_hero.resetSession(1);
}

void resetHero() {
    s_hero = CHero();
    installHeroHooks();
}

uint16_t CHero::findGuildMemberIndex() const { return g_guild.findMemberAsSent(m_name); }

int CHero::enterWorld() {
    if (m_awaitCharacterData) {
        s_agent.sendEnterText("");
        return 1;
    }
    m_enterValues[0] = m_enterValues[1] = 0;
    // The sum is taken before resetSession and loadUserData run, so it describes the record as it
    // stood on entry.
    s_agent.sendEnterValue(computeRecordSum());
    resetSession(0);
    loadUserData();
    if (s_pPlayerActor) {
        sendPinnedSkills();
        // The actor is tested again because sendPinnedSkills has run since the first test.
        if (s_pPlayerActor && m_userData.runMode()) s_agent.sendMoveMode();
    }
    // The flag is up only during checkAbilitiesAfterRelay and must be lowered again straight after
    // it.
    m_quickSlotCheckActive = 1;
    checkAbilitiesAfterRelay();
    m_quickSlotCheckActive = 0;
    m_modLevel.permanent = static_cast<int16_t>(m_level & 0xffff);
    refreshLeftSkillRange();
    const int result = recomputeStats(1, 0, 1);
    // The result is already stored, so clearing the pinned skills here doesn't alter what is
    // returned.
    if ((s_field.mapFlags & kMapFlagNoPinnedSkills) && transformTime() == 0) clearPinnedSkills();
    return result;
}

// The length is the frame's own first word, so the caller must pass a buffer that really holds
// that many bytes. A short frame is refused before anything is stored, and m_awaitCharacterData
// keeps its value.
int CHero::applyCharacterData(const uint8_t* frame) {
    const uint32_t length = readU16LE(frame);
    if (length < kCharacterDataEnd) {
        writeLog("character data: frame of %u bytes is shorter than %u", length, kCharacterDataEnd);
        return 0;
    }
    // The record starts 8 bytes into the frame, but the offsets used below count from the frame's
    // start.
    readRecord(frame + 8);
    const uint8_t* d = frame;
    setExtraBagRows(*this, readU16LE(d + 2296));
    // The main quest table's 400 bits come as 20 bytes and then the other 30.
    std::memcpy(m_questDone, d + 2298, sizeof(m_questDone));
    std::memcpy(m_questDone2, d + 2348, sizeof(m_questDone2));
    std::memcpy(m_questDone3, d + 2398, sizeof(m_questDone3));
    for (int i = 0; i < 10; ++i) m_useCooldowns[i] = readU16LE(d + 3280 + 2 * i);
    m_carriedValue = readU16LE(d + 3736);
    for (int i = 0; i < kHeroTimers; ++i) m_timers[i] = readU16LE(d + 3738 + 2 * i);
    m_chapterProgress[0] = readU16LE(d + 3750);
    m_chapterProgress[1] = readU16LE(d + 3752);
    std::memcpy(m_miniPets, d + 2448, sizeof(m_miniPets));
    for (int i = 0; i < kExtraBagSlots; ++i) std::memcpy(m_extraBag[i].b, d + 3304 + i * kItemInstanceSize, kItemInstanceSize);
    // Six fields are packed from the lowest bit up, 5, 5, 5, 4, 5 and 5 bits wide. A value of
    // 0x443 gives active pet 3, second pet 2 and a first date field of 1.
    const uint32_t pets = readU32LE(d + 3756);
    m_activePet = static_cast<uint16_t>(pets & 0x1f);
    m_activePet2 = static_cast<uint16_t>((pets >> 5) & 0x1f);
    m_petTermDate[0] = static_cast<uint16_t>((pets >> 10) & 0x1f);
    m_petTermDate[1] = static_cast<uint16_t>((pets >> 15) & 0xf);
    m_petTermDate[2] = static_cast<uint16_t>((pets >> 19) & 0x1f);
    m_petTermDate[3] = static_cast<uint16_t>((pets >> 24) & 0x1f);
    m_petTermDate[4] = static_cast<uint16_t>(readU16LE(d + 3760) & 0x3f);
    // Bought HP and MP upgrades: the data carries the first three counters of the levels
    // (stat points, skill points, HP); the MP counter stays as it was.
    m_upgradeLevels = static_cast<uint16_t>((m_upgradeLevels & 0xf000u) | (readU16LE(d + 3764) & 0x0fffu));
    const uint16_t spent = readU16LE(d + 3766);
    // One word feeds two members: its low byte goes here and its bits 8..10 go to bits 17..19 of
    // m_packedFlags. For 0x0305 that is 5 and 3.
    m_upgradesSpent = (m_upgradesSpent & ~0xffu) | (spent & 0xffu);
    m_packedFlags = (m_packedFlags & ~(7u << 17)) | (((spent >> 8) & 7u) << 17);
    // The top four bits aren't taken from the frame and keep their old value.
    m_statUpgrades = (m_statUpgrades & 0xf0000000u) | (readU32LE(d + 3768) & 0x0fffffffu);
    for (int i = 0; i < 3; ++i) m_carriedValues[i] = readU16LE(d + 3772 + 2 * i);
    m_carriedByte = d[3778];
    m_awaitCharacterData = 0;
    return 1;
}

void CHero::applyJoinResult(const JoinResult& join) {
    // The clear comes first, so that it can touch nothing the join then stores.
    if (join.levelWord & (1u << 11)) clearStatusEffects();
    // The index is followed into the actor table by everyone who reads it.
    if (join.actorIndex >= kActorCount) writeLog("join result: hero actor index %u is outside the actor table", join.actorIndex);
    m_actorIndex = join.actorIndex < kActorCount ? join.actorIndex : kNoActor;
    // The flags word holds the side in bits 7..9, the privilege in bits 10..12 and the bonus time
    // in bits 13..24. For 0x78500 these are 2, 1 and 60.
    m_side = static_cast<uint16_t>((join.flags >> 7) & 7);
    m_privilege = static_cast<uint16_t>((join.flags >> 10) & 7);
    m_bonusTime = static_cast<uint16_t>((join.flags >> 13) & 0xfff);
    m_statPenalty = static_cast<uint16_t>((join.levelWord >> 4) & 0x7f);
    m_mapNumber = join.mapNumber;
    m_joinValues[0] = join.hero28;
    m_joinValues[1] = join.hero32;
    m_joinValues[2] = join.hero36;
    m_joinWord = join.hero26;
    m_joinWords[0] = join.hero42;
    m_joinWords[1] = join.hero44;
    m_boost200Seconds = join.hero46;
    m_boost400Seconds = join.hero164;
    m_statSwap = join.statSwap;
    // Only bit 16 is replaced; bits 17..19 of the same word belong to applyCharacterData and must
    // survive a join.
    m_packedFlags = (m_packedFlags & ~(1u << 16)) | (((join.flags >> 26) & 1u) << 16);
    m_serverFlags = (m_serverFlags & ~1u) | ((join.flags >> 30) & 1u);
    applyLockedMode(join.flags);
    // the whole word for the leave procedure and the game menu's revive and escape buttons
    m_joinMapFlags = join.flags;
    std::memcpy(m_joinBlock, join.joinBlock, sizeof(m_joinBlock));
    for (int i = 0; i < kGroupCooldowns; ++i) m_groupCooldowns[i] = join.skillGroups[i];
    m_pendingHeal = 0;
}
