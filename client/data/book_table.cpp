/*
 * Looks up books, steps and entries in one global table and fetches longer texts from the project
 * file. Indexes are checked from book to step to entry, so a bad one ends in null, or in an empty
 * or blank string from the text getters. Texts read from disk share one static buffer: the next
 * read replaces the previous result. Further functions convert between a book-wide entry number
 * and a step with an index in it.
 */
#include "client/data/book_table.h"

#include <cstring>
#include <string>

#include "engine/core/error_box.h"
#include "engine/core/file.h"

BookTable g_bookTable;

void resetBookTable() { std::memset(&g_bookTable, 0, sizeof g_bookTable); }

const BookRecord* getBook(int book) {
    // The sign is tested before the cast, which would turn -1 into a huge number. The capacity
    // test still holds when the stored count exceeds the array.
    if (book < 0 || static_cast<uint32_t>(book) >= g_bookTable.count || book >= kBookCapacity) return nullptr;
    return &g_bookTable.books[book];
}

const char* getBookName(int book) {
    const BookRecord* r = getBook(book);
    return r ? r->name() : "";
}

static int stepsOf(const BookRecord& r) {
    return r.stepCount() > kBookStepCapacity ? kBookStepCapacity : r.stepCount();
}
// The 32-bit count is compared while unsigned; cast first, a huge count could turn negative and
// pass the limit.
static int entriesOf(const BookRecord& r, int s) {
    return r.entryCount(s) > kBookEntryCapacity ? kBookEntryCapacity : static_cast<int>(r.entryCount(s));
}

const uint8_t* getBookStep(int book, int step) {
    const BookRecord* r = getBook(book);
    if (!r || step < 0 || step >= stepsOf(*r)) return nullptr;
    return r->step(step);
}

const char* getBookStepText(int book, int step) {
    const uint8_t* s = getBookStep(book, step);
    return s ? reinterpret_cast<const char*>(s + 4) : "";
}

const uint8_t* getBookEntry(int book, int step, int entry) {
    const BookRecord* r = getBook(book);
    if (!r || step < 0 || step >= stepsOf(*r) || entry < 0 || entry >= entriesOf(*r, step)) return nullptr;
    return r->entry(step, entry);
}

static char s_bookTextBuffer[kBookTextBufferSize];

static const char* readProjectText(uint32_t offset, uint16_t length) {
    cFILE file;
    const std::string path = std::string(s_startDir) + "\\data\\scenario\\dusk vale.rpd";
    if (!file.Open(path.c_str(), "rb")) return " ";
    // The buffer keeps its terminator: a longer text is cut.
    const size_t n = length < kBookTextBufferSize ? length : kBookTextBufferSize - 1;
    s_bookTextBuffer[0] = 0;
    // A zero length, failed seek or failed read gives an empty string. A length of 5000 reads 4095
    // bytes and puts the zero at index 4095.
    if (file.Seek(static_cast<long>(offset), 0) && n && file.Read(s_bookTextBuffer, n, 1)) s_bookTextBuffer[n] = 0;
    else s_bookTextBuffer[0] = 0;
    return s_bookTextBuffer;
}

const char* getBookText(int book) {
    const BookRecord* r = getBook(book);
    if (!r) return " ";
    return readProjectText(r->textOffset(), r->textLength());
}

const char* getBookEntryText(int book, int step, int entry) {
    const uint8_t* e = getBookEntry(book, step, entry);
    if (!e) return " ";
    return readProjectText(readU32LE(e + 8), readU16LE(e + 2));
}

// With 3 entries in step 0 and 2 in step 1, number 4 is not below 3 but is below 5, so the step is
// 1. A number past the last entry also gives 0, so check it against countBookEntries first.
int findStepOfEntry(int book, int number) {
    const BookRecord* r = getBook(book);
    if (!r) return 0;
    int sum = 0;
    for (int s = 0; s < stepsOf(*r); ++s) {
        sum += entriesOf(*r, s);
        if (number < sum) return s;
    }
    return 0;
}

int entryIndexInStep(int book, int number) {
    const BookRecord* r = getBook(book);
    if (!r) return 0;
    int before = 0;
    for (int s = 0; s < stepsOf(*r); ++s) {
        const int n = entriesOf(*r, s);
        if (number < before + n) return number - before;
        before += n;
    }
    return 0;
}

// Inverse of the two lookups above: with 3 entries in step 0, step 1 and index 1 give 4. The index
// itself is not checked.
int entryNumber(int book, int step, int index) {
    const BookRecord* r = getBook(book);
    if (!r) return index;
    int before = 0;
    for (int s = 0; s < step && s < stepsOf(*r); ++s) before += entriesOf(*r, s);
    return before + index;
}

int countBookEntries(int book) {
    const BookRecord* r = getBook(book);
    if (!r) return 0;
    int sum = 0;
    for (int s = 0; s < stepsOf(*r); ++s) sum += entriesOf(*r, s);
    return sum;
}

// "ab\r\n  c d" becomes "abc d": no space replaces the break, and spaces elsewhere stay. The
// destination needs room for the whole source and its terminator.
void joinTextLines(const char* source, char* destination) {
    bool afterBreak = false;
    for (; *source; ++source) {
        const char c = *source;
        if (c == '\r' || c == '\n') {
            afterBreak = true;
            continue;
        }
        if (afterBreak && c == ' ') continue;
        afterBreak = false;
        *destination++ = c;
    }
    *destination = 0;
}
