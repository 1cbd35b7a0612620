/*
 * Loads a scenario's item.dat into the shared item tables: templates, options, listings, sets and
 * pieces. loadItemDatabase brings the file into memory, picks the old or new form by its first
 * bytes, then applies fixed adjustments and language texts. In the new form the data is masked by
 * a key stream tied to file position, and the item records come first because their end tells
 * where the prefix table and tail begin. readItemTail checks the whole tail before the section
 * readers use the offsets it found. If either form fails, the tables are reset.
 */
#include "client/data/item_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/data_messages.h"
#include "client/data/item_pieces.h"
#include "client/data/item_sets.h"
#include "client/data/language_overlay.h"
#include "client/data/language_table.h"
#include "client/data/table_key.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/table_scramble.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

namespace {

constexpr int kKeyHeaderSize = 68;  // the seed lies at 64
constexpr uint16_t kMaxStack4237 = 200;
constexpr int kStackFixTemplate = 4237;

// The position is checked first and the length is compared with what remains, so position + n is
// never formed and cannot wrap. With a 100-byte file, position 96 and n 8 fail because only 4
// bytes remain. A zero length succeeds without a read.
bool readAt(cFILE& file, uint64_t position, void* out, size_t n) {
    if (position > static_cast<uint64_t>(file.size()) || n > static_cast<uint64_t>(file.size()) - position) return false;
    return file.Seek(static_cast<long>(position), 0) && (n == 0 || file.Read(out, n, 1));
}

// Each section reader calls this for itself, so it can be used without a key from an earlier step.
// It moves the file position, which is harmless to readKeyed because that seeks before every read.
bool readKey(cFILE& file, TableKey& key) {
    uint8_t head[kKeyHeaderSize];
    if (!readAt(file, 0, head, sizeof head)) return false;
    makeTableKey(readU32LE(head + 64), key);
    return true;
}

// Reads n bytes at a file position and removes the key stream.
bool readKeyed(cFILE& file, uint64_t position, void* out, size_t n, const TableKey& key) {
    if (!readAt(file, position, out, n)) return false;
    // The file position goes into the unmasking, so a block must be passed with the position it
    // was read from, whether it is read whole or in parts.
    applyTableKey(static_cast<uint8_t*>(out), n, position, key, kItemKeyBase);
    return true;
}

void copyClipped(const uint8_t* record, uint32_t recordSize, uint32_t from, uint32_t to, uint8_t* destination) {
    if (from >= recordSize) return;
    if (to > recordSize) to = recordSize;
    std::memcpy(destination, record + from, to - from);
}

// Reads at the current position, for the old form only. The file position plays no part in this
// descrambling, unlike in readKeyed.
bool readDescrambled(cFILE& file, void* out, size_t n) {
    if (!file.Read(out, n, 1)) return false;
    descrambleTableData(static_cast<uint8_t*>(out), n);
    return true;
}

// The old form stores its counts scrambled but the sets marker plain, hence the flag.
bool readU32(cFILE& file, uint32_t& v, bool scrambled) {
    uint8_t w[4];
    if (!file.Read(w, 4, 1)) return false;
    if (scrambled) descrambleTableData(w, 4);
    v = readU32LE(w);
    return true;
}

// A count of records of `size` bytes that the rest of the file can hold.
bool fits(cFILE& file, uint32_t count, uint32_t size) {
    // The product is taken in 64 bits: a count of 0x40000000 with 68-byte records would wrap to 0
    // in 32 bits and pass. Callers test this before they allocate or loop.
    const long here = file.Tell();
    return here >= 0 && uint64_t{count} * size <= static_cast<uint64_t>(file.size() - here);
}

// Runs after either form has loaded, because expanding a record clears its whole row and would
// undo the stack limit set here.
void finishLoad() {
    ItemTemplate* rows = itemTemplateTable();
    rows[kStackFixTemplate].setU16(kTplMaxStack, kMaxStack4237);
    resetScratchGoldItem();
    indexSpecialItemTemplates();
}

// Reads the old form strictly in file order: templates, options, listings, two skipped blocks,
// then optional sets and pieces. A false return may leave tables partly filled; loadItemDatabase
// resets them.
bool loadOldForm(cFILE& file) {
    const long size = file.size();
    uint8_t trailer[8];
    // 20 bytes is the 12-byte header plus the 8-byte trailer, the least an old file can hold.
    if (size < 20 || !file.Seek(size - 8, 0) || !file.Read(trailer, 8, 1)) return false;
    // A file that does not end in the old form's trailer is not one.
    if (readU32LE(trailer) != kOldItemTrailerMagic) return false;
    // Set only after the trailer has matched, and before the first descrambling below.
    setTableCode(1);
    uint8_t header[12];
    if (!file.Seek(0, 0) || !file.Read(header, 12, 1)) return false;
    // Of the 12 header bytes only the middle word is descrambled and used: it is the record count.
    descrambleTableData(header + 4, 4);
    const uint32_t n = readU32LE(header + 4);
    if (n > kItemTemplateCapacity || !fits(file, n, kOldItemRecordSize)) return false;
    g_itemTemplateCount = static_cast<int>(n);
    ItemTemplate* rows = itemTemplateTable();
    uint8_t record[kOldItemRecordSize];
    for (uint32_t i = 0; i < n; ++i) {
        if (!readDescrambled(file, record, sizeof record)) return false;
        ItemTemplate& t = rows[i];
        std::memset(t.b, 0, sizeof t.b);
        std::memcpy(t.b, record, 96);
        // The row has 8 more bytes than the record at offset 96, so record byte 96 lands at 104
        // and bytes 96 to 103 of the row stay zero.
        std::memcpy(t.b + 104, record + 96, 330);
    }
    uint32_t count;
    if (!readU32(file, count, true) || !fits(file, count, kItemOptionRecordSize)) return false;
    uint8_t option[kItemOptionRecordSize];
    for (uint32_t i = 0; i < count; ++i) {
        if (!readDescrambled(file, option, sizeof option)) return false;
        const uint16_t index = readU16LE(option);
        // The record carries its own row index. One beyond the table is dropped without failing
        // the load, and a repeated index overwrites the earlier row.
        if (index < kItemOptionCapacity) std::memcpy(itemOptionTable()[index].b, option, sizeof option);
    }
    // This is the number of records in the file, including those dropped for their index.
    g_itemOptionCount = static_cast<int>(count);
    if (!readU32(file, count, true) || !fits(file, count, kItemListingEntrySize)) return false;
    allocateItemSection68(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i)
        if (!readDescrambled(file, g_itemListing.rows[i].b, kItemListingEntrySize)) return false;
    g_itemListing.count = static_cast<int>(count);
    // These two blocks are not kept, but their sizes must still fit the file so that the reads
    // after them start at the right place.
    if (!readU32(file, count, true) || !fits(file, count, 68) || !file.Skip(static_cast<long>(count) * 68)) return false;
    if (!readU32(file, count, true) || !fits(file, count, 160) || !file.Skip(static_cast<long>(count) * 160)) return false;
    uint32_t marker;
    if (!readU32(file, marker, false)) return false;
    // Another marker value is not an error: the file then loads without sets and pieces.
    if (marker == kOldItemSetsMarker) {
        if (!readU32(file, count, true) || !fits(file, count, kItemSetRecordSize)) return false;
        allocateItemSetRecords(static_cast<int>(count));
        // Set records are read as they stand, in one block, while the piece records below are
        // descrambled one at a time. With no sets the read is left out.
        if (count && !file.Read(g_itemSetRecords.data(), g_itemSetRecords.size(), 1)) return false;
        if (!readU32(file, count, true) || !fits(file, count, kItemPieceRecordSize)) return false;
        allocateItemPieceRecords(static_cast<int>(count));
        for (uint32_t i = 0; i < count; ++i)
            if (!readDescrambled(file, g_itemPieceRecords.data() + static_cast<size_t>(i) * kItemPieceRecordSize,
                                 kItemPieceRecordSize))
                return false;
        // Set and piece records: the members' load words start at 0 and the piece index is rebuilt.
        resetSetMemberWords();
        g_itemPieceTable.rebuildIndex();
    }
    return true;
}

// Only a failure in the item records fails the file. A bad prefix table gives zero options, and a
// bad tail leaves out the parts after it while keeping the options already read.
bool loadNewForm(cFILE& file) {
    int count = 0;
    uint64_t end = 0;
    if (!readItemRecords(file, itemTemplateTable(), kItemTemplateCapacity, &count, &end)) return false;
    g_itemTemplateCount = count;
    int prefixes = 0;
    if (!readItemPrefixTable(file, end, itemOptionTable(), kItemOptionCapacity, &prefixes)) prefixes = 0;
    g_itemOptionCount = prefixes;
    if (prefixes > 0) applyItemPrefixNames(prefixes);
    ItemTailDirectory dir;
    char reason[256] = {};
    // Starts again at the same end position as the prefix table, so it checks that table's frame
    // too. After a failure none of the directory's offsets are used.
    if (!readItemTail(file, end, static_cast<uint64_t>(file.size()), dir, reason, sizeof reason)) {
        // The items themselves are whole, so the file still loads: one line says what it lacks.
        writeLog("item.dat: listings, sets and pieces left out (%s)", reason);
        return true;
    }
    if (dir.setCount >= 1) {
        allocateItemSetRecords(static_cast<int>(dir.setCount));
        readItemSetSection(file, dir.d2End);
    }
    if (dir.t1Count >= 1) {
        allocateItemSection68(static_cast<int>(dir.t1Count));
        int n = 0;
        // The listings start where the container section ends. If a read fails midway the count
        // becomes 0, so rows already filled are not counted as listings.
        if (!readItemListingSection(file, dir.containerEnd, g_itemListing.rows.data(),
                                    kItemListingEntrySize, static_cast<int>(dir.t1Count), &n))
            n = 0;
        g_itemListing.count = n;
        if (n > 0) applyItemListingNames();
    }
    // Pieces begin at f8cEnd because their section directly follows that one; each end offset in
    // the directory is the start of the next section.
    if (dir.d2Count >= 1) {
        allocateItemPieceRecords(static_cast<int>(dir.d2Count));
        int n = 0;
        readItemPieceSection(file, dir.f8cEnd, g_itemPieceRecords.data(), static_cast<int>(dir.d2Count), &n);
        g_itemPieceTable.rebuildIndex();  // the piece index follows the pieces read
    }
    return true;
}

bool openInMemory(const char* path, cFILE& file) {
    cFILE disk;
    if (!disk.Open(path, "rb")) return false;
    const long size = disk.size();
    // An empty file still asks for one byte, since malloc(0) may return null and would look like a
    // lack of memory.
    void* bytes = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
    if (!bytes) return false;
    // The buffer is freed here only when the read or OpenMemory fails. After success it must stay
    // allocated, because the file object reads from it.
    if ((size > 0 && !disk.Read(bytes, static_cast<size_t>(size), 1)) || !file.OpenMemory(bytes, size)) {
        std::free(bytes);
        return false;
    }
    return true;
}

}  // namespace

