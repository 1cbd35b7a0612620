// The ground items' labels and glint on the screen: the glint gives way to shown labels, a
// label on the half-size view stands centred over its item at its full size and is hit where
// it is drawn, and the hovered item's lone label keeps the width measured once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/ground_items.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/config_record.h"
#include "client/state/ground_items.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/hud/real_mouse.h"

namespace {

constexpr uint16_t kArrow = 200;
constexpr uint16_t kArrowFrame = 3;
constexpr uint16_t kGlint = 0x7C00;
constexpr uint16_t kBackground = 0x0421;
constexpr int kCharWidth = 6;

int s_measured = 0;

// A frame of the world under the pointer: the mouse's screen point taken to the map, and the
// item there picked as the hovered one.
void pickUnderPointer() { pickGroundItem(screenToWorldX(s_mousePos.x), screenToWorldY(s_mousePos.y), 1); }

GroundItem item(int16_t id, uint16_t tpl, int x, int y) {
    GroundItem g;
    g.id = id;
    g.templateIndex = tpl;
    g.x = x;
    g.y = y;
    g.amount = 1;
    return g;
}

class GroundItemsDraw : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetGroundItemList();
        resetHoverState();
        resetViewGlobals();
        resetField();
        s_hoveredActor = 0xffff;
        setDropCleanFolder(dir.path() + "/DC");
        testkit::useCellFontSlots();
        s_measured = 0;
        setGroundItemTextWidth([](const char* t) {
            ++s_measured;
            return static_cast<int>(std::strlen(t)) * kCharWidth;
        });
        std::strcpy(reinterpret_cast<char*>(itemfix::makeTemplate(kArrow, 43).b + kTplName), "Arrow");
        itemTemplateTable()[kArrow].setU16(148, 0xffff);  // no ground sprite: only labels and glint
        s_worldViewRect = {0, 0, 8000, 8000};
        s_clientConfig.flags = 0;
        surface.clear(kBackground);
    }
    void TearDown() override {
        if (HasFailure()) surface.savePng("ground_items_draw");
        plat::useSystemClock();
        s_mousePos = {0, 0};
        s_etcAnim.Release();
        s_itemFieldShapeSprite.Release();
        resetDropCleanProfiles();
        setGroundItemTextWidth(nullptr);
        resetGroundItemList();
        resetItemTables();
        resetViewGlobals();
        resetField();
        testkit::resetUiState();
    }
    // The label's width as the layout measures it: the text's width and 10.
    static int labelWidth(const GroundItem& g) {
        return static_cast<int>(std::strlen(groundItemLabelText(g))) * kCharWidth + 10;
    }
    // Pixels of a row inside [left, right) that are the hovered label's white box.
    int whiteInRow(int y, int left = 0, int right = 320) const {
        return surface.count(left, y, right, y + 1, testkit::uiPixel(0xffffff));
    }
    testkit::UiSurface surface{320, 240};
    testkit::TempDir dir;
    hudtest::RealMouse hand{pickUnderPointer};
};

TEST_F(GroundItemsDraw, TheGlintIsNotDrawnWhileLabelsAreShown) {
    // The glint: one 6 x 6 frame anchored at its centre.
    testkit::writeDataFile(dir.path(), "etc.sad",
                           testkit::effectAnimationFile(
                               {{testkit::buildRleFrame16(6, 6, 3, 3, std::vector<uint16_t>(36, kGlint))}}, 16, false));
    ASSERT_EQ(s_etcAnim.Load((dir.path() + "/etc.sad").c_str(), 1), 1);
    GroundItemList& l = s_groundItems;
    l.addItem(item(7, kArrow, 100, 100));
    updateGroundItemLabels();
    ASSERT_NE(l.glintAccumulator, 0xffff) << "the glint runs";
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "labels shown" : "labels off");
        s_clientConfig.flags = shown ? kConfigGroundLabels : 0;
        updateGroundItemLabels();
        surface.clear(kBackground);
        drawGroundItemLabels(0, 0);
        EXPECT_EQ(surface.count(0, 0, 320, 240, kGlint), shown ? 0 : 36);
        EXPECT_EQ(surface.countNot(0, 0, 320, 240, kBackground) != 0, true);
    }
}

