// The key stream, the project versions, the packed project container, the packed skill
// table and the packed job file, read back from files the testkit writers make.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/job2_file.h"
#include "client/data/packed_project.h"
#include "client/data/packed_skill.h"
#include "client/data/table_key.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;

// Applying the key a second time at the same position restores the input, so one function both
// scrambles and unscrambles. The position passed in must be the one in the file, not the one in
// the buffer, or a piece read from the middle comes out wrong.
TEST(TableKey, IsItsOwnInverseAndFollowsTheFilePosition) {
    TableKey key;
    makeTableKey(0xDEADBEEF, key);
    Bytes plain(1000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
    Bytes whole = plain;
    applyTableKey(whole.data(), whole.size(), 0, key, 72);
    EXPECT_NE(whole, plain);
    // Scrambling a piece by its own position gives the same bytes as scrambling the whole.
    Bytes piece(plain.begin() + 500, plain.begin() + 700);
    applyTableKey(piece.data(), piece.size(), 500, key, 72);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + 500));
    applyTableKey(whole.data(), whole.size(), 0, key, 72);
    EXPECT_EQ(whole, plain);
    // Positions before the base wrap around the key.
    uint8_t a = 0, b = 0;
    // With base 72, position 71 has offset -1 and position 397 has offset 325. Both bytes start as
    // 0, so equal results are what a key repeating every 326 bytes gives.
    applyTableKey(&a, 1, 71, key, 72);
    applyTableKey(&b, 1, 71 + 326, key, 72);
    EXPECT_EQ(a, b);
    TableKey other;
    // This seed is one more than the first, and even so small a change must give another key.
    makeTableKey(0xDEADBEF0, other);
    EXPECT_NE(std::memcmp(key.bytes, other.bytes, kTableKeySize), 0);
}

TEST(TableKey, KeyedWordOnlyInsideTheHeader) {
    TableKey key;
    makeTableKey(77, key);
    uint8_t header[84] = {};
    writeU32LE(header + 76, 0x01020304);
    // Only the 12 bytes from 72 to 83 are keyed, and the position passed equals their offset in
    // the header, as the word reader expects.
    applyTableKey(header + 72, 12, 72, key, 72);
    EXPECT_EQ(readKeyedWord(76, key, header, sizeof header), 0x01020304u);
    // A word at 81 would end at 85, past the 84 header bytes, so the reader gives 0 instead of
    // reading on. A null header gives 0 as well, which means that 0 alone does not tell a failed
    // read from a stored zero.
    EXPECT_EQ(readKeyedWord(81, key, header, sizeof header), 0u);
    EXPECT_EQ(readKeyedWord(76, key, nullptr, 84), 0u);
}

TEST(ProjectVersion, FoundIgnoringCase) {
    // The result is a number for the version, and 0 is a valid one, given for 1.0. A caller has to
    // compare with -1 to learn that the text names no known version.
    EXPECT_EQ(findProjectVersion("dUSK vALE pROJECT fILE 3.1 BETA"), 16);
    EXPECT_EQ(findProjectVersion("Dusk Vale Project File 1.0 beta"), 0);
    EXPECT_EQ(findProjectVersion("Dusk Vale Project File 2.4 beta"), 14);
    EXPECT_EQ(findProjectVersion("end"), -1);
    EXPECT_EQ(findProjectVersion("Dusk Vale Project File 2.5 beta"), -1);
    EXPECT_EQ(findProjectVersion(nullptr), -1);
}

class PackedFiles : public ::testing::Test {
protected:
    // Each call writes the same f.bin, so a path returned earlier names the newest bytes.
    std::string write(const Bytes& bytes) {
        testkit::writeDataFile(dir.path(), "f.bin", bytes);
        return dir.file("f.bin");
    }
    testkit::TempDir dir;
};