// A file shorter than 12 bytes counts as not new. The position goes back to the start on both
// outcomes, so the caller's next read does not depend on this test.
int isNewItemFile(cFILE& file) {
    char magic[12];
    const int ok = file.Seek(0, 0) && file.Read(magic, 12, 1) && std::memcmp(magic, kItemFileMagic, 12) == 0;
    file.Seek(0, 0);
    return ok;
}

// Builds a full template row from a record of any size. The row is cleared first and every copy is
// limited by size, so fields that a short record lacks stay zero.
void expandItemRecord(const uint8_t* r, uint32_t size, ItemTemplate& t) {
    std::memset(t.b, 0, sizeof t.b);
    copyClipped(r, size, 0, 4, t.b);
    // Copies the text at offset 4 up to its first zero byte or offset 53, so leftover bytes behind
    // the terminator do not reach the row.
    for (uint32_t i = 4; i < 53 && i < size && r[i]; ++i) t.b[i] = r[i];
    copyClipped(r, size, 76, 96, t.b + 76);
    copyClipped(r, size, 96, 304, t.b + 104);
    copyClipped(r, size, 304, 306, t.b + 312);
    // Row and record are laid out differently here: record bytes 414 to 533 move down by 100, so
    // byte 420 lands at 320, and the 306 to 413 block between goes to the second option list.
    copyClipped(r, size, 414, 534, t.b + 314);
    copyClipped(r, size, 306, 414, t.b + kTplFixedOptions2);
    // Copies the rest of the record from 426, at most 786 bytes: a size of 1000 gives 574 bytes, a
    // size of 2000 stops at 1212.
    if (size > 426) copyClipped(r, size, 426, 426 + (size - 426 < 786 ? size - 426 : 786), t.b + kTplExtension);
    // Bit 1 of record byte 522 replaces the job mask with all ones. It comes after the copies so
    // that none of them can overwrite it.
    if (size > 522 && (r[522] & 0x2)) t.setU32(kTplJobMask, 0xffffffffu);
    for (int list = 0; list < 2; ++list)
        for (int k = 0; k < 6; ++k) {
            // Goes through six entries in each of the two lists. An entry whose bytes are all zero
            // gets 0xffff as its first word, including one a short record did not reach; an entry
            // with any nonzero byte keeps its first word, even if that is 0.
            uint8_t* entry = t.b + (list ? kTplFixedOptions2 : kTplFixedOptions) + kItemFixedOptionSize * k;
            bool zero = true;
            for (int j = 0; j < kItemFixedOptionSize; ++j) zero = zero && entry[j] == 0;
            if (zero) writeU16LE(entry, 0xffff);
        }
}

