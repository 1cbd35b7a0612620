// The item icon every item panel draws: pixels of the icon, the new mark, the covers and the
// count over a cell, for both sizes; the badge and count rules over tables of items; and the
// items it must not draw (a template or an icon outside its table).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/hero/hero.h"
#include "client/panels/item_icon.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

// Pixels are 15-bit, five bits a channel: 0x001F is full blue, 0x03E0 full green and 0x7FE0 red
// and green together. The colours differ in whole channels, so an icon, a mark and a cover cannot
// be mistaken for one another.
constexpr uint16_t kIconBlue = 0x001F, kIconGreen = 0x03E0;
constexpr uint16_t kMarkYellow = 0x7FE0;
constexpr uint16_t kBackground = 0x0000;
constexpr uint16_t kPlainTpl = 5, kStackTpl = 6, kNoIconTpl = 7, kWrapperTpl = 8, kFixedQualityTpl = 9;
// Byte offset of the icon index inside a template. The value stored there picks an image of
// s_itemIcons.
constexpr int kTemplateIconAt = 146;

// Draws on a real 200 x 120 surface and counts its pixels. Every image is one flat colour, so a
// count tells both which picture was drawn and how large it came out.
class ItemIcon : public ::testing::Test {
protected:
    void SetUp() override {
        surface = std::make_unique<testkit::UiSurface>(200, 120);
        testkit::useCellFontSlots();
        resetItemTables();
        resetHero();
        s_frameCounter = 0;
        testkit::SmiSpec set;
        // The set holds two images: index 0 is blue and index 1 green. kNoIconTpl asks for index
        // 2, the first one past the end.
        set.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, kIconBlue), {}});
        set.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, kIconGreen), {}});
        testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(set));
        ASSERT_TRUE(s_itemIcons.load(dir.file("icons.smi").c_str()));
        // The new mark is frame 70 of the interface sprite, so the sprite needs 71 frames. The
        // others are 1 x 1 dummies that only keep the numbering.
        std::vector<testkit::SolidFrame> frames(71, testkit::SolidFrame{1, 1, 0});
        frames[70] = {10, 10, kMarkYellow};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        itemfix::makeTemplate(kPlainTpl, 60).setU16(kTemplateIconAt, 0);
        ItemTemplate& stack = itemfix::makeTemplate(kStackTpl, 60);
        stack.setU16(kTemplateIconAt, 1);
        stack.setU16(kTplMaxStack, 99);
        itemfix::makeTemplate(kNoIconTpl, 60).setU16(kTemplateIconAt, 2);
        ItemTemplate& wrapper = itemfix::makeTemplate(kWrapperTpl, 60);
        // Option 222 makes this template a container, which the tests expect to keep its new bit
        // and to show no count.
        wrapper.setU16(kTplOptions, 222);
        wrapper.setU16(kTemplateIconAt, 1);
        ItemTemplate& fixed = itemfix::makeTemplate(kFixedQualityTpl, 60);
        // With flag 0x2 the item's count is read from the quality byte, as the count table below
        // checks.
        fixed.setU32(kTplFlags, 0x2);
        fixed.setU16(kTemplateIconAt, 1);
        surface->clear(kBackground);
    }
    void TearDown() override {
        s_itemIcons.Release();
        s_interfaceSprite.Release();
        resetItemTables();
        resetHero();
        surface.reset();
        testkit::resetUiState();
    }
    ItemInstance item(uint16_t tpl, uint8_t count = 1) {
        ItemInstance i = itemfix::makeItem(tpl);
        i.setCount(count);
        return i;
    }
    // The colour a plain icon pixel takes under a blend: the same blend on a scratch cell.
    uint16_t blended(uint16_t under, uint32_t colour, int level) {
        // The rectangle's corners are inclusive, so equal corners paint one pixel. It is painted
        // with the colour below, blended over, read back, and set to the background again so that
        // later counts over the whole surface do not see it.
        fillRect(under, 190, 110, 190, 110);
        blendFillRect(colour, 190, 110, 190, 110, level);
        const uint16_t p = surface->at(190, 110);
        fillRect(kBackground, 190, 110, 190, 110);
        return p;
    }
    // The right and bottom edges are exclusive, unlike those of fillRect: 10 to 44 covers the 34
    // columns of an icon.
    int countPixels(int x0, int y0, int x1, int y1, uint16_t p) { return surface->count(x0, y0, x1, y1, p); }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
};

