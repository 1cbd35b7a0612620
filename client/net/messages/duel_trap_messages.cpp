/*
 * Turns duel and trap frames into records and passes them to the function pointers in
 * s_combatServices. Registration ties each opcode either to decodeAndHandOn, given a decoder and a
 * service entry, or to a local handler that tests the entry itself. The decoders check the fixed
 * part with frameHolds before reading any field, and bound lists with entriesInFrame, so a
 * record's count can be lower than its announced.
 */
#include "client/net/messages/duel_trap_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

bool decodeDuelNotice(const uint8_t* frame, DuelNoticeRecord& out) {
    out = DuelNoticeRecord{};
    if (!frameHolds(frame, 10, "duel notice")) return false;
    out.kind = readU16LE(frame + 6);
    out.mode = readU16LE(frame + 8);
    // The name has no length field and takes the rest of the frame. The check for 10 bytes keeps
    // the subtraction from wrapping; a frame of exactly 10 gives a length of 0.
    copyFieldText(out.name, sizeof out.name, frame + 10, packetLength(frame) - 10u);
    return true;
}

bool decodeDuelAnnounce(const uint8_t* frame, DuelAnnounceRecord& out) {
    out = DuelAnnounceRecord{};
    if (!frameHolds(frame, 74, "duel announcement")) return false;
    out.value = readU16LE(frame + 6);
    out.mode = readU16LE(frame + 8);
    // The field ends at 10 + 64 = 74, the size checked above.
    copyFieldText(out.name, sizeof out.name, frame + 10, kDuelNameSize);
    return true;
}

bool decodeDuelRanking(const uint8_t* frame, DuelRankingRecord& out) {
    out = DuelRankingRecord{};
    if (!frameHolds(frame, 40, "duel ranking")) return false;
    // One word carries both numbers: 0x0805 gives 5 announced entries for list 2.
    const uint16_t w = readU16LE(frame + 6);
    out.announced = w & 0x3ff;
    out.list = (w >> 10) & 3;
    // Offsets 8 to 39, right up to the first entry at 40.
    copyFieldText(out.name, sizeof out.name, frame + 8, 32);
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, 40, kDuelRankingEntrySize, out.announced, kDuelRankingEntries, "duel ranking"));
    // Entries stay raw bytes. The copy relies on count being capped by both the table and the
    // frame, because ten bits can announce up to 1023 entries for a table of 100.
    std::memcpy(out.entries, frame + 40, size_t{out.count} * kDuelRankingEntrySize);
    return true;
}

bool decodeTeamDuelResult(const uint8_t* frame, TeamDuelResultRecord& out) {
    out = TeamDuelResultRecord{};
    if (!frameHolds(frame, 400, "team duel result")) return false;
    // Ten rows of 36 bytes starting at 8 end at 368, where the totals begin.
    for (int k = 0; k < kTeamDuelRows; ++k) {
        const uint8_t* r = frame + 8 + 36 * k;
        TeamDuelRow& row = out.rows[k];
        copyFieldText(row.name, sizeof row.name, r, kTeamDuelNameSize);
        row.scoreA = readI32LE(r + 20);
        row.scoreB = readI32LE(r + 24);
        row.scoreC = readI32LE(r + 28);
        row.count1 = readU16LE(r + 32);
        row.count2 = readU16LE(r + 34);
    }
    out.modeA = readU32LE(frame + 368);
    out.winFirstB = readI32LE(frame + 372);
    out.winSecond = readI32LE(frame + 376);
    out.loseFirstB = readI32LE(frame + 380);
    out.loseFirstA = readI32LE(frame + 384);
    out.loseSecond = readI32LE(frame + 388);
    out.winner = readU16LE(frame + 392);
    // The event name runs from 398 to the frame's end, so the 400-byte minimum leaves it at least
    // two bytes.
    copyFieldText(out.eventName, sizeof out.eventName, frame + 398, packetLength(frame) - 398u);
    return true;
}

