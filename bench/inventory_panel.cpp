// One full inventory frame at 1219 x 897: the panel's update with the pointer over a bag
// cell (the hover mark on), then its drawing with a full bag of stacked, new, locked and
// optioned items, worn equipment, a full extra bag and the values, into an RGB555 frame.
// The reference in the same run is a memcpy of the panel's pixels (its rectangle's rows).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/panel_bench_setup.h"
#include "client/field/hover_state.h"
#include "client/panels/inventory_panel.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr uint16_t kStackTpl = 1, kWornTpl = 2;

struct InventoryFrame : PanelBenchFrame {
    InventoryFrame() : PanelBenchFrame(kScreenW, kScreenH) {
        ok = loadInterfaceSets(inventoryBenchSetOne(), inventoryBenchSetTwo());

        inventoryBenchHero(kStackTpl, kWornTpl);
        s_hero.m_hp = 45600;
        for (int i = 0; i < kBagSlots; i += 5) s_hero.m_bag[i].b[26] = 1;  // locked
        openInventory();
        s_mousePos = {s_inventory.x + 19 + 40 * 2 + 5, s_inventory.y + 214 + 37 * 3 + 5};
        s_hoveredInventorySlot = 3 * 6 + 2;
    }
    ~InventoryFrame() {
        resetPanelState();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
    }
    void frame() {
        // The new marks the drawing clears come back, so every frame draws them.
        s_hero.m_bag[7].setFlags(1);
        s_hero.m_bag[8].setFlags(1);
        updateInventory();
        drawInventory();
        ++s_frameCounter;
    }
};

InventoryFrame& inv() {
    static InventoryFrame f;
    return f;
}

void BM_InventoryFrame(benchmark::State& state) {
    InventoryFrame& f = inv();
    f.run(state, f.ok, "the interface sets could not be written", [&f] { f.frame(); });
}
BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMicrosecond);

// The panel's own pixels: the rows of its rectangle, as wide as it is.
void BM_PanelPixelsMemcpy(benchmark::State& state) { inv().copyOpenPanelRows(state); }
BENCHMARK(BM_PanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
