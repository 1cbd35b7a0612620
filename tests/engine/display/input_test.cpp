/*
 * Feeds made-up mouse and keyboard events into the window system and checks the state that the
 * input device publishes for a frame. Injected events wait until update pumps them and then calls
 * cINPDEV::Update, so one call stands for one frame. The results are globals such as s_leftClick
 * and s_keyDown, and edges like presses and clicks last a single frame. Time comes from the manual
 * clock, so gaps between clicks are set exactly.
 */
#include "display_fixture.h"

namespace displaytest {
namespace {

class InputTest : public DisplayTest {
protected:
    void SetUp() override {
        // The base set-up resets all windows and must run before one is opened.
        DisplayTest::SetUp();
        openMainWindow(800, 600);
        ASSERT_EQ(cINPDEV::Init(main_, nullptr, nullptr), 1);
    }
    // One frame: the pump takes the window system's events, then the input update.
    static void update() {
        pump();
        cINPDEV::Update();
    }
    void moveTo(int x, int y) {
        plat::injectMouseMove(main_, x, y);
        update();
    }
    void left(bool down) {
        plat::injectMouseButton(main_, 0, down);
        update();
    }
};

TEST_F(InputTest, AHeldKeyGivesOnePressAndOneRelease) {
    int pressed = 0, released = 0, down = 0;
    plat::injectKey(plat::kKeySpace, true);
    // The key stays down for three frames, so down sums to 3 while the press is counted once. The
    // loop after the release runs twice, to catch the single release frame and then a quiet one.
    for (int i = 0; i < 3; ++i) {
        update();
        pressed += s_keyPressed[plat::kKeySpace];
        down += s_keyDown[plat::kKeySpace];
        released += s_keyReleased[plat::kKeySpace];
        EXPECT_EQ(s_anyInput, 1);
    }
    EXPECT_EQ(s_keyPressed[plat::kKeySpace], 0) << "only the first frame";
    plat::injectKey(plat::kKeySpace, false);
    for (int i = 0; i < 2; ++i) {
        update();
        pressed += s_keyPressed[plat::kKeySpace];
        released += s_keyReleased[plat::kKeySpace];
        down += s_keyDown[plat::kKeySpace];
    }
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(down, 3);
    EXPECT_EQ(s_anyInput, 0);
}

TEST_F(InputTest, KeysArriveUnderTheGameKeyCodes) {
    const int codes[] = {plat::kKeyEscape, plat::kKeyReturn, plat::kKeyA, plat::kKeyLeftShift, plat::kKeyF1,
                         plat::kKeyUp, plat::kKeyDown, plat::kKeyLeft, plat::kKeyRight, plat::kKeyRightControl};
    for (int code : codes) plat::injectKey(code, true);
    update();
    int downCount = 0;
    // Summing the whole table, not just the ten codes, also catches a key stored under a wrong
    // index.
    for (int i = 0; i < 256; ++i) downCount += s_keyDown[i];
    EXPECT_EQ(downCount, static_cast<int>(std::size(codes)));
    for (int code : codes) EXPECT_EQ(s_keyPressed[code], 1) << code;
    // The window also hears them, by the same codes.
    bool sawEscape = false;
    for (const plat::Message& m : seenMessages()) sawEscape |= m.message == plat::kMsgKeyDown && m.wParam == 0x01;
    EXPECT_TRUE(sawEscape);
    // Codes no key has are ignored rather than stored anywhere.
    plat::injectKey(0x00, true);
    plat::injectKey(0xFF, true);
    plat::injectKey(-5, true);
    plat::injectKey(4096, true);
    update();
    EXPECT_EQ(s_keyDown[0x00], 0);
    EXPECT_EQ(s_keyDown[0xFF], 0);
}

TEST_F(InputTest, ClickNeedsTheReleaseWhereThePressWas) {
    moveTo(100, 100);
    left(true);
    EXPECT_EQ(s_leftPressed, 1);
    EXPECT_EQ(s_leftDown, 1);
    left(false);
    EXPECT_EQ(s_leftClick, 1);
    EXPECT_EQ(s_leftPressed, 0);

    // A full second passes so that the next press cannot pair with the click above as a
    // double-click.
    plat::advanceManualClock(1'000'000);
    left(true);
    moveTo(140, 100);
    // The first movement of a press is a drag: that frame reports the press position.
    EXPECT_EQ(s_mousePos, (InputPoint{100, 100}));
    moveTo(150, 100);
    left(false);
    EXPECT_EQ(s_leftClick, 0);
}

TEST_F(InputTest, DoubleClickNeedsTheSecondPressWithin600MsAtThePlace) {
    struct Case {
        int gapMs;
        int secondX;
        bool doubleClick;
    };
    for (const Case c : {Case{500, 200, true}, Case{700, 200, false}, Case{500, 230, false}}) {
        SCOPED_TRACE(c.gapMs);
        // Five seconds keep the clicks of one case from pairing with those of the case before.
        plat::advanceManualClock(5'000'000);
        moveTo(200, 200);
        left(true);
        EXPECT_EQ(s_leftDoubleClick, 0);
        left(false);
        // The clock takes microseconds, so 500 ms becomes 500,000. The frames in between add no
        // time of their own, which makes the gap exact.
        plat::advanceManualClock(static_cast<uint64_t>(c.gapMs) * 1000);
        // The third case moves 30 pixels away before the second press, which is too far for a
        // double-click even though 500 ms is within the limit.
        moveTo(c.secondX, 200);
        left(true);
        EXPECT_EQ(s_leftPressed, 1);
        EXPECT_EQ(s_leftDoubleClick, c.doubleClick ? 1 : 0);
        // Holding the completing press reads as up and its release gives no click.
        update();
        update();
        EXPECT_EQ(s_leftDown, c.doubleClick ? 0 : 1);
        left(false);
        EXPECT_EQ(s_leftClick, c.doubleClick ? 0 : 1);
    }
}

TEST_F(InputTest, RightButtonHasItsOwnClicksAndDoubleClicks) {
    moveTo(10, 10);
    plat::injectMouseButton(main_, 1, true);
    update();
    EXPECT_EQ(s_rightPressed, 1);
    plat::injectMouseButton(main_, 1, false);
    update();
    EXPECT_EQ(s_rightClick, 1);
    // 300 ms after the first click is well inside the limit.
    plat::advanceManualClock(300'000);
    plat::injectMouseButton(main_, 1, true);
    update();
    EXPECT_EQ(s_rightDoubleClick, 1);
    update();
    EXPECT_EQ(s_rightDown, 1) << "no hold for the right button";
}

TEST_F(InputTest, CursorIsClampedToTheInputRectangle) {
    // No rectangle given: the client area less one pixel.
    resetAll();
    openMainWindow(640, 480);
    ASSERT_EQ(cINPDEV::Init(main_, nullptr, nullptr), 1);
    struct Case {
        int x, y, wantX, wantY;
    };
    for (const Case c : {Case{700, 900, 639, 479}, Case{-30, 20, 0, 20}, Case{639, 479, 639, 479}, Case{5, -1, 5, 0}}) {
        moveTo(c.x, c.y);
        EXPECT_EQ(s_mousePos, (InputPoint{c.wantX, c.wantY})) << c.x << "," << c.y;
    }
    const InputRect rect{100, 50, 300, 250};
    ASSERT_EQ(cINPDEV::Init(main_, nullptr, &rect), 1);
    // The edges of a given rectangle are inclusive: y = 400 is held at 250 itself. The default
    // rectangle ends one pixel short of the client size, hence 639 and 479 above.
    moveTo(10, 400);
    EXPECT_EQ(s_mousePos, (InputPoint{100, 250}));
}

TEST_F(InputTest, WheelReachesOneFrameOnly) {
    plat::injectWheel(main_, -2);
    update();
    // A notch counts 120, so -2 notches give -240. Below, 3 notches give 360, where adding both
    // messages would give 480.
    EXPECT_EQ(s_wheel, -240);
    EXPECT_EQ(s_mouseMoved, 1);
    update();
    EXPECT_EQ(s_wheel, 0);
    // Several messages before one frame: the last one counts.
    plat::injectWheel(main_, 1);
    plat::injectWheel(main_, 3);
    update();
    EXPECT_EQ(s_wheel, 360);
}

TEST_F(InputTest, ClearDropsEdgesAndInitRefusesAfterErrors) {
    plat::injectKey(plat::kKeyA, true);
    update();
    // Clear wipes the published state but not the memory of which keys were down. The key is still
    // held, so the next update must not report a fresh press.
    cINPDEV::Clear();
    EXPECT_EQ(s_keyPressed[plat::kKeyA], 0);
    EXPECT_EQ(s_keyDown[plat::kKeyA], 0);
    update();
    EXPECT_EQ(s_keyPressed[plat::kKeyA], 0) << "the previous state was kept";

    // This raises the error count, which clearing the recorded boxes does not undo, so Init
    // refuses and writes a log line instead.
    showErrorMessage("x", "y");
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(cINPDEV::Init(main_, nullptr, nullptr), 0);
    EXPECT_STREQ(getLogRecord(logRecordCount() - 1), "passed cINPDEV::Init - because error count not zero");
}

TEST_F(InputTest, ReleasedDevicesFallBackToThePlainState) {
    struct GameObject : cINPDEV {};
    { GameObject gone; }
    EXPECT_FALSE(cINPDEV::devicesReady());
    plat::injectKey(plat::kKeyReturn, true);
    // The update inside moveTo also picks up the Return key. Without devices s_keyDown is indexed
    // by virtual-key code, so the game's own code for the same key reads 0.
    moveTo(30, 40);
    // The system's keyboard state, by virtual-key code.
    EXPECT_EQ(s_keyDown[plat::kVkReturn], 1);
    EXPECT_EQ(s_keyDown[plat::kKeyReturn], 0);
    EXPECT_EQ(s_mousePos, (InputPoint{30, 40}));
    EXPECT_EQ(s_mouseMoved, 0) << "no device, no movement";
}

}  // namespace
}  // namespace displaytest