int readItemRecords(cFILE& file, ItemTemplate* table, int capacity, int* count, uint64_t* endPosition) {
    return readItemRecordsSized(file, reinterpret_cast<uint8_t*>(table), sizeof(ItemTemplate), capacity, count,
                                endPosition);
}

// The stride lets a caller use rows larger than ItemTemplate. When a record fails, count receives
// the number of complete rows and endPosition the start of the failing record; when the header is
// refused, both are left unchanged.
int readItemRecordsSized(cFILE& file, uint8_t* table, int stride, int capacity, int* count, uint64_t* endPosition) {
    if (stride < static_cast<int>(sizeof(ItemTemplate))) return 0;
    uint8_t header[kItemFileHeaderSize];
    if (!readAt(file, 0, header, sizeof header) || std::memcmp(header, kItemFileMagic, 12) != 0) return 0;
    TableKey key;
    makeTableKey(readU32LE(header + 64), key);
    const uint32_t f = readKeyedWord(72, key, header, sizeof header);
    const uint32_t n = readKeyedWord(76, key, header, sizeof header);
    const uint32_t r = readKeyedWord(80, key, header, sizeof header);
    // Limits the row count to the table and the record size to 16..8192 before the buffer is
    // allocated.
    if (n < 1 || n > static_cast<uint32_t>(capacity) || r < 16 || r > 8192) return 0;
    std::vector<uint8_t> record(r);
    // The first record's offset is counted from byte 76, so a header value of 8 puts it at 84.
    uint64_t position = 76 + uint64_t{f};
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t lengthBytes[4];
        if (!readKeyed(file, position, record.data(), r, key) || !readKeyed(file, position + r, lengthBytes, 4, key)) {
            if (count) *count = static_cast<int>(i);
            if (endPosition) *endPosition = position;
            return 0;
        }
        const int32_t textLength = readI32LE(lengthBytes);
        // A negative length is treated as damage; cast to 64 bits it would throw the position far
        // off.
        if (textLength < 0) {
            if (count) *count = static_cast<int>(i);
            if (endPosition) *endPosition = position;
            return 0;
        }
        ItemTemplate& t = *reinterpret_cast<ItemTemplate*>(table + static_cast<size_t>(i) * stride);
        expandItemRecord(record.data(), r, t);
        if (textLength > 0) {
            // Keeps at most one byte less than the field holds, so the zero written by
            // expandItemRecord still ends a clipped text.
            const size_t keep = textLength < kItemDescriptionSize ? textLength : kItemDescriptionSize - 1;
            // Only what is kept is read; a text that runs past the file leaves it empty.
            if (!readKeyed(file, position + r + 4, t.b + kTplDescription, keep, key))
                std::memset(t.b + kTplDescription, 0, kItemDescriptionSize);
        }
        // Steps over the full text, even if only part was kept: r = 1000 with a 300-byte text
        // moves on by 1304. If the length runs past the file, the next record's read fails, or
        // after the last record readItemTail refuses the position.
        position += uint64_t{r} + 4 + static_cast<uint64_t>(textLength);
    }
    if (count) *count = static_cast<int>(n);
    if (endPosition) *endPosition = position;
    return 1;
}

