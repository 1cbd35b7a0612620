// The skill record rules: lookup, level formulas, slot tests, status entries, the defaults
// of an empty record, the effect fields' places through the writer and the loader, and the
// status sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;

// The skill table is global, so it returns to its start values before and after a test. Tests
// either write fields straight into table records through define, or build a packed file and load
// it through loadPacked.
class SkillRules : public ::testing::Test {
protected:
    void SetUp() override { resetSkillTable(); }
    void TearDown() override { resetSkillTable(); }

    // Makes record id a defined skill and returns the record in the table itself, so later writes
    // through the reference are seen by the lookups. The defaults must come first: they set the id
    // to 0xffff, which marks a record as undefined. The index is not checked, so id must be at
    // most 4095.
    static SkillRecord& define(uint16_t id) {
        SkillRecord& r = skillRecords()[id];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id));
        return r;
    }
    // Packs the images to the file's own record size and loads them. The callers list the images
    // in id order from 0. The ASSERT leaves only this helper when it fails, so the calling test
    // still runs on.
    void loadPacked(const std::vector<Bytes>& images) {
        testkit::PackedSkillFile f;
        for (const Bytes& image : images) f.records.push_back(testkit::packSkillRecord(image, f.recordSize));
        testkit::writeDataFile(dir.path(), "skill2.dat", testkit::writePackedSkillFile(f));
        ASSERT_EQ(loadSkillTable(dir.file("skill2.dat").c_str()), 1);
    }
    testkit::TempDir dir;
};

TEST_F(SkillRules, GetSkillRecordFindsOnlyDefinedRecordsInsideTheTable) {
    define(5);
    define(4095);
    EXPECT_EQ(getSkillRecord(5), &skillRecords()[5]);
    EXPECT_EQ(getSkillRecord(4095), &skillRecords()[4095]);
    // Id 4 lies inside the table but was never defined. The others lie outside its 4096 records,
    // and 70000 checks that a large id is not cut to 16 bits first.
    for (int id : {4, 4096, 65535, 70000, -1}) EXPECT_EQ(getSkillRecord(id), nullptr) << id;
    EXPECT_EQ((SkillRef{5, 1}.getRecord()), &skillRecords()[5]);
}

