// Framed boxes, the mouse tooltip's lifetime and placement, the popup menu and the
// drop-down list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

constexpr uint16_t kCorner = 0x7C00, kBandH = 0x03E0, kBandV = 0x001F;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("frame.sd"),
                                             {{4, 4, kCorner}, {300, 3, kBandH}, {3, 300, kBandV}}));
        desc.leftTop = desc.rightTop = desc.leftBottom = desc.rightBottom = 0;
        desc.topBorder = desc.bottomBorder = 1;
        desc.leftBorder = desc.rightBorder = 2;
        desc.text = &text;
        desc.sprite = &sprite;
    }
    void TearDown() override {
        resetFrameBox();
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        plat::useSystemClock();
        testkit::resetUiState();
    }

    testkit::UiSurface surface{200, 150};
    testkit::TempDir dir;
    cSPRITE sprite;
    cTEXT text;
    TooltipDesc desc;
};

TEST_F(FrameTest, InitNamesTheFirstMissingPiece) {
    CTooltip box;
    TooltipDesc bad = desc;
    bad.bottomBorder = -1;
    bad.leftBorder = -1;
    box.init(bad);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_NE(plat::recordedMessageBoxes().back().text.find("m_iBottomBorder image not setting"), std::string::npos);
    EXPECT_EQ(box.m_bEnabled, 0);
    EXPECT_EQ(box.init(desc), 1);
    EXPECT_EQ(box.m_iLeftWidth, 4);
    EXPECT_EQ(box.m_iTopBand, 3);
}

TEST_F(FrameTest, FrameDrawsCornersBandsAndFill) {
    CTooltip box;
    ASSERT_EQ(box.init(desc), 1);
    box.DrawFrame({10, 10, 59, 39}, testkit::uiPixel(0xFFFFFF), 32, 0, 0);
    EXPECT_EQ(surface.at(10, 10), kCorner);
    EXPECT_EQ(surface.at(59, 39), kCorner);
    EXPECT_EQ(surface.at(56, 36), kCorner);
    EXPECT_EQ(surface.at(30, 10), kBandH);
    EXPECT_EQ(surface.at(30, 39), kBandH);
    EXPECT_EQ(surface.at(55, 39), kBandH) << "the bottom band reaches the corner";
    EXPECT_EQ(surface.at(10, 25), kBandV);
    EXPECT_EQ(surface.at(59, 25), kBandV);
    EXPECT_EQ(surface.at(30, 25), testkit::uiPixel(0xFFFFFF));
    EXPECT_EQ(surface.at(60, 25), 0);
    EXPECT_EQ(surface.at(30, 40), 0);

    // The outset border: the eight pieces moved out by the corners' sizes, with no fill.
    surface.clear();
    box.DrawBorderOutset({20, 20, 49, 29});
    EXPECT_EQ(surface.at(16, 16), kCorner);
    EXPECT_EQ(surface.at(53, 33), kCorner);
    EXPECT_EQ(surface.at(30, 16), kBandH);
    EXPECT_EQ(surface.at(16, 25), kBandV);
    EXPECT_EQ(surface.at(30, 25), 0);

    // The text box: the fill inside the bands, the border, the text inside the margins.
    surface.clear();
    const uint16_t blue = testkit::uiPixel(0x0000FF);
    box.DrawBox({10, 10, 109, 49}, 0xFFFFFF, blue, "A", 0, 32);
    EXPECT_EQ(surface.at(10, 10), kCorner);
    EXPECT_EQ(surface.at(80, 40), blue);
    EXPECT_EQ(surface.count(16, 16, 22, 28, testkit::uiPixel(0xFFFFFF)), 72) << "A at the corner and margin";
    EXPECT_EQ(text.m_bJustify, 1);
}