TEST_F(PackedFiles, ProjectContainerGivesVersionTitleAndPlainBody) {
    testkit::ProjectFile p;
    p.version = 15;
    p.title = "Vale of Dusk";
    Bytes dungeon(142, 0);
    writeI16LE(dungeon.data(), 3);
    p.secretDungeons = {dungeon};
    cFILE f;
    ASSERT_TRUE(f.Open(write(testkit::writeProjectFile(p)).c_str(), "rb"));
    PackedProjectData data;
    ASSERT_EQ(data.load(&f), 1);
    EXPECT_EQ(data.version(), 15);
    EXPECT_STREQ(data.title(), "Vale of Dusk");
    EXPECT_EQ(readU32LE(data.data()), 142u);  // first body word: the dungeon record size
    EXPECT_EQ(readU32LE(data.data() + 4), 1u);
    // After detach the caller owns the body and must release it with free. The object keeps no
    // pointer to it and reports size 0, so its destructor cannot free the block again.
    uint8_t* body = data.detach();
    EXPECT_EQ(data.size(), 0u);
    EXPECT_EQ(data.data(), nullptr);
    std::free(body);
}

TEST_F(PackedFiles, ProjectContainerRefusesShortAndUnpackedFiles) {
    cFILE f;
    PackedProjectData data;
    EXPECT_EQ(data.load(nullptr), 0);
    ASSERT_TRUE(f.Open(write(Bytes(72, 0)).c_str(), "rb"));
    EXPECT_EQ(data.load(&f), 0);
    testkit::ProjectFile p;
    p.version = 14;
    ASSERT_TRUE(f.Open(write(testkit::writeProjectFile(p)).c_str(), "rb"));
    // Version 14 is recognised but its project is not loaded as a packed one. The version stays
    // readable after the refusal while no body is held, so a caller can tell this case from a file
    // that is not a project.
    EXPECT_EQ(data.load(&f), 0);
    EXPECT_EQ(data.version(), 14);
    EXPECT_EQ(data.data(), nullptr);
}

// A skill image in the form the expansion produces.
Bytes skillImage(uint16_t index, const char* name) {
    Bytes image(kSkillRecordSize, 0);
    writeU16LE(image.data(), index);
    writeU16LE(image.data() + 4, 11);
    std::strcpy(reinterpret_cast<char*>(image.data() + 22), name);
    writeU16LE(image.data() + 72, 250);
    // The expansion sets the 0x18000 bits itself: the expansion test below gets 0x01018000 from a
    // source word of 0x4000. An image without them could not come back unchanged.
    writeU32LE(image.data() + 1708, 0x18000u | 0x30000001u);
    writeU32LE(image.data() + 1712, 0x80000080u);
    // The expansion multiplies this word by 10, so an image value must be a multiple of ten to
    // survive the round trip: 1230 is packed as 123. The same holds for the -40 below, packed as
    // -4.
    writeU16LE(image.data() + 1084, 1230);
    // Ten entries of 64 bytes start at 412. Every key is first set to 0xffff, then entry 0 gets a
    // real one.
    for (int k = 0; k < 10; ++k) writeU16LE(image.data() + 412 + 64 * k, 0xffff);
    uint8_t* e = image.data() + 412;
    writeU16LE(e, 128);
    writeI16LE(e + 6, -40);
    writeU16LE(e + 56, 0x61);
    std::strcpy(reinterpret_cast<char*>(image.data() + 1328), "hit.wav");
    std::strcpy(reinterpret_cast<char*>(image.data() + 1772), "A description.");
    return image;
}

// The -7 in the counters is a value the checks never expect, so an output the loader left
// unwritten cannot pass for a count.
struct SkillLoad {
    int result;
    std::string message;
    std::vector<uint8_t> output;
    int loaded = -7, highest = -7;
    uint32_t mode = 0;
};

// The output is filled with 0xAA so that slots the loader fails to clear show up. It has room for
// the whole table whatever count and record size are passed, which lets a test vary those two
// alone. An empty file goes in as a null pointer.
SkillLoad loadSkills(const Bytes& file, int count = kSkillCapacity, int recordSize = kSkillRecordSize) {
    SkillLoad r;
    r.output.assign(static_cast<size_t>(kSkillCapacity) * kSkillRecordSize, 0xAA);
    char message[64] = "";
    r.result = loadPackedSkillTable(file.empty() ? nullptr : file.data(), file.size(), r.output.data(),
                                    r.output.size(), recordSize, count, &r.loaded, &r.highest, &r.mode, message,
                                    sizeof message);
    r.message = message;
    return r;
}

