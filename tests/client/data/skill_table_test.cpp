// The skill table from raw and packed files, and the accessors' level arithmetic.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/skill_table.h"
#include "client/data/dev_switch.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;

// The skill table is process-wide, so it is reset before and after each case. Otherwise records
// defined by hand, and the path the loader remembers, would reach the next case.
class SkillTable : public ::testing::Test {
protected:
    void SetUp() override {
        resetSkillTable();
        // FighterData expects an error count of exactly 1, so errors reported by earlier cases
        // must not carry over.
        resetErrorBox();
        plat::setHeadless(true);
    }
    void TearDown() override { resetSkillTable(); }

    // Returns a live record of the shared table, so a test can keep writing fields after it has
    // built a SkillRef. Writing the id is what makes the record exist for the accessors: a default
    // record has id -1 and getRecord gives null for it.
    SkillRecord& define(uint16_t id) {
        SkillRecord& r = skillRecords()[id];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id));
        return r;
    }
    // Builds the same kind of record outside the table, for the file writers. The 32 name bytes
    // are zeroed first because the defaults put "valid" there; the name must therefore fit in 31
    // characters and its terminator.
    static Bytes image(uint16_t id, const char* name) {
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id));
        std::memset(r.b + 22, 0, 32);
        std::strcpy(reinterpret_cast<char*>(r.b + 22), name);
        return Bytes(r.b, r.b + sizeof r.b);
    }
    testkit::TempDir dir;
};

TEST_F(SkillTable, DefaultsBeforeAnyLoad) {
    const SkillRecord& r = skillRecords()[17];
    EXPECT_EQ(r.id(), -1);
    EXPECT_STREQ(r.name(), "valid");
    EXPECT_STREQ(reinterpret_cast<const char*>(r.b + 1772), "no comment");
    EXPECT_EQ(r.u16(16), 0xffff);
    EXPECT_EQ(r.i16(276), 0x7fff);
    // Entry 9 is the last of the ten 64-byte status entries that start at offset 412. Key -1 marks
    // an entry as unused, and the 10000 at +52 is the upper limit of its value.
    EXPECT_EQ(readI16LE(r.statusEntry(9)), -1);
    EXPECT_EQ(readI16LE(r.statusEntry(9) + 52), 10000);
    EXPECT_EQ((SkillRef{17, 1}.getRecord()), nullptr);
    EXPECT_EQ((SkillRef{4096, 1}.getRecord()), nullptr);
    // Without a record the accessors do not agree on one answer: this one gives -1, while the MP
    // cost gives 0.
    EXPECT_EQ((SkillRef{17, 1}.getScaledValueD()), -1);
    EXPECT_EQ((SkillRef{17, 1}.getMpCost()), 0);
}

TEST_F(SkillTable, RawFileInBothModeLayouts) {
    for (uint32_t mode : {0u, 2u}) {
        // Both rounds write to the same path, and the loader does not read a path again once it is
        // loaded. Without this reset the second round would pass on the table of the first.
        resetSkillTable();
        testkit::RawSkillFile f;
        f.modeWord = mode;
        // The count in the header is independent of the 41 records written below; the table is
        // expected to keep the header's 3.
        f.recordCount = 3;
        Bytes a = image(0, "Strike"), b = image(40, "Gust");
        // Offset 4 is the effect type. Type 88 has to put this record's index, 0, into the type88
        // list.
        writeU16LE(a.data() + 4, 88);
        writeU32LE(b.data() + 1644, 0x8 | 0x4000);
        writeU16LE(b.data() + 1648, 1500);
        // The slots between 0 and 40 stay empty here and are loaded with id 0, not the default -1.
        f.records.resize(41);
        f.records[0] = a;
        f.records[40] = b;
        f.extras = {Bytes(44, 0x7E)};
        testkit::writeDataFile(dir.path(), "skill2.dat", testkit::writeRawSkillFile(f));
        ASSERT_EQ(loadSkillTable(dir.file("skill2.dat").c_str()), 1) << mode;
        EXPECT_TRUE(std::equal(a.begin(), a.end(), skillRecords()[0].b));
        EXPECT_TRUE(std::equal(b.begin(), b.end(), skillRecords()[40].b));
        EXPECT_EQ(skillRecords()[1].id(), 0);  // the raw file holds every record
        EXPECT_EQ(g_skillTable.recordCount, 3);
        EXPECT_EQ(g_skillTable.extraCount, 1);
        EXPECT_EQ(g_skillTable.extras[0][43], 0x7E);
        EXPECT_EQ(g_skillTable.type88Count, 1);
        EXPECT_EQ(g_skillTable.type88[0], 0);
        EXPECT_EQ(s_statusSprites[2].effectSprite, 1500);  // mask 0x8; the raw path keeps any index
        EXPECT_EQ(s_statusSprites[0].effectSprite, 0xffff);
        // The search ignores letter case, and 0xffff is its answer when nothing fits. Index 40
        // also shows that the search goes past the header's count of 3.
        EXPECT_EQ(findSkillByName("gust", 0xffff, 0), 40);
        EXPECT_EQ(findSkillByName("gust", 0xffff, 1), 0xffff);  // not a summon skill
    }
}

