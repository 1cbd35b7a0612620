/*
 * Maps C runtime draws to a range, using one draw for a nonzero randomInt and two for randomBig
 * above 32768.
 */
#include "engine/core/random.h"

#include <cstdint>

#include "platform/crt_random.h"

int randomInt(int n) {
    if (n > 0) return plat::crtRand() % n;
    if (n == 0) return 0;
    // Widened before negating, because the negative of INT_MIN does not fit in an int.
    const int64_t m = -static_cast<int64_t>(n);
    return -static_cast<int>(plat::crtRand() % m);
}

int randomBig(int n) {
    if (n <= 32768) return randomInt(n);
    const int high = plat::crtRand();
    const int low = plat::crtRand() & 32767;
    if (n % 32768 == 0) return (high % (n / 32768)) * 32768 + low;
    const int64_t d = low + static_cast<int64_t>(high % (n / 32768 + 1)) * 32768;
    return static_cast<int>(static_cast<int64_t>(n) * d / (n | 32767));
}
