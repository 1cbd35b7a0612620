// One minimap frame at its fullest: the update and the draw of the largest minimap over a
// 400 x 200 picture with 200 marked actors, six tracked quests in their list (one hovered,
// with its detail box), the large view of the whole map and the pointer on a portal whose
// label names the routed quests; next to a memcpy of the whole back buffer in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_copy.h"
#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_placement.h"
#include "client/hud/tracked_quests.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kMarkedActors = 200;
constexpr int kPortalSlot = 7, kPortalMap = 2;

struct MinimapFrame {
    // 1219 * 897 is 1,093,443 pixels, or 2,186,886 bytes at 16 bits each. The render target keeps
    // a pointer to this storage, so the vector must not be resized while the frame lives.
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    // Initialised from screen, so it must stay declared after it; this gives both buffers the same
    // size.
    std::vector<uint16_t> copy = screen;
    testkit::TempDir dir;
    cTEXT text;
    bool ok = false;

    MinimapFrame() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        text.SetFont(0, 1);
        s_screenWidth = kScreenW;
        s_screenHeight = kScreenH;
        // The && stops at the first failure: the second set is then not loaded, and ok stays false
        // through the later steps.
        ok = testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"),
                                      std::vector<testkit::SolidFrame>(300, testkit::SolidFrame{8, 8, 0x7c00})) == 1 &&
             testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"),
                                      std::vector<testkit::SolidFrame>(200, testkit::SolidFrame{14, 14, 0x03e0})) == 1;
        std::vector<uint16_t> picture(400 * 200);
        // The mask keeps each value within the 15 bits of RGB555. Pixel 5000 gives 35000, which
        // wraps to 2232.
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 7 & 0x7fff);
        const std::string tga = dir.file("map.tga");
        cTGA::Save(tga.c_str(), picture.data(), 400, 200, 1);
        s_field.minimap = std::make_unique<cTGA>();
        ok = ok && s_field.minimap->Load(tga.c_str(), 1) == 1;
        // With a 400 x 200 picture this makes 32 map units per picture pixel on both axes;
        // changing the picture size alone would break that ratio.
        s_field.pixelWidth = 12800;
        s_field.pixelHeight = 6400;

        // 200 marked actors spread over the map.
        cActorManager& w = s_actorManager;
        w.m_activeCount = kMarkedActors;
        // Actors go into slots 1 to 200, leaving slot 0 alone, in 20 columns and 10 rows 630 units
        // apart. Actor i = 45 is in column 5, row 2, at (3250, 1360); the last one is at (12070,
        // 5770), still inside the map.
        for (int i = 0; i < kMarkedActors; ++i) {
            cACTOR& a = s_actors[i + 1];
            a.m_wId = static_cast<uint16_t>(i + 1);
            a.m_wKind = static_cast<uint16_t>(23 + i % 8);
            a.m_iX = 100 + i % 20 * 630;
            a.m_iY = 100 + i / 20 * 630;
            w.m_activeList[i] = i + 1;
        }
        // Six tracked quests with a target map each, and the portal toward them.
        resetQuestTables();
        g_questTables[0].allocate(8);
        for (int q = 0; q < 6; ++q) {
            QuestRecord* r = g_questTables[0].record(static_cast<uint32_t>(q));
            std::snprintf(reinterpret_cast<char*>(r->b + 2), 64, "Quest of the marsh %d", q);
            r->scripts[1].fields = {kPortalMap};
            r->scripts[1].npcs = {{0, -1, "Keeper"}};
            // Bits 0 and 3 are set and the quest's index starts at bit 7, so q = 3 gives 1 + 8 +
            // 384 = 393. The index must match the record filled above.
            s_hero.m_quests[q] = 1u | (1u << 3) | (static_cast<uint32_t>(q) << 7);
        }
        resetMapList();
        // The quests' target field uses the same constant, but the texts "[002]Grassland" and
        // "P002" spell the number out and must be changed by hand with it.
        s_mapList[kPortalMap].id = kPortalMap;
        std::snprintf(s_mapList[kPortalMap].name, sizeof s_mapList[kPortalMap].name, "%s", "[002]Grassland");
        s_field.clearMapObjects();
        MapObject& portal = s_field.mapObjects[kPortalSlot];
        portal.slot = kPortalSlot;
        portal.kind = kMapObjectMarkedPlace;
        std::snprintf(portal.name, sizeof portal.name, "%s", "P002");
        // A single point at the centre of the 12800 x 6400 map, which is picture pixel (200, 100).
        // The benchmark aims the pointer at these same coordinates.
        portal.left = portal.right = 6400;
        portal.top = portal.bottom = 3200;
        s_field.activeList[s_field.activeCount++] = kPortalSlot;

        setUpMinimap(&text);
        s_clientConfig.minimapMode = 5;
        resetMinimap();
        layoutMinimap();
        MinimapState& m = s_field.minimapState;
        // Both views are switched on after the reset and the layout, so neither call can undo
        // them.
        m.largeViewShown = 1;
        s_trackedQuests.questListShown = 1;
        ok = ok && m.laidOut() && s_field.hasMinimapImage();
    }
    // This body runs before the members are destroyed, so the minimap lets go of text and the
    // renderer of screen while both still exist.
    ~MinimapFrame() {
        resetMinimapState();
        setUpMinimap(nullptr);
        s_field.minimap.reset();
        s_field.clearMapObjects();
        s_actorManager.m_activeCount = 0;
        resetQuestTables();
        resetMapList();
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
};

MinimapFrame& scene() {
    static MinimapFrame s;
    return s;
}

void BM_MinimapFrame(benchmark::State& state) {
    MinimapFrame& s = scene();
    if (!s.ok) {
        state.SkipWithError("the minimap could not be set up");
        return;
    }
    const MinimapState& m = s_field.minimapState;
    // Taken once from the finished layout; 400 and 200 are the picture's size. It turns the
    // portal's map coordinates into the screen position for the pointer.
    const MinimapPlacement p{m.innerRect.x0, m.innerRect.y0, m.imageOffsetX, m.imageOffsetY, 400, 200};
    for (auto _ : state) {
        // The pointer on the portal: its label lists the six routed quests.
        s_mousePos.x = p.toX(6400);
        s_mousePos.y = p.toY(3200);
        updateMinimap();
        // Set between update and draw, so the draw sees row 2 hovered whatever the update left
        // there.
        s_trackedQuests.hoveredRow = 2;
        drawMinimap();
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_MinimapFrame);

// Uses the same scene's two equal buffers and does not look at ok, since the copy needs no
// minimap.
void BM_MinimapFrameCopy(benchmark::State& state) { runBackBufferCopy(state, scene().screen, scene().copy); }
BENCHMARK(BM_MinimapFrameCopy);

}  // namespace
