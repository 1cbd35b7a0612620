// The wear test step by step, the option and effect codes with their caps, carried bonus
// items, worn items retried after the others, and set bonuses by the pieces worn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_names_hero.h"
#include "client/data/item_sets.h"
#include "client/hero/equipment_bonuses.h"
#include "client/hero/hero.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

// The tests put rings in equip slots 1, 2 and 5, so that recomputeStats meets them in a chosen
// order.
constexpr uint16_t kTypeRing = 12;     // slot 1
constexpr uint16_t kTypeBoots = 8;     // slot 6
// Used by the wear test's state bit 8 case: with 0x100 set in m_stateBits, an item of this type
// passes although its job mask is 0.
constexpr uint16_t kTypeSpecial31 = 31;

using itemfix::makeItem;
using itemfix::makeTemplate;
using itemfix::setEffect;
using itemfix::setOption;

// The tests work on the global s_hero and the global item tables. The baseline is 18 in every base
// stat, level 57, job 0 and alignment 0, and the expected numbers are worked out from these.
// Changing one of them changes results across the file.
class EquipmentBonuses : public ::testing::Test {
protected:
    // Also called by hand inside the table loops that alter the job, flags or tables, so it must
    // bring everything back by itself and not rely on TearDown having run.
    void SetUp() override {
        resetHero();
        resetItemTables();
        s_hero.resetSession(1);
        for (int i = 0; i < kBaseStatCount; ++i) s_hero.m_baseStats[i] = 18;
        s_hero.m_level = 57;
        s_hero.m_job = 0;
        s_hero.m_alignment = 0;
        // The derived values are computed once here, after the base stats are in place, so a test
        // may read or modify them at once.
        recompute();
    }
    void TearDown() override {
        resetHero();
        resetItemTables();
    }
    // The zeros matter: the belt test shows that a first argument of 0 means no item change, so
    // this form does not trim belt stacks.
    static void recompute() { s_hero.recomputeStats(0, 0, 0); }
    static int strength() { return s_hero.getStrength(0, 0); }
};

