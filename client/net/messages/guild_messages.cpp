// The guild record and membership messages: decoders into plain records and their handlers.
// The guild storage, hall and timetable messages are in guild_storage_messages.cpp.
#include "client/net/messages/guild_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/messages/guild_message_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

// The handlers test an entry before calling it, so a null one just drops the decoded record.
GuildServices s_guildServices;

void resetGuildServices() { s_guildServices = GuildServices{}; }

// Unlike frameHolds, this does not refuse a frame that ends early: a 34-byte field at offset 8 of
// a 20-byte frame is read as 12 bytes. Decoders can therefore leave a trailing text out of their
// length check. The early exit writes out[0] unconditionally, so outSize must be at least 1.
void copyGuildText(char* out, int outSize, const uint8_t* frame, uint32_t at, uint32_t fieldBytes) {
    const uint32_t length = packetLength(frame);
    if (at >= length) {
        out[0] = 0;
        return;
    }
    const uint32_t room = length - at;
    copyFieldText(out, outSize, frame + at, room < fieldBytes ? room : fieldBytes);
}

namespace {
// Guild data and guild header frames with this id carry nothing more that is read, so they are
// accepted at 8 bytes.
constexpr uint16_t kNoGuildId = 0xffff;
}

// Handles two layouts, told apart by the frame's length alone: the full one fills the whole body,
// the short one a leading part of it plus a separate skill word.
bool decodeGuildData(const uint8_t* frame, GuildDataRecord& out) {
    out = GuildDataRecord{};
    if (!frameHolds(frame, 8, "guild data")) return false;
    out.guildId = readU16LE(frame + 6);
    // Body, skill word and whole keep their reset values here, so a receiver must look at guildId
    // before using them.
    if (out.guildId == kNoGuildId) return true;
    // The match has to be exact; a frame of any other length, even a longer one, is read as the
    // short layout.
    out.whole = packetLength(frame) == kGuildDataFullLength;
    if (out.whole) {
        std::memcpy(out.body, frame + kGuildDataBodyAt, sizeof out.body);
        return true;
    }
    if (!frameHolds(frame, kGuildDataShortSkillWordAt + 4, "guild data")) return false;
    // Copies the bytes up to the skill word; the rest of the body stays as the reset left it, and
    // whole stays false to tell the receiver so.
    std::memcpy(out.body, frame + kGuildDataBodyAt, kGuildDataShortSkillWordAt - kGuildDataBodyAt);
    out.skillWord = readU32LE(frame + kGuildDataShortSkillWordAt);
    return true;
}

bool decodeGuildHeader(const uint8_t* frame, GuildHeaderRecord& out) {
    out = GuildHeaderRecord{};
    if (!frameHolds(frame, 8, "guild header")) return false;
    out.guildId = readU16LE(frame + 6);
    if (out.guildId == kNoGuildId) return true;
    // A second check is needed because the first one covered just the id, and the fields below
    // reach up to byte 70.
    if (!frameHolds(frame, 70, "guild header")) return false;
    // Each byte from offset 8 holds five flags, lowest bit first, so the 30 flags take bytes 8 to
    // 13. Flag 7, for instance, is bit 2 of byte 9.
    for (int i = 0; i < 30; ++i) out.skillFlags[i] = (frame[8 + i / 5] >> (i % 5)) & 1;
    // Bits 0-2 are the guild level, 3-10 the mark number and bit 11 the mark flag: 0x0815 gives
    // level 5, number 2 and flag 1. The cast to 8 bits is what strips the flag off the number.
    const uint16_t packed = readU16LE(frame + 16);
    out.guildLevel = packed & 7;
    out.markNumber = static_cast<uint8_t>(packed >> 3);
    out.markFlag = (packed >> 11) & 1;
    std::memcpy(out.mark, frame + 20, sizeof out.mark);
    copyGuildText(out.name, sizeof out.name, frame, 36, 34);
    // The number of levels stands at offset 14, but the levels themselves, one byte each, follow
    // the fixed part at 70. A 70-byte frame thus keeps none, and a count too large for the frame
    // or the array is cut before the copy.
    out.levelCount = static_cast<uint16_t>(
        entriesInFrame(frame, 70, 1, readU16LE(frame + 14), kGuildMessageSkillLevels, "guild header skill levels"));
    std::memcpy(out.levels, frame + 70, out.levelCount);
    return true;
}

bool decodeGuildJoined(const uint8_t* frame, GuildJoinedRecord& out) {
    out = GuildJoinedRecord{};
    if (!frameHolds(frame, 8, "guild joined")) return false;
    out.guildId = readU16LE(frame + 6);
    // The name lies outside the check, so an 8-byte frame is accepted with an empty name.
    copyGuildText(out.name, sizeof out.name, frame, 8, 34);
    return true;
}

