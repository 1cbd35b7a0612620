#pragma once
// Time for the whole program. Every reading goes through here so that tests can
// swap the monotonic clock for one they advance by hand.
#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start; wraps after 49.7 days like the game expects.
uint32_t tickCount();
// High-resolution counter and its ticks per second.
uint64_t perfCounter();
uint64_t perfFrequency();
// Sleeps; under the manual clock it advances that clock instead and returns at once.
void sleepMs(uint32_t ms);

struct LocalTime {
    int year;     // four digits
    int month;    // 1..12
    int day;      // 1..31
    int hour;     // 0..23
    int minute;
    int second;
    int weekday;  // 0 = Sunday
    int millisecond;
};
LocalTime localTime();
// Seconds since 1970 (the calendar time of the C library).
int64_t calendarTime();

// Test control: a manual clock, started at the given microsecond value. While it is on,
// tickCount/perfCounter read it, sleepMs advances it, and localTime/calendarTime report
// the fixed calendar time set here plus the advanced seconds.
void useManualClock(uint64_t startMicroseconds = 0);
void advanceManualClock(uint64_t microseconds);
void setManualCalendar(const LocalTime& t);
void useSystemClock();
bool manualClockActive();

}  // namespace plat
