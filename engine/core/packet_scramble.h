#pragma once
// Scrambling of request bodies. Login-phase requests get a seeded random add; later
// requests get the agent's 93-byte key row added, a check word and a sequence value.
// The parameters are in key_material.h. The seeded routines reseed the calling thread's
// C runtime generator (plat::crtSrand), so whatever draws next on that thread continues
// from the scrambler's seed.
#include <cstddef>
#include <cstdint>

// 0 for n = 0; otherwise rand() % n, negated when n is negative (n+1 .. 0).
int randomSigned(int32_t n);

// Seeded add over the body (the seed is the request's opcode); returns 1. A zero-length
// body is left alone but the generator is still reseeded.
int scramblePacketBody(uint8_t* body, size_t length, uint32_t seed);
// The inverse, as the server applies it.
int unscramblePacketBody(uint8_t* body, size_t length, uint32_t seed);

// Adds (subtracts) the 93-byte key row cyclically over the body.
void addPacketKey(uint8_t* body, size_t length, const uint8_t* keyRow);
void subtractPacketKey(uint8_t* body, size_t length, const uint8_t* keyRow);

// The 32-bit check of a keyed request; its low 16 bits go into the header's check word.
uint32_t makePacketCheck(uint32_t sequence, uint32_t session, uint16_t second);
// Undoes the key of a received check word: (check XOR second XOR K) as 16 bits, split
// into its top bit (the session's lowest bit) and its low 15 bits (the sequence).
void splitPacketCheck(uint16_t check, uint16_t second, int* topBit, uint16_t* sequence);
// The sequence value that follows s (15-bit range for 15-bit inputs).
uint32_t nextPacketSequence(uint32_t sequence);
