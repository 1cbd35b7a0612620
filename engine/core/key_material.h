#pragma once
// Every key, scrambler parameter and cipher constant of the program lives here and nowhere
// else. The server side (and the tools that write data files and containers) must use
// the same values; changing any of them breaks compatibility with both.
//
// How the values were chosen: the byte tables and the 32-bit words K, the login check
// value and the seeds were drawn once from the operating system's random source when this
// file was written and carry no meaning. The small parameters were picked by hand to meet
// the constraints written beside each of them.
#include <cstddef>
#include <cstdint>

// ---- Seeded packet scrambler (login-phase requests) and seeded byte scrambling ----
// range = (seed mod M) + N; each byte gets a draw below the range plus the addend A.
// M is prime so neighbouring opcodes land on different ranges; N keeps the range at
// least 160 so that every byte is disturbed by a wide spread of values.
inline constexpr uint32_t kPacketScrambleModulus = 97;    // M
inline constexpr uint32_t kPacketScrambleOffset = 160;    // N
inline constexpr uint8_t kPacketScrambleAddend = 0x5B;    // A

// ---- Check word and send sequence of the keyed requests ----
// check = (sequence + (session & mask) * power) XOR K XOR second. The power is 2^15 so
// that the session bits sit right above the 15-bit sequence and the check splits back
// into a top bit and a 15-bit sequence.
inline constexpr uint32_t kPacketCheckKey = 0x68AAAFA7;        // K
inline constexpr uint32_t kPacketCheckSessionMask = 0x0000FFFF;
inline constexpr uint32_t kPacketCheckSessionPower = 0x8000;
// next = (s * P) / Q + 1, wrapped once by W when it reaches the top of the 15-bit range.
// P/Q is below 2 so one wrap brings every 15-bit input back into range; W lies between
// (0x7FFF * P / Q + 1) - 0x7FFF and 0x7FFF for the same reason.
inline constexpr uint32_t kSequenceMultiplier = 40503;  // P
inline constexpr uint32_t kSequenceDivisor = 32768;     // Q
inline constexpr uint32_t kSequenceTop = 0x7FFF;
inline constexpr uint32_t kSequenceWrap = 32747;        // W
static_assert(kSequenceMultiplier < 2 * kSequenceDivisor);
static_assert(uint64_t{kSequenceTop} * kSequenceMultiplier / kSequenceDivisor + 1 - kSequenceWrap < kSequenceTop);
static_assert(kSequenceWrap <= kSequenceTop);

// The 93-byte key row an agent uses until the game server sends its own.
inline constexpr int kPacketKeyRowSize = 93;
extern const uint8_t kDefaultPacketKeyRow[kPacketKeyRowSize];

// ---- Data-table scrambler ----
// Two tables of three 71-byte rows; the table code picks the row, the key byte at position
// p is the sum of both rows' bytes at p.
inline constexpr int kTableKeyRows = 3;
inline constexpr int kTableKeyLength = 71;
extern const uint8_t kTableKeyFirst[kTableKeyRows][kTableKeyLength];
extern const uint8_t kTableKeySecond[kTableKeyRows][kTableKeyLength];

// ---- Login constants shared with the login server ----
// Check value sent (scrambled with the login seed) so the server recognises the client.
extern const uint8_t kLoginCheckValue[4];
// Seeds the scrambling of the password field; also travels in the login request.
inline constexpr uint16_t kPasswordSeed = 0xCF97;
// Seed under which the portal secret is kept scrambled in memory.
inline constexpr uint32_t kPortalSecretSeed = 0x484CD7DC;
// Fixed seed from which the per-account key of the user-data files is built.
inline constexpr uint32_t kUserDataKeySeed = 0xEDC93B9B;

