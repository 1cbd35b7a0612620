/*
 * Turns a packed skill file into an array of fixed-size record images, each placed in the slot its
 * own number names. loadPackedSkillTable checks the header, unscrambles a copy of the file and
 * hands its records one by one to expandPackedSkillRecord, which copies bytes through a table of
 * source offsets, then rearranges two flag words and rescales values. The expansion relies on the
 * loader having zeroed the output; the caller's file buffer is left unchanged.
 */
#include "client/data/packed_skill.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/table_key.h"
#include "engine/core/byte_order.h"

namespace {

struct ShiftRange {
    int start, end, delta;
};
// A destination byte from start up to, but not including, end is read from destination + delta.
// Together with the branches of computeSource the ranges cover 0 to 2091 without a gap. The
// furthest source is 2091 + 592 = 2683, so a record shorter than 2684 bytes leaves part of the
// image at 0.
constexpr ShiftRange kShiftRanges[] = {
    {0, 54, 16},        {54, 70, 48},       {70, 72, 48},       {72, 76, 54},       {76, 286, 56},
    {286, 312, 60},     {312, 320, 66},     {320, 406, 68},     {406, 412, 76},     {1052, 1062, 336},
    {1062, 1072, 338},  {1072, 1078, 340},  {1078, 1082, 342},  {1082, 1088, 344},  {1088, 1092, 348},
    {1092, 1168, 350},  {1168, 1236, 352},  {1236, 1276, 354},  {1276, 1328, 356},  {1524, 1632, 514},
    {1632, 1640, 518},  {1640, 1642, 520},  {1642, 1644, 518},  {1644, 1680, 518},  {1680, 1684, 516},
    {1684, 1696, 518},  {1696, 1700, 532},  {1700, 1772, 530},  {1772, 2092, 592},
};

struct BitMove {
    int destination, width, source;
};
constexpr BitMove kFlagsAt1708[] = {
    {0, 1, 0},   {1, 1, 1},   {2, 1, 2},    {3, 1, 3},    {4, 1, 4},    {5, 4, 5},    {9, 1, 9},    {10, 1, 10},
    {11, 1, 11}, {17, 1, 12}, {23, 1, 13},  {24, 4, 14},  {28, 1, 18},  {29, 1, 19},  {30, 1, 20},  {31, 1, 21},
};
constexpr BitMove kFlagsAt1712[] = {
    {7, 4, 0},   {11, 6, 4},  {17, 1, 10},  {18, 1, 11},  {19, 1, 12},  {20, 1, 13},  {21, 1, 14},
    {22, 1, 15}, {23, 1, 16}, {24, 1, 17},  {25, 1, 18},  {26, 1, 19},  {27, 4, 20},  {31, 1, 24},
};

template <size_t N>
uint32_t moveBits(uint32_t word, const BitMove (&moves)[N]) {
    uint32_t out = 0;
    // Bits that no move names are dropped. For {17, 1, 12} the word 0x1000 gives (0x1000 >> 12) &
    // 1 = 1, which lands on bit 17 as 0x20000.
    for (const BitMove& m : moves) {
        const uint32_t mask = (1u << m.width) - 1;
        out |= ((word >> m.source) & mask) << m.destination;
    }
    return out;
}

int computeSource(int d) {
    // Ten 64-byte entries are gathered from 90-byte ones whose tail is ordered differently. Offset
    // 476 has k = 1, j = 0 and reads 90 + 0 + 488 = 578; offset 468 has k = 0, j = 56 and reads 56
    // + 518 = 574.
    if (d >= 412 && d < 1052) {
        const int k = (d - 412) / 64, j = (d - 412) % 64;
        const int add = j < 52 ? 488 : j < 56 ? 496 : j < 58 ? 518 : j < 62 ? 494 : 514;
        return 90 * k + j + add;
    }
    if (d >= 1328 && d < 1520) {
        const int t = d - 1328;
        return 1684 + 38 * (t / 32) + t % 32;
    }
    if (d >= 1520 && d < 1524) return d + 514;
    for (const ShiftRange& r : kShiftRanges)
        if (d >= r.start && d < r.end) return d + r.delta;
    return -1;
}

const std::vector<int>& sourceTable() {
    // Computed on the first call and kept, so expanding a record needs only lookups.
    static const std::vector<int> table = [] {
        std::vector<int> t(kSkillRecordSize);
        for (int d = 0; d < kSkillRecordSize; ++d) t[d] = computeSource(d);
        return t;
    }();
    return table;
}

int refuse(char* message, size_t capacity, const char* format, long long number) {
    if (message && capacity) std::snprintf(message, capacity, format, static_cast<int>(number));
    return 0;
}

}  // namespace

int packedSkillSourceOffset(int destination) {
    return destination < 0 || destination >= kSkillRecordSize ? -1 : sourceTable()[destination];
}