bool decodeTrapPlaced(const uint8_t* frame, TrapPlacement& out) {
    out = TrapPlacement{};
    if (!frameHolds(frame, 18, "trap placed")) return false;
    out.skillId = readU16LE(frame + 6);
    out.trapId = readU16LE(frame + 8);
    out.x = readU16LE(frame + 10);
    out.y = readU16LE(frame + 12);
    out.value = readU16LE(frame + 14);
    out.sideWord = readU16LE(frame + 16) & 0x7ff;
    return true;
}

bool decodeTrapsPlaced(const uint8_t* frame, TrapListRecord& out) {
    // Only the counts are cleared. The placements keep whatever an earlier call left in them,
    // which matters because onTrapsPlaced reuses one record: read nothing at or past count.
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "traps placed")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 12, out.announced, kTrapListMax, "traps placed"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 8 + 12 * k;
        TrapPlacement& t = out.traps[k];
        // The field order differs from the single-trap message: here the trap id comes first and
        // the skill id sits at 8, after the position and value.
        t.trapId = readU16LE(e);
        t.x = readU16LE(e + 2);
        t.y = readU16LE(e + 4);
        t.value = readU16LE(e + 6);
        t.skillId = readU16LE(e + 8);
        t.sideWord = readU16LE(e + 10) & 0x7ff;
    }
    return true;
}

bool decodeTrapSkillHits(const uint8_t* frame, TrapSkillHitsRecord& out) {
    out = TrapSkillHitsRecord{};
    if (!frameHolds(frame, 16, "trap hits")) return false;
    // Four fields share this word, from the low end 6, 12, 8 and 1 bits wide. For example
    // 0x040c0142 gives 2 entries, skill 5, level 3 and the effect shown.
    const uint32_t a = readU32LE(frame + 8);
    out.announced = a & 0x3f;
    out.skillId = (a >> 6) & 0xfff;
    out.level = (a >> 18) & 0xff;
    out.showEffect = (a >> 26) & 1;
    out.x = readU16LE(frame + 12);
    out.y = readU16LE(frame + 14);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 16, 32, out.announced, kTrapHitsMax, "trap hits"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 16 + 32 * k;
        // Brace order follows the members of TrapHitEntry, so reordering that struct would
        // silently change what is stored. Bytes 2 to 7 and 28 to 31 of each entry are not read.
        out.entries[k] = {readU16LE(e), readI64LE(e + 8), readI64LE(e + 16), readU32LE(e + 24)};
    }
    return true;
}

bool decodeTrapNumbers(const uint8_t* frame, TrapNumbersRecord& out) {
    out = TrapNumbersRecord{};
    if (!frameHolds(frame, 16, "trap numbers")) return false;
    const uint32_t a = readU32LE(frame + 8);
    out.announced = a & 0x3f;
    // Eleven bits here, while decodeTrapSkillHits takes twelve for its skill id; the masks are not
    // interchangeable.
    out.trapSkill = (a >> 6) & 0x7ff;
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 16, 24, out.announced, kTrapHitsMax, "trap numbers"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 16 + 24 * k;
        // These entries are 24 bytes and end after the second number, so there is no flags word to
        // read and 0 is stored.
        out.entries[k] = {readU16LE(e), readI64LE(e + 8), readI64LE(e + 16), 0};
    }
    return true;
}

bool decodeKeyedEffects(const uint8_t* frame, KeyedEffectsRecord& out) {
    // As with the trap list, entries beyond count are not cleared and may be left over from an
    // earlier frame.
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "keyed effects")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 10, out.announced, kKeyedEffectsMax, "keyed effects"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 8 + 10 * k;
        KeyedEffectEntry& entry = out.entries[k];
        entry.owner = readU16LE(e);
        for (int i = 0; i < 4; ++i) entry.keys[i] = readU16LE(e + 2 + 2 * i);
    }
    return true;
}

// The caller's array must have room for max entries, and max must not be negative because it is
// cast to unsigned. A short frame returns 0 and leaves the array untouched.
int decodeMarkedObjects(const uint8_t* frame, uint16_t* out, int max) {
    if (!frameHolds(frame, 8, "map objects marked")) return 0;
    const uint32_t count =
        entriesInFrame(frame, 8, 2, readU16LE(frame + 6), static_cast<uint32_t>(max), "map objects marked");
    for (uint32_t k = 0; k < count; ++k) out[k] = readU16LE(frame + 8 + 2 * k);
    return static_cast<int>(count);
}

