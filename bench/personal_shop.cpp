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
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/personal_shop.h"
#include "client/net/messages/personal_shop_messages.h"
#include "engine/core/byte_order.h"
#include "engine/ui/tooltip.h"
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

struct ShopFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    std::vector<uint8_t> visit = std::vector<uint8_t>(8 + 528, 0);
    testkit::TempDir dir;
    bool ok = false;

    ShopFrame() {
        startPanelBenchScreen(screen.data(), kScreenW, kScreenH);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(true);

        messages[154] = const_cast<char*>("Price");
        messages[2077] = const_cast<char*>("Gold");
        messages[2078] = const_cast<char*>("Tokens");
        messages[2095] = const_cast<char*>("tokens");
        messages[821] = const_cast<char*>("%s's Shop");
        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = one[18] = one[19] = {kPanelW, 17, 0x1084};
        one[9] = {kPanelW - 14, 3, 0x56A0};
        one[0] = one[1] = {58, 18, 0x2108};
        for (int f = 328; f <= 343; ++f) one[f] = {32, 32, 0x3126};
        one[344] = {246, 28, 0x4210};
        one[345] = {222, 18, 0x7C1F};
        for (int f = 187; f <= 190; ++f) one[f] = {13, 13, 0x6318};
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
    if (!f.ok) {
        state.SkipWithError("the interface sets could not be written");
        return;
    }
    (f.*open)();
    f.frame();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}

void BM_PersonalShopOwnerFrame(benchmark::State& state) { runFrames(state, &ShopFrame::openOwner); }
BENCHMARK(BM_PersonalShopOwnerFrame)->Unit(benchmark::kMicrosecond);

void BM_PersonalShopVisitorFrame(benchmark::State& state) { runFrames(state, &ShopFrame::openVisitor); }
BENCHMARK(BM_PersonalShopVisitorFrame)->Unit(benchmark::kMicrosecond);

// The panel's own pixels: the rows of its rectangle, as wide as it is.
void BM_PanelPixelsMemcpy(benchmark::State& state) {
    ShopFrame& f = shop();
    const int x0 = s_panelRect[0], y0 = s_panelRect[1], x1 = s_panelRect[2], y1 = s_panelRect[3];
    copyPanelRows(state, f.screen.data(), f.copy.data(), kScreenW, x0, y0, x1, y1);
}
BENCHMARK(BM_PanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
