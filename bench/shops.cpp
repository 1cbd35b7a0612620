// One NPC shop frame at 1219 x 897: the shop (mode 0, a full page of priced rows, one picked,
// the pointer over another with its tooltip) beside the inventory with a full bag, its update
// then its drawing into an RGB555 frame. The reference in the same run is a memcpy of the
// pixels the two panels cover (the open panel's rectangle, row by row).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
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
constexpr int kRows = 24;

struct ShopFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(3200, nullptr);
    std::vector<std::string> texts;
    std::unique_ptr<NpcShopRecord> record = std::make_unique<NpcShopRecord>();
    testkit::TempDir dir;
    bool ok = false;

    ShopFrame() {
        startPanelBenchScreen(screen.data(), kScreenW, kScreenH);
        // The texts the shop draws: its price label, the buy caption, the quantity line.
        texts = {"Price", "Buy", "Choose an item to buy.", "Quantity"};
        const int numbers[] = {154, 151, 153, 1823};
        for (int i = 0; i < 4; ++i) messages[numbers[i]] = texts[i].data();
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(true);

        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = one[18] = {kPanelW, 17, 0x1084};
        one[9] = {248, 3, 0x7E00};
        one[0] = one[1] = {58, 18, 0x0210};
        for (int f = 135; f <= 142; ++f) one[f] = {12, 12, 0x0318};
        for (int f = 87; f <= 98; ++f) one[f] = {12, 12, 0x0318};
        for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
        one[71] = {38, 38, 0x1CE7};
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
        for (uint16_t t : {kStackTpl, kWornTpl}) {
            ItemTemplate& r = blankBenchTemplate(t);
            std::snprintf(reinterpret_cast<char*>(r.b + kTplName), 48, "%s", t == kStackTpl ? "Harbour Token" : "Gull Crown");
            r.setU32(kTplBaseValue, 40u * t);
        }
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
        for (int i = 0; i < kBagSlots; ++i) fillBenchItem(s_hero.m_bag[i], i % 3 ? kStackTpl : kWornTpl, 1 + i % 40);
        // Three cells free, so the quantity line shows.
        for (int i = 0; i < 3; ++i) s_hero.m_bag[kBagSlots - 1 - i].clear();
        for (int i = 0; i < kExtraBagSlots; ++i) fillBenchItem(s_hero.m_extraBag[i], kStackTpl, 2 + i);
        for (int i = 0; i < 18; ++i) fillBenchItem(s_hero.m_equip[i], kWornTpl, 1);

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
        updateNpcShop();
        drawNpcShop();
        ++s_frameCounter;
    }
};

ShopFrame& shop() {
    static ShopFrame f;
    return f;
}

void BM_NpcShopFrame(benchmark::State& state) {
    ShopFrame& f = shop();
    if (!f.ok || !isNpcShopOpen()) {
        state.SkipWithError("the shop could not be opened");
        return;
    }
    f.frame();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NpcShopFrame)->Unit(benchmark::kMicrosecond);

// The pixels the shop and the inventory cover: the rows of the open panel's rectangle.
void BM_ShopPixelsMemcpy(benchmark::State& state) {
    ShopFrame& f = shop();
    const int x0 = s_panelRect[0], y0 = s_panelRect[1], x1 = s_panelRect[2], y1 = s_panelRect[3];
    copyPanelRows(state, f.screen.data(), f.copy.data(), kScreenW, x0, y0, x1, y1);
}
BENCHMARK(BM_ShopPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
