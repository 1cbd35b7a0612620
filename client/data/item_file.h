#pragma once
// "item.dat" of a scenario: the new form ("dv item data", key-stream scrambled, a framed
// tail of sections) and the old form (blocks scrambled with the table scrambler, code 1).
#include <cstddef>
#include <cstdint>

#include "client/data/item_model.h"

class cFILE;

constexpr char kItemFileMagic[] = "dv item data";  // 12 bytes, no terminator in the file
constexpr int kItemFileHeaderSize = 84;
constexpr int kOldItemRecordSize = 426;
constexpr uint32_t kOldItemTrailerMagic = 0x12345678;
constexpr uint32_t kOldItemSetsMarker = 0x12345674;
constexpr uint32_t kItemTailEndSize = 3504;
constexpr uint32_t kItemTailMinSize = 256;

// The file offsets the tail check finds (section ends are file offsets).
struct ItemTailDirectory {
    uint32_t prefixStart, prefixRecordSize, prefixCount, prefixEnd;
    uint32_t nestedSize, nestedEnd, containerSize, containerEnd;
    uint32_t t1Count, t1End, t2Count, t2End, a8Count, a8End, f8cCount, f8cEnd;
    uint32_t d2Count, d2End, setCount, setEnd;
};

int loadItemDatabase(const char* scenario);
int isNewItemFile(cFILE& file);
// Moves one stored record of `recordSize` bytes into a zeroed template.
void expandItemRecord(const uint8_t* record, uint32_t recordSize, ItemTemplate& tpl);
void expandItemPrefixRecord(const uint8_t* record, uint32_t recordSize, ItemOptionRecord& row);
void expandItemListingRecord(const uint8_t* record, ItemListingEntry& entry);
int readItemRecords(cFILE& file, ItemTemplate* table, int capacity, int* count, uint64_t* endPosition);
// The same into templates `stride` bytes apart (a template embedded in larger rows); 0 for
// a stride smaller than a template.
int readItemRecordsSized(cFILE& file, uint8_t* table, int stride, int capacity, int* count, uint64_t* endPosition);
int readItemPrefixTable(cFILE& file, uint64_t position, ItemOptionRecord* table, int capacity, int* count);
int readItemTail(cFILE& file, uint64_t tailStart, uint64_t fileSize, ItemTailDirectory& directory, char* message,
                 size_t messageCapacity);
int readItemListingSection(cFILE& file, uint64_t position, ItemListingEntry* entries, int entrySize, int capacity,
                           int* count);
int readItemPieceSection(cFILE& file, uint64_t position, uint8_t* pieces, int capacity, int* count);
int readItemSetSection(cFILE& file, uint64_t position);
