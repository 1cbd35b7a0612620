// The chapter scene, the book reader and the help window on a real X display in the demo
// world, at 800 x 600 and 1219 x 897, on the test's clock, which the scene hurries to the
// chapter scene's deadlines. After the entry
// the server opens the first chapter: the scene walks its steps (darkness, fades, title card,
// picture, typing, the arrow), a click ends it and command 10 goes out byte for byte; the
// server answers with the ending (picture for two seconds, page, arrow), which ends with
// command 10 again. The book in Wanderer's bag opens through the item menu's command 65: its
// index, a chapter's pages with sealed and open pages, the page buttons and the close. The help
// window opens in its three modes (tabs with a tab switch and the wheel; the OX quiz; the word
// quiz). Each view is left as a picture for a person. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "client/app/popup_menu.h"
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/help_window.h"
#include "client/panels/panel_manager.h"
#include "client/state/event_channels.h"
#include "client/state/scene_context.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "platform/clock.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chapters.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 9000;
constexpr int kSelectFrames = 30;
constexpr int kStepFrameLimit = 2500;  // the longest step (the typing) stays well inside
// While the scene types, the clock runs this far a frame: one character a frame.
constexpr uint64_t kTypingHurryUs = 100'000;

enum Picture : int {
    kPicTitleCard, kPicPage, kPicEndingPicture, kPicEndingPage, kPicBookIndex, kPicBookPages, kPicHelpTabs,
    kPicHelpOx, kPicHelpWord, kPictureCount
};

enum Stage {
    kWaitOpening, kTitleCard, kTyping, kArrow, kClosing, kWaitEnding, kEndingPicture, kEndingPage, kEndingClosing,
    kBookIndex, kBookChapter, kBookNext, kBookClose, kHelpTabs, kHelpTabSwitch, kHelpWheel, kHelpOx, kHelpWord,
    kDone, kFailed
};
Stage g_stage = kWaitOpening;
x11test::HandScene<Stage> g_scene("chapter/book/help", g_stage, kFailed, kPictureCount,
                                  [] { return ", step " + std::to_string(s_chapterScene.step); });

// The scene's waits on its clock are over at once: a deadline is reached on the next frame,
// and the typing shows a character a frame. The fades run frame by frame as they do.
void hurry() {
    const ChapterScene& c = s_chapterScene;
    if (!isChapterSceneOpen()) return;
    const uint64_t now = chapterSceneNow();
    if (c.timer > now) plat::advanceManualClock((c.timer - now) * 1000);
    else if (c.timer == 0 && (c.step == 8 || c.step == 18)) plat::advanceManualClock(kTypingHurryUs);
}
// Waits for the chapter scene's step, hurrying it there; fails when the stage waits past its
// limit. The step's first frame is drawn by the time the scene sees it.
bool atStep(int step) {
    if (s_chapterScene.step == step) return true;
    hurry();
    if (g_scene.frames > kStepFrameLimit) g_scene.fail("the chapter scene stopped moving");
    return false;
}
void clickCentre() { g_scene.clickAt(s_screenWidth / 2, s_screenHeight / 2); }
void clickButton(cBUTTONGROUP& g, int id) {
    if (!g_scene.clickButton(g, id)) g_scene.fail("no such button");
}
// The panel the step opened has been drawn once.
bool drawn() { return g_scene.frames >= 2 && g_scene.hand().done(); }

void stepChapter() {
    switch (g_stage) {
    case kWaitOpening:
        if (!isChapterSceneOpen()) return g_scene.waitFor("the server's chapter event opened no scene");
        if (s_chapterScene.step != 1 || !chapterSceneHidesCursor())
            return g_scene.fail("the opening did not start at step 1");
        return g_scene.next(kTitleCard);
    case kTitleCard:
        // Step 4 waits on the title card once its fade-in is over.
        if (!atStep(4)) return;
        if (!s_fullScreenPanel) return g_scene.fail("the title card is not full screen");
        if (!g_scene.picture(kPicTitleCard)) return;
        return g_scene.next(kTyping);
    case kTyping:
        if (!atStep(8)) return;
        if (s_chapterScene.pictureAlpha != 15) return g_scene.fail("the picture did not settle at alpha 15");
        return g_scene.next(kArrow);
    case kArrow:
        if (!atStep(9)) return;
        if (s_chapterScene.shown != s_chapterScene.total || s_chapterScene.total == 0)
            return g_scene.fail("the text was not typed whole");
        if (!g_scene.picture(kPicPage)) return;
        clickCentre();
        return g_scene.next(kClosing);
    case kClosing:
        if (isChapterSceneOpen()) return hurry(), g_scene.waitFor("the opening did not close");
        return g_scene.next(kWaitEnding);
    case kWaitEnding:
        if (!isChapterSceneOpen()) return g_scene.waitFor("the server's ending event opened no scene");
        return g_scene.next(kEndingPicture);
    case kEndingPicture:
        if (!atStep(15)) return;
        if (s_chapterScene.endingPicture != 1) return g_scene.fail("the ending picture is not the server's");
        if (!g_scene.picture(kPicEndingPicture)) return;
        return g_scene.next(kEndingPage);
    case kEndingPage:
        if (!atStep(19)) return;
        if (!g_scene.picture(kPicEndingPage)) return;
        clickCentre();
        return g_scene.next(kEndingClosing);
    case kEndingClosing:
        if (isChapterSceneOpen()) return hurry(), g_scene.waitFor("the ending did not close");
        // The item menu's command 65 on the book's bag slot.
        s_sceneContext.menuSlot = testkit::kDemoBookSlot;
        runPopupMenuChoice(65);
        return g_scene.next(kBookIndex);
    default: return;
    }
}