bool decodeGuildLeft(const uint8_t* frame, GuildLeftRecord& out) {
    out = GuildLeftRecord{};
    if (!frameHolds(frame, 8, "guild left")) return false;
    out.flag = readU16LE(frame + 6);
    // The name starts at 10 although the check asks for 8 bytes; for a frame of 8 to 10 bytes
    // copyGuildText leaves the name empty.
    copyGuildText(out.name, sizeof out.name, frame, 10, 34);
    return true;
}

bool decodeGuildInvitation(const uint8_t* frame, GuildInvitationRecord& out) {
    out = GuildInvitationRecord{};
    if (!frameHolds(frame, 30, "guild invitation")) return false;
    out.value = readU16LE(frame + 6);
    // The inviter's field has a fixed width of 18, from 8 to 25, so the two values after it stay
    // at 26 and 28 however short the name is.
    copyGuildText(out.inviter, sizeof out.inviter, frame, 8, 18);
    out.value26 = readU16LE(frame + 26);
    out.value28 = readU16LE(frame + 28);
    return true;
}

bool decodeGuildMemberChunk(const uint8_t* frame, GuildMemberChunkRecord& out) {
    out = GuildMemberChunkRecord{};
    if (!frameHolds(frame, 8, "guild member list")) return false;
    const uint16_t word = readU16LE(frame + 6);
    // Bit 15 is the continuation flag and the low 15 bits the member count: 0x8032 means 50
    // members with the flag set.
    out.continued = word >> 15;
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, kGuildMemberWireSize, word & 0x7fffu,
                                                     kGuildMessageMaxMembers, "guild member list"));
    // This points into the frame instead of copying, so the entries can be read only while the
    // frame's bytes remain; a receiver must use or copy them during its call. They are still
    // undecoded, kGuildMemberWireSize bytes apart.
    out.entries = frame + 8;
    return true;
}

bool decodeGuildMemberUpdate(const uint8_t* frame, GuildMemberUpdateRecord& out) {
    out = GuildMemberUpdateRecord{};
    if (!frameHolds(frame, 35, "guild member")) return false;
    copyGuildText(out.name, sizeof out.name, frame, 8, 17);
    out.rank = frame[26] & 0xf;
    // Bits 0-13 are the level and bit 14 the server flag, so 0x4014 is level 20 with the flag set;
    // bit 15 is ignored.
    const uint16_t levelWord = readU16LE(frame + 28);
    out.level = levelWord & 0x3fff;
    out.serverFlag = (levelWord >> 14) & 1;
    // The low byte is the job and the next four bits the category: 0x0307 gives job 7 and category
    // 3.
    const uint16_t values = readU16LE(frame + 30);
    out.job = values & 0xff;
    out.category = (values >> 8) & 0xf;
    std::memcpy(out.counters, frame + 32, 3);
    return true;
}

bool decodeGuildMemberRemoved(const uint8_t* frame, GuildMemberRemovedRecord& out) {
    out = GuildMemberRemovedRecord{};
    if (!frameHolds(frame, 29, "guild member removed")) return false;
    // The name field is 18 bytes here, one more than in the member update, and runs right up to
    // the counters at 26.
    copyGuildText(out.name, sizeof out.name, frame, 8, 18);
    std::memcpy(out.counters, frame + 26, 3);
    return true;
}

bool decodeGuildMark(const uint8_t* frame, GuildMarkRecord& out) {
    out = GuildMarkRecord{};
    if (!frameHolds(frame, 28, "guild mark")) return false;
    out.guildId = readU16LE(frame + 6);
    // Carries the same three values as the guild header's packed word, but in another order: flag
    // in bit 0, number in 1-8, level in 9-11. Level 5, number 2 and flag 1 are 0x0A05 here and
    // 0x0815 there, so the two unpackings cannot be shared.
    const uint16_t word = readU16LE(frame + 8);
    out.markFlag = word & 1;
    out.markNumber = static_cast<uint8_t>(word >> 1);
    out.guildLevel = (word >> 9) & 7;
    std::memcpy(out.mark, frame + 12, sizeof out.mark);
    return true;
}

bool decodeGuildMarkResult(const uint8_t* frame, GuildMarkResultRecord& out) {
    out = GuildMarkResultRecord{};
    if (!frameHolds(frame, 28, "guild mark result")) return false;
    // Bytes 6, 7 and 9 to 11 are skipped; the mark sits at 12, as in decodeGuildMark.
    out.flags = frame[8];
    std::memcpy(out.mark, frame + 12, sizeof out.mark);
    return true;
}