// A pair gives base + step * level, doubled for kind 2 and 0 for kinds other than 1 and 2. Pair A
// is used as it is, while B and C are divided by 100 at the end.
TEST_F(SkillRules, LevelFormulasOfTheThreePairsAndTheMainValue) {
    SkillRecord& r = define(9);
    struct Case {
        char pair;  // A, B or C
        int base, step, kind, level, expected;
    };
    // A with 10 and 3 at level 4 is 22, doubled 44. The doubling comes before the division: -150
    // with kind 2 is -300 / 100 = -3, not twice -1. The division cuts toward zero, so -199 gives
    // -1. In the wide case 32767 + 32767 * 65535 = 2147418112 still fits 32 bits, and the doubling
    // is what overflows.
    const Case cases[] = {
        {'A', 10, 3, 1, 4, 22},      {'A', 10, 3, 2, 4, 44},    {'A', 10, 3, 3, 4, 0},     {'A', 10, 3, 0, 99, 0},
        {'B', -150, 0, 1, 7, -1},    {'B', -150, 0, 2, 7, -3},  {'B', -199, 0, 1, 0, -1},  {'B', 250, 25, 1, 3, 3},
        {'C', 250, 25, 1, 3, 3},     {'C', 250, 25, 2, 3, 6},   {'C', -50, -10, 2, 5, -2}, {'C', 250, 25, 5, 3, 0},
        // Wide products saturate instead of wrapping.
        {'A', 32767, 32767, 2, 65535, INT32_MAX}, {'A', -32768, -32768, 2, 65535, INT32_MIN},
    };
    // The order follows the letters, because the index is c.pair - 'A'. The offsets themselves run
    // the other way, with C lowest in the record.
    const int at[] = {1740, 1736, 1732};  // A, B, C
    for (const Case& c : cases) {
        // With the other two pairs at zero, a function that reads the wrong pair returns 0 and
        // cannot match by accident.
        for (int o : at) writeU32LE(r.b + o, 0);  // only the pair under test is set
        const int o = at[c.pair - 'A'];
        writeI16LE(r.b + o, static_cast<int16_t>(c.base));
        writeI16LE(r.b + o + 2, static_cast<int16_t>(c.step));
        const int got = c.pair == 'A'   ? SkillRecord::getLevelBonusA(r, c.kind, c.level)
                        : c.pair == 'B' ? SkillRecord::getLevelBonusB(r, c.kind, c.level)
                                        : SkillRecord::getLevelBonusC(r, c.kind, c.level);
        EXPECT_EQ(got, c.expected) << c.pair << " " << c.base << "/" << c.step << " kind " << c.kind;
        // The reference gives the record's value at the level it is asked for, not its own.
        const SkillRef ref{9, 1};
        const int viaRef = c.pair == 'A'   ? ref.getLevelBonusA(c.kind, c.level)
                           : c.pair == 'B' ? ref.getLevelBonusB(c.kind, c.level)
                                           : ref.getLevelBonusC(c.kind, c.level);
        EXPECT_EQ(viaRef, c.expected);
    }
    EXPECT_EQ((SkillRef{10, 1}.getLevelBonusA(1, 5)), 0);  // undefined skill

    // The main pair always counts; the bonus pair single for kind 1, doubled for kind 2,
    // and never while aimFlags bit 28 is set. The typed value is the same value.
    writeI16LE(r.b + 1298, 100);
    // The main pair is 100 with step -10, and the bonus pair 7 with step 3. The negative step lets
    // the bonus partly cancel the loss per level.
    writeI16LE(r.b + 1300, -10);
    writeU16LE(r.b + 1716, 7);
    writeU16LE(r.b + 1718, 3);
    struct Main {
        uint32_t aimFlags;
        int kind, expected;
    };
    // At level 4, kind 1 gives 100 + 4 * (-10 + 3) + 7 = 79 and kind 2 gives 100 + 4 * (-10 + 6) +
    // 14 = 98. Kind 3 has no bonus and gives 60, as do both cases with bit 28 set.
    for (const Main& m : {Main{0x18000, 1, 100 + 4 * (-10 + 3) + 7}, Main{0x18000, 2, 100 + 4 * (-10 + 6) + 14},
                          Main{0x18000, 3, 100 - 40}, Main{0x18000 | 1u << 28, 1, 60}, Main{1u << 28, 2, 60}}) {
        writeU32LE(r.b + 1708, m.aimFlags);
        EXPECT_EQ(SkillRecord::getMainValue(r, m.kind, 4), m.expected) << std::hex << m.aimFlags << " kind " << m.kind;
        // Here the level comes from the reference, 4 as in the direct call, unlike the pair
        // functions above, which take it as an argument.
        EXPECT_EQ((SkillRef{9, 4}.getTypedValue(m.kind, 0)), m.expected);
    }
}

// The left and sub tests go by the effect type at offset 4, the right and support tests by the use
// kind at offset 58. One record is rewritten for each row, so both words are set before any test
// is called.
TEST_F(SkillRules, SlotTestsByEffectTypeAndUseKind) {
    SkillRecord& r = define(3);
    struct Case {
        uint16_t type, use;
        int left, sub, right, support, special;
    };
    // In these rows a type that fits the left slot also fits the sub slot, but not the reverse: 2
    // and 94 fit only sub. Use kind 0 goes right and 3 is support. The special test is not decided
    // by the use kind alone, since type 76 with use 3 passes and type 1 with use 3 does not.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 0, 0},   {1, 3, 1, 1, 0, 1, 0},   {21, 1, 1, 1, 0, 0, 1},  {22, 2, 1, 1, 0, 0, 1},
        {24, 0, 1, 1, 1, 0, 0},  {2, 0, 0, 1, 1, 0, 0},   {23, 0, 0, 1, 1, 0, 0},  {102, 0, 0, 1, 1, 0, 0},
        {94, 4, 0, 1, 0, 0, 0},  {37, 0, 0, 1, 1, 0, 0},  {6, 0, 0, 0, 1, 0, 0},   {25, 0, 0, 0, 1, 0, 0},
        {95, 0, 0, 0, 1, 0, 0},  {76, 3, 0, 0, 0, 1, 1},  {30, 0, 0, 0, 1, 0, 0},  {11, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        writeU16LE(r.b + 4, c.type);
        writeU16LE(r.b + 58, c.use);
        EXPECT_EQ(SkillRecord::canUseAsLeft(r), c.left) << c.type;
        EXPECT_EQ(SkillRecord::canUseAsSub(r), c.sub) << c.type;
        EXPECT_EQ(SkillRecord::canUseAsRight(r), c.right) << c.use;
        EXPECT_EQ(SkillRecord::canUseAsSupport(r), c.support) << c.use;
        EXPECT_EQ(SkillRecord::isSpecialUseKind(r), c.special) << c.type << " " << c.use;
        EXPECT_EQ((SkillRef{3, 1}.isSpecialUseKind()), c.special);
    }
}