// ---- Enciphered data container ----
// key byte (o, p) = first[(o + p + kContainerIndexFirst) mod 326]
//                 + second[(p + kContainerIndexSecond) mod 308]   (mod 256)
inline constexpr int kContainerKeyFirstLength = 326;
inline constexpr int kContainerKeySecondLength = 308;
inline constexpr int kContainerPhaseCount = 326;
inline constexpr int kContainerIndexFirst = 311;
inline constexpr int kContainerIndexSecond = 137;
extern const uint8_t kContainerKeyFirst[kContainerKeyFirstLength];
extern const uint8_t kContainerKeySecond[kContainerKeySecondLength];
// Key offset from the header's key words A and B:
//   o = (|cA * A + cB * B| mod modulus) * numerator / denominator   (A, B as signed 32-bit)
// The fraction maps the remainder onto 0..325, the offsets that give distinct keystreams.
inline constexpr int64_t kContainerOffsetCoefA = 7;
inline constexpr int64_t kContainerOffsetCoefB = -3;
inline constexpr int64_t kContainerOffsetModulus = 1000;
inline constexpr int64_t kContainerOffsetNumerator = 326;
inline constexpr int64_t kContainerOffsetDenominator = 1000;
// Fallback search when the primary offset fails: every offset of [first, first + count)
// with phase 0, then the last kContainerSearchPhasedTail offsets of that range with
// every phase.
inline constexpr int kContainerSearchFirst = 0;
inline constexpr int kContainerSearchCount = 326;
inline constexpr int kContainerSearchPhasedTail = 8;

// The container's key offset for its two key words (always 0..325).
int containerKeyOffset(uint32_t keyWordA, uint32_t keyWordB);
// The keystream byte for key offset o (any value >= 0) and phase p (0..325).
uint8_t containerKeyByte(int keyOffset, int phase);

// ---- Scramblers the client keeps without calling them ----
// The seeded add with its own parameters: range = (seed mod modulus) + offset.
inline constexpr uint32_t kSeededAddModulus = 89;
inline constexpr uint32_t kSeededAddOffset = 144;
// The 71-byte XOR keystream: byte i = text[i mod 68] + correction[i mod 13] (mod 256).
inline constexpr int kXorKeyTextLength = 68;
inline constexpr int kXorKeyCorrectionLength = 13;
inline constexpr int kXorKeyStreamLength = 71;
extern const uint8_t kXorKeyText[kXorKeyTextLength];
extern const uint8_t kXorKeyCorrection[kXorKeyCorrectionLength];
// The chat evidence logs' row scramble: the seed is this addend plus the bytes of the
// account, character and login names; each scrambled byte gains crtRand() % the bound.
inline constexpr uint32_t kChatLogSeedAddend = 0x5A3C19E7;
inline constexpr int kChatLogAddBound = 251;
// The six account names of the listed-account test (compared without regard to case).
inline constexpr int kListedAccountCount = 6;
extern const char* const kListedAccounts[kListedAccountCount];

// ---- Text-file frame of the text and language files ----
// Key byte at counter c (0..325, wrapping) under phase p: containerKeyByte(p mod 326, c),
// so the frame needs no tables of its own. Form B has no phase word; the u32 at offset 0
// picks one of these two by its lowest bit.
inline constexpr uint32_t kTextFrameFixedPhases[2] = {0x0000009D, 0x000000E3};

// ---- Costume data body ----
// The body of "costume.dat" is XORed with a 326-byte key that repeats from its first byte:
//   key[i] = kContainerKeyFirst[i] + kContainerKeySecond[(i + shift) mod 308]   (mod 256)
// with shift = (seed * kCostumeShiftMultiplier + kCostumeShiftAddend) mod 308 over the
// unsigned seed word. The multiplier spreads neighbouring seeds over the table; any seed
// gives a valid shift.
inline constexpr int kCostumeKeyLength = 326;
inline constexpr uint32_t kCostumeShiftMultiplier = 0x9E3779B1;
inline constexpr uint32_t kCostumeShiftAddend = 0x2F;
static_assert(kCostumeKeyLength == kContainerKeyFirstLength);
// Position in the second table where the key of this seed starts (0..307).
int costumeKeyShift(int32_t seed);
// Fills the 326 key bytes of the seed word.
void makeCostumeKey(int32_t seed, uint8_t key[kCostumeKeyLength]);
// XORs size bytes with the key, the key's first byte on data[0].
void applyCostumeKey(int32_t seed, uint8_t* data, size_t size);
