// The window canvas, the window wrapper with its push button, and the page host, on real
// (headless) windows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "platform/push_button.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

// Filled by mainProc, which as a free function cannot reach the fixture, and emptied in SetUp so
// one test's clicks do not count in the next.
std::vector<uintptr_t> s_commands;

intptr_t mainProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgCommand) {
        s_commands.push_back(wp);
        return 0;
    }
    return plat::defaultWindowProc(w, msg, wp, lp);
}

class CanvasTest : public FrameworkTest {
protected:
    // The manual clock counts in microseconds, so it starts at one second and moves only when a
    // test advances it.
    void SetUp() override {
        FrameworkTest::SetUp();
        plat::useManualClock(1000000);
        s_commands.clear();
    }
    // The canvas goes first, while the window, presenter and class state it was built on still
    // exists; the base fixture is torn down last.
    void TearDown() override {
        canvas.Destroy();
        resetInputSnapshot();
        plat::resetInput();
        plat::resetWindows();
        plat::resetPresenter();
        resetWindowClasses();
        resetPageHost();
        resetTextOutput();
        plat::resetFonts();
        FrameworkTest::TearDown();
    }
    // w and h are the client size. Calling it again within a test goes through the same class
    // name, which only works because Create first gives up the old window and class.
    int create(int w, int h, const char* cls = "StartgateTest") {
        return canvas.Create(0, cls, "Startgate", 0x80880000, 10, 10, w, h, 0, nullptr, nullptr, nullptr, 5, mainProc);
    }
    void pump() {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    }
    // Reads the last presented frame, not the back buffer, as 0xRRGGBB: the 5-5-5 red 0x7C00 comes
    // back as 0xFF0000. With no frame, or a point past the right or bottom edge, it returns
    // 0xFFFFFFFF, which no 24-bit colour equals.
    uint32_t presentedAt(int x, int y) {
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        if (!plat::readPresentedFrame(canvas.m_hWnd, frame, w, h) || x >= w || y >= h) return 0xFFFFFFFF;
        return frame[static_cast<size_t>(y) * w + x];
    }
    cDIBCANVAS canvas;
};

// A page steered by its fields and read back through its counters. host must be set before next,
// because Update calls through it.
struct TestPage : cCommonFrame {
    void Enter(plat::WindowId w) override {
        entered = w;
        Init(w);
    }
    void Leave() override {
        // With leaves false the state stays as it is, so a requested change remains pending until
        // the test sets kPageLeaving itself.
        if (leaves) m_state = kPageLeaving;
    }
    int Update() override {
        ++updates;
        if (next) {
            host->SetNextPage(next);
            // Cleared so that the change is requested once, not again on each later Update.
            next = nullptr;
        }
        return result;
    }
    void Draw() override {
        // Painting depends on the state but the count below does not, so draws also counts calls
        // that leave no pixels.
        if (m_state == kPageActive) cDRAW::FillRect(colour, 0, 0, 3, 3);
        ++draws;
    }
    // Ignores the window, so tests can call Init(0) to make a page active without going through
    // Enter; entered then stays 0.
    int Init(plat::WindowId) override {
        m_state = kPageActive;
        return 1;
    }
    cDIBCANVAS* host = nullptr;
    cCommonFrame* next = nullptr;
    bool leaves = true;
    int result = 1, updates = 0, draws = 0;
    uint16_t colour = 0x7C00;
    plat::WindowId entered = 0;
};

}  // namespace