TEST(PackedSkillTable, RecordsComeBackAsTheImagesTheWriterWasGiven) {
    testkit::PackedSkillFile f;
    // 4095 is the last index a table of 4096 can hold, so this also covers the upper end of the
    // output.
    const Bytes a = skillImage(5, "Fire Bolt"), b = skillImage(4095, "Last");
    f.records = {testkit::packSkillRecord(a, f.recordSize), testkit::packSkillRecord(b, f.recordSize)};
    const SkillLoad r = loadSkills(testkit::writePackedSkillFile(f));
    ASSERT_EQ(r.result, 1) << r.message;
    EXPECT_EQ(r.loaded, 2);
    EXPECT_EQ(r.highest, 4095);
    EXPECT_EQ(r.mode, 3u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), r.output.begin() + 5 * kSkillRecordSize));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), r.output.begin() + 4095 * kSkillRecordSize));
    // An unused slot has index 0xffff and zeros after it, so the 0xAA fill must be gone even where
    // the file has no record.
    EXPECT_EQ(readU16LE(r.output.data()), 0xffff);  // records not in the file are empty
    EXPECT_EQ(r.output[2], 0);
}

TEST(PackedSkillTable, ExpansionScalesAndRebuildsFields) {
    std::vector<uint8_t> packed(2700, 0);
    writeU16LE(packed.data() + 16, 9);                     // index
    // 0x2000 is 8192, and ten times that is 81920, too large for 16 bits. The result stops at
    // 0xfffe, one below the 0xffff that marks an empty slot.
    writeU16LE(packed.data() + 1084 + 344, 0x2000);        // x10 saturates at 0xfffe
    writeU16LE(packed.data() + 488, 3);                    // status entry 0 key
    // Ten times 4000 is 40000, above the signed 16-bit maximum, so it must be clamped before it is
    // stored or it would turn negative.
    writeI16LE(packed.data() + 494, 4000);                 // x10 clamps to 32767
    writeU32LE(packed.data() + 1708 + 530, 0x00004000u);   // source bit 14 -> bit 24
    Bytes image(kSkillRecordSize, 0);
    expandPackedSkillRecord(packed.data(), 2700, 9, image.data());
    EXPECT_EQ(readU16LE(image.data()), 9);
    EXPECT_EQ(readU16LE(image.data() + 1084), 0xfffe);
    EXPECT_EQ(readI16LE(image.data() + 412 + 6), 32767);
    EXPECT_EQ(readU16LE(image.data() + 412 + 56), 0x60);
    EXPECT_EQ(readU32LE(image.data() + 1708), 0x01018000u);
    // A record shorter than a source offset leaves that byte 0.
    Bytes shortImage(kSkillRecordSize, 0);
    // The source ends at 256, so image byte 2 is filled from offset 18, while byte 2091 would come
    // from 2683 and stays 0. Short records are thus accepted without reading past their end.
    Bytes small(256, 0x5A);
    expandPackedSkillRecord(small.data(), 256, 1, shortImage.data());
    EXPECT_EQ(shortImage[2091], 0);              // from 2683
    EXPECT_EQ(shortImage[2], 0x5A);              // from 18
    // The distance between image and source offset changes along the record: 1330 comes from 356
    // bytes further on, 1520 from 514 and 536 from 108. No single shift can stand in for this
    // function.
    EXPECT_EQ(packedSkillSourceOffset(1330), 1686);
    EXPECT_EQ(packedSkillSourceOffset(1520), 2034);
    EXPECT_EQ(packedSkillSourceOffset(412 + 64 + 60), 90 + 60 + 494);
}

