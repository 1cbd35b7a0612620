/*
 * Hands received chat records to the HUD: talk lines and whisper results go to the chat pane,
 * banner lines to the notice banner, and shown items to a server notice. installChatLinks sets the
 * four handlers in s_chatServices, so it must run before such messages are served. The pane
 * handlers pass 0 for `replaying`, which makes the pane treat the line as new and not as one
 * redrawn from its store.
 */
#include "client/hud/chat_links.h"

#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/hud/chat_pane.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/net/messages/chat_messages.h"
#include "engine/core/text_log.h"

namespace {

constexpr int kBannerSeconds = 30;
constexpr int kTextItemShown = 1021, kTextItemTextShown = 1037;
constexpr int kItemTextColour = 0x00ffff;
constexpr int kChatItemSeconds = 30;

// The record keeps the texts cut to the pane's lengths; the pane's rule is asked of the
// lengths the message carried.
void onChatLine(const ChatLineRecord& r) {
    if (!liveChatLineFits(r.nameLength, r.textLength)) {
        writeLog("chat line: name of %u or text of %u bytes is too long", unsigned{r.nameLength}, unsigned{r.textLength});
        return;
    }
    onChatMessage(r.word, r.name, r.text, 0);
}

void onWhisper(const WhisperResultRecord& r) { onWhisperResult(r.result, r.name, r.text, 0); }

void onBannerLine(const BannerLineRecord& r) { showNoticeBanner(r.text, kBannerSeconds, 1, -1, -1); }

void onChatItem(const ChatItemRecord& r) {
    char text[kChatItemNoticeSize];
    int colour = kNoticeDefaultColour;
    formatChatItemNotice(text, sizeof text, r, &colour);
    showServerNotice(text, kNoticeItemLine, 0, colour, kChatItemSeconds, 1);
}

}  // namespace

// Without an item, the notice carries the record's text in a fixed yellow (0x00ffff read as
// 0xBBGGRR: red and green full, blue none). With one, name and colour both come from the item.
void formatChatItemNotice(char* out, size_t size, const ChatItemRecord& shown, int* colour) {
    if (!shown.hasItem) {
        formatMessage(out, size, kTextItemTextShown, "ss", shown.name, shown.text);
        *colour = kItemTextColour;
        return;
    }
    formatMessage(out, size, kTextItemShown, "ss", shown.name, fieldItemName(shown.item));
    *colour = static_cast<int>(getItemNameColor(shown.item));
}

void installChatLinks() {
    ChatServices& sv = s_chatServices;
    sv.chatLine = onChatLine;
    sv.whisperResult = onWhisper;
    sv.bannerLine = onBannerLine;
    sv.chatItem = onChatItem;
}
