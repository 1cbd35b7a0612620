/*
 * Serves monotonic and calendar time from either the POSIX clocks or a hand-driven counter, chosen
 * by one atomic flag. In manual mode a single microsecond count feeds ticks, sleeps and the
 * calendar, so they advance together. The manual calendar is a stored date plus the count's growth
 * since a recorded base; setting the date or restarting the manual clock moves that base.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <time.h>

namespace plat {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualUs{0};
std::mutex g_calendarMutex;
LocalTime g_manualCalendar{2024, 1, 1, 0, 0, 0, 1, 0};
uint64_t g_manualCalendarBaseUs = 0;

uint64_t monotonicUs() {
    if (g_manual.load(std::memory_order_acquire)) return g_manualUs.load(std::memory_order_acquire);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// Counts days from 1970-01-01. The year is taken to start in March, which puts the leap day last.
// For 2024-01-01, y becomes 2023, era 5, yoe 23, doy 306 and doe 8706, giving 730485 + 8706 -
// 719468 = 19723.
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

uint32_t tickCount() { return static_cast<uint32_t>(monotonicUs() / 1000u); }
uint64_t perfCounter() { return monotonicUs(); }
uint64_t perfFrequency() { return 1000000u; }

void sleepMs(uint32_t ms) {
    if (g_manual.load(std::memory_order_acquire)) {
        g_manualUs.fetch_add(static_cast<uint64_t>(ms) * 1000u, std::memory_order_acq_rel);
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000L)};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in ts, and the
    // loop sleeps only that.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

int64_t calendarTime() {
    if (g_manual.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_calendarMutex);
        const LocalTime& c = g_manualCalendar;
        int64_t secs = daysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
        return secs + static_cast<int64_t>((g_manualUs.load() - g_manualCalendarBaseUs) / 1000000u);
    }
    return static_cast<int64_t>(::time(nullptr));
}

LocalTime localTime() {
    LocalTime out{};
    time_t t;
    int ms;
    if (g_manual.load(std::memory_order_acquire)) {
        // The manual calendar is a plain wall time; advance it in UTC arithmetic.
        t = static_cast<time_t>(calendarTime());
        ms = static_cast<int>(((g_manualUs.load() - g_manualCalendarBaseUs) / 1000u) % 1000u);
        tm parts{};
        gmtime_r(&t, &parts);
        // tm counts years from 1900 and months from 0. The weekday is worked out from the date,
        // not taken from the stored calendar.
        out = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
               parts.tm_min,         parts.tm_sec,     parts.tm_wday, ms};
        return out;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    t = ts.tv_sec;
    ms = static_cast<int>(ts.tv_nsec / 1000000L);
    tm parts{};
    localtime_r(&t, &parts);
    out = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
           parts.tm_min,         parts.tm_sec,     parts.tm_wday, ms};
    return out;
}

void useManualClock(uint64_t startMicroseconds) {
    g_manualUs.store(startMicroseconds, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(g_calendarMutex);
        g_manualCalendarBaseUs = startMicroseconds;
    }
    // Turned on last, so a thread that sees the flag also sees the new start value.
    g_manual.store(true, std::memory_order_release);
}

void advanceManualClock(uint64_t microseconds) { g_manualUs.fetch_add(microseconds, std::memory_order_acq_rel); }

void setManualCalendar(const LocalTime& t) {
    std::lock_guard<std::mutex> lock(g_calendarMutex);
    g_manualCalendar = t;
    // With the base at the current count, elapsed time restarts from zero and the calendar begins
    // at t.
    g_manualCalendarBaseUs = g_manualUs.load();
}

void useSystemClock() { g_manual.store(false, std::memory_order_release); }
bool manualClockActive() { return g_manual.load(std::memory_order_acquire); }

}  // namespace plat
