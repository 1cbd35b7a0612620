#pragma once
// Calendar date-time record and its arithmetic (guild timetables, screenshots, logs and
// timed features). Years below 2000 count as 20xx in the leap rule.
#include <cstdint>

class cDATETIME {
public:
    cDATETIME();  // now
    cDATETIME(int year, int month, int day, int hour, int minute, int second, int weekday = 0);

    void setNow();
    int minutesSince(int baseYear) const;
    // Forward only; negative counts do nothing. The weekday is left as it is.
    void addDays(int n);
    void addHours(int n);
    void addSeconds(int n);

    uint16_t m_wYear = 0;
    uint16_t m_wMonth = 0;
    uint16_t m_wDay = 0;
    uint16_t m_wHour = 0;
    uint16_t m_wMinute = 0;
    uint16_t m_wSecond = 0;
    uint16_t m_wWeekday = 0;  // 0 = Sunday

private:
    void nextDay();
    void nextHour();
    void nextMinute();
    void nextSecond();
};

int isLeapYear(int year);
int daysInMonth(int year, int month);  // 0 for a month outside 1..12

// Texts of the current local time in static buffers (overwritten by the next call).
const char* formatDateTimeShort();  // "yy.mm.dd hh.mm.ss"
const char* formatTimestamp();      // "[yy년 mm월 dd일 hh시 mm분 ss초] " in code page 949
const char* formatDateKorean(int year, int month, int day, int hour, int minute, int second);