TEST_F(SkillTable, PackedFileThroughTheLoaderAndNoSecondRead) {
    testkit::PackedSkillFile f;
    Bytes a = image(12, "Frost");
    writeU32LE(a.data() + 1708, 0x18000);
    writeU32LE(a.data() + 1644, 0x4);
    writeU16LE(a.data() + 1648, 1433);  // not below the default sprite count: unbound
    // Sets the flags word at +56 in each of the ten status entries, so the packed record carries
    // data in the whole block.
    for (int k = 0; k < 10; ++k) writeU16LE(a.data() + 412 + 64 * k + 56, 0x60);
    f.records = {testkit::packSkillRecord(a, f.recordSize)};
    testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writePackedSkillFile(f));
    const std::string path = dir.file("data/skill2.dat");
    ASSERT_EQ(loadSkillTable(path.c_str()), 1);
    EXPECT_STREQ(skillRecords()[12].name(), "Frost");
    // A packed file brings in just the records it holds, so the neighbour keeps its default id -1,
    // unlike an empty slot of the raw layout.
    EXPECT_EQ(skillRecords()[11].id(), -1);
    EXPECT_EQ(g_skillTable.recordCount, 1);
    EXPECT_EQ(s_statusSprites[0].effectSprite, 0xffff);
    // The same path in other letters is not read again, even when the file changed.
    testkit::writeDataFile(dir.path(), "data/skill2.dat", Bytes(10, 0));
    std::string upper = path;
    // Raises just the last part of the path, from the final slash on; the temporary folder's name
    // keeps its letters.
    for (size_t i = upper.rfind('/'); i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    // Ten zero bytes now lie on the disk, so a result of 1 with Frost still in the table shows
    // that the file was not opened again.
    EXPECT_EQ(loadSkillTable(upper.c_str()), 1);
    EXPECT_STREQ(skillRecords()[12].name(), "Frost");
    // A damaged file is refused and a later load is tried again.
    resetSkillTable();
    EXPECT_EQ(loadSkillTable(path.c_str()), 0);
    // The second try must fail as well. If a refused path were remembered as loaded, this call
    // would return 1 without reading.
    EXPECT_EQ(loadSkillTable(path.c_str()), 0);
    EXPECT_EQ(loadSkillTable(dir.file("missing.dat").c_str()), 0);
    testkit::RawSkillFile raw;
    Bytes cut = testkit::writeRawSkillFile(raw);
    // The raw file is cut 5000 bytes short, which the loader has to notice and refuse.
    cut.resize(cut.size() - 5000);
    testkit::writeDataFile(dir.path(), "raw.dat", cut);
    EXPECT_EQ(loadSkillTable(dir.file("raw.dat").c_str()), 0);
}

