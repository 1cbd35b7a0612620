/*
 * Shifts the bytes of a buffer by pseudo-random draws from a generator seeded by the caller, and
 * restores them by repeating the same draws and subtracting. Both directions derive the range from
 * the seed and must walk the bytes in the same order. Either way the sum covers the plain bytes.
 */
#include "engine/core/byte_scramble.h"

#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "platform/clock.h"
#include "platform/crt_random.h"

namespace {

// The seed is taken as a signed value here, unlike the packet scrambler.
int32_t byteRange(uint32_t seed) {
    // The remainder takes the sign of the seed, so a seed with its top bit set gives a range at or
    // below the offset.
    return static_cast<int32_t>(seed) % static_cast<int32_t>(kPacketScrambleModulus) +
           static_cast<int32_t>(kPacketScrambleOffset);
}

}  // namespace

uint32_t addSeededDraws(uint32_t seed, int32_t range, uint8_t* buffer, size_t length) {
    plat::crtSrand(seed);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        sum += buffer[i];
        // The cast wraps modulo 256, which subtraction undoes exactly: 250 plus a draw of 10 is
        // stored as 4, and 4 minus 10 returns to 250.
        buffer[i] = static_cast<uint8_t>(buffer[i] + randomSigned(range));
    }
    plat::crtSrand(static_cast<unsigned>(plat::calendarTime()));
    return sum;
}

uint32_t subtractSeededDraws(uint32_t seed, int32_t range, uint8_t* buffer, size_t length) {
    plat::crtSrand(seed);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<uint8_t>(buffer[i] - randomSigned(range));
        sum += buffer[i];
    }
    return sum;
}

uint32_t scrambleBytes(uint32_t seed, uint8_t* buffer, size_t length) {
    return addSeededDraws(seed, byteRange(seed), buffer, length);
}

uint32_t descrambleBytes(uint32_t seed, uint8_t* buffer, size_t length) {
    return subtractSeededDraws(seed, byteRange(seed), buffer, length);
}