// Widths go up to the next multiple of four: 637 becomes 640. Present releases the lock, so each
// frame needs its own BeginDraw.
TEST_F(CanvasTest, BackBufferRoundsTheWidthUpAndEveryFrameLocksAgain) {
    ASSERT_EQ(create(637, 40), 1);
    EXPECT_EQ(canvas.m_iWidth, 640);
    EXPECT_EQ(canvas.m_iHeight, 40);
    EXPECT_EQ(canvas.Present(), 0);  // not locked: nothing copied
    EXPECT_EQ(plat::presentedFrameCount(canvas.m_hWnd), 0u);
    ASSERT_EQ(canvas.BeginDraw(), 1);
    // BeginDraw already holds the lock, so a second one is refused.
    EXPECT_EQ(canvas.Lock(1), 0);
    EXPECT_EQ(s_drawTarget.pixels, canvas.m_pPixels);
    EXPECT_EQ(s_text.dc, canvas.m_hMemDC);
    cDRAW::FillRect(0x7C00, 636, 0, 639, 39);  // the last three columns are never shown
    EXPECT_EQ(canvas.Present(), 1);
    EXPECT_EQ(canvas.m_bLocked, 0);
    EXPECT_EQ(presentedAt(636, 5), 0xFF0000u);
    EXPECT_EQ(canvas.Present(), 0);
    EXPECT_EQ(canvas.Attach(0), 0);
    EXPECT_TRUE(canvas.m_hDIB.empty());
    EXPECT_EQ(s_drawTarget.pixels, nullptr);  // nothing points into the freed buffer
    EXPECT_EQ(canvas.BeginDraw(), 0);
}

TEST_F(CanvasTest, CreatingAgainReplacesTheWindowAndItsClass) {
    ASSERT_EQ(create(64, 32), 1);
    const plat::WindowId first = canvas.m_hWnd;
    ASSERT_EQ(create(48, 16), 1);
    EXPECT_FALSE(plat::isWindow(first));
    EXPECT_EQ(canvas.m_iWidth, 48);
    cWND other;
    // The canvas still holds the class name, so registering it from another window fails and
    // reports through a message box.
    EXPECT_EQ(other.Init(0, "StartgateTest", "x", 0, 0, 0, 8, 8, 0, nullptr, nullptr, nullptr, 5, mainProc), 0);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "Error in cWND::Init");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "class \xb5\xee\xb7\xcf \xbd\xc7\xc6\xd0");  // class 등록 실패
    ASSERT_EQ(canvas.SetClientSize(70, 20, 1), 1);
    EXPECT_EQ(canvas.m_iWidth, 72);
    EXPECT_EQ(canvas.m_iHeight, 20);
}

