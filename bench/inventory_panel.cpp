// One full inventory frame at 1219 x 897: the panel's update with the pointer over a bag
// cell (the hover mark on), then its drawing with a full bag of stacked, new, locked and
// optioned items, worn equipment, a full extra bag and the values, into an RGB555 frame.
// The reference in the same run is a memcpy of the panel's pixels (its rectangle's rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/inventory_panel.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kPanelW = 272, kPanelH = 480;
constexpr uint16_t kStackTpl = 1, kWornTpl = 2;

struct InventoryFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    testkit::TempDir dir;
    bool ok = false;

    InventoryFrame() {
        startPanelBenchScreen(screen.data(), kScreenW, kScreenH);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(true);

        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = {kPanelW, 17, 0x1084};
        for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
        one[70] = {10, 10, 0x7C00};
        std::vector<testkit::SolidFrame> two(293, testkit::SolidFrame{1, 1, 0});
        for (int f = 160; f <= 186; ++f) two[f] = {30, 20, 0x0210};
        std::vector<testkit::SolidFrame> japan(6, testkit::SolidFrame{30, 20, 0x0210});
        std::vector<testkit::SolidFrame> lock(1, testkit::SolidFrame{10, 10, 0x7FE0});
        testkit::SmiSpec icons;
        for (int i = 0; i < 4; ++i)
            icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, static_cast<uint16_t>(0x1000 + i * 0x111)), {}});
        testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
        ok = testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one) &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two) &&
             testkit::loadSolidSprite(s_interfaceJapanSprite, dir.file("ij.sd"), japan) &&
             testkit::loadSolidSprite(s_itemLockSprite, dir.file("lock.sd"), lock) &&
             s_itemIcons.load(dir.file("icons.smi").c_str()) == 1;

        resetItemTables();
        ItemTemplate* rows = itemTemplateTable();
        for (uint16_t t : {kStackTpl, kWornTpl}) blankBenchTemplate(t);
        rows[kStackTpl].setU16(kTplClass, 41);
        rows[kStackTpl].setU16(kTplMaxStack, 99);
        rows[kWornTpl].setU16(kTplClass, 0);
        g_itemTemplateCount = 3;

        resetHero();
        s_hero.resetSession(1);
        s_hero.m_job = 3;
        s_hero.m_bagSize = 42;
        s_hero.m_packedFlags = 16u << 10;
        s_hero.m_gold = 123456789;
        s_hero.m_hp = 45600;
        for (int i = 0; i < kBagSlots; ++i) {
            fillBenchItem(s_hero.m_bag[i], i % 3 ? kStackTpl : kWornTpl, 1 + i % 40);
            if (i % 5 == 0) s_hero.m_bag[i].b[26] = 1;  // locked
        }
        for (int i = 0; i < kExtraBagSlots; ++i) fillBenchItem(s_hero.m_extraBag[i], kStackTpl, 2 + i);
        for (int i = 0; i < 18; ++i) fillBenchItem(s_hero.m_equip[i], kWornTpl, 1);
        openInventory();
        s_mousePos = {s_inventory.x + 19 + 40 * 2 + 5, s_inventory.y + 214 + 37 * 3 + 5};
        s_hoveredInventorySlot = 3 * 6 + 2;
    }
    ~InventoryFrame() {
        resetPanelState();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
        for (cSPRITE* s : {&s_interfaceSprite, &s_interface2Sprite, &s_interfaceJapanSprite, &s_itemLockSprite}) s->Release();
        s_itemIcons.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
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
    if (!f.ok) {
        state.SkipWithError("the interface sets could not be written");
        return;
    }
    f.frame();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMicrosecond);

// The panel's own pixels: the rows of its rectangle, as wide as it is.
void BM_PanelPixelsMemcpy(benchmark::State& state) {
    InventoryFrame& f = inv();
    const int x0 = s_panelRect[0], y0 = s_panelRect[1], x1 = s_panelRect[2], y1 = s_panelRect[3];
    copyPanelRows(state, f.screen.data(), f.copy.data(), kScreenW, x0, y0, x1, y1);
}
BENCHMARK(BM_PanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
