// Text panes (ring of wrapped lines with a scroll position) and the scroll bar's
// arithmetic, arrows, paging and dragging.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text_lines.h"
#include "platform/clock.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

// Checks text panes and scroll bars through their positions, return values and drawn pixels. The
// base fixture selects solid 6 x 12 cell glyphs, so the pixel count of a run follows from its
// length, and each pane draws with the fixture's text object. The scroll bar fixture builds on
// this and adds a sprite with one colour per part. Mouse input reaches a bar as a series of
// Process calls, a press, then held calls, then a release, and the bar keeps its state between
// them.
class TextLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cell slots must exist before SetFont selects slot 0 from them.
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        // A shadow falls outside its glyph's cell and would reach into the next 12-pixel row.
        text.m_bShadow = 0;
    }
    void TearDown() override { testkit::resetUiState(); }

    testkit::UiSurface surface{200, 120};
    cTEXT text;
};

TEST_F(TextLinesTest, ViewFollowsNewLinesOnlyAtTheEnd) {
    cTEXTLINES pane;
    // 5 rows of 12 pixels (gap 0), 120 pixels wide.
    ASSERT_TRUE(pane.InitSimple({0, 0, 119, 59}, &text, 32, 64));
    EXPECT_EQ(pane.m_iVisibleRows, 5);
    for (int i = 1; i <= 10; ++i) pane.AddLine(0xFFFFFF, std::to_string(i).c_str(), 1);
    EXPECT_EQ(pane.m_iPosition, 5);
    // Row 0 shows line index 5, the sixth line added; y 59 is the last pixel of row 4, index 9.
    EXPECT_STREQ(pane.GetColumn(pane.HitTest(3, 2), 0), "6");
    EXPECT_STREQ(pane.GetColumn(pane.HitTest(3, 59), 0), "10");
    EXPECT_EQ(pane.HitTest(3, 60), -1);
    EXPECT_EQ(pane.Draw(), 5);
    pane.SetScroll(0);
    pane.AddLine(0xFFFFFF, "11", 1);
    EXPECT_EQ(pane.m_iPosition, 0) << "a reader who scrolled up keeps the place";
    pane.SetScroll(1000);
    // Clamped to the last full view: 11 rows less 5 visible.
    EXPECT_EQ(pane.m_iPosition, 6);
}

TEST_F(TextLinesTest, FullRingDropsItsOldestLine) {
    cTEXTLINES pane;
    ASSERT_TRUE(pane.InitSimple({0, 0, 119, 59}, &text, 256, 16));
    // One line more than the ring holds, so "0" is dropped and index 0 now means the line "1".
    for (int i = 0; i < 257; ++i) pane.AddLine(0, std::to_string(i).c_str(), 1);
    EXPECT_EQ(pane.m_iCount, 256);
    EXPECT_STREQ(pane.GetColumn(0, 0), "1");
    EXPECT_STREQ(pane.GetColumn(255, 0), "256");
    EXPECT_EQ(pane.m_iTotalRows, 256);
    pane.RemoveOldest();
    EXPECT_EQ(pane.m_iCount, 255);
    EXPECT_STREQ(pane.GetColumn(0, 0), "2");
    EXPECT_EQ(pane.GetColumn(0, 1), nullptr) << "no such column";
}

TEST_F(TextLinesTest, WrappedLinesTakeSeveralRowsAndDrawFromTheScrolledRow) {
    cTEXTLINES pane;
    ASSERT_TRUE(pane.InitSimple({0, 0, 29, 35}, &text, 8, 64));  // 5 characters, 3 rows
    pane.AddLine(0xFFFFFF, "abc de fgh", 1);                      // 3 rows
    pane.AddLine(0x0000FF, "xy", 1);
    EXPECT_EQ(pane.m_iTotalRows, 4);
    // The view starts at a row, not a line: 4 rows less 3 visible is 1, which hides "abc" but
    // keeps the rest of its line.
    EXPECT_EQ(pane.m_iPosition, 1);
    surface.clear();
    EXPECT_EQ(pane.Draw(), 3);
    // Rows "de", "fgh", then the red "xy".
    EXPECT_EQ(surface.count(0, 0, 12, 12, testkit::uiPixel(0xFFFFFF)), 144);
    EXPECT_EQ(surface.count(12, 0, 30, 12, testkit::uiPixel(0xFFFFFF)), 0);
    EXPECT_EQ(surface.count(0, 24, 12, 36, testkit::uiPixel(0x0000FF)), 144);
    // The highlighted line is drawn inverse: its glyphs in the colour's complement.
    pane.SetHighlight(1);
    EXPECT_EQ(pane.GetHighlight(), 1);
    surface.clear();
    pane.Draw();
    EXPECT_EQ(surface.count(0, 24, 12, 36, testkit::uiPixel(0x0000FF)), 0);
    EXPECT_GT(surface.count(0, 24, 12, 36, testkit::uiPixel(0xFFFF00)), 0);
    pane.SetHighlight(-1);
    // A longer text than the column is cut on a character boundary.
    std::string big = "q";
    // 81 bytes in all. A 64-byte column leaves 63 before the terminator: "q" and 31 whole pairs.
    for (int i = 0; i < 40; ++i) big += "\x82\xa0";
    pane.AddLine(0, big.c_str(), 1);
    EXPECT_EQ(std::strlen(pane.GetLastColumn(0)), 63u);
}

