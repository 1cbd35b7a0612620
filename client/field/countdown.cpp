/*
 * Keeps the two countdown banners: a start stores the seconds, position, style and optional
 * format, tick takes seconds off against the platform clock, and draw prints what shownText
 * builds. Zero seconds left is the stopped state, in which tick, draw and shownText do nothing
 * visible. Banners without a text object of their own share one.
 */
#include "client/field/countdown.h"

#include <cstdio>

#include "client/data/text_table.h"
#include "client/state/config_record.h"
#include "engine/core/text_bytes.h"
#include "engine/render/primitives.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

Countdown s_countdowns[2];

namespace {

constexpr int kHoursText = 1176, kMinutesText = 1177, kSecondsText = 1178;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kBannerFontSlot = 0;

cTEXT s_countdownText;

// The shared text object gets its font on first use, recognised by a font height still 0, so no
// font is set during static initialisation.
cTEXT& textOf(const Countdown& c) {
    if (c.m_text) return *c.m_text;
    if (s_countdownText.m_iFontHeight == 0) s_countdownText.SetFont(kBannerFontSlot, 1);
    return s_countdownText;
}

}  // namespace

void Countdown::start(int seconds, int topY, const char* format, int timeStyle) {
    // Negative seconds would turn into a huge unsigned count, so they become 0, which means
    // stopped.
    m_secondsLeft = seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
    m_topY = static_cast<uint16_t>(topY < 0 ? 0 : topY);
    m_timeStyle = static_cast<uint16_t>(timeStyle ? kCountdownClock : kCountdownPlain);
    m_lastDecrement = plat::tickCount();
    // Emptied first, so a start without a format does not inherit the last one.
    m_format[0] = '\0';
    if (format) copyTextDbcs(m_format, format, sizeof m_format);
}

void Countdown::start(int seconds, cTEXT* text, int topY, int timeStyle) {
    m_text = text;
    start(seconds, topY, nullptr, timeStyle);
}

void Countdown::startWithFormat(int seconds, cTEXT* text, int topY, const char* format, int timeStyle) {
    m_text = text;
    // An empty format counts as none in shownText, so null and "" show the bare time.
    start(seconds, topY, format ? format : "", timeStyle);
}

void Countdown::stop() { m_secondsLeft = 0; }

void Countdown::reset() {
    // The text object outlives the reset; everything else returns to its defaults.
    cTEXT* text = m_text;
    *this = Countdown{};
    m_text = text;
}

// At most one second goes per call. With the last step at 5000, a call at 6001 moves it to 6000;
// after a stall until 8500 the following frames catch up one by one. The sum is taken in 64 bits
// so that it cannot wrap near the end of the tick range.
void Countdown::tick() {
    if (m_secondsLeft == 0) return;
    const uint32_t now = plat::tickCount();
    if (now < m_lastDecrement) {
        m_lastDecrement = now;
        --m_secondsLeft;
    } else if (static_cast<uint64_t>(now) > uint64_t{m_lastDecrement} + 1000) {
        // Exactly a second on, so a slow frame does not stretch the count.
        m_lastDecrement += 1000;
        --m_secondsLeft;
    }
}

void Countdown::shownText(char* out, int size) const {
    if (!out || size <= 0) return;
    out[0] = '\0';
    if (m_secondsLeft == 0) return;
    const int s = static_cast<int>(m_secondsLeft > 0x7fffffff ? 0x7fffffff : m_secondsLeft);
    char time[256];
    // In the clock style 7325 seconds give 2, 2 and 5, and 125 seconds give 2 and 5.
    if (m_timeStyle == kCountdownPlain) std::snprintf(time, sizeof time, "%d", s);
    else if (s >= 3600) formatMessage(time, sizeof time, kHoursText, "ddd", s / 3600, s / 60 % 60, s % 60);
    else if (s >= 60) formatMessage(time, sizeof time, kMinutesText, "dd", s / 60, s % 60);
    else formatMessage(time, sizeof time, kSecondsText, "d", s);
    if (!m_format[0]) {
        copyTextDbcs(out, time, static_cast<size_t>(size));
        return;
    }
    // The format comes from a message text: it is applied only when it asks for what is given.
    if (m_timeStyle == kCountdownPlain) formatText(out, static_cast<size_t>(size), m_format, "d", s);
    else formatText(out, static_cast<size_t>(size), m_format, "s", time);
}

void Countdown::draw() {
    if (m_secondsLeft == 0) return;
    char shown[512];
    shownText(shown, sizeof shown);
    cTEXT& text = textOf(*this);
    halfFillRect(0, 0, m_topY, s_screenWidth - 1, m_topY + text.m_iFontHeight);
    text.PrintCenter(s_screenWidth / 2, m_topY, kWhite, "%s", shown);
}

void resetCountdowns() {
    for (Countdown& c : s_countdowns) c.reset();
}

int countdownBarTop() { return s_screenHeight / 12; }
