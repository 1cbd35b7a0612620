#include "client/net/messages/world_messages.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/actor_records.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/chat_messages.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/companion_messages.h"
#include "client/net/messages/duel_trap_messages.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/net/messages/field_list_messages.h"
#include "client/net/messages/field_event_messages.h"
#include "client/net/messages/friend_messages.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/messages/heal_messages.h"
#include "client/net/messages/hero_messages.h"
#include "client/net/messages/hero_speed_messages.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/item_use_messages.h"
#include "client/net/messages/item_name_messages.h"
#include "client/net/messages/login_messages.h"
#include "client/net/messages/sprite_effect_messages.h"
#include "client/net/messages/multi_hit_messages.h"
#include "client/net/messages/party_messages.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "client/net/messages/trade_storage_messages.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/known_id.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"

float s_serverValueTable[kServerValueCount] = {};
uint16_t s_mapChangeWorldValue = 0;

namespace {

constexpr uint16_t kActorLimit = 2048;
constexpr int kTextOk = 19;
constexpr uint32_t kNoticeColour = 0xf7dfef;
constexpr uint32_t kWhite = 0xffffff;
constexpr int32_t kHpRatioScale = 60000;
// Whole records the actor and the hero read from the frame.
constexpr uint32_t kMoveRecordSize = 18;   // 0x1123, 0x125a
constexpr uint32_t kStopRecordSize = 12;   // 0x1124
constexpr uint32_t kHeroSpeedSize = 12;    // 0x1129
constexpr uint32_t kLookChangeSize = 22;   // 0x1152
constexpr int kLookChangeNoticeText = 192;  // the hero's notice when bits 8-11 of 0x1152's word are 1
constexpr uint16_t kStopNamesNoActor = 0x800;
constexpr uint16_t kStopActorMask = 0x7ff;
constexpr uint16_t kNoActor = 0xffff;
// The door request the hero sent is answered: bit 5 of its state word, which the request set.
constexpr uint16_t kDoorRequestPending = 0x20;

const NetServices& sv() { return s_netServices; }

bool longEnough(const uint8_t* frame, uint32_t need, const char* name) { return frameHolds(frame, need, name); }

// The rule for an actor index a message names: 2048 or more is ignored; a free slot or a
// placeholder is queued for an info request and the message is dropped.
bool liveIndex(uint16_t index) {
    if (index >= kActorLimit) return false;
    if (sv().actorLive && sv().actorLive(index)) return true;
    if (sv().queueActorRequest) sv().queueActorRequest(index);
    return false;
}

bool isHeroActor(uint16_t index) { return sv().heroActorIndex && sameKnownId(sv().heroActorIndex(), index, kNoActor); }

// A fixed text field of a frame into a terminated buffer, cut on a character boundary.
void readText(char* out, int outSize, const uint8_t* field, uint32_t fieldSize) {
    char raw[256];
    const uint32_t n = fieldSize < sizeof(raw) - 1 ? fieldSize : static_cast<uint32_t>(sizeof(raw) - 1);
    std::memcpy(raw, field, n);
    raw[n] = 0;
    copyTextDbcs(out, raw, outSize);
}

// Messages whose whole frame goes to one operation of the world controller.
struct FrameOperation {
    uint16_t opcode;
    uint32_t minimum;  // the count word must be there
    void (*NetServices::*entry)(const uint8_t*);
};
const FrameOperation kFrameOperations[] = {
    {0x112a, 8, &NetServices::addPlaceholders},
    {0x1177, 8, &NetServices::updatePositions},
    {0x1179, 8, &NetServices::updateRecords},
    {0x117b, 8, &NetServices::updatePositionsAndState},
    {0x114e, 10, &NetServices::updateRecordB},
    {0x1215, 8, &NetServices::updateRecordsB},
    {0x123a, 10, &NetServices::updateRecord},
    {0x11fb, 8, &NetServices::setNamesAndGrades},
};

void onFrameOperation(const uint8_t* frame) {
    const uint16_t opcode = packetOpcode(frame);
    for (const FrameOperation& op : kFrameOperations) {
        if (op.opcode != opcode) continue;
        char name[24];
        std::snprintf(name, sizeof(name), "message 0x%04x", opcode);
        if (!longEnough(frame, op.minimum, name)) return;
        if (auto entry = sv().*op.entry) entry(frame);
        return;
    }
}

// Bits 0-9 the map object, bits 10-15 its state in the order the table takes it.
void applyDoorWord(uint16_t word) {
    if (!sv().setMapObjectFlags) return;
    auto bit = [word](int n) { return (word >> n) & 1; };
    sv().setMapObjectFlags(word & 0x3ff, bit(10), bit(11), bit(12), bit(13), bit(14), bit(15));
}

}  // namespace

