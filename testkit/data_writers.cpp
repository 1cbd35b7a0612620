/*
 * Builds the bytes of the game's data files in memory, and writeDataFile puts such a buffer on
 * disk. Each file writer appends little-endian words and fixed-size records to one buffer through
 * the small put helpers, so the order of the calls is the file layout. Scrambling takes two forms:
 * single blocks go through the table scramble under the code last given to setTableCode, while
 * keyed files are built plain and keyed from a fixed offset once they are complete. Packed skill
 * and job files expect records that packSkillRecord or packJob2Record has already laid out, and
 * the three skill image writers produce the loaded form that packSkillRecord starts from.
 */
#include "testkit/data_writers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "client/data/packed_skill.h"
#include "client/data/skill_table.h"
#include "client/data/table_key.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/table_scramble.h"

namespace testkit {

namespace {

// Works by offset because the resize may move the buffer; a pointer taken before it would dangle.
void put32(Bytes& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    writeU32LE(out.data() + at, v);
}
void put16(Bytes& out, uint16_t v) {
    const size_t at = out.size();
    out.resize(at + 2);
    writeU16LE(out.data() + at, v);
}
// Forces the field to exactly size bytes, zero-filled or cut, so a record of the wrong length
// cannot shift what follows it.
void putBytes(Bytes& out, const Bytes& b, size_t size) {
    Bytes copy = b;
    copy.resize(size, 0);
    out.insert(out.end(), copy.begin(), copy.end());
}
// Text that fills the whole field gets no terminating zero; shorter text is zero-filled.
void putText(Bytes& out, const std::string& text, size_t size) {
    Bytes b(text.begin(), text.end());
    putBytes(out, b, size);
}
// Table-scrambled block (code 1), appended.
void putScrambled(Bytes& out, Bytes b, size_t size) {
    // Sizing comes before scrambling, so the filler bytes are scrambled as part of the block. The
    // table code is shared state and is set again for each block, since another writer may have
    // left a different one.
    b.resize(size, 0);
    setTableCode(1);
    descrambleTableData(b.data(), b.size());
    out.insert(out.end(), b.begin(), b.end());
}
// The word is a scrambled block of its own, not joined to the records that follow it.
void putScrambled32(Bytes& out, uint32_t v) {
    Bytes w(4);
    writeU32LE(w.data(), v);
    putScrambled(out, w, 4);
}

// Keys everything from offset from to the end and leaves the bytes before it plain. It must run
// after the last append, and the seed must be the one stored in the plain head. The starting
// offset is also handed to applyTableKey. A file that ends at or before from is left unchanged.
void keyFrom(Bytes& file, uint32_t seed, size_t from, uint32_t base) {
    TableKey key;
    makeTableKey(seed, key);
    if (file.size() > from) applyTableKey(file.data() + from, file.size() - from, from, key, base);
}

// A run of width bits that starts at bit source in the packed word and at bit destination in the
// loaded word.
struct BitMove {
    int destination, width, source;
};
// The sources fill packed bits 0..21 without a hole. Loaded bits 12..16 and 18..22 have no packed
// place, so packing loses them.
constexpr BitMove kFlags1708[] = {{0, 1, 0},   {1, 1, 1},   {2, 1, 2},   {3, 1, 3},   {4, 1, 4},   {5, 4, 5},
                                  {9, 1, 9},   {10, 1, 10}, {11, 1, 11}, {17, 1, 12}, {23, 1, 13}, {24, 4, 14},
                                  {28, 1, 18}, {29, 1, 19}, {30, 1, 20}, {31, 1, 21}};
// Every destination here is its source plus 7, so the whole table amounts to a right shift by 7,
// and loaded bits 0..6 are lost.
constexpr BitMove kFlags1712[] = {{7, 4, 0},   {11, 6, 4},  {17, 1, 10}, {18, 1, 11}, {19, 1, 12},
                                  {20, 1, 13}, {21, 1, 14}, {22, 1, 15}, {23, 1, 16}, {24, 1, 17},
                                  {25, 1, 18}, {26, 1, 19}, {27, 4, 20}, {31, 1, 24}};
// Goes from the loaded word back to the packed one: each run is read at its destination and put at
// its source. With kFlags1708, loaded 0x01000000 (bit 24) matches {24, 4, 14} and becomes packed
// bit 14, 0x4000.
template <size_t N>
uint32_t unmoveBits(uint32_t word, const BitMove (&moves)[N]) {
    uint32_t out = 0;
    for (const BitMove& m : moves) out |= ((word >> m.destination) & ((1u << m.width) - 1)) << m.source;
    return out;
}

}  // namespace

// The first 72 bytes, with the seed at 64, stay plain and all the rest is keyed. Sections the
// content has no field for are written as small fixed ones, so that the sections after them still
// have their place.
Bytes writeNewItemFile(const NewItemFile& c) {
    Bytes f(72, 0);
    std::memcpy(f.data(), "dv item data", 12);
    writeU32LE(f.data() + 64, c.seed);
    // F counts from offset 76, so it covers the count and size words too.
    put32(f, 8 + c.gap);
    put32(f, static_cast<uint32_t>(c.records.size()));
    put32(f, c.recordSize);
    f.resize(f.size() + c.gap, 0);
    for (size_t i = 0; i < c.records.size(); ++i) {
        putBytes(f, c.records[i], c.recordSize);
        // A record without a description still gets its length word, which is then 0; leaving it
        // out would shift each later record by four bytes.
        const std::string text = i < c.descriptions.size() ? c.descriptions[i] : std::string();
        put32(f, static_cast<uint32_t>(text.size()));
        f.insert(f.end(), text.begin(), text.end());
    }
    // prefix
    put32(f, c.prefixSize);
    put32(f, static_cast<uint32_t>(c.prefixes.size()));
    for (const Bytes& p : c.prefixes) putBytes(f, p, c.prefixSize);
    // nested: one entry of a 16-byte header and no items
    put32(f, 12);
    put32(f, 1);
    put32(f, 16);
    put32(f, 1);
    f.resize(f.size() + 16, 0);
    // container: one group of 26 bytes holding one item of n = 0
    put32(f, 0xABC123EF);
    put32(f, 0);
    put32(f, 16);
    put32(f, 0);
    put32(f, 1);
    put32(f, 26);
    put32(f, 2);
    put32(f, 1);
    Bytes group(26, 0);
    // The last word of the 26-byte group is set to 1 for the single item behind it, whose n is the
    // 16-bit zero written after the group.
    writeU16LE(group.data() + 24, 1);
    f.insert(f.end(), group.begin(), group.end());
    put16(f, 0);
    // t1 listing, t2, a8
    put32(f, 68);
    put32(f, static_cast<uint32_t>(c.listing.size()));
    for (const Bytes& l : c.listing) putBytes(f, l, 68);
    put32(f, 68);
    put32(f, 1);
    f.resize(f.size() + 68, 0);
    put32(f, 168);
    put32(f, 1);
    f.resize(f.size() + 168, 0);
    // f8c: one record, no gap, one member block of 3 bytes
    put32(f, 3980);
    put32(f, 1);
    Bytes f8c(3980, 0);
    // Ten 16-bit words, 82 bytes apart from 1122 to 1860: the first is 1 and the other nine
    // 0xffff. The 16-bit 3 after the record is the length of its one member block.
    for (int k = 0; k < 10; ++k) writeU16LE(f8c.data() + 1122 + 82 * k, k == 0 ? 1 : 0xffff);
    f.insert(f.end(), f8c.begin(), f8c.end());
    put16(f, 3);
    f.resize(f.size() + 3, 0x33);
    // d2 pieces, sets, end
    put32(f, 210);
    put32(f, static_cast<uint32_t>(c.pieces.size()));
    for (const Bytes& p : c.pieces) putBytes(f, p, 210);
    put32(f, 1336);
    put32(f, c.setCount);
    f.resize(f.size() + static_cast<size_t>(c.setCount) * 1336, 0);
    // endAdjust makes the end block longer or shorter than 3504 bytes; -4 leaves 3500.
    f.resize(f.size() + static_cast<size_t>(3504 + c.endAdjust), 0);
    // Comes last because the key has to cover the end block too.
    keyFrom(f, c.seed, 72, kItemKeyBase);
    return f;
}

// Counts and most records are scrambled one block at a time, but the first word, the third word,
// the markers and the set records are plain.
Bytes writeOldItemFile(const OldItemFile& c) {
    Bytes f;
    put32(f, 0);
    putScrambled32(f, static_cast<uint32_t>(c.records.size()));
    put32(f, 0);
    for (const Bytes& r : c.records) putScrambled(f, r, 426);
    putScrambled32(f, static_cast<uint32_t>(c.prefixes.size()));
    for (const Bytes& p : c.prefixes) putScrambled(f, p, 160);
    putScrambled32(f, static_cast<uint32_t>(c.listing.size()));
    for (const Bytes& l : c.listing) putScrambled(f, l, 68);
    // Two fixed sections of one record each, filled with 0x11 and 0x22 rather than taken from the
    // content.
    putScrambled32(f, 1);
    putScrambled(f, Bytes(68, 0x11), 68);
    putScrambled32(f, 1);
    putScrambled(f, Bytes(160, 0x22), 160);
    // This plain word tells whether sets and pieces follow. When it is 0, neither their counts nor
    // their records are written, even if the content holds some.
    put32(f, c.withSets ? 0x12345674 : 0);
    if (c.withSets) {
        putScrambled32(f, static_cast<uint32_t>(c.sets.size()));
        for (const Bytes& s : c.sets) putBytes(f, s, 1938);
        putScrambled32(f, static_cast<uint32_t>(c.pieces.size()));
        for (const Bytes& p : c.pieces) putScrambled(f, p, 210);
    }
    // The closing marker is written with or without sets.
    put32(f, 0x12345678);
    put32(f, 0);
    return f;
}

// Works on a copy of the image in two stages: first the converted fields go back to stored form at
// their loaded offsets, then each byte is moved to its packed place. The stages cannot be swapped,
// since the fields are no longer at these offsets after the move.
Bytes packSkillRecord(const Bytes& imageIn, uint32_t size) {
    Bytes image = imageIn;
    image.resize(kSkillRecordSize, 0);
    writeU32LE(image.data() + 1708, unmoveBits(readU32LE(image.data() + 1708), kFlags1708));
    writeU32LE(image.data() + 1712, unmoveBits(readU32LE(image.data() + 1712), kFlags1712));
    // Stored as a tenth, and the division drops the remainder: 1230 is stored as 123, and so is
    // 1234. Only multiples of ten can come back unchanged.
    writeU16LE(image.data() + 1084, static_cast<uint16_t>(readU16LE(image.data() + 1084) / 10));
    for (int k = 0; k < 10; ++k) {
        uint8_t* e = image.data() + 412 + 64 * k;
        // An entry whose first word is 0xffff is unused and its bytes stay as they are. In the
        // others the signed word at 6 is stored as a tenth, rounded toward zero.
        if (readU16LE(e) != 0xffff) writeI16LE(e + 6, static_cast<int16_t>(readI16LE(e + 6) / 10));
    }
    Bytes packed(size, 0);
    for (int d = 0; d < kSkillRecordSize; ++d) {
        // The map gives the packed offset that image byte d is loaded from; a negative one means
        // there is none. Offsets at or past size are skipped, so a short packed record loses those
        // fields instead of being written past its end.
        const int s = packedSkillSourceOffset(d);
        if (s >= 0 && static_cast<uint32_t>(s) < size) packed[s] = image[d];
    }
    return packed;
}

// The key starts at 12, so the seed, the zero word and the mode word stay plain, while the size,
// the count and the records are keyed.
Bytes writePackedSkillFile(const PackedSkillFile& c) {
    Bytes f;
    put32(f, c.seed);
    put32(f, 0);
    put32(f, c.modeWord);
    // An override changes only the stored word; the records are still laid out with recordSize. An
    // override of 0 counts as given, since only negative values mean none.
    put32(f, c.sizeOverride >= 0 ? static_cast<uint32_t>(c.sizeOverride) : c.recordSize);
    put32(f, c.countOverride >= 0 ? static_cast<uint32_t>(c.countOverride) : static_cast<uint32_t>(c.records.size()));
    for (const Bytes& r : c.records) putBytes(f, r, c.recordSize);
    keyFrom(f, c.seed, 12, kSkillKeyBase);
    return f;
}

// All kSkillCapacity slots are written whatever recordCount says, so the extras always start at
// the same place for a given mode. Records beyond the capacity are dropped.
Bytes writeRawSkillFile(const RawSkillFile& c) {
    Bytes f;
    put32(f, kRawSkillMagic);
    put32(f, c.modeWord);
    Bytes count(4);
    writeU32LE(count.data(), c.recordCount);
    // Mode 0 selects code -1 and any other mode code 1. The record loop below relies on this same
    // setting, so nothing in between may change the table code.
    setTableCode(c.modeWord < 1 ? -1 : 1);
    descrambleTableData(count.data(), 4);
    f.insert(f.end(), count.begin(), count.end());
    // Only files with a nonzero mode have this extra plain word between the count and the records.
    if (c.modeWord >= 1) put32(f, 0xDEADBEEF);
    for (int i = 0; i < kSkillCapacity; ++i) {
        Bytes r = i < static_cast<int>(c.records.size()) ? c.records[i] : Bytes();
        // Slots without a given record are zeros, and they are scrambled like the rest.
        r.resize(kSkillRecordSize, 0);
        descrambleTableData(r.data(), r.size());
        f.insert(f.end(), r.begin(), r.end());
    }
    put32(f, static_cast<uint32_t>(c.extras.size()));
    for (const Bytes& e : c.extras) putBytes(f, e, 44);
    return f;
}

// Splits the record into pieces of 174, 168 and 2 bytes, 344 in all, at packed offsets 0, 254 and
// 422. The 80 bytes from 174 to 253 and whatever follows 424 stay zero. size must be at least 424,
// where the last piece ends.
Bytes packJob2Record(const Bytes& recordIn, uint32_t size) {
    Bytes record = recordIn;
    record.resize(344, 0);
    Bytes packed(size, 0);
    std::memcpy(packed.data(), record.data(), 174);
    std::memcpy(packed.data() + 254, record.data() + 174, 168);
    std::memcpy(packed.data() + 422, record.data() + 342, 2);
    return packed;
}

// The header is five words and holds no record size, so recordSize must be the size the reader
// expects for this version of the file.
Bytes writePackedJob2File(const PackedJob2File& c) {
    Bytes f;
    put32(f, c.seed);
    put32(f, c.version);
    put32(f, c.modeWord);
    put32(f, c.magic);
    put32(f, c.countOverride >= 0 ? static_cast<uint32_t>(c.countOverride) : static_cast<uint32_t>(c.records.size()));
    for (const Bytes& r : c.records) putBytes(f, r, c.recordSize);
    const uint32_t magic = c.magic;
    // The magic lies at offset 12, where the key starts, so it is keyed here with the rest and can
    // be put back plain only after this call.
    keyFrom(f, c.seed, 12, kSkillKeyBase);
    writeU32LE(f.data() + 12, magic);  // the magic is compared as stored
    return f;
}

// Without the version the file starts directly with the count; with it, a marker and the number 4
// come first. The records are plain in both cases.
Bytes writeOldJob2File(const std::vector<Bytes>& records, bool withVersion) {
    Bytes f;
    if (withVersion) {
        put32(f, 0x12345678);
        put32(f, 4);
    }
    put32(f, static_cast<uint32_t>(records.size()));
    for (const Bytes& r : records) putBytes(f, r, 344);
    return f;
}

// The parts take 2 + 64 + 6 x 2048 + 388 = 12742 bytes, and the last 30 bytes up to 12772 are
// zero.
Bytes makeQuestBlock(const std::string& name, const std::array<std::string, 6>& scripts, const Bytes& tail388) {
    Bytes b;
    put16(b, 0);
    putText(b, name, 64);
    for (const std::string& s : scripts) putText(b, s, 2048);
    putBytes(b, tail388, 388);
    b.resize(12772, 0);
    return b;
}

namespace {

// Books as stored; text offsets are file offsets, so the writer needs the position at which
// the book list starts in the file.
void putBooks(Bytes& out, const std::vector<BookContent>& books, size_t filePositionOfOut) {
    // Each book is its header, its text, then its steps, and each step is followed directly by its
    // entries with their texts. Lengths are stored in 16 bits, so book and entry texts must stay
    // below 65536 bytes.
    put32(out, static_cast<uint32_t>(books.size()));
    for (const BookContent& book : books) {
        Bytes header(72, 0);
        writeU16LE(header.data(), static_cast<uint16_t>(book.steps.size()));
        writeU16LE(header.data() + 2, book.flags);
        // At most 61 bytes are copied, so byte 65 stays zero and ends the name before the length
        // word at 66.
        std::memcpy(header.data() + 4, book.name.data(), std::min<size_t>(book.name.size(), 61));
        writeU16LE(header.data() + 66, static_cast<uint16_t>(book.text.size()));
        // Taken before the header is appended, hence the 72 added to reach the text behind it.
        // With the list at file position 1000 and only the count written, the first text is at
        // 1000 + 4 + 72 = 1076.
        writeU32LE(header.data() + 68, static_cast<uint32_t>(filePositionOfOut + out.size() + 72));
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), book.text.begin(), book.text.end());
        for (const BookStepContent& step : book.steps) {
            Bytes s(92, 0);
            writeU32LE(s.data(), static_cast<uint32_t>(step.entries.size()));
            // 87 of the 88 bytes at most, which keeps the last one as the terminator.
            std::memcpy(s.data() + 4, step.text.data(), std::min<size_t>(step.text.size(), 87));
            out.insert(out.end(), s.begin(), s.end());
            for (const BookEntryContent& e : step.entries) {
                Bytes r(12, 0);
                writeU16LE(r.data(), e.word0);
                writeU16LE(r.data() + 2, static_cast<uint16_t>(e.text.size()));
                writeU16LE(r.data() + 4, e.word4);
                writeU16LE(r.data() + 6, e.flags);
                // The same reckoning as for the book text, with the 12-byte entry still to be
                // appended.
                writeU32LE(r.data() + 8, static_cast<uint32_t>(filePositionOfOut + out.size() + 12));
                out.insert(out.end(), r.begin(), r.end());
                out.insert(out.end(), e.text.begin(), e.text.end());
            }
        }
    }
}