// Spreads a packed prefix record into a fixed row. A record under 72 bytes leaves the row all
// zero, and later fields are taken only when the record is long enough to hold them.
void expandItemPrefixRecord(const uint8_t* r, uint32_t size, ItemOptionRecord& row) {
    std::memset(row.b, 0, sizeof row.b);
    if (size < 72) return;
    std::memcpy(row.b, r, 72);
    for (uint32_t i = 0; i < 44; ++i) {
        // Each of 44 flag bits becomes one byte of 0 or 1, lowest bit first. For i = 13 that is
        // bit 5 of record byte 73, stored in row byte 85.
        const uint32_t byte = 72 + i / 8;
        if (byte < size) row.b[72 + i] = (r[byte] >> (i % 8)) & 1;
    }
    if (size > 117) {
        row.b[116] = r[116];
        row.b[117] = r[117];
    }
    // From here the row lies two bytes ahead of the record: the words at 118, 120 and 122 go to
    // 120, 122 and 124.
    if (size > 119) writeU16LE(row.b + 120, readU16LE(r + 118));
    if (size > 123) {
        writeU16LE(row.b + 122, readU16LE(r + 120));
        writeU16LE(row.b + 124, readU16LE(r + 122));
    }
    // Packs three flags into one word: bits 6 and 7 of byte 78 become bits 0 and 1, and bit 0 of
    // byte 79 becomes bit 2. Byte 78 = 0xC0 with byte 79 = 0 gives 3. Size 80 is needed to reach
    // byte 79.
    if (size >= 80)
        writeU16LE(row.b + 128,
                   static_cast<uint16_t>(((r[78] >> 6) & 1) | (((r[78] >> 7) & 1) << 1) | ((r[79] & 1) << 2)));
}

