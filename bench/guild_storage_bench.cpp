// A frame of the guild storage beside the inventory at 1219 x 897 (the update with the pointer
// on a page tab, so the master's limits box is drawn, then the page's 66 full cells), and a
// frame of the guild level tracks with a row hovered, against a memcpy of the two panels'
// pixels in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kPanelW = 272, kPanelH = 480;
constexpr uint16_t kStackTpl = 1, kValuedTpl = 2;

struct GuildFrames : PanelBenchFrame {
    std::vector<uint8_t> entries = std::vector<uint8_t>(kGuildStorageSlots * kGuildStorageEntrySize, 0);

    GuildFrames() : PanelBenchFrame(kScreenW, kScreenH) {
        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        one[7] = one[32] = one[33] = {kPanelW, kPanelH, 0x0C63};
        one[13] = one[20] = one[22] = one[25] = {kPanelW, 17, 0x1084};
        for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
        for (int f = 152; f <= 159; ++f) one[f] = {34, 34, 0x0210};
        ok = loadStorageSets(one);
        storageBenchTemplates(kStackTpl, kValuedTpl);

        startBenchHero();
        s_hero.m_guildId = 12;
        s_hero.m_guildRank = kGuildMasterRank;
        for (int i = 0; i < kBagSlots; ++i) fillBenchItem(s_hero.m_bag[i], kStackTpl, 1 + i % 40);
        resetGuildInfo();
        g_guild.m_wLimit5 = kGuildStorageSlots;
        const uint8_t sizes[4] = {66, 66, 50, 18};
        std::memcpy(g_guild.m_bSectionCount, sizes, 4);
        for (int i = 0; i < 5; ++i) g_guild.m_storageGoldLimits[i] = 100000u * (i + 1);
        for (int i = 0; i < 20; ++i) g_guild.m_storageItemLimits[i] = static_cast<uint8_t>(i);
        g_guild.m_qMoney = 9'876'543'210ull;
        for (int t = 0; t < kGuildTracks; ++t) g_guild.m_tracks[t] = {static_cast<uint16_t>(10 * t), 5000u * (t + 1)};
        for (int i = 0; i < kGuildStorageSlots; ++i) {
            ItemInstance item;
            fillBenchItem(item, i % 2 ? kValuedTpl : kStackTpl, 1 + i % 30);
            uint8_t* e = entries.data() + kGuildStorageEntrySize * i;
            std::memcpy(e, item.b, kItemInstanceSize);
            writeU16LE(e + 28, static_cast<uint16_t>(i));
        }
    }
    ~GuildFrames() {
        resetPanelState();
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetGuildInfo();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
    }
    void openStorage() {
        resetPanelState();
        openGuildStorage(entries.data(), kGuildStorageSlots);
        const GuildStoragePanel& p = s_guildStoragePanel;
        // On the second tab: the master's limits box is drawn over the grid.
        s_mousePos = {p.x + 13 + (kPanelW - 46) / 4 + 8 + 5, p.bottom - 27 + 5};
    }
    void openTracks() {
        resetPanelState();
        openGuildTrackPanel();
        const GuildTrackPanel& p = s_guildTrackPanel;
        s_mousePos = {p.x + 40, p.top + 30};
    }
};

GuildFrames& frames() {
    static GuildFrames f;
    return f;
}

void BM_GuildStorageFrame(benchmark::State& state) {
    GuildFrames& f = frames();
    f.openStorage();
    f.run(state, f.ok, "the interface sets could not be written", [] {
        updateGuildStorage();
        drawGuildStorage();
        ++s_frameCounter;
    });
}
BENCHMARK(BM_GuildStorageFrame)->Unit(benchmark::kMicrosecond);

void BM_GuildTrackFrame(benchmark::State& state) {
    GuildFrames& f = frames();
    f.openTracks();
    f.run(state, f.ok, "the interface sets could not be written", [] {
        updateGuildTrackPanel();
        drawGuildTrackPanel();
        ++s_frameCounter;
    });
}
BENCHMARK(BM_GuildTrackFrame)->Unit(benchmark::kMicrosecond);

// The reference: the rows of the two panels' rectangle (a panel beside the inventory).
void BM_GuildPanelPixelsMemcpy(benchmark::State& state) {
    frames().copyRows(state, kScreenW - 2 * kPanelW, 0, kScreenW, kPanelH + 17);
}
BENCHMARK(BM_GuildPanelPixelsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