// The view far from the map's corner: the item at map (2200, 1200) stands on the screen at
// (100, 100); its label, 17 pixels high on the row above it, is drawn centred there at the
// width of its text and is hit anywhere it is drawn.
TEST_F(GroundItemsDraw, OnTheHalfSizeViewALabelIsCentredOnItsItemAndHitWhereItIsDrawn) {
    setFieldSize(100, 200);
    s_halfScaleView = 1;
    s_imageScale = 50;
    s_field.viewHalfX = 1000;
    s_field.viewHalfY = 500;
    GroundItemList& l = s_groundItems;
    l.addItem(item(7, kArrow, 2200, 1200));
    const GroundItem& g = l.slots[7];
    ASSERT_EQ(worldToScreenX(g.x), 100);
    ASSERT_EQ(worldToScreenY(g.y), 100);
    s_clientConfig.flags = kConfigGroundLabels;
    updateGroundItemLabels();
    ASSERT_TRUE(g.laidOut());
    const int w = labelWidth(g);
    ASSERT_EQ(g.label[2] - g.label[0], w);
    // The row's label (map 1188..1205) centred on its map centre, 1196, which the view puts
    // at screen y 98: the box fills 90..107 and, across, left..left + w, edges included.
    const int left = 100 - w / 2, top = 90;
    ASSERT_TRUE(hand.ok());
    hand.moveTo(left + 2, top + 2);
    ASSERT_EQ(l.hovered, 7);
    drawGroundItemLabels(s_field.viewHalfX, s_field.viewHalfY);
    EXPECT_EQ(whiteInRow(top + 1), w + 1);
    EXPECT_EQ(whiteInRow(top + 1, left, left + w + 1), w + 1);
    EXPECT_EQ(whiteInRow(top - 1), 0);
    EXPECT_EQ(whiteInRow(top + 17, left, left + w + 1), w + 1);
    EXPECT_EQ(whiteInRow(top + 18), 0);

    const struct {
        const char* where;
        int x, y;
        bool hit;
    } cases[] = {
        {"top left corner", left, top, true},
        {"bottom right corner", left + w, top + 17, true},
        {"right of the box", left + w + 1, top + 8, false},
        {"below the box", left + 2, top + 18, false},
        {"left of the box", left - 2, top + 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        hand.moveTo(c.x, c.y);
        EXPECT_EQ(l.hovered, c.hit ? 7 : kNoGroundItem);
        EXPECT_EQ(s_hoveredGroundItem, c.hit ? 7 : 0xffff);
    }
}

// Without the labels shown, the pointer on an item's sprite hovers it and shows its label
// alone: over its item on its row, as wide as its text measured once, however many frames
// draw it.
TEST_F(GroundItemsDraw, TheHoveredItemsLoneLabelKeepsTheWidthMeasuredOnce) {
    // A small blue sprite: neither it nor its outline is the label's white.
    std::vector<testkit::SolidFrame> frames(kArrowFrame + 1, testkit::SolidFrame{4, 4, 0x001f});
    ASSERT_TRUE(testkit::loadSolidSprite(s_itemFieldShapeSprite, dir.file("field.sd"), frames));
    itemTemplateTable()[kArrow].setU16(148, kArrowFrame);
    GroundItemList& l = s_groundItems;
    l.addItem(item(7, kArrow, 100, 100));
    const GroundItem& g = l.slots[7];
    const int w = labelWidth(g);
    ASSERT_TRUE(hand.ok());
    s_measured = 0;
    for (int frame = 0; frame < 3; ++frame) {
        hand.moveTo(101, 101);
        ASSERT_EQ(l.hovered, 7);
        surface.clear(kBackground);
        drawGroundItemLabels(0, 0);
    }
    EXPECT_EQ(s_measured, 1);
    EXPECT_EQ(g.labelWidth, w);
    // Row 100 / 19 x 19 - 9 = 86: the box fills 86..103, edges included.
    EXPECT_EQ(whiteInRow(87), w + 1);
    EXPECT_EQ(whiteInRow(87, 100 - w / 2, 100 - w / 2 + w + 1), w + 1);
}

// The hovered label is a white box with black text: the label's own colour tag (white for a
// common item) does not turn the name white on the white box.
TEST_F(GroundItemsDraw, TheHoveredLabelsNameIsBlackOnItsWhiteBox) {
    GroundItemList& l = s_groundItems;
    l.addItem(item(7, kArrow, 100, 100));
    ASSERT_NE(std::strstr(groundItemLabelText(l.slots[7]), "<c:WHITE>"), nullptr);
    s_clientConfig.flags = kConfigGroundLabels;
    updateGroundItemLabels();
    ASSERT_TRUE(hand.ok());
    hand.moveTo(100, 95);
    ASSERT_EQ(l.hovered, 7);
    // In the shown half of the blink.
    plat::useManualClock(0);
    plat::advanceManualClock(static_cast<uint64_t>(hudText().m_iBlinkOff) * 1000);
    surface.clear(kBackground);
    drawGroundItemLabels(0, 0);
    const int w = labelWidth(l.slots[7]);
    // Row 86: the box fills 86..103; the name's pixels lie inside it.
    EXPECT_GT(surface.count(100 - w / 2, 87, 100 - w / 2 + w, 103, testkit::uiPixel(0x000000)), 0)
        << "the name shows on the white box";
}

}  // namespace
