/*
 * Turns the image of a packed job file into a table of 344-byte records, each placed at its id
 * plus an offset. loadJob2File checks the plain header words, then unscrambles the count alone to
 * test it against the file size, and only then unscrambles a private copy of the body. The output
 * is first written after the last check that can fail, so a refused file leaves it as it was.
 */
#include "client/data/job2_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/data/packed_skill.h"
#include "client/data/table_key.h"
#include "engine/core/byte_order.h"

namespace {
// The format must hold exactly one %d, since the number is narrowed to int. With a null message or
// no capacity the text is dropped and the 0 still returned.
int refuse(char* message, size_t capacity, const char* format, long long number) {
    if (message && capacity) std::snprintf(message, capacity, format, static_cast<int>(number));
    return 0;
}
}  // namespace

// Packed bytes 174..253 are dropped and what follows moves down by 80, so 254..423 become
// 174..343. The three copies (174 + 168 + 2) fill all 344 bytes, and the last byte read, 423, lies
// well inside the smallest stride of 768.
void expandJob2Record(const uint8_t* packed, uint8_t* record) {
    std::memcpy(record, packed, 174);
    std::memcpy(record + 174, packed + 254, 168);
    std::memcpy(record + 342, packed + 422, 2);
}

int loadJob2File(const uint8_t* file, size_t fileSize, uint8_t* output, size_t outputCapacity, int recordSize,
                 int recordCount, int indexOffset, int limit, int* loaded, int* highestId, uint32_t* modeWord,
                 int* skipped, char* message, size_t messageCapacity) {
    if (!file || !output || fileSize < 32) return refuse(message, messageCapacity, "job: bad argument (%d)", 0);
    if (recordSize != kJob2RecordSize || recordCount < 1 ||
        outputCapacity < static_cast<size_t>(recordCount) * kJob2RecordSize)
        return refuse(message, messageCapacity, "job: output buffer mismatch (%d)", recordSize);
    const uint32_t seed = readU32LE(file);
    if (seed == kRawSkillMagic) return refuse(message, messageCapacity, "job: this is the 540 format (%d)", 0);
    const uint32_t version = readU32LE(file + 4);
    if (version != kJob2FormatVersion) return refuse(message, messageCapacity, "job: bad format version (%d)", version);
    const uint32_t magic = readU32LE(file + 12);
    if (magic != kJob2MagicA && magic != kJob2MagicB)
        return refuse(message, messageCapacity, "job: bad magic (%d)", magic);
    if (modeWord) *modeWord = readU32LE(file + 8);

    TableKey key;
    makeTableKey(seed, key);
    uint8_t countBytes[4];
    std::memcpy(countBytes, file + 16, 4);
    // 16 is where these bytes stand in the file, just as the body below is passed with its own
    // start, 12.
    applyTableKey(countBytes, 4, 16, key, kSkillKeyBase);
    const uint32_t count = readU32LE(countBytes);
    if (count < 1 || count > 65536) return refuse(message, messageCapacity, "job: bad count (%d)", count);
    if ((fileSize - kJob2HeaderSize) % count != 0)
        return refuse(message, messageCapacity, "job: count does not divide size (%d)", count);
    // A file of 76820 bytes with count 100 gives (76820 - 20) / 100 = 768, the smallest stride
    // accepted.
    const size_t stride = (fileSize - kJob2HeaderSize) / count;
    if (stride < kJob2MinRecord || stride > kJob2MaxRecord)
        return refuse(message, messageCapacity, "job: bad record size (%d)", static_cast<long long>(stride));

    uint8_t* copy = static_cast<uint8_t*>(std::malloc(fileSize));
    if (!copy) return refuse(message, messageCapacity, "job: out of memory (%d)", static_cast<long long>(fileSize));
    std::memcpy(copy, file, fileSize);
    applyTableKey(copy + 12, fileSize - 12, 12, key, kSkillKeyBase);

    std::memset(output, 0, static_cast<size_t>(recordCount) * kJob2RecordSize);
    for (int i = 0; i < recordCount; ++i) writeU16LE(output + static_cast<size_t>(i) * kJob2RecordSize, 0xffff);
    int done = 0, highest = -1, passed = 0;
    for (uint32_t r = 0; r < count; ++r) {
        const uint8_t* packed = copy + kJob2HeaderSize + r * stride;
        const uint32_t id = readU32LE(packed);
        // Widened to 64 bits so that a huge id cannot wrap into range; with offset 100, id 5 goes
        // to record 105.
        const int64_t target = static_cast<int64_t>(id) + indexOffset;
        if (target < 0 || target >= recordCount) continue;
        // A limit below 1 turns this test off.
        if (limit >= 1 && readU32LE(packed + 36) >= static_cast<uint32_t>(limit)) {
            ++passed;
            continue;
        }
        uint8_t* record = output + static_cast<size_t>(target) * kJob2RecordSize;
        std::memset(record, 0, kJob2RecordSize);
        expandJob2Record(packed, record);
        // A repeated id replaces the earlier record but is counted again.
        ++done;
        if (static_cast<int64_t>(id) > highest) highest = static_cast<int>(id);
    }
    std::free(copy);
    if (loaded) *loaded = done;
    if (highestId) *highestId = highest;
    if (skipped) *skipped = passed;
    return 1;
}
