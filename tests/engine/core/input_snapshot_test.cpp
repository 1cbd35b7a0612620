#include "engine/core/input_snapshot.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

class InputSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000);
        plat::resetWindows();
        plat::resetInput();
        resetInputSnapshot();
        plat::WindowDesc d;
        d.title = "Startgate";
        d.style = plat::kWindowVisible;
        d.x = 50;
        d.y = 40;
        d.clientWidth = 640;
        d.clientHeight = 480;
        d.proc = plat::defaultWindowProc;
        window_ = plat::createWindow(d);
        ASSERT_NE(window_, 0u);
        pump();
        initInput(window_);
    }
    void TearDown() override {
        resetInputSnapshot();
        plat::resetInput();
        plat::resetWindows();
        plat::useSystemClock();
    }
    static void pump() {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    }
    // One idle tick: the pump takes the window system's events, then the snapshot.
    static void tick() {
        pump();
        takeInputSnapshot();
    }
    void moveTo(int x, int y) {
        plat::injectMouseMove(window_, x, y);
        tick();
    }
    void button(int which, bool down) {
        plat::injectMouseButton(window_, which, down);
        tick();
    }
    // A press and a release, each its own tick; returns whether the press was a double click.
    bool click(int which) {
        plat::injectMouseButton(window_, which, true);
        tick();
        const bool doubleClick = which == 0 ? s_input.leftDoubleClick : s_input.rightDoubleClick;
        EXPECT_EQ(which == 0 ? s_input.leftPressed : s_input.rightPressed, 1);
        button(which, false);
        EXPECT_EQ(s_input.leftDoubleClick | s_input.rightDoubleClick, 0) << "lasts one snapshot";
        return doubleClick;
    }
    static void wait(uint32_t ms) { plat::advanceManualClock(uint64_t{ms} * 1000); }

    plat::WindowId window_ = 0;
};

