// A frame of the storage panel, of the second storage and of the trade window beside the
// inventory at 1219 x 897 (update with the pointer over a cell, then the drawing of full
// grids), against a memcpy of the two panels' pixels in the same run; and
// cWarehouse::checksum plus the withdrawal fee against a plain byte sum of the same warehouse
// state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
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
constexpr uint16_t kStackTpl = 1, kValuedTpl = 2;

void fill(ItemInstance& item, uint16_t tpl, int n, uint32_t serial) {
    fillBenchItem(item, tpl, n);
    item.setSerial(serial);
}

struct PanelFrames {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    std::vector<uint8_t> record = std::vector<uint8_t>(kStorageRecordBytes, 0);
    std::vector<uint8_t> entries = std::vector<uint8_t>(kExchangeEntries * kExchangeEntryBytes, 0);
    testkit::TempDir dir;
    bool ok = false;

    PanelFrames() {
        startPanelBenchScreen(screen.data(), kScreenW, kScreenH);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(true);

        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = one[20] = one[22] = one[23] = {kPanelW, 17, 0x1084};
        for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
        for (int f = 195; f <= 212; ++f) one[f] = {f == 195 ? 120 : 40, f == 195 ? 240 : 20, 0x0210};
        one[227] = {28, 28, 0x7FE0};
        std::vector<testkit::SolidFrame> two(293, testkit::SolidFrame{30, 20, 0x0210});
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
        initPanelWidgets();
        initPanelScrollBars();

        resetItemTables();
        ItemTemplate* rows = itemTemplateTable();
        for (uint16_t t : {kStackTpl, kValuedTpl}) {
            ItemTemplate& r = blankBenchTemplate(t);
            r.setU16(kTplClass, 41);
            r.setU16(kTplMaxStack, 99);
        }
        rows[kValuedTpl].setU32(kTplBaseValue, 12345);
        g_itemTemplateCount = 3;

        resetHero();
        s_hero.resetSession(1);
        s_hero.m_bagSize = 42;
        s_hero.m_gold = 123456789;
        for (int i = 0; i < kBagSlots; ++i) fill(s_hero.m_bag[i], kStackTpl, 1 + i % 40, static_cast<uint32_t>(i));
        // The second storage's 48 entries name the two listing rows in turn.
        g_itemListing.rows.assign(2, ItemListingEntry{});
        for (int r = 0; r < 2; ++r) {
            ItemListingEntry& e = g_itemListing.rows[r];
            e.b[4] = static_cast<uint8_t>(r ? kValuedTpl : kStackTpl);
            e.b[6] = static_cast<uint8_t>(5 + r);
            e.b[10] = e.b[11] = 0xff;
        }
        g_itemListing.count = 2;
        for (int i = 0; i < kExchangeEntries; ++i) {
            entries[kExchangeEntryBytes * i] = static_cast<uint8_t>(i % 2);
            entries[kExchangeEntryBytes * i + 8] = static_cast<uint8_t>(i);
        }
        std::memcpy(record.data(), "Harbour store", 13);
        for (int i = 0; i < kStorageSlots; ++i) {
            ItemInstance item;
            fill(item, i % 2 ? kValuedTpl : kStackTpl, 1 + i % 30, static_cast<uint32_t>(1000 + i));
            std::memcpy(record.data() + kStorageItems + kItemInstanceSize * i, item.b, kItemInstanceSize);
        }
    }
    ~PanelFrames() {
        resetPanelState();
        resetStoragePanel();
        resetStorage2Panel();
        resetTradeWindow();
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
    void openStoragePanel() {
        openStorage(record.data(), 1, 96, 500);
        s_mousePos = {storageCellX(8) + 5, storageCellY(8) + 5};
    }
    void openList() {
        s_currentPanel = 0;
        openStorage2(entries.data(), 7, kExchangeEntries);
        s_mousePos = {storage2CellX(8) + 5, storage2CellY(8) + 5};
    }
    void openTrade() {
        s_currentPanel = 0;
        openTradeWindow(0, 1, 2);
        for (int i = 0; i < kTradeSides; ++i) {
            s_tradeData.addOwnItem(makeOwnTradeEntry(s_hero.m_bag[i], static_cast<uint16_t>(i), 1));
            ItemInstance item;
            fill(item, kStackTpl, 2 + i, static_cast<uint32_t>(500 + i));
            s_tradeData.addPartnerItem(item);
        }
        s_tradeData.ownAccept = s_tradeData.partnerAccept = 1;
    }
};

PanelFrames& frames() {
    static PanelFrames f;
    return f;
}

template <typename Open, typename Frame>
void runFrames(benchmark::State& state, Open open, Frame frame) {
    PanelFrames& f = frames();
    if (!f.ok) {
        state.SkipWithError("the interface sets could not be written");
        return;
    }
    open(f);
    frame();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        frame();
        ++s_frameCounter;
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}

void BM_StorageFrame(benchmark::State& state) {
    runFrames(state, [](PanelFrames& f) { f.openStoragePanel(); }, [] {
        updateStorage();
        drawStorage();
    });
}
BENCHMARK(BM_StorageFrame)->Unit(benchmark::kMicrosecond);

void BM_Storage2Frame(benchmark::State& state) {
    runFrames(state, [](PanelFrames& f) { f.openList(); }, [] {
        updateStorage2();
        drawStorage2();
    });
}
BENCHMARK(BM_Storage2Frame)->Unit(benchmark::kMicrosecond);

void BM_TradeFrame(benchmark::State& state) {
    runFrames(state, [](PanelFrames& f) { f.openTrade(); }, [] {
        updateTradeWindow();
        drawTradeWindow();
    });
}
BENCHMARK(BM_TradeFrame)->Unit(benchmark::kMicrosecond);

// Both panels' pixels: the rows of the two panels' rectangle (a storage or the trade beside the
// inventory).
void BM_PanelPixelsMemcpy(benchmark::State& state) {
    PanelFrames& f = frames();
    const int x0 = kScreenW - 2 * kPanelW, y0 = 0, x1 = kScreenW, y1 = kPanelH + 17;
    copyPanelRows(state, f.screen.data(), f.copy.data(), kScreenW, x0, y0, x1, y1);
}
BENCHMARK(BM_PanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

// The warehouse state with a full storage, then one withdrawal so the fee has work.
void BM_WarehouseChecksumAndFee(benchmark::State& state) {
    PanelFrames& f = frames();
    s_warehouse.init(f.record.data(), 1, 96, 500);
    s_warehouse.storageItem(1)->clear();
    for (auto _ : state) {
        const int sum = s_warehouse.checksum() + s_warehouse.computeWithdrawalFee();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WarehouseChecksumAndFee)->Unit(benchmark::kMicrosecond);

// The reference: a byte sum over the same bytes (record, mirrors and the copy as received).
void BM_WarehouseByteSum(benchmark::State& state) {
    frames();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&s_warehouse);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (size_t i = 0; i < sizeof s_warehouse; ++i) sum += p[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WarehouseByteSum)->Unit(benchmark::kMicrosecond);

}  // namespace
