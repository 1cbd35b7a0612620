/*
 * Groups frames by whole seconds of the tick count; the first call in a new second publishes the
 * old count, then starts again.
 */
#include "engine/core/frame_rate.h"

#include "platform/clock.h"

namespace {
uint32_t s_second = 0;
int s_counted = 0;
int s_lastSecond = 0;
}  // namespace

void countFrameRate() {
    const uint32_t now = plat::tickCount() / 1000;
    if (now != s_second) {
        s_lastSecond = s_counted;
        s_counted = 0;
        s_second = now;
    }
    ++s_counted;
}

int frameRate() { return s_lastSecond; }

void resetFrameRate() {
    s_second = 0;
    s_counted = 0;
    s_lastSecond = 0;
}
