/*
 * Reads party, friend, quest-end and title frames into plain records, and writes the two board
 * messages and the option words that go the other way. Registered handlers take one of two paths:
 * the decoded ones run a decoder and pass the record to a callback in s_partyServices, while the
 * party window's opcodes go through forward, which hands the raw frame to a callback chosen by
 * opcode. The decoders share one order: reset the record, check the fixed length with frameHolds,
 * then read little-endian fields at offsets counted from the start of the frame. A record is meant
 * for use only when its decoder returned true.
 */
#include "client/net/messages/party_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

PartyServices s_partyServices;

// Assigning a fresh struct empties the forwards array as well as the named entries. Handlers
// already registered stay in the agent's table and then skip their messages.
void resetPartyServices() { s_partyServices = PartyServices{}; }

// The position in this list is the index into PartyServices::forwards, so it must stay in step
// with PartyForward. For example 0x1185 stands at index 5, which is kForwardPartyLeft; inserting a
// number in only one of the two places would send later messages to the wrong callback.
const uint16_t kPartyForwardOpcodes[kPartyForwardCount] = {
    0x117d, 0x117e, 0x117f, 0x1180, 0x1181, 0x1185, 0x1261, 0x126e, 0x1310, 0x1311, 0x1312, 0x1313, 0x1315,
};

namespace {

// The first byte after the six-byte packet head.
constexpr uint32_t kNameAt = 6;

// A name field of `fieldBytes` at `at`, as much of it as the frame holds.
void readName(char* out, int outSize, const uint8_t* frame, uint32_t at, uint32_t fieldBytes) {
    // The copy is limited by the frame as well as by the field. With a 20-byte frame, a name at 6
    // and a 22-byte field, room is 14 and only those 14 bytes are read.
    const uint32_t length = packetLength(frame);
    // The lengths are unsigned, so the comparison has to come before the subtraction; a frame
    // ending at or before the field gives 0 instead of a huge count.
    const uint32_t room = length > at ? length - at : 0;
    copyFieldText(out, outSize, frame + at, room < fieldBytes ? room : fieldBytes);
}

}  // namespace

// Serves both 0x1182 and 0x118d, which share this layout. The record is cleared before the length
// check, so a refused frame leaves code 0 and only the return value tells that from a code 0 that
// was sent.
bool decodePartyCode(const uint8_t* frame, PartyCodeRecord& out) {
    out = PartyCodeRecord{};
    if (!frameHolds(frame, 8, "party code")) return false;
    out.code = readU16LE(frame + 6);
    return true;
}

// Only the first byte of the name is required; readName takes whatever part of the remaining field
// the frame holds.
bool decodePartyName(const uint8_t* frame, PartyNameRecord& out) {
    out = PartyNameRecord{};
    if (!frameHolds(frame, kNameAt + 1, "party name")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kPartyNameSize);
    return true;
}

