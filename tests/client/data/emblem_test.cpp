/*
 * Draws guild emblems and effect sprites into a small in-memory screen and reads single pixels
 * back to see what was drawn and where. The fixture loads an interface sprite whose digit frames
 * are one pixel each in a colour that names the digit, so written numbers can be read off a row.
 * Tests that need badges or effects load those sprites themselves. Sprites, renderer and registry
 * are global, so the fixture resets them around each test.
 */
#include "client/data/emblem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/picture_writers.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kW = 64, kH = 64;

class Emblem : public ::testing::Test {
protected:
    void SetUp() override {
        resetRenderer();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kW, kH);
        resetSpriteRegistry();
        // Interface frames 0..302: digit d is frame 293 + d, one pixel of colour d + 1.
        std::vector<testkit::SolidFrame> frames(303, {1, 1, 0x7FFF});
        // Colour d + 1 keeps digit 0 apart from the cleared screen, whose pixels are 0. The other
        // frames stay 0x7FFF, so a wrongly picked frame reads as an impossible digit.
        for (int d = 0; d < 10; ++d) frames[kInterfaceDigitFrame + d] = {1, 1, static_cast<uint16_t>(d + 1)};
        ASSERT_EQ(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames), 1);
    }
    void TearDown() override {
        s_interfaceSprite.Release();
        resetSpriteRegistry();
        resetRenderer();
    }
    uint16_t at(int x, int y) const { return screen[y * kW + x]; }
    void clear() { std::fill(screen.begin(), screen.end(), 0); }
    // The digits drawn on row y, as (x, digit) pairs from the left.
    std::vector<std::pair<int, int>> digitsOnRow(int y) const {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < kW; ++x)
            if (at(x, y)) out.push_back({x, at(x, y) - 1});
        return out;
    }

    // The renderer draws straight into this buffer, so it must not be resized after SetUp; clear()
    // only overwrites it. Parentheses matter here: braces would make a vector of two elements.
    std::vector<uint16_t> screen = std::vector<uint16_t>(kW * kH, 0);
    testkit::TempDir dir;
};

