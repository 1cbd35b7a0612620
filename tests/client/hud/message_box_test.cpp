/*
 * Drives the one global message box through opening, input and drawing, and checks its geometry
 * and answers against numbers worked out from a sprite set of plain coloured rectangles. The
 * fixture resets the box, loads that set and hands both it and a text object to setUp; after that
 * a test opens the box and feeds it frames of mouse and key state. The first frame after an open
 * takes no click, so tests that want an answer spend one idle frame before pressing and releasing.
 * The drawing tests add a render surface and read single pixels, whose colour tells which part was
 * painted there.
 */
#include "client/state/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/field/field_messages.h"
#include "client/hud/message_box_style.h"
#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

// Frame sizes that make every step of the layout visible: buttons 100 x 20, bands 8 high,
// corners 6 wide, border pieces 2 pixels, icons 30 x 24.
constexpr int kButtonWidth = 100, kButtonHeight = 20, kBandHeight = 8, kIconWidth = 30, kIconHeight = 24;
// Each part of the box has a colour of its own, so one pixel identifies what was drawn at a place.
// kOtherPixel fills the frames that the style does not name and should turn up nowhere.
constexpr uint16_t kButtonPixel = 0x03E0, kBandPixel = 0x7C00, kCornerPixel = 0x7FE0, kBorderPixel = 0x001F,
                   kIconPixel = 0x7C1F, kSecondIconPixel = 0x03FF, kOtherPixel = 0x4210;
constexpr int kScreenW = 800, kScreenH = 600;

std::vector<testkit::SolidFrame> boxFrames() {
    const MessageBoxStyle& s = kClientMessageBoxStyle;
    // The set ends at the second icon's frame, so that has to be the highest frame number the
    // style names; a higher one in another entry would write past the vector.
    std::vector<testkit::SolidFrame> frames(s.iconFrames[1] + 1, testkit::SolidFrame{1, 1, kOtherPixel});
    for (uint16_t f : s.buttonFrames) frames[f] = {kButtonWidth, kButtonHeight, kButtonPixel};
    // Bands, like the long border pieces below, are 1000 pixels long, more than any box here is
    // wide. They must be cut to the box when drawn, so a missing cut would show beside it.
    for (uint16_t f : s.bandFrames) frames[f] = {1000, kBandHeight, kBandPixel};
    for (uint16_t f : s.cornerFrames) frames[f] = {6, kBandHeight, kCornerPixel};
    for (int i = 0; i < 4; ++i) frames[s.borderFrames[i]] = {2, 2, kBorderPixel};
    frames[s.borderFrames[4]] = frames[s.borderFrames[5]] = {1000, 2, kBorderPixel};
    frames[s.borderFrames[6]] = frames[s.borderFrames[7]] = {2, 1000, kBorderPixel};
    frames[s.iconFrames[0]] = {kIconWidth, kIconHeight, kIconPixel};
    frames[s.iconFrames[1]] = {kIconWidth, kIconHeight, kSecondIconPixel};
    return frames;
}

class MessageBoxTest : public ::testing::Test {
protected:
    // The cell font slots come before SetFont, which selects from them, and the resets come before
    // setUp, since the box and the button capture are global and may carry over what an earlier
    // test left.
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        resetMessageBox();
        resetButtonCapture();
        ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("interface.sd"), boxFrames()));
        ASSERT_EQ(s_messageBox.setUp(&text, &sprite, kClientMessageBoxStyle, messageBoxRect(kScreenW, kScreenH)), 1);
    }
    // The box is reset first because setUp was given the addresses of text and sprite, which are
    // members of this fixture and are destroyed soon after, while the box lives on.
    void TearDown() override {
        resetMessageBox();
        resetButtonCapture();
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        plat::useSystemClock();
        testkit::resetUiState();
    }

    std::vector<int> buttonXs() const {
        std::vector<int> xs;
        for (int i = 0; i < s_messageBox.buttons.m_uCount; ++i) xs.push_back(s_messageBox.buttons.m_pEntries[i].m_iX);
        return xs;
    }
    int buttonY(int i) const { return s_messageBox.buttons.m_pEntries[i].m_iY; }

    // One frame of input: the mouse at (x, y) with the button pressed this frame and/or held.
    int frame(int x, int y, int wentDown, int isDown) {
        return s_messageBox.update(x, y, keys, wentDown, isDown, kMessageBoxNoForcedResult);
    }
    // A whole click at (x, y): pressed in one frame, released in the next.
    void click(int x, int y) {
        frame(x, y, 1, 1);
        frame(x, y, 0, 0);
    }

    testkit::TempDir dir;
    cSPRITE sprite;
    cTEXT text;
    unsigned char keys[256] = {};
};

