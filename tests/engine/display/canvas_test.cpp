/*
 * Draws frames through the canvas on a headless window and compares the pixels shown with a
 * computed pattern. Most tests open a window, call Init and then run whole frames, with shakes,
 * fade steps or window changes in between. The canvas, the render target and the error count are
 * globals, so the fixture resets them around a test. The layer presenter gets most of the
 * coverage, a surface presenter is checked for the same picture, and the fade arithmetic is tested
 * on plain arrays without a window.
 */
#include <cstdio>
#include <cstdlib>

#include "display_fixture.h"
#include "engine/display/fade_blend.h"

namespace displaytest {
namespace {

using plat::xrgbFromRgb555;

class CanvasTest : public DisplayTest {};

// The layouts the client opens: the buffer row is the width raised to a multiple of 4, and
// the screen shows exactly the client area of the back buffer.
TEST_F(CanvasTest, PresentsTheBackBufferForEachLayout) {
    struct Layout {
        int width, height, rowWidth;
    };
    // 801 rounds up to 804 and 1219 to 1220, while 800 is already a multiple of 4. The extra
    // columns exist in the buffer but must not reach the screen.
    for (const Layout& l : {Layout{800, 600, 800}, Layout{801, 600, 804}, Layout{1219, 897, 1220}}) {
        SCOPED_TRACE(l.width);
        // The loop reuses the global canvas, so the previous layout's window and canvas state have
        // to go before the next Init.
        resetAll();
        openMainWindow(l.width, l.height);
        ASSERT_EQ(s_canvas.Init(main_, l.width, l.height, 16, 0, kPresenterLayer), 1);
        EXPECT_EQ(s_pixelFormat, PIXFMT_RGB555);
        frame([] {
            EXPECT_EQ(s_canvasLocked, 1);
            drawPattern();
        });
        EXPECT_EQ(s_renderTarget.width, l.rowWidth);
        EXPECT_EQ(s_renderTarget.height, l.height);
        EXPECT_EQ(s_canvasLocked, 0);
        EXPECT_TRUE(plat::isLayerVisible(s_canvas.m_layer.m_layer));

        const Shown s = shown();
        ASSERT_EQ(s.width, l.width);
        ASSERT_EQ(s.height, l.height);
        // Mismatches are counted and checked once, since a bad frame could otherwise report about
        // a million failures.
        int wrong = 0;
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) wrong += s.at(x, y) != xrgbFromRgb555(pattern(x, y));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CanvasTest, ConversionWidensEachChannelToTheFullRange) {
    // A five-bit value v widens to v * 8 + v / 4, so 31 gives 248 + 7 = 255 and full white stays
    // full white.
    EXPECT_EQ(xrgbFromRgb555(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(xrgbFromRgb555(0x0000), 0x000000u);
    EXPECT_EQ(xrgbFromRgb555(31 << 10), 0xFF0000u);
    EXPECT_EQ(xrgbFromRgb555(16 << 5), 0x008400u);  // 16 -> 128 + 4
    EXPECT_EQ(xrgbFromRgb555(0x8000 | 1), 0x000008u);  // the unused top bit is ignored
}

TEST_F(CanvasTest, ShakeLeavesBlackStripsForOneFrameOnly) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    frame();
    s_canvas.shake(5, -3);
    frame();
    Shown s = shown();
    // Shifted 5 right and 3 up: black on the left 5 columns and the bottom 3 rows.
    int wrong = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool strip = x < 5 || y >= 597;
            // The source pixel is found by undoing the shift: screen pixel (5, 0) shows pattern(0,
            // 3). Row 597 is the first black one because 600 - 3 = 597.
            const uint32_t want = strip ? 0u : xrgbFromRgb555(pattern(x - 5, y + 3));
            wrong += s.at(x, y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);

    frame();
    s = shown();
    EXPECT_EQ(s.at(0, 0), xrgbFromRgb555(pattern(0, 0)));
    EXPECT_EQ(s.at(799, 599), xrgbFromRgb555(pattern(799, 599)));
    EXPECT_EQ(s_canvas.m_layer.m_bShake, 0);
}

// The blend of two pixels per word must equal the per-channel rule with truncated products.
TEST(FadeBlend, PairArithmeticMatchesTheChannelRule) {
    // Both products are truncated before they are added. White over white at level 16 therefore
    // gives 15 + 15 = 30 rather than 31, and a blend that adds first and divides once would not
    // match.
    auto channel = [](int p, int c, int level) { return p * level / 32 + c * (32 - level) / 32; };
    auto ref555 = [&](uint16_t p, uint16_t c, int level) {
        int r = channel((p >> 10) & 31, (c >> 10) & 31, level);
        int g = channel((p >> 5) & 31, (c >> 5) & 31, level);
        int b = channel(p & 31, c & 31, level);
        return static_cast<uint16_t>(r << 10 | g << 5 | b);
    };
    auto ref565 = [&](uint16_t p, uint16_t c, int level) {
        int r = channel((p >> 11) & 31, (c >> 11) & 31, level);
        int g = channel((p >> 5) & 63, (c >> 5) & 63, level);
        int b = channel(p & 31, c & 31, level);
        return static_cast<uint16_t>(r << 11 | g << 5 | b);
    };
    // A fixed seed gives the same pixels on every run. The shift by 8 skips the lowest bits, which
    // repeat after short periods in this kind of generator.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint16_t>(seed >> 8);
    };
    // The odd length leaves one pixel over after the pairs, so the tail of the blend is covered as
    // well.
    std::vector<uint16_t> src(257), out(257);
    for (int level = 0; level <= 32; ++level) {
        for (uint16_t colour : {uint16_t(0), uint16_t(0x7FFF), uint16_t(0x1234), uint16_t(0xFFFF)}) {
            for (auto& p : src) p = next();
            // The first pair holds full channels, where a carry from one pixel into its neighbour
            // would show. The second pixel also has its top bit set, which the 555 blend must
            // ignore.
            src[0] = 0x7FFF;
            src[1] = 0xFFFF;
            fadeBlend555(out.data(), src.data(), 257, level, colour & 0x7FFF);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(out[i], ref555(src[i] & 0x7FFF, colour & 0x7FFF, level)) << level << " " << i;
            fadeBlend565(out.data(), src.data(), 257, level, colour);
            for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(out[i], ref565(src[i], colour, level)) << level << " " << i;
        }
    }
}

TEST_F(CanvasTest, FadeOutByEightReachesBlackAfterFourSteps) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    s_canvas.fadeOut(0, 8);
    // The level starts from 32 and drops by 8 per step. The fifth step checks that it stays at 0
    // instead of going negative.
    const int levels[] = {24, 16, 8, 0, 0};
    for (int expected : levels) {
        s_canvas.fadeStep();
        EXPECT_EQ(s_canvas.m_layer.m_fade.level, expected);
    }
    // Level 16 on the way down: 31 * 16 / 32 truncates to 15 in every channel of white.
    s_canvas.fadeOut(0, 8);
    // Starting the fade again puts the level back to full, so these two steps go 32, 24, 16.
    s_canvas.fadeStep();
    s_canvas.fadeStep();
    frame([] { std::fill_n(s_renderTarget.pixels, s_renderTarget.width * s_renderTarget.height, uint16_t(0x7FFF)); });
    EXPECT_EQ(shown().at(10, 10), xrgbFromRgb555(15 << 10 | 15 << 5 | 15));
    EXPECT_EQ(s_canvas.m_layer.isFadeOutDone(), 0);