// Each case starts from an item that passes and changes what one step of canEquip looks at. The
// cases with skip 1 expect a wearable item even when a stat requirement of 99 is unmet, so they
// isolate the template, job and form steps from the later ones.
TEST_F(EquipmentBonuses, EachWearTestRefusesInItsOrder) {
    struct Case {
        const char* what;
        // Gets the template and the instance by reference and may also change s_hero, since some
        // steps depend on the job, the alignment or the transform state.
        std::function<void(ItemTemplate&, ItemInstance&)> arrange;
        int anyForm, skip;
        int expected;
    };
    // The limits are chosen around the baseline. Strength 18 meets 2 x 9 = 18 but misses 2 x 10 =
    // 20; Luck 18 misses 38 / 2 = 19; level 57 meets a required 57 and misses 58. The amount 0
    // case has a divisor of 0 and must pass without dividing. With both group bits set the job
    // mask decides, and with a single bit the job's group does.
    const Case cases[] = {
        {"a plain item", [](ItemTemplate&, ItemInstance&) {}, 0, 0, 1},
        {"no template", [](ItemTemplate&, ItemInstance& i) { i.setTemplateIndex(kNoItem); }, 0, 1, 0},
        {"group bit 4 only, job outside the group", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplGenderRule, 0x10), s_hero.m_job = 9; }, 0, 1, 0},
        {"group bit 4 only, job in the group, mask ignored",
         [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplGenderRule, 0x10), t.setU32(kTplJobMask, 0); }, 0, 1, 1},
        {"group bit 5 only, job in the group", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplGenderRule, 0x20); }, 0, 1, 0},
        {"no group bit", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplGenderRule, 0); }, 0, 1, 0},
        {"both bits, job not in the mask", [](ItemTemplate& t, ItemInstance&) { t.setU32(kTplJobMask, 1u << 1); }, 0, 1, 0},
        {"both bits, the other form's bit with anyForm", [](ItemTemplate& t, ItemInstance&) { t.setU32(kTplJobMask, 1u << 1); }, 1, 1, 1},
        {"both bits, type 31 while state bit 8",
         [](ItemTemplate& t, ItemInstance&) { t.setU32(kTplJobMask, 0), t.setU16(kTplClass, kTypeSpecial31), s_hero.m_stateBits |= 0x100; }, 0, 1, 1},
        {"stat requirement skipped", [](ItemTemplate& t, ItemInstance&) { t.setU16(130, 99); }, 0, 1, 1},
        {"kind 202 for job 0", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplOptions, 202); }, 0, 0, 0},
        {"kind 202 for job 10", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplOptions, 202), s_hero.m_job = 10; }, 0, 0, 1},
        {"transformed, not a transform item", [](ItemTemplate&, ItemInstance&) { s_hero.setJoinU16(kTransformTimeAt, 5); }, 0, 0, 0},
        {"transformed, transform item",
         [](ItemTemplate& t, ItemInstance&) { s_hero.setJoinU16(kTransformTimeAt, 5), s_hero.setJoinU16(kTransformLevelAt, 60), t.setU16(372, 0xffff); }, 0, 0, 1},
        {"instance flag bit 0", [](ItemTemplate&, ItemInstance& i) { i.setFlags(i.flags() | 1); }, 0, 0, 0},
        {"alignment 66 meets class 4", [](ItemTemplate& t, ItemInstance&) { t.setU16(144, 4), s_hero.m_alignment = 66; }, 0, 0, 1},
        {"alignment 65 misses class 4", [](ItemTemplate& t, ItemInstance&) { t.setU16(144, 4), s_hero.m_alignment = 65; }, 0, 0, 0},
        {"class 6 asks nothing", [](ItemTemplate& t, ItemInstance&) { t.setU16(144, 6), s_hero.m_alignment = -100; }, 0, 0, 1},
        {"extended bit 27 skips level and stats",
         [](ItemTemplate& t, ItemInstance& i) { t.setU16(kTplRequiredLevel, 90), t.setU16(130, 99), i.setFlags(0x2 | (1u << 27)); }, 0, 0, 1},
        {"level too low", [](ItemTemplate& t, ItemInstance&) { t.setU16(kTplRequiredLevel, 58); }, 0, 0, 0},
        {"Luck too low", [](ItemTemplate& t, ItemInstance&) { t.setU16(142, 19); }, 0, 0, 0},
        {"extra requirement, unknown selector", [](ItemTemplate& t, ItemInstance&) { t.setU16(124, 8); }, 0, 0, 0},
        {"extra: level >= 57", [](ItemTemplate& t, ItemInstance&) { t.setU16(124, 0), t.setU16(122, 57), t.setU16(126, 0xffff); }, 0, 0, 1},
        {"extra: Charisma >= 19", [](ItemTemplate& t, ItemInstance&) { t.setU16(124, 4), t.setU16(122, 19), t.setU16(126, 0xffff); }, 0, 0, 0},
        {"extra: Strength >= 2 x value1 (9)",
         [](ItemTemplate& t, ItemInstance& i) { t.setU16(124, 1), t.setU16(122, 2), t.setU16(126, 0), i.setValue(0, 9); }, 0, 0, 1},
        {"extra: Strength >= 2 x value2 (10)",
         [](ItemTemplate& t, ItemInstance& i) { t.setU16(124, 1), t.setU16(122, 2), t.setU16(126, 1), i.setValue(1, 10); }, 0, 0, 0},
        {"extra: Luck >= value1 / 2 (38)",
         [](ItemTemplate& t, ItemInstance& i) { t.setU16(124, 7), t.setU16(122, 2), t.setU16(126, 2), i.setValue(0, 38); }, 0, 0, 0},
        {"extra: amount 0 divides nothing",
         [](ItemTemplate& t, ItemInstance& i) { t.setU16(124, 7), t.setU16(122, 0), t.setU16(126, 3), i.setValue(1, 200); }, 0, 0, 1},
        {"extra: other mode tests nothing", [](ItemTemplate& t, ItemInstance&) { t.setU16(124, 1), t.setU16(122, 99), t.setU16(126, 4); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may leave behind another job, alignment, state bit or transform time, so the
        // whole baseline is rebuilt before the next one.
        SetUp();
        ItemTemplate& t = makeTemplate(1, kTypeBoots);
        ItemInstance item = makeItem(1);
        // The item is made before the template is edited. This works because canEquip looks the
        // template up by the item's index, so the later edits count.
        c.arrange(t, item);
        EXPECT_EQ(s_hero.canEquip(&item, c.anyForm, c.skip), c.expected);
    }
    // A null item is refused even with skip set, so the null test has to come before anything that
    // reads the instance.
    EXPECT_EQ(s_hero.canEquip(nullptr, 0, 1), 0);
}

// The template accepts job 0, but the set record carries a mask of its own for the member. Both
// must allow the job, so the piece is refused until the hero has job 4.
TEST_F(EquipmentBonuses, ASetMembersJobMaskNarrowsTheTemplatesJobs) {
    makeTemplate(1, kTypeRing);
    allocateItemSetRecords(1);
    g_itemSetCount = 1;
    uint8_t* set = g_itemSetRecords.data();
    writeU16LE(set, 0);
    // Template index 0xffff marks a member slot as empty. Without this fill, unused slots would be
    // read as members with whatever index the record holds.
    for (int k = 0; k < kItemSetMembers; ++k) writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize * k + 4, 0xffff);
    uint8_t* member = set + kItemSetMembersAt;
    writeU16LE(member + 4, 1);
    // Bit n stands for job n, so 1 << 4 admits job 4 and leaves out the fixture's job 0.
    writeU32LE(member + kItemSetMemberJobMaskAt, 1u << 4);
    ItemInstance piece = makeItem(1);
    piece.setFlags(0x12);  // a set piece of set 0
    EXPECT_EQ(s_hero.canEquip(&piece, 0, 1), 0);
    // Nothing but the job changes between the two checks, so the member's mask alone accounts for
    // the different answers.
    s_hero.m_job = 4;
    EXPECT_EQ(s_hero.canEquip(&piece, 0, 1), 1);
}