TEST_F(ItemIcon, DrawsTheIconInItsCellAndNothingOutside) {
    ItemInstance i = item(kPlainTpl);
    const ItemTemplate* t = drawItemIcon(&i, 10, 20, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
    ASSERT_EQ(t, &itemTemplateTable()[kPlainTpl]);
    EXPECT_EQ(countPixels(10, 20, 44, 54, kIconBlue), 34 * 34);
    // Counts everything that is not background on the whole surface. Together with the line above,
    // 1156 pixels in the cell and 1156 in all leave none outside it.
    EXPECT_EQ(surface->countNot(0, 0, 200, 120, kBackground), 34 * 34) << surface->savePng("icon");
}

TEST_F(ItemIcon, ItemsOutsideTheTablesDrawNothing) {
    // Four ways to have nothing to draw: no item, an index past the loaded templates, an index
    // past the table's capacity, and a valid template whose icon is not in the set.
    struct Case {
        const char* what;
        uint16_t tpl;
    } cases[] = {
        {"empty slot", kNoItem},
        {"template past the loaded ones", static_cast<uint16_t>(g_itemTemplateCount)},
        {"template past the table", static_cast<uint16_t>(kItemTemplateCapacity + 3)},
        {"icon past the image set", kNoIconTpl},
    };
    for (const Case& c : cases) {
        ItemInstance i = item(kPlainTpl);
        i.setTemplateIndex(c.tpl);
        // The count, the new pulse and the cover are all asked for. Any of them drawn before the
        // index checks would leave pixels, so a blank surface shows that the checks come first.
        EXPECT_EQ(drawItemIcon(&i, 10, 20, kItemCountAlways, 0, 5, 1), nullptr) << c.what;
        EXPECT_EQ(surface->countNot(0, 0, 200, 120, kBackground), 0) << c.what;
    }
    EXPECT_EQ(drawItemIcon(nullptr, 10, 20, kItemCountAlways, 0, 5, 1), nullptr);
}

TEST_F(ItemIcon, NewMarkIsDrawnAndClearedExceptOnContainers) {
    ItemInstance plain = item(kPlainTpl);
    // Bit 0x100 is set next to the new bit 0x1 so that the test can tell clearing one bit from
    // clearing the whole word.
    plain.setFlags(0x1 | 0x100);
    drawItemIcon(&plain, 0, 0, kItemCountHidden, 0, kNoNewItemCounter, 0);
    EXPECT_EQ(countPixels(0, 0, 10, 10, kMarkYellow), 100);
    EXPECT_EQ(plain.flags(), 0x100u);  // only the new bit goes

    ItemInstance wrapper = item(kWrapperTpl);
    wrapper.setFlags(0x1);
    drawItemIcon(&wrapper, 50, 0, kItemCountHidden, 0, kNoNewItemCounter, 0);
    // The container keeps its bit, which the wear test refuses: its cell is covered as well.
    EXPECT_EQ(countPixels(50, 0, 60, 10, blended(kMarkYellow, s_packPixel(255, 0, 0), kUnusableItemLevel)), 100);
    // The wrapper's flag survives drawing, so its mark is drawn again on the next frame, while the
    // plain item above loses the mark after one.
    EXPECT_EQ(wrapper.flags(), 0x1u);

    ItemInstance small = item(kPlainTpl);
    small.setFlags(0x1);
    drawItemIcon(&small, 100, 0, kItemCountHidden, 1, kNoNewItemCounter, 0);
    // The fourth argument of drawItemIcon chooses the small size. The 10 x 10 mark shrinks to 7 x
    // 7 there, 49 pixels.
    EXPECT_EQ(countPixels(100, 0, 110, 10, kMarkYellow), 7 * 7) << "the mark at 70 %";
}

TEST_F(ItemIcon, CoversTheWholeCellWhenDimmedAndPulsesANewItem) {
    // The expected pixel comes from the same blend on a scratch pixel, so the test follows the
    // blend's own rounding instead of a hand-made number.
    const uint16_t red = blended(kIconBlue, s_packPixel(255, 0, 0), kUnusableItemLevel);
    ItemInstance a = item(kPlainTpl);
    drawItemIcon(&a, 10, 10, kItemCountHidden, 0, kNoNewItemCounter, 1);
    EXPECT_EQ(countPixels(10, 10, 44, 44, red), 34 * 34);

    ItemInstance b = item(kPlainTpl);
    drawItemIcon(&b, 100, 10, kItemCountHidden, 1, kNoNewItemCounter, 1);
    // The small icon is 70 % of 34 (23 pixels); the cover spans the 24 x 24 cell.
    const uint16_t redOverGround = blended(kBackground, s_packPixel(255, 0, 0), kUnusableItemLevel);
    // 70 % of 34 is 23.8, cut down to 23. The cover is one pixel wider and higher than the icon,
    // which leaves 576 - 529 = 47 pixels of red over bare background.
    EXPECT_EQ(countPixels(100, 10, 123, 33, red), 23 * 23);
    EXPECT_EQ(countPixels(100, 10, 124, 34, redOverGround), 24 * 24 - 23 * 23);
    EXPECT_EQ(surface->countNot(124, 0, 200, 120, kBackground), 0);

    surface->clear(kBackground);
    ItemInstance c = item(kPlainTpl);
    // The counter 104 is 40 within a 64-frame round, and 63 - 40 gives level 23. The last argument
    // is 0 here, so the white pulse is the only cover.
    drawItemIcon(&c, 10, 10, kItemCountHidden, 0, 64 + 40, 0);  // 40 mod 64 mirrors to 23
    EXPECT_EQ(countPixels(10, 10, 44, 44, blended(kIconBlue, s_packPixel(255, 255, 255), 23)), 34 * 34);
}

TEST(ItemIconRules, PulseLevelRisesAndFallsOverSixtyFourFrames) {
    // Levels climb from 0 to 31 over frames 0 to 31 and fall as 63 - n from 32 to 63. Both turning
    // points repeat a value: 31 and 32 give 31, 63 and 64 give 0. 95 and 96 test the second round.
    const int cases[][2] = {{0, 0}, {1, 1}, {31, 31}, {32, 31}, {40, 23}, {63, 0}, {64, 0}, {95, 31}, {96, 31}};
    for (const auto& c : cases) EXPECT_EQ(newItemPulseLevel(c[0]), c[1]) << c[0];
}

TEST_F(ItemIcon, CountByModeAndTemplate) {
    // An expected -1 means no count is drawn, which differs from a count of 0: mode 7 with a count
    // of 0 returns 0 and would draw it.
    struct Case {
        const char* what;
        uint16_t tpl;
        uint8_t count, quality;
        int mode, expected;
    } cases[] = {
        {"mode 0 never", kStackTpl, 5, 0, kItemCountHidden, -1},
        {"mode 1 above one", kStackTpl, 5, 0, kItemCountAboveOne, 5},
        {"mode 1 not one", kStackTpl, 1, 0, kItemCountAboveOne, -1},
        {"mode 2 always", kStackTpl, 1, 0, kItemCountAlways, 1},
        {"other modes always", kStackTpl, 0, 0, 7, 0},
        {"fixed quality counts in its second byte", kFixedQualityTpl, 1, 9, kItemCountAboveOne, 9},
        {"containers show none", kWrapperTpl, 5, 0, kItemCountAlways, -1},
    };
    for (const Case& c : cases) {
        ItemInstance i = item(c.tpl, c.count);
        // The quality byte is set on every row, but it changes the result only for the
        // fixed-quality template: count 1 with quality 9 gives 9, which also passes the above-one
        // rule.
        i.setQuality(c.quality);
        EXPECT_EQ(itemIconCount(i, itemTemplateTable()[c.tpl], c.mode), c.expected) << c.what;
    }
    ItemTemplate& noExt = itemfix::makeTemplate(20, 60);
    noExt.setU32(kTplNoExtendedData, 1);
    EXPECT_EQ(itemIconCount(item(20, 5), noExt, kItemCountAlways), -1) << "no extended data";
    ItemTemplate& flag27 = itemfix::makeTemplate(21, 60);
    // 0x8000000 is bit 27. The item has a count of 5 and the mode asks for it in every case, so
    // the template flag alone suppresses it.
    flag27.setU32(kTplFlags, 0x8000000);
    EXPECT_EQ(itemIconCount(item(21, 5), flag27, kItemCountAlways), -1) << "template flag 27";
}

TEST_F(ItemIcon, CountIsWhiteOnABlackBoxInTheCellsCorner) {
    ItemInstance i = item(kStackTpl, 12);
    drawItemIcon(&i, 10, 10, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
    const uint16_t white = testkit::uiPixel(0xFFFFFF);
    // The box reaches x + 32, y + 32 and starts the text's width left of x + 30; the text is
    // right-aligned at x + 31 from y + 22.
    EXPECT_EQ(surface->at(10 + 32, 10 + 32), 0) << surface->savePng("count");
    // The icon covers offsets 0 to 33 and the box ends at 32, so a one-pixel strip of green
    // remains at the right and bottom edges.
    EXPECT_EQ(surface->at(10 + 33, 10 + 33), kIconGreen);
    EXPECT_EQ(surface->count(10 + 20, 10 + 22, 10 + 33, 10 + 33, kIconGreen), 0);
    EXPECT_GT(surface->count(10 + 14, 10 + 22, 10 + 32, 10 + 34, white), 0);
    // The text starts at y + 22, so no white may appear in the icon's upper 22 rows.
    EXPECT_EQ(surface->count(10, 10, 10 + 34, 10 + 22, white), 0);
    EXPECT_EQ(surface->count(10, 10, 10 + 8, 10 + 34, kIconGreen), 8 * 34) << "the icon left of the box";
}

TEST_F(ItemIcon, BadgesByQualityAndGrade) {
    // A reference to the table's own entry. itemQualityBadge gets no template and looks it up by
    // the item's index, so the flag changes made through weapon below reach it.
    ItemTemplate& weapon = itemfix::makeTemplate(30, 0);  // class 0: a worn slot
    weapon.setU16(kTemplateIconAt, 0);
    ItemInstance plain = item(30);
    // 0xffff marks the first option entry as unused, so the item counts as plain equipment.
    plain.setPrefix(0, 0xffff, 0, 0);
    EXPECT_EQ(itemGradeBadge(plain, weapon), 18) << "plain equipment";
    EXPECT_EQ(itemQualityBadge(plain), -1);

    weapon.setU32(kTplFlags2, 0x10000000);
    EXPECT_EQ(itemGradeBadge(plain, weapon), 3) << "the top grade class";
    // The flag is taken back before the next checks; the later quality cases set one word at a
    // time in the same way, so that each badge has a single cause.
    weapon.setU32(kTplFlags2, 0);

    ItemTemplate& material = itemfix::makeTemplate(31, 50);
    material.setU16(kTplOptions, 50);  // kind 50 never has a grade badge
    EXPECT_EQ(itemGradeBadge(item(31), material), -1);

    ItemTemplate& potion = itemfix::makeTemplate(32, 41);  // no worn slot, no options
    EXPECT_EQ(itemGradeBadge(item(32), potion), -1);

    weapon.setU32(kTplFlags, 0x1000000);  // quality rolled at creation
    EXPECT_EQ(itemQualityBadge(plain), 19);
    weapon.setU32(kTplFlags, 0);
    weapon.setU32(kTplFlags2, 0x80);  // variable quality
    EXPECT_EQ(itemQualityBadge(plain), 4);
}

}  // namespace