TEST_F(SkillTable, TheChooserAsksTheDeveloperSwitchBeforeAFlaggedLoad) {
    testkit::PackedSkillFile f;
    f.records = {testkit::packSkillRecord(image(12, "Frost"), f.recordSize)};
    testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writePackedSkillFile(f));
    const std::string before = plat::currentFolder();
    // The chooser is given no folder, so data/skill2.dat is found through the current one. The old
    // folder is put back at the end for the tests that follow.
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    const struct {
        int flag, devPc;
        bool loads;
    } cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag * 10 + c.devPc);
        resetSkillTable();
        s_isDevPC = c.devPc;
        // The result is 1 even when the flagged load is turned down, so it cannot tell the cases
        // apart. The record and the stored flag are checked instead.
        EXPECT_EQ(chooseSkillFile("skill.txt", c.flag), 1);
        EXPECT_EQ(skillRecords()[12].id() == 12, c.loads);
        EXPECT_EQ(g_skillTable.chooserFlag, c.loads ? c.flag : 0);
    }
    // The switch is a global and the last case is not the one that sets it, but it is cleared here
    // so that no later test depends on the order of the cases.
    s_isDevPC = 0;
    plat::setCurrentFolder(before);
}

TEST_F(SkillTable, LevelCostsAndRoundedValues) {
    SkillRecord& r = define(5);
    writeU16LE(r.b + 54, 4);
    // With 4 at offset 54, the step up from level n costs 4 x (n + 1), so 8 from level 1 and 12
    // from level 2. Level 0 gives 4 plus a first-level cost of 20. The total for level 3 is the
    // sum of the three steps, 24 + 8 + 12 = 44.
    EXPECT_EQ((SkillRef{5, 0}.getLevelUpCost()), 24);
    EXPECT_EQ((SkillRef{5, 1}.getLevelUpCost()), 8);
    EXPECT_EQ((SkillRef{5, 2}.getLevelUpCost()), 12);
    EXPECT_EQ((SkillRef{5, 3}.getTotalLevelCost()), 44);
    struct Case {
        int base, mode, expected;
    };
    // The word at 1222 picks the rounding of hundredths: mode 1 rounds half up (1249 to 12, 1250
    // to 13), mode 2 rounds any remainder up (1201 to 13), and mode 0 drops it (1299 to 12).
    for (const Case& c : {Case{1249, 1, 12}, Case{1250, 1, 13}, Case{1201, 2, 13}, Case{1200, 2, 12}, Case{1299, 0, 12}}) {
        writeI16LE(r.b + 1218, static_cast<int16_t>(c.base));
        writeI16LE(r.b + 1222, static_cast<int16_t>(c.mode));
        EXPECT_EQ((SkillRef{5, 3}.getRoundedValue()), c.expected) << c.base << " mode " << c.mode;
    }
    // The word at 1226 is in hundredths and is cut, not rounded: 1150 gives 11 and 1250 gives 12.
    // The word at 1224 is a cap in whole units, so 1000 leaves 12 alone and 5 lowers it to 5.
    writeI16LE(r.b + 1224, 1000);
    writeI16LE(r.b + 1232, 0);
    writeI16LE(r.b + 1226, 1150);
    EXPECT_EQ((SkillRef{5, 1}.getCappedValue(1)), 11);
    writeI16LE(r.b + 1226, 1250);
    EXPECT_EQ((SkillRef{5, 1}.getCappedValue(1)), 12);
    EXPECT_EQ((SkillRef{5, 1}.getCappedValue(0)), 12);
    writeI16LE(r.b + 1224, 5);
    EXPECT_EQ((SkillRef{5, 1}.getCappedValue(0)), 5);
    // Under effect type 26 the same accessor answers 4, though the word at 1218 still holds the
    // 1299 that gave 12 above.
    writeU16LE(r.b + 4, 26);
    writeI16LE(r.b + 1634, 1000);
    writeI16LE(r.b + 1636, 500);
    EXPECT_EQ((SkillRef{5, 2}.getRoundedValue()), 4);
}

