// The quest journal on a real X display, in the demo world with a hero in the story and six
// full quest slots (one timed), at 800 x 600 and 1219 x 897: the toolbar opens it on the
// story quest's step; the slot tab and a click on the timed quest's row; the journal tab's
// story tree (ending at the present quest, a chapter folded), the side quests that scroll
// with the wheel, the two categories and the filter of quests done. The timed quest is given
// up through the question: 0x106a goes out byte for byte, the server's two slot messages
// (0x11bd) reopen the journal on that slot, which holds the next quest. Each view is left as
// a picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/hud/hud_bar.h"
#include "client/hud/hud_keys.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/quest_journal.h"
#include "client/panels/quest_journal_lists.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/test_server.h"
#include "testkit/test_server_journal.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kHudJournalButton = 29;
constexpr int kGiveUpButton = 1;

enum Picture { kStoryStep, kTimedSlot, kStoryTree, kSideQuests, kCategories, kFilterDone, kGivenUp, kPictureCount };
enum Stage {
    kWaiting, kOpened, kSlotTab, kTimed, kTree, kFolded, kSide, kScrolled, kCategoriesShown, kSideAgain, kDropOpen,
    kFiltered, kBackToSlots, kGiveUpSelected, kAsked, kAnswered, kReopened, kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("quest journal", g_stage, kFailed, kPictureCount, [] {
    const QuestJournal& j = s_questJournal;
    return ", tab " + std::to_string(j.tab) + ", view " + std::to_string(j.view) + ", slot " +
           std::to_string(j.selectedSlot);
});
bool g_keyPressed = false;

// The hand done, then the state; the scene fails when the stage waits past its answer frames.
bool reached(bool state, const char* why) {
    if (!g_scene.hand().done()) return false;
    if (!state) g_scene.waitFor(why);
    return state;
}
bool picture(Picture p) { return g_scene.picture(p); }

template <typename R>
void clickRect(const R& r) {
    int x, y;
    x11test::centreOf(r, x, y);
    g_scene.clickAt(x, y);
}
void clickTab(int tab) {
    const QuestJournal& j = s_questJournal;
    const int t = journal_layout::tabWidth();
    g_scene.clickAt(j.originX + 8 + tab * (t + 2) + t / 2, j.originY + 4 + journal_layout::frames().h72 / 2);
}
// The row of slot `slot` in the slot list (every slot is active in this scene).
void clickSlotRow(int slot) {
    const QuestJournal& j = s_questJournal;
    g_scene.clickAt(j.originX + 120, j.originY + journal_layout::frames().h72 + 14 + 20 * slot + 9);
}

bool hasQuestRow(int table, int quest) {
    for (const JournalQuestRow& r : s_questJournal.questRows)
        if (r.table == table && r.quest == quest) return true;
    return false;
}
int questIndexOfSlot(int slot) { return static_cast<int>((s_hero.m_quests[slot] >> 7) & 0x3ff); }

void stepStage() {
    g_scene.count();
    QuestJournal& j = s_questJournal;
    switch (g_stage) {
    case kWaiting:
        if (!g_scene.clickButton(s_hudButtons, kHudJournalButton))
            return g_scene.fail("the toolbar has no journal button");
        return g_scene.next(kOpened);
    case kOpened:
        if (!g_scene.hand().done()) return;
        // The first click may only take the focus from the chat line; the toolbar's panel keys
        // open it as well when the button is out of the hand's reach.
        if (!isQuestJournalOpen() && g_scene.frames >= 20 && !g_keyPressed) {
            const int firstKey = (s_clientConfig.flags & kConfigHudInput) ? kKeyF1 : kKeyF2;
            g_scene.hand().key(firstKey + kHudJournalButton - kHudFirstPanelButton, 0, 2).wait(2);
            g_keyPressed = true;
            return;
        }
        if (!reached(isQuestJournalOpen(), "neither the toolbar nor its key opened the journal")) return;
        // The first slot holds the story's present quest: its step shows on the story tab.
        if (j.selectedSlot != 0 || j.tab != 1) return g_scene.fail("the journal did not open on the story quest");
        if (s_hero.m_chapterProgress[0] != 1 || s_hero.m_chapterProgress[1] != 1)
            return g_scene.fail("the hero is not in the story");
        if (!picture(kStoryStep)) return;
        clickTab(0);
        return g_scene.next(kSlotTab);
    case kSlotTab:
        if (!reached(j.tab == 0, "the slot tab did not open")) return;
        if (j.selectedSlot != 1) return g_scene.fail("the slot tab did not select the first quest outside the story");
        clickSlotRow(testkit::kJournalTimedSlot);
        return g_scene.next(kTimed);
    case kTimed:
        if (!reached(j.selectedSlot == testkit::kJournalTimedSlot, "the row did not select its slot")) return;
        if (s_hero.m_timers[testkit::kJournalTimedSlot] == 0xffff) return g_scene.fail("the timed slot has no timer");
        if (!picture(kTimedSlot)) return;
        clickTab(2);
        return g_scene.next(kTree);
    case kTree: {
        if (!reached(j.tab == 2 && !j.questRows.empty(), "the journal tab shows no story tree")) return;
        if (j.view != kJournalStoryTree) return g_scene.fail("the journal tab did not start on the story");
        // The tree ends at the present quest: the parts after it and later quests stay out.
        if (j.questRows.back().quest != testkit::kJournalStoryQuest)
            return g_scene.fail("the tree does not end at the present quest");
        for (const JournalPartRow& p : j.partRows)
            if (p.chapter > 1 || (p.chapter == 1 && p.part > 1))
                return g_scene.fail("a part after the hero's is listed");
        if (j.chapterRows.size() != 2) return g_scene.fail("the tree does not list the two chapters reached");
        if (!picture(kStoryTree)) return;
        clickRect(j.chapterRows[0].rect);
        return g_scene.next(kFolded);
    }
    case kFolded:
        if (!reached(j.chapterExpanded[0] == 0, "the chapter did not fold")) return;
        if (!reached(std::none_of(j.partRows.begin(), j.partRows.end(),
                                  [](const JournalPartRow& p) { return p.chapter == 0; }),
                     "the folded chapter still lists its parts"))
            return;
        if (!g_scene.clickButton(s_tabButtons, kJournalSideQuests))
            return g_scene.fail("there is no side-quest view button");
        return g_scene.next(kSide);
    case kSide:
        if (!reached(j.view == kJournalSideQuests && !j.questRows.empty(), "the side quests did not show")) return;
        if (!hasQuestRow(0, testkit::kJournalLanternRoad) || !hasQuestRow(1, 0))
            return g_scene.fail("a side quest is missing");
        if (hasQuestRow(0, 13)) return g_scene.fail("a quest above the hero's level is listed");
        if (hasQuestRow(0, 17)) return g_scene.fail("an unlisted quest is listed");
        if (j.scroll.m_iPosition != 0) return g_scene.fail("the list did not start at its top");
        if (!picture(kSideQuests)) return;
        g_scene.hand().moveTo((j.list.x0 + j.list.x1) / 2, (j.list.y0 + j.list.y1) / 2).wait(2).wheel(-1).wait(2);
        return g_scene.next(kScrolled);
    case kScrolled:
        if (!reached(j.scroll.m_iPosition == 1, "the wheel did not scroll the list")) return;
        if (!g_scene.clickButton(s_tabButtons, kJournalCategories))
            return g_scene.fail("there is no category view button");
        return g_scene.next(kCategoriesShown);
    case kCategoriesShown:
        if (!reached(j.view == kJournalCategories && j.categoryRows.size() == 3, "the categories did not show")) return;
        if (!hasQuestRow(0, testkit::kJournalGuildMuster) || !hasQuestRow(1, testkit::kJournalHarvestHands) ||
            !hasQuestRow(0, testkit::kJournalFestival))
            return g_scene.fail("a category quest is missing");
        if (!picture(kCategories)) return;
        if (!g_scene.clickButton(s_tabButtons, kJournalSideQuests))
            return g_scene.fail("there is no side-quest view button");
        return g_scene.next(kSideAgain);
    case kSideAgain:
        if (!reached(j.view == kJournalSideQuests, "the side quests did not come back")) return;
        g_scene.clickAt((j.filter.m_iLeft + j.filter.m_iRight) / 2, (j.filter.m_iTop + j.filter.m_iBottom) / 2);
        return g_scene.next(kDropOpen);
    case kDropOpen: {
        if (!reached(j.filter.m_bOpen != 0, "the filter did not open")) return;
        const int y = j.filter.m_iTop + kJournalDone * j.filter.Pitch() + j.filter.Pitch() / 2;
        g_scene.clickAt((j.filter.m_iLeft + j.filter.m_iRight) / 2, y);
        return g_scene.next(kFiltered);
    }
    case kFiltered: {
        if (!reached(j.filter.m_iSelected == kJournalDone && !j.filter.m_bOpen, "the filter did not take 'done'")) return;
        std::vector<std::pair<int, int>> rows;
        for (const JournalQuestRow& r : j.questRows) rows.emplace_back(r.table, r.quest);
        const std::vector<std::pair<int, int>> done = {{0, 12}, {1, 0}};
        if (rows != done) return g_scene.fail("the filter of quests done lists others");
        if (!picture(kFilterDone)) return;
        clickTab(0);
        return g_scene.next(kBackToSlots);
    }
    case kBackToSlots:
        if (!reached(j.tab == 0, "the slot tab did not come back")) return;
        clickSlotRow(testkit::kJournalTimedSlot);
        return g_scene.next(kGiveUpSelected);
    case kGiveUpSelected:
        if (!reached(j.selectedSlot == testkit::kJournalTimedSlot, "the timed quest was not selected again")) return;
        if (!g_scene.clickButton(s_panelButtons, kGiveUpButton))
            return g_scene.fail("the timed quest shows no give-up button");
        return g_scene.next(kAsked);
    case kAsked:
        if (!reached(s_messageBox.m_bActive != 0, "the give-up button asked nothing")) return;
        if (!g_scene.clickBoxButton(s_messageBox.buttons.m_pEntries[0].m_iId))
            return g_scene.fail("the question's yes is not on the screen");
        return g_scene.next(kAnswered);
    case kAnswered:
        // The server empties the slot and hands it the next waiting quest; each change
        // reopens the journal on the slot.
        if (!reached(!s_messageBox.m_bActive &&
                         questIndexOfSlot(testkit::kJournalTimedSlot) == testkit::kJournalMeadow &&
                         (s_hero.m_quests[testkit::kJournalTimedSlot] & 1),
                     "the slot did not take the next quest"))
            return;
        if (!isQuestJournalOpen() || j.selectedSlot != testkit::kJournalTimedSlot || j.tab != 0)
            return g_scene.fail("the journal was not reopened on the changed slot");
        if (s_hero.m_timers[testkit::kJournalTimedSlot] != 0xffff)
            return g_scene.fail("the new quest kept the old timer");
        return g_scene.next(kReopened);
    case kReopened:
        // One more frame drawn after the reopen.
        if (g_scene.frames < 2) return;
        if (!picture(kGivenUp)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    const testkit::DemoJournalScript script;
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        testkit::addDemoJournal(world);
    });
    auto log = std::make_shared<testkit::DemoJournalLog>();
    testkit::serveDemoJournal(t.server, script, log);
    g_scene.namePictures(t.size(), "quest-journal",
                         {"story-step", "timed-slot", "story-tree", "side-quests", "categories", "filter-done",
                          "given-up"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();
    ASSERT_EQ(t.server.countOf(0x106a), 1) << "the give-up";
    // Length and number, then the slot and the slot's quest (bytes 4-5 are the agent's own).
    const testkit::Frame f = t.server.lastOf(0x106a)->plain;
    const testkit::Frame want = testkit::makeQuestGiveUp(testkit::kJournalTimedSlot, testkit::kJournalFestival);
    ASSERT_EQ(f.size(), want.size());
    EXPECT_TRUE(std::equal(f.begin(), f.begin() + 4, want.begin()));
    EXPECT_TRUE(std::equal(f.begin() + 6, f.end(), want.begin() + 6)) << "slot " << readU16LE(f.data() + 6) << ", quest "
                                                                       << readU16LE(f.data() + 8);
    ASSERT_EQ(log->giveUps.size(), 1u);
    EXPECT_TRUE(log->giveUps[0].accepted);
}

using X11QuestJournal = x11test::SmallScene;
using X11QuestJournalLarge = x11test::LargeScene;

TEST_F(X11QuestJournal, StoryListsFilterAndAGiveUpThatReopensOnTheSlot) { runScene(*this); }
TEST_F(X11QuestJournalLarge, StoryListsFilterAndAGiveUpThatReopensOnTheSlot) { runScene(*this); }

}  // namespace