// The values stand in pairs on both sides of each bound: 96 and 97 part class 4 from 5, 65 and 66
// part 3 from 4, -21 and -20 part 2 from 3, -90 and -89 part 1 from 2. An off-by-one in a
// comparison fails one of the pair.
TEST_F(EquipmentBonuses, AlignmentClassBounds) {
    const int cases[][2] = {{97, 5}, {96, 4}, {66, 4}, {65, 3}, {-20, 3}, {-21, 2}, {-89, 2}, {-90, 1}};
    for (const auto& c : cases) EXPECT_EQ(alignmentClass(c[0]), c[1]) << c[0];
}

// A snapshot of the whole modifier block, to see that a code changed nothing.
std::vector<uint8_t> modifierBytes() {
    // Binding to ModifierBlock narrows the hero to that part, so changes elsewhere in the hero do
    // not show in the snapshot.
    const ModifierBlock& block = s_hero;
    std::vector<uint8_t> bytes(sizeof(ModifierBlock));
    // The copy is by raw bytes, so a field added to the block later is covered without touching
    // this helper.
    std::memcpy(bytes.data(), &block, sizeof(ModifierBlock));
    return bytes;
}

// applyEffect is called directly, without a worn item, so the expected values show the effect of
// one code on a freshly recomputed hero.
TEST_F(EquipmentBonuses, EffectCodesWithTheirCaps) {
    // Returns a reader for one stat. The index k is captured by value because the reader outlives
    // the call, and kStatRecordToGrowth turns the record order of the stats into the order of
    // m_modStats.
    auto stat = [](int k) { return [k] { return int{s_hero.m_modStats[kStatRecordToGrowth[k]].permanent}; }; };
    struct Case {
        const char* what;
        // fromSet tells a set bonus from an item option. It changes the cap: for code 139 a value
        // of 500 ends at 300 from a set and at 120 from an option.
        int code, a, b, c, fromSet;
        std::function<int()> read;
        int expected;
    };
    // Worked numbers: code 14 gives 3 x (57 / 10) = 3 x 5 = 15, with the division rounded down, so
    // Strength goes from 18 to 33. Code 42 with 250 would reach 300 and stops at 255. Some readers
    // pack two results in one number: for code 45, pair value 3 x 1000 plus 640 / 64 = 10 gives
    // 3010, so both must be right.
    const Case cases[] = {
        {"0 Strength", 0, 5, 0, 0, 1, stat(kStatStrength), 23},
        {"6 Luck", 6, 5, 0, 0, 1, stat(kStatLuck), 23},
        {"14: b x (level / a) = 3 x 5", 14, 10, 3, 0, 1, stat(kStatStrength), 33},
        {"20 the same on Luck", 20, 10, 3, 0, 1, stat(kStatLuck), 33},
        {"148 Agility minus", 147, 4, 0, 0, 1, stat(kStatAgility), 14},
        {"172 all stats", 172, 2, 0, 0, 1, stat(kStatCharisma), 20},
        {"9 override when unset", 9, 30, 0, 0, 1, [] { return int{s_hero.m_modStats[kGrowHealth].override}; }, 30},
        {"21 attack percent", 21, 7, 0, 0, 1, [] { return int{s_hero.m_attackPercent}; }, 7},
        {"22 attack add low in hundredths", 22, 7, 0, 0, 1, [] { return int{s_hero.m_attackAddLow}; }, 700},
        {"161 defence percent down", 161, 7, 0, 0, 1, [] { return int{s_hero.m_defensePercent}; }, -7},
        {"29 MP flat", 29, 40, 0, 0, 1, [] { return int{s_hero.m_mpFlat}; }, 40},
        {"43 drain cut capped at 90", 43, 95, 0, 0, 1, [] { return int{s_hero.modMpDrainCut().permanent}; }, 90},
        {"33 option capped at 75", 33, 80, 0, 0, 1, [] { return int{s_hero.m_modOption2.permanent}; }, 75},
        {"42 adds 50, capped at 255", 42, 250, 0, 0, 1, [] { return int{s_hero.m_optionBytes2[7]}; }, 255},
        {"42 adds 50", 42, 10, 0, 0, 1, [] { return int{s_hero.m_optionBytes2[7]}; }, 60},
        {"117 capped at 90", 117, 100, 0, 0, 1, [] { return int{s_hero.m_optionBytes2[5]}; }, 90},
        {"39 the wide value", 39, 100000, 0, 0, 1, [] { return int{s_hero.m_optionBytes2Value}; }, 100000},
        {"112 ammo unlimited", 112, 0, 0, 0, 1, [] { return int{s_hero.m_optionBytes[3]}; }, 1},
        {"51 MP gain capped at 100", 51, 120, 0, 0, 1, [] { return int{s_hero.m_optionBytes[7]}; }, 100},
        {"45 pair, then chance 6 with c / 64", 45, 3, 4, 640, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return oc.pairs[1][0] * 1000 + oc.chanceLevels[6]; }, 3010},
        {"167 range pair 2, then chance 5", 167, 3, 4, 9, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return oc.rangePairs[2][1] * 1000 + oc.chanceLevels[5]; }, 4009},
        {"49 peak 2 from c", 49, 1, 1, 33, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.peak[2]}; }, 33},
        {"50 capped percent", 50, 150, 0, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.cappedPercent}; }, 100},
        {"55 is chance 2", 55, 40, 7, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.chances[2]}; }, 40},
        {"67 is chance 0", 67, 40, 7, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.chances[0]}; }, 40},
        {"159 is sum 3", 159, 6, 0, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.sums[3]}; }, 6},
        {"81 rate 7 capped at 200", 81, 250, 0, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return int{oc.rate200[7]}; }, 200},
        {"88 is third-group byte 12", 88, 9, 0, 0, 1, [] { return int{s_hero.m_optionBytes3[12]}; }, 9},
        {"94 all three capped at 200", 94, 500, 0, 0, 1, [] { return int{s_hero.m_modBonus3[2].permanent}; }, 200},
        {"100 takes the larger rate and its parameter", 100, 30, 77, 0, 1, [] { const OptionCounters& oc = s_hero.m_optionCounters; return oc.rate200b[1] * 1000 + oc.rate200bParam[0]; }, 30077},
        {"103 for another job", 103, 4, 5, 0, 1, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 0},
        {"103 for the hero's job", 103, 4, 0, 0, 1, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 4},
        {"128 entry 8 is the skill level", 128, 8, 6, 0, 1, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 6},
        {"128 entry 1 is the first tier", 128, 1, 6, 0, 1, [] { return int{s_hero.m_modSkillTier[0].permanent}; }, 6},
        {"107 recovery x 10", 107, 30, 0, 0, 1, [] { return int{s_hero.m_modRecovery.permanent}; }, 300},
        {"110 effect time forever", 110, 0, 0, 0, 1, [] { return int{s_hero.m_effectTimes[0]}; }, 0xffff},
        {"139 boost cap 300 from a set", 139, 500, 0, 0, 1, [] { return int{s_hero.m_modBoost[0].permanent}; }, 300},
        {"139 boost cap 120 from an option", 139, 500, 0, 0, 0, [] { return int{s_hero.m_modBoost[0].permanent}; }, 120},
        {"145 per-level boost", 145, 500, 0, 0, 0, [] { return int{s_hero.m_modBoostPerLevel.permanent}; }, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the modifiers, so the additions of the previous case do not pile up in this
        // one.
        recompute();
        s_hero.applyEffect(c.code, c.a, c.b, c.c, c.fromSet);
        EXPECT_EQ(c.read(), c.expected);
    }
    // Codes 14 to 20 divide the level by a, so a = 0 must leave the hero as he was instead of
    // dividing. The other codes, 999, 171 and -1, have no effect even with nonzero b and c.
    for (int code : {14, 15, 16, 17, 18, 19, 20, 999, 171, -1}) {
        SCOPED_TRACE(code);
        recompute();
        // Taken after the recompute and before the call, so a difference can come from applyEffect
        // alone.
        const std::vector<uint8_t> before = modifierBytes();
        s_hero.applyEffect(code, 0, 5, 5, 1);
        EXPECT_EQ(modifierBytes(), before);
    }
}

