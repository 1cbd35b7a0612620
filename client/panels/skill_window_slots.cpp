/*
 * Gathers the HUD bar's ability and quick slot rectangles into one table and finds which of them
 * holds a point. Abilities fill the entries from 0 and quick slots those from 4, so an index is
 * directly a drop target number. The scan has no count and relies on the end entry being last.
 */
#include "client/panels/skill_window_slots.h"

#include "client/hud/hud_bar.h"
#include "engine/display/input_device.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

}  // namespace

const HudDropRect* hudDropTargets() {
    // Refilled on each call to follow the HUD's current layout; the pointer stays valid, but the
    // next call overwrites the contents.
    static HudDropRect table[kHudDropTargetCount + 1];
    const HudRects& r = hudRects();
    auto put = [](HudDropRect& out, const HudRect& in) { out = {in.x0, in.y0, in.x1, in.y1}; };
    for (int n = 0; n < kHudAbilities; ++n) put(table[n], r.abilities[n]);
    for (int n = 0; n < kHudQuickSlots; ++n) put(table[kFirstQuickSlotDropTarget + n], r.quickSlots[n]);
    table[kHudDropTargetCount] = {kHudDropTableEnd, 0, 0, 0};
    return table;
}

uint16_t hitTestHudDropTarget(const HudDropRect* table, int x, int y) {
    // The first match wins, so on a shared edge the lower index is returned.
    for (uint16_t i = 0; table[i].x0 != kHudDropTableEnd; ++i) {
        const HudDropRect& r = table[i];
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return i;
    }
    return kNone;
}

uint16_t hitTestHudDropTarget() { return hitTestHudDropTarget(hudDropTargets(), s_mousePos.x, s_mousePos.y); }
