// The guild storage, hall and timetable messages: decoders into plain records and handlers.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/messages/guild_message_reading.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

// The record is reset before the length check, so a refused frame leaves no old count or entry
// pointer behind. The fixed part takes 64 bytes and the entries follow it.
bool decodeGuildStorage(const uint8_t* frame, GuildStorageRecord& out) {
    out = GuildStorageRecord{};
    if (!frameHolds(frame, 64, "guild storage")) return false;
    for (int i = 0; i < 5; ++i) out.goldLimits[i] = readU32LE(frame + 8 + 4 * i);
    std::memcpy(out.itemLimits, frame + 28, sizeof out.itemLimits);
    std::memcpy(out.pageSizes, frame + 48, sizeof out.pageSizes);
    // Bytes 52 to 55, between the page sizes and the gold, are skipped.
    out.gold = readU64LE(frame + 56);
    // The announced count at 6 is only an upper wish. A frame of 154 bytes has 90 after the fixed
    // part, room for 3 entries of 30, so an announced 5 becomes 3.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 64, kGuildStorageWireEntrySize, readU16LE(frame + 6),
                                                     kGuildMessageStorageEntries, "guild storage"));
    // The entries are not copied. A receiver that needs them after the handler returns must copy
    // count x 30 bytes itself.
    out.entries = frame + 64;
    return true;
}

// Put and take share this layout; only the opcode, through the entry it is registered with, tells
// them apart. The item bytes are copied, so this record does not depend on the frame afterwards.
bool decodeGuildStorageItem(const uint8_t* frame, GuildStorageItemRecord& out) {
    out = GuildStorageItemRecord{};
    if (!frameHolds(frame, 8 + kItemInstanceSize, "guild storage item")) return false;
    out.slot = readU16LE(frame + 6);
    std::memcpy(out.item.b, frame + 8, kItemInstanceSize);
    return true;
}

bool decodeGuildSlotPair(const uint8_t* frame, GuildSlotPairRecord& out) {
    out = GuildSlotPairRecord{};
    if (!frameHolds(frame, 10, "guild storage swap")) return false;
    out.a = readU16LE(frame + 6);
    out.b = readU16LE(frame + 8);
    return true;
}

// The amount is set to 0 even when the frame is refused, which gives handleGold's uninitialised
// local a value on both paths. Bytes 6 and 7 are skipped.
bool decodeGuildGoldAmount(const uint8_t* frame, uint32_t& out) {
    out = 0;
    if (!frameHolds(frame, 12, "guild gold")) return false;
    out = readU32LE(frame + 8);
    return true;
}

// The check uses kGuildHallWireSize and the copy uses the size of the block. Both are 76 and must
// change together, or the copy could read beyond what was checked.
bool decodeGuildHall(const uint8_t* frame, GuildHallRecord& out) {
    out = GuildHallRecord{};
    if (!frameHolds(frame, 8 + kGuildHallWireSize, "guild hall")) return false;
    std::memcpy(out.block, frame + 8, sizeof out.block);
    return true;
}

bool decodeGuildTracks(const uint8_t* frame, GuildTracksRecord& out) {
    out = GuildTracksRecord{};
    // The last track starts at 408 + 24 = 432 and takes 8 bytes, so the frame must reach 440.
    if (!frameHolds(frame, 408 + 32, "guild level tracks")) return false;
    for (int t = 0; t < 8; ++t) {
        // The eight tracks lie in two groups of four, far apart in the frame: track 3 is at 8 + 24
        // = 32, track 4 at 408. The bytes between the groups are not read. Within a track, bytes 2
        // and 3 are skipped.
        const uint8_t* p = frame + (t < 4 ? 8 + 8 * t : 408 + 8 * (t - 4));
        out.tracks[t].value = readU16LE(p);
        out.tracks[t].points = readU32LE(p + 4);
    }
    return true;
}

bool decodeGuildTimetableOpen(const uint8_t* frame, GuildTimetableOpenRecord& out) {
    out = GuildTimetableOpenRecord{};
    if (!frameHolds(frame, 14, "guild timetable")) return false;
    out.startHour = readU16LE(frame + 6);
    out.startMinute = readU16LE(frame + 8);
    out.blockLength = readU16LE(frame + 10);
    out.blockCount = readU16LE(frame + 12);
    return true;
}

// No length is checked here: the caller must have made sure that all 74 bytes at p are in the
// frame. The names take 6 to 39 and 40 to 73.
void readTimetableRow(const uint8_t* p, TimetableRow& out) {
    out.guildA = readU16LE(p);
    out.guildB = readU16LE(p + 2);
    out.map = readU16LE(p + 4);
    copyFieldText(out.nameA, sizeof out.nameA, p + 6, 34);
    copyFieldText(out.nameB, sizeof out.nameB, p + 40, 34);
}