// Returns 1 once the frame is valid, even when the records break off early; count then tells how
// many were stored.
int readItemPrefixTable(cFILE& file, uint64_t position, ItemOptionRecord* table, int capacity, int* count) {
    TableKey key;
    uint8_t head[8];
    if (!readKey(file, key) || !readKeyed(file, position, head, 8, key)) return 0;
    const uint32_t c = readU32LE(head), k = readU32LE(head + 4);
    if (c < 56 || c > 4096 || k < 1 || k > 65536) return 0;
    std::vector<uint8_t> record(c);
    int stored = 0;
    for (uint32_t i = 0; i < k; ++i) {
        if (!readKeyed(file, position + 8 + uint64_t{i} * c, record.data(), c, key)) break;
        const uint16_t index = readU16LE(record.data());
        // An index outside the table skips only this record, so count can be lower than the number
        // in the file.
        if (index >= capacity) continue;
        expandItemPrefixRecord(record.data(), c, table[index]);
        ++stored;
    }
    if (count) *count = stored;
    return 1;
}

namespace {

// Walks the framed sections of the unscrambled tail; every read is checked against it.
class TailWalker {
public:
    // Keeps a reference to the tail, so the vector must outlive the walker and keep its size.
    // Offsets given to the walker count from the start of the tail.
    TailWalker(const std::vector<uint8_t>& tail, uint64_t start) : m_tail(tail), m_start(start) {}
    bool word(uint64_t at, uint32_t& v) const {
        // Comparing against the bytes left, not at + 4, keeps a huge offset from wrapping past the
        // check.
        if (at > m_tail.size() || m_tail.size() - at < 4) return false;
        v = readU32LE(m_tail.data() + at);
        return true;
    }
    bool half(uint64_t at, uint16_t& v) const {
        if (at > m_tail.size() || m_tail.size() - at < 2) return false;
        v = readU16LE(m_tail.data() + at);
        return true;
    }
    bool inside(uint64_t end) const { return end <= m_tail.size(); }
    // Turns an offset within the tail into a position in the file, the form the section readers
    // expect.
    uint32_t fileOffset(uint64_t at) const { return static_cast<uint32_t>(m_start + at); }

private:
    const std::vector<uint8_t>& m_tail;
    uint64_t m_start;
};

// A plain section: u32 marker (the record size), u32 count, count records.
bool plainSection(const TailWalker& w, uint64_t& at, uint32_t marker, uint32_t maxCount, uint32_t& count) {
    uint32_t m;
    if (!w.word(at, m) || m != marker || !w.word(at + 4, count) || count < 1 || count > maxCount) return false;
    // The marker doubles as the record size, so 10 records of 68 bytes take 8 + 680 = 688 bytes.
    // The offset moves on only if that end lies inside the tail.
    const uint64_t end = at + 8 + uint64_t{count} * marker;
    if (!w.inside(end)) return false;
    at = end;
    return true;
}

// Steps over a header and e entries of varying size. Each entry takes h bytes plus s bytes for
// each unit of its three counts: h = 20, s = 8 and counts 1, 2, 0 give 44. The position is checked
// after every entry, and the caller's offset changes only on success.
bool nestedSection(const TailWalker& w, uint64_t& at) {
    uint32_t l0, e, h, s;
    if (!w.word(at, l0) || !w.word(at + 4, e) || !w.word(at + 8, h) || !w.word(at + 12, s)) return false;
    if (l0 < 1 || e < 1 || e > 4096 || h < 1 || h > 65536 || s < 1 || s > 65536) return false;
    uint64_t p = at + 4 + l0;
    for (uint32_t i = 0; i < e; ++i) {
        uint32_t a, b, c;
        if (!w.word(p + 4, a) || !w.word(p + 8, b) || !w.word(p + 12, c)) return false;
        p += h + (uint64_t{a} + b + c) * s;
        if (!w.inside(p)) return false;
    }
    at = p;
    return true;
}

// Walks g groups, each a header of gh bytes with an item count at offset 24, followed by that many
// items. An item takes n * unit + base bytes, so n = 3, unit = 12 and base = 4 give 40. Base must
// be at least 2 because it covers the count word itself.
bool containerSection(const TailWalker& w, uint64_t& at) {
    uint32_t magic, zero, x, g, gh, base, unit;
    if (!w.word(at, magic) || magic != 0xABC123EF || !w.word(at + 4, zero) || zero != 0 || !w.word(at + 8, x) ||
        !w.word(at + 16, g) || !w.word(at + 20, gh) || !w.word(at + 24, base) || !w.word(at + 28, unit))
        return false;
    if (x < 16 || x > 1048576 || g < 1 || g > 4096 || gh < 1 || gh > 65536 || base < 2 || unit < 1) return false;
    uint64_t p = at + 16 + x;
    for (uint32_t i = 0; i < g; ++i) {
        uint16_t items;
        if (!w.half(p + 24, items)) return false;
        p += gh;
        for (uint32_t k = 0; k < items; ++k) {
            uint16_t n;
            if (!w.half(p, n)) return false;
            p += uint64_t{n} * unit + base;
            if (!w.inside(p)) return false;
        }
        // Needed for a group with no items, where the inner check did not run and the header alone
        // may pass the end.
        if (!w.inside(p)) return false;
    }
    at = p;
    return true;
}

bool f8cSection(const TailWalker& w, uint64_t& at, uint32_t& count) {
    uint32_t marker;
    if (!w.word(at, marker) || marker != 3980 || !w.word(at + 4, count) || count < 1 || count > 4096) return false;
    uint64_t p = at + 8;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t gap;
        if (!w.half(p + 3978, gap)) return false;
        // The data behind a record starts after its 3980 bytes and the gap stored in its last two
        // bytes.
        uint64_t q = p + 3980 + gap;
        for (int k = 0; k < 10; ++k) {
            uint16_t slot, length;
            if (!w.half(p + 1122 + 82 * k, slot)) return false;
            // An unused slot has no block behind the record. Each used one adds a length word and
            // its bytes, so with no gap and lengths 10 and 0 a record takes 3980 + 12 + 2 = 3994
            // bytes.
            if (slot == 0xffff) continue;
            if (!w.half(q, length)) return false;
            q += 2 + uint64_t{length};
        }
        if (!w.inside(q)) return false;
        p = q;
    }
    at = p;
    return true;
}

