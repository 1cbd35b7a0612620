// The chat request and the party requests. A text that does not fit its field with its
// terminator is refused (0, nothing sent) rather than cut: a cut name would address
// another character.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/chat_messages.h"
#include "client/net/messages/party_messages.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint16_t kOpChat = 0x1029;
constexpr uint32_t kChatTextAt = 26;
constexpr uint32_t kChatNameAt = 8;

// The text into a zeroed field of `size` bytes; false when it does not fit.
bool putField(uint8_t* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    const size_t n = text ? std::strlen(text) : 0;
    if (n >= size) return false;
    std::memcpy(field, text, n);
    return true;
}

// 0x1029: kind at 6, the addressee (whispers only) at 8, the text with its terminator at
// 26; the frame ends right after the terminator.
int sendChatRequest(CAgent& agent, uint16_t kind, const char* name, const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    const size_t length = kChatTextAt + n + 1;
    if (length > kChatRequestMax) return 0;
    uint8_t f[kChatRequestMax] = {};
    writePacketHead(f, static_cast<uint16_t>(length), kOpChat);
    writeU16LE(f + 6, kind);
    if (name && !putField(f + kChatNameAt, kChatNameSize, name)) return 0;
    if (n) std::memcpy(f + kChatTextAt, text, n);
    return agent.sendPacket(f, static_cast<uint32_t>(length));
}

int sendHeaderOnly(CAgent& agent, uint16_t opcode) {
    uint8_t f[kPacketHeaderSize] = {};
    writePacketHead(f, sizeof f, opcode);
    return agent.sendPacket(f, sizeof f);
}

}  // namespace

int CAgent::sendChat(const char* text, int chatType, int shout) {
    const int kind = chatKindFor(chatType, shout);
    if (kind < 0) return 0;
    return sendChatRequest(*this, static_cast<uint16_t>(kind), nullptr, text);
}

int CAgent::sendWhisper(const char* targetName, const char* text) {
    return sendChatRequest(*this, kChatKindWhisper, targetName ? targetName : "", text);
}

int CAgent::sendPartyRequest1046() {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof f, 0x1046);
    return sendPacket(f, sizeof f);
}

int CAgent::requestPartyUpdate() { return sendHeaderOnly(*this, 0x1048); }

int CAgent::sendPartyInvite(const char* name, int flag0, int flag1, int flag2) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof f, 0x1049);
    writeU16LE(f + 6, partyOptionBits(flag0, flag1, flag2));
    if (!putField(f + 8, kSocialNameSize, name)) return 0;
    return sendPacket(f, sizeof f);
}

int CAgent::sendPartyInviteAnswer(const char* name, uint16_t answer, int flag0, int flag1, int flag2) {
    uint8_t f[28] = {};
    writePacketHead(f, sizeof f, 0x104a);
    writeU16LE(f + 6, partyOptionBits(flag0, flag1, flag2));
    writeU16LE(f + 8, answer);
    if (!putField(f + 10, kSocialNameSize, name)) return 0;
    return sendPacket(f, sizeof f);
}

int CAgent::sendPartyLeave() { return sendHeaderOnly(*this, 0x104b); }

int CAgent::sendPartyMemberCommand(uint16_t value, const char* memberName) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof f, 0x104c);
    writeU16LE(f + 6, value);
    if (!putField(f + 8, kSocialNameSize, memberName)) return 0;
    return sendPacket(f, sizeof f);
}

int CAgent::sendPartyName(const char* text) {
    uint8_t f[28] = {};
    writePacketHead(f, sizeof f, 0x104d);
    if (!putField(f + 6, kPartyNameSize, text)) return 0;
    return sendPacket(f, sizeof f);
}

int CAgent::sendPartyOptions(uint16_t a, uint16_t b, uint16_t c, int d) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof f, 0x10b5);
    writeU16LE(f + 6, packPartyOptions(a, b, c, d));
    return sendPacket(f, sizeof f);
}
