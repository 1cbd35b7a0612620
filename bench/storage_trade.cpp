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
#include "client/panels/inventory_panel.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kPanelW = 272, kPanelH = 480;
constexpr uint16_t kStackTpl = 1, kValuedTpl = 2;

void fill(ItemInstance& item, uint16_t tpl, int n, uint32_t serial) {
    fillBenchItem(item, tpl, n);
    item.setSerial(serial);
}

struct PanelFrames : PanelBenchFrame {
    std::vector<uint8_t> record = std::vector<uint8_t>(kStorageRecordBytes, 0);
    std::vector<uint8_t> entries = std::vector<uint8_t>(kExchangeEntries * kExchangeEntryBytes, 0);

    PanelFrames() : PanelBenchFrame(kScreenW, kScreenH) {
        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = one[20] = one[22] = one[23] = {kPanelW, 17, 0x1084};
        for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
        for (int f = 195; f <= 212; ++f) one[f] = {f == 195 ? 120 : 40, f == 195 ? 240 : 20, 0x0210};
        ok = loadStorageSets(one);
        storageBenchTemplates(kStackTpl, kValuedTpl);

        startBenchHero();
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
    }
    void openStoragePanel() {
        openStorage(record.data(), 1, 96, 500);
        s_mousePos = {storageCellX(8) + 5, storageCellY(8) + 5};
    }
    void openList() {
        resetPanelState();
        openStorage2(entries.data(), 7, kExchangeEntries);
        s_mousePos = {storage2CellX(8) + 5, storage2CellY(8) + 5};
    }
    void openTrade() {
        resetPanelState();
        openTradeWindow(0);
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

template <typename Frame>
void runFrames(benchmark::State& state, void (PanelFrames::*open)(), Frame frame) {
    PanelFrames& f = frames();
    (f.*open)();
    f.run(state, f.ok, "the interface sets could not be written", [&] {
        frame();
        ++s_frameCounter;
    });
}

void BM_StorageFrame(benchmark::State& state) {
    runFrames(state, &PanelFrames::openStoragePanel, [] {
        updateStorage();
        drawStorage();
    });
}
BENCHMARK(BM_StorageFrame)->Unit(benchmark::kMicrosecond);

void BM_Storage2Frame(benchmark::State& state) {
    runFrames(state, &PanelFrames::openList, [] {
        updateStorage2();
        drawStorage2();
    });
}
BENCHMARK(BM_Storage2Frame)->Unit(benchmark::kMicrosecond);

void BM_TradeFrame(benchmark::State& state) {
    runFrames(state, &PanelFrames::openTrade, [] {
        updateTradeWindow();
        drawTradeWindow();
    });
}
BENCHMARK(BM_TradeFrame)->Unit(benchmark::kMicrosecond);

// Both panels' pixels: the rows of the two panels' rectangle (a storage or the trade beside the
// inventory).
void BM_PanelPixelsMemcpy(benchmark::State& state) {
    frames().copyRows(state, kScreenW - 2 * kPanelW, 0, kScreenW, kPanelH + 17);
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
