// The chapter scene, the book reader and the help window on a real X display in the demo
// world, at 800 x 600 and 1219 x 897, on the manual clock the frames advance. After the entry
// the server opens the first chapter: the scene walks its steps (darkness, fades, title card,
// picture, typing, the arrow), a click ends it and command 10 goes out byte for byte; the
// server answers with the ending (picture for two seconds, page, arrow), which ends with
// command 10 again. The book in Wanderer's bag opens through the item menu's command 65: its
// index, a chapter's pages with sealed and open pages, the page buttons and the close. The help
// window opens in its three modes (tabs with a tab switch and the wheel; the OX quiz; the word
// quiz). Each view is left as a picture for a person. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/app/popup_menu.h"
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/help_window.h"
#include "client/panels/panel_manager.h"
#include "client/field/hover_state.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "client/state/scene_context.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "platform/clock.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chapters.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 9000;
constexpr int kSelectFrames = 30;
constexpr int kStepFrameLimit = 2500;  // the longest step (the typing) stays well inside

enum Picture : int {
    kPicTitleCard,
    kPicPage,
    kPicEndingPicture,
    kPicEndingPage,
    kPicBookIndex,
    kPicBookPages,
    kPicHelpTabs,
    kPicHelpOx,
    kPicHelpWord,
    kPictureCount
};
const char* const kPictureNames[kPictureCount] = {"title-card", "page",      "ending-picture", "ending-page", "book-index",
                                                  "book-pages", "help-tabs", "help-ox-quiz",   "help-word-quiz"};

enum Stage {
    kWaitOpening,
    kTitleCard,
    kTyping,
    kArrow,
    kClosing,
    kWaitEnding,
    kEndingPicture,
    kEndingPage,
    kEndingClosing,
    kBookIndex,
    kBookChapter,
    kBookNext,
    kBookClose,
    kHelpTabs,
    kHelpTabSwitch,
    kHelpWheel,
    kHelpOx,
    kHelpWord,
    kDone,
    kFailed
};
Stage g_stage = kWaitOpening;
int g_stageFrames = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "chapter/book/help scene: %s (stage %d, frame %d, panel %d, step %d)\n", why, g_stage,
                 s_frameCounter, s_currentPanel, s_chapterScene.step);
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
bool picture(Picture p) {
    if (testkit::writeRenderTargetPng(g_pictures[p])) return true;
    fail("a picture could not be written");
    return false;
}
// Waits for the chapter scene's step; fails when the stage waits past its limit.
bool atStep(int step) {
    if (s_chapterScene.step == step) return true;
    if (g_stageFrames > kStepFrameLimit) fail("the chapter scene stopped moving");
    return false;
}
void clickAt(int x, int y) { hand().moveTo(x, y).wait(1).click(x, y, 0, 2).wait(4); }
void clickButton(cBUTTONGROUP& g, int id) {
    for (int i = 0; i < g.m_uCount; ++i) {
        const ButtonEntry& b = g.m_pEntries[i];
        if (b.m_iId != id) continue;
        clickAt((b.m_iLeft + b.m_iRight) / 2, (b.m_iTop + b.m_iBottom) / 2);
        return;
    }
    fail("no such button");
}

void stepChapter() {
    switch (g_stage) {
    case kWaitOpening:
        if (!isChapterSceneOpen()) {
            if (g_stageFrames > 1200) fail("the server's chapter event opened no scene");
            return;
        }
        if (s_chapterScene.step != 1 || !chapterSceneHidesCursor()) return fail("the opening did not start at step 1");
        return next(kTitleCard);
    case kTitleCard:
        // Step 4 waits on the title card once its fade-in is over.
        if (!atStep(4)) return;
        if (!s_fullScreenPanel) return fail("the title card is not full screen");
        if (!picture(kPicTitleCard)) return;
        return next(kTyping);
    case kTyping:
        if (!atStep(8)) return;
        if (s_chapterScene.pictureAlpha != 15) return fail("the picture did not settle at alpha 15");
        return next(kArrow);
    case kArrow:
        if (!atStep(9)) return;
        if (s_chapterScene.shown != s_chapterScene.total || s_chapterScene.total == 0)
            return fail("the text was not typed whole");
        if (g_stageFrames < 40) return;  // the arrow blinks a little before the picture
        if (!picture(kPicPage)) return;
        clickAt(s_screenWidth / 2, s_screenHeight / 2);
        return next(kClosing);
    case kClosing:
        if (isChapterSceneOpen()) {
            if (g_stageFrames > 600) fail("the opening did not close");
            return;
        }
        return next(kWaitEnding);
    case kWaitEnding:
        if (!isChapterSceneOpen()) {
            if (g_stageFrames > 600) fail("the server's ending event opened no scene");
            return;
        }
        return next(kEndingPicture);
    case kEndingPicture:
        if (!atStep(15)) return;
        if (s_chapterScene.endingPicture != 1) return fail("the ending picture is not the server's");
        if (g_stageFrames < 20) return;
        if (!picture(kPicEndingPicture)) return;
        return next(kEndingPage);
    case kEndingPage:
        if (!atStep(19)) return;
        if (g_stageFrames < 40) return;
        if (!picture(kPicEndingPage)) return;
        clickAt(s_screenWidth / 2, s_screenHeight / 2);
        return next(kEndingClosing);
    case kEndingClosing:
        if (isChapterSceneOpen()) {
            if (g_stageFrames > 600) fail("the ending did not close");
            return;
        }
        if (g_stageFrames < 10) return;
        // The item menu's command 65 on the book's bag slot.
        s_sceneContext.menuSlot = testkit::kDemoBookSlot;
        runPopupMenuChoice(65);
        return next(kBookIndex);
    default: return;
    }
}

