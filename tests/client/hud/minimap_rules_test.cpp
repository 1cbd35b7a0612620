// The minimap's rules as tables: sizes and the title-25 access rule, the grow and shrink
// steps, marks by actor type, portal pictures and destinations, the view into the picture,
// the map point under the pointer and the arrows that point outside the view.
#include <gtest/gtest.h>

#include <cstring>

#include "client/field/map_list.h"
#include "client/hero/title_manager.h"
#include "client/hud/minimap_rules.h"
#include "engine/core/byte_order.h"

namespace {

// Title 25 with `sizes` allowed sizes at every level (value 1 of the first bonus entry).
void defineAccessTitle(int sizes) {
    // The table is cleared before the record is written, so title 25 is the only title a test sees
    // and the clear cannot wipe it.
    s_titleManager.clear();
    TitleRecord& r = s_titleManager.m_records[kMinimapAccessTitle];
    // Bytes not written below stay zero, so nothing left from an earlier record can count as a
    // bonus.
    std::memset(r.b, 0, sizeof r.b);
    writeU16LE(r.b, kMinimapAccessTitle);
    // Each level's block is 40 bytes long: level 1 writes its count at byte 56, level 2 at byte
    // 96.
    for (int level = 1; level <= kTitleLevels; ++level) writeI32LE(r.b + 48 + 4 + 40 * (level - 1) + 4, sizes);
}

class MinimapRules : public ::testing::Test {
protected:
    // The title table is global and gtest runs this even after a failed assertion, so no title 25
    // leaks into the next test.
    void TearDown() override { s_titleManager.clear(); }
};

TEST_F(MinimapRules, SizesAndTheCollapsedStrip) {
    const int widths[6] = {170, 170, 170, 200, 240, 280}, heights[6] = {70, 80, 100, 120, 120, 160};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(minimapAreaSize(i).width, widths[i]) << i;
        EXPECT_EQ(minimapAreaSize(i).height, heights[i]) << i;
    }
    // 103 is size 3 collapsed: adding 100 keeps the size to come back to, while the area is 120 x
    // 70 instead of 200 x 120.
    EXPECT_EQ(minimapAreaSize(103).width, 120);
    EXPECT_EQ(minimapAreaSize(103).height, 70);
}