// Template options have a numbering of their own: 67 is Agility here, but chance 0 as an effect
// code. The two tables must not be mixed up.
TEST_F(EquipmentBonuses, TemplateOptionCodes) {
    auto stat = [](int k) { return [k] { return int{s_hero.m_modStats[kStatRecordToGrowth[k]].permanent}; }; };
    struct Case {
        const char* what;
        // The job belongs to the case because some codes depend on it: 62 gives attack to job 0
        // and nothing to job 2, 107 serves jobs outside the group and 108 those inside it.
        int job, code, a, c;
        std::function<int()> read;
        int expected;
    };
    // Worked numbers: code 62 adds 2 x 100 to the low and 3 x 100 to the high attack, 500
    // together. Code 340 gives 1 x 2 + 10 = 12 to every stat, so Luck goes from 18 to 30. The mask
    // 0x7fe00 is bits 9 to 18. The reader of code 125 sets the word to 170 and applies the code
    // once more itself, because the result depends on the starting value.
    const Case cases[] = {
        {"0 defence in hundredths", 0, 0, 3, 0, [] { return int{s_hero.m_defenseBase} - 0; }, 300},
        {"2 belt maximum", 0, 2, 100, 0, [] { return int{s_hero.m_optionWord2}; }, 100},
        {"57 capped at 90", 0, 57, 95, 0, [] { return int{s_hero.m_optionBytes2[5]}; }, 90},
        {"60 word capped at 200", 0, 60, 250, 0, [] { return int{s_hero.m_optionCounters.word200}; }, 200},
        {"62 for an attack job", 0, 62, 2, 3, [] { return s_hero.m_attackAddLow + s_hero.m_attackAddHigh; }, 500},
        {"62 for another job", 2, 62, 2, 3, [] { return s_hero.m_attackAddLow + s_hero.m_attackAddHigh; }, 0},
        {"64 is Wisdom", 0, 64, 2, 0, stat(kStatWisdom), 20},
        {"67 is Agility", 0, 67, 2, 0, stat(kStatAgility), 20},
        {"80 is resistance 3", 0, 80, 4, 0, [] { return int{s_hero.m_modResist[3].permanent}; }, 4},
        {"85 first four resistances", 0, 85, 4, 0, [] { return int{s_hero.m_modResist[3].permanent}; }, 4},
        {"93 skill level for job 0", 0, 93, 2, 0, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 2},
        {"93 nothing for job 1", 1, 93, 2, 0, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 0},
        {"107 outside the group", 9, 107, 2, 0, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 2},
        {"108 inside the group", 9, 108, 2, 0, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 0},
        {"125 from 170 to 200", 0, 125, 0, 0, [] { return s_hero.m_optionCounters.word200 = 170, s_hero.applyTemplateOption(125, 0, 0), int{s_hero.m_optionCounters.word200}; }, 200},
        {"148 keeps the larger allowance", 0, 148, 7, 0, [] { return int{s_hero.m_levelAllowance}; }, 7},
        {"181 sets a run of pending flags", 0, 181, 0, 0, [] { return int(s_hero.m_pendingFlags & 0x7fe00u); }, 0x7fe00},
        {"200 boost capped at 120", 0, 200, 150, 0, [] { return int{s_hero.m_modBoost[5].permanent}; }, 120},
        {"226 c = 3 is Charisma", 0, 226, 4, 3, stat(kStatCharisma), 22},
        {"328 c = 1 is Strength", 0, 328, 4, 1, stat(kStatStrength), 22},
        {"226 c = 7 nothing", 0, 226, 4, 7, stat(kStatLuck), 18},
        {"340 all stats a x 2 + 10", 0, 340, 1, 0, stat(kStatLuck), 30},
        {"343 HP bonus", 0, 343, 2, 0, [] { return s_hero.m_maxHpBonus; }, 20000},
        {"350 MP flat x 100", 0, 350, 2, 0, [] { return int{s_hero.m_mpFlat}; }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the recompute, so that the derived values and the option are worked out for
        // the same job.
        s_hero.m_job = static_cast<uint16_t>(c.job);
        recompute();
        s_hero.applyTemplateOption(c.code, c.a, c.c);
        EXPECT_EQ(c.read(), c.expected);
    }
    // These codes get nonzero a and c, so the block stays unchanged because the code has no effect
    // and not because the amount is zero.
    for (int code : {1, 354, 0xffff}) {
        recompute();
        const std::vector<uint8_t> before = modifierBytes();
        s_hero.applyTemplateOption(code, 3, 3);
        EXPECT_EQ(modifierBytes(), before) << code;
    }
}


// Bits of kTplFlags. The first makes an item give its bonus from the bag; the second, set along
// with it, limits how many such items count.
constexpr uint32_t kCarried = 1u << 20, kCarriedLimited = 1u << 19;

// A bracelet giving Strength +value1 (template option 63 on the first value).
void makeStrengthBracelet(uint16_t index) { setOption(makeTemplate(index, kTypeRing), 0, 63, 0, 1); }

// The ring in slot 1 is reached before the bracelet in slot 5 that makes it wearable. A single
// pass in slot order would leave the ring out, so refused items have to be tried again once the
// others have counted.
TEST_F(EquipmentBonuses, AnItemMadeWearableByAnotherIsRetried) {
    ItemTemplate& ring = makeTemplate(1, kTypeRing);
    ring.setU16(130, 20);           // needs Strength 20
    setOption(ring, 0, 0, 0, 1);    // defence + value1
    makeStrengthBracelet(2);
    s_hero.m_equip[1] = makeItem(1, 5);
    recompute();
    // Strength is 18 and the ring needs 20, so its defence is missing altogether.
    EXPECT_EQ(s_hero.m_defenseBase, 0);
    s_hero.m_equip[5] = makeItem(2, 2);
    recompute();
    EXPECT_EQ(strength(), 20);
    // The bracelet lifts Strength to 18 + 2 = 20, the retry accepts the ring, and its value1 of 5
    // counts in hundredths as 500.
    EXPECT_EQ(s_hero.m_defenseBase, 500);
}

TEST_F(EquipmentBonuses, WornItemsGiveTheirAttackOptionsAndScaledEffects) {
    ItemTemplate& sword = makeTemplate(1, 0);
    // The minimum is larger than the maximum on purpose, to bring out the swap that keeps low
    // attack at or below high attack.
    sword.setU16(kTplRangeMin, 10);
    sword.setU16(kTplRangeMax, 4);
    setEffect(sword, 0, 27, 40);     // HP flat
    // Code 0xffff ends an item's effect list, so the entry after it must not apply. The MP percent
    // check below proves that.
    setEffect(sword, 1, 0xffff, 0);  // the list ends here
    setEffect(sword, 2, 28, 40);
    s_hero.m_baseAttackLow = 1;
    s_hero.m_equip[0] = makeItem(1);
    recompute();
    // The low side comes to (1 + 10) x 100 = 1100 and the high side to 4 x 100 = 400, as only the
    // low base was set. Low would exceed high, so the two change places.
    EXPECT_EQ(s_hero.m_attackLow, 400);  // 100 + 1000, swapped with 100 + 400
    EXPECT_EQ(s_hero.m_attackHigh, 1100);
    EXPECT_EQ(s_hero.m_hpFlat, 40);
    EXPECT_EQ(s_hero.m_mpPercent, 0);
    // A second-form job holds its weapon at index 17.
    s_hero.m_job = 1;
    recompute();
    // The sword still lies at index 0, but for job 1 that index does not count as the weapon's
    // place, so its HP is gone.
    EXPECT_EQ(s_hero.m_hpFlat, 0);
    s_hero.m_equip[17] = makeItem(1);
    recompute();
    EXPECT_EQ(s_hero.m_hpFlat, 40);
}

// An instance's entry names a row of the option table and brings its own value; the row supplies
// the option code. Row 7 with value 12 therefore gives 12 to resistance 0.
TEST_F(EquipmentBonuses, OptionEntriesApplyThroughTheOptionTable) {
    makeTemplate(1, kTypeRing);
    uint8_t* option = itemOptionTable()[7].b;
    writeU16LE(option + 4, 68);   // resistance 0
    writeU16LE(option + 14, 0);
    ItemInstance item = makeItem(1);
    item.setPrefix(0, 7, 12, 0);
    item.setPrefix(1, 0xffff, 0, 0);
    item.setPrefix(2, 7, 50, 0);  // after the empty entry: not read
    s_hero.m_equip[1] = item;
    recompute();
    // The result would be 62 if reading went on past the empty entry to the third one with its 50.
    EXPECT_EQ(s_hero.m_modResist[0].permanent, 12);
}

// One set record with no bonus and no member yet.
uint8_t* emptySetRecord() {
    allocateItemSetRecords(1);
    g_itemSetCount = 1;
    uint8_t* set = g_itemSetRecords.data();
    // Bonuses lie in ten rows, one for each number of pieces worn, with six entries of 18 bytes in
    // a row, hence the 108. Code 0xffff marks an entry as empty; code 0 would not do, since it is
    // Strength.
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 6; ++k) writeU16LE(set + kItemSetBonusesAt + n * 108 + k * 18, 0xffff);
    for (int k = 0; k < kItemSetMembers; ++k) writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize * k + 4, 0xffff);
    // The pointer leads into g_itemSetRecords, so callers fetch it again after the tables have
    // been reset.
    return set;
}

