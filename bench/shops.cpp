// One NPC shop frame at 1219 x 897: the shop (mode 0, a full page of priced rows, one picked,
// the pointer over another with its tooltip) beside the inventory with a full bag, its update
// then its drawing into an RGB555 frame. The reference in the same run is a memcpy of the
// pixels the two panels cover (the open panel's rectangle, row by row).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/field/hover_state.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kPanelW = 272;
constexpr uint16_t kStackTpl = 1, kWornTpl = 2;
constexpr int kRows = 24;

struct ShopFrame : PanelBenchFrame {
    std::vector<std::string> texts;
    std::unique_ptr<NpcShopRecord> record = std::make_unique<NpcShopRecord>();

    ShopFrame() : PanelBenchFrame(kScreenW, kScreenH, 3200) {
        // The texts the shop draws: its price label, the buy caption, the quantity line.
        texts = {"Price", "Buy", "Choose an item to buy.", "Quantity"};
        const int numbers[] = {154, 151, 153, 1823};
        for (int i = 0; i < 4; ++i) messages[numbers[i]] = texts[i].data();

        std::vector<testkit::SolidFrame> one = inventoryBenchSetOne();
        one[18] = {kPanelW, 17, 0x1084};
        one[9] = {248, 3, 0x7E00};
        one[0] = one[1] = {58, 18, 0x0210};
        for (int f = 135; f <= 142; ++f) one[f] = {12, 12, 0x0318};
        for (int f = 87; f <= 98; ++f) one[f] = {12, 12, 0x0318};
        one[71] = {38, 38, 0x1CE7};
        ok = loadInterfaceSets(one, inventoryBenchSetTwo());

        inventoryBenchHero(kStackTpl, kWornTpl);
        for (uint16_t t : {kStackTpl, kWornTpl}) {
            ItemTemplate& r = itemTemplateTable()[t];
            std::snprintf(reinterpret_cast<char*>(r.b + kTplName), 48, "%s", t == kStackTpl ? "Harbour Token" : "Gull Crown");
            r.setU32(kTplBaseValue, 40u * t);
        }

        // Three cells free, so the quantity line shows.
        for (int i = 0; i < 3; ++i) s_hero.m_bag[kBagSlots - 1 - i].clear();

        initPanelWidgets();
        NpcShopRecord& m = *record;
        m.valueA = 3;
        m.valueB = 4;
        m.countWord = kRows;
        m.sellValue = 50;
        m.rowCount = kRows;
        for (int i = 0; i < kRows; ++i) {
            fillBenchItem(m.rows[i], i % 2 ? kStackTpl : kWornTpl, 1 + i % 5);
            m.rows[i].setSerial(1000u * static_cast<uint32_t>(i + 1) + 999999u);
        }
        openNpcShop(m);
        s_npcShop.selectedRow = 2;
        s_mousePos = {s_npcShop.x0 + 100, s_npcShop.y0 + 7 + kNpcShopRowPitch * 4 + 10};
    }
    ~ShopFrame() {
        resetNpcShop();
        resetPanelState();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
    }
};

ShopFrame& shop() {
    static ShopFrame f;
    return f;
}

void BM_NpcShopFrame(benchmark::State& state) {
    ShopFrame& f = shop();
    f.run(state, f.ok && isNpcShopOpen(), "the shop could not be opened", [] {
        updateNpcShop();
        drawNpcShop();
        ++s_frameCounter;
    });
}
BENCHMARK(BM_NpcShopFrame)->Unit(benchmark::kMicrosecond);

// The pixels the shop and the inventory cover: the rows of the open panel's rectangle.
void BM_ShopPixelsMemcpy(benchmark::State& state) { shop().copyOpenPanelRows(state); }
BENCHMARK(BM_ShopPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
