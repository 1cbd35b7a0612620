/*
 * Converts the amounts of a server hit into the entries an actor stores, and an HP ratio into hit
 * points. The scaling builders share toHundredths, so its saturation covers both amounts of an
 * entry.
 */
#include "client/field/combat_amounts.h"

#include <algorithm>
#include <limits>

#include "client/net/messages/combat_messages.h"

int64_t toHundredths(int64_t amount) {
    // Tested before multiplying, since signed overflow is undefined; the divisions truncate toward
    // zero, so both limits times 100 still fit.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 100;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min() / 100;
    if (amount > kMax) return std::numeric_limits<int64_t>::max();
    if (amount < kMin) return std::numeric_limits<int64_t>::min();
    return amount * 100;
}

uint32_t clampToU32(int64_t amount) {
    if (amount < 0) return 0;
    if (amount > static_cast<int64_t>(UINT32_MAX)) return UINT32_MAX;
    return static_cast<uint32_t>(amount);
}

HitEntry scaledEntry(const CastHitEntry& sent) {
    return {toHundredths(sent.first), toHundredths(sent.second), sent.flags, sent.extra};
}

HitEntry unscaledEntry(const CastHitEntry& sent) { return {sent.first, sent.second, sent.flags, sent.extra}; }

HitEntry filledEntry(const CastHitEntry& sent) {
    // Flag 0x8000 alone keeps 12 as 12; with 0x28000 both bits are set and it becomes 1200.
    const bool asSent = (sent.flags & 0x8000) && !(sent.flags & 0x20000);
    return asSent ? unscaledEntry(sent) : scaledEntry(sent);
}

// Ratio 2500 of a maximum of 300 gives 75.
void setHpFromRatio(cACTOR& actor, uint16_t ratio) {
    // Within [min(0, maximum), maximum]: the 32-bit member holds it.
    const int64_t hp = int64_t{actor.m_iMaxHP} * std::min<uint16_t>(ratio, 10000) / 10000;
    actor.setHP(static_cast<int32_t>(std::max<int64_t>(1, hp)));
}