TEST_F(SkillTable, ValueAccessors) {
    SkillRecord& r = define(6);
    writeU16LE(r.b + 72, 300);
    writeU16LE(r.b + 74, 50);
    // The cost stays in hundredths: 300 + 4 x 50 = 500, which is 5.00 MP.
    EXPECT_EQ((SkillRef{6, 4}.getMpCost()), 500);
    writeI16LE(r.b + 308, 10000);
    writeI16LE(r.b + 310, -200);
    writeI16LE(r.b + 312, 200);
    // With 0xffff at 290 the percent is built from 308 (base), 310 (added once) and 312 (per
    // level): 10000 + 3 x 200 - 200 gives 104. With another value there, the pair at 290 and 292
    // replaces the last two: 10000 + 500 + 3 x 100 gives 108.
    writeU16LE(r.b + 290, 0xffff);
    EXPECT_EQ((SkillRef{6, 3}.getAttackPercent()), (10000 + 600 - 200) / 100);
    writeU16LE(r.b + 290, 500);
    writeU16LE(r.b + 292, 100);
    EXPECT_EQ((SkillRef{6, 3}.getAttackPercent()), (10000 + 300 + 500) / 100);
    writeI16LE(r.b + 300, 10);
    writeI16LE(r.b + 302, 2);
    writeI16LE(r.b + 306, 3);
    // The middle is 10 + 4 x 2 = 18 and the spread 4 x 3 = 12. The argument 1 asks for the lower
    // end, 6, and 0 for the upper, 30.
    EXPECT_EQ((SkillRef{6, 4}.getAttackBonus(1)), 18 - 12);
    EXPECT_EQ((SkillRef{6, 4}.getAttackBonus(0)), 18 + 12);
    writeI16LE(r.b + 268, 5);
    EXPECT_EQ((SkillRef{6, 2}.getTargetLevelLimit(40, 1)), 47);
    EXPECT_EQ((SkillRef{6, 2}.getTargetLevelLimit(40, 0)), -1);
    EXPECT_EQ((SkillRef{6, 2}.getTargetLevelLimit(40, 7)), -1);
    r.b[258] = 0x10;
    writeI16LE(r.b + 1526, 90);
    writeI16LE(r.b + 1524, 7);
    // 90 a level plus 7 gives 97 at level 1. Level 2 would reach 187 and is held at 100.
    EXPECT_EQ((SkillRef{6, 1}.getChancePercent()), 97);
    EXPECT_EQ((SkillRef{6, 2}.getChancePercent()), 100);
    // 0xffff at 1084 makes the value fixed: the 33 at 1086 is returned and no weapon value is
    // needed, so null is allowed here.
    writeU16LE(r.b + 1084, 0xffff);
    writeU16LE(r.b + 1086, 33);
    EXPECT_EQ((SkillRef{6, 9}.getWeaponScaledValue(nullptr)), 33);
    writeU16LE(r.b + 1084, 0);
    writeU16LE(r.b + 1086, 0);
    const int weapon = 80;
    EXPECT_EQ((SkillRef{6, 9}.getWeaponScaledValue(&weapon)), 80);
    writeU16LE(r.b + 1716, 3);
    writeU16LE(r.b + 1718, 1);
    writeI16LE(r.b + 1298, 100);
    writeI16LE(r.b + 1300, 10);
    // The base is 100 + 2 x 10 = 120. Type 1 adds 3 + 2 x 1 = 5, type 2 adds twice that, and type
    // 3 adds nothing. Bit 28 at 1708, set further down, drops the addition for type 1 too.
    EXPECT_EQ((SkillRef{6, 2}.getTypedValue(1, 0)), 3 + 2 * 11 + 100);
    EXPECT_EQ((SkillRef{6, 2}.getTypedValue(2, 0)), 6 + 2 * 12 + 100);
    EXPECT_EQ((SkillRef{6, 2}.getTypedValue(3, 0)), 120);
    writeU32LE(r.b + 1708, 1u << 28);
    EXPECT_EQ((SkillRef{6, 2}.getTypedValue(1, 0)), 120);
    uint8_t* e = r.b + 412;
    writeI16LE(e, 128);
    writeI32LE(e + 12, 1000);
    writeI32LE(e + 16, 25);
    // 1000 + 4 x 25 = 1100, left in hundredths; a nonzero value at +28 turns it to 0.
    EXPECT_EQ((SkillRef{6, 4}.getStatus128Value()), 1100);
    writeI32LE(e + 28, 1);
    EXPECT_EQ((SkillRef{6, 4}.getStatus128Value()), 0);
    writeI16LE(e + 2, 500);
    writeI16LE(e + 4, 300);
    writeI16LE(e + 52, 1000);
    writeI16LE(e + 6, 10);
    writeI16LE(e + 8, 5);
    e[56] = 1;
    SkillStatusValue v;
    ASSERT_EQ((SkillRef{6, 4}.getStatusEntry(0, v)), 1);
    // 500 + 4 x 300 = 1700 is held at the limit of 1000 written to +52, so the value is 10. The
    // second value is 10 + 4 x 5 = 30 in whole units.
    EXPECT_EQ(v.value, 10);
    EXPECT_EQ(v.secondValue, 30);
    EXPECT_EQ((SkillRef{6, 4}.getStatusValue2(0)), 30 * 64 / 100);
    EXPECT_EQ((SkillRef{6, 4}.getStatusEntry(1, v)), 0);
    writeI16LE(r.b + 412 + 64 * 2, 81);
    // Key 81 is in entry 2, and the argument counts on from the match, so 1 gives entry 3 although
    // its own key is still -1.
    EXPECT_EQ((SkillRef{6, 1}.findSummonEntry(1)), r.statusEntry(3));
    EXPECT_TRUE((SkillRef{6, 1}.hasSummonEntry()));
}