bool decodeSoundName(const uint8_t* frame, char* out, int outSize) {
    // Written before any check, so a refused frame leaves an empty string; the buffer therefore
    // needs at least one byte.
    out[0] = 0;
    if (!frameHolds(frame, 7, "sound")) return false;
    // At least 1, thanks to the 7-byte minimum. It also limits the search for the terminator to
    // this frame.
    const uint32_t room = packetLength(frame) - 6u;
    if (!std::memchr(frame + 6, 0, room)) return false;  // a name that runs to the frame's end is refused
    copyFieldText(out, outSize, frame + 6, room);
    return true;
}

namespace {

void onTrapPlaced(const uint8_t* frame) {
    TrapPlacement trap;
    if (decodeTrapPlaced(frame, trap) && s_combatServices.trapPlaced) s_combatServices.trapPlaced(trap);
}

void onTrapsPlaced(const uint8_t* frame) {
    // Static because the record takes about 64 KB, too much to put on the stack lightly. The loop
    // walks it while calling out, so a callback that led back into this handler would overwrite
    // the list under it.
    static TrapListRecord list;
    if (!decodeTrapsPlaced(frame, list) || !s_combatServices.trapPlaced) return;
    // Each entry goes through the same callback as a single 0x1234 trap, so the receiver needs no
    // list handling.
    for (int k = 0; k < list.count; ++k) s_combatServices.trapPlaced(list.traps[k]);
}

void onTrapRemoved(const uint8_t* frame) {
    if (!frameHolds(frame, 8, "trap removed")) return;
    if (s_combatServices.trapRemoved) s_combatServices.trapRemoved(readU16LE(frame + 6));
}

void onMapObjectsMarked(const uint8_t* frame) {
    // Also about 64 KB and static; only the first n indexes belong to the current frame.
    static uint16_t indexes[kMarkedObjectsMax];
    const int n = decodeMarkedObjects(frame, indexes, kMarkedObjectsMax);
    if (!s_combatServices.markMapObject) return;
    for (int k = 0; k < n; ++k) s_combatServices.markMapObject(indexes[k]);
}

void onSound(const uint8_t* frame) {
    char name[256];
    if (decodeSoundName(frame, name, sizeof name) && s_combatServices.playSound) s_combatServices.playSound(name);
}

}  // namespace

// Decoder, record type and service entry are template arguments, so a mismatched pairing fails to
// compile. A wrong opcode does not, so check the number when adding a line.
void registerDuelTrapMessageHandlers() {
    using C = CombatServices;
    setPacketHandler(0x128d, decodeAndHandOn<DuelNoticeRecord, decodeDuelNotice, &C::duelNotice>);
    setPacketHandler(0x128c, decodeAndHandOn<DuelAnnounceRecord, decodeDuelAnnounce, &C::duelAnnounce>);
    setPacketHandler(0x128b, decodeAndHandOn<DuelRankingRecord, decodeDuelRanking, &C::duelRanking>);
    setPacketHandler(0x128a, decodeAndHandOn<TeamDuelResultRecord, decodeTeamDuelResult, &C::teamDuelResult>);
    setPacketHandler(0x1234, onTrapPlaced);
    setPacketHandler(0x1237, onTrapsPlaced);
    setPacketHandler(0x1235, onTrapRemoved);
    setPacketHandler(0x1236, decodeAndHandOn<TrapSkillHitsRecord, decodeTrapSkillHits, &C::trapSkillHits>);
    setPacketHandler(0x1254, decodeAndHandOn<TrapNumbersRecord, decodeTrapNumbers, &C::trapNumbers>);
    setPacketHandler(0x1276, decodeAndHandOn<KeyedEffectsRecord, decodeKeyedEffects, &C::keyedEffects>);
    setPacketHandler(0x1257, onMapObjectsMarked);
    setPacketHandler(0x125e, onSound);
}
