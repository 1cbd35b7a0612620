/*
 * Keeps a calendar date and time as plain fields, moves it forward, and turns the current local
 * time into text. Larger moves are built from single steps: an overflowing second calls the minute
 * step, that the hour step, then the day step, which asks daysInMonth where the month ends. The
 * text functions use no cDATETIME; they read the platform clock themselves and return static
 * buffers, one for each function.
 */
#include "engine/core/datetime.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace {
char s_dateShortText[64];
char s_timestampText[128];
char s_dateKoreanText[128];

// Korean unit words, code page 949.
const char kYear[] = "\xb3\xe2";    /* 년 */
const char kMonth[] = "\xbf\xf9";   /* 월 */
const char kDay[] = "\xc0\xcf";     /* 일 */
const char kHour[] = "\xbd\xc3";    /* 시 */
const char kMinute[] = "\xba\xd0";  /* 분 */
const char kSecond[] = "\xc3\xca";  /* 초 */
}  // namespace

// A short year is lifted by 2000 first, so 24 is tested as 2024 and gives 1; 2100 divides by 100
// but not by 400 and gives 0.
int isLeapYear(int year) {
    if (year < 2000) year += 2000;
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int daysInMonth(int year, int month) {
    static const int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return kDays[month];
}

cDATETIME::cDATETIME() { setNow(); }

cDATETIME::cDATETIME(int year, int month, int day, int hour, int minute, int second, int weekday)
    : m_wYear(static_cast<uint16_t>(year)),
      m_wMonth(static_cast<uint16_t>(month)),
      m_wDay(static_cast<uint16_t>(day)),
      m_wHour(static_cast<uint16_t>(hour)),
      m_wMinute(static_cast<uint16_t>(minute)),
      m_wSecond(static_cast<uint16_t>(second)),
      m_wWeekday(static_cast<uint16_t>(weekday)) {}

void cDATETIME::setNow() {
    const plat::LocalTime t = plat::localTime();
    m_wYear = static_cast<uint16_t>(t.year);
    m_wMonth = static_cast<uint16_t>(t.month);
    m_wDay = static_cast<uint16_t>(t.day);
    m_wHour = static_cast<uint16_t>(t.hour);
    m_wMinute = static_cast<uint16_t>(t.minute);
    m_wSecond = static_cast<uint16_t>(t.second);
    m_wWeekday = static_cast<uint16_t>(t.weekday);
}

// The current day counts as a whole day, an offset that cancels when two results with the same
// base are subtracted. From 2023 to 2 March 2024 01:05: 525600 for 2023, 86400 for January and
// February, 2880 for the day and 65, together 614945.
int cDATETIME::minutesSince(int baseYear) const {
    int minutes = 0;
    for (int y = baseYear; y < m_wYear; ++y) minutes += isLeapYear(y) ? 527040 : 525600;
    const int months = m_wMonth > 12 ? 12 : m_wMonth;
    for (int m = 1; m < months; ++m) minutes += 1440 * daysInMonth(m_wYear, m);
    return minutes + m_wDay * 1440 + m_wHour * 60 + m_wMinute;
}

void cDATETIME::nextDay() {
    ++m_wDay;
    // Compared after the increment: 29 February 2024 becomes 30, which exceeds 29, so the date
    // turns to 1 March.
    if (m_wDay > daysInMonth(m_wYear, m_wMonth)) {
        m_wDay = 1;
        ++m_wMonth;
        if (m_wMonth > 12) {
            m_wMonth = 1;
            ++m_wYear;
        }
    }
}

void cDATETIME::nextHour() {
    if (++m_wHour > 23) {
        m_wHour = 0;
        nextDay();
    }
}

void cDATETIME::nextMinute() {
    if (++m_wMinute > 59) {
        m_wMinute = 0;
        nextHour();
    }
}

void cDATETIME::nextSecond() {
    if (++m_wSecond > 59) {
        m_wSecond = 0;
        nextMinute();
    }
}

void cDATETIME::addDays(int n) {
    for (int i = 0; i < n; ++i) nextDay();
}

void cDATETIME::addHours(int n) {
    if (n <= 0) return;
    addDays(n / 24);
    for (int i = 0; i < n % 24; ++i) nextHour();
}

// Splits the count so that few small steps are needed: 90061 seconds become 25 hours, which
// addHours takes as one day and one hour, then one minute and one second.
void cDATETIME::addSeconds(int n) {
    if (n <= 0) return;
    addHours(n / 3600);
    for (int i = 0; i < (n % 3600) / 60; ++i) nextMinute();
    for (int i = 0; i < n % 60; ++i) nextSecond();
}

const char* formatDateTimeShort() {
    const plat::LocalTime t = plat::localTime();
    snprintf(s_dateShortText, sizeof s_dateShortText, "%.2d.%.2d.%.2d %.2d.%.2d.%.2d", t.year % 100, t.month, t.day,
             t.hour, t.minute, t.second);
    return s_dateShortText;
}

const char* formatTimestamp() {
    const plat::LocalTime t = plat::localTime();
    snprintf(s_timestampText, sizeof s_timestampText, "[%.2d%s %.2d%s %.2d%s %.2d%s %.2d%s %.2d%s] ", t.year % 100,
             kYear, t.month, kMonth, t.day, kDay, t.hour, kHour, t.minute, kMinute, t.second, kSecond);
    return s_timestampText;
}

// The six arguments only choose which parts appear, any nonzero value meaning yes; the numbers
// printed come from the clock.
const char* formatDateKorean(int year, int month, int day, int hour, int minute, int second) {
    const plat::LocalTime t = plat::localTime();
    char* out = s_dateKoreanText;
    size_t room = sizeof s_dateKoreanText;
    // Appends one part and advances only if it fitted whole, so out and room stay in step and a
    // later part would overwrite a cut one.
    auto put = [&](bool wanted, int value, const char* unit, const char* tail) {
        if (!wanted) return;
        const int n = snprintf(out, room, "%.2d%s%s", value, unit, tail);
        if (n > 0 && static_cast<size_t>(n) < room) {
            out += n;
            room -= static_cast<size_t>(n);
        }
    };
    s_dateKoreanText[0] = '\0';
    put(year, t.year % 100, kYear, " ");
    put(month, t.month, kMonth, " ");
    put(day, t.day, kDay, " ");
    put(hour, t.hour, kHour, " ");
    put(minute, t.minute, kMinute, " ");
    put(second, t.second, kSecond, "");
    // No blank after the last part shown.
    const size_t len = strlen(s_dateKoreanText);
    if (len > 0 && s_dateKoreanText[len - 1] == ' ') s_dateKoreanText[len - 1] = '\0';
    return s_dateKoreanText;
}
