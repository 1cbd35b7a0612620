#pragma once
// The screen shake: sources placed by skills, charges and server events, each with a
// strength in pixels, a life in milliseconds and an optional radius around a map point. The
// strongest source that reaches the camera's focus shakes the picture up and down by its
// strength on every other frame. Main thread only.
#include <cstdint>

#include "engine/core/fixed_math.h"

constexpr int kShakePoolSize = 100;
constexpr uint16_t kShakeFree = 0xffff;
// The player's option of "config.cfg" that turns the shake off.
constexpr int32_t kConfigNoScreenShake = 0x1000;

struct ShakeSource {
    uint16_t id = kShakeFree;  // own index while live
    uint32_t start = 0;        // ms
    int32_t duration = 0;      // ms
    int32_t strength = 0;      // pixels
    int32_t radius = 0;        // pixels, 0 = everywhere
    int32_t x = 0, y = 0;      // map pixels
};

class TimedEffectPool {
public:
    TimedEffectPool() { reset(); }

    // 1 when the source was taken; 0 when the player turned shaking off or 100 are live.
    int add(int x, int y, int strength, int durationMs, int radius);
    // Frees what has run out, then hands the winner's offset to the canvas. The play frame
    // calls it on even frames.
    void update();
    // Every source free, the counters at their start.
    void reset();

    const ShakeSource& entry(int index) const { return m_entries[index]; }
    int liveCount() const { return m_count; }
    // The offset the last update handed on, (0, 0) when nothing shook.
    IntPoint lastOffset() const { return m_lastOffset; }

private:
    // The index of the strongest live source that reaches the focus point, or -1.
    int findWinner() const;

    ShakeSource m_entries[kShakePoolSize];
    uint32_t m_updateCounter = 0;
    int m_count = 0;
    int m_lowestFree = 0;
    IntPoint m_lastOffset{0, 0};
};

extern TimedEffectPool s_screenShakePool;
