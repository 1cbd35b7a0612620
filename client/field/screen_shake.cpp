#include "client/field/screen_shake.h"

#include <algorithm>

#include "client/field/actor_manager.h"
#include "client/field/iso_geometry.h"
#include "client/state/config_record.h"
#include "engine/display/canvas.h"
#include "platform/clock.h"

TimedEffectPool s_screenShakePool;

void TimedEffectPool::reset() {
    // The sources are freed with the count: a live source left behind an emptied count would
    // later expire into a negative count and be written over while it still shakes.
    for (ShakeSource& s : m_entries) s = ShakeSource{};
    m_updateCounter = 0;
    m_count = 0;
    m_lowestFree = 0;
    m_lastOffset = {0, 0};
}

int TimedEffectPool::add(int x, int y, int strength, int durationMs, int radius) {
    if ((s_clientConfig.flags & kConfigNoScreenShake) || m_count >= kShakePoolSize) return 0;
    const int index = m_lowestFree;
    ShakeSource& s = m_entries[index];
    s.id = static_cast<uint16_t>(index);
    s.start = plat::tickCount();
    s.duration = durationMs;
    s.strength = strength;
    s.radius = radius;
    s.x = x;
    s.y = y;
    // The source just written is live whether or not another free entry follows, so it is
    // counted; with none left the next add is refused by the count instead of overwriting it.
    ++m_count;
    m_lowestFree = kShakePoolSize;
    for (int i = index + 1; i < kShakePoolSize; ++i) {
        if (m_entries[i].id == kShakeFree) {
            m_lowestFree = i;
            break;
        }
    }
    return 1;
}

int TimedEffectPool::findWinner() const {
    int32_t fx = 0, fy = 0;
    const bool haveFocus = s_actorManager.getFocusPoint(&fx, &fy) != 0;
    int winner = -1;
    for (int i = 0; i < kShakePoolSize; ++i) {
        const ShakeSource& s = m_entries[i];
        if (s.id == kShakeFree || s.strength <= 0) continue;
        if (s.radius != 0) {
            if (!haveFocus) continue;
            const int64_t reach = static_cast<int64_t>(s.radius) * s.radius;
            if (getIsoDistanceSq(fx, fy, s.x, s.y) > reach) continue;
        }
        if (winner < 0 || s.strength > m_entries[winner].strength) winner = i;
    }
    return winner;
}

void TimedEffectPool::update() {
    const uint32_t now = plat::tickCount();
    for (int i = 0; i < kShakePoolSize; ++i) {
        ShakeSource& s = m_entries[i];
        if (s.id == kShakeFree) continue;
        // A start in the future means the clock wrapped; such a source is over too.
        const bool over = now < s.start || static_cast<int64_t>(now) >= int64_t{s.start} + s.duration;
        if (!over) continue;
        s = ShakeSource{};
        --m_count;
        m_lowestFree = std::min(m_lowestFree, i);
    }
    const bool oddBefore = (m_updateCounter & 1) != 0;
    ++m_updateCounter;
    m_lastOffset = {0, 0};
    const int winner = findWinner();
    if (winner < 0) return;
    moveByDirection(&m_lastOffset, oddBefore ? 270 : 90, m_entries[winner].strength);
    s_canvas.shake(m_lastOffset.x, m_lastOffset.y);
}
