#pragma once
// The key stream that hides the newer data files (item file, packed project, packed skill
// file, job file): 326 bytes made from a 32-bit seed stored in the file, XORed over the
// file's bytes by their file position. Scrambling and unscrambling are one operation.
#include <cstddef>
#include <cstdint>

constexpr int kTableKeySize = 326;
// First scrambled file offset of each file kind: the key byte of file offset p is
// key[(p - base) mod 326].
constexpr uint32_t kItemKeyBase = 72;   // item file, its tail, packed project
constexpr uint32_t kSkillKeyBase = 12;  // packed skill file, job file

struct TableKey {
    uint8_t bytes[kTableKeySize];
};

void makeTableKey(uint32_t seed, TableKey& key);
// XORs `length` bytes that were read from file offset `filePosition`.
void applyTableKey(uint8_t* buffer, size_t length, uint64_t filePosition, const TableKey& key,
                   uint32_t base = kItemKeyBase);
// The word at `position` of an already read header, unscrambled (base 72); 0 when the
// word does not lie inside the header.
uint32_t readKeyedWord(uint32_t position, const TableKey& key, const uint8_t* header, size_t headerLength);

// ---- Project versions ----
constexpr int kProjectVersionCount = 17;
constexpr int kProjectVersionSlot = 50;
constexpr int kFirstPackedProjectVersion = 15;
// The 17 version texts and the "end" slot that closes the search.
extern const char kProjectVersionTexts[kProjectVersionCount + 1][kProjectVersionSlot];
// Number of a version text, ignoring letter case; -1 for null or an unknown text.
int findProjectVersion(const char* text);