TEST_F(TextLinesTest, HistoryWalksTypedLines) {
    cTEXTLINES pane;
    ASSERT_TRUE(pane.InitSimple({0, 0, 119, 59}, &text, 4, 16));
    pane.AddLine(0, "one", 1);
    pane.AddLine(0, "two", 1);
    pane.ResetHistory();
    EXPECT_STREQ(pane.HistoryPrev(0), "two");
    EXPECT_STREQ(pane.HistoryPrev(0), "one");
    EXPECT_STREQ(pane.HistoryPrev(0), "one") << "stays on the oldest";
    // The first step forward from the oldest line gives that line again; only the next one reaches
    // "two".
    EXPECT_STREQ(pane.HistoryNext(0), "one");
    EXPECT_STREQ(pane.HistoryNext(0), "two");
}

class ScrollBarTest : public TextLinesTest {
protected:
    void SetUp() override {
        TextLinesTest::SetUp();
        // Frames: 0 arrow (10 x 10), 1 thumb head/tail (10 x 2), 2 thumb body (10 x 200).
        ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("bar.sd"),
                                             {{10, 10, 0x7C00}, {10, 2, 0x03E0}, {10, 200, 0x001F}}));
        // Entries 0 and 4 are the arrows; entries 8 to 10 are the thumb's head, body and tail,
        // with frame 1 serving both ends.
        const int frames[14] = {0, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF,
                                1, 2,      1,      0xFFFF, 0xFFFF, 0xFFFF};
        bar.Init(&sprite, 0, frames);
        // Track length = 115 - 2 x (2 + 10) - 1 = 90.
        bar.SetPosition(100, 0, 115);
        bar.SetRange(100, 10);
        // The button capture is shared beyond this bar, so a press left by an earlier test must
        // not carry over.
        resetButtonCapture();
    }

    testkit::TempDir dir;
    // Declared before the bar, which is given its address, so it is destroyed after it.
    cSPRITE sprite;
    cSCROLLBAR bar;
};

TEST_F(ScrollBarTest, ThumbSizeAndPositionFollowTheRange) {
    EXPECT_EQ(bar.m_iTrackLength, 90);
    // 90 x 10 / 100, the visible share of the track.
    EXPECT_EQ(bar.ThumbLength(), 9);
    bar.SetScroll(45);
    EXPECT_EQ(bar.ThumbOffset(), 40);  // (90 - 9) x 45 / 90
    bar.SetScroll(500);
    EXPECT_EQ(bar.m_iPosition, 90);
    // Five rows fit in a view of ten, so the position falls to 0 and a press on the track does
    // nothing.
    bar.SetRange(5, 10);
    EXPECT_EQ(bar.m_iPosition, 0);
    EXPECT_EQ(bar.Process(105, 50, nullptr, 1, 1), 0);
}

TEST_F(ScrollBarTest, ArrowsRepeatAfterHalfASecond) {
    plat::useManualClock(1'000'000);
    bar.Process(105, 105, nullptr, 1, 1);  // arrow 2 is at y 105..114
    EXPECT_EQ(bar.m_iPosition, 1);
    plat::advanceManualClock(100'000);
    bar.Process(105, 105, nullptr, 0, 1);
    EXPECT_EQ(bar.m_iPosition, 1);
    plat::advanceManualClock(400'000);
    // 500,000 microseconds after the press the repeat starts; from then on each held call steps,
    // even with the clock standing still.
    EXPECT_EQ(bar.Process(105, 105, nullptr, 0, 1), 1);
    EXPECT_EQ(bar.m_iPosition, 2);
    bar.Process(105, 105, nullptr, 0, 1);
    EXPECT_EQ(bar.m_iPosition, 3);
    bar.Process(105, 5, nullptr, 1, 1);  // arrow 1
    EXPECT_EQ(bar.m_iPosition, 2);
    plat::useSystemClock();
}

TEST_F(ScrollBarTest, TrackClicksPageAndTheThumbDrags) {
    EXPECT_EQ(bar.Process(105, 80, nullptr, 1, 1), 1);  // below the thumb
    // Rows 0 to 9 were in view and 9 to 18 are now, so one row stays in sight.
    EXPECT_EQ(bar.m_iPosition, 9);
    // The release ends this press, so that the next one can take hold of the thumb.
    bar.Process(105, 80, nullptr, 0, 0);
    bar.SetScroll(0);
    // The thumb spans 10 .. 10 + 4 + 9; drag it 200 pixels down.
    EXPECT_EQ(bar.Process(105, 15, nullptr, 1, 1), 1);
    EXPECT_TRUE(bar.m_bDragging);
    // The thumb has only 90 - 9 = 81 pixels of travel, so both this move and the one back to y 0
    // run past an end and are clamped. The drag goes on outside the bar until the release.
    bar.Process(105, 215, nullptr, 0, 1);
    EXPECT_EQ(bar.m_iPosition, 90);
    bar.Process(105, 0, nullptr, 0, 1);
    EXPECT_EQ(bar.m_iPosition, 0);
    bar.Process(105, 0, nullptr, 0, 0);
    EXPECT_FALSE(bar.m_bDragging);
}

TEST_F(ScrollBarTest, DrawsTrackArrowsAndThumb) {
    surface.clear();
    bar.Draw();
    EXPECT_EQ(surface.at(105, 5), 0x7C00);   // arrow 1
    EXPECT_EQ(surface.at(105, 10), 0x03E0);  // thumb head at the track start
    // The body frame is 200 pixels high, but only the thumb length of 9 is drawn, y 12 to 20.
    EXPECT_EQ(surface.at(105, 15), 0x001F);  // body
    EXPECT_EQ(surface.at(105, 21), 0x03E0);  // tail after 2 + 9
    EXPECT_NE(surface.at(105, 60), 0);       // half-filled track
    EXPECT_EQ(surface.at(105, 110), 0x7C00); // arrow 2
}

}  // namespace