TEST_F(InputSnapshotTest, KeysArriveByVirtualKeyCodeWithOnePressPerPush) {
    struct Case {
        int keyCode;  // the game's key code the keyboard sends
        int vk;
        int generic;  // the side-less entry that goes down with it, or 0
    } cases[] = {
        {plat::kKeyReturn, plat::kVkReturn, 0},
        {0x9C, plat::kVkReturn, 0},  // the keypad's Enter
        {plat::kKeyEscape, plat::kVkEscape, 0},
        {plat::kKeySpace, plat::kVkSpace, 0},
        {plat::kKeyA, 'A', 0},
        {0x0B, '0', 0},
        {plat::kKeyF1, plat::kVkF1, 0},
        {plat::kKeyUp, plat::kVkUp, 0},
        {plat::kKeyLeftShift, plat::kVkLeftShift, plat::kVkShift},
        {plat::kKeyRightShift, plat::kVkRightShift, plat::kVkShift},
        {plat::kKeyLeftControl, 0xA2, plat::kVkControl},
        {plat::kKeyRightControl, 0xA3, plat::kVkControl},
        {plat::kKeyLeftAlt, 0xA4, plat::kVkMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        plat::injectKey(c.keyCode, true);
        tick();
        EXPECT_EQ(s_input.keyDown[c.vk], 1);
        EXPECT_EQ(s_input.keyPressed[c.vk], 1);
        if (c.generic) { EXPECT_EQ(s_input.keyPressed[c.generic], 1); }
        int downCount = 0;
        for (int vk = 0; vk < 256; ++vk) downCount += s_input.keyDown[vk];
        EXPECT_EQ(downCount, c.generic ? 2 : 1);
        tick();
        EXPECT_EQ(s_input.keyDown[c.vk], 1);
        EXPECT_EQ(s_input.keyPressed[c.vk], 0) << "only the first snapshot";
        plat::injectKey(c.keyCode, false);
        tick();
        EXPECT_EQ(s_input.keyDown[c.vk], 0);
        if (c.generic) { EXPECT_EQ(s_input.keyDown[c.generic], 0); }
    }

    // Both Shift keys: the generic entry stays down until the second goes up.
    plat::injectKey(plat::kKeyLeftShift, true);
    plat::injectKey(plat::kKeyRightShift, true);
    tick();
    plat::injectKey(plat::kKeyLeftShift, false);
    tick();
    EXPECT_EQ(s_input.keyDown[plat::kVkShift], 1);
    EXPECT_EQ(s_input.keyPressed[plat::kVkShift], 0);
    plat::injectKey(plat::kKeyRightShift, false);
    tick();
    EXPECT_EQ(s_input.keyDown[plat::kVkShift], 0);

    // The virtual-key state leaves the mouse movement to whoever reads it.
    plat::injectMouseMove(window_, 30, 20);
    pump();
    uint8_t keys[256];
    ASSERT_TRUE(plat::readVirtualKeys(keys));
    plat::MouseState mouse{};
    ASSERT_TRUE(plat::readMouse(mouse));
    EXPECT_NE(mouse.dx | mouse.dy, 0);
}

TEST_F(InputSnapshotTest, ButtonsAndCursorInClientCoordinates) {
    moveTo(120, 80);
    EXPECT_EQ(s_input.mouseX, 120);
    EXPECT_EQ(s_input.mouseY, 80);
    button(0, true);
    EXPECT_EQ(s_input.leftDown, 1);
    EXPECT_EQ(s_input.leftPressed, 1);
    EXPECT_EQ(s_input.keyDown[plat::kVkLeftButton], 1);
    EXPECT_EQ(s_input.rightDown, 0);
    tick();
    EXPECT_EQ(s_input.leftDown, 1);
    EXPECT_EQ(s_input.leftPressed, 0);
    button(1, true);
    EXPECT_EQ(s_input.rightPressed, 1);
    EXPECT_EQ(s_input.keyDown[plat::kVkRightButton], 1);
    button(0, false);
    button(1, false);
    EXPECT_EQ(s_input.leftDown | s_input.rightDown, 0);
}

TEST_F(InputSnapshotTest, DoubleClickWithin300MsAtTheSamePoint) {
    struct Case {
        const char* name;
        uint32_t gapMs;
        int secondX;  // the first click is at x = 200
        bool doubleClick;
    } cases[] = {
        {"quick, same point", 120, 200, true},
        {"exactly 300 ms", 300, 200, true},
        {"301 ms", 301, 200, false},
        {"quick, another point", 50, 201, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(200, 100);
        wait(1000);  // far from any earlier press
        EXPECT_FALSE(click(0));
        moveTo(c.secondX, 100);
        wait(c.gapMs - 1);  // the release tick above took no time; the press comes after the gap
        wait(1);
        EXPECT_EQ(click(0), c.doubleClick);
    }
}

TEST_F(InputSnapshotTest, EachButtonKeepsItsOwnPressTime) {
    moveTo(10, 10);
    EXPECT_FALSE(click(1));  // t
    wait(250);
    EXPECT_FALSE(click(0));  // t + 250: the left button's first press, whatever the right did
    wait(150);
    EXPECT_FALSE(click(1));  // t + 400: 400 ms after the right's own press
    wait(200);
    EXPECT_FALSE(click(0));  // t + 600: 350 ms after the left's own press
    wait(100);
    EXPECT_TRUE(click(0));   // t + 700
    wait(100);
    EXPECT_FALSE(click(1));  // t + 800: 400 ms after its own press
    wait(200);
    EXPECT_TRUE(click(1));   // t + 1000
}

// The point a press is compared with is where the cursor was while a button was last
// held, so a press, a drag and a press at the drag's end make a double click.
TEST_F(InputSnapshotTest, ThePointIsRememberedWhileAButtonIsHeld) {
    moveTo(10, 10);
    button(0, true);
    moveTo(40, 45);
    EXPECT_EQ(s_input.mouseX, 40);
    button(0, false);
    wait(100);
    EXPECT_TRUE(click(0));

    // Moving with no button held does not move the remembered point.
    wait(1000);
    EXPECT_FALSE(click(0));  // at (40, 45)
    moveTo(90, 90);
    wait(50);
    EXPECT_FALSE(click(0));
    moveTo(40, 45);
    wait(50);
    EXPECT_FALSE(click(0));  // back at the old point, but the last press held at (90, 90)

    // initInput forgets the history.
    wait(50);
    initInput(window_);
    EXPECT_FALSE(click(0));
}

}  // namespace
