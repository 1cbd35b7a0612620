// The language box and its composition windows as components: what they draw, where the
// mouse lands in them, drags kept inside the 800 x 600 layout, and the composition notices
// (the platform's composition text, a result added to its edit box within the box's limit).
#include "engine/ui/language_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_input.h"
#include "testkit/edit_session_fixture.h"
#include "testkit/ui_surface.h"

namespace {

constexpr uint32_t kText = 0x37376E;  // (110, 55, 55)
const uint16_t kTextPixel = testkit::uiPixel(kText);
const uint16_t kBody = testkit::uiPixel(0x7F7FFF), kTitle = testkit::uiPixel(0x6464C8), kHot = testkit::uiPixel(0xFF376E),
               kSeparator = testkit::uiPixel(0x6E376E), kBlack = testkit::uiPixel(0);

class LanguageWindows : public ::testing::Test {
protected:
    void SetUp() override {
        resetLanguageDrag();
        testkit::useCellFontSlots();
    }
    void TearDown() override {
        resetLanguageDrag();
        testkit::resetUiState();
    }
    // The text pixels of a block, as a mask.
    std::vector<bool> textMask(int left, int top, int width, int height) {
        std::vector<bool> mask;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) mask.push_back(surface.at(x, y) == kTextPixel);
        return mask;
    }
    testkit::UiSurface surface{800, 600};
};

TEST_F(LanguageWindows, TheBoxDrawsTenNumberedRowsFromThePageStart) {
    TDLanguageBox box;
    std::vector<std::string> words;
    for (int i = 0; i < 12; ++i) words.push_back("w" + std::to_string(i));
    box.offerCandidates(words);
    box.m_read.execute();
    ASSERT_EQ(box.m_bVisible, 1);
    ASSERT_EQ(box.candidateCount(), 12);
    EXPECT_STREQ(box.candidate(11), "w11");
    box.draw();
    const int left = box.m_iLeft, top = box.m_iTop;
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(surface.at(left + 75, top + 12), kTitle);
    EXPECT_GT(surface.count(left, top, left + 150, top + 166, kBody), 1000);
    EXPECT_EQ(surface.countNot(left + 150, top, left + 160, top + 180, 0), 0) << "150 x 166";
    EXPECT_EQ(surface.countNot(left, top + 166, left + 150, top + 170, 0), 0);
    // Each row as "%d: %s" numbered 1 to 9 and 0, a separator under it.
    cTEXT& font = box.m_font;
    for (int row = 0; row < 10; ++row) {
        const int rowTop = top + 25 + 14 * row;
        font.PrintPlain(400, 400, kText, "%d: %s", (row + 1) % 10, words[row].c_str());
        EXPECT_EQ(textMask(left + 5, rowTop + 1, 60, 12), textMask(400, 400, 60, 12)) << "row " << row;
        surface.clear();
        box.draw();
        EXPECT_GT(surface.count(left + 2, rowTop + 13, left + 148, rowTop + 14, kSeparator), 140) << row;
    }
    // The next page starts at its first candidate.
    box.m_iPageStart = 10;
    surface.clear();
    box.draw();
    font.PrintPlain(400, 400, kText, "1: w10");
    EXPECT_EQ(textMask(left + 5, top + 26, 60, 12), textMask(400, 400, 60, 12));
    // A 14-pixel glyph printed one pixel down reaches two lines into the next row.
    EXPECT_EQ(surface.count(left, top + 25 + 28 + 2, left + 150, top + 166, kTextPixel), 0) << "two rows only";
    box.m_close.execute();
    EXPECT_EQ(box.m_iState, 1);
    surface.clear();
    box.draw();
    EXPECT_EQ(surface.countNot(0, 0, 800, 600, 0), 0) << "a closed list draws nothing";
}

TEST_F(LanguageWindows, TheMouseFindsButtonsTitleAndRowsAndARowUnderItIsLit) {
    TDLanguageBox box;
    box.offerCandidates({"a", "b", "c", "d"});
    box.m_read.execute();
    const int right = box.m_iLeft + 150, top = box.m_iTop;
    struct Case {
        int x, y, region, item;
    };
    const Case cases[] = {
        {right - 56, top + 2, TDLanguageBox::kButtonArea, 0},
        {right - 5, top + 11, TDLanguageBox::kButtonArea, 3},
        {right - 44, top + 2, TDLanguageBox::kTitleBar, -1},  // between buttons
        {box.m_iLeft + 20, top + 24, TDLanguageBox::kTitleBar, -1},
        {box.m_iLeft + 20, top + 25, TDLanguageBox::kList, 0},
        {box.m_iLeft + 20, top + 25 + 14 * 3 + 13, TDLanguageBox::kList, 3},
        {box.m_iLeft + 1, top + 40, TDLanguageBox::kList, -1},  // on the frame
        {right, top + 40, TDLanguageBox::kOutside, -1},
    };
    for (const Case& c : cases) {
        int item = 9;
        EXPECT_EQ(box.regionAt(c.x, c.y, &item), c.region) << c.x << "," << c.y;
        EXPECT_EQ(item, c.item) << c.x << "," << c.y;
    }
    box.onMouse(box.m_iLeft + 20, top + 25 + 14 * 2 + 3, 0);
    EXPECT_EQ(box.m_iMouseRegion, TDLanguageBox::kList);
    EXPECT_EQ(box.m_iHotItem, 2);
    box.draw();
    EXPECT_GT(surface.count(box.m_iLeft, top + 25 + 28, right, top + 25 + 42, kHot), 500);
    EXPECT_EQ(surface.count(box.m_iLeft, top, right, top + 25 + 28, kHot), 0);
    // A pressed button is black until the release, wherever the mouse goes meanwhile.
    box.onMouse(right - 28 + 3, top + 5, 1);
    box.onMouse(box.m_iLeft + 20, top + 60, 1);
    EXPECT_EQ(box.m_iHotItem, 2);
    EXPECT_EQ(box.m_bPressed, 1);
    surface.clear();
    box.draw();
    EXPECT_EQ(surface.count(right - 28, top + 2, right - 18, top + 12, kBlack), 100 - 36) << "filled inside its outline";
    box.onMouse(box.m_iLeft + 20, top + 60, 0);
    EXPECT_EQ(box.m_bPressed, 0);
}

