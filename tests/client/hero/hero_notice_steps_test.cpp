// The hero's skill status, form switch, pinned-skill and refusal messages through the real
// handlers: status effects taken on for their time, the form switch's MP and notices, the
// four pinned slots of the current form, the skill-select wait lifted, and every refusal
// code with its notice while the MP is always set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_state_writers.h"
#include "testkit/data_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// Feeds hand-built frames to the registered packet handlers and reads the outcome back from the
// global hero, agent and centre notice. The fixture fills the message text table with strings that
// name their own index, so a notice of "T172" shows that text 172 was picked. This state is
// global, hence it is cleared before and after each test. Within a test the steps build on one
// another: MP, form word and pinned slots carry over from one frame to the next.
constexpr uint16_t kHero = 1;
constexpr uint16_t kCaster = 5;
constexpr uint16_t kSkill = 60;
// Has to stay above the highest text index a test expects, which is 2130.
constexpr int kTexts = 2200;

// Owns the characters that s_texts points into. It gets its full size before the pointers are
// taken, because growing it later could move the strings and leave the pointers dangling.
std::vector<std::string> s_textStore;
char* s_texts[kTexts];

class HeroNoticeSteps : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        // Comes before the handlers and services are installed, since it also resets the net
        // services.
        resetAll();
        registerPacketHandlers();
        installWorldNetServices();
        s_textStore.assign(kTexts, "");
        for (int i = 0; i < kTexts; ++i) {
            s_textStore[i] = "T" + std::to_string(i);
            s_texts[i] = s_textStore[i].data();
        }
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        for (uint16_t id : {kHero, kCaster}) {
            s_actors[id].m_wId = id;
            s_actors[id].m_iHP = s_actors[id].m_iMaxHP = 10000;
        }
        s_hero.m_actorIndex = kHero;
        s_hero.m_level = 10;
        s_hero.recomputeStats(1, 0, 1);
        // Set after the recompute, so that the tests start from exactly 700 whatever the recompute
        // leaves.
        s_hero.m_mp = 700;
        s_pPlayerActor = &s_actors[kHero];
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetHero();
        resetCombatServices();
        resetNetServices();
        resetCenterNotice();
    }
    // The notice shown since the last call, "" for none.
    static std::string notice() {
        // Copied out before the reset clears it. A second call with no new notice in between
        // returns "", which is how the tests show that a frame stayed silent.
        std::string text = s_centerNotice.shown ? s_centerNotice.text : "";
        resetCenterNotice();
        return text;
    }
    static void defineSkill(uint16_t mpBase, const std::vector<testkit::StatusEntryFields>& entries) {
        testkit::StatusSkillFields fields;
        fields.id = kSkill;
        fields.name = "Form";
        fields.mpBase = mpBase;
        fields.entries = entries;
        const testkit::Bytes image = testkit::writeStatusSkillImage(fields);
        std::memcpy(skillRecords()[kSkill].b, image.data(), image.size());
    }
    // The row follows the hero's current form, so a change of job can change which four entries
    // this returns.
    static const uint16_t* pins() { return s_hero.m_userData.m_wPinnedSkills[s_hero.form()]; }
};

TEST_F(HeroNoticeSteps, ASkillStatusLastsTheMessagesTime) {
    testkit::StatusEntryFields entry;
    entry.code = 26;  // an effect time in seconds
    entry.duration = 3000;
    defineSkill(0, {entry});
    // The message's 5000 wins over the entry's 3000: the stored time is 5000 / 100 = 50, where
    // 3000 would have given 30 on that scale.
    deliverFrame(testkit::makeSkillStatus({kCaster, kSkill, 2, 5000}));
    EXPECT_EQ(s_hero.m_effectTimes[1], 50);

    s_hero.m_effectTimes[1] = 0;
    // No actor was given the id 900. The frame leaves the effect time at the 0 set just above and
    // puts the id in the info queue.
    deliverFrame(testkit::makeSkillStatus({900, kSkill, 2, 5000}));
    EXPECT_EQ(s_hero.m_effectTimes[1], 0) << "an unknown caster applies nothing";
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(900));
}

