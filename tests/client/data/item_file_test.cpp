// "item.dat" in both forms, written by the testkit writers into a scenario folder and read
// back through the loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/item_pieces.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;

// Lays out a record as the file stores it, with a distinct byte pattern in most places so that a
// block copied from a wrong offset fails a compare. Stored offsets differ from template offsets:
// the block from 96 moves up by 8 (96 + 58 = 154 lands at 162), the block from 414 moves down by
// 100 (414 lands at 314). The size must be at least 414; the tests use 426 and 534.
Bytes storedRecord(uint32_t id, const char* name, uint32_t size) {
    Bytes r(size, 0);
    writeU32LE(r.data(), id);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4), name);
    writeU16LE(r.data() + 76, 18);                 // class
    for (int i = 78; i < 96; ++i) r[i] = static_cast<uint8_t>(i);
    writeU16LE(r.data() + 96 + 58, 5);             // -> template 162: valueRange word
    writeU16LE(r.data() + 96 + 62, 310);           // -> template 166: kind
    writeU16LE(r.data() + 96 + 102, 7);            // -> template 206: first fixed option code
    writeU16LE(r.data() + 96 + 144, 0xffff);       // second fixed option: code only
    // The multiplier gives the second option list a pattern of its own, so bytes taken from the
    // neighbouring block do not match by chance.
    for (size_t i = 306; i < 414 && i < size; ++i) r[i] = static_cast<uint8_t>(i * 3);
    for (size_t i = 414; i < size; ++i) r[i] = static_cast<uint8_t>(i);
    writeU16LE(r.data() + 306 + 18, 0);            // second list, entry 1: all zero
    // All nine words of the entry must be zero: the loader then marks the entry empty with code
    // 0xffff, which NewFormLoadsEverySection checks.
    std::memset(r.data() + 306 + 18, 0, 18);
    // A 426-byte record has no byte 522, so the guard keeps the write inside the buffer. With this
    // bit stored, the long record's job mask is expected to read 0xffffffff.
    if (size > 522) r[522] = 0x2;
    return r;
}

// Builds the 128-byte stored form of a prefix, which the loader spreads into a wider row. Job bits
// 0 to 43 become one byte each from offset 72, so bit 3 of byte 77 is job 5 * 8 + 3 = 43 and ends
// up at 72 + 43 = 115. Bits 54 to 56 stay packed and are read back as the word 7 at offset 128.
// The words stored at 118 and 122 move to 120 and 124.
Bytes storedPrefix(uint16_t index, const char* name) {
    Bytes p(128, 0);
    writeU16LE(p.data(), index);
    writeU16LE(p.data() + 4, 113);
    std::strcpy(reinterpret_cast<char*>(p.data() + 16), name);
    p[72] = 0x81;   // job bits 0 and 7
    p[77] = 0x08;   // job bit 43
    p[78] = 0xC0;   // packed job bits 54, 55
    p[79] = 0x01;   // packed job bit 56
    p[116] = 2;
    writeU16LE(p.data() + 118, 0x1234);
    writeU16LE(p.data() + 122, 0x5678);
    return p;
}

// Builds a 68-byte stored listing row for template tpl. The loaded row has the same size but
// another layout: the word at 52 widens to 32 bits, which pushes the word at 56 to 58, while those
// at 60 and 62 stay where they are.
Bytes storedListing(uint16_t tpl) {
    Bytes l(68, 0);
    writeU32LE(l.data(), 900);
    writeU16LE(l.data() + 4, tpl);
    writeU16LE(l.data() + 10, 3);
    writeU16LE(l.data() + 14, 0xffff);
    writeU16LE(l.data() + 18, 0xffff);
    // The name field spans 22 to 51, 30 bytes, but this text has 31 characters and a terminator,
    // so it runs on through byte 53. The write at 52 must come after it to replace the two extra
    // bytes. The field is then full without a terminator, and the loader is expected to keep 29
    // characters.
    std::strcpy(reinterpret_cast<char*>(l.data() + 22), "Starter pack with a long name!!");
    writeU16LE(l.data() + 52, 60);
    writeU16LE(l.data() + 56, 0x4444);
    writeU16LE(l.data() + 60, 75);
    writeU16LE(l.data() + 62, 10);
    return l;
}

