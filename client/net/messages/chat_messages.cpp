/*
 * Turns four incoming chat messages into plain records and hands them to the matching callbacks in
 * s_chatServices. A frame handler decodes into a local record and makes the call only if decoding
 * succeeded and the entry is set, so callbacks can be filled or reset after the handlers are
 * registered. The decoders measure what follows a fixed offset through bytesFrom, which ties their
 * reads to the length the packet states. chatKindFor serves the other direction and maps an input
 * type to the kind a request carries.
 */
#include "client/net/messages/chat_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

ChatServices s_chatServices;

void resetChatServices() { s_chatServices = ChatServices{}; }

namespace {

constexpr uint32_t kChatNameAt = 12;
constexpr uint32_t kWhisperNameAt = 8, kWhisperTextAt = 26;
constexpr uint32_t kBannerTextAt = 6;
constexpr uint32_t kItemNameAt = 6, kItemAt = 26, kItemTemplateAt = 30;
constexpr uint32_t kSpeakerMask = 0x7FF;
constexpr int kChatKindShift = 22;
constexpr uint32_t kChatKindMask = 0x3F;

uint32_t bytesFrom(const uint8_t* frame, uint32_t at) {
    const uint32_t length = packetLength(frame);
    // Without the comparison the unsigned subtraction would wrap: a 20-byte frame measured from 26
    // gives 0, not a huge length.
    return length > at ? length - at : 0;
}

uint32_t atMost(uint32_t n, uint32_t cap) { return n < cap ? n : cap; }

// Where the terminator of the text starting at `at` lies, or 0 when the frame has none.
uint32_t terminatorAt(const uint8_t* frame, uint32_t at) {
    const uint32_t room = bytesFrom(frame, at);
    const void* end = room ? std::memchr(frame + at, 0, room) : nullptr;
    // 0 is free to mean none, since the texts looked for start at byte 12 or later.
    return end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - frame) : 0;
}

}  // namespace

bool decodeChatLine(const uint8_t* frame, ChatLineRecord& out) {
    out = ChatLineRecord{};
    if (!frameHolds(frame, kChatNameAt + 1, "chat line")) return false;
    const uint32_t nameEnd = terminatorAt(frame, kChatNameAt);
    if (!nameEnd) {
        writeLog("chat line: the speaker's name has no end inside the frame of %u bytes", packetLength(frame));
        return false;
    }
    // For the name Bob the terminator is at 15, so the text starts at 16 and nameLength is 3. If
    // the frame ends with the name's terminator, the next search has no room and the line is
    // refused.
    const uint32_t textAt = nameEnd + 1;
    const uint32_t textEnd = terminatorAt(frame, textAt);
    if (!textEnd) {
        writeLog("chat line: the text has no end inside the frame of %u bytes", packetLength(frame));
        return false;
    }
    out.word = readU32LE(frame + 8);
    // A word of 0x00800005 gives speaker 5 and kind 2.
    out.speakerIndex = static_cast<uint16_t>(out.word & kSpeakerMask);
    out.chatKind = static_cast<uint8_t>((out.word >> kChatKindShift) & kChatKindMask);
    out.nameLength = static_cast<uint16_t>(nameEnd - kChatNameAt);
    out.textLength = static_cast<uint16_t>(textEnd - textAt);
    copyFieldText(out.name, sizeof out.name, frame + kChatNameAt, out.nameLength);
    copyFieldText(out.text, sizeof out.text, frame + textAt, out.textLength);
    return true;
}

bool decodeWhisperResult(const uint8_t* frame, WhisperResultRecord& out) {
    out = WhisperResultRecord{};
    if (!frameHolds(frame, kWhisperNameAt + 1, "whisper result")) return false;
    out.result = readU16LE(frame + 6);
    // The name field is 18 bytes and ends where the text begins, at 26; without the cap a name
    // lacking a terminator could run on into the text.
    copyFieldText(out.name, sizeof out.name, frame + kWhisperNameAt,
                  atMost(bytesFrom(frame, kWhisperNameAt), kChatNameSize));
    copyFieldText(out.text, sizeof out.text, frame + kWhisperTextAt, bytesFrom(frame, kWhisperTextAt));
    return true;
}

bool decodeBannerLine(const uint8_t* frame, BannerLineRecord& out) {
    out = BannerLineRecord{};
    if (!frameHolds(frame, kBannerTextAt + 1, "banner line")) return false;
    copyFieldText(out.text, sizeof out.text, frame + kBannerTextAt, bytesFrom(frame, kBannerTextAt));
    return true;
}

bool decodeChatItem(const uint8_t* frame, ChatItemRecord& out) {
    out = ChatItemRecord{};
    if (!frameHolds(frame, kItemNameAt + 1, "item in chat")) return false;
    copyFieldText(out.name, sizeof out.name, frame + kItemNameAt, atMost(bytesFrom(frame, kItemNameAt), kChatNameSize));
    const uint32_t itemBytes = atMost(bytesFrom(frame, kItemAt), kItemInstanceSize);
    if (itemBytes) std::memcpy(out.item.b, frame + kItemAt, itemBytes);
    // The template word is read only when both its bytes, 30 and 31, are in the frame.
    out.hasItem = bytesFrom(frame, kItemTemplateAt) >= 2 && readU16LE(frame + kItemTemplateAt) != 0;
    // The bytes at 26 have also been copied into item by now, so hasItem decides which of the two
    // is meaningful.
    if (!out.hasItem) copyFieldText(out.text, sizeof out.text, frame + kItemAt, bytesFrom(frame, kItemAt));
    return true;
}

void onChatLineFrame(const uint8_t* frame) {
    ChatLineRecord r;
    // The record lives on the stack of this call, so a callback has to copy what it wants to keep.
    if (decodeChatLine(frame, r) && s_chatServices.chatLine) s_chatServices.chatLine(r);
}

void onWhisperResultFrame(const uint8_t* frame) {
    WhisperResultRecord r;
    if (decodeWhisperResult(frame, r) && s_chatServices.whisperResult) s_chatServices.whisperResult(r);
}

void onBannerLineFrame(const uint8_t* frame) {
    BannerLineRecord r;
    if (decodeBannerLine(frame, r) && s_chatServices.bannerLine) s_chatServices.bannerLine(r);
}

void onChatItemFrame(const uint8_t* frame) {
    ChatItemRecord r;
    if (decodeChatItem(frame, r) && s_chatServices.chatItem) s_chatServices.chatItem(r);
}

void registerChatMessageHandlers() {
    setPacketHandler(0x1158, onChatLineFrame);
    setPacketHandler(0x1176, onWhisperResultFrame);
    setPacketHandler(0x123b, onBannerLineFrame);
    setPacketHandler(0x123f, onChatItemFrame);
}

int chatKindFor(int chatType, int shout) {
    // Shout wins over the type, even one the switch would refuse.
    if (shout) return kChatKindShout;
    switch (chatType) {
        case kChatTypeNormal: return kChatKindNormal;
        case kChatTypeParty: return kChatKindParty;
        case kChatTypeGuild: return kChatKindGuild;
        default: return -1;
    }
}
