/*
 * Expands a 32-bit seed into a 326-byte XOR key, applies that key to data by file position, and
 * turns a project version text into its index. Callers build the key first and pass it along with
 * each buffer. A byte's key index depends only on its file offset and the base, so a file can be
 * processed in pieces.
 */
#include "client/data/table_key.h"

#include <strings.h>

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"

// The two stored tables are the enciphered container's key tables: one 326-byte and one
// 308-byte table, the shapes this key stream asks for. The seed picks where each starts.
void makeTableKey(uint32_t seed, TableKey& key) {
    uint32_t first = seed % kContainerKeyFirstLength;
    // Seed 1000 starts the first table at 1000 % 326 = 22 and the second at 1000 / 326 = 3.
    uint32_t second = (seed / kContainerKeyFirstLength) % kContainerKeySecondLength;
    for (int i = 0; i < kTableKeySize; ++i) {
        key.bytes[i] = static_cast<uint8_t>(kContainerKeyFirst[first] + kContainerKeySecond[second]);
        if (++first == kContainerKeyFirstLength) first = 0;
        if (++second == kContainerKeySecondLength) second = 0;
    }
}

void applyTableKey(uint8_t* buffer, size_t length, uint64_t filePosition, const TableKey& key, uint32_t base) {
    // (p - base) mod 326, also for positions before the base.
    int64_t rel = static_cast<int64_t>(filePosition) - static_cast<int64_t>(base);
    // A C++ remainder keeps the sign of rel, hence the second step: offset 0 with base 72 gives
    // -72, then 254.
    int k = static_cast<int>(((rel % kTableKeySize) + kTableKeySize) % kTableKeySize);
    for (size_t i = 0; i < length; ++i) {
        buffer[i] ^= key.bytes[k];
        if (++k == kTableKeySize) k = 0;
    }
}

uint32_t readKeyedWord(uint32_t position, const TableKey& key, const uint8_t* header, size_t headerLength) {
    // The sum is widened to 64 bits so that a position near the 32-bit limit cannot wrap past the
    // check.
    if (!header || static_cast<uint64_t>(position) + 4 > headerLength) return 0;
    uint8_t word[4];
    for (int i = 0; i < 4; ++i) word[i] = header[position + i];
    applyTableKey(word, 4, position, key, kItemKeyBase);
    return readU32LE(word);
}

const char kProjectVersionTexts[kProjectVersionCount + 1][kProjectVersionSlot] = {
    "Dusk Vale Project File 1.0 beta", "Dusk Vale Project File 1.1 beta", "Dusk Vale Project File 1.2 beta",
    "Dusk Vale Project File 1.3 beta", "Dusk Vale Project File 1.4 beta", "Dusk Vale Project File 1.5 beta",
    "Dusk Vale Project File 1.6 beta", "Dusk Vale Project File 1.7 beta", "Dusk Vale Project File 1.8 beta",
    "Dusk Vale Project File 1.9 beta", "Dusk Vale Project File 2.0 beta", "Dusk Vale Project File 2.1 beta",
    "Dusk Vale Project File 2.2 beta", "Dusk Vale Project File 2.3 beta", "Dusk Vale Project File 2.4 beta",
    "Dusk Vale Project File 3.0 beta", "Dusk Vale Project File 3.1 beta", "end",
};

int findProjectVersion(const char* text) {
    if (!text) return -1;
    // The loop stops at the closing slot before comparing it, so the text "end" itself yields -1.
    for (int i = 0; std::strcmp(kProjectVersionTexts[i], "end") != 0; ++i)
        if (strcasecmp(kProjectVersionTexts[i], text) == 0) return i;
    return -1;
}