bool decodeGuildTimetable(const uint8_t* frame, GuildTimetableRecord& out) {
    out = GuildTimetableRecord{};
    // All ten rows must be present, 14 + 740 = 754 bytes; unlike the storage list, a shorter table
    // is refused, not cut.
    if (!frameHolds(frame, 14 + kTimetableRowSize * kTimetableRows, "guild timetable table")) return false;
    out.block = readU16LE(frame + 6);
    for (int i = 0; i < 3; ++i) out.titles[i] = readU16LE(frame + 8 + 2 * i);
    for (int i = 0; i < kTimetableRows; ++i) readTimetableRow(frame + 14 + kTimetableRowSize * i, out.rows[i]);
    return true;
}

// The row number is passed on as sent, 0xffff included, so the receiver must test it before using
// it as an index. The 74 row bytes are required even for 0xffff.
bool decodeGuildTimetableRow(const uint8_t* frame, GuildTimetableRowRecord& out) {
    out = GuildTimetableRowRecord{};
    if (!frameHolds(frame, 10 + kTimetableRowSize, "guild timetable row")) return false;
    out.block = readU16LE(frame + 6);
    out.row = readU16LE(frame + 8);
    readTimetableRow(frame + 10, out.entry);
    return true;
}

bool decodeGuildList(const uint8_t* frame, GuildBlockRecord& out) {
    out = GuildBlockRecord{};
    if (!frameHolds(frame, 8, "guild list")) return false;
    out.value = readU16LE(frame + 6);
    out.data = frame + 8;
    // The length check above keeps this subtraction from wrapping. A frame of exactly 8 bytes
    // gives size 0, and data then points at its end, so receivers must go by size and not by a
    // null test.
    out.size = packetLength(frame) - 8u;
    return true;
}

// The data starts at the packet head, so offsets in it are frame offsets, unlike
// decodeGuildList's, which start 8 bytes in. The value stays 0.
bool decodeGuildWholeMessage(const uint8_t* frame, GuildBlockRecord& out) {
    out = GuildBlockRecord{};
    if (!frameHolds(frame, 6, "guild panel message")) return false;
    out.data = frame;
    out.size = packetLength(frame);
    return true;
}

namespace {

// Record, decoder and service entry are template arguments, so each combination is its own plain
// function and needs no stored state.
template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*GuildServices::*Entry)(const Record&)>
constexpr PacketHandler handle = handleGuildRecord<Record, Decode, Entry>;

// The gold entries take a number by value, not a record by reference, so they do not fit the
// handle template.
template <void (*GuildServices::*Entry)(uint32_t)>
void handleGold(const uint8_t* frame) {
    uint32_t amount;
    // Decoding comes first, so a short frame is logged even with an empty entry. The entry is
    // looked up on each message, so services may be filled after registration.
    if (decodeGuildGoldAmount(frame, amount) && s_guildServices.*Entry) (s_guildServices.*Entry)(amount);
}

}  // namespace

// Where two opcodes share a decoder, as 0x1279 and 0x1283 do, the service entry is the only thing
// that keeps them apart.
void registerGuildStorageMessageHandlers() {
    setPacketHandler(0x127a, handle<GuildStorageRecord, decodeGuildStorage, &GuildServices::storage>);
    setPacketHandler(0x127b, handle<GuildStorageItemRecord, decodeGuildStorageItem, &GuildServices::storagePut>);
    setPacketHandler(0x127c, handle<GuildStorageItemRecord, decodeGuildStorageItem, &GuildServices::storageTake>);
    setPacketHandler(0x127f, handle<GuildSlotPairRecord, decodeGuildSlotPair, &GuildServices::storageSwap>);
    setPacketHandler(0x127d, handleGold<&GuildServices::goldAdded>);
    setPacketHandler(0x127e, handleGold<&GuildServices::goldTaken>);
    setPacketHandler(0x11ef, handle<GuildHallRecord, decodeGuildHall, &GuildServices::hall>);
    setPacketHandler(0x1281, handle<GuildTracksRecord, decodeGuildTracks, &GuildServices::tracks>);
    setPacketHandler(0x1279, handle<GuildBlockRecord, decodeGuildList, &GuildServices::hallList>);
    setPacketHandler(0x1284, handle<GuildBlockRecord, decodeGuildWholeMessage, &GuildServices::panel20>);
    setPacketHandler(0x1283, handle<GuildBlockRecord, decodeGuildList, &GuildServices::panel21>);
    setPacketHandler(0x11eb, handle<GuildTimetableOpenRecord, decodeGuildTimetableOpen, &GuildServices::timetableOpen>);
    setPacketHandler(0x11ed, handle<GuildTimetableRecord, decodeGuildTimetable, &GuildServices::timetable>);
    setPacketHandler(0x11ec, handle<GuildTimetableRowRecord, decodeGuildTimetableRow, &GuildServices::timetableRow>);
}