// Returns 0 in every case so that a caller can report and fail in one statement. A null or empty
// buffer gets no text, and a long one is cut to fit. The attribute lets the compiler check the
// arguments against the format.
__attribute__((format(printf, 3, 4))) int tailMessage(char* message, size_t capacity, const char* format, ...) {
    if (message && capacity) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, capacity, format, args);
        va_end(args);
    }
    return 0;
}

}  // namespace

// Checks the bytes from a to z as one chain of sections in fixed order and records where each
// ends. It returns 1 only if all of them fit and exactly the closing bytes remain.
int readItemTail(cFILE& file, uint64_t a, uint64_t z, ItemTailDirectory& dir, char* message, size_t capacity) {
    // Sections not reached keep zeros, which the mismatch message then prints.
    std::memset(&dir, 0, sizeof dir);
    // The order test comes first because z - a is unsigned and would wrap to a huge size.
    if (z < a || z - a <= kItemTailMinSize - 1)
        return tailMessage(message, capacity, "tail size %d too small (file %d tail %d)", static_cast<int>(z - a), static_cast<int>(z),
                   static_cast<int>(a));
    if (!file.Seek(0, 0)) return tailMessage(message, capacity, "seek 0 failed");
    TableKey key;
    if (!readKey(file, key)) return tailMessage(message, capacity, "read header failed");
    std::vector<uint8_t> tail;
    try {
        // Catches a failed allocation here so that it becomes a message and a 0 result instead of
        // an exception leaving the reader.
        tail.resize(z - a);
    } catch (...) {
        return tailMessage(message, capacity, "out of memory (%d bytes)", static_cast<int>(z - a));
    }
    if (!file.Seek(static_cast<long>(a), 0)) return tailMessage(message, capacity, "seek %d failed", static_cast<int>(a));
    if (!file.Read(tail.data(), tail.size(), 1))
        return tailMessage(message, capacity, "read %d bytes at %d failed", static_cast<int>(tail.size()), static_cast<int>(a));
    applyTableKey(tail.data(), tail.size(), a, key, kItemKeyBase);

    const TailWalker w(tail, a);
    uint64_t at = 0;
    bool ok = false;
    dir.prefixStart = w.fileOffset(0);
    // The loop runs once; break serves as the way to the common message. The section helpers leave
    // the offset unchanged on failure, so the message names the start of the section that did not
    // fit.
    do {
        uint32_t c, k;
        if (!w.word(0, c) || !w.word(4, k) || c < 56 || c > 4096 || k < 1 || k > 65536) break;
        dir.prefixRecordSize = c;
        dir.prefixCount = k;
        if (!w.inside(8 + uint64_t{c} * k)) break;
        at = 8 + uint64_t{c} * k;
        dir.prefixEnd = w.fileOffset(at);
        uint64_t from = at;
        if (!nestedSection(w, at)) break;
        dir.nestedSize = static_cast<uint32_t>(at - from);
        dir.nestedEnd = w.fileOffset(at);
        from = at;
        if (!containerSection(w, at)) break;
        dir.containerSize = static_cast<uint32_t>(at - from);
        dir.containerEnd = w.fileOffset(at);
        if (!plainSection(w, at, 68, 10000, dir.t1Count)) break;
        dir.t1End = w.fileOffset(at);
        if (!plainSection(w, at, 68, 10000, dir.t2Count)) break;
        dir.t2End = w.fileOffset(at);
        if (!plainSection(w, at, 168, 10000, dir.a8Count)) break;
        dir.a8End = w.fileOffset(at);
        if (!f8cSection(w, at, dir.f8cCount)) break;
        dir.f8cEnd = w.fileOffset(at);
        if (!plainSection(w, at, 210, 10000, dir.d2Count)) break;
        dir.d2End = w.fileOffset(at);
        if (!plainSection(w, at, 1336, 10000, dir.setCount)) break;
        dir.setEnd = w.fileOffset(at);
        // Leftover or lacking bytes mean that some size was misread, so the remainder must match
        // exactly.
        ok = tail.size() - at == kItemTailEndSize;
    } while (false);
    if (ok) return 1;
    return tailMessage(message, capacity, "item.dat tail mismatch at offset %d (prefix %d/%d nested %d container %d t1 %d t2 %d a8 %d f8c %d d2 "
               "%d set %d)",
               static_cast<int>(at), static_cast<int>(dir.prefixRecordSize), static_cast<int>(dir.prefixCount),
               static_cast<int>(dir.nestedSize), static_cast<int>(dir.containerSize), static_cast<int>(dir.t1Count),
               static_cast<int>(dir.t2Count), static_cast<int>(dir.a8Count), static_cast<int>(dir.f8cCount),
               static_cast<int>(dir.d2Count), static_cast<int>(dir.setCount));
}

