#include "client/hud/chat_links.h"

#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/net/messages/chat_messages.h"

namespace {

constexpr int kBannerSeconds = 30;
constexpr int kTextItemShown = 1021, kTextItemTextShown = 1037;
constexpr int kItemTextColour = 0x00ffff;
constexpr int kChatItemSeconds = 30;

void onChatLine(const ChatLineRecord&) {
    // not built yet: onChatMessage, the line into the chat pane (chat pane, h36b)
}

void onWhisper(const WhisperResultRecord&) {
    // not built yet: onWhisperResult, the result into the chat pane (chat pane, h36b)
}

void onBannerLine(const BannerLineRecord& r) { showNoticeBanner(r.text, kBannerSeconds, 1, -1, -1); }

void onChatItem(const ChatItemRecord& r) {
    char text[kChatItemNoticeSize];
    int colour = kNoticeDefaultColour;
    formatChatItemNotice(text, sizeof text, r, &colour);
    showServerNotice(text, kNoticeItemLine, 0, colour, kChatItemSeconds, 1);
}

}  // namespace

void formatChatItemNotice(char* out, size_t size, const ChatItemRecord& shown, int* colour) {
    if (!shown.hasItem) {
        formatMessage(out, size, kTextItemTextShown, "ss", shown.name, shown.text);
        *colour = kItemTextColour;
        return;
    }
    // not built yet: buildItemName and getItemNameColor, the item's full name and its colour
    // (item names, issue 37); the template's name stands in, in white.
    formatMessage(out, size, kTextItemShown, "ss", shown.name, fieldItemName(shown.item));
    *colour = static_cast<int>(kNoticeWhite);
}

void installChatLinks() {
    ChatServices& sv = s_chatServices;
    sv.chatLine = onChatLine;
    sv.whisperResult = onWhisper;
    sv.bannerLine = onBannerLine;
    sv.chatItem = onChatItem;
}
