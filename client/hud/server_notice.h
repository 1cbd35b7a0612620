#pragma once
// Server notices: a server text shown on the surface its display kind names (a chat-pane
// line, the system log, the notice banner or the centre notice).
#include <cstdint>

enum ServerNoticeKind : int {
    kNoticeChatLine = 9,      // chat pane, blue
    kNoticeSystemLine = 10,   // system log, blue; never stored
    kNoticeBannerKind = 11,   // notice banner for the message's seconds
    kNoticeWhiteLine = 13,    // chat pane, white
    kNoticeItemLine = 14,     // chat pane, white, tab 0 only and not with the option that hides them
    kNoticeCentre = 15,       // centre notice through message 2125
};
constexpr int kNoticeDefaultColour = -1;
constexpr uint32_t kNoticeBlue = 0xFFA050;  // (80, 160, 255)
constexpr uint32_t kNoticeWhite = 0xFFFFFF;

// Shows the text by its display kind; `replaying` is 1 when the chat pane shows its stored
// notices again; colour -1 is the kind's own; seconds and blink are the banner's. Any other
// kind shows nothing.
void showServerNotice(const char* text, int kind, int replaying, int colour, int seconds, int blink);