// Runs the loader on files written into a temporary folder. The item tables, the error count and
// the recorded message boxes are global, so they are put back before a test; the tables are also
// emptied after it.
class ItemFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetErrorBox();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
    }
    void TearDown() override { resetItemTables(); }

    void install(const Bytes& file) { testkit::writeDataFile(dir.path(), "data/scenario/Demo/item.dat", file); }
    // The loader is given just the scenario name and looks below the current directory, so the
    // directory is switched to the temporary folder for the length of the call.
    int load() {
        testkit::ScopedCurrentDir here(dir.path());
        return loadItemDatabase("Demo");
    }
    // Gives the valid file from which the tests derive their damaged ones. A record size of 534
    // includes the 108-byte extension, 426 does without it.
    testkit::NewItemFile newFile(uint32_t recordSize = 534) {
        testkit::NewItemFile f;
        f.recordSize = recordSize;
        // The gap moves the first record to 84 + 5 = 89, so a reader that assumed records right
        // behind the 84-byte header would fail.
        f.gap = 5;
        f.records = {storedRecord(0, "Gold", recordSize), storedRecord(1, "Short Sword", recordSize)};
        f.descriptions = {"", "A plain blade."};
        f.prefixes = {storedPrefix(2, "Keen"), storedPrefix(1024, "Lost")};
        f.listing = {storedListing(1)};
        // The third piece stands for member 0 of set 1.
        f.pieces = {Bytes(210, 0x21), Bytes(210, 0x22),
                    testkit::pieceRecord({.number = 2, .setLink = static_cast<uint16_t>(1u | 1u << 1)})};
        f.setCount = 3;
        return f;
    }
    testkit::TempDir dir;
};

TEST_F(ItemFile, NewFormLoadsEverySection) {
    install(testkit::writeNewItemFile(newFile()));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_EQ(g_itemTemplateCount, 2);
    const ItemTemplate& t = itemTemplateTable()[1];
    const Bytes r = storedRecord(1, "Short Sword", 534);
    EXPECT_STREQ(t.name(), "Short Sword");
    EXPECT_EQ(t.itemClass(), 18);
    EXPECT_EQ(0, std::memcmp(t.b + 78, r.data() + 78, 18));
    // Template bytes 96 to 103 have no stored counterpart and must come out as zero.
    EXPECT_EQ(0, std::memcmp(t.b + 96, Bytes(8, 0).data(), 8));
    EXPECT_EQ(0, std::memcmp(t.b + 104, r.data() + 96, 102));   // up to the fixed options
    EXPECT_EQ(0, std::memcmp(t.b + 314, r.data() + 414, 52));   // up to the job mask
    // The compare leaves out four bytes, because the loader works out the job mask itself: the
    // block before ends at 314 + 52 = 366, and this one resumes at 370 from stored byte 470.
    EXPECT_EQ(0, std::memcmp(t.b + 370, r.data() + 470, 64));
    // Stored bytes 426 to 533 are thus used twice: byte 470, for example, is found at template 370
    // and again at 470 - 426 + 434 = 478.
    EXPECT_EQ(0, std::memcmp(t.b + 434, r.data() + 426, 108));  // the extension takes the same bytes again
    EXPECT_EQ(t.kind(), 310);
    EXPECT_EQ(t.fixedOptionCode(0), 7);
    EXPECT_EQ(t.fixedOptionCode(1), 0xffff);  // all nine words 0
    EXPECT_EQ(readU16LE(t.b + kTplFixedOptions2 + 18), 0xffff);
    EXPECT_EQ(t.u32(kTplJobMask), 0xffffffffu);
    EXPECT_STREQ(t.getDescription(), "A plain blade.");
    EXPECT_EQ(itemTemplateTable()[2].id(), 0xFFFF);
    // The file holds just templates 0 and 1, so this stack size comes from the load itself, not
    // from a record.
    EXPECT_EQ(itemTemplateTable()[4237].maxStack(), 200);
    EXPECT_EQ(g_scratchGoldItem.templateIndex(), 0);
    EXPECT_EQ(g_scratchGoldItem.count(), 1);

    EXPECT_EQ(g_itemOptionCount, 1);  // index 1024 is skipped
    const ItemOptionRecord& p = itemOptionTable()[2];
    EXPECT_STREQ(reinterpret_cast<const char*>(p.b + 16), "Keen");
    EXPECT_EQ(p.b[72], 1);
    EXPECT_EQ(p.b[79], 1);
    EXPECT_EQ(p.b[73], 0);
    EXPECT_EQ(p.b[72 + 43], 1);
    EXPECT_EQ(p.b[116], 2);
    EXPECT_EQ(p.u16(120), 0x1234);
    EXPECT_EQ(p.u16(124), 0x5678);
    EXPECT_EQ(p.u16(128), 7);

    ASSERT_EQ(g_itemListing.count, 1);
    const ItemListingEntry& e = g_itemListing.rows[0];
    EXPECT_EQ(e.u32(0), 900u);
    EXPECT_EQ(e.u16(4), 1);
    // storedListing leaves this byte 0; the loaded row is expected to hold 1.
    EXPECT_EQ(e.b[6], 1);
    EXPECT_EQ(e.u16(10), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.b + 22), "Starter pack with a long name");
    EXPECT_EQ(e.u32(52), 60u);
    EXPECT_EQ(e.u16(58), 0x4444);
    EXPECT_EQ(e.u16(60), 75);
    EXPECT_EQ(e.u16(62), 10);
    ASSERT_EQ(g_itemPieceCount, 3);
    EXPECT_EQ(g_itemPieceRecords[210], 0x22);
    // The new form holds no sets: the table is remade with empty ones, whose bonus entries
    // have no code and whose members no template.
    ASSERT_EQ(g_itemSetCount, 3);
    ASSERT_EQ(g_itemSetRecords.size(), 3u * 1938);
    for (int s = 0; s < 3; ++s) {
        const uint8_t* set = g_itemSetRecords.data() + s * 1938;
        // The 60 bonus entries of 18 bytes start at 34; the 10 members of 82 bytes start at 1118
        // and end at 1118 + 820 = 1938, the size of a set.
        for (int e = 0; e < 60; ++e) EXPECT_EQ(readU16LE(set + 34 + 18 * e), 0xffff) << s << " bonus " << e;
        for (int k = 0; k < 10; ++k) EXPECT_EQ(readU16LE(set + 1118 + 82 * k + 4), 0xffff) << s << " member " << k;
    }
    // A piece that stands for a member of such a set makes no item (not template 0).
    ItemInstance out{};
    out.clear();
    EXPECT_EQ(findItemPiece(2).makeItem(out), 0);
    EXPECT_EQ(out.templateIndex(), 0xffff);
}

