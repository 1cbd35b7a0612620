#pragma once
// The timed notice banner at the top centre of the play view: one server or event text on
// a three-part bar, shown for a number of seconds and then gone.
#include <cstdint>

#include "engine/ui/text.h"

constexpr int kNoticeBannerTextSize = 256;
constexpr uint32_t kNoBanner = 0xFFFFFFFFu;
// The bar's three frames in the second interface set, and its least height.
constexpr int kBannerBarFrame = 85, kBannerRightCapFrame = 87;
constexpr int kBannerMinHeight = 50;

struct NoticeBanner {
    char text[kNoticeBannerTextSize];  // cut on a character boundary, always terminated
    uint32_t startTime;                // milliseconds of the system clock; kNoBanner = none
    uint16_t seconds;
    uint16_t blink;
    int alpha;        // -1 = opaque
    int lineSpacing;  // -1 = the font's own
};
extern NoticeBanner s_noticeBanner;

// Where drawNoticeBanner puts the bar and the text for the current banner.
struct NoticeBannerLayout {
    int barX, barY;
    int barLength;  // the bar from its left end to where its right end starts
    int barHeight;
    int textX, textY, textWidth, textHeight;
};

// The text object the banner is drawn with (a bold 14-pixel one), set at start-up.
void setUpNoticeBanner(cTEXT* text);
// Starts the banner now. A text that does not fit its field loses its tail.
void showNoticeBanner(const char* text, int seconds, int blink, int alpha, int lineSpacing);
void clearNoticeBanner();
// The layout for the banner as it stands (its line spacing already given to the text).
NoticeBannerLayout layoutNoticeBanner();
// Every frame: draws the banner while its time lasts and ends it after.
void drawNoticeBanner();
// Puts showNoticeBanner into s_netServices for the floors below.
void installNoticeBanner();
// Tests: no banner and no text object.
void resetNoticeBanner();