TEST_F(MessageBoxTest, SetUpWithoutTheSpriteSetLeavesTheBoxUnusable) {
    // SetUp has already made the box usable, so it is reset before the failing call; otherwise the
    // sprite pointer checked below could be the earlier one.
    resetMessageBox();
    EXPECT_EQ(s_messageBox.setUp(&text, nullptr, kClientMessageBoxStyle, messageBoxRect(kScreenW, kScreenH)), 0);
    EXPECT_EQ(s_messageBox.sprites, nullptr);
    const TextRect r = messageBoxRect(1024, 768);
    // The box is centred with a fixed width: 1024 / 2 - 140 = 372 and + 140 = 652, as 800 / 2
    // gives 260 and 540. The height does change with the screen, 152 here against 120 at 600
    // lines.
    EXPECT_EQ(r.left, 372);
    EXPECT_EQ(r.top, 266);
    EXPECT_EQ(r.right, 652);
    EXPECT_EQ(r.bottom, 418);
}

// Text area 260..540 (281 pixels with its edges), row centre 400, row y = 330 + 4 + 2 + 8/2 - 20/2.
TEST_F(MessageBoxTest, OpenLaysOutZeroToThreeButtonsAndWidensForARowThatDoesNotFit) {
    struct Case {
        int captions;
        std::vector<int> xs;
        int left, right;
    };
    const Case cases[] = {
        {0, {}, 260, 540},
        {1, {350}, 260, 540},
        // need = 2 x 116 + 50 - 280 - 1 = 1: above 0, yet half of it moves nothing.
        {2, {292, 408}, 260, 540},
        // Three buttons share half the gap: step 108, need = 324 + 50 - 281 = 93.
        {3, {242, 350, 458}, 214, 586},
    };
    const char* captions[3] = {"Yes", "No", "Later"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions);
        s_messageBox.open("Title", "Text", c.captions > 0 ? captions[0] : nullptr,
                          c.captions > 1 ? captions[1] : nullptr, c.captions > 2 ? captions[2] : nullptr);
        EXPECT_EQ(s_messageBox.buttonCount, c.captions);
        // The row is centred on 400. Two buttons at step 116 take 216 pixels and start at 400 -
        // 108 = 292; three at step 108 take 316 and start at 400 - 158 = 242.
        EXPECT_EQ(buttonXs(), c.xs);
        for (int i = 0; i < c.captions; ++i) {
            EXPECT_EQ(buttonY(i), 330);
            // Until setButtonIds is called, a button answers with its place counted from 1. That
            // leaves 0 free to mean no answer yet.
            EXPECT_EQ(s_messageBox.buttons.m_pEntries[i].m_iId, i + 1);
            EXPECT_STREQ(s_messageBox.captions[i], captions[i]);
        }
        // Half of what is needed goes to each side, rounded down: 93 / 2 = 46 gives 260 - 46 = 214
        // and 540 + 46 = 586. For two buttons 1 / 2 is 0, so the rectangle stays.
        EXPECT_EQ(s_messageBox.rect.left, c.left);
        EXPECT_EQ(s_messageBox.rect.right, c.right);
        EXPECT_EQ(s_messageBox.rect.top, 210);
        EXPECT_EQ(s_messageBox.rect.bottom, 330);
    }
}

TEST_F(MessageBoxTest, CaptionsStopAtTheFirstNullAndLongTextsAreCutOnACharacterBoundary) {
    const std::string longTitle(40, 'T');
    // A double-byte character across the caption's last byte is left out whole.
    s_messageBox.open(longTitle.c_str(), std::string(2000, 'x').c_str(), "0123456789\x82\xa0", nullptr, "lost");
    // The third caption is given but follows a null, so it is never looked at and the count is
    // one.
    EXPECT_EQ(s_messageBox.buttonCount, 1);
    // Ten digits leave no room for both bytes of the last character. Keeping 0x82 alone would
    // leave a lead byte that takes the terminator for its second half when the caption is read as
    // double-byte text.
    EXPECT_STREQ(s_messageBox.captions[0], "0123456789");
    EXPECT_EQ(std::string(s_messageBox.m_title), std::string(31, 'T'));
    EXPECT_EQ(std::string(s_messageBox.m_text).size(), 1023u);
    EXPECT_EQ(s_messageBox.iconKind, 1);
    EXPECT_EQ(s_messageBox.textFlags, 2);
    EXPECT_EQ(s_messageBox.m_bModeHold, 1);
}