bool decodeSocialName(const uint8_t* frame, SocialNameRecord& out) {
    out = SocialNameRecord{};
    if (!frameHolds(frame, kNameAt + 1, "friend name")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    return true;
}

// The required 26 bytes cover the whole name field (6 to 23) and the kind at 24, so the frame's
// end can't cut the name here. The kind is passed on without a range check.
bool decodeFriendLine(const uint8_t* frame, FriendLineRecord& out) {
    out = FriendLineRecord{};
    if (!frameHolds(frame, 26, "friend line")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    out.kind = readU16LE(frame + 24);
    return true;
}

// The name comes last, after the two words, and may be cut short: 11 bytes are the fixed part plus
// one byte of name.
bool decodeFriendAdd(const uint8_t* frame, FriendAddRecord& out) {
    out = FriendAddRecord{};
    if (!frameHolds(frame, 11, "friend added")) return false;
    out.code = readU16LE(frame + 6);
    out.groupBits = readU16LE(frame + 8);
    readName(out.name, sizeof out.name, frame, 10, kSocialNameSize);
    return true;
}

bool decodeQuestEnd(const uint8_t* frame, QuestEndRecord& out) {
    out = QuestEndRecord{};
    if (!frameHolds(frame, 10, "quest end")) return false;
    out.slot = readU16LE(frame + 6);
    out.code = readU16LE(frame + 8);
    return true;
}

// Shared by the gained and lost messages; which of the two it was is known only from the callback
// that receives the record.
bool decodeTitleChange(const uint8_t* frame, TitleChangeRecord& out) {
    out = TitleChangeRecord{};
    if (!frameHolds(frame, 10, "title change")) return false;
    out.slot = readU16LE(frame + 6);
    out.titleId = frame[8];
    out.level = frame[9];
    return true;
}

namespace {

// The decoder and the callback are template arguments, so each handler below is a single
// instantiation. Decoding comes first, which means a short frame is logged even when the callback
// is empty. The record lives on this stack frame: a callback that wants to keep it must copy it.
template <typename Record, bool (*decode)(const uint8_t*, Record&), void (*PartyServices::*entry)(const Record&)>
void decodeAndApply(const uint8_t* frame) {
    Record r;
    if (decode(frame, r) && s_partyServices.*entry) (s_partyServices.*entry)(r);
}

// One handler serves all the forwarded opcodes and finds the callback again from the opcode in the
// frame. The numbers in the table are all different, so at most one callback runs. The frame is
// passed on without a length check; that happens in whichever decoder the callback uses.
void forward(const uint8_t* frame) {
    const uint16_t opcode = packetOpcode(frame);
    for (int i = 0; i < kPartyForwardCount; ++i)
        if (kPartyForwardOpcodes[i] == opcode && s_partyServices.forwards[i]) s_partyServices.forwards[i](frame);
}

}  // namespace

void onPartyResultFrame(const uint8_t* frame) {
    decodeAndApply<PartyCodeRecord, decodePartyCode, &PartyServices::partyResult>(frame);
}
void onPartyNameFrame(const uint8_t* frame) {
    decodeAndApply<PartyNameRecord, decodePartyName, &PartyServices::partyNamed>(frame);
}
void onPartyNoticeFrame(const uint8_t* frame) {
    decodeAndApply<PartyCodeRecord, decodePartyCode, &PartyServices::partyNotice>(frame);
}
void onFriendRemovedFrame(const uint8_t* frame) {
    decodeAndApply<SocialNameRecord, decodeSocialName, &PartyServices::friendRemoved>(frame);
}
void onFriendLineFrame(const uint8_t* frame) {
    decodeAndApply<FriendLineRecord, decodeFriendLine, &PartyServices::friendLine>(frame);
}
void onFriendInvitationFrame(const uint8_t* frame) {
    decodeAndApply<SocialNameRecord, decodeSocialName, &PartyServices::friendInvitation>(frame);
}
void onFriendAddFrame(const uint8_t* frame) {
    decodeAndApply<FriendAddRecord, decodeFriendAdd, &PartyServices::friendAdded>(frame);
}
void onQuestEndFrame(const uint8_t* frame) {
    decodeAndApply<QuestEndRecord, decodeQuestEnd, &PartyServices::questEnded>(frame);
}
void onTitleGainedFrame(const uint8_t* frame) {
    decodeAndApply<TitleChangeRecord, decodeTitleChange, &PartyServices::titleGained>(frame);
}
void onTitleLostFrame(const uint8_t* frame) {
    decodeAndApply<TitleChangeRecord, decodeTitleChange, &PartyServices::titleLost>(frame);
}

// The handlers look up s_partyServices when a message arrives, so the services may be filled
// before or after this call.
void registerPartyMessageHandlers() {
    setPacketHandler(0x1182, onPartyResultFrame);
    setPacketHandler(0x1183, onPartyNameFrame);
    setPacketHandler(0x118d, onPartyNoticeFrame);
    setPacketHandler(0x1244, onFriendRemovedFrame);
    setPacketHandler(0x1245, onFriendLineFrame);
    setPacketHandler(0x11c8, onFriendInvitationFrame);
    setPacketHandler(0x11c9, onFriendAddFrame);
    setPacketHandler(0x11cc, onQuestEndFrame);
    setPacketHandler(0x11c6, onTitleGainedFrame);
    setPacketHandler(0x11c7, onTitleLostFrame);
    for (uint16_t op : kPartyForwardOpcodes) setPacketHandler(op, forward);
}

// Any non-zero flag counts as set: flags 1, 0 and 5 give 1 | 4 = 5.
uint16_t partyOptionBits(int flag0, int flag1, int flag2) {
    return static_cast<uint16_t>((flag0 ? 1 : 0) | (flag1 ? 2 : 0) | (flag2 ? 4 : 0));
}

// The layout matches what decodePartyRules reads back. With a = 2, b = 1, c = 3 and d = 1 the word
// is 2 + 8 + 192 + 512 = 714. Values above 7 lose their high bits rather than spill into the next
// field, so an a of 9 is sent as 1.
uint16_t packPartyOptions(uint16_t a, uint16_t b, uint16_t c, int d) {
    return static_cast<uint16_t>((a & 7) | ((b & 7) << 3) | ((c & 7) << 6) | (d ? 1u << 9 : 0u));
}

int acknowledgeStub() { return 1; }

namespace {

// The word at +18 is fully used: 8 bits of job, 14 of level, 9 of value44 and the away flag in bit
// 31. For example 0x80C00A05 gives job 5, level 10, value44 3 and away 1. The offsets count from
// the start of the entry, not of the frame.
void readMemberEntry(const uint8_t* e, PartyMemberEntry& m) {
    copyFieldText(m.name, sizeof m.name, e, kSocialNameSize);
    const uint32_t w = readU32LE(e + 18);
    m.job = static_cast<uint16_t>(w & 0xff);
    m.level = static_cast<uint16_t>((w >> 8) & 0x3fff);
    m.value44 = static_cast<uint16_t>((w >> 22) & 0x1ff);
    m.away = static_cast<uint16_t>(w >> 31);
    m.value46 = static_cast<uint16_t>(readU32LE(e + 22) & 0xf);
    m.value42 = static_cast<uint16_t>(readU16LE(e + 26) & 0xf);
    m.value52 = readU32LE(e + 28);
    m.value40 = readU16LE(e + 32);
    m.actorId = readU16LE(e + 34);
}

// The offsets are parameters because the two callers pass different bases: 0x1312 passes the start
// of each row (0, 18, 22), while 0x1313 passes the frame, so its offsets are the same ones plus
// 14.
void readGroupRow(const uint8_t* r, uint32_t nameAt, uint32_t valueAt, uint32_t value2At, GroupRow& out) {
    copyFieldText(out.name, sizeof out.name, r + nameAt, kSocialNameSize);
    out.value = readU16LE(r + valueAt);
    out.value2 = readU32LE(r + value2At);
}

}  // namespace

// The eight entries fill bytes 32 to 319 (32 + 8 * 36 = 320), followed by the map word and the
// packed word at 322, which makes 326 bytes the fixed length.
bool decodePartyInfo(const uint8_t* frame, PartyInfoRecord& out) {
    out = PartyInfoRecord{};
    if (!frameHolds(frame, 326, "party info")) return false;
    const uint32_t word = readU32LE(frame + 322);
    // Four bits can say up to 15 while the members array has eight places, so a larger count
    // refuses the message before anything else is read.
    out.memberCount = static_cast<uint16_t>(word & 0xf);
    if (out.memberCount > kPartyMemberSlots) {
        writeLog("party info: %u members, the party holds %d", out.memberCount, kPartyMemberSlots);
        return false;
    }
    readName(out.name, sizeof out.name, frame, kNameAt, kPartyNameSize);
    // Bit 0 is the notice flag and the id starts at bit 1: a word of 7 gives openNotice 1 and
    // relayPartyId 3.
    const uint16_t idWord = readU16LE(frame + 28);
    out.openNotice = idWord & 1;
    out.relayPartyId = (idWord >> 1) & 0x3ff;
    out.instanceMap = readU16LE(frame + 320);
    out.ruleBits = (word >> 4) & 0xfffff;
    // All eight entries are read whatever the count says; memberCount tells how many of them
    // belong to the party.
    for (int i = 0; i < kPartyMemberSlots; ++i) readMemberEntry(frame + 32 + 36 * i, out.members[i]);
    return true;
}

// The flags take one byte and byte 7 is skipped, so the name starts at 8 rather than at kNameAt.
bool decodePartyRequest(const uint8_t* frame, PartyRequestRecord& out) {
    out = PartyRequestRecord{};
    if (!frameHolds(frame, 30, "party request")) return false;
    out.flags = frame[6];
    readName(out.name, sizeof out.name, frame, 8, kSocialNameSize);
    out.job = readU16LE(frame + 26);
    out.level = readU16LE(frame + 28);
    return true;
}

// Level comes before job here, the reverse of decodePartyRequest and decodePartyInvitation. The
// slot is handed on as sent, so whoever indexes with it has to compare it with kPartyMemberSlots
// first.
bool decodePartyMemberJoined(const uint8_t* frame, PartyMemberJoinedRecord& out) {
    out = PartyMemberJoinedRecord{};
    if (!frameHolds(frame, 44, "party member joined")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    out.level = readU16LE(frame + 24);
    out.job = readU16LE(frame + 26);
    out.actorId = readU16LE(frame + 28);
    out.slot = readU16LE(frame + 30);
    out.value40 = readU16LE(frame + 32);
    out.value52 = readU32LE(frame + 36);
    const uint32_t w = readU32LE(frame + 40);
    out.value44 = static_cast<uint16_t>(w & 0x3ff);
    out.value46 = static_cast<uint16_t>((w >> 10) & 0xf);
    out.value42 = static_cast<uint16_t>((w >> 14) & 0xf);
    return true;
}

// Neither word is range-checked here; index needs a bound before it is used on the member slots.
bool decodePartyMemberChanged(const uint8_t* frame, PartyMemberChangedRecord& out) {
    out = PartyMemberChangedRecord{};
    if (!frameHolds(frame, 10, "party member changed")) return false;
    out.subCode = readU16LE(frame + 6);
    out.index = readU16LE(frame + 8);
    return true;
}

// The away flag sits at bit 14, between value46 and value42, so value42 starts one bit higher than
// in decodePartyMemberJoined. The two unpackings can't be shared.
bool decodePartyMemberInfo(const uint8_t* frame, PartyMemberInfoRecord& out) {
    out = PartyMemberInfoRecord{};
    if (!frameHolds(frame, 20, "party member info")) return false;
    out.index = frame[6];
    out.hpPercent = frame[7];
    out.level = readU16LE(frame + 8);
    out.value40 = readU16LE(frame + 10);
    const uint32_t w = readU32LE(frame + 12);
    out.value44 = static_cast<uint16_t>(w & 0x3ff);
    out.value46 = static_cast<uint16_t>((w >> 10) & 0xf);
    out.away = static_cast<uint16_t>((w >> 14) & 1);
    out.value42 = static_cast<uint16_t>((w >> 15) & 0xf);
    out.job = static_cast<uint16_t>((w >> 19) & 0xff);
    out.value52 = readU32LE(frame + 16);
    return true;
}

// The inverse of packPartyOptions: 714 comes apart into 2, 1, 3 and recruiting 1.
bool decodePartyRules(const uint8_t* frame, PartyRulesRecord& out) {
    out = PartyRulesRecord{};
    if (!frameHolds(frame, 8, "party rules")) return false;
    const uint16_t w = readU16LE(frame + 6);
    out.ruleA = w & 7;
    out.ruleB = (w >> 3) & 7;
    out.ruleC = (w >> 6) & 7;
    out.recruiting = (w >> 9) & 1;
    return true;
}

// The fraction is left unscaled: on the header's scale of 60000, a fraction of 30000 with a
// maxHealth of 500 means 250. Bytes 10 and 11 are skipped.
bool decodeActorGauge(const uint8_t* frame, ActorGaugeRecord& out) {
    out = ActorGaugeRecord{};
    if (!frameHolds(frame, 16, "actor gauge")) return false;
    out.fraction = readU16LE(frame + 6);
    out.actorIndex = readU16LE(frame + 8);
    out.maxHealth = readU32LE(frame + 12);
    return true;
}

bool decodePartyInvitation(const uint8_t* frame, PartyInvitationRecord& out) {
    out = PartyInvitationRecord{};
    if (!frameHolds(frame, 34, "party invitation")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    out.job = readU16LE(frame + 24);
    out.level = readU16LE(frame + 26);
    out.memberCount = readU16LE(frame + 28);
    out.averageLevel = readU16LE(frame + 30);
    out.ruleC = readU16LE(frame + 32);
    return true;
}

// The second word is optional. An 8-byte frame is accepted and leaves second at 0, the same as a 0
// that was sent.
bool decodeGroupListWords(const uint8_t* frame, GroupListWordsRecord& out) {
    out = GroupListWordsRecord{};
    if (!frameHolds(frame, 8, "group list")) return false;
    out.first = readU16LE(frame + 6);
    if (packetLength(frame) >= 10) out.second = readU16LE(frame + 8);
    return true;
}

bool decodeGroupListRows(const uint8_t* frame, GroupListRowsRecord& out) {
    out = GroupListRowsRecord{};
    if (!frameHolds(frame, 14, "group list rows")) return false;
    out.group = readU16LE(frame + 8);
    // Rows are 28 bytes from offset 14. A frame of 98 bytes has room for (98 - 14) / 28 = 3 rows,
    // so an announced 5 becomes 3, and the loop below stays inside both the frame and the rows
    // array.
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, 14, 28, readU16LE(frame + 10), kPartyGroupRows, "group list rows"));
    for (int i = 0; i < out.count; ++i) readGroupRow(frame + 14 + 28 * i, 0, 18, 22, out.rows[i]);
    return true;
}

// The row number is passed on as sent; it must be checked against kPartyGroupRows before it picks
// a place in a group.
bool decodeGroupListRow(const uint8_t* frame, GroupListRowRecord& out) {
    out = GroupListRowRecord{};
    if (!frameHolds(frame, 40, "group list row")) return false;
    out.group = readU16LE(frame + 8);
    out.row = readU16LE(frame + 10);
    readGroupRow(frame, 14, 32, 36, out.entry);
    return true;
}

// A null comment selects the short form; an empty string still sends the long one with the flag
// set. The caller's buffer must hold 78 bytes with a comment and 14 without.
int writeBoardSettings(uint8_t* out, uint16_t partyId, uint32_t jobMask, uint16_t levelRange, const char* comment) {
    const int length = comment ? kBoardSettingsWithComment : kBoardSettingsShort;
    // Clearing comes before any write, so the bytes after a short comment go out as zeros instead
    // of old buffer contents.
    std::memset(out, 0, static_cast<size_t>(length));
    writePacketHead(out, static_cast<uint16_t>(length), 0x700a);
    writeU16LE(out + 6, partyId);
    writeU32LE(out + 8, jobMask);
    // The level range is shifted up by one to leave bit 0 for the comment flag: a range of 5 gives
    // 11 with a comment and 10 without.
    writeU16LE(out + 12, static_cast<uint16_t>(((levelRange & 0x3ffu) << 1) | (comment ? 1u : 0u)));
    // At most 62 characters: byte 76 of the message stays 0.
    if (comment) copyTextDbcs(reinterpret_cast<char*>(out + 14), comment, kPartyBoardCommentSize - 1);
    return length;
}

// The direction goes into bit 10, just above the ten id bits: entry 5 with next set is 0x405. The
// caller's buffer must hold 8 bytes.
int writeBoardPageRequest(uint8_t* out, uint16_t entryId, int next) {
    std::memset(out, 0, 8);
    writePacketHead(out, 8, 0x700c);
    writeU16LE(out + 6, static_cast<uint16_t>((entryId & 0x3ffu) | (next ? 0x400u : 0u)));
    return 8;
}