void fixSkillStatusEntries(uint8_t* image) {
    for (int k = 0; k < 10; ++k) {
        uint8_t* entry = image + 412 + 64 * k;
        // An entry whose first word is 0xffff is left as it is.
        if (readU16LE(entry) == 0xffff) continue;
        writeU16LE(entry + 56, static_cast<uint16_t>(readU16LE(entry + 56) | 0x60));
        // Clamped to fit the i16 field: 4000 becomes 32767 instead of wrapping negative. A second
        // pass over the same image would multiply by ten again, and expandPackedSkillRecord
        // already makes one.
        int v = readI16LE(entry + 6) * 10;
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        writeI16LE(entry + 6, static_cast<int16_t>(v));
    }
}

void expandPackedSkillRecord(const uint8_t* packed, uint32_t recordSize, uint16_t index, uint8_t* image) {
    const std::vector<int>& source = sourceTable();
    for (int d = 0; d < kSkillRecordSize; ++d) {
        const int s = source[d];
        if (s >= 0 && static_cast<uint32_t>(s) < recordSize) image[d] = packed[s];
    }
    writeU16LE(image, index);
    // No move fills bits 12 to 16, so adding 0x18000 makes them 24, the value petSkillKind reads.
    // A record expanded here therefore does not count as a pet set, which is 26.
    writeU32LE(image + 1708, moveBits(readU32LE(image + 1708), kFlagsAt1708) | 0x18000u);
    writeU32LE(image + 1712, moveBits(readU32LE(image + 1712), kFlagsAt1712));
    // Capped at 0xfffe: 7000 gives 65534, and the product can never become 0xffff.
    const uint32_t scaled = readU16LE(image + 1084) * 10u;
    writeU16LE(image + 1084, static_cast<uint16_t>(scaled > 0xfffe ? 0xfffe : scaled));
    fixSkillStatusEntries(image);
}

int loadPackedSkillTable(const uint8_t* file, size_t fileSize, uint8_t* output, size_t outputCapacity,
                         int recordSize, int recordCount, int* loaded, int* highestIndex, uint32_t* modeWord,
                         char* message, size_t messageCapacity) {
    if (!file || !output || fileSize < 32) return refuse(message, messageCapacity, "skill: bad argument (%d)", 0);
    if (recordSize != kSkillRecordSize || recordCount < 1 || recordCount > kSkillCapacity ||
        outputCapacity < static_cast<size_t>(recordCount) * kSkillRecordSize)
        return refuse(message, messageCapacity, "skill: output buffer mismatch (%d)", recordSize);
    const uint32_t seed = readU32LE(file);
    if (seed == kRawSkillMagic) return refuse(message, messageCapacity, "skill: this is the 540 format (%d)", 0);
    if (modeWord) *modeWord = readU32LE(file + 8);

    TableKey key;
    makeTableKey(seed, key);
    // Record size and count are unscrambled on their own first, so they can be checked against the
    // file size before the whole file is copied.
    uint8_t head[8];
    std::memcpy(head, file + 12, 8);
    applyTableKey(head, 8, 12, key, kSkillKeyBase);
    const uint32_t size = readU32LE(head), count = readU32LE(head + 4);
    if (size < kPackedSkillMinRecord || size > kPackedSkillMaxRecord)
        return refuse(message, messageCapacity, "skill: bad record size (%d)", size);
    if (count < 1 || count > kSkillCapacity || uint64_t{count} * size + kPackedSkillHeaderSize > fileSize)
        return refuse(message, messageCapacity, "skill: bad record count (%d)", count);

    uint8_t* copy = static_cast<uint8_t*>(std::malloc(fileSize));
    if (!copy) return refuse(message, messageCapacity, "skill: out of memory (%d)", static_cast<long long>(fileSize));
    std::memcpy(copy, file, fileSize);
    applyTableKey(copy + 12, fileSize - 12, 12, key, kSkillKeyBase);

    std::memset(output, 0, static_cast<size_t>(recordCount) * kSkillRecordSize);
    // A slot that no record fills keeps 0xffff as its number.
    for (int i = 0; i < recordCount; ++i) writeU16LE(output + static_cast<size_t>(i) * kSkillRecordSize, 0xffff);
    std::vector<uint8_t> seen(kSkillCapacity, 0);
    int converted = 0, highest = -1, result = 1;
    for (uint32_t r = 0; r < count; ++r) {
        const uint8_t* record = copy + kPackedSkillHeaderSize + static_cast<size_t>(r) * size;
        const uint16_t index = readU16LE(record + 16);
        // Must come before the number is used as an index into seen and output.
        if (index > kSkillCapacity - 1 || index >= recordCount) {
            result = refuse(message, messageCapacity, "skill: index out of range (%d)", index);
            break;
        }
        if (seen[index]) {
            result = refuse(message, messageCapacity, "skill: duplicated index (%d)", index);
            break;
        }
        seen[index] = 1;
        expandPackedSkillRecord(record, size, index, output + static_cast<size_t>(index) * kSkillRecordSize);
        ++converted;
        if (index > highest) highest = index;
    }
    // Reached after a refusal inside the loop too. Records converted before it stay in the output
    // and are counted, so only the return value tells whether the table is complete.
    std::free(copy);
    if (loaded) *loaded = converted;
    if (highestIndex) *highestIndex = highest;
    return result;
}
