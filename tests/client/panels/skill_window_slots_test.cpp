// The skill window's two helpers the item panels use: the equipment slot of every item
// class, and the HUD drop target under the mouse with inclusive edges.
#include <gtest/gtest.h>

#include "client/hud/hud_bar.h"
#include "client/panels/skill_window_slots.h"
#include "client/state/config_record.h"

namespace {

// The class table as the skill window lists it, by ranges: {first, last, slot}.
struct ClassRange {
    int first, last;
    uint16_t slot;
};
constexpr uint16_t kNot = 0xFFFF;
constexpr ClassRange kClassTable[] = {
    {0, 1, 4},     {2, 5, 3},     {6, 6, 7},     {7, 7, 8},     {8, 8, 6},     {9, 9, 9},     {10, 11, 5},
    {12, 12, 1},   {13, 13, 3},   {14, 15, 1},   {16, 17, 2},   {18, 18, 0},   {19, 19, 1},   {20, 26, 0},
    {27, 27, 1},   {28, 30, 0},   {31, 31, 1},   {32, 33, 0},   {34, 53, kNot}, {54, 58, 0},  {59, 60, kNot},
    {61, 61, 0},   {62, 62, kNot}, {63, 63, 0},  {64, 64, 1},   {65, 67, kNot}, {68, 68, 0},  {69, 69, 1},
    {70, 70, 0},   {71, 79, kNot}, {80, 80, 0},  {81, 81, 1},   {82, 82, 0},   {83, 83, 1},
};

TEST(EquipSlotOfItemClass, EveryClassGivesTheSkillWindowsSlot) {
    int covered = 0;
    for (const ClassRange& r : kClassTable)
        for (int c = r.first; c <= r.last; ++c, ++covered)
            EXPECT_EQ(getEquipSlotOfItemClass(static_cast<uint16_t>(c)), r.slot) << "class " << c;
    EXPECT_EQ(covered, 84);
    // The item table goes on beyond 83 (classes it calls slot 0); none of them is worn here.
    for (int c = 84; c <= 0xFFFF; ++c) ASSERT_EQ(getEquipSlotOfItemClass(static_cast<uint16_t>(c)), kNot) << c;
}

TEST(HudDropTarget, EdgesAreInclusiveAndTheEndEntryStopsTheSearch) {
    const HudDropRect table[] = {{10, 20, 30, 40}, {31, 20, 50, 40}, {kHudDropTableEnd, 0, 0, 0}, {0, 0, 999, 999}};
    struct Case {
        int x, y;
        uint16_t want;
    } cases[] = {
        {10, 20, 0}, {30, 40, 0}, {9, 20, 0xFFFF}, {10, 41, 0xFFFF}, {31, 40, 1}, {50, 20, 1},
        {51, 30, 0xFFFF},  // past the table's last rectangle; the entry after the end is never read
        {500, 500, 0xFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(hitTestHudDropTarget(table, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(HudDropTarget, TheBarsAbilitiesComeFirstThenItsTenQuickSlots) {
    resetClientConfig();
    setScreenLayout(true);
    buildHudButtons();
    const HudRects& r = hudRects();
    const HudDropRect* t = hudDropTargets();
    EXPECT_EQ(hitTestHudDropTarget(t, r.abilities[2].x1, r.abilities[2].y1), 2);
    EXPECT_EQ(hitTestHudDropTarget(t, r.quickSlots[0].x0, r.quickSlots[0].y0), kFirstQuickSlotDropTarget);
    EXPECT_EQ(hitTestHudDropTarget(t, r.quickSlots[9].x1, r.quickSlots[9].y1), kFirstQuickSlotDropTarget + 9);
    EXPECT_EQ(hitTestHudDropTarget(t, r.beltSlots[0].x0, r.beltSlots[0].y0), 0xFFFF);
    releaseHudButtons();
    resetHud();
    resetClientConfig();
}

}  // namespace
