#include "client/hud/server_notice.h"

#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"

namespace {

constexpr int kTextCentreNotice = 2125;
constexpr int kCentreNoticeSize = 256;

uint32_t colourOr(int colour, uint32_t fallback) {
    return colour == kNoticeDefaultColour ? fallback : static_cast<uint32_t>(colour);
}

}  // namespace

void showServerNotice(const char* text, int kind, int replaying, int colour, int seconds, int blink) {
    if (!text) text = "";
    switch (kind) {
        case kNoticeChatLine:
        case kNoticeWhiteLine:
        case kNoticeItemLine:
            // not built yet: the chat pane's line (addChatLine) and its stored copy for the
            // pane's refresh (storeChatLine, record kind 1 unless replaying); kind 14 only in
            // tab 0 and while option bit 0x20 is clear.
            break;
        case kNoticeSystemLine:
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
