#pragma once
// The books of the scenario: up to 255 records of 4036 bytes (a 72-byte header, then 18
// steps of 92 bytes with 8 entries of 16 bytes each). Their texts stay in the project file
// and are read when a window asks for them.
#include <cstdint>

#include "engine/core/byte_order.h"

constexpr int kBookRecordSize = 4036;
constexpr int kBookCapacity = 255;
constexpr int kBookHeaderSize = 72;
constexpr int kBookStepCapacity = 18;
constexpr int kBookEntryCapacity = 8;
constexpr int kBookStepSize = 220;       // in the record
constexpr int kBookStepFileSize = 92;    // as stored
constexpr int kBookEntrySize = 16;       // in the record
constexpr int kBookEntryFileSize = 12;   // as stored
constexpr int kBookTextBufferSize = 4096;

struct BookRecord {
    uint8_t b[kBookRecordSize];
    uint16_t stepCount() const { return readU16LE(b); }
    uint16_t flags() const { return readU16LE(b + 2); }
    const char* name() const { return reinterpret_cast<const char*>(b + 4); }
    uint16_t textLength() const { return readU16LE(b + 66); }
    uint32_t textOffset() const { return readU32LE(b + 68); }
    uint8_t* step(int s) { return b + 76 + kBookStepSize * s; }
    const uint8_t* step(int s) const { return b + 76 + kBookStepSize * s; }
    uint32_t entryCount(int s) const { return readU32LE(step(s)); }
    uint8_t* entry(int s, int e) { return step(s) + kBookStepFileSize + kBookEntrySize * e; }
    const uint8_t* entry(int s, int e) const { return step(s) + kBookStepFileSize + kBookEntrySize * e; }
};
static_assert(sizeof(BookRecord) == kBookRecordSize);

struct BookTable {
    uint32_t count;
    BookRecord books[kBookCapacity];
};
extern BookTable g_bookTable;
void resetBookTable();

const BookRecord* getBook(int book);
const char* getBookName(int book);
// The texts, read from "data/scenario/dusk vale.rpd" below the start folder into a shared
// buffer; " " when the file does not open.
const char* getBookText(int book);
const uint8_t* getBookStep(int book, int step);
const char* getBookStepText(int book, int step);
const uint8_t* getBookEntry(int book, int step, int entry);
const char* getBookEntryText(int book, int step, int entry);
int findStepOfEntry(int book, int entryNumber);
int entryIndexInStep(int book, int entryNumber);
int entryNumber(int book, int step, int index);
int countBookEntries(int book);
// Copies a text without CR, LF and the spaces directly after a line break.
void joinTextLines(const char* source, char* destination);
