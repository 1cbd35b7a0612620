// The guild requests: the guild form, membership, notice, mark and guild-window requests,
// and the guild timetable's. Texts go NUL-padded in their fields, terminated and cut on a
// character boundary, so the server never reads a name that runs into the next field.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

namespace {

// Clearing the whole field first makes a null text go out as all zeros and leaves no stray bytes
// behind a short one. The size is that of the wire field, terminator included, so an 18-byte field
// carries at most 17 bytes of text.
void putGuildText(uint8_t* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (text) copyTextDbcs(reinterpret_cast<char*>(field), text, size);
}

// A request of a header and one u16 at 6.
int sendWord(CAgent& agent, uint16_t opcode, uint16_t value) {
    // The array size serves as both the length given to the head and the length sent, so it must
    // equal the wire layout: 6 header bytes and 2 for the value.
    uint8_t f[8] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU16LE(f + 6, value);
    return agent.sendPacket(f, sizeof f);
}

// A request of a header, two bytes of padding and one u32 at 8.
int sendDword(CAgent& agent, uint16_t opcode, uint32_t value) {
    // Zeroing the buffer matters here, since bytes 6 and 7 are never written and go out as they
    // stand.
    uint8_t f[12] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU32LE(f + 8, value);
    return agent.sendPacket(f, sizeof f);
}

int sendHeader(CAgent& agent, uint16_t opcode) {
    uint8_t f[6] = {};
    writePacketHead(f, sizeof f, opcode);
    return agent.sendPacket(f, sizeof f);
}

// The frame is 6 header bytes and an 18-byte name, 24 in all. The requests built on it differ only
// in their opcode.
int sendMemberName(CAgent& agent, uint16_t opcode, const char* member) {
    uint8_t f[24] = {};
    writePacketHead(f, sizeof f, opcode);
    putGuildText(f + 6, 18, member);
    return agent.sendPacket(f, sizeof f);
}

}  // namespace

// The fields fill the frame with no gap: the name at 6 to 39, the text at 40 to 57. Resizing one
// moves the next offset and the frame length.
int CAgent::sendGuildFound(const char* guildName, const char* text) {
    uint8_t f[58] = {};
    writePacketHead(f, sizeof f, 0x106d);
    putGuildText(f + 6, 34, guildName);
    putGuildText(f + 40, 18, text);
    return sendPacket(f, sizeof f);
}

int CAgent::sendGuildWindowOpened(uint16_t value) { return sendWord(*this, 0x106e, value); }
int CAgent::sendGuildInvite(uint16_t actorIndex) { return sendWord(*this, 0x1070, actorIndex); }

// The wire order is not the parameter order: the answer is at 6, the value at 8 and the name last,
// at 10 to 27.
int CAgent::sendGuildInviteAnswer(uint16_t answer, const char* inviter, uint16_t value) {
    uint8_t f[28] = {};
    writePacketHead(f, sizeof f, 0x1071);
    writeU16LE(f + 6, answer);
    writeU16LE(f + 8, value);
    putGuildText(f + 10, 18, inviter);
    return sendPacket(f, sizeof f);
}

// The text field takes 256 of the 262 bytes, so a notice longer than 255 bytes is cut.
int CAgent::sendGuildNotice(const char* text) {
    uint8_t f[262] = {};
    writePacketHead(f, sizeof f, 0x1072);
    putGuildText(f + 6, 256, text);
    return sendPacket(f, sizeof f);
}

int CAgent::sendGuildValue1073(uint16_t value) { return sendWord(*this, 0x1073, value); }
int CAgent::sendGuildMember1074(const char* member) { return sendMemberName(*this, 0x1074, member); }
int CAgent::sendGuildMember1075(const char* member) { return sendMemberName(*this, 0x1075, member); }
int CAgent::sendGuildMember1076(const char* member) { return sendMemberName(*this, 0x1076, member); }
int CAgent::sendGuildMember1078(const char* member) { return sendMemberName(*this, 0x1078, member); }
int CAgent::sendGuildMember1079(const char* member) { return sendMemberName(*this, 0x1079, member); }
int CAgent::sendGuildMember108A(const char* member) { return sendMemberName(*this, 0x108a, member); }
int CAgent::sendGuildMember108B(const char* member) { return sendMemberName(*this, 0x108b, member); }
int CAgent::sendGuildCommand1077() { return sendHeader(*this, 0x1077); }
int CAgent::sendGuildCommand107A() { return sendHeader(*this, 0x107a); }
int CAgent::sendGuildCommand1096() { return sendHeader(*this, 0x1096); }
int CAgent::sendGuildValue1083(uint16_t value) { return sendWord(*this, 0x1083, value); }
int CAgent::sendGuildValue1087(uint16_t value) { return sendWord(*this, 0x1087, value); }

// The mark is 16 raw bytes, not text, so it is copied whole and zeros inside it are kept. The
// parameter is really a pointer: the caller must pass 16 readable bytes, and null is not accepted
// as it is for texts. Bytes 6 and 7 stay zero.
int CAgent::sendGuildMark(const uint8_t mark[16]) {
    uint8_t f[24] = {};
    writePacketHead(f, sizeof f, 0x1088);
    std::memcpy(f + 8, mark, 16);
    return sendPacket(f, sizeof f);
}

int CAgent::requestGuildInfo(uint32_t value) { return sendDword(*this, 0x108c, value); }
int CAgent::sendGuildValue109C(uint16_t value) { return sendWord(*this, 0x109c, value); }
// The value's width picks the helper: a u32 goes at 8 of a 12-byte frame, a u16 at 6 of an 8-byte
// one, so changing the parameter type alone would not change the layout.
int CAgent::sendGuildValue10A9(uint32_t value) { return sendDword(*this, 0x10a9, value); }
int CAgent::requestGuildTimetable(uint16_t block) { return sendWord(*this, 0x1084, block); }

// Block and row sit at 6 and 8, the same offsets at which decodeGuildTimetableRow reads them from
// the server's row message.
int CAgent::sendGuildTimetableEntry(uint16_t block, uint16_t row) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof f, 0x1085);
    writeU16LE(f + 6, block);
    writeU16LE(f + 8, row);
    return sendPacket(f, sizeof f);
}

int CAgent::sendGuildTimetableClose() { return sendHeader(*this, 0x1086); }
