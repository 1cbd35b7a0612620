// Button groups: clicks need press and release on the same button, groups share the
// mouse through the capture, hot keys, radio and toggle modes, and drawing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

class ButtonGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::useCellFontSlots();
        resetButtonCapture();
        group.InitPlain(4, 0, 0);
        group.AddTextItem("A", 1, 0, 0, 20, 20, "tip A");  // covers 0..19
        group.AddTextItem("B", 2, 30, 0, 20, 20, nullptr);
    }
    void TearDown() override {
        group.Release();
        resetButtonCapture();
        testkit::resetUiState();
    }
    // One frame of the mouse: position, pressed this frame, held.
    int frame(cBUTTONGROUP& g, int x, int y, bool pressed, bool down, const uint8_t* keys = nullptr) {
        return g.Process(x, y, keys, pressed, down, 1);
    }

    testkit::UiSurface surface{100, 40};
    cBUTTONGROUP group;
};

TEST_F(ButtonGroupTest, ClickIsPressAndReleaseOnTheSameButton) {
    EXPECT_EQ(frame(group, 5, 5, false, false), -1);
    EXPECT_EQ(frame(group, 5, 5, true, true), -1);
    EXPECT_EQ(frame(group, 6, 5, false, true), -1);
    EXPECT_EQ(frame(group, 6, 5, false, false), 1) << "the release frame returns the id";
    EXPECT_EQ(frame(group, 6, 5, false, false), -1) << "once";

    // Press on A, drag onto B, release there: nothing, and B never shows pressed.
    frame(group, 5, 5, true, true);
    frame(group, 35, 5, false, true);
    EXPECT_FALSE(group.m_pEntries[1].m_bPressed);
    EXPECT_EQ(frame(group, 35, 5, false, false), -1);
    // Dragging off A and back keeps the press.
    frame(group, 5, 5, true, true);
    frame(group, 60, 5, false, true);
    EXPECT_FALSE(group.m_pEntries[0].m_bPressed);
    frame(group, 5, 5, false, true);
    EXPECT_TRUE(group.m_pEntries[0].m_bPressed);
    EXPECT_EQ(frame(group, 5, 5, false, false), 1);
}

TEST_F(ButtonGroupTest, HotKeysFireEveryFrameBeforeTheMouseEvenWithoutTheCapture) {
    uint8_t keys[256] = {};
    group.SetHotKey(2, 0x30);
    keys[0x30] = 0x80;
    cBUTTONGROUP other;
    other.InitPlain(1, 0, 0);
    other.AddTextItem("C", 9, 0, 30, 10, 10, nullptr);
    frame(other, 2, 32, false, false);  // the other group takes the capture
    EXPECT_EQ(s_buttonCapture, 1);
    EXPECT_EQ(frame(group, 5, 5, false, false, keys), 2);
    EXPECT_EQ(group.m_bHotKeyFired, 1);
    EXPECT_EQ(frame(group, 5, 5, false, false, keys), 2);
    group.DisableButton(2);
    EXPECT_EQ(frame(group, 5, 5, false, false, keys), -1);
    other.Release();
}

TEST_F(ButtonGroupTest, GroupsShareTheMouseAndAStoppedHolderLosesItAfterThreeCalls) {
    cBUTTONGROUP second;
    second.InitPlain(1, 0, 0);
    second.AddTextItem("S", 7, 0, 0, 20, 20, nullptr);  // under the same spot
    frame(group, 5, 5, false, false);
    EXPECT_EQ(frame(second, 5, 5, false, false), -1);
    frame(group, 5, 5, false, false);
    frame(second, 5, 5, false, false);
    // The first group is no longer processed: the second waits three of its own calls.
    EXPECT_EQ(frame(second, 5, 5, true, true), -1);
    EXPECT_EQ(frame(second, 5, 5, true, true), -1);
    EXPECT_EQ(frame(second, 5, 5, true, true), -1);
    EXPECT_EQ(frame(second, 5, 5, true, true), -1);
    EXPECT_EQ(frame(second, 5, 5, false, false), 7);
    // Leaving the buttons gives the capture back.
    frame(second, 90, 35, false, false);
    EXPECT_EQ(s_buttonCapture, 0);
    // A holder that rebuilds its buttons sets the capture free at once.
    frame(second, 5, 5, false, false);
    EXPECT_EQ(s_buttonCapture, 1);
    second.Reset();
    second.AddTextItem("S", 7, 0, 0, 20, 20, nullptr);
    frame(group, 5, 5, true, true);
    EXPECT_EQ(frame(group, 5, 5, false, false), 1);
    second.Release();
}