bool decodeGuildGrade(const uint8_t* frame, GuildGradeRecord& out) {
    out = GuildGradeRecord{};
    if (!frameHolds(frame, 20, "guild grade")) return false;
    out.markNumber = readU16LE(frame + 8);
    // The bytes between the mark number and offset 16 are not read.
    out.points = readU16LE(frame + 16);
    out.rate = readU16LE(frame + 18);
    return true;
}

bool decodeGuildSkillChange(const uint8_t* frame, GuildSkillChangeRecord& out) {
    out = GuildSkillChangeRecord{};
    if (!frameHolds(frame, 14, "guild skill")) return false;
    out.skill = readU16LE(frame + 8);
    // The level is a single byte; byte 11 is skipped before the points.
    out.level = frame[10];
    out.points = readU16LE(frame + 12);
    return true;
}

bool decodeGuildMemberResult(const uint8_t* frame, GuildMemberResultRecord& out) {
    out = GuildMemberResultRecord{};
    if (!frameHolds(frame, 12, "guild member result")) return false;
    out.code = readU16LE(frame + 6);
    out.valueA = readU16LE(frame + 8);
    out.valueB = readU16LE(frame + 10);
    // The name may be missing: a frame of exactly 12 bytes gives the code and both values with an
    // empty name.
    copyGuildText(out.name, sizeof out.name, frame, 12, 18);
    return true;
}

bool decodeGuildFormResult(const uint8_t* frame, GuildCodeNameRecord& out) {
    out = GuildCodeNameRecord{};
    if (!frameHolds(frame, 8, "guild form result")) return false;
    out.code = readU16LE(frame + 6);
    copyGuildText(out.name, sizeof out.name, frame, 8, 34);
    return true;
}

bool decodeGuildNotice(const uint8_t* frame, GuildTextRecord& out) {
    out = GuildTextRecord{};
    if (!frameHolds(frame, 8, "guild notice")) return false;
    // Sets the text alone; the flag of the shared GuildTextRecord keeps its reset value, as only
    // the text box message sends one.
    copyGuildText(out.text, sizeof out.text, frame, 8, 256);
    return true;
}

bool decodeGuildTextBox(const uint8_t* frame, GuildTextRecord& out) {
    out = GuildTextRecord{};
    if (!frameHolds(frame, 10, "guild text box")) return false;
    out.flag = readU16LE(frame + 8);
    copyGuildText(out.text, sizeof out.text, frame, 10, 256);
    return true;
}

bool decodeGuildAmountBanner(const uint8_t* frame, GuildAmountBannerRecord& out) {
    out = GuildAmountBannerRecord{};
    if (!frameHolds(frame, 44, "guild amount banner")) return false;
    copyGuildText(out.text, sizeof out.text, frame, 8, 34);
    // The text field ends at 42, and the two amounts are single bytes right after it.
    out.amountA = frame[42];
    out.amountB = frame[43];
    return true;
}

bool decodeGuildOutcome(const uint8_t* frame, GuildOutcomeRecord& out) {
    out = GuildOutcomeRecord{};
    if (!frameHolds(frame, 66, "guild outcome")) return false;
    copyGuildText(out.text, sizeof out.text, frame, 8, 36);
    out.guildId = readU16LE(frame + 44);
    out.value = readU32LE(frame + 48);
    // Five words from 52 to 61, directly before the outcome at 62. Bytes 46 and 47, between the
    // guild id and the 32-bit value, are skipped.
    for (int i = 0; i < 5; ++i) out.values[i] = readU16LE(frame + 52 + 2 * i);
    out.outcome = readU16LE(frame + 62);
    out.extra = readU16LE(frame + 64);
    return true;
}

bool decodeGuildBannerPair(const uint8_t* frame, GuildBannerPairRecord& out) {
    out = GuildBannerPairRecord{};
    if (!frameHolds(frame, 8, "guild banner")) return false;
    out.a = frame[6];
    out.b = frame[7];
    return true;
}

// Serves messages from which a single word is taken; `at` is where it lies, and the length needed
// follows from it, 8 bytes for offset 6 and 10 for offset 8.
bool decodeGuildWord(const uint8_t* frame, uint32_t at, uint16_t& out) {
    out = 0;
    if (!frameHolds(frame, at + 2, "guild value")) return false;
    out = readU16LE(frame + at);
    return true;
}

bool decodeGuildForm(const uint8_t* frame, GuildBlockRecord& out) {
    out = GuildBlockRecord{};
    if (!frameHolds(frame, 6, "guild form")) return false;
    // The block is everything after the 6-byte head, left in the frame and not copied, so it has
    // to be used during the service call. A frame of the head alone gives size 0.
    out.data = frame + 6;
    out.size = packetLength(frame) - 6u;
    return true;
}

