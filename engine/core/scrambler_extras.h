#pragma once
// Scramblers of the same key families as the request and table scramblers that the
// client keeps but does not call: key-row tables, a random bit mask, a seeded add with
// its own parameters, a 71-byte XOR keystream, the listed-account test, and two
// mechanical helpers, the second table descrambler and the two parameter copies. Their
// values are in key_material.h.
#include <cstddef>
#include <cstdint>

#include "engine/core/key_material.h"

// A table of key rows: an 8-byte head (u32 row count, u32 seed) and 73 rows of 93 bytes.
constexpr int kKeyTableRows = 73;
struct PacketKeyTable {
    uint8_t head[8];
    uint8_t rows[kKeyTableRows][kPacketKeyRowSize];
};
static_assert(sizeof(PacketKeyTable) == 8 + 73 * 93);

// Fills the table from the seeded signed draw: each byte is a draw below `range` minus
// half the range.
void makePacketKeyRows(PacketKeyTable* table, uint32_t seed, int32_t range);
// Adds (subtracts) row n cyclically over the buffer; nothing for a row outside the table.
void addKeyRowFromTable(const PacketKeyTable* table, int row, uint8_t* buffer, size_t length);
void subtractKeyRowFromTable(const PacketKeyTable* table, int row, uint8_t* buffer, size_t length);
// Copies a 93-byte row into row n; 0 for a row outside the table.
int setKeyRow(PacketKeyTable* table, int row, const uint8_t* keyRow);

// A 16-bit mask with 11 distinct bits chosen by the calling thread's generator.
uint16_t randomBitMask();

// Seeded add with its own two parameters; returns the sum of the bytes before the change
// and reseeds the generator from the calendar time. The twin subtracts and returns the sum
// of the resulting bytes.
uint32_t seededAddWithSum(uint32_t seed, uint8_t* buffer, size_t length);
uint32_t seededSubtractWithSum(uint32_t seed, uint8_t* buffer, size_t length);

// The 71-byte XOR keystream, built once on first use.
void initXorKeyStream();
const uint8_t* xorKeyStream();
// XOR in place; XOR copy (from and to may not overlap); keystream position restarts at 0.
void xorKeyStreamInPlace(uint8_t* buffer, size_t length);
void xorKeyStreamCopy(const uint8_t* from, uint8_t* to, size_t length);
// Decodes an XOR-ed decimal text of `length` bytes (at most 31); 0 when it is not a number.
long xorDecodeDecimal(const uint8_t* encoded, size_t length);
// Decodes an XOR-ed little-endian 4-byte value.
uint32_t xorDecodeValue(const uint8_t encoded[4]);

// The second entry of the table descrambler: the same keyed XOR with the table code in force.
int descrambleTableDataCopy(uint8_t* block, size_t length);

// The two parameter copies: the seeded packet scrambler's modulus, offset and addend
// (M, N, A), and the check parameters (K, the session mask and power, P, Q) in their
// working values.
struct PacketScrambleParameters {
    uint32_t modulus;
    uint32_t offset;
    uint8_t addend;
};
struct CheckParameters {
    uint32_t key;
    uint32_t sessionMask;
    uint32_t sessionPower;
    uint32_t sequenceMultiplier;
    uint32_t sequenceDivisor;
};
void copyPacketScrambleParameters(PacketScrambleParameters* out);
void copyCheckParameters(CheckParameters* out);

// Whether the name is one of the listed accounts, without regard to case.
bool isListedAccount(const char* name);

// A 512-byte record with its flag: reset zeroes the bytes and sets the flag to 1.
struct Record512 {
    uint8_t bytes[512];
    int flag;
};
void resetRecord512(Record512* record);
// Deletes a file; true when it was there and is gone.
bool deleteFilePlain(const char* path);
