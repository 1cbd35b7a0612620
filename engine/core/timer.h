#pragma once
// The engine's timer: its static instance paces the frames (a period per frame, lateness
// carried as a balance, early frames wait in 1 ms sleeps, late frames skip drawing up to
// 16 times in a row), and it doubles as a stopwatch over the performance counter.
#include <cstdint>

class cTIMER {
public:
    cTIMER();

    int init(int framesPerSecond);  // period := 1000000 / rate; rate <= 0 = no limit
    void restart();
    int tick();  // 1 when the caller should skip drawing this frame
    void startCount();
    uint32_t stopCount();  // counter quarters since startCount; 0 when not started

    // The older programs measure with the performance counter and check it once: its
    // frequency / 4 (0 when the counter does not work, after the error box).
    static uint64_t counterFrequency();

    uint64_t m_qwPeriod = 0;    // microseconds per frame; 0 = no limit
    uint64_t m_qwLastTime = 0;  // microseconds (milliseconds x 1000)
    int64_t m_iBalance = 0;     // accumulated lateness; negative = early
    uint64_t m_qwCountStart = 0;
    int m_iLateCount = 0;
};

// The client's frame-pacing instance.
extern cTIMER s_frameTimer;

// Tests: forget the counter check of the older programs.
void resetTimerCounterCheck();
