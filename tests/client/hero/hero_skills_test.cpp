// The hero's skill questions: whether a skill can be used now and why not, in the order the
// tests run; the raise and form-switch rules; the pinned skills the server's answers set;
// ranges, passives and the default left ability.
#include <gtest/gtest.h>

#include <functional>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/state/game_mode_state.h"
#include "client/state/login_session.h"
#include "tests/client/hero/hero_skill_fixture.h"

namespace {

using herotest::defineSkill;

// Calls the hero's skill methods directly, with no packets involved, on skill records written in
// place by byte offset. The larger tests are tables: each case starts from a clean hero and a
// record that would pass, applies its own arrangement and compares one answer code. Cases that set
// up two obstacles at once pin down which of them is answered first. The hero, the tables, the
// player's actor and the frame counter are globals, so clean() has to run before each case, not
// just before each test.
constexpr uint16_t kSkill = 10;
constexpr uint16_t kItemTemplate = 50;

class HeroSkills : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean() {
        resetHero();
        resetSkillTable();
        resetActorTable();
        resetItemTables();
        resetField();
        resetLoginSession();
        s_pPlayerActor = nullptr;
        // Fixes the present for the form-switch cases, which write their ticks as 1000 minus an
        // age.
        s_frameCounter = 1000;
        s_hero.resetSession(1);
        s_hero.m_job = 0;
        // Ample MP and points, so that a refusal comes from what a case arranges.
        s_hero.m_mp = 100000;
        s_hero.m_skillPoints = 1000;
    }
    // Also makes actor 5 the player's actor. Until a test calls this the pointer is null, so
    // calling it is part of a case's set-up and not just a lookup.
    static cACTOR& playerActor() {
        s_pPlayerActor = &s_actors[5];
        return s_actors[5];
    }
    // An item of the template in the first bag slot, the bag open to ten slots.
    static void carry(uint16_t itemClass, uint8_t flagByte) {
        ItemTemplate& t = itemTemplateTable()[kItemTemplate];
        t.setU16(kTplClass, itemClass);
        t.b[kTplFlags2] = flagByte;
        s_hero.m_bag[0].setTemplateIndex(kItemTemplate);
        s_hero.m_bag[0].setCount(1);
        s_hero.m_bagSize = 10;
    }
};

