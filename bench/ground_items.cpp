// The ground items in one frame: 1024 items on the map, 300 of them in view with their
// labels shown (the per-tick label update and re-layout, then the sprites and the labels
// drawn) on an 800 x 600 RGB555 screen, against a memcpy of the frame's pixels in the same
// run. And the loot key's choice of the 40 nearest items that fit over the 1024 items,
// against a plain scan of their distances. Sprites are one-colour frames at the demo sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/auto_loot.h"
#include "client/hero/hero.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/ground_items.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kInView = 300;
constexpr int kHero = 4;

struct GroundFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    std::vector<uint16_t> copy = screen;
    testkit::TempDir dir;
    std::vector<char*> texts = std::vector<char*>(1000, nullptr);
    bool ok = false;

    GroundFrame() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        ok = testkit::loadSolidSprite(s_itemFieldShapeSprite, dir.file("field.sd"),
                                      std::vector<testkit::SolidFrame>(9, testkit::SolidFrame{28, 22, 0x3def})) == 1;
        texts[128] = const_cast<char*>("%d gold");
        texts[129] = const_cast<char*>("<c:%s>%s<n> x%d");
        g_textTables[kMessageSlot] = texts.data();
        s_loadTextData.m_counts[kMessageSlot] = 1000;
        resetItemTables();
        for (uint16_t t = 0; t < 8; ++t) {
            ItemTemplate& row = itemTemplateTable()[t];
            std::memset(row.b, 0, sizeof row.b);
            std::strcpy(reinterpret_cast<char*>(row.b + kTplName), t ? "Copper Ring" : "Gold");
            row.setU16(kTplMaxStack, t == 3 ? 50 : 1);
            row.setU16(148, t < 4 ? 0 : t);
            for (int i = 0; i < 4; ++i) row.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
        }
        // 300 items spread over the view, the rest far away on the map.
        resetGroundItemList();
        setDropCleanFolder(dir.path() + "/DC");
        for (int i = 0; i < kGroundItemCapacity; ++i) {
            GroundItem g;
            g.id = static_cast<int16_t>(i);
            g.templateIndex = static_cast<uint16_t>(i % 8);
            g.rarity = static_cast<uint16_t>(i % 6);
            g.amount = i % 8 == 0 ? 10 * i : 1 + i % 3;
            if (i < kInView) {
                g.x = 20 + (i * 53) % 760;
                g.y = 20 + (i * 37) % 540;
            } else {
                g.x = 3000 + (i * 41) % 2000;
                g.y = 3000 + (i * 29) % 2000;
            }
            s_groundItems.addItem(g);
        }
        s_worldViewRect = {0, 0, kScreenW, kScreenH};
        s_field.viewX = s_field.viewY = 0;
        s_clientConfig.flags |= 0x2000;
        resetHero();
        s_hero.resetSession(1);
        s_hero.m_bagSize = 42;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.setPosition(400, 300);
        s_pPlayerActor = &a;
    }
    // The table is the frame's own: the loader's release at exit must not free it.
    ~GroundFrame() {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_pPlayerActor = nullptr;
        s_itemFieldShapeSprite.Release();
        resetDropCleanProfiles();
        freeFontSlots();
        setRenderTarget(nullptr, 0, 0);
        plat::resetFonts();  // hands fontconfig's caches back before the leak check at exit
        plat::useSystemClock();
    }
};

GroundFrame& scene() {
    static GroundFrame f;
    return f;
}

void BM_GroundItemsFrame(benchmark::State& state) {
    GroundFrame& f = scene();
    if (!f.ok) {
        state.SkipWithError("the ground sprites did not load");
        return;
    }
    for (auto _ : state) {
        updateGroundItemLabels();
        drawGroundItems(0, 0);
        drawGroundItemLabels(0, 0);
        ++s_frameCounter;
        benchmark::DoNotOptimize(f.screen.data());
    }
}
BENCHMARK(BM_GroundItemsFrame)->Unit(benchmark::kMicrosecond);

void BM_CopyFramePixels(benchmark::State& state) {
    GroundFrame& f = scene();
    for (auto _ : state) {
        std::memcpy(f.copy.data(), f.screen.data(), f.screen.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(f.copy.data());
    }
}
BENCHMARK(BM_CopyFramePixels)->Unit(benchmark::kMicrosecond);

void BM_AutoLootChoice(benchmark::State& state) {
    scene();
    AutoLootCandidate c[kAutoLootEntries];
    for (auto _ : state) {
        const int n = chooseAutoLootCandidates(s_hero, 400, 300, c);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_AutoLootChoice)->Unit(benchmark::kMicrosecond);

// The reference: every live item's distance to the hero, nothing else.
void BM_PlainDistanceScan(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        int64_t nearest = kGroundFar;
        for (const GroundItem& g : s_groundItems.slots) {
            if (!g.live()) continue;
            const int64_t d = groundDistanceSq(g.x - 400, g.y - 300);
            if (d < nearest) nearest = d;
        }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_PlainDistanceScan)->Unit(benchmark::kMicrosecond);

}  // namespace