TEST_F(HeroNoticeSteps, AFormSwitchPaysOnceAndSaysWhichForm) {
    defineSkill(250, {});
    const int cost = SkillRef{kSkill, 2}.getMpCost();
    ASSERT_GT(cost, 0);
    deliverFrame(testkit::makeFormSwitch({1, kSkill, 2}));
    EXPECT_EQ(s_hero.m_mp, 700 - cost);
    EXPECT_EQ(notice(), "T172");
    EXPECT_EQ(s_hero.m_formFlag, 1);

    // The same form again: no notice, nothing paid.
    deliverFrame(testkit::makeFormSwitch({1, kSkill, 2}));
    EXPECT_EQ(s_hero.m_mp, 700 - cost);
    EXPECT_EQ(notice(), "");

    deliverFrame(testkit::makeFormSwitch({0, kSkill, 2}));
    EXPECT_EQ(notice(), "T173");
    EXPECT_EQ(s_hero.m_mp, 700 - cost);
    // Bit 0 decides; the word is kept whole.
    deliverFrame(testkit::makeFormSwitch({2, kSkill, 2}));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(s_hero.m_formFlag, 2);

    // A skill that casts free costs nothing.
    writeU16LE(skillRecords()[kSkill].b + 84, 1);
    // The stored word is 2, with bit 0 clear, so a 1 is a real switch again and brings the notice,
    // while the MP stays at 700 - cost.
    deliverFrame(testkit::makeFormSwitch({1, kSkill, 2}));
    EXPECT_EQ(notice(), "T172");
    EXPECT_EQ(s_hero.m_mp, 700 - cost);
}

TEST_F(HeroNoticeSteps, PinnedSkillRepliesFillTheCurrentFormsFourSlots) {
    s_hero.m_job = 3;  // the second form
    s_agent.sendSkillSelect(12, 1);
    EXPECT_NE(s_agent.m_lastSkillSelectFrame, 0) << "the request waits for its answer";
    // 12 to 15 fill entries 0 to 3 in turn; 16 finds no free entry and replaces entry 0.
    for (uint16_t slot : {12, 13, 14, 15, 16}) deliverFrame(testkit::makeSkillSelectReply(0, slot, 1));
    EXPECT_EQ(s_agent.m_lastSkillSelectFrame, 0) << "an answer lets the next request go out";
    // All four taken: the fifth overwrites the first.
    EXPECT_EQ(std::vector<uint16_t>(pins(), pins() + 4), (std::vector<uint16_t>{16, 13, 14, 15}));
    EXPECT_EQ(s_hero.m_userData.m_wPinnedSkills[0][0], 0xffff);

    deliverFrame(testkit::makeSkillSelectReply(0, 14, 0));
    deliverFrame(testkit::makeSkillSelectReply(0, 99, 0));
    EXPECT_EQ(std::vector<uint16_t>(pins(), pins() + 4), (std::vector<uint16_t>{16, 13, 0xffff, 15}));
    // Unpinning 14 freed entry 2, so 20 goes there instead of replacing entry 0.
    deliverFrame(testkit::makeSkillSelectReply(0, 20, 1));
    EXPECT_EQ(pins()[2], 20);

    const std::pair<uint16_t, const char*> refusals[] = {{1, "T170"}, {2, "T169"}, {3, "T2130"}, {4, ""}};
    for (const auto& [code, text] : refusals) {
        // Each round sends a new request first, so the 0 checked below comes from this refusal and
        // not from an earlier answer.
        s_agent.sendSkillSelect(13, 0);
        // The last argument 0 would unpin slot 13 if the code were 0.
        deliverFrame(testkit::makeSkillSelectReply(code, 13, 0));
        EXPECT_EQ(notice(), text) << code;
        EXPECT_EQ(s_agent.m_lastSkillSelectFrame, 0);
    }
    EXPECT_EQ(pins()[1], 13) << "a refusal changes no slot";

    deliverFrame(testkit::makePinnedSkills(255, 3, 255, 7));
    EXPECT_EQ(std::vector<uint16_t>(pins(), pins() + 4), (std::vector<uint16_t>{0xffff, 3, 0xffff, 7}));
}

TEST_F(HeroNoticeSteps, ARefusalAlwaysSetsTheMpAndShowsItsCodesNotice) {
    struct Case {
        uint16_t code;
        const char* text;
        bool centre;  // shown across the screen rather than over the player's actor
    };
    const Case cases[] = {{3, "T456", false},   {4, "T174", false},   {8, "T1244", true},   {15, "T773", false},
                          {19, "T1120", true},  {20, "T1124", true},  {22, "T1134", true},  {23, "T1213", true},
                          {24, "T271", false},  {29, "T178", false},  {30, "T1359", true},  {41, "T1947", true},
                          {0, "", false},       {5, "", false},       {42, "", false}};
    int16_t mp = 1;
    for (const Case& c : cases) {
        // The MP differs in each case, 200 for the first and 1600 for the last, so a value left
        // from the case before cannot pass.
        deliverFrame(testkit::makeActionRefusal(c.code, ++mp));
        EXPECT_EQ(s_hero.m_mp, mp * 100) << c.code;
        EXPECT_EQ(notice(), c.text) << c.code;
    }
    // Without the player's actor only the screen's notices show.
    s_pPlayerActor = nullptr;
    for (const Case& c : cases) {
        // The factor is signed: -3 becomes -300 MP, and it is applied even with no player actor.
        deliverFrame(testkit::makeActionRefusal(c.code, -3));
        EXPECT_EQ(s_hero.m_mp, -300);
        EXPECT_EQ(notice(), c.centre ? c.text : "") << c.code;
    }
}

}  // namespace