// Without an override, version must be a valid index into kProjectVersionTexts. The override
// changes only the text, not the layout, which follows the version number.
std::string versionTextOf(const ProjectFile& c) {
    return c.versionText.empty() ? std::string(kProjectVersionTexts[c.version]) : c.versionText;
}

}  // namespace

Bytes writeProjectFile(const ProjectFile& c) {
    Bytes f;
    put32(f, 0);
    putText(f, versionTextOf(c), 60);
    Bytes chapters = c.chapters;
    // Always 32 chapters of 6212 bytes, 198784 in all, whatever chapterCount says.
    chapters.resize(32 * 6212, 0);
    if (c.version < kFirstPackedProjectVersion) {
        putText(f, c.title, 128);
        put32(f, 0);
        putScrambled32(f, static_cast<uint32_t>(c.questsA.size()));
        for (const Bytes& q : c.questsA) putScrambled(f, q, 12772);
        putScrambled32(f, static_cast<uint32_t>(c.questsB.size()));
        for (const Bytes& q : c.questsB) putScrambled(f, q, 12772);
        // Without the marker the dungeon list is left out entirely, its count included.
        if (c.secretMarker) {
            put32(f, 0x12345678);
            putScrambled32(f, static_cast<uint32_t>(c.secretDungeons.size()));
            for (const Bytes& s : c.secretDungeons) putScrambled(f, s, 142);
        }
        // This zero area is four bytes longer than its counterpart in the packed layout, 819204
        // against 819200 before the 6404.
        f.resize(f.size() + 819204 + 6404, 0);
        put32(f, 0xC4A7C4A7);
        put32(f, c.chapterCount);
        f.insert(f.end(), chapters.begin(), chapters.end());
        Bytes books;
        // The books are built in a buffer of their own, so the present file size is passed as
        // their position; f must not grow between this call and the insert.
        putBooks(books, c.books, f.size());
        f.insert(f.end(), books.begin(), books.end());
        return f;
    }
    // The first word and the 60-byte text already make 64 bytes. The seed at 64 and the zero word
    // at 68 complete the 72 plain bytes.
    f.resize(64, 0);
    put32(f, c.seed);
    put32(f, 0);
    Bytes body;
    put32(body, c.secretRecordSize);
    put32(body, static_cast<uint32_t>(c.secretDungeons.size()));
    for (const Bytes& s : c.secretDungeons) putBytes(body, s, c.secretRecordSize);
    // Makes room for the title even with no dungeon record, when the body is only the two words, 8
    // bytes long.
    if (body.size() < 16 + 127) body.resize(16 + 127, 0);
    // The title overwrites part of the first dungeon record, so it must come after the records.
    // Clearing 127 bytes and copying at most 126 leaves a terminator and nothing of the record's
    // own bytes behind a short title.
    std::memset(body.data() + 16, 0, 127);
    std::memcpy(body.data() + 16, c.title.data(), std::min<size_t>(c.title.size(), 126));
    body.resize(body.size() + 819200 + 6404, 0);
    put32(body, c.chapterCount);
    body.insert(body.end(), chapters.begin(), chapters.end());
    Bytes books;
    // Text offsets count from the start of the file, and the body will lie behind the 72 plain
    // bytes.
    putBooks(books, c.books, 72 + body.size());
    body.insert(body.end(), books.begin(), books.end());
    f.insert(f.end(), body.begin(), body.end());
    keyFrom(f, c.seed, 72, kItemKeyBase);
    return f;
}