void resetWorldMessageState() {
    clearCapaValues();
    s_mapChangeWorldValue = 0;
}

void onAddCharacterActor(const uint8_t* frame) {
    const uint32_t length = packetLength(frame);
    CharacterActorRecord record{};
    if (length < 8 || !decodeCharacterActorRecord(frame + 8, length - 8, ActorNameForm::Fixed, record)) {
        writeLog("character actor: frame of %u bytes holds no whole record", length);
        refuseFrame();
        return;
    }
    if (sv().addCharacterActor) sv().addCharacterActor(record);
}

void onAddCreatureActor(const uint8_t* frame) {
    const uint32_t length = packetLength(frame);
    CreatureActorRecord record{};
    if (length < 8 || !decodeCreatureActorRecord(frame + 8, length - 8, ActorNameForm::Fixed, record)) {
        writeLog("creature actor: frame of %u bytes holds no whole record", length);
        refuseFrame();
        return;
    }
    if (sv().addCreatureActor) sv().addCreatureActor(record);
}

void onRemoveActor(const uint8_t* frame) {
    if (!longEnough(frame, 8, "remove actor")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (liveIndex(index) && sv().removeActor) sv().removeActor(index, 0);
}

void onRemoveActorKeep(const uint8_t* frame) {
    if (!longEnough(frame, 8, "remove actor")) return;
    const uint16_t word = readU16LE(frame + 6);
    const uint16_t index = word & 0x7fff;
    if (index < kActorLimit && sv().removeActor) sv().removeActor(index, word >> 15);
}

void onKillActor(const uint8_t* frame) {
    if (!longEnough(frame, 10, "kill actor")) return;
    const uint16_t index = readU16LE(frame + 6);
    const uint16_t w = readU16LE(frame + 8);
    // The world controller queues a missing actor itself.
    if (index < kActorLimit && sv().killActor) sv().killActor(index, (w >> 12) & 1, w & 0xfff, (w >> 13) & 1);
}

void onReviveActor(const uint8_t* frame) {
    if (!longEnough(frame, 8, "revive actor")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (!liveIndex(index)) return;
    if (sv().reviveActor) sv().reviveActor(index);
}

void onActorPosition(const uint8_t* frame) {
    if (!longEnough(frame, 12, "actor position")) return;
    const uint16_t word = readU16LE(frame + 6);
    const uint16_t index = word & 0x7fff;
    if (!liveIndex(index)) return;
    if (sv().setActorPosition) sv().setActorPosition(index, readU16LE(frame + 8), readU16LE(frame + 10));
    // Which of the hero's recent-slot words the message clears is not known, so none is.
    if ((word & 0x8000) && sv().showActorTeleport) sv().showActorTeleport(index);
}

void onActorWarp(const uint8_t* frame) {
    if (!longEnough(frame, 12, "actor warp")) return;
    const uint16_t value = readU16LE(frame + 6);
    if (value > 4095) return;
    const uint16_t index = value / 2;
    if (liveIndex(index) && sv().warpActor) sv().warpActor(index, readU16LE(frame + 8), readU16LE(frame + 10), value & 1);
}

void onActorPositions(const uint8_t* frame) {
    if (!longEnough(frame, 8, "actor positions")) return;
    uint32_t count = readU16LE(frame + 6);
    const uint32_t fits = (packetLength(frame) - 8u) / 8u;
    if (count > fits) {
        writeLog("actor positions: %u entries announced, %u in the frame", count, fits);
        count = fits;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = frame + 8 + 8 * i;
        const uint16_t index = readU32LE(e) & 0x7ff;
        // A free slot is skipped; every used one moves, a placeholder too: the per-frame update
        // asks for a placeholder's record where it now stands.
        if (!sv().actorUsed || !sv().actorUsed(index)) continue;
        // The moved mark is the record's pin, the one word a position batch sets: the actor
        // is not parked when it leaves the view. The 7-bit value in bits 11-17 is not kept:
        // no word of the actor record is named for it.
        if (sv().pinActor) sv().pinActor(index);
        if (sv().setActorPosition) sv().setActorPosition(index, readU16LE(e + 4), readU16LE(e + 6));
    }
}

void onUnitMove(const uint8_t* frame) {
    if (!longEnough(frame, kMoveRecordSize, "unit move")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (liveIndex(index) && sv().moveActor) sv().moveActor(index, frame);
}

void onUnitStop(const uint8_t* frame) {
    if (!longEnough(frame, kStopRecordSize, "unit stop")) return;
    const uint16_t word = readU16LE(frame + 6);
    // Bit 11 names no unit: the stop reaches no actor and changes nothing.
    const uint16_t index = (word & kStopNamesNoActor) ? kNoActor : (word & kStopActorMask);
    if (index != kNoActor && !liveIndex(index)) return;
    if (sv().stopActor) sv().stopActor(index, frame);
}

void onHeroSpeed(const uint8_t* frame) {
    if (!longEnough(frame, kHeroSpeedSize, "hero speed")) return;
    s_agent.measurePing();
    if (sv().applyHeroSpeed) sv().applyHeroSpeed(frame);
}

void onLookChange(const uint8_t* frame) {
    if (!longEnough(frame, kLookChangeSize, "look change")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (!liveIndex(index)) return;
    if (sv().changeActorLook) sv().changeActorLook(index, frame);
    if (isHeroActor(index) && ((readU16LE(frame + 8) >> 8) & 0xf) == 1 && sv().showActorNotice)
        sv().showActorNotice(index, kLookChangeNoticeText);
}

void onDoorState(const uint8_t* frame) {
    if (!longEnough(frame, 8, "door state")) return;
    if (sv().clearHeroStateBits) sv().clearHeroStateBits(kDoorRequestPending);
    applyDoorWord(readU16LE(frame + 6));
}

void onDoorStates(const uint8_t* frame) {
    if (!longEnough(frame, 8, "door states")) return;
    uint32_t count = readU16LE(frame + 6);
    const uint32_t fits = (packetLength(frame) - 8u) / 2u;
    if (count > fits) {
        writeLog("door states: %u entries announced, %u in the frame", count, fits);
        count = fits;
    }
    for (uint32_t i = 0; i < count; ++i) applyDoorWord(readU16LE(frame + 8 + 2 * i));
}

void onKeptDoor(const uint8_t* frame) {
    if (!longEnough(frame, 10, "kept door")) return;
    if (sv().setSelectedObject) sv().setSelectedObject(readU16LE(frame + 6));
    if (sv().setPartyInstance) sv().setPartyInstance(readU16LE(frame + 6), readU16LE(frame + 8));
}

void onActorLevel(const uint8_t* frame) {
    if (!longEnough(frame, 10, "actor level")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (!liveIndex(index)) return;
    if (sv().setActorLevel) sv().setActorLevel(index, readU16LE(frame + 8));
    if (sv().showActorLevelUp) sv().showActorLevelUp(index);
}

void onActorMaxHp(const uint8_t* frame) {
    if (!longEnough(frame, 18, "actor maximum HP")) return;
    const uint32_t newMax = readU32LE(frame + 8);
    const uint16_t ratio = readU16LE(frame + 12);
    const uint16_t index = readU16LE(frame + 14);
    const uint16_t flags = readU16LE(frame + 16);
    if (!liveIndex(index)) return;
    const int64_t previousMax = sv().actorMaxHp ? sv().actorMaxHp(index) : 0;
    int64_t hp = previousMax * ratio / kHpRatioScale;
    int64_t max = newMax;
    if (flags & 2) {
        max = 50000;
        hp = 50000 * int64_t{ratio} / kHpRatioScale;
    }
    if (sv().setActorHp) sv().setActorHp(index, static_cast<int32_t>(hp), static_cast<int32_t>(max));
    if (isHeroActor(index) && sv().setHeroHp) sv().setHeroHp(static_cast<int32_t>(hp));
}

void onActorHpMp(const uint8_t* frame) {
    if (!longEnough(frame, 12, "actor HP")) return;
    uint16_t ratio = readU16LE(frame + 6);
    if (ratio > kHpRatioScale) ratio = kHpRatioScale;
    const uint16_t mp = readU16LE(frame + 8);
    const uint16_t index = readU16LE(frame + 10);
    if (!liveIndex(index)) return;
    const int64_t max = sv().actorMaxHp ? sv().actorMaxHp(index) : 0;
    const int32_t hp = static_cast<int32_t>(max * ratio / kHpRatioScale);
    // While a heal comes in, the hero's recovery leads the player's hit points and writes them
    // to both words as it goes: the server's share waits (the maximum is the hero's anyway).
    const bool heroLeads = isHeroActor(index) && sv().heroPendingHeal && sv().heroPendingHeal() != 0;
    if (!heroLeads && sv().setActorHp) sv().setActorHp(index, hp, static_cast<int32_t>(max));
    if (!isHeroActor(index)) return;
    if (!heroLeads && sv().setHeroHp) sv().setHeroHp(hp);
    if (sv().setHeroMp) sv().setHeroMp(int32_t{mp} * 100);
}

void onCharacterData(const uint8_t* frame) {
    if (!sv().applyCharacterData) return;
    // A record cut short is refused: the hero's entry must not take it for its answer.
    if (!sv().applyCharacterData(frame)) return refuseFrame();
    if (sv().setPlayerActor) sv().setPlayerActor();
    if (sv().updateHeroWeaponLook) sv().updateHeroWeaponLook();
    if (sv().heroEnterWorld) sv().heroEnterWorld();
}

void onBaseStat(const uint8_t* frame) {
    if (!longEnough(frame, 12, "base stat")) return;
    const uint16_t index = readU16LE(frame + 6);
    if (index <= 6 && sv().setHeroBaseStat) sv().setHeroBaseStat(index, readI16LE(frame + 8));
    if (sv().setHeroFreeStatPoints) sv().setHeroFreeStatPoints(readU16LE(frame + 10));
    if (sv().recomputeHeroStats) sv().recomputeHeroStats();
}

void onMapChange(const uint8_t* frame) {
    if (!longEnough(frame, 8, "map change")) return;
    const uint16_t result = readU16LE(frame + 6);
    if (result == 1 || result == 9) {
        if (!longEnough(frame, 128, "map change")) return;
        if (result == 1) {
            char host[20];
            char mapName[64];
            readText(host, sizeof(host), frame + 8, 16);
            readText(mapName, sizeof(mapName), frame + 24, 64);
            if (sv().setPendingMap) sv().setPendingMap(host, mapName);
            readText(s_mapText, sizeof(s_mapText), frame + 24, 64);
            s_mapIndex = readU16LE(frame + 90);
            const uint16_t hall = readU16LE(frame + 92);
            s_guildHallFlag = (hall & 0xf) != 0;
            if (s_guildHallFlag) readText(s_guildHallName, sizeof(s_guildHallName), frame + 94, 34);
            else s_guildHallName[0] = 0;
            s_mapChangeWorldValue = hall >> 4;
            if (sv().updateHeroWeaponLook) sv().updateHeroWeaponLook();
        } else {
            char text[64];
            readText(text, sizeof(text), frame + 24, 64);
            char path[128];
            std::snprintf(path, sizeof(path), "expansion/[%s]%.3d.rmd", text, readU16LE(frame + 88));
            if (sv().setPendingMap) sv().setPendingMap("", path);
            // The expansion path is the map text now, so the hall flag it gives is that of a map
            // that is no guild hall: leaving a hall this way leaves its banner and commands.
            const size_t kept = std::min(std::strlen(path), sizeof(s_mapText) - 1);
            std::memcpy(s_mapText, path, kept);
            s_mapText[kept] = 0;
            s_guildHallFlag = s_mapText[0] == 'G' && s_mapText[1] == 'H';
        }
        // Either way the scene leaves this map: no weather until it enters the next one.
        if (sv().clearSnow) sv().clearSnow();
        return;
    }
    int text = 0;
    switch (result) {
    case 2: text = 131; break;
    case 3: text = 132; break;
    case 4: text = 133; break;
    case 6: text = 530; break;
    case 7: text = 570; break;
    case 8: text = 701; break;
    case 10: text = 1119; break;
    case 17: text = 134; break;
    default: break;
    }
    if (text && sv().messageBox) sv().messageBox(netText(text), netText(kTextOk), 0);
    // A refusal also clears a waiting word of the hero, but which one is not named (the
    // hero waits for its character data and for a move's answer), so neither is touched.
}

void onServerNotice(const uint8_t* frame) {
    if (!longEnough(frame, 9, "server notice")) return;
    const uint16_t kind = readU16LE(frame + 6);
    char text[256];
    readText(text, sizeof(text), frame + 8, packetLength(frame) - 8u);
    if (kind <= 1) {
        if (sv().printSystemMessage) sv().printSystemMessage(text, kNoticeColour);
    } else if (kind == 2) {
        if (sv().showNoticeBanner) sv().showNoticeBanner(text, 30, 1, -1, -1);
    }
}

void onPlayerCounts(const uint8_t* frame) {
    if (!longEnough(frame, 48, "player counts")) return;
    uint32_t total = 0;
    char line[128];
    for (int i = 0; i < 10; ++i) {
        const uint32_t count = readU32LE(frame + 8 + 4 * i);
        if (!count) continue;
        total += count;
        std::snprintf(line, sizeof(line), "server <c:LTYELLOW>#%d<n> : exist <c:LTGREEN>%d<n> numbers Player", i + 1,
                      static_cast<int>(count));
        if (sv().printSystemMessage) sv().printSystemMessage(line, kWhite);
    }
    std::snprintf(line, sizeof(line), "Total <c:LTGREEN>%d<n> numbers Player Connected", static_cast<int>(total));
    if (sv().printSystemMessage) sv().printSystemMessage(line, kWhite);
}

void clearCapaValues() { std::memset(s_serverValueTable, 0, sizeof s_serverValueTable); }

void setCapaValue(int id, float value) {
    if (id >= 0 && id < kServerValueCount) s_serverValueTable[id] = value;
}

void onServerValues(const uint8_t* frame) {
    if (!longEnough(frame, 8, "server values")) return;
    const int16_t count = readI16LE(frame + 6);
    if (count < 0 || count > kServerValueListMax) {
        writeLog("server values: %d entries", count);
        return;
    }
    const uint32_t valuesAt = 8 + 2 * kServerValueListMax;
    if (!longEnough(frame, valuesAt + 4u * static_cast<uint32_t>(count), "server values")) return;
    clearCapaValues();
    for (int i = 0; i < count; ++i)
        setCapaValue(readU16LE(frame + 8 + 2 * i), std::bit_cast<float>(readU32LE(frame + valuesAt + 4 * i)));
}

void registerWorldMessageHandlers() {
    setPacketHandler(0x1122, onAddCharacterActor);
    setPacketHandler(0x112e, onAddCreatureActor);
    setPacketHandler(0x112b, onRemoveActor);
    setPacketHandler(0x114f, onRemoveActorKeep);
    setPacketHandler(0x1132, onKillActor);
    setPacketHandler(0x122e, onReviveActor);
    setPacketHandler(0x1127, onActorPosition);
    setPacketHandler(0x1156, onActorWarp);
    setPacketHandler(0x1178, onActorPositions);
    setPacketHandler(0x1123, onUnitMove);
    setPacketHandler(0x125a, onUnitMove);
    setPacketHandler(0x1124, onUnitStop);
    setPacketHandler(0x1129, onHeroSpeed);
    setPacketHandler(0x1152, onLookChange);
    setPacketHandler(0x1247, onDoorState);
    setPacketHandler(0x1249, onDoorStates);
    setPacketHandler(0x125b, onKeptDoor);
    setPacketHandler(0x1159, onActorLevel);
    setPacketHandler(0x11a5, onActorMaxHp);
    setPacketHandler(0x1147, onActorHpMp);
    setPacketHandler(0x123d, onCharacterData);
    setPacketHandler(0x1149, onBaseStat);
    setPacketHandler(0x1155, onMapChange);
    setPacketHandler(0x11a4, onServerNotice);
    setPacketHandler(0x1243, onPlayerCounts);
    setPacketHandler(0x146e, onServerValues);
    for (const FrameOperation& op : kFrameOperations) setPacketHandler(op.opcode, onFrameOperation);
    // The companion, summon and ride rows and the title-skill show.
    registerCompanionMessageHandlers();
    registerCombatMessageHandlers();
    registerMultiHitMessageHandlers();
    registerActorStateMessageHandlers();
    registerDuelTrapMessageHandlers();
    registerFieldListMessageHandlers();
    registerFieldEventHandlers();
    registerHealMessageHandlers();
    registerHeroMessageHandlers();
    registerHeroSpeedHandlers();
    registerItemNameHandlers();
    registerItemMessageHandlers();
    registerItemUseMessageHandlers();
    registerSpriteEffectMessageHandlers();
    registerUnitEventHandlers();
    registerFriendMessageHandlers();
    // chat, party, friend and title messages
    registerChatMessageHandlers();
    registerPartyMessageHandlers();
    // The guild record, membership, storage, hall and timetable messages.
    registerGuildMessageHandlers();
    // The second storage list, the carrot shop, personal shops and field objects.
    registerStorage2MessageHandlers();
    registerCarrotShopMessageHandlers();
    // the event channels, counters, marks, camera pan, carrot purchase and call-out
    registerEventChannelMessageHandlers();
    registerPersonalShopMessageHandlers();
    // NPC dialogue, NPC shop, deliveries and the hero's quest slots.
    registerNpcQuestShopMessageHandlers();
    // The trade (panel 14) and the storage visit (panel 15).
    registerTradeStorageMessageHandlers();
}
