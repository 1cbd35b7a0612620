// A frame of the world map at 1219 x 897 (the picture scaled to the screen, 200 areas, a
// route across the whole chain of areas, the info box of the area under the mouse), and a
// frame of the quest journal's story tree with every chapter, part and quest shown, each
// updated and drawn into an RGB555 frame of its screen. The reference in the same run is a
// memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/quest_table.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/panels/panel_manager.h"
#include "client/panels/quest_journal.h"
#include "client/panels/world_map_panel.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "testkit/wm_config_writer.h"
#include "testkit/world_map_writers.h"

namespace {

constexpr int kAreas = 200;

struct Frames : PanelBenchFrame {
    char savedStart[sizeof s_startDir];

    Frames(int w, int h) : PanelBenchFrame(w, h, 2300) {
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetHero();
        s_hero.resetSession(1);
        resetPanelManager();
        initPanelWidgets();
        installPanelManager();
    }
    ~Frames() {
        resetPanelManager();
        resetWorldMapPanel();
        resetWorldMapData();
        resetQuestJournal();
        resetQuestTables();
        g_chapterManager.reset();
        resetMapList();
        resetHero();
        s_worldMapSprite.Release();
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
    }
    void step() { plat::advanceManualClock(16'000); }
};

// 200 areas in a 20 x 10 grid, the first hundred joined in one long chain; the hero at one
// end, the mouse on the other, every quest slot leading to the far half of the map.
struct WorldMapFrames : Frames {
    WorldMapFrames() : Frames(1219, 897) {
        std::vector<testkit::WorldMapAreaRow> areas;
        std::vector<testkit::WorldMapRoadRow> roads;
        for (int i = 0; i < kAreas; ++i) {
            const int x = 10 + (i % 20) * 38, y = 10 + (i / 20) * 42;
            areas.push_back({.id = i, .map = 100 + i, .code = "A" + std::to_string(i), .x0 = x, .y0 = y, .x1 = x + 32,
                             .y1 = y + 36, .iconX = x + 10, .iconY = y + 10, .icon = 1, .lowLevel = i + 1,
                             .highLevel = i + 5});
            s_mapList[100 + i].id = static_cast<uint16_t>(100 + i);
            std::snprintf(s_mapList[100 + i].name, sizeof s_mapList[100 + i].name, "Area %d", i);
            // The road table holds 100 roads: a chain through the first hundred areas and one
            // short cut that costs more than the way round.
            if (i && i < 100) roads.push_back({i, i - 1, i, 3, {x - 3, y + 18, x, y + 18}});
        }
        roads.push_back({100, 0, 40, 500, {30, 200}});
        testkit::writeWorldMapFiles(dir.path(), areas, {}, roads);
        testkit::writeWorldMapConfigFile(dir.path(), testkit::demoWorldMapConfig());
        std::vector<testkit::SolidFrame> sprite(61, testkit::SolidFrame{8, 8, 0x7C00});
        sprite[0] = {800, 600, 0x1CE7};
        for (int f = 40; f <= 46; ++f) sprite[f] = {60, 20, 0x0210};
        std::vector<testkit::SolidFrame> plain(400, testkit::SolidFrame{4, 4, 0x0210});
        ok = testkit::loadSolidSprite(s_worldMapSprite, dir.file("wm.sd"), sprite) &&
             testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), plain) &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), plain);
        resetQuestTables();
        g_questTables[0].allocate(6);
        for (int s = 0; s < 6; ++s) {
            QuestRecord& q = *g_questTables[0].record(static_cast<uint32_t>(s));
            std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "Quest %d", s);
            q.scripts[0].fields = {static_cast<uint16_t>(100 + kAreas - 1 - s)};
            q.scripts[0].npcs = {{static_cast<uint16_t>(100 + kAreas - 1), -1, "Keeper"}};
            s_hero.m_quests[s] = 1u | (static_cast<uint32_t>(s) << 7);
        }
        s_hero.m_mapNumber = 100;
        ok = ok && openWorldMap(0, -1) == 1;
        // The far end pressed once: the route spans the chain.
        const WorldMapArea& far = s_worldMapData.areas[99];
        s_mousePos = {(far.x0 + far.x1) / 2, (far.y0 + far.y1) / 2};
        s_leftPressed = s_leftDown = 1;
        updateWorldMap();
        s_leftPressed = s_leftDown = 0;
        ok = ok && s_worldMapData.route.count > 20;
    }
    void frame() {
        s_hoverOwner = kHoverNone;
        updateWorldMap();
        drawWorldMap();
        step();
    }
};