// An unframed file differs only in its first word, which is 0; the other five header words are
// written all the same.
Bytes writeLanguageFile(const std::vector<std::vector<LanguageGroupContent>>& lists, bool framed,
                        uint32_t groupHeaderSize) {
    Bytes f;
    put32(f, framed ? 0xABC123EF : 0);
    put32(f, 0);
    put32(f, 8);  // the extended header holds the list count and the group header size
    put32(f, 0);  // phase 0: stored plain
    put32(f, static_cast<uint32_t>(lists.size()));
    put32(f, groupHeaderSize);
    for (const auto& groups : lists) {
        put32(f, static_cast<uint32_t>(groups.size()));
        for (const LanguageGroupContent& g : groups) {
            // groupHeaderSize must be at least 12 for the three words written here; any bytes
            // beyond them stay zero.
            Bytes header(groupHeaderSize, 0);
            writeU32LE(header.data(), g.category);
            writeU32LE(header.data() + 4, static_cast<uint32_t>(g.entries.size()));
            writeU32LE(header.data() + 8, g.keyed ? 1 : 0);
            f.insert(f.end(), header.begin(), header.end());
            for (const LanguageEntryContent& e : g.entries) {
                // Keyed entries carry the key's length and bytes and drop the index; the others
                // carry the index and two zero words and drop the key. The text with its length
                // follows in both forms.
                if (g.keyed) {
                    put32(f, static_cast<uint32_t>(e.key.size()));
                    f.insert(f.end(), e.key.begin(), e.key.end());
                } else {
                    put32(f, e.index);
                    put32(f, 0);
                    put32(f, 0);
                }
                put32(f, static_cast<uint32_t>(e.text.size()));
                f.insert(f.end(), e.text.begin(), e.text.end());
            }
        }
    }
    return f;
}

