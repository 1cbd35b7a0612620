/*
 * Adds and subtracts byte streams over request bodies and computes the check and sequence values.
 * The seeded pair reseeds the thread's C runtime generator and draws once per byte, so the two
 * undo each other only with the same seed and from the same first byte. The key-row pair works
 * from the caller's row alone and leaves the generator untouched.
 */
#include "engine/core/packet_scramble.h"

#include "engine/core/key_material.h"
#include "engine/core/random.h"
#include "platform/crt_random.h"

// The scramblers' name for the engine's signed draw; the same sequence either way.
int randomSigned(int32_t n) { return randomInt(n); }

namespace {

// range = (seed mod M) + N, always positive with the chosen parameters.
int32_t packetRange(uint32_t seed) {
    return static_cast<int32_t>(seed % kPacketScrambleModulus + kPacketScrambleOffset);
}

}  // namespace

int scramblePacketBody(uint8_t* body, size_t length, uint32_t seed) {
    plat::crtSrand(seed);
    const int32_t range = packetRange(seed);
    // The sums wrap modulo 256, which makes the inverse exact: 250 + 10 is stored as 4, and 4 - 10
    // gives 250 again.
    for (size_t i = 0; i < length; ++i)
        body[i] = static_cast<uint8_t>(body[i] + randomSigned(range) + kPacketScrambleAddend);
    return 1;
}

int unscramblePacketBody(uint8_t* body, size_t length, uint32_t seed) {
    plat::crtSrand(seed);
    const int32_t range = packetRange(seed);
    for (size_t i = 0; i < length; ++i)
        body[i] = static_cast<uint8_t>(body[i] - randomSigned(range) - kPacketScrambleAddend);
    return 1;
}

void addPacketKey(uint8_t* body, size_t length, const uint8_t* keyRow) {
    size_t i = 0;
    for (; i + kPacketKeyRowSize <= length; i += kPacketKeyRowSize)
        for (int k = 0; k < kPacketKeyRowSize; ++k) body[i + k] = static_cast<uint8_t>(body[i + k] + keyRow[k]);
    // The tail starts at key byte 0 because i is a multiple of the row size here: in a 100-byte
    // body the last 7 bytes take keyRow[0] to keyRow[6].
    for (int k = 0; i < length; ++i, ++k) body[i] = static_cast<uint8_t>(body[i] + keyRow[k]);
}

void subtractPacketKey(uint8_t* body, size_t length, const uint8_t* keyRow) {
    size_t i = 0;
    for (; i + kPacketKeyRowSize <= length; i += kPacketKeyRowSize)
        for (int k = 0; k < kPacketKeyRowSize; ++k) body[i + k] = static_cast<uint8_t>(body[i + k] - keyRow[k]);
    for (int k = 0; i < length; ++i, ++k) body[i] = static_cast<uint8_t>(body[i] - keyRow[k]);
}

uint32_t makePacketCheck(uint32_t sequence, uint32_t session, uint16_t second) {
    return (sequence + (session & kPacketCheckSessionMask) * kPacketCheckSessionPower) ^ kPacketCheckKey ^ second;
}

void splitPacketCheck(uint16_t check, uint16_t second, int* topBit, uint16_t* sequence) {
    // XOR undoes itself, so the same second gives back the low 16 bits of makePacketCheck's sum;
    // 0x8005 splits into top bit 1 and sequence 5.
    const uint16_t v = static_cast<uint16_t>(check ^ second ^ kPacketCheckKey);
    if (topBit) *topBit = v >> 15;
    if (sequence) *sequence = v & 0x7FFF;
}

uint32_t nextPacketSequence(uint32_t sequence) {
    uint32_t y = sequence * kSequenceMultiplier / kSequenceDivisor + 1;
    // A single subtraction, not a modulo: y drops below kSequenceTop only if it was under
    // kSequenceTop + kSequenceWrap.
    if (y >= kSequenceTop) y -= kSequenceWrap;
    return y;
}
