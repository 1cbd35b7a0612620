// The effect pool full: 256 entries, half of them hit numbers over a sprite and half sprites
// alone, attached to 200 actors in view; one step advances every actor's effects (refilling
// the pool as effects end) and draws them at the actors' screen points, into a back buffer of
// the client's size; next to a memcpy of that buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kActors = 200;
constexpr int kEffects = 4;
constexpr int kEffectFrames = 8;
constexpr int kHitTextFrames = 92;

struct Pool {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    const char* error = nullptr;
    int next = 0;

    Pool() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::vector<std::pair<std::string, uint16_t>> files;
        for (int e = 0; e < kEffects; ++e) {
            std::vector<testkit::Bytes> frames;
            for (int f = 0; f < kEffectFrames; ++f)
                frames.push_back(testkit::ringFrame(48, 6 + f * 2.2, 3, static_cast<uint16_t>(0x7FE0 >> e)));
            const std::string name = "ring_" + std::to_string(e) + ".sad";
            testkit::writeDataFile(dir.path(), "data/Effects/" + name, testkit::effectAnimationFile({frames}, 24, true));
            files.push_back({name, 1});
        }
        testkit::writeDataFile(dir.path(), "data/effect_data.dat", testkit::effectDataFileWithSlots(files, {}));
        if (s_effectSpriteTable.loadEffects(nullptr, nullptr) != 1) {
            error = "the effects did not load";
            return;
        }
        std::vector<testkit::SolidFrame> glyphs;
        for (int n = 0; n < kHitTextFrames; ++n) glyphs.push_back({n % 46 < 40 ? 7 : 40, 10, 0x7FFF});
        if (testkit::loadSolidSprite(s_hitTextSprite, dir.path() + "/hitText.sd", glyphs) != 1) {
            error = "the hit text did not load";
            return;
        }
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetActorTable();
        s_effectManager.reset();
        for (int i = 0; i < kActors; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_iX = 40 + i % 20 * 38;
            a.m_iY = 80 + i / 20 * 50;
        }
        fill();
    }

    // Spawns until every pool entry is live: even spawns a number over its sprite, odd ones
    // the sprite alone, round the actors in turn.
    void fill() {
        while (s_effectManager.liveCount() < kEffectPoolSize) {
            cACTOR& a = s_actors[next % kActors];
            const uint16_t effect = static_cast<uint16_t>(next % kEffects);
            if (next % 2 == 0)
                a.keepEffect(s_effectManager.spawnNumber(0, -40, effect, kNumberDamage, 1000 + next % 9000, 0, 0,
                                                         next % 4 == 0, 0));
            else
                a.keepEffect(s_effectManager.spawn(0, -20, effect, 0, 0, 0, 100, 100, 0));
            ++next;
        }
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

void BM_EffectPoolStepAndDraw(benchmark::State& state) {
    Pool& p = pool();
    if (p.error) {
        state.SkipWithError(p.error);
        return;
    }
    int live = 0;
    for (auto _ : state) {
        p.fill();
        live = s_effectManager.liveCount();
        for (int i = 0; i < kActors; ++i) s_actors[i].updateEffects();
        for (int i = 0; i < kActors; ++i) s_actors[i].drawEffects(s_actors[i].m_iX, s_actors[i].m_iY);
        benchmark::DoNotOptimize(p.screen.data());
        benchmark::ClobberMemory();
    }
    if (live != kEffectPoolSize) state.SkipWithError("the pool was not full");
    long drawn = 0;
    for (uint16_t px : p.screen) drawn += px != 0;
    if (drawn == 0) state.SkipWithError("the effects drew nothing");
    state.SetLabel("256 effects (128 numbers) on 200 actors, update + draw");
}
BENCHMARK(BM_EffectPoolStepAndDraw)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_EffectFrameMemcpy(benchmark::State& state) {
    Pool& p = pool();
    runBackBufferCopy(state, p.screen, p.copy);
}
BENCHMARK(BM_EffectFrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
