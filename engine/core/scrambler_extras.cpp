/*
 * Applies keyed byte transforms to buffers the caller owns, with small decoding, copying and reset
 * helpers beside them. The key-row functions check the row number, then pass that row of a
 * PacketKeyTable to the packet scrambler's cyclic add or subtract. The XOR functions share one
 * static keystream that xorKeyStream builds when needed, so callers need no set-up call.
 * makePacketKeyRows and randomBitMask draw from the thread's C runtime generator and move its
 * state on for whatever draws next.
 */
#include "engine/core/scrambler_extras.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/packet_scramble.h"
#include "engine/core/strings.h"
#include "engine/core/table_scramble.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/fs.h"

void makePacketKeyRows(PacketKeyTable* table, uint32_t seed, int32_t range) {
    writeU32LE(table->head, kKeyTableRows);
    writeU32LE(table->head + 4, seed);
    plat::crtSrand(seed);
    // Subtracting half the range centres the draws around zero, stored modulo 256: with range 10,
    // draws 0 to 9 become -5 to 4, and -5 is stored as 251.
    for (auto& row : table->rows)
        for (uint8_t& b : row) b = static_cast<uint8_t>(randomSigned(range) - range / 2);
}

void addKeyRowFromTable(const PacketKeyTable* table, int row, uint8_t* buffer, size_t length) {
    if (row < 0 || row >= kKeyTableRows) return;
    addPacketKey(buffer, length, table->rows[row]);
}

void subtractKeyRowFromTable(const PacketKeyTable* table, int row, uint8_t* buffer, size_t length) {
    if (row < 0 || row >= kKeyTableRows) return;
    subtractPacketKey(buffer, length, table->rows[row]);
}

int setKeyRow(PacketKeyTable* table, int row, const uint8_t* keyRow) {
    if (row < 0 || row >= kKeyTableRows) return 0;
    std::memcpy(table->rows[row], keyRow, kPacketKeyRowSize);
    return 1;
}

uint16_t randomBitMask() {
    uint16_t mask = 0;
    // set counts new bits only, so a repeated bit costs another draw and the number of draws
    // varies from call to call.
    for (int set = 0; set < 11;) {
        const uint16_t bit = static_cast<uint16_t>(1u << randomSigned(16));
        if (mask & bit) continue;
        mask |= bit;
        ++set;
    }
    return mask;
}

namespace {

int32_t seededRange(uint32_t seed) { return static_cast<int32_t>(seed % kSeededAddModulus + kSeededAddOffset); }

}  // namespace

uint32_t seededAddWithSum(uint32_t seed, uint8_t* buffer, size_t length) {
    return addSeededDraws(seed, seededRange(seed), buffer, length);
}

uint32_t seededSubtractWithSum(uint32_t seed, uint8_t* buffer, size_t length) {
    return subtractSeededDraws(seed, seededRange(seed), buffer, length);
}

namespace {

uint8_t s_xorKey[kXorKeyStreamLength];
bool s_xorKeyReady = false;

}  // namespace

void initXorKeyStream() {
    if (s_xorKeyReady) return;
    // The text and the correction each repeat at their own length, and their sum is cut to a byte.
    for (int i = 0; i < kXorKeyStreamLength; ++i)
        s_xorKey[i] = static_cast<uint8_t>(kXorKeyText[i % kXorKeyTextLength] + kXorKeyCorrection[i % kXorKeyCorrectionLength]);
    s_xorKeyReady = true;
}

const uint8_t* xorKeyStream() {
    initXorKeyStream();
    return s_xorKey;
}

void xorKeyStreamInPlace(uint8_t* buffer, size_t length) {
    const uint8_t* key = xorKeyStream();
    // A second pass restores the buffer. Data handled in pieces matches a single pass only if each
    // piece but the last is a multiple of the keystream length.
    for (size_t i = 0; i < length; ++i) buffer[i] ^= key[i % kXorKeyStreamLength];
}

void xorKeyStreamCopy(const uint8_t* from, uint8_t* to, size_t length) {
    const uint8_t* key = xorKeyStream();
    for (size_t i = 0; i < length; ++i) to[i] = from[i] ^ key[i % kXorKeyStreamLength];
}

long xorDecodeDecimal(const uint8_t* encoded, size_t length) {
    char text[32] = {};
    // A length of 32 would leave no room for the terminating zero.
    if (length >= sizeof(text)) return 0;
    xorKeyStreamCopy(encoded, reinterpret_cast<uint8_t*>(text), length);
    text[length] = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Parsing must take at least one digit and reach the terminator: "12a" and an empty text both
    // give 0, which callers cannot tell from a decoded 0.
    return end != text && *end == 0 ? v : 0;
}

uint32_t xorDecodeValue(const uint8_t encoded[4]) {
    uint8_t plain[4];
    xorKeyStreamCopy(encoded, plain, 4);
    return readU32LE(plain);
}

bool isListedAccount(const char* name) {
    if (!name) return false;
    for (const char* listed : kListedAccounts)
        if (compareTextNoCase(name, listed) == 0) return true;
    return false;
}

int descrambleTableDataCopy(uint8_t* block, size_t length) { return descrambleTableData(block, length); }

void copyPacketScrambleParameters(PacketScrambleParameters* out) {
    *out = {kPacketScrambleModulus, kPacketScrambleOffset, kPacketScrambleAddend};
}

void copyCheckParameters(CheckParameters* out) {
    *out = {kPacketCheckKey, kPacketCheckSessionMask, kPacketCheckSessionPower, kSequenceMultiplier, kSequenceDivisor};
}

void resetRecord512(Record512* record) {
    std::memset(record->bytes, 0, sizeof(record->bytes));
    record->flag = 1;
}

// A null path returns false without reaching the file system.
bool deleteFilePlain(const char* path) { return path && plat::removeFile(path); }