// Digits stand 5 pixels apart on row 28, 18 below the emblem's y of 10. One digit sits at x = 30,
// two start at 28 and three at 25, which keeps the number about centred. Level 0 writes nothing.
TEST_F(Emblem, TheLevelIsWrittenInOneTwoOrThreeDigitsBelowTheEmblem) {
    using Row = std::vector<std::pair<int, int>>;
    struct Case {
        int level;
        Row digits;
    } cases[] = {
        {7, {{30, 7}}},
        {47, {{28, 4}, {33, 7}}},
        {123, {{25, 1}, {30, 2}, {35, 3}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        clear();
        drawGuildEmblem(30, 10, kNoShapeCode, 0, 3, 0, 0, 0, 0, c.level, 0, 100, 0);
        EXPECT_EQ(digitsOnRow(28), c.digits) << c.level;
    }
    // A mark index above 254 together with a shape code above 9999 draws no level.
    clear();
    drawGuildEmblem(30, 10, 12000, 0, 300, 0, 0, 0, 0, 47, 0, 100, 0);
    EXPECT_TRUE(digitsOnRow(28).empty());
}

TEST_F(Emblem, AGuildsMarkNumberIsWrittenAndItsLevelPicksTheBadge) {
    // Badge frames 100..106 (levels 1..7), one pixel each in colour 0x100 + level.
    std::vector<testkit::SolidFrame> badges(107, {1, 1, 0});
    // Badge colours start at 0x101 and digit colours end at 10, so the two cannot be confused. The
    // filler frames are colour 0, so picking one by mistake reads as no badge.
    for (int level = 1; level <= 7; ++level) badges[99 + level] = {1, 1, static_cast<uint16_t>(0x100 + level)};
    ASSERT_EQ(testkit::loadSolidSprite(s_guildIconShapeSprites[0], dir.file("badges.sd"), badges), 1);
    const uint8_t descriptor[16] = {0xff, 0xff, 0, 3};  // no shape code, mark index 3
    // The number written is the mark number, while the guild level only chooses the badge frame:
    // level 3 takes frame 102, colour 0x103. A mark number of 0 suppresses both, even at level 5.
    struct Case {
        int markNumber, guildLevel;
        std::vector<std::pair<int, int>> digits;
        uint16_t badge;
    } cases[] = {
        {7, 3, {{30, 7}}, 0x103},
        {47, 7, {{28, 4}, {33, 7}}, 0x107},
        {7, 0, {{30, 7}}, 0},  // a new guild shows its number and no badge
        {0, 5, {}, 0},         // without a mark number nothing is written
    };
    for (const Case& c : cases) {
        clear();
        drawGuildEmblemOf(30, 10, descriptor, c.markNumber, c.guildLevel, 0);
        EXPECT_EQ(digitsOnRow(28), c.digits) << c.markNumber << "/" << c.guildLevel;
        EXPECT_EQ(at(30, 10), c.badge) << c.markNumber << "/" << c.guildLevel;
    }
    s_guildIconShapeSprites[0].Release();
}

TEST_F(Emblem, PulseAndColourGroups) {
    EXPECT_EQ(pulseLevel(0), 100);
    EXPECT_EQ(pulseLevel(100), 300);  // e = 100
    EXPECT_EQ(pulseLevel(50), 200);   // e = 150
    // Shows that the pulse is not a straight line: the values at 0, 50 and 100 alone would suggest
    // 2 per step, or 102 here.
    EXPECT_EQ(pulseLevel(1), 106);
    // Groups are 8 entries long, so group 29 starts at 29 * 8 = 232; 30 comes back to the first
    // group.
    EXPECT_EQ(guildColourGroup(29), s_guildMarkPalette + 232);
    EXPECT_EQ(guildColourGroup(30), s_guildMarkPalette);
}

TEST_F(Emblem, EffectDrawsOutsideTheTableDoNothingAndPaletteSwapsAreUndone) {
    testkit::writeSpriteTree(dir.path());
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EffectSpriteTable& t = s_effectSpriteTable;
    t.draw(-1, 10, 10, 0, 0, 0, 100, 100);
    t.draw(t.effectCount(), 10, 10, 0, 0, 0, 100, 100);
    t.drawWithPalette(99, 10, 10, 0, 0, 0, 0, 100, 100, kNoBlend);
    // Has to come before the valid draws below, which do paint the screen.
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint16_t p) { return p == 0; }));

    auto* anm = dynamic_cast<cANM*>(t.getSprite(1));
    ASSERT_NE(anm, nullptr);
    // The palette pointer belongs to the sprite the table hands out, so one left swapped would
    // recolour later draws. It must be the same pointer after each call, both for an index one
    // past the last palette and for palette 1 with a blend.
    uint16_t* own = anm->m_sprite.m_pPalette;
    t.drawWithPalette(1, 30, 40, t.m_paletteCount, 0, 0, 0, 100, 100, kNoBlend);
    EXPECT_EQ(anm->m_sprite.m_pPalette, own);
    t.drawWithPalette(1, 30, 40, 1, 0, 0, 0, 100, 100, 7);
    EXPECT_EQ(anm->m_sprite.m_pPalette, own);
    t.drawAnimated(1, 30, 40, 12345, 0, 0, 100, 100);
    EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [](uint16_t p) { return p != 0; }));
    // Speed 64, two steps: the counter's parity picks the step.
    EXPECT_EQ(animatedFrame(*anm, 3, 0), 1);
    EXPECT_EQ(animatedFrame(*anm, 4, 0), 0);
    EXPECT_EQ(animatedFrame(*anm, 4, 5), 0);  // no such action
}

}  // namespace
