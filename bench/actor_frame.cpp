// One field frame of actors: 200 walking heroes, each with its body, weapon, off-hand and
// shadow, advanced one tick and drawn into a back buffer of the client's size, next to a
// memcpy of that whole buffer measured in the same run. Sprites are the test fixture's
// one-colour rectangles at a hero's size, loaded through the registry's tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/actor_sprites.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kActors = 200;
constexpr uint16_t kWeaponItem = 10, kOffHandItem = 11;

struct Scene {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    bool ready = false;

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
        ready = testkit::loadActorSprites() == 1;
        testkit::makeWearableTemplate(kWeaponItem, 18, 0);
        testkit::makeWearableTemplate(kOffHandItem, 12, 0);
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetField();
        // A grid over the whole screen, feet 40 pixels apart across and 50 down, overlapping
        // as a crowd does; the actors face the eight ways in turn and start on either step.
        for (int i = 0; i < kActors; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_wJob = 0;
            a.m_wMotion = 0;
            a.m_wRecordValid = 1;
            a.m_wLookItem0 = kWeaponItem;
            a.m_wLookItem1 = kOffHandItem;
            a.m_iX = 30 + i % 20 * 40;
            a.m_iY = 100 + i / 20 * 50;
            a.m_iAngle = i % 8 * 45;
            a.setAction(0);
            a.m_iFrame = i % testkit::kActorSteps;
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ActorFrame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("the actor sprites did not load");
        return;
    }
    for (auto _ : state) {
        std::memset(s.screen.data(), 0, s.screen.size() * sizeof(uint16_t));
        ++s_frameCounter;
        for (int i = 0; i < kActors; ++i) {
            s_actors[i].advanceFrame();
            s_actors[i].draw();
        }
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    // One actor alone must show every layer, or the figure measured a draw that skipped some.
    std::memset(s.screen.data(), 0, s.screen.size() * sizeof(uint16_t));
    s_actors[0].draw();
    long weapon = 0, offHand = 0;
    for (uint16_t p : s.screen) {
        weapon += p == testkit::kActorWeaponColour;
        offHand += p == testkit::kActorOffHandColour;
    }
    if (weapon == 0 || offHand == 0) state.SkipWithError("the actors were drawn without their equipment");
    state.SetLabel("200 actors, body + weapon + off-hand + shadow");
}
BENCHMARK(BM_ActorFrame)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_BackBufferMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
