/*
 * Turns the server's field event frames into records and puts the handlers for them into the
 * dispatch table. Each decoder clears its record or its counts, lets frameHolds test the fixed
 * part, and then reads little-endian values at fixed offsets from byte 6 on. That test has to come
 * first, because the read helpers get a bare pointer and cannot see where the frame ends.
 * decodeAndHandOn joins a decoder to the CombatServices entry that receives its record.
 */
#include "client/net/messages/field_event_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

// The text that runs from `at` to the frame's end (none when the frame ends before it).
void copyTailText(char* out, int outSize, const uint8_t* frame, uint32_t at) {
    const uint32_t length = packetLength(frame);
    // A frame that stops exactly at the text is valid and gives an empty one: with `at` 12, a
    // 12-byte frame yields 0 text bytes and a 20-byte frame yields 8.
    copyFieldText(out, outSize, frame + at, length > at ? length - at : 0);
}

}  // namespace

bool decodeChestEvent(const uint8_t* frame, ChestEventRecord& out) {
    out = ChestEventRecord{};
    if (!frameHolds(frame, 12, "chest event")) return false;
    out.subCode = readU16LE(frame + 6);
    out.chestId = readU16LE(frame + 8);
    out.actorOrSlot = readU16LE(frame + 10);
    copyTailText(out.text, sizeof out.text, frame, 12);
    return true;
}

bool decodeMapObjectEvent(const uint8_t* frame, MapObjectEventRecord& out) {
    out = MapObjectEventRecord{};
    if (!frameHolds(frame, 14, "map object event")) return false;
    out.objectSlot = readU16LE(frame + 6);
    out.itemSlot = readU16LE(frame + 8);
    // The word at offset 10 is skipped, so the sub code ends at byte 14, where the name starts.
    out.subCode = readU16LE(frame + 12);
    copyTailText(out.name, sizeof out.name, frame, 14);
    return true;
}

bool decodeTrapEvent(const uint8_t* frame, TrapEventRecord& out) {
    out = TrapEventRecord{};
    if (!frameHolds(frame, 12, "trap event")) return false;
    out.subCode = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    // The word at offset 10 is not read; the text still starts at 12, as in the chest event.
    copyTailText(out.text, sizeof out.text, frame, 12);
    return true;
}

bool decodeFieldControl(const uint8_t* frame, FieldControlRecord& out) {
    out = FieldControlRecord{};
    if (!frameHolds(frame, 16, "field control")) return false;
    out.subCode = readU16LE(frame + 6);
    out.a = readI32LE(frame + 8);
    out.b = readI32LE(frame + 12);
    return true;
}

bool decodeActorPoseBatch(const uint8_t* frame, ActorPoseBatchRecord& out) {
    // Just the counts are cleared, not the 65520 bytes of entries, so places from count on may
    // hold an earlier batch and readers must stop at count.
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "actor pose batch")) return false;
    out.announced = readU16LE(frame + 6);
    // A 28-byte frame that announces 5 entries has room for (28 - 8) / 8 = 2, so count becomes 2
    // while announced stays 5. The cap of kPoseBatchMax keeps the result within both the array and
    // 16 bits.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 8, out.announced, kPoseBatchMax, "actor pose batch"));
    for (uint16_t i = 0; i < out.count; ++i) {
        const uint8_t* e = frame + 8 + 8u * i;
        out.entries[i] = {readU32LE(e), readU32LE(e + 4)};
    }
    return true;
}

bool decodeEventNotice(const uint8_t* frame, EventNoticeRecord& out) {
    out = EventNoticeRecord{};
    if (!frameHolds(frame, 10, "event notice")) return false;
    out.subCode = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    return true;
}

bool decodeBattleTeams(const uint8_t* frame, BattleTeamsRecord& out) {
    out = BattleTeamsRecord{};
    if (!frameHolds(frame, 88, "battle teams")) return false;
    copyFieldText(out.names[0], sizeof out.names[0], frame + 6, kBattleTeamNameSize);
    // The first name fills bytes 6 to 39 and the second 40 to 73; bytes 74 and 75 are skipped
    // before the scores. A name that uses all 34 bytes still fits, as the record has one more for
    // the terminator.
    copyFieldText(out.names[1], sizeof out.names[1], frame + 40, kBattleTeamNameSize);
    out.scores[0] = readU32LE(frame + 76);
    out.scores[1] = readU32LE(frame + 80);
    out.flag = readU32LE(frame + 84);
    return true;
}

bool decodeBattleKill(const uint8_t* frame, BattleKillRecord& out) {
    out = BattleKillRecord{};
    if (!frameHolds(frame, 56, "battle kill")) return false;
    out.side = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    out.flag = readU16LE(frame + 10);
    out.scores[0] = readU32LE(frame + 12);
    out.scores[1] = readU32LE(frame + 16);
    copyFieldText(out.names[0], sizeof out.names[0], frame + 20, kBattleKillNameSize);
    // The two 18-byte names lie back to back, 20 to 37 and 38 to 55, which is where the required
    // 56 bytes come from.
    copyFieldText(out.names[1], sizeof out.names[1], frame + 38, kBattleKillNameSize);
    return true;
}

bool decodeTimedNotice(const uint8_t* frame, TimedNoticeRecord& out) {
    out = TimedNoticeRecord{};
    if (!frameHolds(frame, 12, "timed notice")) return false;
    // The word at offset 6 is skipped.
    out.seconds = readU32LE(frame + 8);
    return true;
}

void registerFieldEventHandlers() {
    using C = CombatServices;
    // Both chest numbers share one handler, and the record has no field for the number, so its
    // receiver has to tell the cases apart by the record's values. The trap pair below works the
    // same way.
    const auto onChest = decodeAndHandOn<ChestEventRecord, decodeChestEvent, &C::chestEvent>;
    setPacketHandler(0x1252, onChest);
    setPacketHandler(0x1255, onChest);
    setPacketHandler(0x1248, decodeAndHandOn<MapObjectEventRecord, decodeMapObjectEvent, &C::mapObjectEvent>);
    const auto onTrap = decodeAndHandOn<TrapEventRecord, decodeTrapEvent, &C::trapEvent>;
    setPacketHandler(0x1256, onTrap);
    setPacketHandler(0x1258, onTrap);
    setPacketHandler(0x125c, decodeAndHandOn<FieldControlRecord, decodeFieldControl, &C::fieldControl>);
    setPacketHandler(0x1260, decodeAndHandOn<ActorPoseBatchRecord, decodeActorPoseBatch, &C::actorPoseBatch>);
    setPacketHandler(0x1280, decodeAndHandOn<EventNoticeRecord, decodeEventNotice, &C::eventNotice>);
    setPacketHandler(0x126a, decodeAndHandOn<BattleTeamsRecord, decodeBattleTeams, &C::battleTeams>);
    setPacketHandler(0x1269, decodeAndHandOn<BattleKillRecord, decodeBattleKill, &C::battleKill>);
    setPacketHandler(0x124a, decodeAndHandOn<TimedNoticeRecord, decodeTimedNotice, &C::timedNotice>);
}