void writeDataFile(const std::string& root, const std::string& relative, const Bytes& bytes) {
    std::string rel = relative;
    // Game paths may use backslashes, which are not folder separators on every platform.
    for (char& ch : rel)
        if (ch == '\\') ch = '/';
    const std::filesystem::path path = std::filesystem::path(root) / rel;
    // Opening a file for writing does not create its folders, so they have to exist first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this one
    // test catches that as well.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// ---- Hero data ----

Bytes writeDefaultJobFile(const std::vector<CharacterRecord>& rows) {
    constexpr size_t kRowSize = 4084;
    Bytes out(rows.size() * kRowSize, 0);
    // Row 2, for example, starts at 8168. What writeRecord does not fill of a row stays zero.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].writeRecord(out.data() + i * kRowSize);
    return out;
}

Bytes writeFighterDataFile(const std::vector<FighterRecord>& records, int64_t countOverride) {
    Bytes out(kFighterDataFileSize, 0);
    // The count is not limited to the 100 slots: 120 records give a count of 120 with only the
    // first 100 written.
    writeU32LE(out.data(), static_cast<uint32_t>(countOverride >= 0 ? countOverride : static_cast<int64_t>(records.size())));
    for (size_t i = 0; i < records.size() && i < 100; ++i) {
        const FighterRecord& r = records[i];
        const uint16_t words[6] = {r.lowestLevel, r.highestLevel, r.valueA, r.valueB, r.valueC, r.valueD};
        // Slot i starts at 4 + 12 x i, behind the count, so slot 99 takes bytes 1192 to 1203.
        for (int w = 0; w < 6; ++w) writeU16LE(out.data() + 4 + 12 * i + 2 * w, words[w]);
    }
    return out;
}

// ---- Skill records with status entries ----

Bytes writeStatusSkillImage(const StatusSkillFields& fields) {
    SkillRecord r;
    // The defaults must come first, as they would overwrite the given fields; what is not set
    // below keeps its default.
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, fields.id);
    std::memset(r.b + 22, 0, 32);
    // The name field is cleared and then given at most 31 of its 32 bytes, so it always ends in a
    // zero.
    std::memcpy(r.b + 22, fields.name.data(), std::min<size_t>(fields.name.size(), 31));
    writeU16LE(r.b + 54, fields.costBase);
    writeU16LE(r.b + 58, fields.useKind);
    writeU32LE(r.b + 64, fields.targetFlags);
    writeU16LE(r.b + 72, fields.mpBase);
    writeU16LE(r.b + 258, fields.healFlags);
    writeU16LE(r.b + kSkillDefaultDurationAt, fields.defaultSeconds);
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        uint8_t* p = r.b + kSkillStatusOffset + kSkillStatusEntrySize * k;
        // The first unused entry gets code -1, which ends the list, and later ones keep their
        // defaults. A full list has no end mark.
        if (k >= static_cast<int>(fields.entries.size())) {
            writeI16LE(p, -1);
            break;
        }
        const StatusEntryFields& e = fields.entries[static_cast<size_t>(k)];
        writeI16LE(p, e.code);
        writeI16LE(p + 2, e.base);
        writeI16LE(p + 4, e.step);
        writeI16LE(p + 6, e.base2);
        writeI16LE(p + 8, e.step2);
        writeI32LE(p + 12, e.blockABase);
        writeI32LE(p + 16, e.blockAStep);
        writeI32LE(p + kStatusEntryDurationAt, e.duration);
        writeU16LE(p + kStatusEntryKindAt, e.kind);
        writeI16LE(p + kStatusEntryCapAt, e.cap);
        writeU16LE(p + kStatusEntryConditionAt, e.condition);
    }
    return Bytes(r.b, r.b + sizeof r.b);
}

