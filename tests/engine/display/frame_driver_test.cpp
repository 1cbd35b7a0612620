// The test hand: a script of moves, clicks, double-clicks, drags, keys and wheel notches played
// one frame at a time through the window system's queue, read back by the game's input device.
#include "display_fixture.h"
#include "testkit/frame_driver.h"

namespace displaytest {
namespace {

struct FrameInput {
    int x, y, pressed, down, click, doubleClick, dragDone, wheel, shift, key;
};

class FrameDriverTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        openMainWindow(800, 600);
        ASSERT_EQ(cINPDEV::Init(main_, nullptr, nullptr), 1);
    }
    // Plays the whole script, one frame of input per step.
    std::vector<FrameInput> play(testkit::FrameDriver& hand) {
        std::vector<FrameInput> out;
        while (hand.step()) {
            pump();
            cINPDEV::Update();
            out.push_back({s_mousePos.x, s_mousePos.y, s_leftPressed, s_leftDown, s_leftClick, s_leftDoubleClick,
                           s_dragDone, s_wheel, s_keyDown[plat::kKeyLeftShift] ? 1 : 0,
                           s_keyPressed[plat::kKeyA]});
        }
        return out;
    }
};

TEST_F(FrameDriverTest, ClicksAndDoubleClicksLandOnTheirFramesAndTheClockDecidesTheDoubleClick) {
    testkit::FrameDriver hand(main_, 100);
    hand.click(120, 80).doubleClick(300, 200, 2);
    const std::vector<FrameInput> f = play(hand);
    ASSERT_EQ(f.size(), 10u);
    // The pointer arrives, then the press lands where it is.
    EXPECT_EQ(f[0].pressed, 0);
    EXPECT_EQ(f[1].pressed, 1);
    EXPECT_EQ(f[1].x, 120);
    EXPECT_EQ(f[1].y, 80);
    EXPECT_EQ(f[2].click, 1);
    // Elsewhere: no double click with the first one.
    EXPECT_EQ(f[4].pressed, 1);
    EXPECT_EQ(f[4].x, 300);
    EXPECT_EQ(f[4].doubleClick, 0);
    // Four frames of 100 ms after the first press of the pair: within the window.
    EXPECT_EQ(f[8].pressed, 1);
    EXPECT_EQ(f[8].doubleClick, 1);
    EXPECT_EQ(hand.framesPlayed(), 10);
    EXPECT_TRUE(hand.done());

    // The same pair with frames long enough to miss the double-click window.
    testkit::FrameDriver slow(main_, 400);
    slow.doubleClick(500, 400, 1);
    const std::vector<FrameInput> g = play(slow);
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[4].pressed, 1);
    EXPECT_EQ(g[4].doubleClick, 0);
}

TEST_F(FrameDriverTest, ADragHoldsTheButtonAlongItsMovesAndKeysAndTheWheelArriveOnTheirFrames) {
    testkit::FrameDriver hand(main_, 16);
    hand.drag(100, 100, 200, 140, 4).key(plat::kKeyA, plat::kKeyLeftShift).wheel(-2);
    const std::vector<FrameInput> f = play(hand);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[1].pressed, 1);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(f[i].down, 1) << i;
    // The first move of the press is the drag, reported at the press; the moves follow the line.
    EXPECT_EQ(f[1].dragDone, 0);
    EXPECT_EQ(f[2].dragDone, 1);
    EXPECT_EQ(f[2].x, 100);
    EXPECT_EQ(f[3].x, 150);
    EXPECT_EQ(f[3].y, 120);
    EXPECT_EQ(f[5].x, 200);
    EXPECT_EQ(f[5].y, 140);
    // Released at the move's end, not back at the start.
    EXPECT_EQ(f[6].down, 0);
    EXPECT_EQ(f[6].x, 200);
    EXPECT_EQ(f[7].key, 1);
    EXPECT_EQ(f[7].shift, 1);
    EXPECT_EQ(f[8].shift, 0);
    EXPECT_EQ(f[8].key, 0);
    EXPECT_NE(f[9].wheel, 0);
}

}  // namespace
}  // namespace displaytest
