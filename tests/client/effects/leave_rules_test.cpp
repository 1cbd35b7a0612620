// Which effects end when their owner or target leaves, when the target is removed from the
// actor table, and when the owner's action is interrupted: every type from 2 to 102 in the
// cast phase and running, against the rules written out as rows, with the links the rules
// cut and the words they change.
#include "tests/client/effects/effects_fixture.h"

#include <functional>
#include <map>

#include "client/effects/area_effects.h"

namespace {

using namespace fx;

struct Row {
    std::vector<int> types;
    int inCast, running;  // the rule's answer in each phase
};

// The answer for every type; types in no row take the default.
std::map<int, std::pair<int, int>> expand(const std::vector<Row>& rows, int byDefault) {
    std::map<int, std::pair<int, int>> out;
    for (int t = 2; t < kSkillEffectTypeCount; ++t) out[t] = {byDefault, byDefault};
    for (const Row& row : rows)
        for (int t : row.types) out[t] = {row.inCast, row.running};
    return out;
}

const std::vector<Row> kOwnerLeaves = {
    {{21, 24, 26, 29, 31, 32, 37, 41, 46, 50, 53, 54, 55, 56, 87, 95, 97}, 1, 0},
    {{35}, 1, 0},
    {{39}, 0, 0},  // its first word is 0xFFFF after the slot's reset: see the partner test
};
const std::vector<Row> kTargetLeaves = {
    {{5}, 0, 0},
    {{4, 7, 9, 13, 17, 19, 27, 34, 40, 45, 48, 49, 51, 53, 54, 55, 57, 87, 91, 94, 95, 96, 97}, 0, 0},
    {{28}, 0, 0},
    {{20}, 1, 1},
    {{39}, 0, 0},
    {{6, 8, 11, 12, 16, 26, 29, 31, 32, 35, 36, 46, 56, 62, 67, 80, 102}, 0, 0},
    {{21, 23, 24, 37, 41, 50}, 1, 0},
};
const std::vector<Row> kTargetRemoved = {
    {{39}, 0, 0},
    {{28}, 1, 1},
    {{20}, 1, 1},
    {{21, 23, 24, 29, 37, 41, 50, 95, 97}, 1, 0},
    {{6, 7, 8, 9, 11, 12, 13, 16, 19, 26, 31, 32, 36, 45, 46, 48, 49, 51, 53, 54, 55, 56, 57, 62, 67, 80, 87, 94,
      96, 102},
     0, 0},
};
const std::vector<Row> kInterrupt = {
    {{21, 23, 24, 26, 28, 29, 32, 35, 36, 37, 46, 50, 80}, 1, 0},
    {{31}, 1, 0},
    {{20}, 1, 1},
    {{17, 91}, 1, 1},  // m_angle is 1 after a reset
    {{7, 8, 9, 12, 16, 19, 39, 40, 41, 44, 45, 48, 49, 53, 54, 55, 56, 67, 81, 87, 93, 95, 97}, 0, 0},
};

class LeaveRulesTest : public EffectsTest {
protected:
    // A live-looking slot of the type between owner and target, in the asked phase.
    SkillEffect& make(int type, bool running) {
        SkillEffect& e = slot(0);
        resetSkillEffect(e);
        e.m_slot = 0;
        e.m_type = static_cast<uint16_t>(type);
        e.m_owner = actor(kOwner);
        e.m_target = actor(kTarget);
        e.m_subFrame = running ? 0 : 0xFFFF;
        return e;
    }
    void checkTable(const char* name, const std::map<int, std::pair<int, int>>& table,
                    const std::function<int(SkillEffect&)>& rule) {
        for (const auto& [type, answers] : table) {
            for (bool running : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << " type " << type << (running ? " running" : " cast"));
                SkillEffect& e = make(type, running);
                EXPECT_EQ(rule(e), running ? answers.second : answers.first);
            }
        }
    }
};

TEST_F(LeaveRulesTest, EveryTypeInBothPhases) {
    checkTable("owner leaves", expand(kOwnerLeaves, 1), mayEndOnOwnerLeave);
    checkTable("target leaves", expand(kTargetLeaves, 1), mayEndOnTargetLeave);
    checkTable("target removed", expand(kTargetRemoved, 1), mayEndOnTargetRemoved);
    checkTable("interrupt", expand(kInterrupt, 1), [](SkillEffect& e) { return mayInterrupt(e); });
}