void stepBookAndHelp() {
    switch (g_stage) {
    case kBookIndex:
        if (!settled(4)) return;
        if (!isBookReaderOpen() || !s_fullScreenPanel) return fail("command 65 did not open the book");
        if (s_bookReader.book != testkit::kDemoBookNumber || s_bookReader.reading) return fail("not the book's index");
        if (!picture(kPicBookIndex)) return;
        {
            // The second chapter's row: its first page is 3, so pages 2/3 open.
            const int chapters = bookChapterCount(s_bookReader.book);
            const int pitch = bookIndexPitch(chapters);
            const int x = (s_screenWidth - 800) / 2 + s_bookReader.offsetX / 2 + 480 + 30;
            clickAt(x, pitch / 2 + 110 + pitch + 8);
        }
        return next(kBookChapter);
    case kBookChapter:
        if (!settled(4)) return;
        if (!s_bookReader.reading || s_bookReader.page != 2 || s_bookReader.chosenChapter != 1)
            return fail("the chapter's row did not open its pages");
        clickButton(s_bookReader.buttons, kBookButtonNext);
        return next(kBookNext);
    case kBookNext:
        if (!settled(4)) return;
        if (s_bookReader.page != 4) return fail("the next button did not turn");
        if (!picture(kPicBookPages)) return;
        clickButton(s_bookReader.buttons, kBookButtonClose);
        return next(kBookClose);
    case kBookClose:
        if (!settled(4)) return;
        if (isBookReaderOpen() || s_fullScreenPanel) return fail("the close button did not close the book");
        s_eventFlag0 = s_eventFlag1 = 0;
        if (!openHelp()) return fail("the help window did not open");
        return next(kHelpTabs);
    case kHelpTabs:
        if (!settled(4)) return;
        if (s_helpWindow.mode != kHelpModeTabs || s_panelTabGroup.m_uCount != 4) return fail("not the four help tabs");
        if (!picture(kPicHelpTabs)) return;
        clickButton(s_panelTabGroup, 1);
        return next(kHelpTabSwitch);
    case kHelpTabSwitch:
        if (!settled(4)) return;
        if (s_helpWindow.selectedTab != 1) return fail("the tab did not switch");
        hand().moveTo(s_screenWidth / 2, s_layoutOffsetY / 2 + 150).wait(1).wheel(-1).wait(3);
        return next(kHelpWheel);
    case kHelpWheel:
        if (!settled(2)) return;
        // The tab's text fits the window: the wheel leaves it at the top.
        if (s_panelScrollA.m_iPosition != 0) return fail("the wheel scrolled a text that fits");
        closeCurrentPanel();
        s_eventFlag0 = 1;
        if (!openHelp()) return fail("the OX quiz help did not open");
        return next(kHelpOx);
    case kHelpOx:
        if (!settled(4)) return;
        if (s_helpWindow.mode != kHelpModeOxQuiz || s_helpWindow.height != 520 || s_panelTabGroup.m_uCount != 0)
            return fail("not the OX quiz help");
        if (!picture(kPicHelpOx)) return;
        closeCurrentPanel();
        s_eventFlag0 = 0;
        s_eventFlag1 = 1;
        if (!openHelp()) return fail("the word quiz help did not open");
        return next(kHelpWord);
    case kHelpWord:
        if (!settled(4)) return;
        if (s_helpWindow.mode != kHelpModeWordQuiz) return fail("not the word quiz help");
        if (!picture(kPicHelpWord)) return;
        closeCurrentPanel();
        s_eventFlag1 = 0;
        return next(kDone);
    default: return;
    }
}

void stepStage() {
    ++g_stageFrames;
    if (g_stage < kBookIndex) stepChapter();
    else stepBookAndHelp();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    // The frames advance the test's clock as they pace themselves; nothing reads the machine's.
    plat::useManualClock(1'000'000);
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
    testkit::addDemoBook(world);
    testkit::serveDemoWorld(t.server, world);
    auto log = std::make_shared<testkit::DemoChapterLog>();
    testkit::serveDemoChapters(t.server, log);
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("chapter-book-help-") + size + "-" + kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    const int exitCode = x11test::serveUntilExit(t.server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(log->openingsSent, 1);
    EXPECT_EQ(log->endingsSent, 1);
    // Both scenes ended with command 10 and six zero values, the check word aside.
    ASSERT_EQ(log->endings.size(), 2u);
    for (testkit::Frame f : log->endings) {
        ASSERT_EQ(f.size(), 20u);
        f[4] = f[5] = 0;
        EXPECT_EQ(f, (testkit::Frame{20, 0, 0xbf, 0x10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    x11test::expectPictures("chapter, book and help", g_pictures, kPictureCount);
}

class X11ChapterBookHelp : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11ChapterBookHelp() : DemoWorldOnDisplay(800, 600) {}
};

class X11ChapterBookHelpLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11ChapterBookHelpLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11ChapterBookHelp, ChapterOpeningAndEndingThenTheBookAndTheHelp) { runScene(*this, "800"); }

TEST_F(X11ChapterBookHelpLarge, ChapterOpeningAndEndingThenTheBookAndTheHelp) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