TEST_F(LanguageWindows, DragsKeepTheWindowsInsideTheLayoutOneAtATime) {
    TDLanguageBox box;
    box.offerCandidates({"a"});
    box.m_read.execute();
    TDLanguagePinyinCompo compo;
    EXPECT_EQ(compo.m_iLeft, 50);
    EXPECT_EQ(compo.m_iTop, 300);
    // Grabbed in the title bar 20 px from the left and 10 from the top.
    box.onMouse(30, 20, 1);
    compo.onMouse(60, 310, 1);  // the box has the drag
    box.onMouse(500, 300, 1);
    compo.onMouse(500, 300, 1);
    EXPECT_EQ(box.m_iLeft, 480);
    EXPECT_EQ(box.m_iTop, 290);
    EXPECT_EQ(compo.m_iLeft, 50) << "one drag at a time";
    struct Case {
        int x, y, left, top;
    };
    for (const Case& c : {Case{900, 700, 650, 434}, Case{-40, 5, 0, 0}, Case{15, 650, 0, 434}}) {
        box.onMouse(c.x, c.y, 1);
        EXPECT_EQ(box.m_iLeft, c.left) << c.x << "," << c.y;
        EXPECT_EQ(box.m_iTop, c.top) << c.x << "," << c.y;
    }
    box.onMouse(15, 650, 0);
    box.onMouse(300, 300, 0);
    compo.onMouse(300, 300, 0);
    EXPECT_EQ(box.m_iLeft, 0) << "released";
    // The composition window drags the same way, inside 800 x 600.
    compo.onMouse(55, 305, 1);
    compo.onMouse(1000, -30, 1);
    EXPECT_EQ(compo.m_iLeft, 730);
    EXPECT_EQ(compo.m_iTop, 0);
    EXPECT_EQ(compo.m_iRight, 800);
    EXPECT_EQ(compo.m_iBottom, 20);
    compo.onMouse(1000, -30, 0);
    // A press outside a window drags nothing.
    box.onMouse(700, 10, 1);
    box.onMouse(200, 200, 1);
    EXPECT_EQ(box.m_iLeft, 0);
}

TEST_F(LanguageWindows, TheReadingWindowDrawsItsReadingInItsFrame) {
    TDLanguagePinyinCompo compo;
    compo.draw();
    EXPECT_EQ(surface.countNot(0, 0, 800, 600, 0), 0) << "hidden until a notice";
    compo.notify(kCompReadString, nullptr, "ka");
    EXPECT_EQ(compo.reading(), "ka");
    ASSERT_EQ(compo.m_bVisible, 1);
    compo.draw();
    EXPECT_EQ(surface.at(52, 317), kBody);
    EXPECT_EQ(surface.count(50, 300, 120, 320, testkit::uiPixel(0x3F3F7F)), 2 * 70 + 2 * 18) << "outlined";
    compo.m_font.PrintPlain(400, 400, kText, "ka");
    EXPECT_EQ(textMask(55, 305, 30, 14), textMask(400, 400, 30, 14));
    EXPECT_GT(surface.count(55, 305, 85, 319, kTextPixel), 10);
}

using CompositionNotices = testkit::EditSessionTest;

TEST_F(CompositionNotices, TheCompositionShowsAndAResultJoinsItsBoxWithinTheLimit) {
    TDLanguageCompo compo;
    compo.setEditWindow(session->group.Box(0)->m_hWnd);
    plat::injectComposition("\xe3\x81\x8b" /* か */, 1);
    session->pump();
    compo.onMessage(plat::kMsgImeComposition);
    EXPECT_EQ(compo.m_bVisible, 1);
    EXPECT_STREQ(compo.m_szText, "\x82\xa9");
    compo.onMessage(plat::kMsgImeEndComposition);
    EXPECT_EQ(compo.m_bVisible, 0);
    // Box 0 takes 16 bytes: the joined text must stay shorter.
    session->group.SetText(0, "abc");
    compo.notify(kResultString, "defghijklmno");  // 15 bytes together
    EXPECT_EQ(session->text(0), "abcdefghijklmno");
    compo.notify(kCompString, nullptr);
    compo.notify(kResultString, "p");  // 16
    EXPECT_EQ(session->text(0), "abcdefghijklmno");
    EXPECT_EQ(compo.m_bVisible, 0) << "a result hides the window";
    compo.setEditWindow(0);
    compo.notify(kResultString, "x");  // no box: nothing to add to
    EXPECT_EQ(session->text(0), "abcdefghijklmno");
    // A reading is the reading window's alone: the plain window stays hidden.
    compo.notify(kResultString | kResultReadString, "y", "ka");
    compo.notify(kCompReadString, nullptr, "ka");
    EXPECT_EQ(compo.m_bVisible, 0);
}

}  // namespace