    // Two more steps take the level from 16 through 8 to 0, and the frames after that are black.
    s_canvas.fadeStep();
    s_canvas.fadeStep();
    for (int i = 0; i < 2; ++i) {
        frame();
        EXPECT_EQ(shown().at(123, 45), 0u);
        EXPECT_EQ(s_canvas.m_layer.isFadeOutDone(), 1) << "set again at every present";
        EXPECT_EQ(s_canvas.m_layer.isFadeOutDone(), 0) << "reading clears it";
    }
}

TEST_F(CanvasTest, FadeInEndsWithThePictureUnchangedAndALevelAloneIsNotDrawn) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    s_canvas.fadeIn(0x7FFF, 12);
    frame();
    EXPECT_EQ(shown().at(3, 4), 0xFFFFFFu) << "level 0 of a fade in is all fade colour";
    EXPECT_EQ(s_canvas.m_layer.isFadeInDone(), 0);
    // Steps of 12 go 12, 24 and then 36, which is held at 32.
    for (int i = 0; i < 3; ++i) s_canvas.fadeStep();
    EXPECT_EQ(s_canvas.m_layer.m_fade.level, 32);
    frame();
    EXPECT_EQ(shown().at(3, 4), xrgbFromRgb555(pattern(3, 4)));
    EXPECT_EQ(s_canvas.m_layer.isFadeInDone(), 1);

