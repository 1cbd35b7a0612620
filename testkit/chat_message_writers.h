#pragma once
// Writers of the server's chat, whisper, banner, item-in-chat, party, friend, quest-end
// and title messages, each field at its own offset, so the decoders are checked against a
// second reading of the layouts. Names and texts go in as the bytes given: a name of 18
// bytes fills its field without a terminator, and the chat line can be written without
// its terminators.
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "testkit/net_frames.h"

namespace testkit {

// The u32 at 8 of a chat line: speaker actor index in bits 0-10, chat kind in bits 22-27.
uint32_t chatLineWord(uint16_t speaker, uint8_t kind);
// 0x1158: name and text each followed by its terminator.
Frame makeChatLine(uint32_t word, const std::string& name, const std::string& text);
// 0x1158 with the bytes from 12 on exactly as given (for names or texts without an end).
Frame makeChatLineBytes(uint32_t word, const std::string& bytesFrom12);
// 0x1176: result, name[18], text[128].
Frame makeWhisperResult(uint16_t result, const std::string& name, const std::string& text);
// 0x123b: the text and its terminator.
Frame makeBannerLine(const std::string& text);
// 0x123f: name[18] and the 27-byte item.
Frame makeChatItem(const std::string& name, const ItemInstance& item);
// 0x123f: name[18] and a text at 26 with its terminator (the frame at least 32 bytes).
Frame makeChatItemText(const std::string& name, const std::string& text);

Frame makePartyResult(uint16_t code);                       // 0x1182
Frame makePartyName(const std::string& name);                // 0x1183, name[22]
Frame makePartyNotice(uint16_t code);                       // 0x118d
Frame makeFriendRemoved(const std::string& name);            // 0x1244
Frame makeFriendLine(const std::string& name, uint16_t kind);  // 0x1245
Frame makeFriendInvitation(const std::string& name);         // 0x11c8
Frame makeFriendAdd(uint16_t code, uint16_t groupBits, const std::string& name);  // 0x11c9
Frame makeQuestEnd(uint16_t slot, uint16_t code);            // 0x11cc
Frame makeTitleGained(uint16_t slot, uint8_t titleId, uint8_t level);  // 0x11c6
Frame makeTitleLost(uint16_t slot, uint8_t titleId, uint8_t level);    // 0x11c7

// The chat request 0x1029 as the client sends it: kind, the addressee (whispers), the text.
Frame makeChatRequest(uint16_t kind, const std::string& name, const std::string& text);
struct ChatRequestFields {
    uint16_t kind = 0;
    std::string name;
    std::string text;
    bool wellFormed = false;  // length 27 + text length, text ending at the frame's end
};
// The fields of a received 0x1029 body-with-header (plain bytes).
ChatRequestFields readChatRequest(const Frame& plain);

// One frame of every message above with values near their edges: the seeds of the fuzz
// target.
std::vector<Frame> sampleChatMessages();

}  // namespace testkit