TEST_F(SkillRules, StatusEntriesEarlyEndAndCastFlag) {
    SkillRecord& r = define(4);
    // A status entry is 64 bytes, starting at 412, and its first word is the status id. Status 33
    // is placed in entries 2 and 5 so that the search must return the lower one.
    writeU16LE(r.b + 412 + 64 * 2, 33);
    writeU16LE(r.b + 412 + 64 * 5, 33);
    writeU16LE(r.b + 412 + 64 * 7, 40);  // past empty entries: still searched
    EXPECT_EQ(SkillRecord::findStatusEntry(r, 33), r.statusEntry(2));
    EXPECT_EQ(SkillRecord::findStatusEntry(r, 40), r.statusEntry(7));
    EXPECT_EQ(SkillRecord::findStatusEntry(r, 41), nullptr);

    EXPECT_EQ(SkillRecord::endsActionEarly(r), 0);
    writeU16LE(r.b + 1228, 1);
    EXPECT_EQ(SkillRecord::endsActionEarly(r), 1);
    // The first word is cleared again so that the next check depends on the word at 1226 alone;
    // either of the two is enough to end the action early.
    writeU16LE(r.b + 1228, 0);
    writeU16LE(r.b + 1226, 0x8000);
    EXPECT_EQ(SkillRecord::endsActionEarly(r), 1);

    EXPECT_EQ(SkillRecord::hasCastFlag22(r), 0);
    writeU32LE(r.b + 1680, 1u << 22);
    EXPECT_EQ(SkillRecord::hasCastFlag22(r), 1);
}

