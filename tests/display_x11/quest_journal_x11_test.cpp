// The quest journal on a real X display, in the demo world with a hero in the story and six
// full quest slots (one timed), at 800 x 600 and 1219 x 897: the toolbar opens it on the
// story quest's step; the slot tab and a click on the timed quest's row; the journal tab's
// story tree (ending at the present quest, a chapter folded), the side quests that scroll
// with the wheel, the two categories and the filter of quests done. The timed quest is given
// up through the question: 0x106a goes out byte for byte, the server's two slot messages
// (0x11bd) reopen the journal on that slot, which holds the next quest. Each view is left as
// a picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/data/quest_table.h"
#include "client/field/hover_state.h"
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
#include "engine/ui/button_group.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_journal.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kWaitLimit = 400;  // frames a stage may wait for its state
constexpr int kHudJournalButton = 29;
constexpr int kGiveUpButton = 1;

enum Picture { kStoryStep, kTimedSlot, kStoryTree, kSideQuests, kCategories, kFilterDone, kGivenUp, kPictureCount };
enum Stage {
    kWaiting,
    kOpened,
    kSlotTab,
    kTimed,
    kTree,
    kFolded,
    kSide,
    kScrolled,
    kCategoriesShown,
    kSideAgain,
    kDropOpen,
    kFiltered,
    kBackToSlots,
    kGiveUpSelected,
    kAsked,
    kAnswered,
    kDone,
    kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    const QuestJournal& j = s_questJournal;
    std::fprintf(stderr, "quest journal scene: %s (stage %d, frame %d, panel %d, tab %d, view %d, slot %d)\n", why,
                 g_stage, s_frameCounter, s_currentPanel, j.tab, j.view, j.selectedSlot);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
// A stage waits for its state; past the limit the scene ends with the reason.
bool waited(bool reached, const char* why) {
    if (reached) return true;
    if (g_stageFrames > kWaitLimit) fail(why);
    return false;
}
bool picture(Picture p) {
    if (testkit::writeRenderTargetPng(g_pictures[p])) return true;
    fail("the picture could not be written");
    return false;
}

// A hover first, then the click, as the journal's widgets want the mouse over them a frame
// before the press.
void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 2).wait(6); }
template <typename R>
void clickRect(const R& r) {
    clickAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
}
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.GetButtonRect(id, &r)) return false;
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
void clickTab(int tab) {
    const QuestJournal& j = s_questJournal;
    const int t = journal_layout::tabWidth();
    clickAt(j.originX + 8 + tab * (t + 2) + t / 2, j.originY + 4 + journal_layout::frames().h72 / 2);
}
// The row of slot `slot` in the slot list (every slot is active in this scene).
void clickSlotRow(int slot) {
    const QuestJournal& j = s_questJournal;
    clickAt(j.originX + 120, j.originY + journal_layout::frames().h72 + 14 + 20 * slot + 9);
}

bool hasQuestRow(int table, int quest) {
    for (const JournalQuestRow& r : s_questJournal.questRows)
        if (r.table == table && r.quest == quest) return true;
    return false;
}
int questIndexOfSlot(int slot) { return static_cast<int>((s_hero.m_quests[slot] >> 7) & 0x3ff); }