namespace {

// Gives the shared handler template a short name for the table below; each use is a plain function
// pointer of its own.
template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*GuildServices::*Entry)(const Record&)>
constexpr PacketHandler handle = handleGuildRecord<Record, Decode, Entry>;

// The offset is a template argument because a packet handler receives nothing but the frame.
template <uint32_t At, void (*GuildServices::*Entry)(uint16_t)>
void handleWord(const uint8_t* frame) {
    uint16_t v;
    if (decodeGuildWord(frame, At, v) && s_guildServices.*Entry) (s_guildServices.*Entry)(v);
}

// This message and the emblem one serve as bare signals: nothing is read from the frame, so there
// is no length to check and nothing to refuse.
void onGuildDisbanded(const uint8_t*) {
    if (s_guildServices.disbanded) s_guildServices.disbanded();
}
void onGuildEmblemOpen(const uint8_t*) {
    if (s_guildServices.openEmblem) s_guildServices.openEmblem();
}
// Registering an empty handler makes the dispatch treat the number as handled, so the message is
// marked arrived although nothing is done with it.
void onIgnored(const uint8_t*) {}

}  // namespace

void registerGuildMessageHandlers() {
    setPacketHandler(0x11ce, handle<GuildDataRecord, decodeGuildData, &GuildServices::guildData>);
    setPacketHandler(0x1246, handle<GuildHeaderRecord, decodeGuildHeader, &GuildServices::guildHeader>);
    setPacketHandler(0x11d3, handle<GuildJoinedRecord, decodeGuildJoined, &GuildServices::joined>);
    setPacketHandler(0x11d4, handle<GuildLeftRecord, decodeGuildLeft, &GuildServices::left>);
    setPacketHandler(0x11d2, onGuildDisbanded);
    setPacketHandler(0x11d6, handle<GuildInvitationRecord, decodeGuildInvitation, &GuildServices::invitation>);
    setPacketHandler(0x1202, handle<GuildMemberChunkRecord, decodeGuildMemberChunk, &GuildServices::memberChunk>);
    setPacketHandler(0x1203, handle<GuildMemberUpdateRecord, decodeGuildMemberUpdate, &GuildServices::memberUpdate>);
    setPacketHandler(0x11dd, handle<GuildMemberRemovedRecord, decodeGuildMemberRemoved, &GuildServices::memberRemoved>);
    setPacketHandler(0x11dc, handleWord<6, &GuildServices::rankChanged>);
    setPacketHandler(0x1224, handle<GuildMarkRecord, decodeGuildMark, &GuildServices::mark>);
    setPacketHandler(0x11f3, handle<GuildMarkResultRecord, decodeGuildMarkResult, &GuildServices::markResult>);
    setPacketHandler(0x11f2, onGuildEmblemOpen);
    setPacketHandler(0x11db, handle<GuildTextRecord, decodeGuildNotice, &GuildServices::notice>);
    setPacketHandler(0x11da, handleWord<8, &GuildServices::rate>);
    setPacketHandler(0x11d7, handle<GuildGradeRecord, decodeGuildGrade, &GuildServices::grade>);
    setPacketHandler(0x11ea, handle<GuildSkillChangeRecord, decodeGuildSkillChange, &GuildServices::skillChange>);
    setPacketHandler(0x11d5, handleWord<6, &GuildServices::result>);
    setPacketHandler(0x11d8, handle<GuildMemberResultRecord, decodeGuildMemberResult, &GuildServices::memberResult>);
    setPacketHandler(0x11cd, handle<GuildCodeNameRecord, decodeGuildFormResult, &GuildServices::formResult>);
    setPacketHandler(0x11ca, handle<GuildBlockRecord, decodeGuildForm, &GuildServices::openForm>);
    setPacketHandler(0x129c, handle<GuildTextRecord, decodeGuildTextBox, &GuildServices::textBox>);
    setPacketHandler(0x129f, handleWord<6, &GuildServices::bannerCode>);
    setPacketHandler(0x1210, handle<GuildBannerPairRecord, decodeGuildBannerPair, &GuildServices::bannerPair>);
    setPacketHandler(0x11f0, handle<GuildAmountBannerRecord, decodeGuildAmountBanner, &GuildServices::amountBanner>);
    setPacketHandler(0x11f1, handle<GuildOutcomeRecord, decodeGuildOutcome, &GuildServices::outcome>);
    setPacketHandler(0x11ee, onIgnored);
    // Chained here so that one call installs the storage messages' handlers as well.
    registerGuildStorageMessageHandlers();
}