// The defaults of an empty record, written out independently as runs of bytes.
Bytes expectedDefaults() {
    // Starts from zero, so the runs below list only the bytes that differ from it. The offsets are
    // spelled out and not taken from setDefaults, since a shared table would hide an error in
    // both.
    Bytes b(kSkillRecordSize, 0);
    auto u16 = [&](int at, uint16_t v) { writeU16LE(b.data() + at, v); };
    auto u32 = [&](int at, uint32_t v) { writeU32LE(b.data() + at, v); };
    auto fill = [&](int at, int n, uint8_t v) { std::memset(b.data() + at, v, n); };
    // Copies no end mark; the zero fill behind the text serves as one.
    auto text = [&](int at, const char* t) { std::memcpy(b.data() + at, t, std::strlen(t)); };
    for (int at : {0, 8, 200, 1324, 1520, 1568, 1574, 1582, 1588, 1594, 1600, 1606, 1612, 1618, 1624, 1628})
        u32(at, 0xffffffff);
    // Two words written at once, low word first: the effect type at 4 becomes 0 and the word at 6
    // becomes 0xffff. The next line does the reverse, with 0xffff at 12 and 0 at 14.
    u32(4, 0xffff0000);
    u32(12, 0x0000ffff);
    for (int at : {16, 18, 62, 204, 228, 290, 1566, 1572, 1578, 1640, 1648, 1696}) u16(at, 0xffff);
    for (int at : {20, 192, 194, 1088, 1564}) u16(at, 100);
    text(22, "valid");
    for (int at : {54, 1592, 1604}) u16(at, 1);
    fill(92, 96, 0xff);
    // Two neighbouring words of 0x7fff each, the largest signed 16-bit value.
    for (int at : {266, 270, 274}) u32(at, 0x7fff7fff);
    for (int at : {308, 1078, 1162, 1298, 1304}) u16(at, 10000);
    for (int at : {334, 348, 362, 376, 390, 404}) u16(at, 30000);
    // The ten status entries start with the id 0xffff, so a search for a real status finds nothing
    // in an empty record. They cover 412 up to 1052, where the next field follows directly.
    for (int i = 0; i < 10; ++i) {
        const int e = 412 + 64 * i;
        u16(e, 0xffff);
        u16(e + 52, 10000);
        u16(e + 54, 0xffff);
        u16(e + 56, 992);
        u16(e + 58, 0xffff);
        u16(e + 60, 1);
    }
    u16(1052, 10);
    u16(1224, 1000);
    fill(1308, 16, 0xff);
    u16(1668, 20);
    u16(1672, 32);
    u16(1676, 5);
    u32(1680, 0x2);
    // Bit 28 is clear in this value, so a record with default aim flags gets its bonus pair in
    // getMainValue.
    u32(1708, 0x00018000);
    u32(1712, 0x0001f800);
    text(1772, "no comment");
    return b;
}

TEST_F(SkillRules, SetDefaultsWritesTheEmptyRecordByteForByte) {
    SkillRecord r;
    // The pattern 0x5a matches none of the expected bytes, so a byte that setDefaults forgets to
    // write shows up in the comparison, even where zero is expected.
    std::memset(r.b, 0x5a, sizeof r.b);  // nothing of an earlier content survives
    EXPECT_EQ(SkillRecord::setDefaults(r), 0xffff);
    const Bytes expected = expectedDefaults();
    // Compares byte by byte and stops at the first difference, so the failure names the offset;
    // memcmp would only say that the records differ.
    for (int i = 0; i < kSkillRecordSize; ++i) ASSERT_EQ(r.b[i], expected[i]) << "byte " << i;
    // Every record of the table starts so.
    EXPECT_EQ(std::memcmp(skillRecords()[4095].b, expected.data(), kSkillRecordSize), 0);
}

TEST_F(SkillRules, EffectFieldPlacesOverlapNothingAndLieInBytesAnEmptyRecordLeavesZero) {
    // Fields the record layout already places (and the rule pairs), which an effect field
    // may only take over where it names the same value.
    struct Range {
        int from, to;  // [from, to)
    };
    const Range placed[] = {
        {0, 18},      {20, 92},     {192, 198},   {200, 212},   {226, 236},   {258, 286},   {290, 294},
        {300, 314},   {322, 406},   {410, 1054},  {1062, 1082}, {1084, 1098}, {1162, 1164}, {1210, 1244},
        {1298, 1308}, {1308, 1564}, {1564, 1650}, {1658, 1660}, {1668, 1678}, {1680, 1684}, {1696, 1698},
        {1708, 1744}, {1772, 2092},
    };
    // The effect fields that keep the place of a value the record already carries.
    const SkillField shared[] = {SkillField::missileSpeed, SkillField::mpGainBase,  SkillField::mpGainStep,
                                 SkillField::spriteScale,  SkillField::hitSprite,   SkillField::hitInterval,
                                 SkillField::hitSpriteAnchor};
    const Bytes defaults = expectedDefaults();
    // Remembers for each byte of the record which effect field claimed it, with -1 for none, so an
    // overlap can be reported with both fields.
    std::vector<int> owner(kSkillRecordSize, -1);
    for (int i = 0; i < kSkillFieldCount; ++i) {
        const SkillFieldPlace& p = skillFieldPlaces()[i];
        // The places table must stand in enum order, as skillFieldPlace has to return this same
        // element. A field added in the enum but elsewhere in the table fails here.
        EXPECT_EQ(static_cast<int>(p.field), i);
        EXPECT_EQ(&skillFieldPlace(p.field), &p);
        const bool isShared = std::find(std::begin(shared), std::end(shared), p.field) != std::end(shared);
        const int from = p.offset, to = p.offset + p.wordSize * p.words;
        // Fatal, because the loop below indexes owner and defaults with these offsets and would
        // run past their ends.
        ASSERT_LE(to, kSkillRecordSize) << "field " << i;
        for (int at = from; at < to; ++at) {
            EXPECT_EQ(owner[at], -1) << "field " << i << " overlaps field " << owner[at] << " at " << at;
            owner[at] = i;
            // A shared field may lie on a known value with a default other than zero, so it skips
            // the two checks below. It has already claimed its byte, so two effect fields still
            // may not overlap.
            if (isShared) continue;
            // A nonzero default here would make an unset effect field read as a value, although
            // nobody gave it one.
            EXPECT_EQ(defaults[at], 0) << "field " << i << " at " << at;
            for (const Range& r : placed) EXPECT_FALSE(at >= r.from && at < r.to) << "field " << i << " at " << at;
        }
    }
}

