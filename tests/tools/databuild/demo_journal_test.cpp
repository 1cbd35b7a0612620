// The demo scenario as the quest journal reads it: both quest tables with quests of every
// list (story, side, guild, season, other, unlisted), the story's chapters with their part
// titles, and each quest's place, giver, levels and flags as the journal's accessors find
// them in the loaded records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/data/quest_table.h"
#include "client/data/scenario_project.h"
#include "client/panels/quest_journal.h"
#include "client/panels/quest_journal_lists.h"
#include "engine/core/error_box.h"
#include "engine/sprite/animation.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/quest_demo.h"
#include "tools/databuild/quest_mark_art.h"
#include "tools/databuild/steps.h"
#include "tests/client/data/quest_record_at.h"

namespace {

class DemoJournalData : public ::testing::Test {
protected:
    void SetUp() override {
        databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
        ASSERT_TRUE(databuild::runStep(ctx, "scenario"));
        plat::setHeadless(true);
        resetErrorBox();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
        char title[128];
        ASSERT_EQ(loadScenarioProject(title, "dusk vale.rpd"), 1);
        ASSERT_EQ(s_errorCount, 0);
    }
    void TearDown() override { resetScenarioProject(); }
    testkit::TempDir dir;
};

TEST_F(DemoJournalData, BothTablesCarryEachQuestsListPlaceAndFlags) {
    const std::vector<databuild::DemoQuest>* tables[2] = {&databuild::demoQuests(), &databuild::demoSecondQuests()};
    bool kindSeen[5] = {};
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(g_questTables[t].count(), tables[t]->size());
        for (size_t i = 0; i < tables[t]->size(); ++i) {
            const databuild::DemoQuest& want = (*tables[t])[i];
            const QuestRecord& q = questAt(t, static_cast<uint32_t>(i));
            SCOPED_TRACE(want.name);
            EXPECT_STREQ(q.name(), want.name.c_str());
            EXPECT_EQ(journal_quest::kind(q), want.kind);
            EXPECT_EQ(journal_quest::map(q), want.map);
            EXPECT_EQ(journal_quest::minLevel(q), want.minLevel);
            EXPECT_EQ(journal_quest::maxLevel(q), want.maxLevel);
            EXPECT_EQ(journal_quest::chapter(q), want.chapter);
            EXPECT_EQ(journal_quest::part(q), want.part);
            EXPECT_EQ(journal_quest::storyGate(q), 0);
            EXPECT_EQ(journal_quest::mayGiveUp(q), (want.flags & databuild::kQuestMayGiveUp) != 0);
            EXPECT_EQ(journal_quest::unlisted(q), (want.flags & databuild::kQuestUnlisted) != 0);
            EXPECT_STREQ(q.npcName(), want.giver.c_str());
            EXPECT_EQ(q.npcKey(), 0xffff) << "offered whatever the giver's key";
            for (int job : {0, 7, 18, 25}) EXPECT_TRUE(q.allowsJob(job)) << "job " << job;
            kindSeen[want.kind] = true;
        }
    }
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(kindSeen[k]) << "no quest of kind " << k;
    // A step's client, progress line and complete title reach the script.
    const std::vector<databuild::DemoQuest>& quests = databuild::demoQuests();
    int gate = -1;
    for (size_t i = 0; i < quests.size() && gate < 0; ++i)
        if (quests[i].name == "Frost at the Gate") gate = static_cast<int>(i);
    ASSERT_GE(gate, 0);
    const QuestRecord& q = questAt(0, static_cast<uint32_t>(gate));
    EXPECT_EQ(QuestScriptTable::getClientId(q, 0), 2);
    EXPECT_STREQ(QuestScriptTable::getClientText(q, 0), "Warden Brannoch sent you north.");
    EXPECT_STREQ(QuestScriptTable::getValueText(q, 0), "Wolves held back at the gate: %d");
    EXPECT_STREQ(QuestScriptTable::getTitle(q, 0, 1), "Report to the warden: the gate held.");
    EXPECT_STREQ(QuestScriptTable::getTitle(q, 0, 0), "Hold the northern gate of Frostfield until the frost lifts.");
}

// The chapters the story tree lists, with the part titles it shows without their numbering;
// every story quest stands in a part that exists.
TEST_F(DemoJournalData, TheStorysChaptersHoldTheirPartsAndQuests) {
    const std::vector<databuild::DemoChapter>& chapters = databuild::demoChapters();
    ASSERT_EQ(g_chapterManager.m_count, chapters.size());
    for (size_t c = 0; c < chapters.size(); ++c) {
        EXPECT_STREQ(g_chapterManager.getTitle(static_cast<int>(c)), chapters[c].title.c_str());
        ASSERT_EQ(journal_lists::partCount(static_cast<int>(c)), static_cast<int>(chapters[c].parts.size()));
    }
    EXPECT_EQ(journal_lists::stripPartNumbering(g_chapterManager.getLine(1, 1)), "Frost at the Gate");
    for (const databuild::DemoQuest& q : databuild::demoQuests()) {
        if (q.kind != databuild::kStoryQuest) continue;
        ASSERT_GE(q.chapter, 1) << q.name;
        ASSERT_LE(q.chapter, static_cast<int>(chapters.size())) << q.name;
        EXPECT_GE(q.part, 1) << q.name;
        EXPECT_LE(q.part, static_cast<int>(chapters[q.chapter - 1].parts.size())) << q.name;
    }
}

// The quest mark the world map and the minimap draw: the interface animations' actions 13
// (above its spot) and 14 (below), four frames each, beside the loot glint of action 0.
TEST_F(DemoJournalData, TheInterfaceAnimationsCarryTheQuestMark) {
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    ASSERT_TRUE(databuild::runStep(ctx, "ground items"));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("data/interface/game/etc_anm.sad").c_str(), 1), 1);
    for (int action : {databuild::kQuestMarkAction, databuild::kQuestMarkBelowAction}) {
        const cANM_ACTION* a = anm.action(action);
        ASSERT_NE(a, nullptr) << action;
        EXPECT_EQ(a->m_iSteps, 4) << action;
        EXPECT_GT(anm.getFrameHeight(action, 0, 0), 16) << action;
    }
    ASSERT_NE(anm.action(0), nullptr);
    EXPECT_EQ(anm.action(0)->m_iSteps, 6) << "the glint stays";
}

}  // namespace