// The record's plain readers: value C and the word at 1096 scale by level or not, the four
// target-flag bits and the two effect types, and the element percent of any group.
TEST_F(SkillTable, PlainReadersOfTheRecord) {
    SkillRecord& r = define(8);
    writeI16LE(r.b + 1092, 40);
    writeI16LE(r.b + 1094, -3);
    writeI16LE(r.b + 1096, -12);
    EXPECT_EQ((SkillRef{8, 5}.getRawValueC()), 40 - 15);
    EXPECT_EQ((SkillRef{8, 5}.getValue1096()), -12);
    EXPECT_EQ((SkillRef{9, 5}.getRawValueC()), 0);  // no record
    EXPECT_EQ((SkillRef{9, 5}.getValue1096()), 0);

    struct FlagCase {
        int (SkillRef::*test)() const;
        int bit;
    };
    const FlagCase flags[] = {{&SkillRef::testFlagBit0, 0},
                              {&SkillRef::testFlagBit1, 1},
                              {&SkillRef::testFlagBit3, 3},
                              {&SkillRef::testFlagBit4, 4}};
    for (const FlagCase& c : flags) {
        // All the other bits are set first, so a reader that looked at a wrong bit would answer 1.
        // The second half sets its own bit alone and expects exactly 1, not the bit's value.
        writeU32LE(r.b + 64, ~(1u << c.bit));
        EXPECT_EQ(((SkillRef{8, 1}).*c.test)(), 0) << c.bit;
        writeU32LE(r.b + 64, 1u << c.bit);
        EXPECT_EQ(((SkillRef{8, 1}).*c.test)(), 1) << c.bit;
    }

    const int types[][2] = {{0, 1}, {21, 1}, {1, 0}, {20, 0}, {22, 0}};
    for (const auto& t : types) {
        writeU16LE(r.b + 4, static_cast<uint16_t>(t[0]));
        EXPECT_EQ((SkillRef{8, 1}.isType0Or21()), t[1]) << t[0];
    }

    for (int g = 0; g < 6; ++g) std::memset(r.b + 322 + 14 * g, 0, 14);
    writeU16LE(r.b + 60, 0);
    EXPECT_EQ(r.hasElementPercent(), 0);
    // The clearing above makes the answer 0, so this one word, 10 bytes into the sixth 14-byte
    // group, has to turn it to 1 by itself. The word at 60 then does the same with every group at
    // zero.
    writeI16LE(r.b + 322 + 14 * 5 + 10, 1);  // the last group's step
    EXPECT_EQ(r.hasElementPercent(), 1);
    writeI16LE(r.b + 322 + 14 * 5 + 10, 0);
    writeU16LE(r.b + 60, 1);
    EXPECT_EQ(r.hasElementPercent(), 1);
}