TEST_F(SkillRules, TheWritersFieldsComeBackThroughThePackedFile) {
    testkit::EffectSkillFields f;
    f.id = 0;
    f.name = "Bolt";
    f.effectType = 21;
    f.weapon = 32;
    f.useKind = 3;
    f.castFlags = 1u << 22;
    // Bit 28 is set on top of the default flags and a bonus pair is given below, so the main value
    // checked later shows whether the flag survived the file.
    f.aimFlags = 0x18000 | 1u << 28;
    f.mainBase = -300;
    f.mainStep = 25;
    f.bonusBase = 9;
    f.bonusStep = 4;
    f.pairA[0] = 11, f.pairA[1] = 2;
    f.pairB[0] = -150, f.pairB[1] = 0;
    f.pairC[0] = 420, f.pairC[1] = 30;
    f.earlyEnd[1] = 2;
    f.statusBits = 0x20;
    f.statusSprite = 12;
    // Every effect field and every word of the runs, each with its own value.
    auto valueOf = [](int field, int word, int size) {
        // The value changes with field and word, so a mixed-up place shows. Multiplying by 0x10001
        // repeats v in both halves of a 4-byte word, which reveals a field cut to 16 bits. Field
        // 15, word 0 is 4096 + 97 * 15 = 5551.
        const uint32_t v = 0x1000u + 97u * field + 13u * word;
        return size == 4 ? v * 0x10001u : v;
    };
    for (int i = 0; i < kSkillFieldCount; ++i) {
        const SkillFieldPlace& p = skillFieldPlaces()[i];
        for (int w = 0; w < p.words; ++w) f.effect.push_back({p.field, valueOf(i, w, p.wordSize), w});
    }
    testkit::EffectSkillFields plain;
    plain.id = 1;
    plain.name = "Plain";
    loadPacked({testkit::writeEffectSkillImage(f), testkit::writeEffectSkillImage(plain)});

    const SkillRecord* r = getSkillRecord(0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name(), "Bolt");
    for (int i = 0; i < kSkillFieldCount; ++i) {
        const SkillFieldPlace& p = skillFieldPlaces()[i];
        for (int w = 0; w < p.words; ++w) EXPECT_EQ(r->field(p.field, w), valueOf(i, w, p.wordSize)) << i << " " << w;
        // An index just past the run or below it must read 0 and not the bytes of the neighbouring
        // field, which here hold nonzero test values.
        EXPECT_EQ(r->field(p.field, p.words), 0u) << i;  // past the run
        EXPECT_EQ(r->field(p.field, -1), 0u) << i;
    }
    EXPECT_EQ(r->signedField(SkillField::castActionCount), static_cast<int16_t>(valueOf(15, 0, 2)));
    EXPECT_EQ(r->effectType(), 21);
    // The record names weapon 32 and yet accepts 60, so the match is not plain equality.
    EXPECT_EQ(SkillRecord::matchesWeapon(*r, 60), 1);
    EXPECT_EQ(SkillRecord::canUseAsSupport(*r), 1);
    EXPECT_EQ(SkillRecord::hasCastFlag22(*r), 1);
    EXPECT_EQ(SkillRecord::endsActionEarly(*r), 1);
    // -300 + 2 * 25 = -250. With the bonus counted it would be -250 + 9 + 2 * 4 = -233.
    EXPECT_EQ(SkillRecord::getMainValue(*r, 1, 2), -250);  // bit 28 kept through the file: no bonus
    // 11 + 3 * 2 = 17, doubled for kind 2. The two lines below divide by 100: -150 gives -1, and
    // 420 + 2 * 30 = 480 gives 4.
    EXPECT_EQ(SkillRecord::getLevelBonusA(*r, 2, 3), 34);
    EXPECT_EQ(SkillRecord::getLevelBonusB(*r, 1, 9), -1);
    EXPECT_EQ(SkillRecord::getLevelBonusC(*r, 1, 2), 4);
    EXPECT_EQ(getStatusSprite(0x20), 12);

    // Effect sprites not given read "none"; the other fields of an unset record read 0.
    const SkillRecord* p = getSkillRecord(1);
    ASSERT_NE(p, nullptr);
    // Except for hitSprite, these fields lie in bytes that setDefaults leaves zero. The 0xffff
    // therefore has to come from the way the file is written or loaded, not from the empty record.
    for (SkillField s : {SkillField::missileSprite, SkillField::sparkSprite, SkillField::impactSprite,
                         SkillField::areaSprite, SkillField::trailSprite, SkillField::hitSprite})
        EXPECT_EQ(p->field(s), 0xffffu) << static_cast<int>(s);
    EXPECT_EQ(p->field(SkillField::drawFlags), 0u);
    EXPECT_EQ(p->field(SkillField::effectParams, 10), 0u);

    // Writes past a run change nothing.
    SkillRecord copy = *p;
    copy.setField(SkillField::trailArgs, 0xbeef, kSkillTrailArgWords);
    copy.setField(SkillField::effectParams, 0xbeef, -1);
    // Compares the whole record, so a stray write is caught wherever it lands, not just in the two
    // fields named.
    EXPECT_EQ(std::memcmp(copy.b, p->b, kSkillRecordSize), 0);
}