void stepBookAndHelp() {
    switch (g_stage) {
    case kBookIndex:
        if (!drawn()) return;
        if (!isBookReaderOpen() || !s_fullScreenPanel) return g_scene.fail("command 65 did not open the book");
        if (s_bookReader.book != testkit::kDemoBookNumber || s_bookReader.reading)
            return g_scene.fail("not the book's index");
        if (!g_scene.picture(kPicBookIndex)) return;
        {
            // The second chapter's row: its first page is 3, so pages 2/3 open.
            const int chapters = bookChapterCount(s_bookReader.book);
            const int pitch = bookIndexPitch(chapters);
            const int x = (s_screenWidth - 800) / 2 + s_bookReader.offsetX / 2 + 480 + 30;
            g_scene.clickAt(x, pitch / 2 + 110 + pitch + 8);
        }
        return g_scene.next(kBookChapter);
    case kBookChapter:
        if (!g_scene.hand().done()) return;
        if (!s_bookReader.reading || s_bookReader.page != 2 || s_bookReader.chosenChapter != 1)
            return g_scene.fail("the chapter's row did not open its pages");
        clickButton(s_bookReader.buttons, kBookButtonNext);
        return g_scene.next(kBookNext);
    case kBookNext:
        if (!g_scene.hand().done()) return;
        if (s_bookReader.page != 4) return g_scene.fail("the next button did not turn");
        if (!g_scene.picture(kPicBookPages)) return;
        clickButton(s_bookReader.buttons, kBookButtonClose);
        return g_scene.next(kBookClose);
    case kBookClose:
        if (!g_scene.hand().done()) return;
        if (isBookReaderOpen() || s_fullScreenPanel) return g_scene.fail("the close button did not close the book");
        s_eventFlag0 = s_eventFlag1 = 0;
        if (!openHelp()) return g_scene.fail("the help window did not open");
        return g_scene.next(kHelpTabs);
    case kHelpTabs:
        if (!drawn()) return;
        if (s_helpWindow.mode != kHelpModeTabs || s_panelTabGroup.m_uCount != 4)
            return g_scene.fail("not the four help tabs");
        if (!g_scene.picture(kPicHelpTabs)) return;
        clickButton(s_panelTabGroup, 1);
        return g_scene.next(kHelpTabSwitch);
    case kHelpTabSwitch:
        if (!g_scene.hand().done()) return;
        if (s_helpWindow.selectedTab != 1) return g_scene.fail("the tab did not switch");
        g_scene.hand().moveTo(s_screenWidth / 2, s_layoutOffsetY / 2 + 150).wait(1).wheel(-1).wait(3);
        return g_scene.next(kHelpWheel);
    case kHelpWheel:
        if (!g_scene.hand().done()) return;
        // The tab's text fits the window: the wheel leaves it at the top.
        if (s_panelScrollA.m_iPosition != 0) return g_scene.fail("the wheel scrolled a text that fits");
        closeCurrentPanel();
        s_eventFlag0 = 1;
        if (!openHelp()) return g_scene.fail("the OX quiz help did not open");
        return g_scene.next(kHelpOx);
    case kHelpOx:
        if (!drawn()) return;
        if (s_helpWindow.mode != kHelpModeOxQuiz || s_helpWindow.height != 520 || s_panelTabGroup.m_uCount != 0)
            return g_scene.fail("not the OX quiz help");
        if (!g_scene.picture(kPicHelpOx)) return;
        closeCurrentPanel();
        s_eventFlag0 = 0;
        s_eventFlag1 = 1;
        if (!openHelp()) return g_scene.fail("the word quiz help did not open");
        return g_scene.next(kHelpWord);
    case kHelpWord:
        if (!drawn()) return;
        if (s_helpWindow.mode != kHelpModeWordQuiz) return g_scene.fail("not the word quiz help");
        if (!g_scene.picture(kPicHelpWord)) return;
        closeCurrentPanel();
        s_eventFlag1 = 0;
        return g_scene.next(kDone);
    default: return;
    }
}

void stepStage() {
    g_scene.count();
    if (g_stage < kBookIndex) stepChapter();
    else stepBookAndHelp();
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        testkit::addDemoBook(world);
    });
    auto log = std::make_shared<testkit::DemoChapterLog>();
    testkit::serveDemoChapters(t.server, log);
    g_scene.namePictures(t.size(), "chapter-book-help",
                         {"title-card", "page", "ending-picture", "ending-page", "book-index", "book-pages",
                          "help-tabs", "help-ox-quiz", "help-word-quiz"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames),
                     x11test::useTestClock),
              0);
    g_scene.expectPictures();
    EXPECT_EQ(log->openingsSent, 1);
    EXPECT_EQ(log->endingsSent, 1);
    // Both scenes ended with command 10 and six zero values, the check word aside.
    ASSERT_EQ(log->endings.size(), 2u);
    for (testkit::Frame f : log->endings) {
        ASSERT_EQ(f.size(), 20u);
        f[4] = f[5] = 0;
        EXPECT_EQ(f, (testkit::Frame{20, 0, 0xbf, 0x10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

using X11ChapterBookHelp = x11test::SmallScene;
using X11ChapterBookHelpLarge = x11test::LargeScene;

TEST_F(X11ChapterBookHelp, ChapterOpeningAndEndingThenTheBookAndTheHelp) { runScene(*this); }
TEST_F(X11ChapterBookHelpLarge, ChapterOpeningAndEndingThenTheBookAndTheHelp) { runScene(*this); }

}  // namespace
