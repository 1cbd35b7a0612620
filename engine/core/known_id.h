#pragma once
// Two ids whose "none" is one value (a hero without a guild and a free place are both 0xFFFF;
// a hero before its join and a message's missing actor are both 0xFFFF) are the same only
// while the one held as known is a real id: "none" never matches "none".
#include <utility>

template <typename T, typename U>
constexpr bool sameKnownId(T known, U other, T none) {
    return known != none && std::cmp_equal(known, other);
}