TEST_F(SkillRules, StatusSpritesComeFromTheFirstRecordCarryingTheBit) {
    const uint32_t bits[] = {0x4,      0x2,       0x8,        0x10,       0x20,       0x40,    0x200,   0x400000,
                             0x800,    0x8000000, 0x10000000, 0x20000000, 0x40000000, 0x80000, 0x100000};
    for (int i = 0; i < kBuffBindingCount; ++i) EXPECT_EQ(s_statusSprites[i].mask, bits[i]) << i;
    // One row more than the bindings closes the table with a mask of all ones, so a walk over the
    // rows can end there.
    EXPECT_EQ(s_statusSprites[kBuffBindingCount].mask, 0xffffffffu);

    auto skill = [](int16_t id, uint32_t statusBits, uint16_t sprite) {
        testkit::EffectSkillFields f;
        f.id = id;
        f.statusBits = statusBits;
        f.statusSprite = sprite;
        return testkit::writeEffectSkillImage(f);
    };
    // Skills 0 and 1 both carry 0x10 with different sprites, so the result shows which one wins.
    // Skill 2 names a sprite number that is too high, and its status must then show none.
    loadPacked({skill(0, 0x8 | 0x10, 77), skill(1, 0x10 | 0x40, 99), skill(2, 0x200, 1433)});
    EXPECT_EQ(getStatusSprite(0x8), 77);
    EXPECT_EQ(getStatusSprite(0x10), 77);    // the first record in id order
    EXPECT_EQ(getStatusSprite(0x40), 99);
    EXPECT_EQ(getStatusSprite(0x200), 0xffff);  // not below the number of registered sprites
    EXPECT_EQ(getStatusSprite(0x4), 0xffff);    // no record carries it
    EXPECT_EQ(getStatusSprite(0x1), 0xffff);    // no row has it
    EXPECT_EQ(getStatusSprite(0x18), 0xffff);   // a row is found by its bit alone

    // Another file binds afresh: a status none of its skills carries shows nothing.
    resetSkillTable();
    testkit::PackedSkillFile f;
    f.records = {testkit::packSkillRecord(skill(0, 0x40, 5), f.recordSize)};
    testkit::writeDataFile(dir.path(), "other.dat", testkit::writePackedSkillFile(f));
    // Row 2 is the row for 0x8. The old sprite is planted after the reset, so only the load can
    // clear it, and no skill in this file carries that bit to overwrite it.
    s_statusSprites[2].effectSprite = 77;  // left from an earlier table
    ASSERT_EQ(loadSkillTable(dir.file("other.dat").c_str()), 1);
    EXPECT_EQ(getStatusSprite(0x8), 0xffff);
    EXPECT_EQ(getStatusSprite(0x40), 5);
}