// Each case breaks one condition and expects the text for it. The number in brackets is the
// offending value, or 0 where the text has none to report.
TEST(PackedSkillTable, RefusesWithItsTexts) {
    // Builds a file of records that are zero except for the index at offset 16, which is enough
    // for the checks made here.
    auto withRecords = [](std::vector<uint16_t> indexes, uint32_t size = 300) {
        testkit::PackedSkillFile f;
        f.recordSize = size;
        for (uint16_t i : indexes) {
            Bytes r(size, 0);
            writeU16LE(r.data() + 16, i);
            f.records.push_back(r);
        }
        return f;
    };
    struct Case {
        const char* name;
        Bytes file;
        int count;
        int recordSize;
        std::string message;
    };
    testkit::PackedSkillFile small = withRecords({1}, 255);
    testkit::PackedSkillFile large = withRecords({1}, 300);
    // The header claims 32513 bytes a record while the record itself keeps its 300, so the size
    // check has to act before any record is read.
    large.sizeOverride = 32513;
    testkit::PackedSkillFile tooMany = withRecords({1});
    // The header promises two records but only one follows, so the second would lie past the end
    // of the file.
    tooMany.countOverride = 2;
    testkit::PackedSkillFile none = withRecords({1});
    none.countOverride = 0;
    Bytes raw = testkit::writePackedSkillFile(withRecords({1}));
    writeU32LE(raw.data(), kRawSkillMagic);
    const Case cases[] = {
        {"short file", Bytes(31, 0), 4096, kSkillRecordSize, "skill: bad argument (0)"},
        {"record size", testkit::writePackedSkillFile(withRecords({1})), 4096, 2000, "skill: output buffer mismatch (2000)"},
        {"count", testkit::writePackedSkillFile(withRecords({1})), 4097, kSkillRecordSize,
         "skill: output buffer mismatch (2092)"},
        {"raw", raw, 4096, kSkillRecordSize, "skill: this is the 540 format (0)"},
        {"255", testkit::writePackedSkillFile(small), 4096, kSkillRecordSize, "skill: bad record size (255)"},
        {"32513", testkit::writePackedSkillFile(large), 4096, kSkillRecordSize, "skill: bad record size (32513)"},
        {"past end", testkit::writePackedSkillFile(tooMany), 4096, kSkillRecordSize, "skill: bad record count (2)"},
        {"zero", testkit::writePackedSkillFile(none), 4096, kSkillRecordSize, "skill: bad record count (0)"},
        {"range", testkit::writePackedSkillFile(withRecords({4096})), 4096, kSkillRecordSize,
         "skill: index out of range (4096)"},
        {"table", testkit::writePackedSkillFile(withRecords({10})), 10, kSkillRecordSize,
         "skill: index out of range (10)"},
        {"duplicate", testkit::writePackedSkillFile(withRecords({7, 8, 7})), 4096, kSkillRecordSize,
         "skill: duplicated index (7)"},
    };
    for (const Case& c : cases) {
        const SkillLoad r = loadSkills(c.file, c.count, c.recordSize);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // The records converted before a duplicate stay.
    const SkillLoad dup = loadSkills(testkit::writePackedSkillFile(withRecords({7, 8, 7})));
    EXPECT_EQ(readU16LE(dup.output.data() + 8 * kSkillRecordSize), 8);
    // The bounds themselves are accepted.
    for (uint32_t size : {256u, 32512u}) {
        const SkillLoad r = loadSkills(testkit::writePackedSkillFile(withRecords({2}, size)));
        EXPECT_EQ(r.result, 1) << size << r.message;
    }
    // The message is cut to its buffer.
    char tiny[8];
    std::vector<uint8_t> out(kSkillRecordSize);
    EXPECT_EQ(loadPackedSkillTable(raw.data(), raw.size(), out.data(), out.size(), kSkillRecordSize, 1, nullptr,
                                   nullptr, nullptr, tiny, sizeof tiny),
              0);
    EXPECT_STREQ(tiny, "skill: ");
}

struct JobLoad {
    int result;
    std::string message;
    std::vector<uint8_t> output;
    int loaded = -7, highest = -7, skipped = -7;
};

// Ids are shifted by the offset 100, and count is the number of output slots. A limit of 0 means
// no limit, since the record with 9 in its limit word still loads by default.
JobLoad loadJobs(const Bytes& file, int limit = 0, int count = 2560) {
    JobLoad r;
    r.output.assign(static_cast<size_t>(count) * kJob2RecordSize, 0xAA);
    char message[64] = "";
    uint32_t mode = 0;
    r.result = loadJob2File(file.data(), file.size(), r.output.data(), r.output.size(), kJob2RecordSize, count, 100,
                            limit, &r.loaded, &r.highest, &mode, &r.skipped, message, sizeof message);
    r.message = message;
    return r;
}

Bytes jobRecord(uint32_t id, uint32_t limitWord) {
    Bytes r(344, 0);
    writeU32LE(r.data(), id);
    std::snprintf(reinterpret_cast<char*>(r.data() + 4), 28, "Kind %u", id);
    writeU32LE(r.data() + 36, limitWord);
    // Gives the tail of the record distinct neighbouring bytes, so a field copied from a shifted
    // offset would be noticed. The values wrap at 256.
    for (int i = 174; i < 344; ++i) r[i] = static_cast<uint8_t>(i);
    return r;
}

TEST(Job2File, RecordsLandAtIdPlusOffset) {
    testkit::PackedJob2File f;
    // With the offset 100 these go to slots 100, 107 and 2600. The last is beyond the 2560 slots
    // and is dropped without an error, counted neither as loaded nor as skipped.
    const Bytes a = jobRecord(0, 1), b = jobRecord(7, 9), far = jobRecord(2500, 1);
    f.records = {testkit::packJob2Record(a, 800), testkit::packJob2Record(b, 800), testkit::packJob2Record(far, 800)};
    const Bytes file = testkit::writePackedJob2File(f);
    // The file is a header of 20 bytes followed by three records of 800, 2420 bytes in all.
    ASSERT_EQ(file.size(), 20u + 3 * 800);
    JobLoad r = loadJobs(file);
    ASSERT_EQ(r.result, 1) << r.message;
    EXPECT_EQ(r.loaded, 2);
    // The highest value is the id from the file, 7, and not the slot 107 it was stored in.
    EXPECT_EQ(r.highest, 7);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), r.output.begin() + 100 * 344));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), r.output.begin() + 107 * 344));
    EXPECT_EQ(readU16LE(r.output.data() + 101 * 344), 0xffff);
    // The limit passes over records whose word at 36 reaches it.
    r = loadJobs(file, 5);
    // The record with id 7 has 9 in its limit word, which reaches 5, so it is skipped and its slot
    // stays empty. The one with id 0 has 1 and is kept.
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(readU16LE(r.output.data() + 107 * 344), 0xffff);
}

