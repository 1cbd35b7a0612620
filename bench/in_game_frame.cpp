// One whole in-game frame: the play update (the world controller's step with its camera
// and 200 actor ticks, the banners, the cursor, the markers) and the scene's draw (the
// ground view, the depth-sorted pass with the 200 actors, the banner) on a demo map read
// by the map loader, into a back buffer of the client's size; next to a memcpy of that
// whole buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/actor_sprites.h"
#include "testkit/map_writer.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kActors = 200;
constexpr int kMapCells = 64;
constexpr uint16_t kWeaponItem = 10, kOffHandItem = 11;

struct Scene {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    const char* error = nullptr;

    Scene() {
        selectPixelFormat(PIXFMT_RGB555);  // before the palettes load
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::ActorSpriteSizes sizes;
        sizes.bodyWidth = 56;
        sizes.bodyHeight = 96;
        sizes.equipmentWidth = 48;
        sizes.equipmentHeight = 16;
        sizes.equipmentOverlap = 16;
        testkit::writeActorSprites(dir.path(), sizes);
        if (testkit::loadActorSprites() != 1) {
            error = "the actor sprites did not load";
            return;
        }
        testkit::makeWearableTemplate(kWeaponItem, 18, 0);
        testkit::makeWearableTemplate(kOffHandItem, 12, 0);
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetField();
        resetActorManager();

        testkit::MapFile map;
        map.width = map.height = kMapCells;
        map.name = "Bench Field";
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[1]Bench Field.rmd", map);
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        if (!s_field.loadMap("[1]Bench Field.rmd") || !s_field.loadFieldImageData()) {
            error = "the demo map did not load";
            return;
        }

        // A crowd in the middle of the map, feet 40 pixels apart
        // across and 50 down, facing the eight ways in turn and walking on the spot.
        const int cx = kMapCells * 64 / 2, cy = kMapCells * 32 / 2;
        for (int i = 0; i < kActors; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_wJob = 0;
            a.m_wMotion = 0;
            a.m_wRecordValid = 1;
            a.m_wLookItem0 = kWeaponItem;
            a.m_wLookItem1 = kOffHandItem;
            a.m_iX = cx - 400 + i % 20 * 40;
            a.m_iY = cy - 250 + i / 20 * 50;
            a.m_iAngle = i % 8 * 45;
            a.setAction(0);
            a.m_iFrame = i % testkit::kActorSteps;
        }
        // The player stands in the middle of the crowd, so the camera has all of it in view.
        s_pPlayerActor = &s_actors[kActors / 2 + 10];
        s_actorManager.rebuildActiveList();
        s_gameModeState.currentMode = s_gameModeState.nextMode = kModeInGame;
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_InGameFrame(benchmark::State& state) {
    Scene& s = scene();
    if (s.error) {
        state.SkipWithError(s.error);
        return;
    }
    for (auto _ : state) {
        ++s_frameCounter;
        updatePlayFrame();
        drawInGameScene();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    if (s_actorManager.m_activeCount != kActors) state.SkipWithError("actors left the table during the run");
    long drawn = 0;
    for (uint16_t p : s.screen) drawn += p != 0;
    if (drawn == 0) state.SkipWithError("the frame drew nothing");
    state.SetLabel("64 x 64 map, 200 actors, update + draw");
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_BackBufferMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