// Covers the smallest record the tests use, where the extension is absent, and a description of
// 3000 characters, which is cut to 2047.
TEST_F(ItemFile, ShortRecordsAndLongDescriptions) {
    testkit::NewItemFile f = newFile(426);
    f.descriptions[1] = std::string(3000, 'x');
    install(testkit::writeNewItemFile(f));
    ASSERT_EQ(load(), 1);
    const ItemTemplate& t = itemTemplateTable()[1];
    EXPECT_EQ(std::strlen(t.getDescription()), 2047u);
    EXPECT_EQ(t.u16(kTplCostumeId), 0);     // no extension
    EXPECT_EQ(t.u32(kTplJobMask), 0u);      // byte 522 is not looked at
}

// A tail that ends one byte early or late fails the load of the listing, pieces and sets, yet the
// load still returns 1 and keeps templates and prefixes. The second half calls the readers
// directly to check the directory and its messages.
TEST_F(ItemFile, TailThatDoesNotEndExactlyLeavesOutTheLaterSections) {
    for (int adjust : {-1, 1}) {
        // SetUp runs once for the whole test, so the tables are emptied here as well; otherwise
        // the second pass could see rows left by the first.
        resetItemTables();
        testkit::NewItemFile f = newFile();
        f.endAdjust = adjust;
        install(testkit::writeNewItemFile(f));
        ASSERT_EQ(load(), 1) << adjust;
        EXPECT_EQ(g_itemTemplateCount, 2);
        EXPECT_EQ(g_itemOptionCount, 1);
        EXPECT_EQ(g_itemListing.count, 0);
        EXPECT_EQ(g_itemPieceCount, 0);
        EXPECT_EQ(g_itemSetCount, 0);
    }
    cFILE file;
    testkit::writeDataFile(dir.path(), "x.dat", testkit::writeNewItemFile(newFile()));
    ASSERT_TRUE(file.Open(dir.file("x.dat").c_str(), "rb"));
    int count = 0;
    uint64_t end = 0;
    ASSERT_EQ(readItemRecords(file, itemTemplateTable(), kItemTemplateCapacity, &count, &end), 1);
    ItemTailDirectory d;
    char message[256];
    // The tail starts where readItemRecords stopped, so end must come from a successful read of
    // the same file.
    ASSERT_EQ(readItemTail(file, end, static_cast<uint64_t>(file.size()), d, message, sizeof message), 1);
    EXPECT_EQ(d.setEnd + 3504, static_cast<uint32_t>(file.size()));
    EXPECT_EQ(d.prefixCount, 2u);
    EXPECT_EQ(d.t1Count, 1u);
    EXPECT_EQ(readItemTail(file, file.size() - 255, static_cast<uint64_t>(file.size()), d, message, sizeof message),
              0);
    EXPECT_EQ(std::string(message), "tail size 255 too small (file " + std::to_string(file.size()) + " tail " +
                                        std::to_string(file.size() - 255) + ")");
    // Starting 8 bytes late makes the reader take other bytes for the prefix section, and it
    // reports the mismatch there.
    EXPECT_EQ(readItemTail(file, end + 8, static_cast<uint64_t>(file.size()), d, message, sizeof message), 0);
    EXPECT_EQ(std::string(message).rfind("item.dat tail mismatch at offset 0 (prefix", 0), 0u) << message;
}

