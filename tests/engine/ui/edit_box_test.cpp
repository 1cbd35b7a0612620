// Edit boxes on a headless main window: typing (text events through the window system's
// queue) in ASCII and Japanese, digits-only and password boxes, Tab order, the byte limit,
// copy and paste, input-method composition, and what the box paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/error_box.h"
#include "engine/display/canvas.h"
#include "engine/display/layer_presenter.h"
#include "engine/display/main_window.h"
#include "engine/ui/edit_box.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "testkit/edit_session_fixture.h"
#include "testkit/ui_edit_session.h"
#include "testkit/ui_surface.h"

namespace {

constexpr const char* kNihongoSjis = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語

using EditBoxTest = testkit::EditSessionTest;

TEST_F(EditBoxTest, TypedAsciiAndJapaneseArriveAsShiftJis) {
    session->type("abc");
    EXPECT_EQ(session->text(0), "abc");
    session->type("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" /* 日本語 in UTF-8 */);
    EXPECT_EQ(session->text(0), std::string("abc") + kNihongoSjis);
    session->key(0x0E);  // Backspace takes a whole character
    EXPECT_EQ(session->text(0), "abc\x93\xfa\x96\x7b");
    session->key(plat::kKeyLeft);
    session->type("x");
    EXPECT_EQ(session->text(0), "abc\x93\xfa" "x\x96\x7b");
    EXPECT_EQ(std::count(s_childWindows.begin(), s_childWindows.end(), session->group.Box(0)->m_hWnd), 1);
}

TEST_F(EditBoxTest, DigitsOnlyBoxRefusesLettersAndBackspaceStillWorks) {
    session->group.SetFocus(1, 0);
    session->type("1a2b");
    EXPECT_EQ(session->text(1), "12");
    session->key(0x0E);
    EXPECT_EQ(session->text(1), "1");
}

TEST_F(EditBoxTest, PasswordBoxShowsOnlyMaskCharactersAndNeverCopies) {
    session->group.SetFocus(2, 0);
    session->type("s3cr\xe6\x97\xa5");
    EXPECT_EQ(session->text(2), "s3cr\x93\xfa");
    EXPECT_EQ(session->group.Box(2)->DisplayText(), "*****");
    plat::setClipboardText("before");
    session->key(plat::kKeyA, true);
    session->key(0x2E, true);  // Ctrl+C
    EXPECT_EQ(plat::clipboardText(), "before");
    // What is painted equals a box showing "*****", not the text (neither box has the caret).
    session->group.SetFocus(0, 0);
    session->type("*****");
    session->group.SetFocus(3, 0);
    session->pump();
    std::vector<uint32_t> password, masks;
    int w = 0, h = 0;
    ASSERT_TRUE(session->boxPixels(0, masks, w, h));
    ASSERT_TRUE(session->boxPixels(2, password, w, h));
    EXPECT_EQ(password, masks) << "the password box looks like a box holding mask characters";
    EXPECT_GT(masks.size() - std::count(masks.begin(), masks.end(), 0u), 10u) << "the masks are drawn";
}

TEST_F(EditBoxTest, TabMovesToTheNextBoxThatTakesFocus) {
    session->group.Update(0, 0, 0, 1, 1);
    EXPECT_EQ(session->group.m_iCurrent, 1);
    EXPECT_TRUE(session->group.Box(1)->HasFocus());
    session->group.Update(0, 0, 0, 1, 1);
    EXPECT_EQ(session->group.m_iCurrent, 2);
    session->group.Update(0, 0, 0, 1, 1);
    EXPECT_EQ(session->group.m_iCurrent, 0) << "box 3 is skipped";
    // Tab and Return never arrive as characters.
    session->key(0x0F);
    session->key(0x1C);
    EXPECT_EQ(session->text(0), "");
    // A click on a box gives it the focus and puts the caret at the clicked character.
    session->group.SetText(3, "abcdef");
    session->group.Update(10 + 2 + session->font.GetWidth("ab") + 1, 105, 1, 0, 0);
    EXPECT_EQ(session->group.m_iCurrent, 3);
    EXPECT_EQ(session->group.Box(3)->Caret(), 2);
}

TEST_F(EditBoxTest, PasteLongerThanTheLimitIsCutOnACharacterBoundary) {
    session->type("abc");
    // 3 + 13 bytes fit; the 7th double-byte character would straddle the limit.
    plat::setClipboardText("x\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\r\nsecond line");
    session->key(0x2F, true);
    EXPECT_EQ(session->text(0), "abcx\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9");
    EXPECT_EQ(session->text(0).size(), 16u);
    session->type("z");
    EXPECT_EQ(session->text(0).size(), 16u) << "full";
    // Copy and cut a selection.
    session->key(plat::kKeyA, true);
    session->key(0x2D, true);  // Ctrl+X
    EXPECT_EQ(session->text(0), "");
    EXPECT_EQ(plat::clipboardText(), "abcx\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9");
}

TEST_F(EditBoxTest, CompositionIsShownInPlaceAndReported) {
    session->type("a");
    std::vector<uint32_t> before, px;
    int w = 0, h = 0;
    ASSERT_TRUE(session->boxPixels(0, before, w, h));
    plat::injectComposition("\xe3\x81\x8b" /* か */, 1);
    session->pump();
    EXPECT_EQ(session->group.IsComposing(0), 1);
    EXPECT_EQ(plat::compositionText(), "\x82\xa9");
    EXPECT_EQ(session->text(0), "a") << "not part of the text until committed";
    ASSERT_TRUE(session->boxPixels(0, px, w, h));
    EXPECT_GT(std::count(px.begin(), px.end(), 0x00FFFFFFu), std::count(before.begin(), before.end(), 0x00FFFFFFu) + 8)
        << "drawn in place, underlined";
    session->type("\xe3\x81\x8b");
    EXPECT_EQ(session->group.IsComposing(0), 0);
    EXPECT_EQ(session->text(0), "a\x82\xa9");
}

TEST_F(EditBoxTest, EditColoursAndLongTextsFromOutside) {
    setEditColors(0x0000FF, 0x00FF00);
    session->group.SetText(0, "ab");
    session->pump();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(session->boxPixels(0, px, w, h));
    EXPECT_EQ(px[0], 0x0000FF00u) << "green background";
    EXPECT_GT(std::count(px.begin(), px.end(), 0x00FF0000u), 10) << "red text";
    std::string big(300, 'q');
    session->group.SetText(0, big.c_str());
    EXPECT_EQ(std::string(session->group.Box(0)->m_szText).size(), 127u);
    char small[5];
    session->group.GetText(0, small, sizeof small);
    EXPECT_STREQ(small, "qqqq");
    session->group.Hide(1);
    EXPECT_FALSE(plat::isWindowVisible(session->group.Box(0)->m_hWnd));
    EXPECT_EQ(session->text(0), "");
}

TEST_F(EditBoxTest, TheGroupMovesByItsOffsetsTogglesAndCountsCharactersToTheCaret) {
    cEDITBOX_GROUP& g = session->group;
    // Characters, not bytes, stand before the caret.
    g.SetFocus(0, 0);
    session->type("a\xe6\x97\xa5\xe6\x9c\xac");  // a日本
    ASSERT_EQ(session->text(0), "a\x93\xfa\x96\x7b");
    EXPECT_EQ(g.Box(0)->Caret(), 5);
    EXPECT_EQ(g.Box(0)->CharAtCaret(), 3);

    // A box made with offsets moves to the point plus its offsets; MoveBoxTo takes the point.
    ASSERT_EQ(g.Init(5, 7, 3, 10, 100, 150, 20, 16, "", 0), 1);
    const plat::WindowId box = g.Box(3)->m_hWnd;
    auto origin = [&] {
        const plat::Rect r = plat::clientRectOnScreen(box), o = plat::clientRectOnScreen(session->main());
        return std::pair<int, int>{r.left - o.left, r.top - o.top};
    };
    g.MoveBox(3, 20, 30);
    EXPECT_EQ(origin(), (std::pair<int, int>{25, 37}));
    g.MoveBoxTo(3, 20, 30);
    EXPECT_EQ(origin(), (std::pair<int, int>{20, 30}));
    // A box made 150 x 20 keeps the size of its rectangle's edges when moved: one more each way.
    const plat::Rect moved = plat::clientRect(box);
    EXPECT_EQ((std::pair<int, int>{moved.right - moved.left, moved.bottom - moved.top}),
              (std::pair<int, int>{151, 21}));

    // The colour call changes nothing; the edit colours stay the group's.
    setEditColors(0x0000FF, 0x00FF00);
    g.SetColor(0xFFFFFF, 1);
    EXPECT_EQ(s_editTextColour, 0x0000FFu);
    EXPECT_EQ(s_editBkColour, 0x00FF00u);

    // Toggle shows a hidden group and hides a shown one (the current box's window).
    const plat::WindowId current = g.Box(0)->m_hWnd;
    ASSERT_TRUE(plat::isWindowVisible(current));
    g.Toggle(0);
    EXPECT_FALSE(plat::isWindowVisible(current));
    g.Toggle(1);
    EXPECT_TRUE(plat::isWindowVisible(current));
    EXPECT_EQ(session->text(0), "") << "shown with its texts cleared";
}

TEST_F(EditBoxTest, WindowFontIsMadeOnceAndHandedToTheWindow) {
    static plat::FontId received = 0;
    received = 0;
    cWND w;
    ASSERT_EQ(w.Init(0, "box", "", plat::kWindowChild, 0, 0, 50, 20, session->main(), nullptr, nullptr, nullptr,
                     kShowNormal,
                     [](plat::WindowId id, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
                         if (m == plat::kMsgSetFont) received = static_cast<plat::FontId>(wp);
                         return plat::defaultWindowProc(id, m, wp, lp);
                     }),
              1);
    w.SetDefaultFont();
    ASSERT_NE(received, 0u);
    plat::FontMetrics m{};
    ASSERT_TRUE(plat::fontMetrics(received, m));
    EXPECT_EQ(m.height, 12);
    const plat::FontId first = received;
    w.SetFont(8, 20, 700, "Tahoma");
    EXPECT_EQ(received, first) << "made once";
    w.Destroy();
    EXPECT_FALSE(plat::isFont(first));
}

}  // namespace