TEST_F(MessageBoxTest, SetButtonIdsSkipsMinusOneAfterTheFirstAndButtonsTheBoxHasNot) {
    s_messageBox.open("", "q", "a", "b");
    s_messageBox.setButtonIds(1022, -1, 1030);
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[0].m_iId, 1022);
    // -1 keeps the id that open gave, here the place 2. The third id, 1030, has no button to go to
    // and is not stored either, so m_buttonIds[2] remains -1.
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[1].m_iId, 2);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1022);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], 2);
    EXPECT_EQ(s_messageBox.m_buttonIds[2], -1);
    s_messageBox.setButtonIds(-1, 1019, -1);
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[0].m_iId, 1022) << "-1 leaves the first button as it was too";
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[1].m_iId, 1019);
}

TEST_F(MessageBoxTest, TheClickOfTheFirstFrameIsIgnoredAndALaterOneAnswersWithTheButtonsId) {
    s_messageBox.open("", "q", "a", "b");
    s_messageBox.setButtonIds(1022, 1019, -1);
    const int x = buttonXs()[1] + 10, y = buttonY(1) + 5;
    // This press falls in the first frame after the open and is ignored, so the release in the
    // next frame has no press to complete. Were it taken, the click that led to the box could also
    // answer it.
    click(x, y);
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_EQ(s_messageBox.m_iResult, 0);
    frame(x, y, 1, 1);
    EXPECT_EQ(s_messageBox.m_iResult, 0) << "a press alone does not answer";
    // The pointer is at 408 + 10 and 330 + 5, inside the second button. Releasing there returns
    // its id, closes the box and lets go of the mode hold in the same call.
    EXPECT_EQ(frame(x, y, 0, 0), 1019);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_bModeHold, 0);
    EXPECT_EQ(s_messageBox.m_iResult, 1019);
    // The return value and m_iResult part here: a closed box returns 0 from update while the
    // stored answer remains readable.
    EXPECT_EQ(frame(x, y, 1, 1), 0) << "a closed box takes no input";
    EXPECT_EQ(s_messageBox.m_iResult, 1019) << "the answer stays until the next open";
}

// A notice that gives no answer id must still close by its button: the player has no other
// way out of a modal box. Its button answers its own place, which no answer handler takes.
TEST_F(MessageBoxTest, NoticesOpenedWithoutAnAnswerIdCloseByTheirButton) {
    struct Opener {
        const char* name;
        // A plain function pointer, so the openers below must be lambdas without captures; they
        // act on the global box.
        void (*open)();
        int buttons;
    };
    const Opener openers[] = {
        {"openNoticeBox with -1", [] { openNoticeBox("", "told", -1); }, 1},
        {"the field's box", [] { fieldBox("told"); }, 1},
        {"open and setButtonIds(-1, -1, -1)",
         [] {
             s_messageBox.open("Party", "told", boxCaption(kCaptionOk));
             s_messageBox.setButtonIds(-1, -1, -1);
         },
         1},
        {"a question whose ids are all -1",
         [] {
             s_messageBox.open("", "asked", "a", "b");
             s_messageBox.setButtonIds(-1, -1, -1);
         },
         2},
    };
    for (const Opener& o : openers)
        for (int b = 0; b < o.buttons; ++b) {
            SCOPED_TRACE(std::string(o.name) + ", button " + std::to_string(b));
            // Opened anew for each button, because the click before has closed the box and an open
            // gives the ids back their places.
            o.open();
            ASSERT_EQ(s_messageBox.buttonCount, o.buttons);
            EXPECT_EQ(s_messageBox.m_buttonIds[b], b + 1);
            const int x = buttonXs()[b] + 10, y = buttonY(b) + 5;
            // Spends the first frame, in which a click would be ignored; the press that follows
            // then counts.
            frame(0, 0, 0, 0);
            click(x, y);
            EXPECT_EQ(s_messageBox.m_bActive, 0);
            EXPECT_EQ(s_messageBox.m_bModeHold, 0);
            EXPECT_EQ(s_messageBox.m_iResult, b + 1);
        }
}

TEST_F(MessageBoxTest, AForcedResultClosesAtOnceAndLeavesTheResultAlone) {
    s_messageBox.open("", "q", "a");
    frame(0, 0, 0, 0);
    // 77 is planted so that any write to the result would be seen. The forced 1234 goes to the
    // caller only, so code that reads m_iResult afterwards does not learn of it.
    s_messageBox.m_iResult = 77;
    EXPECT_EQ(s_messageBox.update(0, 0, keys, 0, 0, 1234), 1234);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_iResult, 77) << "a forced result leaves result alone";
}