// A file cut inside its last record's text or anywhere after it keeps its items: it loads,
// goes without listings, sets and pieces, and the log says so once.
TEST_F(ItemFile, FileCutAfterItsRecordsLoadsWithoutTheLaterSectionsAndLogsIt) {
    const Bytes whole = testkit::writeNewItemFile(newFile());
    // Header 84, gap 5, then two records of 534 bytes with a 4-byte text length each. The first
    // description is empty and adds nothing, so the last text starts at 89 + 1076 = 1165.
    const size_t lastText = 84 + 5 + 2 * (534 + 4);  // "A plain blade." of the second record
    // The cuts fall after 5 of the text's 14 characters, 8 bytes behind the text, and one byte
    // before the end of the file.
    for (size_t size : {lastText + 5, lastText + 14 + 8, whole.size() - 1}) {
        resetItemTables();
        resetTextLogs();
        install(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        ASSERT_EQ(load(), 1) << size;
        EXPECT_EQ(s_errorCount, 0) << size;
        EXPECT_EQ(g_itemTemplateCount, 2) << size;
        EXPECT_EQ(g_itemListing.count, 0) << size;
        EXPECT_EQ(g_itemPieceCount, 0) << size;
        EXPECT_EQ(g_itemSetCount, 0) << size;
        ASSERT_EQ(logRecordCount(), 1) << size;
        const std::string line = getLogRecord(0);
        EXPECT_EQ(line.rfind("item.dat: listings, sets and pieces left out (", 0), 0u) << line;
    }
}

TEST_F(ItemFile, RecordsReadIntoWiderRowsMatchTheTemplateTable) {
    cFILE file;
    testkit::writeDataFile(dir.path(), "x.dat", testkit::writeNewItemFile(newFile()));
    ASSERT_TRUE(file.Open(dir.file("x.dat").c_str(), "rb"));
    int count = 0, sizedCount = 0;
    uint64_t end = 0, sizedEnd = 0;
    ASSERT_EQ(readItemRecords(file, itemTemplateTable(), kItemTemplateCapacity, &count, &end), 1);
    // Rows with 100 bytes of their own behind each template, which the reader leaves alone.
    const int stride = kItemTemplateSize + 100;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * 2, 0x5A);
    // The file is read a second time without a rewind, so the reader must not depend on the
    // current position.
    ASSERT_EQ(readItemRecordsSized(file, rows.data(), stride, 2, &sizedCount, &sizedEnd), 1);
    EXPECT_EQ(sizedCount, count);
    EXPECT_EQ(sizedEnd, end);
    for (int i = 0; i < 2; ++i) {
        const uint8_t* row = rows.data() + static_cast<size_t>(i) * stride;
        EXPECT_EQ(std::memcmp(row, itemTemplateTable()[i].b, kItemTemplateSize), 0) << i;
        EXPECT_EQ(row[kItemTemplateSize], 0x5A);
        EXPECT_EQ(row[stride - 1], 0x5A);
    }
    // Rows narrower than a template would overlap: refused; so is a capacity below the count.
    EXPECT_EQ(readItemRecordsSized(file, rows.data(), kItemTemplateSize - 1, 2, &sizedCount, &sizedEnd), 0);
    EXPECT_EQ(readItemRecordsSized(file, rows.data(), stride, 1, &sizedCount, &sizedEnd), 0);
}