// Set bonuses depend on the number of pieces really worn, and that number can grow when the retry
// accepts a piece. The test goes from one piece to a refused second one and then makes the second
// wearable.
TEST_F(EquipmentBonuses, SetBonusesFollowThePiecesWornAfterTheRetry) {
    uint8_t* set = emptySetRecord();
    writeU16LE(set + kItemSetMembersAt + 4, 10);
    writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize + 4, 11);
    // n counts pieces from 1, so the row is n - 1: bonus(2, 2, ...) writes at 108 + 36 = 144 bytes
    // into the bonuses. The words b and c keep what the record already holds.
    auto bonus = [set](int n, int k, uint16_t code, uint16_t a) {
        uint8_t* e = set + kItemSetBonusesAt + (n - 1) * 108 + k * 18;
        writeU16LE(e, code);
        writeU16LE(e + 2, a);
    };
    bonus(1, 0, 1, 1);   // one piece: Agility +1
    bonus(2, 0, 1, 5);   // two pieces: Agility +5
    // An empty entry inside a row is skipped, unlike an item's own effect list, where it ends the
    // reading.
    bonus(2, 2, 21, 3);  // and attack percent +3, after an empty entry
    makeTemplate(10, kTypeRing);
    makeTemplate(11, kTypeRing).setU16(130, 20);
    makeStrengthBracelet(2);
    auto piece = [](uint16_t tpl) {
        ItemInstance item = makeItem(tpl);
        item.setFlags(0x12);
        return item;
    };
    s_hero.m_equip[2] = piece(10);
    recompute();
    EXPECT_EQ(s_hero.getAgility(0, 0), 19);
    s_hero.m_equip[1] = piece(11);  // needs Strength 20: not worn
    recompute();
    // Still 18 + 1: a piece in an equip slot whose requirement is not met does not raise the count
    // to two.
    EXPECT_EQ(s_hero.getAgility(0, 0), 19);
    EXPECT_EQ(s_hero.countEquippedSetPieces(0), 1);
    // This search finds the member by its place in the inventory, whether it is wearable or not.
    // findEquippedSetPiece is checked further down, once the piece counts as worn.
    EXPECT_EQ(s_hero.findSetPieceInInventory(0, 1), &s_hero.m_equip[1]);
    s_hero.m_equip[5] = makeItem(2, 2);
    recompute();
    // Agility is 18 + 5 = 23. The row for two pieces replaces the row for one; adding both would
    // give 24.
    EXPECT_EQ(s_hero.getAgility(0, 0), 23);
    EXPECT_EQ(s_hero.m_attackPercent, 3);
    EXPECT_EQ(s_hero.findEquippedSetPiece(0, 1), &s_hero.m_equip[1]);
    uint16_t ids[kMaxEquippedSets];
    // Both worn pieces belong to set 0, so the set is collected once and not once per piece.
    EXPECT_EQ(s_hero.collectEquippedSets(ids), 1);
}