TEST_F(MessageBoxTest, AHotKeyAnswersWithoutTheMouse) {
    // The last two arguments are the keys of the first and second button. The first has none, -1,
    // so the key can only lead to the second button's id, 1061.
    s_messageBox.open("", "q", "a", "b", nullptr, -1, 0x1C);
    s_messageBox.setButtonIds(1060, 1061, -1);
    frame(0, 0, 0, 0);
    // The table is indexed by the key given to open, and 0x80 marks it as down. One frame is
    // enough: a key answers at once, with no release to wait for.
    keys[0x1C] = 0x80;
    EXPECT_EQ(frame(0, 0, 0, 0), 1061);
}

TEST_F(MessageBoxTest, AnOpenForgetsTheAwaitedMessageOfTheBoxItReplaces) {
    s_messageBox.open("", "waiting", "cancel");
    s_messageBox.awaitedMessage = 0x1105;
    s_messageBox.open("", "question", "a", "b");
    // -1 means that no message is awaited. Left at 0x1105, the value would tie the new question to
    // a reply meant for the waiting box before it.
    EXPECT_EQ(s_messageBox.awaitedMessage, -1);
}

TEST_F(MessageBoxTest, ResizeWithAWidthKeepsTheButtonsAndWithAHeightMovesTheRow) {
    s_messageBox.open("", "q", "a", "b", "c");
    const std::vector<int> before = buttonXs();
    // A 0 leaves that dimension alone. Changing the width moves the two sides about the centre,
    // 400 - 250 and 400 + 250, but does not lay the buttons out again; only a new height does.
    s_messageBox.resize(500, 0);
    EXPECT_EQ(s_messageBox.rect.left, 150);  // centre 214 + 373 / 2 = 400
    EXPECT_EQ(s_messageBox.rect.right, 650);
    EXPECT_EQ(buttonXs(), before);
    EXPECT_EQ(buttonY(0), 330);
    s_messageBox.resize(0, 100);
    EXPECT_EQ(s_messageBox.rect.top, 220);  // centre 210 + 121 / 2 = 270
    EXPECT_EQ(s_messageBox.rect.bottom, 320);
    // The full gap whatever the count: step 116 around the new centre 150 + 501 / 2 = 400.
    EXPECT_EQ(buttonXs(), (std::vector<int>{234, 350, 466}));
    EXPECT_EQ(buttonY(0), 320);
    s_messageBox.open("", "q", "a");
    EXPECT_EQ(s_messageBox.rect.top, 210) << "every open starts from the default rectangle";
    EXPECT_EQ(s_messageBox.rect.left, 260);
}

TEST_F(MessageBoxTest, ItemsStopAt256AndAreClearedByOpenAndClose) {
    s_messageBox.open("", "", "a");
    // The loop fills each slot, and the call after it must be refused without changing the count;
    // callers have to look at the returned value.
    for (int i = 0; i < kMessageBoxItemCount; ++i) ASSERT_TRUE(s_messageBox.addTextItem(0, i, 0, 0xFFFFFF, "row"));
    EXPECT_FALSE(s_messageBox.addTextItem(0, 0, 0, 0xFFFFFF, "one too many"));
    EXPECT_EQ(s_messageBox.itemCount, kMessageBoxItemCount);
    s_messageBox.open("", "", "a");
    EXPECT_EQ(s_messageBox.itemCount, 0);
    ASSERT_TRUE(s_messageBox.addTextItem(1, 2, 4, 0xFF, "slot reused"));
    // Clearing sets the count back, so the next item goes into slot 0 and replaces the text stored
    // there.
    EXPECT_STREQ(s_messageBox.textItems[0].text, "slot reused");
    s_messageBox.close();
    EXPECT_EQ(s_messageBox.itemCount, 0);
}

class MessageBoxDrawTest : public MessageBoxTest {
protected:
    // As a member it exists before SetUp runs, which matters because sprite sets take their pixel
    // format from the render target when they load.
    testkit::UiSurface surface{kScreenW, kScreenH};
};

