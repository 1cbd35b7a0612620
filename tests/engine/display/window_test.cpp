/*
 * Checks the platform layer's windows, message queue and timers first, then the cWND wrapper that
 * sits on top of them. Tests either take messages from the queue themselves with peekMessage and
 * getMessage, or let the fixture's pump run and then look at what was recorded. The records are
 * order() for windows that use recordingProc, seenMessages() for the main window and
 * recordedMessageBoxes() for failed Init calls. Time moves on a manual clock, so a timer comes due
 * when a test advances that clock or when getMessage sleeps on it.
 */
#include <string>

#include "display_fixture.h"
#include "engine/display/main_window.h"
#include "platform/thread.h"

namespace displaytest {
namespace {

class WindowTest : public DisplayTest {};

// The log is a function-local static that outlives a single test, so a test clears it before the
// messages it wants to count.
std::vector<std::pair<plat::WindowId, uint32_t>>& order() {
    static std::vector<std::pair<plat::WindowId, uint32_t>> o;
    return o;
}
// Logs before handing on to the default procedure. Default handling of a close destroys the
// window, so logging afterwards would put the close behind the destroy messages it causes.
intptr_t recordingProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    order().push_back({w, msg});
    return plat::defaultWindowProc(w, msg, wp, lp);
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAndQuitComesLast) {
    openMainWindow(320, 200);
    plat::postMessage(main_, plat::kMsgSocket, 7, 0x10);
    // Quit is posted second of three but must be read last: it is held back until the ordinary
    // messages are gone, so the reads give socket, user + 5, quit.
    plat::postQuitMessage(3);
    plat::postMessage(main_, plat::kMsgUser + 5, 1, 2);
    EXPECT_FALSE(plat::postMessage(main_ + 77, plat::kMsgUser, 0, 0)) << "no such window";

    plat::Message m;
    ASSERT_TRUE(plat::getMessage(m));
    EXPECT_EQ(m.message, plat::kMsgSocket);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 0x10);
    ASSERT_TRUE(plat::getMessage(m));
    EXPECT_EQ(m.message, plat::kMsgUser + 5);
    // A false return marks the quit message, yet m is still filled in, which is how the exit code
    // 3 is read from wParam.
    EXPECT_FALSE(plat::getMessage(m));
    EXPECT_EQ(m.message, plat::kMsgQuit);
    EXPECT_EQ(m.wParam, 3u);
}

// The sockets' thread posts while the main thread pumps.
TEST_F(WindowTest, PostsFromAnotherThreadAllArrive) {
    openMainWindow(320, 200);
    struct Ctx {
        plat::WindowId window;
    } ctx{main_};
    // The thread entry is a plain function pointer, so the lambda can capture nothing and gets the
    // window through the void pointer.
    plat::ThreadHandle* t = plat::startThread(
        [](void* p) -> unsigned long {
            for (uintptr_t i = 0; i < 2000; ++i) plat::postMessage(static_cast<Ctx*>(p)->window, plat::kMsgSocket, i, 0);
            return 0;
        },
        &ctx);
    ASSERT_NE(t, nullptr);
    uintptr_t next = 0;
    plat::Message m;
    while (next < 2000) {
        // An empty queue does not end the loop, since the poster may simply be behind; it polls
        // until 2000 posts have been read.
        if (!plat::peekMessage(m)) continue;
        if (m.message != plat::kMsgSocket) continue;
        // wParam carries the number of the post, so a gap, a repeat or a swap shows as a mismatch
        // with next.
        ASSERT_EQ(m.wParam, next);
        ++next;
    }
    plat::joinThread(t);
}

