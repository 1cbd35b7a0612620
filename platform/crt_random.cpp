/*
 * Steps one 32-bit state per thread, wrapping modulo 2^32; seed 1 first yields 41.
 */
#include "platform/crt_random.h"

#include <cstdint>

namespace plat {
namespace {
thread_local uint32_t t_state = 1;
}

void crtSrand(unsigned seed) { t_state = seed; }

int crtRand() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

}  // namespace plat