TEST_F(ButtonGroupTest, RadioAndToggleModes) {
    cBUTTONGROUP radio;
    radio.InitPlain(3, 1, 0);
    radio.AddTextItem("x", 1, 0, 0, 10, 10, nullptr);
    radio.AddTextItem("y", 2, 20, 0, 10, 10, nullptr);
    radio.AddTextItem("z", 3, 40, 0, 10, 10, nullptr);
    radio.SetCheck(1, -1);
    radio.SetCheck(1, -1);
    EXPECT_EQ(radio.IsChecked(1), 1) << "radio never unchecks on -1";
    radio.SetCheck(2, -1);
    EXPECT_EQ(radio.GetCheckedId(), 2);
    EXPECT_EQ(radio.IsChecked(1), 0);
    radio.DisableButton(3);
    EXPECT_EQ(radio.SetCheck(3, 1), 0);
    EXPECT_EQ(radio.GetCheckedId(), 2);
    // A click checks through the group's own mode.
    radio.Process(42, 5, nullptr, 1, 1, 1);
    radio.Process(2, 5, nullptr, 1, 1, 1);
    radio.Process(2, 5, nullptr, 0, 0, 1);
    EXPECT_EQ(radio.GetCheckedId(), 1);

    cBUTTONGROUP toggles;
    toggles.InitPlain(2, 2, 0);
    toggles.AddTextItem("p", 5, 0, 0, 10, 10, nullptr);
    toggles.SetCheck(5, -1);
    EXPECT_EQ(toggles.IsChecked(5), 1);
    toggles.SetCheck(5, 0xFFFF);
    EXPECT_EQ(toggles.IsChecked(5), 0);
    EXPECT_EQ(toggles.SetCheckByName("P", 1), 1);
    EXPECT_EQ(toggles.IsChecked(5), 1);
    radio.Release();
    toggles.Release();
}

TEST_F(ButtonGroupTest, OffsetsFullGroupsTooltipsAndBoundedCaptions) {
    group.SetGroupOffset(100, 0);
    EXPECT_EQ(group.GetIdAt(5, 5), -1);
    EXPECT_EQ(group.GetIdAt(105, 5), 1);
    EXPECT_EQ(group.HitTest(135, 19), 1);
    group.SetGroupOffset(0, 0);
    EXPECT_STREQ(group.GetTooltip(1), "tip A");
    group.SetButtonTooltip(1, "new");
    EXPECT_STREQ(group.GetTooltip(1), "new");
    EXPECT_EQ(group.AddTextItem("C", 3, 0, 0, 1, 1, nullptr), 1);
    EXPECT_EQ(group.AddTextItem("D", 4, 0, 0, 1, 1, nullptr), 1);
    EXPECT_EQ(group.AddTextItem("E", 5, 0, 0, 1, 1, nullptr), 0) << "full";
    // A caption from outside longer than the field is cut on a character boundary.
    std::string caption = "a";
    for (int i = 0; i < 30; ++i) caption += "\x82\xa0";
    group.SetCaption(3, caption.c_str());
    EXPECT_EQ(std::strlen(group.m_pEntries[2].m_szCaption), 39u);
    group.SetCaption(3, (caption.substr(1) + "x").c_str());
    EXPECT_EQ(std::strlen(group.m_pEntries[2].m_szCaption), 38u);
}

TEST_F(ButtonGroupTest, RectangleSettersKeepWhatTheyAreToldAndQueriesReadTheFlags) {
    ButtonRect r{};
    // 0xFFFF keeps a coordinate; the size is added to the corner (one past the inclusive edge).
    EXPECT_EQ(group.SetButtonRectKeep(2, 0xFFFF, 50, 10, 5), 1);
    group.GetButtonRect(2, &r);
    EXPECT_EQ((std::array<int, 4>{r.left, r.top, r.right, r.bottom}), (std::array<int, 4>{30, 50, 40, 55}));
    EXPECT_EQ(group.SetButtonSize(2, 4, 6), 1);
    group.GetButtonRect(2, &r);
    EXPECT_EQ((std::array<int, 4>{r.left, r.top, r.right, r.bottom}), (std::array<int, 4>{30, 50, 34, 56}));
    EXPECT_EQ(group.SetButtonSize(9, 4, 6), 0) << "no such id";
    EXPECT_EQ(group.SetLastSize(7, 8), 1) << "B is the last added";
    group.GetButtonRect(2, &r);
    EXPECT_EQ((std::array<int, 4>{r.left, r.top, r.right, r.bottom}), (std::array<int, 4>{30, 50, 37, 58}));
    cBUTTONGROUP empty;
    empty.InitPlain(1, 0, 0);
    EXPECT_EQ(empty.SetLastSize(7, 8), 0) << "nothing added yet";
    empty.Release();

    // The checked caption is the first enabled checked entry's.
    char caption[kButtonCaptionSize] = "none";
    EXPECT_EQ(group.GetCheckedCaption(caption), 0);
    group.m_pEntries[1].SetState(1, 0, 0);
    EXPECT_EQ(group.GetCheckedCaption(caption), 1);
    EXPECT_STREQ(caption, "B");
    group.DisableButton(2);
    EXPECT_EQ(group.GetCheckedCaption(caption), 0) << "a disabled entry's check does not count";

    // The hover tooltip is the last hovered entry's while it still shows hovered.
    frame(group, 5, 5, false, false);
    EXPECT_STREQ(group.GetHoverTooltip(), "tip A");
    group.m_pEntries[0].SetState(0, 0, 0);
    EXPECT_EQ(group.GetHoverTooltip(), nullptr);
}

