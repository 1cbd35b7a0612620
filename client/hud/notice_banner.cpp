#include "client/hud/notice_banner.h"

#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"

NoticeBanner s_noticeBanner{{}, kNoBanner, 0, 0, -1, -1};

namespace {

constexpr uint32_t kBannerTextColour = 0xFFFFFF;
constexpr int kBarMargin = 40;        // the bar is this much wider than the text box
constexpr int kTextBoxHeight = 200;
constexpr int kTopRow = 2, kOperatorTopRow = 62;  // an operator's row leaves room for the scores
constexpr int kOperatorPrivilege = 4;
constexpr uint32_t kScoreFieldFlag = 1u << 0;
// With the blink flag, the banner is left out in these frames of every 256.
constexpr int kBlinkPeriod = 256, kBlinkDark = 16;

cTEXT* s_bannerText = nullptr;

void netBanner(const char* text, int seconds, int blink, int alpha, int lineSpacing) {
    showNoticeBanner(text, seconds, blink, alpha, lineSpacing);
}

// Lets the banner's spacing stand for one draw and gives the font its own back after.
struct SpacingScope {
    cTEXT& text;
    int saved;
    SpacingScope(cTEXT& t, int spacing) : text(t), saved(t.m_iLineSpacing) {
        if (spacing != -1) text.m_iLineSpacing = spacing;
    }
    ~SpacingScope() { text.m_iLineSpacing = saved; }
};

// Whether the banner's time still lasts at `now`, both ends included; a clock that went
// back before the start ends it as well.
bool withinTime(const NoticeBanner& b, uint32_t now) {
    if (now < b.startTime) return false;
    return static_cast<uint64_t>(now - b.startTime) <= static_cast<uint64_t>(b.seconds) * 1000u;
}

}  // namespace

void setUpNoticeBanner(cTEXT* text) { s_bannerText = text; }

void showNoticeBanner(const char* text, int seconds, int blink, int alpha, int lineSpacing) {
    NoticeBanner& b = s_noticeBanner;
    copyTextDbcs(b.text, text ? text : "", sizeof b.text);
    b.startTime = plat::tickCount();
    b.seconds = static_cast<uint16_t>(std::clamp(seconds, 0, 0xFFFF));
    b.blink = static_cast<uint16_t>(blink);
    b.alpha = alpha;
    b.lineSpacing = lineSpacing;
}

void clearNoticeBanner() { s_noticeBanner.startTime = kNoBanner; }

NoticeBannerLayout layoutNoticeBanner() {
    NoticeBannerLayout l{};
    cTEXT& t = *s_bannerText;
    const cSPRITE& bar = s_interface2Sprite;
    const int caps = bar.getFrameWidth(kBannerBarFrame) + bar.getFrameWidth(kBannerRightCapFrame);
    const int widest = std::min(t.GetMaxLineWidth(s_noticeBanner.text), s_screenHeight);
    const int m = std::max(widest, caps);
    l.textWidth = m;
    l.textHeight = t.GetHeight(m + 1, s_noticeBanner.text);
    l.barLength = m - caps + kBarMargin + bar.getFrameWidth(kBannerBarFrame);
    l.barHeight = std::max(2 * l.textHeight, kBannerMinHeight);
    l.barX = (s_screenWidth - (m + kBarMargin)) / 2;
    const bool operatorRow = (s_joinResult.flags & kScoreFieldFlag) && s_hero.m_privilege >= kOperatorPrivilege;
    l.barY = operatorRow ? kOperatorTopRow : kTopRow;
    l.textX = (s_screenWidth - m) / 2;
    l.textY = l.barY + l.barHeight * 8 / 100;
    if (l.textHeight < l.barHeight / 2) l.textY += (l.barHeight / 2 - l.textHeight) / 2;
    return l;
}

void drawNoticeBanner() {
    NoticeBanner& b = s_noticeBanner;
    if (b.startTime == kNoBanner) return;
    if (b.text[0] == '\0' || !withinTime(b, plat::tickCount())) {
        clearNoticeBanner();
        return;
    }
    if (b.blink && s_frameCounter % kBlinkPeriod >= kBlinkPeriod - kBlinkDark) return;
    if (!s_bannerText) return;
    cTEXT& t = *s_bannerText;
    const SpacingScope spacing(t, b.lineSpacing);
    const NoticeBannerLayout l = layoutNoticeBanner();
    const int frameHeight = s_interface2Sprite.getFrameHeight(kBannerBarFrame);
    const int scaleY = frameHeight > 0 ? l.barHeight * 100 / frameHeight : 100;
    // A backing alpha blends the bar over the world; -1 draws it solid.
    const int effect = b.alpha == -1 ? FX_OPAQUE : FX_ALPHA;
    const int alpha = b.alpha == -1 ? 32 : b.alpha;
    s_interface2Sprite.PutBar3(l.barX, l.barY, kBannerBarFrame, l.barLength, 100, scaleY, effect, alpha);
    t.PrintBox(l.textX, l.textY, l.textWidth, kTextBoxHeight, 0, kBannerTextColour, 1, "%s", b.text);
}

void installNoticeBanner() { s_netServices.showNoticeBanner = netBanner; }

void resetNoticeBanner() {
    s_noticeBanner = NoticeBanner{{}, kNoBanner, 0, 0, -1, -1};
    s_bannerText = nullptr;
}
