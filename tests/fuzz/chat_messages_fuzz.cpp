// Hostile chat, whisper, banner, item-in-chat, party, friend, quest-end and title frames
// through every decoder of the family and the handlers with the hero's steps behind them;
// the chat line's name and text then go through the pane's cleaning and the word check as a
// live line would. The input is one frame whose length field is set to the input's size, in
// a buffer of exactly that size, so a read past the frame is caught. Its bytes, terminated,
// are also a chat text for cleanChatText and the word check on their own. Every decoded
// name and text must end inside its field, and no cut may leave half a double-byte pair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/hud/chat_links.h"
#include "client/hud/chat_pane.h"
#include "client/hud/forbidden_words.h"
#include "client/net/messages/chat_messages.h"
#include "client/net/messages/party_messages.h"
#include "engine/core/text_bytes.h"
#include "tests/fuzz/message_world.h"

namespace {

const char* const kWords[] = {"darn", "\x82\xa0\x82\xa2" /* あい */, "x", "\x81"};
constexpr int kWordCount = 4;

// A terminated text of the field, not ending inside a double-byte character.
template <size_t N>
void checkText(const char (&text)[N]) {
    const void* end = std::memchr(text, 0, N);
    if (!end) std::abort();
    const int n = static_cast<int>(static_cast<const char*>(end) - text);
    if (charBoundary(text, n) != n) std::abort();
}

void checkCleaned(const char* text) {
    char out[kChatCleanSize + 1];
    std::memset(out, 0x55, sizeof out);
    if (cleanChatText(text, out)) {
        const void* end = std::memchr(out, 0, kChatCleanSize);
        if (!end) std::abort();
        const int n = static_cast<int>(static_cast<const char*>(end) - out);
        if (charBoundary(out, n) != n) std::abort();
        containsForbiddenWord(out, kWords, kWordCount);
    }
    if (out[kChatCleanSize] != 0x55) std::abort();  // never past its buffer
    containsForbiddenWord(text, kWords, kWordCount);
}

void onLine(const ChatLineRecord& r) {
    checkText(r.name);
    checkText(r.text);
    if (std::strlen(r.name) > r.nameLength || std::strlen(r.text) > r.textLength) std::abort();
    checkCleaned(r.text);
}

void decodeAll(const uint8_t* frame) {
    static ChatLineRecord line;
    if (decodeChatLine(frame, line)) onLine(line);
    static WhisperResultRecord whisper;
    if (decodeWhisperResult(frame, whisper)) checkText(whisper.name), checkText(whisper.text);
    static BannerLineRecord banner;
    if (decodeBannerLine(frame, banner)) checkText(banner.text);
    static ChatItemRecord item;
    if (decodeChatItem(frame, item)) {
        checkText(item.name);
        checkText(item.text);
        char notice[kChatItemNoticeSize];
        int colour = 0;
        formatChatItemNotice(notice, sizeof notice, item, &colour);
    }
    static PartyNameRecord party;
    if (decodePartyName(frame, party)) checkText(party.name);
    static SocialNameRecord social;
    if (decodeSocialName(frame, social)) checkText(social.name);
    static FriendLineRecord friendLine;
    if (decodeFriendLine(frame, friendLine)) checkText(friendLine.name);
    static FriendAddRecord added;
    if (decodeFriendAdd(frame, added)) checkText(added.name);
    static PartyCodeRecord code;
    decodePartyCode(frame, code);
    static QuestEndRecord quest;
    decodeQuestEnd(frame, quest);
    static TitleChangeRecord title;
    decodeTitleChange(frame, title);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back(0);
    checkCleaned(text.data());

    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    resetChatServices();
    s_chatServices.chatLine = onLine;
    s_chatServices.whisperResult = [](const WhisperResultRecord& r) { checkCleaned(r.text); };
    decodeAll(frame.data());
    deliverFrame(frame);
    return 0;
}