// Expects 68 readable bytes. Fields not copied stay zero, and byte 6 is set to 1 whatever the
// record holds.
void expandItemListingRecord(const uint8_t* r, ItemListingEntry& e) {
    std::memset(e.b, 0, sizeof e.b);
    std::memcpy(e.b, r, 6);
    e.b[6] = 1;
    // Takes only the low 16 bits at 10, 14 and 18; the two bytes after each stay zero.
    for (int i = 0; i < 3; ++i) writeU16LE(e.b + 10 + 4 * i, readU16LE(r + 10 + 4 * i));
    // Takes at most 29 characters, so byte 51 remains zero and ends the text.
    for (int i = 0; i < 29 && r[22 + i]; ++i) e.b[22 + i] = r[22 + i];
    writeU32LE(e.b + 52, readU16LE(r + 52));
    std::memcpy(e.b + 58, r + 56, 2);
    std::memcpy(e.b + 60, r + 60, 8);
}

// Reads at most capacity entries, even if the section holds more. A failure midway returns 0 with
// count unchanged, though earlier entries are already written.
int readItemListingSection(cFILE& file, uint64_t position, ItemListingEntry* entries, int entrySize, int capacity,
                           int* count) {
    if (entrySize < kItemListingEntrySize || !entries) return 0;
    TableKey key;
    uint8_t head[8];
    if (!readKey(file, key) || !readKeyed(file, position, head, 8, key)) return 0;
    const uint32_t marker = readU32LE(head), n = readU32LE(head + 4);
    if (marker != 68 || n < 1) return 0;
    const uint32_t take = n < static_cast<uint32_t>(capacity) ? n : static_cast<uint32_t>(capacity);
    uint8_t record[68];
    for (uint32_t i = 0; i < take; ++i) {
        if (!readKeyed(file, position + 8 + uint64_t{i} * 68, record, 68, key)) return 0;
        expandItemListingRecord(record, entries[i]);
    }
    if (count) *count = static_cast<int>(take);
    return 1;
}