TEST_F(SkillRules, HeroAdjustedValueAndElementDamage) {
    SkillRecord& r = define(8);
    writeI16LE(r.b + 278, 500);
    writeI16LE(r.b + 280, 50);
    const SkillRecord* seen = nullptr;
    // Stands for the hero's part of the calculation. It notes the record it was given, so the test
    // can see both that it was called and with which skill.
    auto split = [&](int v, const SkillRecord& record) {
        seen = &record;
        return v / 3;
    };
    // The callback receives the value at the reference's level: 500 + 4 * 50 = 700, and 700 / 3 is
    // 233 in whole numbers.
    EXPECT_EQ((SkillRef{8, 4}.getHeroAdjustedValue(split)), 700 / 3);
    EXPECT_EQ(seen, &r);
    seen = nullptr;
    EXPECT_EQ((SkillRef{9, 4}.getHeroAdjustedValue(split)), 0);
    // For an undefined skill the result is 0 without calling the callback, which could not be
    // given a record.
    EXPECT_EQ(seen, nullptr);

    // Group 3: base 40 step 5, spread 10 step 2, percent 150 step 50; at level 4: 60, 18, 350.
    const int g = 322 + 14 * 2;
    const int16_t words[] = {40, 5, 10, 2, 150, 50};
    for (int k = 0; k < 6; ++k) writeI16LE(r.b + g + 2 * k, words[k]);
    struct Case {
        int group, amount;
        ElementSide side;
        int knowledge;
        float rate;
        int expected;
    };
    // The percent is in hundredths: 2000 * 350 / 10000 = 70, and with an amount given the base and
    // spread are not used. Knowledge then adds rate * knowledge times the value, so 0.25 * 8 * 70
    // = 140 is added to 70. Fractions are cut, 85.8 to 85. Groups 0 and 7 lie outside the six
    // groups and give 0.
    const Case cases[] = {
        {3, 2000, ElementSide::minimum, 0, 0.0f, 2000 * 350 / 10000},   // the percent of the amount
        {3, 0, ElementSide::minimum, 0, 0.0f, 60 - 18},                 // no amount: base less the spread
        {3, 0, ElementSide::maximum, 0, 0.0f, 60 + 18},
        {3, 0, ElementSide::maximum, 20, 0.005f, 85},                   // 78 + 0.005 x 20 x 78 = 85.8
        {3, 2000, ElementSide::maximum, 8, 0.25f, 70 + 140},
        {2, 2000, ElementSide::maximum, 100, 0.01f, 0},                 // an empty group
        {0, 2000, ElementSide::maximum, 0, 0.0f, 0},
        {7, 2000, ElementSide::maximum, 0, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ((SkillRef{8, 4}.getElementDamage(c.group, c.amount, c.side, c.knowledge, c.rate)), c.expected)
            << c.group << " " << c.amount << " " << c.knowledge;
    // The arguments would give damage for skill 8, so the 0 comes from skill 9 being undefined.
    EXPECT_EQ((SkillRef{9, 4}.getElementDamage(3, 2000, ElementSide::maximum, 0, 0.0f)), 0);
}

}  // namespace
