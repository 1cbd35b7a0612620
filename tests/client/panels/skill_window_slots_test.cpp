// The skill window's helper the item panels use: the HUD drop target under the mouse with
// inclusive edges.
#include <gtest/gtest.h>

#include "client/hud/hud_bar.h"
#include "client/panels/skill_window_slots.h"
#include "client/state/config_record.h"

namespace {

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