TEST_F(WindowTest, TimersFireOnTheClockAndDoNotPileUp) {
    openMainWindow(320, 200);
    ASSERT_TRUE(plat::setTimer(main_, 9, 100));
    plat::Message m;
    EXPECT_FALSE(plat::peekMessage(m));
    // The clock counts microseconds and the timer milliseconds, so this is exactly one period of
    // timer 9.
    plat::advanceManualClock(100'000);
    ASSERT_TRUE(plat::peekMessage(m));
    EXPECT_EQ(m.message, plat::kMsgTimer);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_FALSE(plat::peekMessage(m));
    // Unread for several periods: one message waits, not several.
    plat::advanceManualClock(500'000);
    EXPECT_TRUE(plat::postMessage(main_, plat::kMsgUser, 0, 0));
    ASSERT_TRUE(plat::peekMessage(m));  // the pump queues the due timer behind the post
    EXPECT_EQ(m.message, plat::kMsgUser);
    // The timer message queued by the last peek is still unread while five more periods pass. Ten
    // periods in all must therefore still give a count of one.
    plat::advanceManualClock(500'000);
    int timers = 0;
    while (plat::peekMessage(m)) timers += m.message == plat::kMsgTimer;
    EXPECT_EQ(timers, 1);
    // getMessage sleeps on the clock until the timer is due.
    ASSERT_TRUE(plat::getMessage(m));
    EXPECT_EQ(m.message, plat::kMsgTimer);
    EXPECT_TRUE(plat::killTimer(main_, 9));
    // Ten periods after killTimer the queue must still be empty.
    plat::advanceManualClock(1'000'000);
    EXPECT_FALSE(plat::peekMessage(m));
}

TEST_F(WindowTest, DestroyingAWindowTakesItsChildrenMessagesAndTimers) {
    order().clear();
    plat::WindowDesc d;
    d.clientWidth = 100;
    d.clientHeight = 100;
    d.proc = recordingProc;
    const plat::WindowId top = plat::createWindow(d);
    d.style = plat::kWindowChild | plat::kWindowVisible;
    d.parent = top;
    const plat::WindowId child = plat::createWindow(d);
    d.parent = child;
    const plat::WindowId grandchild = plat::createWindow(d);
    ASSERT_TRUE(top && child && grandchild);
    EXPECT_FALSE(plat::isWindowVisible(child)) << "its parent is hidden";
    // Both descendants were created with the visible flag, so showing the top window alone makes
    // the whole chain visible.
    plat::showWindow(top, true);
    EXPECT_TRUE(plat::isWindowVisible(grandchild));

    plat::setTimer(top, 1, 10);
    // Discards whatever creating and showing the windows logged, so that the count below covers
    // only the close and what follows from it.
    order().clear();
    plat::postMessage(top, plat::kMsgClose, 0, 0);
    plat::postMessage(child, plat::kMsgUser, 0, 0);  // dropped with its window
    pump();
    // One close and three destroys, innermost window first, so a parent outlives its children. The
    // message posted to the child would have been a fifth entry.
    ASSERT_EQ(order().size(), 4u);
    EXPECT_EQ(order()[0], std::make_pair(top, uint32_t(plat::kMsgClose)));
    EXPECT_EQ(order()[1], std::make_pair(grandchild, uint32_t(plat::kMsgDestroy)));
    EXPECT_EQ(order()[2], std::make_pair(child, uint32_t(plat::kMsgDestroy)));
    EXPECT_EQ(order()[3], std::make_pair(top, uint32_t(plat::kMsgDestroy)));
    EXPECT_FALSE(plat::isWindow(child));
    // Five periods of the 10 ms timer set on top; silence shows that the timer went with its
    // window.
    plat::advanceManualClock(50'000);
    plat::Message m;
    EXPECT_FALSE(plat::peekMessage(m));
    // A stale id stays dead even after new windows are made.
    d.style = 0;
    d.parent = 0;
    // If the id were handed out again, a late message for the dead window would reach the new one.
    EXPECT_NE(plat::createWindow(d), top);
    EXPECT_FALSE(plat::isWindow(top));
    EXPECT_EQ(plat::sendMessage(top, plat::kMsgUser, 0, 0), 0);
}

TEST_F(WindowTest, RefusesBadWindows) {
    plat::WindowDesc d;
    d.clientWidth = 100;
    d.clientHeight = 100;
    EXPECT_EQ(plat::createWindow(d), 0u) << "no procedure";
    d.proc = plat::defaultWindowProc;
    d.clientWidth = 0;
    EXPECT_EQ(plat::createWindow(d), 0u);
    // The width is made valid again so that the parent is the only thing left to refuse.
    d.clientWidth = 100;
    d.style = plat::kWindowChild;
    d.parent = 12345;
    EXPECT_EQ(plat::createWindow(d), 0u) << "child without a live parent";
}

TEST_F(WindowTest, MinimiseAndRestoreReportTheirSize) {
    openMainWindow(320, 200);
    plat::minimiseWindow(main_);
    EXPECT_TRUE(plat::isMinimised(main_));
    plat::restoreWindow(main_);
    pump();
    std::vector<uintptr_t> kinds;
    for (const plat::Message& m : seenMessages())
        if (m.message == plat::kMsgSize) kinds.push_back(m.wParam);
    // The exact count also rules out a repeated size message for either step.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], plat::kSizeMinimized);
    EXPECT_EQ(kinds[1], plat::kSizeRestored);
}

TEST_F(WindowTest, MainWindowHasExactlyTheClientSizeAsked) {
    cWND wnd;
    ASSERT_EQ(wnd.Init(0, "DuskVale", "Dusk Vale", 0, 50, 60, 800, 600, 0, nullptr, nullptr, nullptr, kShowNormal,
                       mainProc),
              1);
    const plat::Rect client = plat::clientRect(wnd.m_hWnd);
    EXPECT_EQ(client.width(), 800);
    EXPECT_EQ(client.height(), 600);
    EXPECT_TRUE(plat::isWindowVisible(wnd.m_hWnd));
    // The x given to Init is the screen column where the client area begins.
    EXPECT_EQ(plat::clientRectOnScreen(wnd.m_hWnd).left, 50);
    // Copied first, so the check does not depend on what Destroy leaves in m_hWnd.
    const plat::WindowId id = wnd.m_hWnd;
    wnd.Destroy();
    EXPECT_FALSE(plat::isWindow(id));

    cWND bad;
    EXPECT_EQ(bad.Init(0, "DuskVale", "x", 0, 0, 0, 800, 600, 0, nullptr, nullptr, nullptr, kShowNormal, nullptr), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "Error in cWND::Init");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "Regist class failed");
    // A class that cannot be registered is told in the information box; a window that cannot
    // be made in the error box, which counts.
    EXPECT_EQ(plat::recordedMessageBoxes()[0].style, 0x40040u);
    // A zero client width gets past registration and fails at creation. This single call adds two
    // boxes, and since the record keeps growing they are entries 1 and 2.
    EXPECT_EQ(bad.Init(0, "DuskVale", "x", 0, 0, 0, 0, 600, 0, nullptr, nullptr, nullptr, kShowNormal, mainProc), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 3u);
    EXPECT_EQ(plat::recordedMessageBoxes()[1].caption, "asd");
    EXPECT_EQ(plat::recordedMessageBoxes()[2].text, "Create window failed");
    EXPECT_EQ(plat::recordedMessageBoxes()[2].style, 0x40010u);
}

TEST_F(WindowTest, TheWrapperSetsTheWindowsProcedureStyleAndParent) {
    cWND parent, child;
    ASSERT_EQ(parent.Init(0, "DuskVale", "parent", 0, 0, 0, 200, 100, 0, nullptr, nullptr, nullptr, kShowNormal,
                          mainProc),
              1);
    ASSERT_EQ(child.Init(0, "Child", "", plat::kWindowChild, 0, 0, 20, 10, parent.m_hWnd, nullptr, nullptr, nullptr,
                         kShowNormal, mainProc),
              1);
    order().clear();
    child.SetProc(recordingProc);
    EXPECT_EQ(plat::windowProc(child.m_hWnd), &recordingProc);
    // sendMessage calls the procedure directly, so the entry is in the log without pumping.
    plat::sendMessage(child.m_hWnd, plat::kMsgUser + 3, 0, 0);
    ASSERT_EQ(order().size(), 1u);
    EXPECT_EQ(order()[0].second, plat::kMsgUser + 3);

    const uint32_t style = plat::windowStyle(child.m_hWnd);
    child.SetStyle(style | plat::kWindowResizable);
    EXPECT_EQ(plat::windowStyle(child.m_hWnd), style | plat::kWindowResizable);

    cWND other;
    ASSERT_EQ(other.Init(0, "DuskVale", "other", 0, 0, 0, 200, 100, 0, nullptr, nullptr, nullptr, kShowNormal, mainProc),
              1);
    child.SetParent(other.m_hWnd);
    EXPECT_EQ(plat::parentWindow(child.m_hWnd), other.m_hWnd);
    // The first parent is still alive at this point, so the child's end can only come from the
    // window it was moved to.
    const plat::WindowId moved = child.m_hWnd;
    other.Destroy();
    EXPECT_FALSE(plat::isWindow(moved)) << "the child goes with its new parent";
}

}  // namespace
}  // namespace displaytest
