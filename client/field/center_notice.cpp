#include "client/field/center_notice.h"

#include <cstring>

#include "client/state/config_record.h"
#include "engine/core/text_bytes.h"
#include "engine/render/primitives.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

CenterNotice s_centerNotice{};

namespace {

// The notice prints with the first shared font, as the in-game texts of the play view do.
cTEXT& noticeText() {
    static cTEXT text;
    return text;
}

}  // namespace

void showCenterNotice(const char* text) {
    copyTextDbcs(s_centerNotice.text, text ? text : "", sizeof s_centerNotice.text);
    s_centerNotice.startMs = plat::tickCount();
    s_centerNotice.shown = 1;
}

int centerNoticeTop(int screenHeight) { return screenHeight * 2 / 9; }

void drawCenterNotice() {
    if (!s_centerNotice.shown) return;
    const uint32_t now = plat::tickCount();
    // A tick count below the start means the clock went back: the notice's time is
    // unknown, so it ends rather than stay up for up to 49 days.
    if (now < s_centerNotice.startMs || now - s_centerNotice.startMs > kCenterNoticeLifeMs) {
        s_centerNotice.shown = 0;
        s_centerNotice.startMs = 0;
        return;
    }
    const uint32_t elapsed = now - s_centerNotice.startMs;
    const int y = centerNoticeTop(s_screenHeight);
    halfFillRect(0, 0, y, s_screenWidth - 1, y + kCenterNoticeBandHeight - 1);
    if (elapsed % kCenterNoticeBlinkPeriodMs >= kCenterNoticeBlinkOnMs) return;
    cTEXT& t = noticeText();
    // Bound every frame: the font slots are made again when the window's fonts change.
    if (!t.SetFont(0, 1)) return;
    t.PrintCenter(s_screenWidth / 2, y + 4, kCenterNoticeColour, "%s", s_centerNotice.text);
}

void resetCenterNotice() { std::memset(&s_centerNotice, 0, sizeof s_centerNotice); }