// A set bonus that makes a set piece wearable: the take-back removes what the first grant
// gave (the one-piece row), not the row of the larger count that was never given.
TEST_F(EquipmentBonuses, ASetBonusThatMakesAPieceWearableIsTakenBackAsGiven) {
    uint8_t* set = emptySetRecord();
    writeU16LE(set + kItemSetMembersAt + 4, 10);
    writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize + 4, 11);
    auto bonus = [set](int n, int k, uint16_t code, uint16_t a) {
        uint8_t* e = set + kItemSetBonusesAt + (n - 1) * 108 + k * 18;
        writeU16LE(e, code);
        writeU16LE(e + 2, a);
    };
    bonus(1, 0, 0, 2);   // one piece: Strength +2
    bonus(2, 0, 0, 2);   // two pieces: Strength +2
    bonus(2, 1, 21, 3);  // and attack percent +3
    makeTemplate(10, kTypeRing);
    makeTemplate(11, kTypeRing).setU16(130, 20);  // needs Strength 20, which the bonus gives
    // Slot 2 holds the piece without a requirement. The piece in slot 1 needs the Strength that
    // the first piece's set bonus gives, so it can pass in the retry at the earliest.
    for (const auto& [index, tpl] : {std::pair{2, 10}, std::pair{1, 11}}) {
        s_hero.m_equip[index] = makeItem(static_cast<uint16_t>(tpl));
        s_hero.m_equip[index].setFlags(0x12);
    }
    recompute();
    // Given again after the take-back, the bonuses count one piece: without them the second
    // piece is not wearable.
    EXPECT_EQ(strength(), 20);
    // Taking back the two-piece row would subtract an attack percent of 3 that was never given and
    // leave -3. Strength alone would not show the mistake, since both rows give +2.
    EXPECT_EQ(s_hero.m_attackPercent, 0);
}

