// One frame of actor ticks: all 2048 actors of the table walking over a 256 x 256-cell map
// with its blocking layer, each taking its step, frame and countdowns; next to a memcpy of
// the whole actor table measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/actor_sprites.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kMapCells = 256;

struct Crowd {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    const char* error = nullptr;
    int walkers = 0;

    Crowd() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::writeActorSprites(dir.path(), testkit::ActorSpriteSizes{});
        if (testkit::loadActorSprites() != 1) {
            error = "the actor sprites did not load";
            return;
        }
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetField();
        resetActorManager();
        resetActorTable();
        setFieldSize(kMapCells, kMapCells);
        // Every seventh cell of every third row blocked: walks meet the corner rule.
        for (int y = 0; y < kMapCells; y += 3)
            for (int x = y % 7; x < kMapCells; x += 7) s_field.blockLayer[y * kMapCells + x] = 1;
        // The view in the middle of the map; the crowd fills the relevance box around it,
        // so that nobody is parked.
        s_field.viewX = kMapCells * 64 / 2 - s_screenWidth / 2;
        s_field.viewY = kMapCells * 32 / 2 - s_screenHeight / 2;
        for (int i = 0; i < kActorCount; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_wJob = 0;
            a.m_wMotion = 0;
            a.m_wRecordValid = 1;
            a.m_iHP = a.m_iMaxHP = 100;
            a.m_wState = kActorActive;
            a.setPosition(s_field.viewX - 300 + i % 64 * 22, s_field.viewY - 300 + i / 64 * 36);
            a.m_iAngle = i % 8 * 45;
            a.setAction(0);
        }
        s_pPlayerActor = &s_actors[kActorCount / 2];
        s_actorManager.rebuildActiveList();
    }

    // Sends every actor that stands toward the far side of the crowd.
    void keepWalking() {
        for (int i = 0; i < kActorCount; ++i) {
            cACTOR& a = s_actors[i];
            if (a.m_bMoving) continue;
            a.m_iWalkSpeed = 96;
            const int dx = (i & 1) ? 600 : -600, dy = (i & 2) ? 300 : -300;
            if (a.walkTo(a.m_iX + dx, a.m_iY + dy, 1, 0, 0)) ++walkers;
        }
    }
};

Crowd& crowd() {
    static Crowd c;
    return c;
}

void BM_TickAllActors(benchmark::State& state) {
    Crowd& c = crowd();
    if (c.error) {
        state.SkipWithError(c.error);
        return;
    }
    for (auto _ : state) {
        ++s_frameCounter;
        c.keepWalking();
        for (int i = 0; i < s_actorManager.m_activeCount;) {
            const int id = s_actorManager.m_activeList[i];
            if (tickActor(s_actors[id]) && i < s_actorManager.m_activeCount && s_actorManager.m_activeList[i] == id) ++i;
        }
        benchmark::ClobberMemory();
    }
    if (s_actorManager.m_activeCount != kActorCount) state.SkipWithError("actors left the table during the run");
    int moving = 0;
    for (int i = 0; i < kActorCount; ++i) moving += s_actors[i].m_bMoving != 0;
    if (moving < kActorCount / 2) state.SkipWithError("most actors were not walking");
    state.SetLabel("2048 actors, 256 x 256 cells");
}
BENCHMARK(BM_TickAllActors)->Unit(benchmark::kMicrosecond);

// The reference: one copy of the whole actor table.
void BM_ActorTableMemcpy(benchmark::State& state) {
    static std::unique_ptr<cACTOR[]> copy(new cACTOR[kActorCount]);
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(copy.get()), static_cast<const void*>(s_actors), sizeof(s_actors));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(s_actors)));
}
BENCHMARK(BM_ActorTableMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