// A canvas on a window made elsewhere: the window's messages go to the new procedure, a
// rectangle is presented alone, and a move sizes the window and its back buffer anew.
TEST_F(CanvasTest, AnAttachedWindowIsPresentedByRectangleAndMovedWithItsBuffer) {
    cDIBCANVAS attached;
    EXPECT_EQ(attached.AttachWindow(0, mainProc), 0);
    ASSERT_EQ(create(64, 32), 1);
    // Static, so the lambda can count without a capture; set to zero separately because a static
    // keeps its value if the test is repeated in one process.
    static int seen;
    seen = 0;
    const plat::WindowProc counting = [](plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (msg == plat::kMsgCommand) ++seen;
        return plat::defaultWindowProc(w, msg, wp, lp);
    };
    ASSERT_EQ(attached.AttachWindow(canvas.m_hWnd, counting), 1);
    EXPECT_EQ(attached.m_iWidth, 64);
    plat::sendMessage(canvas.m_hWnd, plat::kMsgCommand, 7, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(s_commands.empty());  // the old procedure is not kept

    ASSERT_EQ(attached.BeginDraw(), 1);
    cDRAW::Fill(0x7C00);
    // The arguments are x, y, width and height, so columns 8 to 17 (8 + 10 - 1) and rows 4 to 9 (4
    // + 6 - 1) are copied. The checks take two opposite corners and then pixels just outside.
    EXPECT_EQ(attached.PresentRect(8, 4, 10, 6), 1);
    EXPECT_EQ(attached.m_bLocked, 0);
    EXPECT_EQ(presentedAt(8, 4), 0xFF0000u);
    EXPECT_EQ(presentedAt(17, 9), 0xFF0000u);
    EXPECT_NE(presentedAt(7, 4), 0xFF0000u);
    EXPECT_NE(presentedAt(18, 9), 0xFF0000u);
    EXPECT_NE(presentedAt(8, 10), 0xFF0000u);
    EXPECT_EQ(attached.PresentRect(0, 0, 4, 4), 0);  // unlocked

    cDIBCANVAS empty;
    EXPECT_EQ(empty.Move(RECT{0, 0, 40, 20}, 1), 0);
    ASSERT_EQ(canvas.Move(RECT{30, 40, 50, 20}, 1), 1);  // x, y, width, height
    EXPECT_EQ(plat::clientRect(canvas.m_hWnd).width(), 50);
    EXPECT_EQ(plat::clientRectOnScreen(canvas.m_hWnd).left, 30);
    EXPECT_EQ(plat::clientRectOnScreen(canvas.m_hWnd).top, 40);
    // The client area stays 50 wide while the buffer is rounded up to 52.
    EXPECT_EQ(canvas.m_iWidth, 52);
    EXPECT_EQ(canvas.m_iHeight, 20);
    // Must happen before attached goes out of scope, so that only the fixture's canvas still owns
    // the handle.
    attached.m_wnd.SetHandle(0);  // the window is the first canvas's to destroy
}

// A caption is both bits of 0x00C00000. The style 0x80880000 has only 0x00800000 of them, the
// border, so it must not count as a caption.
TEST_F(CanvasTest, OnlyAWindowWithACaptionGetsATitleBar) {
    // Startgate and Sweepaway: popup, border, system menu; no caption, so no title bar.
    ASSERT_EQ(create(64, 32), 1);
    EXPECT_NE(plat::windowStyle(canvas.m_hWnd) & plat::kWindowBorderless, 0u);
    EXPECT_EQ(plat::clientRect(canvas.m_hWnd).width(), 64);
    // Tunebench's dialog adds the caption (0x00C00000) and keeps its frame.
    ASSERT_EQ(canvas.Create(0, "TunebenchTest", "Tunebench", 0x80C80000, 10, 10, 64, 32, 0, nullptr, nullptr, nullptr, 5,
                            mainProc),
              1);
    EXPECT_EQ(plat::windowStyle(canvas.m_hWnd) & plat::kWindowBorderless, 0u);
}

TEST_F(CanvasTest, PushButtonClicksReachTheParentOnlyWhileEnabled) {
    ASSERT_EQ(create(120, 60), 1);
    cWNDBUTTON empty;
    empty.Disable();  // no window: nothing happens
    empty.Enable();
    pump();
    ASSERT_EQ(canvas.m_startButton.CreateButton("Start", canvas.m_hWnd, nullptr, 0, 1001, 20, 10, 60, 24), 1);
    initInput(canvas.m_hWnd);
    TestPage page;
    canvas.m_pPage = &page;
    auto click = [&] {
        // The point (40, 20) lies inside the button, which covers x 20 to 79 and y 10 to 33.
        plat::injectMouseMove(canvas.m_hWnd, 40, 20);
        pump();
        plat::injectMouseButton(canvas.m_hWnd, 0, true);
        pump();
        canvas.Idle();
        // Checked while the mouse is held: the button must look pressed exactly when it is
        // enabled.
        EXPECT_EQ(plat::isPushButtonPressed(canvas.m_startButton.m_hWnd), plat::isWindowEnabled(canvas.m_startButton.m_hWnd));
        plat::injectMouseButton(canvas.m_hWnd, 0, false);
        pump();
        canvas.Idle();
    };
    canvas.m_startButton.Disable();
    click();
    EXPECT_TRUE(s_commands.empty());
    canvas.m_startButton.Enable();
    click();
    // Comparing the whole list also shows that one click sends one command, not two.
    EXPECT_EQ(s_commands, std::vector<uintptr_t>{1001});
    // The button lies over the page in the presented picture.
    canvas.Redraw();
    EXPECT_NE(presentedAt(21, 12), 0u);
    EXPECT_EQ(presentedAt(5, 50), 0u);
}

TEST_F(CanvasTest, PagesChangeOnlyWhenTheCurrentOneIsLeaving) {
    ASSERT_EQ(create(64, 32), 1);
    // This is the window handed to the next page's Enter, as the check on second.entered shows.
    canvas.m_hEnterWnd = canvas.m_hWnd;
    TestPage first, second;
    first.host = &canvas;
    first.Init(0);
    canvas.m_pPage = &first;
    first.leaves = false;
    canvas.SetNextPage(&second);
    canvas.SwitchPage();
    EXPECT_EQ(canvas.m_pPage, &first);  // the pending page waits
    first.m_state = kPageLeaving;
    canvas.SwitchPage();
    EXPECT_EQ(canvas.m_pPage, &second);
    EXPECT_EQ(second.entered, canvas.m_hWnd);
    EXPECT_EQ(second.m_state, kPageActive);
    EXPECT_EQ(canvas.m_pNextPage, nullptr);
    // An Update of 0 ends the loop, and the change it asked for still happens in that tick.
    TestPage third;
    second.host = &canvas;
    second.next = &third;
    second.result = 0;
    // Within one Idle, Update requests third, second leaves, and the switch is made, yet the 0
    // from Update is still returned.
    EXPECT_EQ(canvas.Idle(), 0);
    EXPECT_EQ(canvas.m_pPage, &third);
}

TEST_F(CanvasTest, LauncherRedrawsAtMostEveryHundredMilliseconds) {
    ASSERT_EQ(create(64, 32), 1);
    TestPage page;
    page.Init(0);
    canvas.m_pPage = &page;
    // Starts the interval at the present tick, so the first Idle sees no time gone by.
    s_lastRedrawTime = plat::tickCount();
    canvas.Idle();
    EXPECT_EQ(page.draws, 0);
    plat::advanceManualClock(100 * 1000);
    canvas.Idle();
    EXPECT_EQ(page.draws, 0);  // exactly 100 ms is not more than 100
    // Now 101 ms have passed: the first Idle draws and restarts the interval, the second finds 0
    // ms and does not. Update still ran in all four.
    plat::advanceManualClock(1000);
    canvas.Idle();
    canvas.Idle();
    EXPECT_EQ(page.draws, 1);
    EXPECT_EQ(page.updates, 4);
    EXPECT_EQ(presentedAt(2, 2), 0xFF0000u);
}

// Unlike the launcher's canvas, this one draws on each Idle with the clock standing still.
TEST_F(CanvasTest, UninstallerRedrawsOnEveryTickAndOnActivation) {
    cUNINSTALLCANVAS un;
    ASSERT_EQ(un.Create(0, "SweepawayTest", "Sweepaway", 0, 0, 0, 32, 16, 0, nullptr, nullptr, nullptr, 5, mainProc), 1);
    struct Page : uninstaller::cCommonFrame {
        void Draw() override { ++draws; }
        int draws = 0;
    } page;
    un.m_pUninstallPage = &page;
    un.Idle();
    un.Idle();
    EXPECT_EQ(page.draws, 2);
    intptr_t r = -1;
    // A wParam of 0 means deactivation: the message is handled, but nothing is redrawn. The 1 sent
    // next is an activation and draws at once.
    EXPECT_EQ(un.HandleMessage(plat::kMsgActivate, 0, 0, &r), 1);
    EXPECT_EQ(page.draws, 2);
    un.HandleMessage(plat::kMsgActivate, 1, 0, &r);
    EXPECT_EQ(page.draws, 3);
    EXPECT_EQ(un.HandleMessage(plat::kMsgSize, 0, 0, &r), 0);
    // The fixture destroys only its own canvas, so this window is closed here, while the page it
    // points to still exists.
    un.Destroy();
}