Bytes writeTooltipSkillImage(const TooltipSkillFields& f) {
    SkillRecord r;
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, f.id);
    writeU16LE(r.b + 4, f.effectType);
    writeU16LE(r.b + 16, f.kindRequirement);
    std::memset(r.b + 22, 0, 32);
    std::memcpy(r.b + 22, f.name.data(), std::min<size_t>(f.name.size(), 31));
    writeU16LE(r.b + 54, f.costBase);
    writeU16LE(r.b + 58, f.useKind);
    writeU16LE(r.b + 60, f.elementFlags);
    writeU32LE(r.b + 1680, f.castFlags);
    writeU32LE(r.b + 1708, f.aimFlags);
    // Pairs of skill id and level, four bytes each: the third has its id at 1316 and its level at
    // 1318. Further pairs than five are ignored, and places not given keep their defaults.
    for (size_t k = 0; k < f.required.size() && k < 5; ++k) {
        writeI16LE(r.b + 1308 + 4 * k, f.required[k].first);
        writeU16LE(r.b + 1310 + 4 * k, f.required[k].second);
    }
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        uint8_t* p = r.b + kSkillStatusOffset + kSkillStatusEntrySize * k;
        if (k >= static_cast<int>(f.entries.size())) {
            writeI16LE(p, -1);
            break;
        }
        const TooltipStatusEntry& e = f.entries[static_cast<size_t>(k)];
        writeI16LE(p, e.key);
        writeI16LE(p + 2, e.base);
        writeI16LE(p + 4, e.step);
        writeI16LE(p + 6, e.base2);
        writeI16LE(p + 8, e.step2);
        // Eight words run from 12 to 40; the ninth goes to 48, so the four bytes at 44 keep their
        // default.
        for (int w = 0; w < 8; ++w) writeI32LE(p + 12 + 4 * w, e.words[w]);
        writeI32LE(p + 48, e.words[8]);
        writeI16LE(p + 52, e.cap);
        writeU16LE(p + 56, e.flags);
    }
    // Clears both text fields, 256 bytes from 1772 and 64 from 2028, which together reach 2092,
    // the end of the record. Each copy leaves one byte for the terminator.
    std::memset(r.b + 1772, 0, 256 + 64);
    std::memcpy(r.b + 1772, f.description.data(), std::min<size_t>(f.description.size(), 255));
    std::memcpy(r.b + 2028, f.secondText.data(), std::min<size_t>(f.secondText.size(), 63));
    // Applied last, so a word given by offset wins over a named field at the same place. Entries
    // that do not fit inside the record are skipped.
    for (const SkillWordValue& w : f.words) {
        if (w.offset < 0 || w.offset + w.width > kSkillRecordSize) continue;
        if (w.width == 4) writeI32LE(r.b + w.offset, w.value);
        else writeU16LE(r.b + w.offset, static_cast<uint16_t>(w.value));
    }
    return Bytes(r.b, r.b + sizeof r.b);
}