// Unmasks the records straight into the caller's buffer, which must hold capacity times
// kItemPieceRecordSize bytes. The count is set only when all the wanted records were read.
int readItemPieceSection(cFILE& file, uint64_t position, uint8_t* pieces, int capacity, int* count) {
    if (!pieces) return 0;
    TableKey key;
    uint8_t head[8];
    if (!readKey(file, key) || !readKeyed(file, position, head, 8, key)) return 0;
    const uint32_t marker = readU32LE(head), n = readU32LE(head + 4);
    if (marker != kItemPieceRecordSize || n < 1) return 0;
    const uint32_t take = n < static_cast<uint32_t>(capacity) ? n : static_cast<uint32_t>(capacity);
    for (uint32_t i = 0; i < take; ++i)
        if (!readKeyed(file, position + 8 + uint64_t{i} * kItemPieceRecordSize,
                       pieces + static_cast<size_t>(i) * kItemPieceRecordSize, kItemPieceRecordSize, key))
            return 0;
    if (count) *count = static_cast<int>(take);
    return 1;
}

int readItemSetSection(cFILE& file, uint64_t position) {
    TableKey key;
    uint8_t head[8];
    if (readKey(file, key)) readKeyed(file, position, head, 8, key);
    return 0;
}

int loadItemDatabase(const char* scenario) {
    std::string folder;
    // A null scenario, or one that joinInside refuses, ends here before any file or table is
    // touched.
    if (!scenario || !plat::joinInside("data\\scenario", scenario, folder)) {
        showErrorMessage(dataMessageText(13), "%s", dataMessageText(14));
        return 0;
    }
    plat::removeFile(folder + "\\itemData.dat");
    setItemTextScenario(scenario);  // set and member texts are read from this file later
    // The readers seek record by record: they work on the file's bytes in memory.
    cFILE file;
    if (!openInMemory((folder + "\\item.dat").c_str(), file)) {
        showErrorMessage(dataMessageText(13), "%s", dataMessageText(14));
        return 0;
    }
    // The first bytes alone decide the form: a new file that fails is not tried again as an old
    // one.
    const bool ok = isNewItemFile(file) ? loadNewForm(file) : loadOldForm(file);
    file.Close();
    if (!ok) {
        // Nothing of a damaged file stays behind.
        resetItemTables();
        showErrorMessage(dataMessageText(13), "%s", dataMessageText(14));
        return 0;
    }
    finishLoad();
    if (g_itemTemplateCount > 0) applyItemNames();
    // The language file's item descriptions and option texts go over what the file held.
    s_languageTable.applyItemDescriptions();
    // Runs after the tables are filled, since loading a row clears it and would lose the language
    // texts.
    s_languageTable.applyOptionTexts();
    return 1;
}