TEST_F(LeaveRulesTest, RulesThatLetTheEffectRunCutTheLinkOrChangeTheirWords) {
    // Owner gone from a running shot: it flies on without its owner.
    SkillEffect& shot = make(97, true);
    EXPECT_EQ(mayEndOnOwnerLeave(shot), 0);
    EXPECT_EQ(shot.m_owner, nullptr);

    SkillEffect& dash = make(5, true);
    dash.setDataWord(3, 7);
    EXPECT_EQ(mayEndOnTargetLeave(dash), 0);
    EXPECT_EQ(dash.m_target, nullptr);
    EXPECT_EQ(dash.dataWord(2), 6);

    SkillEffect& held = make(28, true);
    held.setDataWord(3, 0);
    EXPECT_EQ(mayEndOnTargetLeave(held), 0);
    EXPECT_EQ(held.dataWord(3), 1);
    held.setDataWord(3, 0);
    EXPECT_EQ(mayEndOnTargetRemoved(held), 1);
    EXPECT_EQ(held.dataWord(3), 1);

    SkillEffect& removed = make(102, true);
    EXPECT_EQ(mayEndOnTargetRemoved(removed), 0);
    EXPECT_EQ(removed.m_target, nullptr);

    // A charge in its third stage outlives its target and its interrupt.
    SkillEffect& charge = make(20, true);
    charge.setDataWord(2, 2);
    EXPECT_EQ(mayEndOnTargetLeave(charge), 0);
    EXPECT_EQ(mayInterrupt(charge), 0);

    // A sized marker in its cast phase: the sized word (7) keeps it; its restart counter (6)
    // is no flag.
    SkillEffect& area = make(31, false);
    area.setDataWord(area_words::sized, 1);
    EXPECT_EQ(mayInterrupt(area), 0);
    area.setDataWord(area_words::sized, 0);
    area.setDataWord(area_words::restarts, 1);
    EXPECT_EQ(mayInterrupt(area), 1);

    SkillEffect& strike = make(17, true);
    strike.m_angle = 0;
    EXPECT_EQ(mayInterrupt(strike), 0);
}

TEST_F(LeaveRulesTest, ThePartnerEffectEndsOnlyWhenItsFirstWordIsZero) {
    SkillEffect& e = make(39, true);
    actor(kOwner)->m_castTarget[0] = 9;
    actor(kOwner)->m_castTarget[1] = 9;
    e.setDataWord(0, 1);
    EXPECT_EQ(mayEndOnOwnerLeave(e), 0);
    EXPECT_EQ(actor(kOwner)->m_castTarget[0], 9);
    e.setDataWord(0, 0);
    EXPECT_EQ(mayEndOnTargetRemoved(e), 1);
    EXPECT_EQ(actor(kOwner)->m_castTarget[0], 0xFFFF);
    EXPECT_EQ(actor(kOwner)->m_castTarget[1], 0);
}

TEST_F(LeaveRulesTest, ActorsLeavingEndTheirEffectsThroughTheManager) {
    defineSkill(210, 97);
    defineSkill(211, 2);
    const SkillRef arc{210, 1}, plain{211, 1};
    const HitEntry hit{1, 1, kHitLanded, 0};
    // 0: a shot still in its cast phase, 1: a shot in flight, 2: an effect of the bystander
    // aimed at the owner, 3: unrelated.
    ASSERT_EQ(s_skillManager.launchArcShot(actor(kOwner), actor(kTarget), 0, 0, &hit, arc), 0);
    ASSERT_EQ(s_skillManager.launchArcShot(actor(kOwner), actor(kTarget), 0, 0, &hit, arc), 1);
    slot(1).m_subFrame = 0;
    ASSERT_EQ(s_skillManager.castSkill(actor(kBystander), actor(kOwner), plain, 0), 2);
    ASSERT_EQ(s_skillManager.castSkill(actor(kBystander), actor(kTarget), plain, 0), 3);

    EXPECT_EQ(s_skillManager.endEffectsForActor(kOwner), 2);
    EXPECT_EQ(liveSlots(), (std::vector<int>{1, 3}));
    EXPECT_EQ(slot(1).m_owner, nullptr);
    EXPECT_EQ(s_skillManager.liveCount(), 2);
    EXPECT_EQ(s_skillManager.freeHint(), 0);

    // The shot's target is removed from the table: the shot flies on without it; the plain
    // effect aimed at it ends.
    EXPECT_EQ(s_skillManager.endEffectsForRemovedActor(kTarget), 1);
    EXPECT_EQ(liveSlots(), (std::vector<int>{1}));
    EXPECT_EQ(slot(1).m_target, nullptr);
}

TEST_F(LeaveRulesTest, InterruptEndsOnlyWhatTheRuleAllows) {
    defineSkill(212, 21);
    defineSkill(213, 41);
    const uint16_t bolt = s_skillManager.castSkill(actor(kOwner), actor(kTarget), SkillRef{212, 1}, 0);
    const uint16_t hits = s_skillManager.castSkill(actor(kOwner), actor(kTarget), SkillRef{213, 1}, 0);
    s_skillManager.interruptEffect(hits);
    EXPECT_TRUE(slot(hits).isLive());
    slot(bolt).m_subFrame = 0;
    s_skillManager.interruptEffect(bolt);
    EXPECT_TRUE(slot(bolt).isLive());
    slot(bolt).m_subFrame = 0xFFFF;
    s_skillManager.interruptEffect(bolt);
    EXPECT_FALSE(slot(bolt).isLive());
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(s_skillManager.freeHint(), static_cast<int>(bolt));
    // A free slot or one outside the table is left alone.
    s_skillManager.interruptEffect(bolt);
    s_skillManager.interruptEffect(300);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
}

}  // namespace
