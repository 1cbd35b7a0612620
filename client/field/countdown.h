#pragma once
// The countdown banners across the top of the screen: a band with the time left, counted
// down once a second from the moment the server started it. [0] is the bar of the leave
// countdown, the field control and the server's countdown; [1] the duel's second bar. The
// time reads as hours, minutes and seconds (the message texts) or as a plain number, and a
// caller may give a format the time text is put into. Main thread only.
#include <cstdint>

class cTEXT;

constexpr int kCountdownFormatSize = 256;
enum : uint16_t { kCountdownPlain = 0, kCountdownClock = 1 };

class Countdown {
public:
    // Starts at now with the seconds; a format is copied (at most 255 bytes, cut on a
    // character boundary), null leaves none.
    void start(int seconds, int topY, const char* format = nullptr, int timeStyle = kCountdownClock);
    // The server handlers' two starts with the text object the bar is drawn with (null: the
    // banners' own): without a format, and with one.
    void start(int seconds, cTEXT* text, int topY, int timeStyle);
    void startWithFormat(int seconds, cTEXT* text, int topY, const char* format, int timeStyle);
    void stop();
    int secondsLeft() const { return static_cast<int>(m_secondsLeft); }
    // Once a frame: a second goes when a whole second has passed since the last one, or at
    // once when the clock went back.
    void tick();
    void draw();
    // The text draw shows; empty when no seconds remain.
    void shownText(char* out, int size) const;
    void reset();

    uint16_t m_topY = 0;
    uint16_t m_timeStyle = kCountdownClock;
    uint32_t m_secondsLeft = 0;
    uint32_t m_lastDecrement = 0;  // ms
    cTEXT* m_text = nullptr;       // null: the banners' own text object
    char m_format[kCountdownFormatSize] = {};
};

extern Countdown s_countdowns[2];

// The band's top for every countdown the server starts: a twelfth of the screen down.
int countdownBarTop();

// Stops both (the map reset, tests).
void resetCountdowns();