TEST_F(MessageBoxDrawTest, TheBoxDrawsItsFrameShadowIconTextAndButtons) {
    s_messageBox.open("Title", "Hello", "a");
    s_messageBox.draw();
    // The frame rectangle lies 25 pixels beside the text area and a band's height above and
    // below it; the border goes round it (2 pixels), the bands and corners reach one pixel
    // left and three up beyond it.
    const int x0 = 260 - 25 - 1, y0 = 210 - kBandHeight - 3;
    EXPECT_EQ(surface.at(x0, y0), kCornerPixel);
    EXPECT_EQ(surface.at(x0 + 50, y0), kBandPixel);
    EXPECT_EQ(surface.at(260 - 25 - 2, 250), kBorderPixel);
    EXPECT_EQ(surface.at(300, 250), 0) << "opaque black behind the text";
    const int cy = 210 + 121 / 2;
    // The icon is centred on the text area's middle line: 270 - 12 = 258 is its top row, and its
    // left edge is the text area's, 260.
    EXPECT_EQ(surface.at(260, cy - kIconHeight / 2), kIconPixel);
    EXPECT_GT(surface.countNot(260 + kIconWidth + 6, 210, 541, 331, 0), 0) << "the text beside the icon";
    EXPECT_EQ(surface.at(buttonXs()[0] + 1, buttonY(0) + 1), kButtonPixel);
    if (::testing::Test::HasFailure()) surface.savePng("message_box");
}

TEST_F(MessageBoxDrawTest, TheShadowDarkensWhatLiesUnderIt) {
    surface.clear(0x7FFF);
    s_messageBox.open("", "", "a");
    s_messageBox.draw();
    // The outer edges of the border are 567 and 340. The shadow must still be there 5 pixels
    // beyond them and gone at 11, on both sides alike.
    const int borderRight = 540 + 25 + 2, borderBottom = 330 + kBandHeight + 2;
    // The shade is read from the surface and not fixed in the test; it only has to lie between
    // white and black and be the same at the right and at the bottom.
    const uint16_t half = surface.at(borderRight + 5, 300);
    EXPECT_NE(half, 0x7FFF);
    EXPECT_NE(half, 0);
    EXPECT_EQ(surface.at(borderRight + 11, 300), 0x7FFF);
    EXPECT_EQ(surface.at(300, borderBottom + 5), half);
    EXPECT_EQ(surface.at(300, borderBottom + 11), 0x7FFF);
    if (::testing::Test::HasFailure()) surface.savePng("message_box_shadow");
}

TEST_F(MessageBoxDrawTest, IconKindsAndItemsChooseWhatTheTextAreaShows) {
    struct Case {
        int iconKind;
        uint16_t expected;
    };
    const int cy = 210 + 121 / 2;
    // Kinds 1 and 3 pick the first and second icon, 0 and 2 show none. The sampled point 265, 270
    // lies within the icon, and the empty text keeps anything else from colouring it.
    for (const Case c : {Case{0, 0}, Case{1, kIconPixel}, Case{2, 0}, Case{3, kSecondIconPixel}}) {
        SCOPED_TRACE(c.iconKind);
        surface.clear();
        s_messageBox.open("", "", "a");
        s_messageBox.iconKind = c.iconKind;
        s_messageBox.draw();
        EXPECT_EQ(surface.at(265, cy), c.expected);
    }
    // With items the icon and the text give way to them; alignment 5 is not drawn.
    surface.clear();
    s_messageBox.open("", "Hidden", "a");
    // Item positions count from the text area's corner, so this one is drawn from 260 + 200 = 460
    // and 210 + 20 = 230, inside the region checked first. The skipped one would start at 280,
    // 270, inside the region that must stay black.
    s_messageBox.addTextItem(200, 20, 0, 0xFFFFFF, "Shown");
    s_messageBox.addTextItem(20, 60, 5, 0xFFFFFF, "Skipped");
    s_messageBox.draw();
    EXPECT_GT(surface.countNot(460, 230, 540, 245, 0), 0);
    EXPECT_EQ(surface.countNot(262, 250, 455, 300, 0), 0) << "no icon, no text, no item of alignment 5";
    if (::testing::Test::HasFailure()) surface.savePng("message_box_items");
}

TEST_F(MessageBoxDrawTest, AWindowFrameGrowsItsRectangleByTheOutset) {
    surface.clear(0x7FFF);
    TextRect r{100, 100, 200, 150};
    // The rectangle is changed in place: one pixel left and right, three up and four down. A
    // caller that still needs the original has to keep a copy.
    s_messageBox.drawWindowFrame(r, 0, nullptr);
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.right, 201);
    EXPECT_EQ(r.top, 97);
    EXPECT_EQ(r.bottom, 154);
    EXPECT_EQ(surface.at(205, 120), 0x7FFF) << "no shadow asked for";
    EXPECT_EQ(surface.at(99, 97), kCornerPixel);
    // The right and bottom corner piece starts at 196, 146, so it ends on the grown right edge,
    // 201, with its 6 pixels.
    EXPECT_EQ(surface.at(201 - 6 + 1, 154 - kBandHeight), kCornerPixel);
}

}  // namespace
