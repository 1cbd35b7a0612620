/*
 * Paces frames on the millisecond clock and measures short spans on the performance counter. tick
 * adds the time since the last frame to a balance, sleeps while it is early and asks the caller to
 * skip drawing when it is a period or more late; until init has set a rate it just sleeps 1 ms.
 * The counter check runs once and its result is shared by the timers.
 */
#include "engine/core/timer.h"

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "platform/clock.h"

cTIMER s_frameTimer;

namespace {

bool s_counterChecked = false;
uint64_t s_counterQuarterFrequency = 0;

uint64_t checkCounter() {
    if (!s_counterChecked) {
        // Set first, so a counter that does not work brings up the error box once and later calls
        // return the stored 0.
        s_counterChecked = true;
        const uint64_t frequency = plat::perfFrequency();
        if (frequency == 0) {
            showErrorMessage("Error!! in cTIMER :: cTIMER", "system not surpport QueryPerformanceCounter");
            s_counterQuarterFrequency = 0;
        } else {
            s_counterQuarterFrequency = frequency / 4;
        }
    }
    return s_counterQuarterFrequency;
}

uint64_t nowMicroseconds() { return static_cast<uint64_t>(plat::tickCount()) * 1000u; }

// Microseconds between two readings of the 32-bit millisecond clock, across its wrap.
int64_t elapsedMicroseconds(uint64_t from, uint64_t to) {
    const uint32_t fromMs = static_cast<uint32_t>(from / 1000u);
    const uint32_t toMs = static_cast<uint32_t>(to / 1000u);
    // The unsigned difference holds across the wrap: from 4294967290 ms to 4 ms gives 10 ms, so
    // 10000.
    return static_cast<int64_t>(static_cast<uint32_t>(toMs - fromMs)) * 1000;
}

}  // namespace

cTIMER::cTIMER() {
    // Static timers are built before main sets the flavour; the check then happens at
    // the first counterFrequency().
    if (engineFlavour() != EngineFlavour::Client) checkCounter();
}

uint64_t cTIMER::counterFrequency() { return checkCounter(); }

int cTIMER::init(int framesPerSecond) {
    if (framesPerSecond > 0) {
        m_qwPeriod = 1000000u / static_cast<uint64_t>(framesPerSecond);
        m_qwLastTime = nowMicroseconds();
    } else {
        m_qwPeriod = 0;
    }
    return 1;
}

void cTIMER::restart() { m_qwLastTime = nowMicroseconds(); }

int cTIMER::tick() {
    if (m_qwPeriod == 0) {
        plat::sleepMs(1);
        return 0;
    }
    uint64_t now = nowMicroseconds();
    m_iBalance += elapsedMicroseconds(m_qwLastTime, now) - static_cast<int64_t>(m_qwPeriod);
    if (m_iBalance < 0) {
        while (m_iBalance < 0) {
            plat::sleepMs(1);
            const uint64_t later = nowMicroseconds();
            m_iBalance += elapsedMicroseconds(now, later);
            now = later;
        }
        m_qwLastTime = now;
        m_iLateCount = 0;
        return 0;
    }
    m_qwLastTime = now;
    if (m_iBalance >= static_cast<int64_t>(m_qwPeriod) && ++m_iLateCount <= 16) return 1;
    // Lateness below one period is forgotten here, and so is a longer one after 16 skipped frames
    // in a row.
    m_iBalance = 0;
    m_iLateCount = 0;
    return 0;
}

void cTIMER::startCount() {
    m_qwCountStart = static_cast<uint32_t>(plat::perfCounter()) / 4u;
}

uint32_t cTIMER::stopCount() {
    if (m_qwCountStart == 0) return 0;
    const int64_t now = static_cast<uint32_t>(plat::perfCounter()) / 4u;
    int64_t diff = now - static_cast<int64_t>(m_qwCountStart);
    // Both readings lie below 2^30 (32 bits / 4), so one wrap adds 0x40000000: start 0x3FFFFFFF
    // and now 5 give 6.
    if (diff < 0) diff += 0x40000000;
    m_qwCountStart = 0;
    return static_cast<uint32_t>(diff);
}

void resetTimerCounterCheck() {
    s_counterChecked = false;
    s_counterQuarterFrequency = 0;
}