    // The second argument is a percentage: 50 percent of 32 is 16. With no fade running, the frame
    // must still show the plain pattern.
    s_canvas.setFadeLevel(0, 50);
    EXPECT_EQ(s_canvas.m_layer.m_fade.level, 16);
    frame();
    EXPECT_EQ(shown().at(3, 4), xrgbFromRgb555(pattern(3, 4)));
}

// An edit box over the picture: the first frame is copied into the main window while the
// layer still shows, the second hides the layer, later ones leave the box's rectangle
// alone; once hidden, the layer returns over a black client area.
TEST_F(CanvasTest, VisibleChildWindowsMoveFramesIntoTheMainWindow) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    const plat::WindowId edit = openChild(100, 200, 50, 20, false);
    // The canvas looks through this list for visible children. A hidden box, an empty slot and an
    // unknown id must all leave the layer in use.
    s_childWindows.push_back(edit);
    s_childWindows.push_back(0);          // emptied slot
    s_childWindows.push_back(edit + 99);  // never a window
    frame();
    const plat::LayerId layer = s_canvas.m_layer.m_layer;
    EXPECT_TRUE(plat::isLayerVisible(layer));

    plat::showWindow(edit, true);
    frame();
    EXPECT_TRUE(plat::isLayerVisible(layer)) << "first frame: layer still shown";
    frame();
    EXPECT_FALSE(plat::isLayerVisible(layer)) << "second frame: layer hidden";

    // Now the window itself shows the frames, around the edit box.
    plat::fillWindowRect(main_, {100, 200, 150, 220}, 0x123456);
    frame([] {
        drawPattern();
        // pattern(0, 0) is 0, so a red corner proves that this frame was copied and not left over
        // from an earlier one.
        s_renderTarget.pixels[0] = 0x7C00;
    });
    Shown s = shown();
    EXPECT_EQ(s.at(0, 0), 0xFF0000u);
    EXPECT_EQ(s.at(120, 210), 0x123456u) << "the edit box's rectangle is not drawn over";
    EXPECT_EQ(s.at(99, 210), xrgbFromRgb555(pattern(99, 210)));
    EXPECT_FALSE(plat::isLayerVisible(layer));

    plat::showWindow(edit, false);
    frame();
    EXPECT_TRUE(plat::isLayerVisible(layer));
    s = shown();
    EXPECT_EQ(s.at(120, 210), xrgbFromRgb555(pattern(120, 210)));
    // Under the layer the window's own picture was blackened before it came back.
    std::vector<uint32_t> under;
    // Hiding the layer by hand uncovers the main window's own pixels for reading.
    plat::showLayer(layer, false);
    s = shown();
    EXPECT_EQ(s.at(120, 210), 0u);
    EXPECT_EQ(s.at(5, 5), 0u);
}

TEST_F(CanvasTest, MinimisedWindowTakesTheWindowCopyAndKeepsWorking) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    frame();
    plat::minimiseWindow(main_);
    // The count is taken after minimising, so a rise can come only from the frame drawn in that
    // state.
    const uint64_t before = plat::presentedFrameCount(main_);
    frame();
    EXPECT_GT(plat::presentedFrameCount(main_), before);
    plat::restoreWindow(main_);
    frame();
    EXPECT_EQ(shown().at(7, 7), xrgbFromRgb555(pattern(7, 7)));
}

TEST_F(CanvasTest, LayerFollowsTheMainWindowWhenItMoves) {
    openMainWindow(800, 600, 40, 30);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    frame();
    plat::moveWindow(main_, 200, 100);
    // pump delivers the waiting messages to mainProc, which records them and passes them to
    // handleDisplayMessage. No frame is drawn after the move, so the checks below see the old
    // picture in its new place.
    pump();
    bool sawMove = false;
    // The move message carries x in the low 16 bits of lParam and y in the bits above.
    for (const plat::Message& m : seenMessages()) sawMove |= m.message == plat::kMsgMove && m.lParam == (200 | 100 << 16);
    EXPECT_TRUE(sawMove);
    // The layer sits at the new client origin: the whole picture is still in place.
    EXPECT_EQ(shown().at(0, 0), xrgbFromRgb555(pattern(0, 0)));
    EXPECT_EQ(shown().at(799, 599), xrgbFromRgb555(pattern(799, 599)));
}