TEST_F(MinimapRules, TheAccessTitleAllowsItsSizesOnlyWhereTheMapAsks) {
    s_titleManager.clear();
    EXPECT_EQ(allowedMinimapSizes(2, 0), 6) << "no title 25 in the table: nothing clamped";
    defineAccessTitle(3);
    struct Case {
        int requirement, ownedLevel, allowed;
    };
    // Requirement 0 ignores the title and gives all six sizes. Otherwise level 0 gives none and an
    // owned level gives the title's count, even when it is below the requirement: level 1 against
    // 2 still gives 3. The count is the same at every level here, so these rows do not tell which
    // level's entry is read.
    const Case cases[] = {{0, 0, 6}, {2, 0, 0}, {2, 1, 3}, {15, 10, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(allowedMinimapSizes(c.requirement, c.ownedLevel), c.allowed) << c.requirement << " " << c.ownedLevel;
    // The size kept inside the allowed count; collapsed stays collapsed at the largest allowed.
    EXPECT_EQ(clampMinimapSize(5, 3), 2);
    EXPECT_EQ(clampMinimapSize(1, 3), 1);
    // With nothing allowed the last index would be -1; the result is held at 0.
    EXPECT_EQ(clampMinimapSize(4, 0), 0);
    // A collapsed size takes the largest allowed one even when its own would fit: 101 with 3
    // allowed becomes 100 + 2, not 101.
    EXPECT_EQ(clampMinimapSize(101, 3), 102);
}

TEST_F(MinimapRules, GrowAndShrinkWrapWithinTheAllowedSizes) {
    struct Case {
        const char* what;
        bool grow;
        int size, allowed, result, refused;
    };
    // Growing wraps to 0 only from size 5; at a lower limit it stays and reports a refusal.
    // Shrinking from 0 goes to allowed - 1, so 4 gives 3. A collapsed size only drops its 100 and
    // takes no step: 104 gives 4, and 105 with 2 allowed is clamped to 1.
    const Case cases[] = {
        {"grow", true, 2, 6, 3, 0},
        {"grow wraps 5 to 0", true, 5, 6, 0, 0},
        {"grow from the largest allowed is refused", true, 2, 3, 2, 1},
        {"grow with nothing allowed stays at 0", true, 0, 0, 0, 1},
        {"shrink", false, 3, 6, 2, 0},
        {"shrink from 0 goes to the largest allowed", false, 0, 4, 3, 0},
        {"shrink from 0 with nothing allowed stays at 0", false, 0, 0, 0, 0},
        {"grow while collapsed expands first", true, 104, 6, 4, 0},
        {"shrink while collapsed expands first", false, 101, 6, 1, 0},
        {"expanding keeps inside the allowed sizes", false, 105, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a grow that never writes the flag fail both the 0 and the 1 rows.
        int refused = -1;
        const int r = c.grow ? growMinimapSize(c.size, c.allowed, &refused) : shrinkMinimapSize(c.size, c.allowed);
        EXPECT_EQ(r, c.result) << c.what;
        if (c.grow) { EXPECT_EQ(refused, c.refused) << c.what; }
    }
}

TEST_F(MinimapRules, MarksByActorType) {
    struct Case {
        const char* what;
        int type;
        bool script;
        int questState, questKind;
        int mark, label;
        bool shown;
    };
    // Mark and label are separate results: type 25 draws mark 3 but is labelled 25, and type 19
    // keeps mark 19 while its label follows the quest state, 20. Quest kind -1 means no tied
    // quest. State 21 wins over the kind, since kind 2 alone would give 11.
    const Case cases[] = {
        {"a creature has none", 0, false, 0, -1, 0, 0, false},
        {"a plain NPC", 1, true, 0, -1, 0, 0, false},
        {"an NPC with a quest to take", 1, true, 20, -1, 20, 20, true},
        {"an NPC whose quest the hero completes", 1, true, 21, 2, 21, 21, true},
        {"quest kinds 0..4 give 10, 9, 11, 13, 12", 1, true, 0, 3, 13, 13, true},
        {"a shop type without a script shows its type", 5, false, 0, -1, 5, 5, true},
        {"types 20-22 without a script", 21, false, 0, -1, 21, 21, true},
        {"types 23-30 start at 3", 25, false, 0, -1, 3, 25, true},
        {"a scripted 25 with a quest", 25, true, 20, -1, 20, 20, true},
        {"type 19 always 19", 19, true, 20, -1, 19, 20, true},
        {"33 and 34 draw frames 155 and 156", 33, false, 0, -1, 155, 33, true},
        {"35 draws 210", 35, false, 0, -1, 210, 35, true},
        {"35 keeps a tied quest's mark", 35, true, 0, 0, 10, 10, true},
        {"type 31 has none", 31, false, 0, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int mark = minimapActorMark(c.type, c.script, c.questState, c.questKind);
        EXPECT_EQ(mark, c.mark);
        EXPECT_EQ(isMinimapMarkShown(mark, c.type), c.shown);
        EXPECT_EQ(minimapLabelEntry(c.type, c.script, c.questState, c.questKind), c.label);
    }
}

TEST_F(MinimapRules, PortalPictures) {
    // Types and actions pair by index, and many neighbours straddle a boundary, such as 7 and 8 or
    // 87 and 88. Action -1 means no picture.
    const int types[] = {0, 7, 8, 23, 24, 31, 32, 40, 41, 64, 72, 80, 87, 88, 255};
    const int actions[] = {2, 2, 4, 4, -1, -1, 8, -1, -1, 9, 10, 11, 11, 2, 2};
    for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i)
        EXPECT_EQ(minimapPortalAction(types[i]), actions[i]) << types[i];
    EXPECT_TRUE(isMinimapPortalType(15));
    EXPECT_FALSE(isMinimapPortalType(16));
    EXPECT_FALSE(isMinimapPortalType(47));
    EXPECT_TRUE(isMinimapPortalType(48));
}

TEST_F(MinimapRules, TheViewFollowsTheFocusInsideThePicture) {
    struct Case {
        int areaW, areaH, imageW, imageH, fx, fy;
        MinimapView view;
    };
    // The offset is the focus minus half the view, held between 0 and picture minus view. For x,
    // 200 - 85 gives 115, 10 - 85 is raised to 0, and 399 - 85 = 314 is cut to 400 - 170 = 230.
    const Case cases[] = {
        {170, 70, 400, 300, 200, 150, {170, 70, 115, 115}},
        {170, 70, 400, 300, 10, 5, {170, 70, 0, 0}},
        {170, 70, 400, 300, 399, 299, {170, 70, 230, 230}},
        {280, 160, 100, 50, 80, 40, {100, 50, 0, 0}},  // a picture smaller than the area is the view
    };
    for (const Case& c : cases) {
        const MinimapView v = computeMinimapView(c.areaW, c.areaH, c.imageW, c.imageH, c.fx, c.fy);
        EXPECT_EQ(v.width, c.view.width);
        EXPECT_EQ(v.height, c.view.height);
        EXPECT_EQ(v.offsetX, c.view.offsetX) << c.fx;
        EXPECT_EQ(v.offsetY, c.view.offsetY) << c.fy;
    }
    // Picture 400 x 300 of a map 6400 x 4800: one picture pixel is 16 map pixels.
    int x = -1, y = -1;
    // The pointer is 50 right of and 10 below the view's corner at (600, 30); the offset is added
    // before scaling, giving (2640, 2000).
    minimapViewToMap(650, 40, 600, 30, MinimapView{170, 70, 115, 115}, 400, 300, 6400, 4800, &x, &y);
    EXPECT_EQ(x, (50 + 115) * 16);
    EXPECT_EQ(y, (10 + 115) * 16);
}

TEST_F(MinimapRules, EdgeArrowsPointTowardTargetsOutsideTheView) {
    const MinimapRect r{100, 50, 300, 150};
    struct Case {
        int x, y;
        uint16_t frame;
        int ax, ay;
    };
    // Arrows sit 6 pixels inside the edge, so x is 106 or 294 and y is 56 or 144. A coordinate
    // within the view's span is kept: (400, 100) gives (294, 100). A target exactly on the corner
    // counts as inside.
    const Case cases[] = {
        {200, 100, kNoEdgeArrow, 0, 0}, {100, 50, kNoEdgeArrow, 0, 0}, {400, 10, 278, 294, 56},
        {400, 500, 279, 294, 144},      {400, 100, 283, 294, 100},     {20, 10, 280, 106, 56},
        {20, 200, 281, 106, 144},       {20, 120, 282, 106, 120},      {150, 0, 284, 150, 56},
        {250, 999, 285, 250, 144},
    };
    for (const Case& c : cases) {
        int ax = 0, ay = 0;
        EXPECT_EQ(placeEdgeArrow(c.x, c.y, r, &ax, &ay), c.frame) << c.x << "," << c.y;
        // Without an arrow the position has no meaning, so the zeros in those rows are not
        // compared.
        if (c.frame == kNoEdgeArrow) continue;
        EXPECT_EQ(ax, c.ax);
        EXPECT_EQ(ay, c.ay);
    }
}

}  // namespace