void stepStage() {
    ++g_stageFrames;
    QuestJournal& j = s_questJournal;
    switch (g_stage) {
    case kWaiting:
        if (g_stageFrames < kSettleFrames) return;
        if (!clickButton(s_hudButtons, kHudJournalButton)) return fail("the toolbar has no journal button");
        return next(kOpened);
    case kOpened:
        if (!settled(6)) return;
        // The toolbar's panel keys open it as well when the button is out of the hand's reach.
        if (!isQuestJournalOpen() && g_stageFrames == 60) {
            const int firstKey = (s_clientConfig.flags & kConfigHudInput) ? kKeyF1 : kKeyF2;
            hand().key(firstKey + kHudJournalButton - kHudFirstPanelButton, 0, 2).wait(6);
            return;
        }
        if (!waited(isQuestJournalOpen(), "neither the toolbar nor its key opened the journal")) return;
        // The first slot holds the story's present quest: its step shows on the story tab.
        if (j.selectedSlot != 0 || j.tab != 1) return fail("the journal did not open on the story quest");
        if (s_hero.m_chapterProgress[0] != 1 || s_hero.m_chapterProgress[1] != 1) return fail("the hero is not in the story");
        if (!picture(kStoryStep)) return;
        clickTab(0);
        return next(kSlotTab);
    case kSlotTab:
        if (!settled(4) || !waited(j.tab == 0, "the slot tab did not open")) return;
        if (j.selectedSlot != 1) return fail("the slot tab did not select the first quest outside the story");
        clickSlotRow(testkit::kJournalTimedSlot);
        return next(kTimed);
    case kTimed:
        if (!settled(4) || !waited(j.selectedSlot == testkit::kJournalTimedSlot, "the row did not select its slot")) return;
        if (s_hero.m_timers[testkit::kJournalTimedSlot] == 0xffff) return fail("the timed slot has no timer");
        if (!picture(kTimedSlot)) return;
        clickTab(2);
        return next(kTree);
    case kTree: {
        if (!settled(6) || !waited(j.tab == 2 && !j.questRows.empty(), "the journal tab shows no story tree")) return;
        if (j.view != kJournalStoryTree) return fail("the journal tab did not start on the story");
        // The tree ends at the present quest: the parts after it and later quests stay out.
        if (j.questRows.back().quest != testkit::kJournalStoryQuest) return fail("the tree does not end at the present quest");
        for (const JournalPartRow& p : j.partRows)
            if (p.chapter > 1 || (p.chapter == 1 && p.part > 1)) return fail("a part after the hero's is listed");
        if (j.chapterRows.size() != 2) return fail("the tree does not list the two chapters reached");
        if (!picture(kStoryTree)) return;
        clickRect(j.chapterRows[0].rect);
        return next(kFolded);
    }
    case kFolded:
        if (!settled(4) || !waited(j.chapterExpanded[0] == 0, "the chapter did not fold")) return;
        if (!waited(std::none_of(j.partRows.begin(), j.partRows.end(), [](const JournalPartRow& p) { return p.chapter == 0; }),
                    "the folded chapter still lists its parts"))
            return;
        if (!clickButton(s_tabButtons, kJournalSideQuests)) return fail("there is no side-quest view button");
        return next(kSide);
    case kSide:
        if (!settled(6) || !waited(j.view == kJournalSideQuests && !j.questRows.empty(), "the side quests did not show"))
            return;
        if (!hasQuestRow(0, testkit::kJournalLanternRoad) || !hasQuestRow(1, 0)) return fail("a side quest is missing");
        if (hasQuestRow(0, 13)) return fail("a quest above the hero's level is listed");
        if (hasQuestRow(0, 17)) return fail("an unlisted quest is listed");
        if (j.scroll.m_iPosition != 0) return fail("the list did not start at its top");
        if (!picture(kSideQuests)) return;
        hand().moveTo((j.list.x0 + j.list.x1) / 2, (j.list.y0 + j.list.y1) / 2).wait(2).wheel(-1).wait(6);
        return next(kScrolled);
    case kScrolled:
        if (!settled(4) || !waited(j.scroll.m_iPosition == 1, "the wheel did not scroll the list")) return;
        if (!clickButton(s_tabButtons, kJournalCategories)) return fail("there is no category view button");
        return next(kCategoriesShown);
    case kCategoriesShown:
        if (!settled(6) || !waited(j.view == kJournalCategories && j.categoryRows.size() == 3, "the categories did not show"))
            return;
        if (!hasQuestRow(0, testkit::kJournalGuildMuster) || !hasQuestRow(1, testkit::kJournalHarvestHands) ||
            !hasQuestRow(0, testkit::kJournalFestival))
            return fail("a category quest is missing");
        if (!picture(kCategories)) return;
        if (!clickButton(s_tabButtons, kJournalSideQuests)) return fail("there is no side-quest view button");
        return next(kSideAgain);
    case kSideAgain:
        if (!settled(4) || !waited(j.view == kJournalSideQuests, "the side quests did not come back")) return;
        clickAt((j.filter.m_iLeft + j.filter.m_iRight) / 2, (j.filter.m_iTop + j.filter.m_iBottom) / 2);
        return next(kDropOpen);
    case kDropOpen: {
        if (!settled(4) || !waited(j.filter.m_bOpen != 0, "the filter did not open")) return;
        const int y = j.filter.m_iTop + kJournalDone * j.filter.Pitch() + j.filter.Pitch() / 2;
        clickAt((j.filter.m_iLeft + j.filter.m_iRight) / 2, y);
        return next(kFiltered);
    }
    case kFiltered: {
        if (!settled(6) || !waited(j.filter.m_iSelected == kJournalDone && !j.filter.m_bOpen, "the filter did not take 'done'"))
            return;
        std::vector<std::pair<int, int>> rows;
        for (const JournalQuestRow& r : j.questRows) rows.emplace_back(r.table, r.quest);
        const std::vector<std::pair<int, int>> done = {{0, 12}, {1, 0}};
        if (rows != done) return fail("the filter of quests done lists others");
        if (!picture(kFilterDone)) return;
        clickTab(0);
        return next(kBackToSlots);
    }
    case kBackToSlots:
        if (!settled(4) || !waited(j.tab == 0, "the slot tab did not come back")) return;
        clickSlotRow(testkit::kJournalTimedSlot);
        return next(kGiveUpSelected);
    case kGiveUpSelected:
        if (!settled(4) || !waited(j.selectedSlot == testkit::kJournalTimedSlot, "the timed quest was not selected again"))
            return;
        if (!clickButton(s_panelButtons, kGiveUpButton)) return fail("the timed quest shows no give-up button");
        return next(kAsked);
    case kAsked: {
        if (!settled(4) || !waited(s_messageBox.m_bActive != 0, "the give-up button asked nothing")) return;
        const ButtonEntry& yes = s_messageBox.buttons.m_pEntries[0];
        clickAt(yes.m_iLeft + (yes.m_iRight - yes.m_iLeft) / 2, yes.m_iTop + (yes.m_iBottom - yes.m_iTop) / 2);
        return next(kAnswered);
    }
    case kAnswered:
        if (!settled(4)) return;
        // The server empties the slot and hands it the next waiting quest; each change
        // reopens the journal on the slot.
        if (!waited(!s_messageBox.m_bActive && questIndexOfSlot(testkit::kJournalTimedSlot) == testkit::kJournalMeadow &&
                        (s_hero.m_quests[testkit::kJournalTimedSlot] & 1),
                    "the slot did not take the next quest"))
            return;
        if (!isQuestJournalOpen() || j.selectedSlot != testkit::kJournalTimedSlot || j.tab != 0)
            return fail("the journal was not reopened on the changed slot");
        if (s_hero.m_timers[testkit::kJournalTimedSlot] != 0xffff) return fail("the new quest kept the old timer");
        if (g_stageFrames < 10) return;  // one more frame drawn after the reopen
        if (!picture(kGivenUp)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

template <class T>
void runScene(T& t, const char* size) {
    testkit::DemoWorld world;
    const testkit::DemoJournalScript script;
    testkit::addDemoJournal(world, script);
    testkit::serveDemoWorld(t.server, world);
    auto log = std::make_shared<testkit::DemoJournalLog>();
    testkit::serveDemoJournal(t.server, script, log);
    static const char* const kNames[kPictureCount] = {"story-step", "timed-slot",  "story-tree", "side-quests",
                                                      "categories", "filter-done", "given-up"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("quest-journal-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    const int exitCode = x11test::serveUntilExit(t.server, pid);
    EXPECT_EQ(exitCode, 0);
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
    x11test::expectPictures("quest journal", g_pictures, kPictureCount);
}

class X11QuestJournal : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11QuestJournal() : DemoWorldOnDisplay(800, 600) {}
};

class X11QuestJournalLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11QuestJournalLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11QuestJournal, StoryListsFilterAndAGiveUpThatReopensOnTheSlot) { runScene(*this, "800"); }

TEST_F(X11QuestJournalLarge, StoryListsFilterAndAGiveUpThatReopensOnTheSlot) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
