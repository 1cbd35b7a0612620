#pragma once
// Seeded byte scrambling of the login secret and the per-character user data. The two
// routines are inverse for the same seed and return the same sum, which callers keep as
// a check value.
#include <cstddef>
#include <cstdint>

// Adds one seeded draw to each byte. Returns the sum of the bytes before the change and
// leaves the calling thread's generator reseeded from the calendar time.
uint32_t scrambleBytes(uint32_t seed, uint8_t* buffer, size_t length);
// Subtracts the same draws. Returns the sum of the resulting bytes; the generator is left
// where the draws ended.
uint32_t descrambleBytes(uint32_t seed, uint8_t* buffer, size_t length);

// The same walk for a caller's own range of draws (-range..range): what the two routines
// above do with the packet scrambler's range.
uint32_t addSeededDraws(uint32_t seed, int32_t range, uint8_t* buffer, size_t length);
uint32_t subtractSeededDraws(uint32_t seed, int32_t range, uint8_t* buffer, size_t length);