TEST(Job2File, RefusesWithItsTexts) {
    testkit::PackedJob2File good;
    good.records = {testkit::packJob2Record(jobRecord(1, 0), 800), testkit::packJob2Record(jobRecord(2, 0), 800),
                    testkit::packJob2Record(jobRecord(3, 0), 800)};
    // Every case starts from a fresh copy of the good file, so a change made for one cannot leak
    // into the next.
    auto variant = [&](auto change) {
        testkit::PackedJob2File f = good;
        change(f);
        return testkit::writePackedJob2File(f);
    };
    Bytes old = testkit::writePackedJob2File(good);
    writeU32LE(old.data(), kRawSkillMagic);
    struct Case {
        Bytes file;
        std::string message;
    };
    // The loader derives the record size by dividing the bytes after the header by the count.
    // Three records of 800 give 2400, which 7 does not divide. Three of 600 give 1800, and a count
    // of 4 makes that 450, which divides evenly but is not an accepted size.
    const Case cases[] = {
        {Bytes(31, 0), "job: bad argument (0)"},
        {old, "job: this is the 540 format (0)"},
        {variant([](auto& f) { f.version = 4; }), "job: bad format version (4)"},
        {variant([](auto& f) { f.magic = 0x70C515C3; }), "job: bad magic (1891964355)"},
        {variant([](auto& f) { f.countOverride = 0; }), "job: bad count (0)"},
        {variant([](auto& f) { f.countOverride = 65537; }), "job: bad count (65537)"},
        {variant([](auto& f) { f.countOverride = 7; }), "job: count does not divide size (7)"},
        {variant([](auto& f) { f.countOverride = 4; f.recordSize = 600; }), "job: bad record size (450)"},
    };
    for (const Case& c : cases) {
        const JobLoad r = loadJobs(c.file);
        EXPECT_EQ(r.result, 0) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
    std::vector<uint8_t> out(344);
    char message[64];
    const Bytes file = testkit::writePackedJob2File(good);
    // The record size passed in must be that of the output records, 344. With 300 the load is
    // refused even though the buffer could hold one such record.
    EXPECT_EQ(loadJob2File(file.data(), file.size(), out.data(), out.size(), 300, 1, 100, 0, nullptr, nullptr,
                           nullptr, nullptr, message, sizeof message),
              0);
    EXPECT_STREQ(message, "job: output buffer mismatch (300)");
}

}  // namespace