Bytes writeEffectSkillImage(const EffectSkillFields& f) {
    SkillRecord r;
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, f.id);
    writeU16LE(r.b + 4, f.effectType);
    writeU16LE(r.b + 16, f.weapon);
    std::memset(r.b + 22, 0, 32);
    std::memcpy(r.b + 22, f.name.data(), std::min<size_t>(f.name.size(), 31));
    writeU16LE(r.b + 58, f.useKind);
    writeU16LE(r.b + 1226, f.earlyEnd[0]);
    writeU16LE(r.b + 1228, f.earlyEnd[1]);
    writeI16LE(r.b + 1298, f.mainBase);
    writeI16LE(r.b + 1300, f.mainStep);
    writeU32LE(r.b + 1644, f.statusBits);
    writeU16LE(r.b + 1648, f.statusSprite);
    writeU32LE(r.b + 1680, f.castFlags);
    writeU32LE(r.b + 1708, f.aimFlags);
    writeU16LE(r.b + 1716, f.bonusBase);
    writeU16LE(r.b + 1718, f.bonusStep);
    // The order is reversed: pairC goes to 1732, pairB to 1736 and pairA to 1740, each as base
    // then step.
    const int16_t* pairs[] = {f.pairC, f.pairB, f.pairA};
    for (int k = 0; k < 3; ++k) {
        writeI16LE(r.b + 1732 + 4 * k, pairs[k][0]);
        writeI16LE(r.b + 1734 + 4 * k, pairs[k][1]);
    }
    // This must run before the given effect values are set, or it would wipe out the sprites among
    // them.
    for (SkillField sprite : {SkillField::trailSprite, SkillField::missileSprite, SkillField::sparkSprite,
                              SkillField::altSprite, SkillField::impactSprite, SkillField::hitSprite,
                              SkillField::areaSprite, SkillField::groundSprite, SkillField::spritePalette})
        r.setField(sprite, 0xffff);
    // A later entry for the same field and word replaces an earlier one.
    for (const SkillFieldValue& v : f.effect) r.setField(v.field, v.value, v.word);
    return Bytes(r.b, r.b + sizeof r.b);
}

}  // namespace testkit