// A file that is missing or broken within its records makes the load return 0, unlike a bad tail,
// which costs just the later sections.
TEST_F(ItemFile, DamagedOrMissingFileIsRefusedWithItsBox) {
    ASSERT_EQ(load(), 0);  // missing
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "message 13");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "message 14");

    Bytes file = testkit::writeNewItemFile(newFile());
    // Negative description length of the first record, written through the key stream.
    const size_t at = 84 + 5 + 534;
    uint8_t len[4];
    std::memcpy(len, file.data() + at, 4);
    // XOR the stored (0) length with 0xffffffff keeps the key: -1 after unscrambling.
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(len[i] ^ 0xff);
    install(file);
    EXPECT_EQ(load(), 0);
    // One box from the missing file and one from the negative length.
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 2u);
    EXPECT_EQ(g_itemTemplateCount, 0);
    EXPECT_EQ(itemTemplateTable()[0].id(), 0xFFFF);  // nothing half read stays

    // Too many records, a record size out of range, and a file cut short.
    testkit::NewItemFile big = newFile();
    big.recordSize = 8193;
    install(testkit::writeNewItemFile(big));
    EXPECT_EQ(load(), 0);
    Bytes cut = testkit::writeNewItemFile(newFile());
    // The first record's empty text ends at 84 + 5 + 534 + 4 = 627, so 633 bytes leave 6 of the
    // second record's 534.
    cut.resize(84 + 5 + 534 + 10);
    install(cut);
    EXPECT_EQ(load(), 0);
}

// The old form stores prefixes and sets at their full in-memory size, 160 and 1938 bytes, and they
// are copied without being unpacked.
TEST_F(ItemFile, OldFormLoadsItsBlocks) {
    testkit::OldItemFile f;
    Bytes rec(426, 0);
    writeU32LE(rec.data(), 0);
    std::strcpy(reinterpret_cast<char*>(rec.data() + 4), "Copper");
    for (int i = 96; i < 426; ++i) rec[i] = static_cast<uint8_t>(i);
    Bytes rec2 = rec;
    writeU32LE(rec2.data(), 1);
    f.records = {rec, rec2};
    Bytes pfx(160, 0x30);
    writeU16LE(pfx.data(), 9);
    Bytes lost(160, 0x31);
    writeU16LE(lost.data(), 1024);
    f.prefixes = {pfx, lost};
    f.listing = {Bytes(68, 0x44)};
    f.sets = {Bytes(1938, 0x55)};
    f.pieces = {Bytes(210, 0x66), Bytes(210, 0x67)};
    install(testkit::writeOldItemFile(f));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(g_itemTemplateCount, 2);
    const ItemTemplate& t = itemTemplateTable()[1];
    EXPECT_STREQ(t.name(), "Copper");
    // One run of 330 bytes, stored 96 to 425, moves up by 8; the old form has no separate shift
    // for the later block.
    EXPECT_EQ(0, std::memcmp(t.b + 104, rec.data() + 96, 330));
    EXPECT_EQ(0, std::memcmp(t.b + 96, Bytes(8, 0).data(), 8));
    // Here the prefix with index 1024 is counted, while the new form leaves it out of the count.
    EXPECT_EQ(g_itemOptionCount, 2);
    EXPECT_EQ(0, std::memcmp(itemOptionTable()[9].b, pfx.data(), 160));
    ASSERT_EQ(g_itemListing.count, 1);
    EXPECT_EQ(g_itemListing.rows[0].b[67], 0x44);
    ASSERT_EQ(g_itemSetCount, 1);
    EXPECT_EQ(g_itemSetRecords[1933], 0x55);
    EXPECT_EQ(g_itemSetRecords[1937], 0) << "the members' load words are zeroed after the load";
    ASSERT_EQ(g_itemPieceCount, 2);
    EXPECT_EQ(g_itemPieceRecords[419], 0x67);
    EXPECT_EQ(readU16LE(g_itemPieceRecords.data() + 30), 0xffff) << "piece record 0 is empty after the load";
    EXPECT_EQ(itemTemplateTable()[4237].maxStack(), 200);

    resetItemTables();
    // Without the sets block the pieces are not loaded either, although f.pieces still has two.
    f.withSets = false;
    install(testkit::writeOldItemFile(f));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(g_itemSetCount, 0);
    EXPECT_EQ(g_itemPieceCount, 0);

    Bytes cut = testkit::writeOldItemFile(f);
    // Taking 100 bytes out of the middle shifts what follows, so the blocks no longer lie where
    // the reader looks.
    cut.erase(cut.begin() + 500, cut.begin() + 600);
    install(cut);
    EXPECT_EQ(load(), 0);
}

}  // namespace