// Every chapter (32) with four parts, three quests in each part, the hero in the last part.
struct JournalFrames : Frames {
    JournalFrames() : Frames(800, 600) {
        std::vector<testkit::SolidFrame> one(260, testkit::SolidFrame{12, 12, 0x0210});
        one[13] = {270, 20, 0x0C63};
        std::vector<testkit::SolidFrame> two(200, testkit::SolidFrame{12, 12, 0x0210});
        two[90] = {270, 478, 0x0C63};
        two[72] = two[75] = two[78] = {10, 20, 0x1084};
        ok = testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one) &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two);
        g_chapterManager.reset();
        g_chapterManager.m_count = 32;
        resetQuestTables();
        g_questTables[0].allocate(32 * 4 * 3);
        for (int c = 0; c < 32; ++c) {
            std::snprintf(reinterpret_cast<char*>(g_chapterManager.m_chapters[c] + 4), 64, "Chapter title %d", c);
            for (int p = 0; p < 4; ++p) {
                std::snprintf(reinterpret_cast<char*>(g_chapterManager.m_chapters[c] + 4164 + 64 * p), 64, "%d. Part", p + 1);
                for (int k = 0; k < 3; ++k) {
                    QuestRecord& q = *g_questTables[0].record(static_cast<uint32_t>((c * 4 + p) * 3 + k));
                    std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "Story %d-%d-%d", c, p, k);
                    writeU16LE(q.b + 378, 3);
                    writeU16LE(q.b + 762, static_cast<uint16_t>((c + 1) << 6));
                    writeU16LE(q.b + 764, static_cast<uint16_t>(p + 1));
                }
            }
        }
        s_hero.m_chapterProgress[0] = 31;
        s_hero.m_chapterProgress[1] = 3;
        s_hero.m_quests[0] = 1u | (static_cast<uint32_t>(32 * 4 * 3 - 1) << 7);
        openQuestJournal();
        switchJournalTab(2);
        s_mousePos = {700, 300};
    }
    void frame() {
        s_hoverOwner = kHoverNone;
        updateQuestJournal();
        drawQuestJournal();
        ++s_frameCounter;
    }
};

void BM_WorldMapFrame1219(benchmark::State& state) {
    WorldMapFrames f;
    f.run(state, f.ok, "the world map could not be opened", [&f] { f.frame(); });
}
BENCHMARK(BM_WorldMapFrame1219)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy1219(benchmark::State& state) {
    std::vector<uint16_t> screen(1219 * 897, 0x1234), copy(1219 * 897);
    runBackBufferCopy(state, screen, copy);
}
BENCHMARK(BM_FrameMemcpy1219)->Unit(benchmark::kMicrosecond);

void BM_JournalStoryTreeFrame(benchmark::State& state) {
    JournalFrames f;
    f.run(state, f.ok, "the interface sets could not be written", [&f] { f.frame(); });
}
BENCHMARK(BM_JournalStoryTreeFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy800(benchmark::State& state) {
    std::vector<uint16_t> screen(800 * 600, 0x1234), copy(800 * 600);
    runBackBufferCopy(state, screen, copy);
}
BENCHMARK(BM_FrameMemcpy800)->Unit(benchmark::kMicrosecond);

}  // namespace
