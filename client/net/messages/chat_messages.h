#pragma once
// The talking messages: chat lines, whisper results, the server's banner line and an item
// shown in the chat, decoded into plain records. What they show is the HUD's
// (s_chatServices, filled by installChatLinks in client/hud/chat_links.h). The server
// notice by display kind (0x11ba) is the HUD's own handler (client/hud/notice_messages.h).
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kChatNameSize = 18;   // 17 characters and the terminator
constexpr int kChatTextSize = 128;  // 127 characters and the terminator
constexpr int kChatNameMax = 17;
constexpr int kChatTextMax = 127;
constexpr int kBannerTextSize = 256;
constexpr uint32_t kChatRequestMax = 154;  // the longest chat request the server takes

// The kinds of chat the request (0x1029) carries.
enum : uint16_t {
    kChatKindNormal = 0,
    kChatKindParty = 1,
    kChatKindWhisper = 2,
    kChatKindGuild = 3,
    kChatKindShout = 4,
};
// The types an incoming line (0x1158) carries in bits 22-27; 0x20 marks a staff line.
enum : uint8_t {
    kChatLineNormal = 0,
    kChatLineWhisper = 1,  // a whisper to the player
    kChatLineParty = 2,
    kChatLineGuild = 3,
    kChatLineShout = 4,
    kChatLineBanner = 5,
    kChatLineGrowl = 6,
    kChatLineAnnouncement = 7,
    kChatLinePlainAnnouncement = 8,
    kChatLineStaff = 0x20,
};
// The chat input's types for sendChat: 0 normal, 1 party, 2 guild (sent as kind 3).
enum : int { kChatTypeNormal = 0, kChatTypeParty = 1, kChatTypeGuild = 2 };

// 0x1158. The name and text run together from byte 12, each ending at its terminator; a
// line whose name or text has none inside the frame is not decoded. The lengths are as
// sent, so the pane can drop a line whose name is longer than 17 or whose text is longer
// than 127 characters; name and text hold what fits, cut on a character boundary.
struct ChatLineRecord {
    uint32_t word = 0;          // the u32 at 8 as sent
    uint16_t speakerIndex = 0;  // bits 0-10
    uint8_t chatKind = 0;       // bits 22-27: the line's type (kChatLine..., 0x20 staff)
    uint16_t nameLength = 0;
    uint16_t textLength = 0;
    char name[kChatNameSize] = {};
    char text[kChatTextSize] = {};
};

// 0x1176: 0 the hero's whisper was delivered (name = addressee), other results refused.
struct WhisperResultRecord {
    uint16_t result = 0;
    char name[kChatNameSize] = {};
    char text[kChatTextSize] = {};
};

// 0x123b: a line for the notice banner.
struct BannerLineRecord {
    char text[kBannerTextSize] = {};
};

// 0x123f: an item one player showed in the chat, or the text it stands for when the
// item's template word (the u16 at 30) is 0.
struct ChatItemRecord {
    char name[kChatNameSize] = {};
    ItemInstance item{};          // the bytes the frame holds of the 27 at 26; the rest 0
    bool hasItem = false;         // template word nonzero
    char text[kBannerTextSize] = {};  // the text at 26 (only when there is no item)
};

// Decoders: false (with a log line) when the frame misses a fixed field or, for 0x1158, a
// terminator. Text fields cut short by the frame's end keep what the frame holds.
bool decodeChatLine(const uint8_t* frame, ChatLineRecord& out);
bool decodeWhisperResult(const uint8_t* frame, WhisperResultRecord& out);
bool decodeBannerLine(const uint8_t* frame, BannerLineRecord& out);
bool decodeChatItem(const uint8_t* frame, ChatItemRecord& out);

// Where the decoded messages go; an empty entry skips the message.
struct ChatServices {
    void (*chatLine)(const ChatLineRecord& line) = nullptr;          // 0x1158
    void (*whisperResult)(const WhisperResultRecord& result) = nullptr;  // 0x1176
    void (*bannerLine)(const BannerLineRecord& line) = nullptr;      // 0x123b
    void (*chatItem)(const ChatItemRecord& shown) = nullptr;         // 0x123f
};
extern ChatServices s_chatServices;
void resetChatServices();

void onChatLineFrame(const uint8_t* frame);      // 0x1158
void onWhisperResultFrame(const uint8_t* frame);  // 0x1176
void onBannerLineFrame(const uint8_t* frame);    // 0x123b
void onChatItemFrame(const uint8_t* frame);      // 0x123f
// Puts the handlers into the agent's table.
void registerChatMessageHandlers();

// The chat request's kind for a chat input type and the shout flag; -1 for a type the
// input never passes.
int chatKindFor(int chatType, int shout);
