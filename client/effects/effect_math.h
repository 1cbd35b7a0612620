#pragma once
// 64-bit amounts of the effects: a product that leaves the range saturates instead of
// wrapping into a hit of the other sign.
#include <cstdint>
#include <limits>

inline int64_t saturate64(__int128 v) {
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// a x b / divisor, truncated toward 0; divisor must not be 0.
inline int64_t mulDivSaturated(int64_t a, int64_t b, int64_t divisor) {
    return saturate64(static_cast<__int128>(a) * b / divisor);
}
