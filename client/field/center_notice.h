#pragma once
// The centre notice: one line of text in a band across the upper part of the screen,
// blinking for a few seconds after it was shown. Any part of the client may show one; the
// in-game draw paints it every frame.
#include <cstdint>

struct CenterNotice {
    char text[256];
    uint32_t startMs;  // tick count when shown
    // Set while the notice is up. Kept apart from the start time so that a notice shown
    // at tick 0 (a fresh manual clock, a wrapped tick count) still shows.
    uint8_t shown;
};
extern CenterNotice s_centerNotice;

constexpr uint32_t kCenterNoticeLifeMs = 3900;
constexpr uint32_t kCenterNoticeBlinkPeriodMs = 2000;
constexpr uint32_t kCenterNoticeBlinkOnMs = 1700;
constexpr int kCenterNoticeBandHeight = 20;
constexpr uint32_t kCenterNoticeColour = 0xffff;  // COLORREF yellow

// Shows the text (at most 255 bytes, cut on a character boundary) from now on; a notice
// already up is replaced and its time restarts. A null text shows an empty band.
void showCenterNotice(const char* text);
// Every in-game frame: ends a notice whose time is over (or whose clock went back), else
// draws the band and, in the visible part of each blink, the text centred on it.
void drawCenterNotice();
// The band's top row for a screen height.
int centerNoticeTop(int screenHeight);
// Map reset and tests: no notice.
void resetCenterNotice();
