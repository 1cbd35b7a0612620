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
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0].x, 120);
    EXPECT_EQ(f[0].pressed, 1);
    EXPECT_EQ(f[1].click, 1);
    // The first click of the pair, two empty frames, the second press within the window.
    EXPECT_EQ(f[2].x, 300);
    EXPECT_EQ(f[2].doubleClick, 0);
    EXPECT_EQ(f[6].pressed, 1);
    EXPECT_EQ(f[6].doubleClick, 1);
    EXPECT_EQ(hand.framesPlayed(), 8);
    EXPECT_TRUE(hand.done());

    // The same pair with frames long enough to miss the double-click window.
    testkit::FrameDriver slow(main_, 400);
    slow.doubleClick(500, 400, 1);
    const std::vector<FrameInput> g = play(slow);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[3].pressed, 1);
    EXPECT_EQ(g[3].doubleClick, 0);
}

TEST_F(FrameDriverTest, ADragHoldsTheButtonAlongItsMovesAndKeysAndTheWheelArriveOnTheirFrames) {
    testkit::FrameDriver hand(main_, 16);
    hand.drag(100, 100, 200, 140, 4).key(plat::kKeyA, plat::kKeyLeftShift).wheel(-2);
    const std::vector<FrameInput> f = play(hand);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0].pressed, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i].down, 1) << i;
    EXPECT_EQ(f[1].x, 125);
    EXPECT_EQ(f[1].y, 110);
    EXPECT_EQ(f[4].x, 200);
    EXPECT_EQ(f[4].y, 140);
    int dragged = 0;
    for (int i = 0; i < 5; ++i) dragged += f[i].dragDone;
    EXPECT_EQ(dragged, 1);
    // Released on the move's end, not back at the start.
    EXPECT_EQ(f[5].down, 0);
    EXPECT_EQ(f[5].x, 200);
    EXPECT_EQ(f[6].key, 1);
    EXPECT_EQ(f[6].shift, 1);
    EXPECT_EQ(f[7].shift, 0);
    EXPECT_EQ(f[7].key, 0);
    EXPECT_NE(f[8].wheel, 0);
}

}  // namespace
}  // namespace displaytest