TEST_F(FrameTest, TooltipStaysWhileAskedAndGoesAfterItsKeepTime) {
    ASSERT_EQ(s_frameBox.init(desc), 1);
    const TextRect anchor{20, 20, 40, 40};
    s_frameBox.popupTip(&anchor, 25, 25, nullptr, 0xFFFFFF, "first", 0, -1);
    s_frameBox.Update(25, 25);
    plat::advanceManualClock(100'000);
    s_frameBox.popupTip(&anchor, 25, 25, nullptr, 0xFFFFFF, "first", 0, -1);
    plat::advanceManualClock(150'000);
    s_frameBox.Update(25, 25);
    EXPECT_TRUE(s_frameBox.m_bActive) << "asked again within 200 ms";
    s_frameBox.popupTip(&anchor, 25, 25, nullptr, 0xFFFFFF, "second", 0, -1);
    EXPECT_STREQ(s_frameBox.m_pszText, "second");
    plat::advanceManualClock(250'000);
    s_frameBox.Update(25, 25);
    EXPECT_FALSE(s_frameBox.m_bActive) << "the owner stopped asking";
    // The mouse leaving the anchor ends a hover tooltip at once.
    s_frameBox.popupTip(&anchor, 25, 25, nullptr, 0xFFFFFF, "hover", 0, -1);
    s_frameBox.Update(41, 25);
    EXPECT_FALSE(s_frameBox.m_bActive);
    // A timed one ignores the mouse and lasts its time.
    s_frameBox.popupTip(&anchor, 25, 25, nullptr, 0xFFFFFF, "timed", 0, 3000);
    s_frameBox.Update(150, 150);
    plat::advanceManualClock(2'900'000);
    s_frameBox.Update(150, 150);
    EXPECT_TRUE(s_frameBox.m_bActive);
    plat::advanceManualClock(100'000);
    s_frameBox.Update(150, 150);
    EXPECT_FALSE(s_frameBox.m_bActive);
}

TEST_F(FrameTest, TooltipNearTheRightEdgeMovesLeftAndDrawsItsText) {
    ASSERT_EQ(s_frameBox.init(desc), 1);
    s_frameBox.popupTip(nullptr, 190, 10, nullptr, 0xFFFFFF, "abc", 0, 1000);
    s_frameBox.Draw();
    // Width: 18 of text + 4 + 4 of corners + 2 x 2 of margins = 30; it ends at 200 - 5.
    EXPECT_EQ(s_frameBox.m_iBoxWidth, 30);
    EXPECT_EQ(s_frameBox.m_iX, 165);
    EXPECT_EQ(s_frameBox.m_iRight, 195);
    EXPECT_EQ(surface.at(165, 10), kCorner);
    EXPECT_EQ(surface.count(171, 16, 189, 28, testkit::uiPixel(0xFFFFFF)), 18 * 12);
    // Data longer than the buffer is cut, never written past it.
    std::string big(5000, 'x');
    s_frameBox.popupTip(nullptr, 0, 0, nullptr, 0xFFFFFF, big.c_str(), 0, 1000);
    EXPECT_EQ(std::strlen(s_frameBox.m_pszText), 2095u);
}

// A tooltip kept above a line ends there; the next tooltip is laid out at its own place again.
TEST_F(FrameTest, TooltipKeptAboveALineEndsThereUntilTheNextOne) {
    ASSERT_EQ(s_frameBox.init(desc), 1);
    s_frameBox.popupTip(nullptr, 10, 80, nullptr, 0xFFFFFF, "abc", 0, 1000);
    s_frameBox.keepAbove(90);
    s_frameBox.Draw();
    EXPECT_EQ(s_frameBox.m_iBottom, 90);
    EXPECT_EQ(s_frameBox.m_iY, 90 - s_frameBox.m_iBoxHeight);
    s_frameBox.popupTip(nullptr, 10, 80, nullptr, 0xFFFFFF, "abcd", 0, 1000);
    s_frameBox.Draw();
    EXPECT_EQ(s_frameBox.m_iY, 80);
}

TEST_F(FrameTest, PopupMenuStaysOnScreenAndSelectsByMouseAndKeys) {
    ASSERT_EQ(s_frameBox.init(desc), 1);
    PopupDesc pd;
    pd.frame = &s_frameBox;
    pd.text = &text;
    pd.capacity = 3;
    pd.itemTextSize = 8;
    ASSERT_EQ(s_popupMenu.Init(pd), 1);
    s_popupMenu.Open(190, 140);
    s_popupMenu.AddItem(11, "one");
    s_popupMenu.AddItem(22, "two");
    s_popupMenu.AddItem(33, "three");
    EXPECT_EQ(s_popupMenu.AddItem(44, "four"), 0);
    EXPECT_EQ(s_popupMenu.Process(0, 0, 1, 0, 0), -1) << "not drawn yet";
    s_popupMenu.Draw();
    // 30 wide and 3 x 16 - 4 = 44 high, pushed back inside 200 - 10 and 150 - 10.
    EXPECT_EQ(s_popupMenu.m_iRight, 190);
    EXPECT_EQ(s_popupMenu.m_iLeft, 160);
    EXPECT_EQ(s_popupMenu.m_iBottom, 140);
    EXPECT_EQ(s_popupMenu.m_iTop, 96);
    EXPECT_EQ(s_popupMenu.Process(170, 96 + 16 + 3, 0, 0, 0), -1);
    EXPECT_EQ(s_popupMenu.m_iHighlight, 1);
    EXPECT_EQ(s_popupMenu.Process(170, 96 + 16 + 3, 1, 0, 0), 22);
    EXPECT_FALSE(s_popupMenu.m_bOpen);

    s_popupMenu.Open(10, 10);
    s_popupMenu.AddItem(11, "one");
    s_popupMenu.AddItem(22, "two");
    s_popupMenu.Draw();
    EXPECT_EQ(s_popupMenu.ProcessKey(0xD0), -1);
    EXPECT_EQ(s_popupMenu.ProcessKey(0xD0), -1);
    EXPECT_EQ(s_popupMenu.ProcessKey(0x1C), 22);
    s_popupMenu.Open(10, 10);
    s_popupMenu.AddItem(11, "one");
    s_popupMenu.Draw();
    s_popupMenu.Process(150, 150, 0, 1, 0);
    EXPECT_FALSE(s_popupMenu.m_bOpen) << "closes when the mouse is off the items";
}

TEST_F(FrameTest, DropDownOpensSelectsAndCloses) {
    CTooltip box;
    ASSERT_EQ(box.init(desc), 1);
    cDROPDOWN list;
    list.Init(10, 10, 80, &text, &box, &sprite, 0, 0, 0);  // box 10..90 x 10..30, rows 17 apart
    list.m_items = {"alpha", "beta", "gamma"};
    EXPECT_EQ(list.Process(20, 15, 1), 0) << "the first click only hovers";
    EXPECT_EQ(list.Process(20, 15, 1), list.Pitch());
    EXPECT_TRUE(list.m_bOpen);
    list.Process(20, 15 + 2 * 17, 0);
    EXPECT_EQ(list.m_iHighlight, 2);
    EXPECT_EQ(list.m_iSelected, 0) << "hovering changes only the highlight";
    list.Draw();
    EXPECT_EQ(list.Process(20, 15 + 2 * 17, 1), 0);
    EXPECT_EQ(list.m_iSelected, 2);
    EXPECT_FALSE(list.m_bOpen);
    // Opened again, a click back on the box's place, where the first row lies, picks the
    // first row.
    list.Process(20, 15, 0);
    list.Process(20, 15, 1);
    list.Process(20, 15 + 17, 0);
    list.Process(20, 15, 0);
    EXPECT_EQ(list.Process(20, 15, 1), 0);
    EXPECT_FALSE(list.m_bOpen);
    EXPECT_EQ(list.m_iSelected, 0);
    surface.clear();
    list.Draw();
    EXPECT_GT(surface.count(20, 14, 80, 26, testkit::uiPixel(0xFFFFFF)), 20) << "the selected text";
}

// A click on any row of the open list picks it, whatever was picked before: the first row lies
// inside the closed box's place, the others below it.
TEST_F(FrameTest, DropDownEveryRowIsPickedByAClickOnIt) {
    CTooltip box;
    ASSERT_EQ(box.init(desc), 1);
    // The pointer rests a frame before the button acts, as a hand's does.
    auto pick = [](cDROPDOWN& list, int row) {
        list.Process(20, 15, 0);
        EXPECT_EQ(list.Process(20, 15, 1), list.Pitch()) << "the box opens the list";
        const int y = 10 + row * list.Pitch() + list.Pitch() / 2;
        list.Process(70, y, 0);
        EXPECT_EQ(list.Process(70, y, 1), 0);
        EXPECT_FALSE(list.m_bOpen);
    };
    const struct {
        int from, row;
    } cases[] = {{2, 0}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 0}};
    for (const auto& c : cases) {
        cDROPDOWN list;
        list.Init(10, 10, 80, &text, &box, &sprite, 0, 0, 0);  // box 10..90 x 10..30, rows 17 apart
        list.m_items = {"alpha", "beta", "gamma"};
        if (c.from != 0) pick(list, c.from);
        ASSERT_EQ(list.m_iSelected, c.from);
        pick(list, c.row);
        EXPECT_EQ(list.m_iSelected, c.row) << c.from << " to " << c.row;
    }
}

// Two rows share the line between them; the lower row is the one under the mouse there.
TEST_F(FrameTest, DropDownRowLineBelongsToTheLowerRow) {
    CTooltip box;
    ASSERT_EQ(box.init(desc), 1);
    cDROPDOWN list;
    list.Init(10, 10, 80, &text, &box, &sprite, 0, 0, 0);  // rows from y 10, 17 apart
    list.m_items = {"alpha", "beta", "gamma"};
    list.Process(20, 15, 0);
    ASSERT_EQ(list.Process(20, 15, 1), list.Pitch());
    const int line = 10 + 2 * list.Pitch();  // between rows 1 and 2, below the box
    list.Process(20, line, 0);
    EXPECT_EQ(list.m_iHighlight, 2);
    EXPECT_EQ(list.Process(20, line, 1), 0);
    EXPECT_EQ(list.m_iSelected, 2);
}

}  // namespace
