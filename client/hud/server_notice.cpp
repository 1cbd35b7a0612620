/*
 * Picks a display path by kind and resolves the default colour where the path takes one. Only the
 * chat kinds are also stored here, and a replay runs through the same switch without storing
 * again.
 */
#include "client/hud/server_notice.h"

#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/hud/chat_pane.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
#include "client/state/config_record.h"

namespace {

constexpr int kTextCentreNotice = 2125;
constexpr int kCentreNoticeSize = 256;
constexpr int kOptionHideItemNotices = 0x20;

uint32_t colourOr(int colour, uint32_t fallback) {
    return colour == kNoticeDefaultColour ? fallback : static_cast<uint32_t>(colour);
}

}  // namespace

void showServerNotice(const char* text, int kind, int replaying, int colour, int seconds, int blink) {
    if (!text) text = "";
    switch (kind) {
        case kNoticeChatLine:
        case kNoticeWhiteLine:
        case kNoticeItemLine: {
            const uint32_t shown = colourOr(colour, kind == kNoticeChatLine ? kNoticeBlue : kNoticeWhite);
            // A replayed line is already in the store, so storing it again would duplicate it.
            if (!replaying)
                storeChatLine("", text, kChatTabAll, kind, kChatRecordNotice, static_cast<int>(shown));
            // Comes after the storing, so an item line hidden by the tab or the option is still
            // recorded.
            if (kind == kNoticeItemLine && (s_chatMode != kChatTabAll || (s_clientConfig.flags & kOptionHideItemNotices)))
                break;
            addChatLine(shown, text, nullptr);
            break;
        }
        case kNoticeSystemLine:
            // Passing the text as an argument keeps percent signs in it from being read as
            // formats.
            printSystemMessage(colourOr(colour, kNoticeBlue), "%s", text);
            break;
        case kNoticeBannerKind:
            showNoticeBanner(text, seconds, blink, -1, -1);
            break;
        case kNoticeCentre: {
            char line[kCentreNoticeSize];
            formatMessage(line, sizeof line, kTextCentreNotice, "s", text);
            showCenterNotice(line);
            break;
        }
        default: break;
    }
}
