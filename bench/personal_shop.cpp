// One personal-shop frame at 1219 x 897, both views beside the inventory: the owner setting
// the shop up (nine rows, six listed bag items with long and short names, gold and currency
// prices, the sign tab's strip, the title box's frame and the tab buttons) and a visitor
// looking at twelve listed items with the pointer over a row (its hover mark and tooltip).
// Each is the panel's update and its drawing, which draws the inventory too, into an RGB555
// frame. The reference in the same run is a memcpy of the two panels' pixels (the rows of
// the panel rectangle, as wide as it is).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/field/hover_state.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/personal_shop.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kPanelW = 272;
constexpr uint16_t kStackTpl = 1, kWornTpl = 2;

struct ShopFrame : PanelBenchFrame {
    std::vector<uint8_t> visit = std::vector<uint8_t>(8 + 528, 0);

    ShopFrame() : PanelBenchFrame(kScreenW, kScreenH) {
        messages[154] = const_cast<char*>("Price");
        messages[2077] = const_cast<char*>("Gold");
        messages[2078] = const_cast<char*>("Tokens");
        messages[2095] = const_cast<char*>("tokens");
        messages[821] = const_cast<char*>("%s's Shop");
        std::vector<testkit::SolidFrame> one = inventoryBenchSetOne();
        one[18] = one[19] = {kPanelW, 17, 0x1084};
        one[9] = {kPanelW - 14, 3, 0x56A0};
        one[0] = one[1] = {58, 18, 0x2108};
        for (int f = 328; f <= 343; ++f) one[f] = {32, 32, 0x3126};
        one[344] = {246, 28, 0x4210};
        one[345] = {222, 18, 0x7C1F};
        for (int f = 187; f <= 190; ++f) one[f] = {13, 13, 0x6318};
        ok = loadInterfaceSets(one, inventoryBenchSetTwo());

        inventoryBenchHero(kStackTpl, kWornTpl);
        s_hero.m_hp = 45600;
        for (int i = 0; i < kBagSlots; i += 5) s_hero.m_bag[i].b[26] = 1;  // locked
        std::strcpy(s_hero.m_name, "Wanderer");
        s_hero.m_shopRows = 9;
        s_hero.m_pendingFlags |= 0x200 | 0x400 | 0x8000 | 0x10000 | 0x40000;
        initPanelWidgets();
        installPersonalShop();
        // The visited shop: twelve items, every other one priced in the currency.
        writeU16LE(visit.data(), static_cast<uint16_t>(visit.size()));
        writeU16LE(visit.data() + 2, 0x120d);
        writeU16LE(visit.data() + 8, 3);
        writeU16LE(visit.data() + 12, 12 << 4 | 2);
        std::memcpy(visit.data() + 14, "Odds and Ends of the Harbor", 27);
        std::memcpy(visit.data() + 76, "Lantern", 7);
        for (int k = 0; k < 12; ++k) {
            uint8_t* e = visit.data() + 96 + 36 * k;
            ItemInstance item;
            fillBenchItem(item, k % 2 ? kStackTpl : kWornTpl, 1 + k);
            std::memcpy(e, item.b, kItemInstanceSize);
            writeU32LE(e + 28, 1000u * (k + 1) * (k + 1));
            writeU16LE(e + 32, static_cast<uint16_t>(11 - k));
            e[34] = static_cast<uint8_t>(k % 2);
        }
    }
    // The owner setting the shop up: six rows listed, the sign tab shown.
    void openOwner() {
        std::vector<uint8_t> open(12, 0);
        writeU16LE(open.data(), 12);
        writeU16LE(open.data() + 2, 0x1204);
        writeU16LE(open.data() + 6, 0x0405);
        openPersonalShopOwner({0x1204, open.data(), 12});
        for (uint16_t row = 0; row < 6; ++row)
            setPersonalShopEntry({static_cast<uint16_t>(row * 4 + 1), row, 5000u * (row + 1), static_cast<uint8_t>(row % 2)});
        s_personalShop.ownerTab = 1;
        s_mousePos = {s_personalShop.x0 + 30, s_layoutOffsetY / 2 + 126 + 38 * 2 + 10};
    }
    void openVisitor() {
        openPersonalShopVisitor({0x120d, visit.data(), static_cast<uint16_t>(visit.size())});
        s_mousePos = {s_personalShop.x0 + 30, s_personalShop.y0 + 50 + 44 * 3 + 10};
    }
    ~ShopFrame() {
        resetPanelState();
        resetPersonalShopPanel();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
    }
    void frame() {
        updatePersonalShop();
        drawPersonalShop();
        s_frameBox.Clear();
        ++s_frameCounter;
    }
};

ShopFrame& shop() {
    static ShopFrame f;
    return f;
}

void runFrames(benchmark::State& state, void (ShopFrame::*open)()) {
    ShopFrame& f = shop();
    (f.*open)();
    f.run(state, f.ok, "the interface sets could not be written", [&f] { f.frame(); });
}

void BM_PersonalShopOwnerFrame(benchmark::State& state) { runFrames(state, &ShopFrame::openOwner); }
BENCHMARK(BM_PersonalShopOwnerFrame)->Unit(benchmark::kMicrosecond);

void BM_PersonalShopVisitorFrame(benchmark::State& state) { runFrames(state, &ShopFrame::openVisitor); }
BENCHMARK(BM_PersonalShopVisitorFrame)->Unit(benchmark::kMicrosecond);

// The panel's own pixels: the rows of its rectangle, as wide as it is.
void BM_PanelPixelsMemcpy(benchmark::State& state) { shop().copyOpenPanelRows(state); }
BENCHMARK(BM_PanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