TEST_F(SkillTable, WeaponKinds) {
    SkillRecord& r = define(7);
    struct Case {
        uint16_t need;
        int weapon;
        int expected;
    };
    // 0xffff takes any weapon and 5 takes its equal, but equality is not the general rule: a need
    // of 51 refuses weapon 51. The need 32 covers a range with a gap, so 51 and 76 pass while 50,
    // 63 and 64 fail.
    const Case cases[] = {{0xffff, 3, 1}, {34, 99, 1}, {32, 51, 1}, {32, 76, 1}, {32, 63, 0}, {32, 64, 0},
                          {32, 50, 0},    {51, 51, 0}, {5, 5, 1},   {5, 6, 0}};
    for (const Case& c : cases) {
        writeU16LE(r.b + 16, c.need);
        EXPECT_EQ(SkillRecord::matchesWeapon(r, c.weapon), c.expected) << c.need << " " << c.weapon;
    }
    EXPECT_EQ((SkillRef{8, 1}.allowsWeaponKind(3)), 0);
}

TEST_F(SkillTable, CheckUsableResultCodes) {
    SkillRecord& r = define(9);
    writeU16LE(r.b + 54, 3);  // threshold 3000
    writeU16LE(r.b + 72, 100);
    const SkillRef s{9, 2};
    // Level 0 and a missing record give 1 before the threshold is looked at; the first argument 0
    // would otherwise give 5.
    EXPECT_EQ((SkillRef{9, 0}.checkUsable(0, 1, 1, 1, 0, 1, 1)), 1);
    EXPECT_EQ((SkillRef{10, 1}.checkUsable(0, 1, 1, 1, 0, 1, 1)), 1);
    EXPECT_EQ(s.checkUsable(2999, 1, 1, 1, 0, 1, 1), 5);
    EXPECT_EQ(s.checkUsable(3000, 1, 1, 1, 0, 1, 1), 0);
    // This bit waives the threshold. The cases below rely on it, since they pass 0 as the first
    // argument.
    writeU32LE(r.b + 208, 1u << 30);
    EXPECT_EQ(s.checkUsable(0, 1, 1, 1, 0, 1, 1), 0);
    writeU16LE(r.b + 226, 1u << 10);  // usable only where allowed: the permission stays on
    EXPECT_EQ(s.checkUsable(0, 1, 1, 1, 0, 1, 1), 0);
    struct Case {
        uint8_t use;
        int f1, f2, f3, b, c, d, expected;
    };
    // Sets the limit for use bit 0x4: 700 hundredths are 7, below the cap of 1000, so 6 is refused
    // with code 4 and 7 passes.
    writeI16LE(r.b + 1224, 1000);
    writeI16LE(r.b + 1226, 700);
    const Case cases[] = {
        {0x1, 0, 1, 1, 0, 1, 1, 2}, {0x8, 1, 0, 1, 0, 1, 1, 2}, {0x2, 1, 1, 0, 0, 1, 1, 3},
        {0x4, 1, 1, 1, 6, 1, 1, 4}, {0x4, 1, 1, 1, 7, 1, 1, 0}, {0x10, 1, 1, 1, 0, 0, 1, 8},
        {0x20, 1, 1, 1, 0, 1, 0, 9}, {0x40, 1, 1, 1, 0, 3, -3, 9}, {0x40, 1, 1, 1, 0, 3, 3, 0},
    };
    for (const Case& c : cases) {
        // The byte is overwritten, not added to, so each case tests one condition alone.
        r.b[1306] = c.use;
        EXPECT_EQ(s.checkUsable(0, c.f1, c.f2, c.f3, c.b, c.c, c.d), c.expected) << int(c.use);
    }
}

TEST_F(SkillTable, FighterData) {
    resetFighterData();
    // The loader looks under the start folder, a global buffer, so its text is copied here and
    // written back at the end.
    const std::string savedStartDir = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    EXPECT_EQ(loadFighterData(), 0);
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "can not find 'data/fighterData.dat' file");
    // A four-byte count, then records of 12 bytes: 1204 bytes hold 100 of them while the count
    // says 2. The level of record 1 is at 4 + 12 + 2.
    Bytes f(1204, 0);
    writeU32LE(f.data(), 2);
    writeU16LE(f.data() + 4 + 12 + 2, 99);
    testkit::writeDataFile(dir.path(), "data/fighterData.dat", f);
    EXPECT_EQ(loadFighterData(), 1);
    EXPECT_EQ(g_fighterData.count, 2u);
    EXPECT_EQ(g_fighterData.records[1].highestLevel, 99);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", savedStartDir.c_str());
}

}  // namespace