// The recompute gives the set bonuses, takes them back after the retry and gives them again:
// one worn piece counts its bonus once, also for the codes whose values scale, offset, test
// or pick the word they change, and for the minimum a worn item keeps.
TEST_F(EquipmentBonuses, ASetBonusCountsOnceForEveryKindOfCode) {
    struct Case {
        const char* what;
        uint16_t code, a, b, c;
        std::function<int()> read;
        // The difference the bonus makes to what read returns, not the final value.
        int given;
    };
    const Case cases[] = {
        {"0: Strength + a", 0, 4, 0, 0, [] { return strength(); }, 4},
        {"14: Strength + b x (level 57 / a)", 14, 10, 3, 0, [] { return strength(); }, 15},
        {"42: resting byte + a + 50", 42, 10, 0, 0, [] { return int{s_hero.m_optionBytes2[7]}; }, 60},
        {"103: skill level for job 2", 103, 1, 2, 0, [] { return int{s_hero.m_modSkillLevel.permanent}; }, 1},
        {"128: entry 1 is the first tier", 128, 1, 2, 0, [] { return int{s_hero.m_modSkillTier[0].permanent}; }, 2},
        {"47: the worn ring's lower minimum stays", 47, 0, 0, 5,
         [] { return int{s_hero.m_optionCounters.pairMinimum}; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Must follow SetUp, which puts the job back to 0. Code 103 names job 2 in its b word and
        // would otherwise give nothing.
        s_hero.m_job = 2;
        uint8_t* set = emptySetRecord();
        writeU16LE(set + kItemSetMembersAt + 4, 10);
        // The ring brings a minimum of 3 and the set bonus one of 5. The lower one wins, so the
        // set changes nothing, and taking the bonus back must not wipe the ring's 3.
        setEffect(makeTemplate(10, kTypeRing), 0, 47, 0, 0, 3);  // the piece's own minimum
        ItemInstance piece = makeItem(10);
        piece.setFlags(0x12);
        s_hero.m_equip[2] = piece;
        recompute();
        // Measured with the piece worn and its bonus row still empty, so the ring's own effect
        // cancels out in the difference.
        const int without = c.read();
        uint8_t* bonus = set + kItemSetBonusesAt;  // the bonus for one piece
        // The order in the record is code, a, b, c, as 16-bit words one after the other.
        const uint16_t words[] = {c.code, c.a, c.b, c.c};
        for (int w = 0; w < 4; ++w) writeU16LE(bonus + 2 * w, words[w]);
        recompute();
        EXPECT_EQ(c.read() - without, c.given);
    }
}

// The description colours a set member as worn only when the stats count it: a worn member
// whose requirement is not met shows as carried, like the bonuses that leave it out.
TEST_F(EquipmentBonuses, ADescriptionShowsAWornMemberTheHeroCannotWearAsNotWorn) {
    uint8_t* set = emptySetRecord();
    const char* names[] = {"Dawn ring", "Dusk ring"};
    for (int k = 0; k < 2; ++k) {
        uint8_t* member = set + kItemSetMembersAt + kItemSetMemberSize * k;
        writeU16LE(member + 4, static_cast<uint16_t>(10 + k));
        std::memcpy(member + kItemSetMemberNameAt, names[k], std::strlen(names[k]));
    }
    makeTemplate(10, kTypeRing);
    makeTemplate(11, kTypeRing).setU16(130, 20);  // needs Strength 20
    auto piece = [](uint16_t tpl) {
        ItemInstance item = makeItem(tpl);
        item.setFlags(0x12);
        return item;
    };
    s_hero.m_equip[2] = piece(10);
    s_hero.m_equip[1] = piece(11);
    recompute();
    // The description asks the hero through these services, so they must be installed before the
    // text is built. They are removed right after it, so later tests do not inherit them.
    installItemNameHeroServices();
    const std::string text = buildItemDescription(s_hero.m_equip[1], -1, 0, 0);
    resetItemNameHeroServices();
    // Light green marks the member that counts as worn, dark green the one that lies in an equip
    // slot but fails its requirement.
    EXPECT_NE(text.find("<c:LTGREEN>Dawn ring<n>"), std::string::npos) << text;
    EXPECT_NE(text.find("<c:DKGREEN>Dusk ring<n>"), std::string::npos) << text;
}

// The charm lies in the first bag slot and needs Strength that only the stones behind it provide,
// so carried items need a retry just as worn ones do.
TEST_F(EquipmentBonuses, CarriedBonusItemsCountThreeLimitedAndRetryTheRest) {
    ItemTemplate& charm = makeTemplate(1, 40);
    charm.setU32(kTplFlags, kCarried);
    charm.setU16(130, 20);         // needs Strength 20
    // The carried maximum takes the larger of these values, not their sum: 9 from the charm
    // against 5 from the stones.
    charm.setU16(344, 9);
    setOption(charm, 0, 69, 0, 1); // Luck + value1
    ItemTemplate& stone = makeTemplate(2, 40);
    stone.setU32(kTplFlags, kCarried | kCarriedLimited);
    stone.setU32(kTplFlags2, 1u << 12);
    stone.setU16(344, 5);
    setOption(stone, 0, 63, 0, 1); // Strength + value1
    s_hero.m_bag[0] = makeItem(1, 1);
    // Four stones are carried but three count, so Strength is 18 + 3 = 21 and not 22. That is
    // enough for the charm's requirement of 20.
    for (int i = 1; i <= 4; ++i) s_hero.m_bag[i] = makeItem(2, 1);
    recompute();
    EXPECT_EQ(strength(), 21);
    EXPECT_EQ(s_hero.getLuck(0, 0), 19);
    EXPECT_EQ(s_hero.m_carriedBonusMax, 9);
    EXPECT_TRUE(s_hero.m_serverFlags & 2);
    // Beyond the usable bag nothing counts.
    s_hero.m_bag[0].clear();
    for (int i = 1; i <= 4; ++i) s_hero.m_bag[i].clear();
    // Same stone as before, but at index 35, outside the usable bag. If it counted, Strength would
    // be 19.
    s_hero.m_bag[35] = makeItem(2, 1);
    recompute();
    EXPECT_EQ(strength(), 18);
    EXPECT_FALSE(s_hero.m_serverFlags & 2);
}

TEST_F(EquipmentBonuses, BeltStacksAboveTheMaximumGiveTheExcessToTheBag) {
    setOption(makeTemplate(1, kTypeRing), 0, 2, 0, 1);  // belt maximum + value1
    ItemTemplate& potion = makeTemplate(2, 40);
    // The template's own limit is above the 120 used below, so the belt maximum of 100 is what
    // makes the stack too large.
    potion.setU16(kTplMaxStack, 200);
    makeTemplate(3, 40);  // fills the bag
    s_hero.m_equip[1] = makeItem(1, 100);
    // Sets up the whole situation anew for each call: item flags, an empty or a full bag, a belt
    // stack of 120 and the pending flags. An earlier trim therefore cannot influence the next one.
    auto trimWith = [](uint32_t flags, bool bagFull, uint32_t pending) {
        itemTemplateTable()[2].setU32(kTplFlags, flags);
        for (int i = 0; i < kBagSlots; ++i) {
            s_hero.m_bag[i].clear();
            if (bagFull) s_hero.m_bag[i] = makeItem(3);
        }
        s_hero.m_equip[18] = makeItem(2);
        s_hero.m_equip[18].setCount(120);
        s_hero.m_pendingFlags = pending;
        // The first argument reports an item change, without which the belt is left alone.
        s_hero.recomputeStats(1, 0, 1);
    };
    trimWith(0, false, 0);
    EXPECT_EQ(s_hero.m_equip[18].count(), 100);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 2);
    // The excess of 120 - 100 = 20 lands in the first free bag slot as a stack of the same item.
    EXPECT_EQ(s_hero.m_bag[0].count(), 20);
    trimWith(1, true, 0);  // flag bit 0 keeps what the full bag did not take
    EXPECT_EQ(s_hero.m_equip[18].count(), 120);
    trimWith(0, true, 0);
    // With a full bag and flag bit 0 clear, the stack is still cut to 100 and the excess is lost.
    EXPECT_EQ(s_hero.m_equip[18].count(), 100);
    trimWith(0, false, 0x100);  // pending bit 8: no trim
    EXPECT_EQ(s_hero.m_equip[18].count(), 120);
    // Cleared first, so that the missing trim below is due to the first argument and not to
    // pending bit 8.
    s_hero.m_pendingFlags = 0;
    s_hero.recomputeStats(0, 0, 1);  // not an item change: no trim
    EXPECT_EQ(s_hero.m_equip[18].count(), 120);
}

}  // namespace