TEST_F(HeroSkills, CanUseSkillAnswersWithTheFirstTestThatRefuses) {
    struct Case {
        const char* what;
        std::function<void(SkillRecord&)> arrange;
        int code;
    };
    // Adds requirement bits to the word at offset 1306 and keeps those already there.
    auto need = [](SkillRecord& r, uint16_t bits) { writeU16LE(r.b + 1306, static_cast<uint16_t>(r.u16(1306) | bits)); };
    // The cases with two obstacles give this order: held by another (7), block countdown (15),
    // tier block (16); required items (10 to 13) before the level (1); MP (5) before the group
    // cooldown (14).
    const Case cases[] = {
        {"usable", [](SkillRecord&) {}, 0},
        {"undefined skill", [](SkillRecord&) { s_hero.m_skills[0].id = 11; }, 6},
        {"skill id beyond the table", [](SkillRecord&) { s_hero.m_skills[0].id = 4096; }, 6},
        {"held by another, a basic attack",
         [](SkillRecord& r) {
             playerActor().m_wLeader = 1;
             writeU16LE(r.b + 4, 62);
         },
         7},
        {"held by another comes before the block", [](SkillRecord& r) {
             playerActor().m_wLeader = 1;
             writeU16LE(r.b + 4, 3);
             s_hero.m_blockTime = 3;
         }, 7},
        {"held by another, not an attack", [](SkillRecord&) { playerActor().m_wLeader = 1; }, 0},
        {"block countdown", [](SkillRecord&) { s_hero.m_blockTime = 3; }, 15},
        {"tier blocked", [](SkillRecord&) { s_hero.m_tierBlockOn = 1, s_hero.m_tierBlockFrom = 1; }, 16},
        {"tier below the blocked ones", [](SkillRecord&) { s_hero.m_tierBlockOn = 1, s_hero.m_tierBlockFrom = 2; }, 0},
        {"block countdown before the tier block", [](SkillRecord&) {
             s_hero.m_blockTime = 1;
             s_hero.m_tierBlockOn = 1, s_hero.m_tierBlockFrom = 1;
         }, 15},
        {"map without skills", [](SkillRecord&) { s_field.mapFlags = kMapFlagNoPinnedSkills; }, 15},
        {"map without skills, transformed", [](SkillRecord&) {
             s_field.mapFlags = kMapFlagNoPinnedSkills;
             s_hero.setJoinU16(kTransformTimeAt, 9);
         }, 0},
        {"category not permitted", [](SkillRecord& r) { herotest::setCategory(r, 5); }, 15},
        {"skills blocked", [](SkillRecord&) { s_hero.m_skillBlockA = 1; }, 15},
        {"mount skill while mounted, items missing",
         [&](SkillRecord& r) {
             writeU16LE(r.b + 4, 83);
             // The required item is not carried and would give 10, but a mount skill used while
             // mounted answers 0 before that test.
             need(r, 1u << 7);
             playerActor().m_wMount = 2;
         },
         0},
        {"mount skill while mounted and blocked",
         [&](SkillRecord& r) {
             writeU16LE(r.b + 4, 83);
             playerActor().m_wMount = 2;
             // The skill block is tested ahead of the mounted shortcut, so it still refuses.
             s_hero.m_skillBlockA = 1;
         },
         15},
        {"shield skill without a shield", [](SkillRecord& r) { writeU16LE(r.b + 4, 82); }, 3},
        {"shield skill, join flag bit 0",
         [&](SkillRecord& r) {
             writeU16LE(r.b + 4, 82);
             need(r, 1u << 7);
             // Bit 0 lets the skill through without a shield and also past the missing item that
             // bit 7 of the requirements asks for.
             s_hero.setJoinU16(kJoinFlagsAt, 1);
         },
         0},
        {"job 4, second slot not a shield",
         [](SkillRecord& r) {
             writeU16LE(r.b + 4, 82);
             s_hero.m_job = 4;
             carry(20, 0);
             s_hero.m_equip[1] = s_hero.m_bag[0];
         },
         3},
        {"type-35 item missing", [&](SkillRecord& r) { need(r, 1u << 7); }, 10},
        {"type-35 item carried", [&](SkillRecord& r) {
             need(r, 1u << 7);
             carry(35, 0);
         }, 0},
        {"type-35 item beyond the usable bag", [&](SkillRecord& r) {
             need(r, 1u << 7);
             carry(35, 0);
             // Has to follow carry(), which opens the bag to ten slots. The item is still in slot
             // 0 but no longer counts.
             s_hero.m_bagSize = 0;
         }, 10},
        {"type-35 item present, type-39 missing", [&](SkillRecord& r) {
             need(r, (1u << 7) | (1u << 9));
             // Class 35 satisfies bit 7, so the answer moves on to bit 9, which wants a class 39
             // item.
             carry(35, 0);
         }, 11},
        {"flag-bit-4 item missing", [&](SkillRecord& r) { need(r, 1u << 8); }, 12},
        {"flag-bit-6 item missing", [&](SkillRecord& r) {
             need(r, (1u << 8) | (1u << 10));
             // 0x10 is flag bit 4 and meets requirement bit 8; bit 10 wants flag bit 6 and so
             // gives 13.
             carry(0, 0x10);
         }, 13},
        {"required items before the level check", [&](SkillRecord& r) {
             need(r, 1u << 9);
             s_hero.m_skills[0].level = 0;
         }, 11},
        {"level 0", [](SkillRecord&) { s_hero.m_skills[0].level = 0; }, 1},
        {"weapon missing", [&](SkillRecord& r) { need(r, 0x1); }, 2},
        {"transformed: weapon passes, shield fails", [&](SkillRecord& r) {
             need(r, 0x1 | 0x2);
             // The transformation waives the weapon bit but not the shield bit, which is still
             // tested and gives 3.
             s_hero.setJoinU16(kTransformTimeAt, 9);
         }, 3},
        {"no ammunition", [&](SkillRecord& r) { need(r, 0x4); }, 4},
        {"no ammunition, unlimited", [&](SkillRecord& r) {
             need(r, 0x4);
             s_hero.m_optionBytes[3] = 1;
         }, 0},
        {"companion missing", [&](SkillRecord& r) { need(r, 0x10); }, 8},
        {"not enough MP for the tier",
         [](SkillRecord& r) {
             writeU16LE(r.b + 54, 2);
             writeU16LE(r.b + 72, 100);
             // Offset 54 holds the tier and 72 the MP base; at tier 2 with base 100, 1499 MP is
             // too little.
             s_hero.m_mp = 1499;
         },
         5},
        {"not enough MP, MP free",
         [](SkillRecord& r) {
             writeU16LE(r.b + 54, 2);
             writeU16LE(r.b + 72, 100);
             s_hero.m_mp = 1499;
             s_hero.m_freeMp = 1;
         },
         0},
        {"group cooling down", [](SkillRecord& r) {
             writeU16LE(r.b + 228, 3);
             s_hero.m_groupCooldowns[3] = 5;
         }, 14},
        {"MP before the group", [](SkillRecord& r) {
             writeU16LE(r.b + 228, 3);
             s_hero.m_groupCooldowns[3] = 5;
             writeU16LE(r.b + 54, 2);
             writeU16LE(r.b + 72, 100);
             s_hero.m_mp = 0;
         }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        SkillRecord& r = defineSkill(kSkill, 20);
        s_hero.m_skills[0] = {kSkill, 1};
        // Runs last so that it can override the usable record and the level-1 slot set up above.
        c.arrange(r);
        EXPECT_EQ(s_hero.canUseSkill(0), c.code);
    }
}

TEST_F(HeroSkills, RaiseNeedsPointsPrerequisitesAndRoomBelowFifty) {
    struct Case {
        const char* what;
        std::function<void(SkillRecord&)> arrange;
        int slot;
        int allowed;
    };
    // The baseline is level 49 with 1000 points and a cost of 50, so 49 points refuse and 50
    // allow.
    const Case cases[] = {
        {"level 49 with the points", [](SkillRecord&) {}, 0, 1},
        {"level 50 is the top", [](SkillRecord&) { s_hero.m_skills[0].level = 50; }, 0, 0},
        {"one point short", [](SkillRecord&) { s_hero.m_skillPoints = 49; }, 0, 0},
        {"exactly the cost", [](SkillRecord&) { s_hero.m_skillPoints = 50; }, 0, 1},
        {"prerequisite in no slot", [](SkillRecord& r) { herotest::setPrerequisite(r, 0, 20, 1); }, 0, 0},
        {"prerequisite below its level", [](SkillRecord& r) {
             herotest::setPrerequisite(r, 0, 20, 5);
             // Prerequisites are met by the hero's own slots: skill 20 has to stand in one of them
             // at level 5 or more.
             s_hero.m_skills[7] = {20, 4};
         }, 0, 0},
        {"prerequisite met", [](SkillRecord& r) {
             herotest::setPrerequisite(r, 0, 20, 5);
             s_hero.m_skills[7] = {20, 5};
         }, 0, 1},
        {"the first slot with the prerequisite counts", [](SkillRecord& r) {
             herotest::setPrerequisite(r, 0, 20, 5);
             s_hero.m_skills[3] = {20, 1};
             // Level 9 would be enough, but slot 3 holds the same skill at level 1 and is found
             // first.
             s_hero.m_skills[7] = {20, 9};
         }, 0, 0},
        {"special-server skill elsewhere", [](SkillRecord& r) { writeU16LE(r.b + 226, 1u << 10); }, 0, 0},
        {"special-server skill there", [](SkillRecord& r) {
             writeU16LE(r.b + 226, 1u << 10);
             s_serverKind12 = 1;
         }, 0, 1},
        {"slot beyond the 52", [](SkillRecord&) {}, 52, 0},
        {"undefined skill", [](SkillRecord&) { s_hero.m_skills[0].id = 11; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        SkillRecord& r = defineSkill(kSkill);
        s_hero.m_skills[0] = {kSkill, 49};  // the next level costs 50 points at tier 1
        c.arrange(r);
        EXPECT_EQ(s_hero.canRaiseSkill(static_cast<uint16_t>(c.slot)), c.allowed);
    }
}

TEST_F(HeroSkills, FormSwitchGivesTheFirstReasonThatApplies) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int reason;
    };
    const Case cases[] = {
        {"a skill of the other form", [] {}, 0},
        {"job beyond the pairs", [] { s_hero.m_job = 26; }, 1},
        {"switched 111 frames ago, cut 16", [] {
             s_hero.m_optionBytes2[6] = 50;
             // Ages of 111 and 112 frames stand either side of the limit: the tick 889 is too
             // recent, 888 is old enough. Option byte 50 takes 16 frames off the wait.
             s_hero.m_formSwitchTick = 1000 - 111;
         }, 2},
        {"switched 112 frames ago, cut 16", [] {
             s_hero.m_optionBytes2[6] = 50;
             s_hero.m_formSwitchTick = 1000 - 112;
         }, 0},
        {"acted 15 frames ago", [] { s_hero.m_lastActionTick = 1000 - 15; }, 2},
        {"acted this frame, cut 16", [] {
             s_hero.m_optionBytes2[6] = 50;
             // The cut of 16 frames covers the whole wait after an action, so even the same frame
             // passes; without it 15 frames are too few.
             s_hero.m_lastActionTick = 1000;
         }, 0},
        {"resting", [] { playerActor().m_iAction = kActionFrozen; }, 3},
        {"job 2 with 1499 MP", [] { s_hero.m_mp = 1499; }, 4},
        {"job 2 with negative MP", [] { s_hero.m_mp = -5; }, 4},
        {"job 2 with 1500 MP", [] { s_hero.m_mp = 1500; }, 0},
        {"job 3 needs no MP", [] {
             s_hero.m_job = 3;
             s_hero.m_mp = 0;
             // Job 3 needs a skill of job 2 to switch to; left at job 3 the record would give 5.
             herotest::setJob(skillRecords()[kSkill], 2);
         }, 0},
        {"the other form's skill not learned", [] { s_hero.m_skills[4].level = 0; }, 5},
        {"only skills of this form", [] { herotest::setJob(skillRecords()[kSkill], 2); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        s_hero.m_job = 2;
        s_hero.m_formSwitchTick = 0;
        // The hero plays job 2 and the skill belongs to job 3, the other form of the same pair, so
        // the unchanged case gives 0.
        herotest::setJob(defineSkill(kSkill), 3);
        s_hero.m_skills[4] = {kSkill, 1};
        c.arrange();
        EXPECT_EQ(s_hero.canSwitchForm(), c.reason);
    }
}

TEST_F(HeroSkills, CategoryPermits) {
    SkillRecord& r = defineSkill(kSkill);
    herotest::setCategory(r, 5);
    s_hero.m_permitTime = 10;
    // Both times run, yet category 5 stays refused until entry 1 of m_statusTimes6 runs too.
    s_hero.m_statusTimes6[0] = 10;
    EXPECT_EQ(s_hero.isSkillCategoryAllowed(r), 0);
    s_hero.m_statusTimes6[1] = 10;
    EXPECT_EQ(s_hero.isSkillCategoryAllowed(r), 1);
    s_hero.m_statusTimes6[1] = 0;
    herotest::setCategory(r, 0);
    EXPECT_EQ(s_hero.isSkillCategoryAllowed(r), 1);
    herotest::setCategory(r, 1);
    // m_permitTime is still 10 here, so it alone does not open category 1.
    s_hero.m_statusTimes6[0] = 0;
    EXPECT_EQ(s_hero.isSkillCategoryAllowed(r), 0);
}

TEST_F(HeroSkills, PinAnswersChangeTheCurrentFormOnly) {
    s_hero.m_job = 3;
    // Job 3 plays the second form, so row 1 is the one the answers may change; row 0 is checked
    // near the end to be untouched.
    uint16_t* pins = s_hero.m_userData.m_wPinnedSkills[1];
    for (uint16_t s : {4, 5, 6, 7}) s_hero.togglePinnedSkill(s, 1);
    s_hero.togglePinnedSkill(9, 1);  // all four taken: entry 0 is replaced
    EXPECT_EQ(pins[0], 9);
    EXPECT_EQ(pins[3], 7);
    s_hero.togglePinnedSkill(30, 0);  // not pinned: nothing
    s_hero.togglePinnedSkill(6, 0);
    EXPECT_EQ(pins[2], 0xffff);
    s_hero.togglePinnedSkill(52, 1);  // beyond the skill slots: nothing
    s_hero.togglePinnedSkill(0xffff, 1);
    EXPECT_EQ(pins[2], 0xffff);
    EXPECT_EQ(s_hero.isPinnedSkill(9), 1);
    // Entry 2 holds 0xffff as its empty mark, which must not count as a pinned skill.
    EXPECT_EQ(s_hero.isPinnedSkill(0xffff), 0);

    const uint8_t bytes[4] = {255, 3, 255, 7};
    s_hero.setPinnedSkills(bytes);
    EXPECT_EQ(pins[0], 0xffff);
    EXPECT_EQ(pins[1], 3);
    EXPECT_EQ(pins[2], 0xffff);
    EXPECT_EQ(pins[3], 7);
    // 51 is the last skill slot and 0 the first, so both are kept; 52 and 200 become empty
    // entries.
    const uint8_t beyond[4] = {51, 52, 200, 0};
    s_hero.setPinnedSkills(beyond);
    EXPECT_EQ(pins[0], 51);
    EXPECT_EQ(pins[1], 0xffff);
    EXPECT_EQ(pins[2], 0xffff);
    EXPECT_EQ(pins[3], 0);
    for (uint16_t p : s_hero.m_userData.m_wPinnedSkills[0]) EXPECT_EQ(p, 0xffff);
    s_hero.clearPinnedSkills();
    for (uint16_t p : s_hero.m_userData.m_wPinnedSkills[1]) EXPECT_EQ(p, 0xffff);
}

TEST_F(HeroSkills, RangesPointsAndFinders) {
    SkillRecord& r = defineSkill(kSkill, 82);
    writeU16LE(r.b + 1074, 300);  // effect base: the range
    writeU16LE(r.b + 196, 1);     // key 1: a trap skill
    writeU16LE(r.b + 54, 3);      // tier
    // Level 50 makes the skill count as mastered, so its tier 3 is the whole sum below.
    s_hero.m_skills[2] = {kSkill, 50};
    EXPECT_EQ(s_hero.findSkillSlot(kSkill), 2);
    EXPECT_EQ(s_hero.findSkillSlot(0xffff), 0xffff);
    EXPECT_EQ(s_hero.getSlotSkillRange(2), 300);
    EXPECT_EQ(s_hero.getSlotSkillRange(52), 0);
    s_hero.m_abilities[0] = 2;
    EXPECT_EQ(s_hero.refreshLeftSkillRange(), 300);
    s_hero.m_abilities[0] = 0xffff;
    EXPECT_EQ(s_hero.refreshLeftSkillRange(), 0);
    EXPECT_EQ(s_hero.m_leftSkillRange, 0);

    SkillRef found{};
    EXPECT_EQ(s_hero.findKind82Skill(&found), 1);
    EXPECT_EQ(found.id, kSkill);
    EXPECT_EQ(s_hero.findTrapSkill().id, kSkill);
    EXPECT_EQ(s_hero.findKind70Skill().id, 0xffff);
    EXPECT_EQ(s_hero.getMasteredTierSum(0), 3);
    // The hero's job is 0, so the same record now belongs to another job and drops out of both the
    // tier sum and the trap search.
    herotest::setJob(r, 5);
    EXPECT_EQ(s_hero.getMasteredTierSum(0), 0);
    EXPECT_EQ(s_hero.findTrapSkill().id, 0xffff);

    // Points held: every level's cost counted back, less one.
    s_hero.m_skills[2] = {kSkill, 0};
    s_hero.m_skillPoints = 7;
    // Level 0 has cost nothing yet: 7 + 0 - 1 = 6.
    EXPECT_EQ(s_hero.getSkillPointsHeld(), 6);
    writeU16LE(r.b + 54, 1);
    s_hero.m_skills[2].level = 2;  // levels 0 and 1 cost 1 and 2
    // At tier 1 this is 7 + 1 + 2 - 1 = 9.
    EXPECT_EQ(s_hero.getSkillPointsHeld(), 9);
}

TEST_F(HeroSkills, PassivesAreTheFirstFiveOfTheFormsHalf) {
    defineSkill(kSkill, 92);
    // Eight slots hold the passive skill, but the first form keeps 0, 2, 3, 5 and 8: slot 9 comes
    // sixth, and 50 and 51 lie outside its half.
    for (int i : {0, 2, 3, 5, 8, 9, 50, 51}) s_hero.m_skills[i] = {kSkill, 1};
    s_hero.collectPassiveSkills();
    EXPECT_EQ(std::vector<uint16_t>(std::begin(s_hero.m_passiveSlots), std::end(s_hero.m_passiveSlots)),
              (std::vector<uint16_t>{0, 2, 3, 5, 8}));
    s_hero.m_job = 1;
    s_hero.m_skills[25] = {kSkill, 1};
    // The second form's half takes in slot 25 but not 50 and 51, which still hold the skill. The
    // four places left over from the first call are emptied.
    s_hero.collectPassiveSkills();
    EXPECT_EQ(std::vector<uint16_t>(std::begin(s_hero.m_passiveSlots), std::end(s_hero.m_passiveSlots)),
              (std::vector<uint16_t>{25, 0xffff, 0xffff, 0xffff, 0xffff}));
}

TEST_F(HeroSkills, DefaultLeftSkillIsTheFirstUsableLeftSkillOfTheJob) {
    herotest::setJob(defineSkill(20, 0), 5);  // another job
    defineSkill(21, 2);                        // not a left skill
    defineSkill(22, 1);
    defineSkill(23, 21);
    s_hero.m_skills[0] = {20, 1};
    s_hero.m_skills[1] = {21, 1};
    s_hero.m_skills[2] = {22, 0};  // not learned: cannot be used
    s_hero.m_skills[3] = {99, 1};  // undefined
    // Slots 0 to 3 each fail for a different reason: other job, wrong effect type, level 0,
    // undefined record. Slot 4 is the first to pass.
    s_hero.m_skills[4] = {23, 1};
    s_hero.setLeftSkill();
    EXPECT_EQ(s_hero.m_abilities[0], 4);
    EXPECT_EQ(s_hero.m_userData.m_wAbilityLeft[0], 4);
    // A stored left ability stays.
    s_hero.m_abilities[0] = 0xffff;
    s_hero.setLeftSkill();
    // m_userData still holds the 4 stored by the first call, and that stops a new choice, so the
    // emptied ability is not filled again.
    EXPECT_EQ(s_hero.m_abilities[0], 0xffff);
}

}  // namespace