TEST_F(ButtonGroupTest, PlainButtonsDrawBoxAndCaptionByState) {
    frame(group, 5, 5, false, false);  // the mouse rests on A
    group.Draw();
    // Outline in the hover text colour (white), caption centred inside.
    EXPECT_EQ(surface.at(0, 0), testkit::uiPixel(0xFFFFFF));
    EXPECT_EQ(surface.at(30, 0), testkit::uiPixel(0xC8C8C8));
    EXPECT_GT(surface.count(1, 1, 19, 19, testkit::uiPixel(0xFFFFFF)), 40);
}

TEST_F(ButtonGroupTest, SpriteButtonsDrawTheFrameOfTheirStateAndTheirCaption) {
    testkit::TempDir dir;
    cSPRITE sprite;
    // Frames: normal, hover, pressed (20 x 16 each), checked overlay (4 x 4).
    ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("b.sd"),
                                         {{20, 16, 0x0010}, {20, 16, 0x0200}, {20, 16, 0x4000}, {4, 4, 0x7FFF}}));
    cBUTTONGROUP g;
    g.Init(&sprite, 1, 2, 0, 0);
    ASSERT_EQ(g.AddButton("Go", 5, 40, 10, 0, 1, 2, 3, 0xFFFF, nullptr), 1);
    g.SetButtonPressOffset(5, 1, 1);
    g.Draw();
    EXPECT_EQ(surface.at(41, 11), 0x0010);
    EXPECT_GT(surface.count(40, 10, 60, 26, testkit::uiPixel(0xFFFFFF)), 40) << "the caption, centred";
    g.Process(45, 15, nullptr, 1, 1, 1);
    surface.clear();
    g.Draw();
    EXPECT_EQ(surface.at(40, 10), 0) << "the pressed image moves by its press offset";
    EXPECT_EQ(surface.at(41, 11), 0x4000);
    g.Process(45, 15, nullptr, 0, 0, 1);
    surface.clear();
    g.Draw();
    EXPECT_EQ(surface.at(59, 25), 0x0200) << "hovered";
    EXPECT_EQ(surface.at(41, 11), 0x7FFF) << "checked by the click: the overlay";
    g.Release();
}

TEST_F(ButtonGroupTest, APlacedCaptionTakesTheSecondPositionAndMovesWithThePress) {
    testkit::TempDir dir;
    cSPRITE sprite;
    ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("b.sd"), {{20, 16, 0x0010}, {20, 16, 0x4000}}));
    cBUTTONGROUP g;
    g.Init(&sprite, 1, 0, 0, 0);
    ASSERT_EQ(g.AddButton("Go", 5, 40, 10, 0, 0xFFFF, 1, 0xFFFF, 0xFFFF, nullptr), 1);
    g.SetButtonCaptionPos(5, -40, 0);
    g.SetButtonCaptionPosAlt(5, 40, 0);  // wins over the first
    g.SetButtonCaptionPressOffset(5, 0, 14);
    const uint16_t white = testkit::uiPixel(0xFFFFFF);
    g.Draw();
    EXPECT_EQ(surface.count(0, 0, 30, 39, white), 0);
    EXPECT_GT(surface.count(80, 10, 99, 23, white), 0);
    g.Process(45, 15, nullptr, 1, 1, 1);
    surface.clear();
    g.Draw();
    EXPECT_EQ(surface.count(80, 10, 99, 23, white), 0) << "pressed: the caption moves down by its press offset";
    EXPECT_GT(surface.count(80, 24, 99, 39, white), 0);
    EXPECT_EQ(surface.at(40, 10), 0x4000) << "the image has no press offset of its own";
    g.Release();
}

TEST_F(ButtonGroupTest, AButtonWithoutPicturesStaysAPointWhenMoved) {
    testkit::TempDir dir;
    cSPRITE sprite;
    ASSERT_TRUE(testkit::loadSolidSprite(sprite, dir.file("b.sd"), {{20, 16, 0x0010}}));
    cBUTTONGROUP g;
    g.Init(&sprite, 2, 0, 0, 0);
    // Frames 7-9 are not in the set: nothing to measure the button by.
    ASSERT_EQ(g.AddButton("", 3, 40, 10, 7, 8, 9, 0xFFFF, 0xFFFF, nullptr), 1);
    g.SetButtonPos(3, 30, 5);
    const ButtonEntry& e = g.m_pEntries[0];
    EXPECT_EQ(e.m_iRight - e.m_iLeft, 0);
    EXPECT_EQ(e.m_iBottom - e.m_iTop, 0);
    // A click far from it does not reach it.
    g.Process(200, 300, nullptr, 1, 1, 1);
    EXPECT_EQ(g.Process(200, 300, nullptr, 0, 0, 1), -1);
    g.Release();
}

}  // namespace