TEST_F(CanvasTest, PresentWithoutLockDrawsNothingAndLockIsNotReentrant) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    // A present with no frame locked returns 0 and must not raise the window's frame count.
    EXPECT_EQ(s_canvas.m_layer.present(), 0);
    EXPECT_EQ(plat::presentedFrameCount(main_), 0u);
    ASSERT_EQ(s_canvas.Lock(), 1);
    EXPECT_EQ(s_canvas.Lock(), 0);

    CanvasDC* slot = nullptr;
    EXPECT_EQ(s_canvas.getDC(&slot), 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->pixels, s_renderTarget.pixels);
    EXPECT_EQ(s_canvas.getDC(&slot), 0) << "a slot already holding a context";
    // Present gives back the context held in s_textDC and clears the pointer, so text code cannot
    // draw with it after the frame has ended.
    s_textDC = slot;
    s_canvas.Present();
    EXPECT_EQ(s_textDC, nullptr);
    CanvasDC* after = nullptr;
    EXPECT_EQ(s_canvas.getDC(&after), 0) << "no context outside Lock and Present";

    plat::destroyWindow(main_);
    EXPECT_EQ(s_canvas.Lock(), 0);
    EXPECT_EQ(s_canvas.m_layer.beginFrame(), 0);
}

TEST_F(CanvasTest, InitRefusesAfterAnErrorAndForAWindowThatIsGone) {
    openMainWindow(800, 600);
    // The unknown window makes Init fail, show a box and raise the error count. That count alone
    // makes the second Init refuse, although its window exists.
    EXPECT_EQ(s_canvas.Init(main_ + 1000, 800, 600, 16, 0, kPresenterLayer), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "error in CCanvas::Init");

    // Clearing the boxes does not touch the error count. It just lets the empty list below prove
    // that the second refusal is silent.
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 0) << "the error count is not zero";
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

TEST_F(CanvasTest, SecondCanvasComplainsAndGoesOn) {
    {
        // s_canvas already exists, so constructing another one reports an error but still
        // completes. The count of 1 after the block shows that destruction adds no second error.
        CCanvas another;
        ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "error in CCanvas::CCanvas()");
    }
    EXPECT_EQ(s_errorCount, 1);
}

TEST_F(CanvasTest, FullScreenChangesToTheLayoutAndBack) {
    openMainWindow(800, 600);
    // The fifth argument asks for full screen, and release has to put the window back.
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 1, kPresenterLayer), 1);
    EXPECT_TRUE(plat::isFullscreen(main_));
    EXPECT_EQ(plat::clientRect(main_).width(), 800);
    EXPECT_EQ(plat::clientRect(main_).height(), 600);
    frame();
    EXPECT_EQ(shown().at(799, 599), xrgbFromRgb555(pattern(799, 599)));
    s_canvas.release();
    EXPECT_FALSE(plat::isFullscreen(main_));
}

// The surface presenter (types 0 and 1) shows the same picture, fades and shakes alike.
TEST_F(CanvasTest, SurfacePresenterShowsFadesAndShakes) {
    openMainWindow(800, 600);
    ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterSurface), 1);
    EXPECT_EQ(s_pixelFormat, PIXFMT_RGB555);
    EXPECT_STREQ(getLogRecord(logRecordCount() - 1), "Pixel Format : RGB555");
    frame();
    EXPECT_EQ(shown().at(17, 3), xrgbFromRgb555(pattern(17, 3)));
    s_canvas.shake(-4, 2);
    frame();
    Shown s = shown();
    EXPECT_EQ(s.at(10, 0), 0u);
    // With a shift of 4 left and 2 down, screen (10, 5) shows pattern(14, 3). Rows 0 and 1 and
    // columns 796 to 799 are black.
    EXPECT_EQ(s.at(10, 5), xrgbFromRgb555(pattern(14, 3)));
    EXPECT_EQ(s.at(797, 100), 0u);
    s_canvas.fadeOut(0, 32);
    // A step of 32 covers the whole range, so one call reaches black.
    s_canvas.fadeStep();
    frame();
    EXPECT_EQ(shown().at(17, 3), 0u);
    // The fade state of this presenter lives in m_ddraw, not in m_layer as in the tests above.
    EXPECT_EQ(s_canvas.m_ddraw.isFadeOutDone(), 1);
}

}  // namespace
}  // namespace displaytest
