// The three free sprite pools full (768 looping ring sprites across the screen): one step
// updates every pool and the shake, draws pools 0 and 2 whole and pool 1 the way the depth
// pass does (its pairs collected from the view box, then drawn one by one), into a back
// buffer of the client's size with a shake source live; next to a memcpy of that buffer
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/data/sprite_registry.h"
#include "client/field/screen_shake.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/temp_dir.h"

namespace {

// Pool p plays effect number p, so there must be at least as many effects as pools.
constexpr int kEffects = 3;
constexpr int kEffectFrames = 8;

// Holds what both benchmarks share. The order of the members matters: copy is initialised from
// screen, and screen is also the render target, so it has to outlive the drawing.
struct Pools {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    DrawEntry sorted[kSpritePoolSize];
    const char* error = nullptr;

    Pools() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::vector<std::pair<std::string, uint16_t>> files;
        // Each effect is one ring whose second argument grows from 5 to 18.3 over the eight
        // frames. Shifting 0x7C00 right by 0, 5 and 10 bits gives 0x7C00, 0x03E0 and 0x001F: red,
        // green and blue in RGB555.
        for (int e = 0; e < kEffects; ++e) {
            std::vector<testkit::Bytes> frames;
            for (int f = 0; f < kEffectFrames; ++f)
                frames.push_back(testkit::ringFrame(40, 5 + f * 1.9, 2.5, static_cast<uint16_t>(0x7C00 >> (5 * e))));
            const std::string name = "ring_" + std::to_string(e) + ".sad";
            testkit::writeDataFile(dir.path(), "data/Effects/" + name, testkit::effectAnimationFile({frames}, 24, true));
            files.push_back({name, 1});
        }
        testkit::writeDataFile(dir.path(), "data/effect_data.dat", testkit::effectDataFileWithSlots(files, {}));
        // On failure the constructor stops before it fills the pools, and the step benchmark skips
        // itself with this message.
        if (s_effectSpriteTable.loadEffects(nullptr, nullptr) != 1) {
            error = "the effects did not load";
            return;
        }
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        s_worldViewRect = {0, 0, s_screenWidth - 1, s_screenHeight - 1};
        resetSpriteEffectPools();
        // Lays each pool out as a grid of 32 columns: sprite 33 lands in column 1, row 1. The
        // shift of 7 and 5 pixels per pool keeps the pools from covering each other exactly.
        for (int p = 0; p < kSpritePoolCount; ++p)
            for (int i = 0; i < kSpritePoolSize; ++i)
                s_spriteEffectPools[p].add(20 + (i % 32) * (s_screenWidth - 40) / 32 + p * 7,
                                           30 + (i / 32) * (s_screenHeight - 60) / 8 + p * 5,
                                           static_cast<uint16_t>(p), 0, 0, 0, 0, 1, kSpriteNoKey, 100, 0);
        s_screenShakePool.reset();
        s_screenShakePool.add(0, 0, 3, 1000000000, 0);
    }
};

Pools& pools() {
    static Pools p;
    return p;
}

void BM_SpritePoolsStepAndDraw(benchmark::State& state) {
    Pools& p = pools();
    if (p.error) {
        state.SkipWithError(p.error);
        return;
    }
    for (auto _ : state) {
        for (SpriteEffectPool& pool : s_spriteEffectPools) pool.update();
        s_screenShakePool.update();
        s_spriteEffectPools[0].draw();
        // The collected ids carry the offset kSortSpriteEffectBase, which is taken off again to
        // get the entry that drawEntry expects: an id of base + 5 draws entry 5.
        const int n = s_spriteEffectPools[1].collectInView(p.sorted, kSpritePoolSize, s_worldViewRect);
        for (int i = 0; i < n; ++i) s_spriteEffectPools[1].drawEntry(p.sorted[i].id - kSortSpriteEffectBase);
        s_spriteEffectPools[2].draw();
        benchmark::DoNotOptimize(p.screen.data());
        benchmark::ClobberMemory();
    }
    // The checks after the loop reject a run that did less work than its label claims, for
    // instance because sprites ended early and left slots empty.
    int live = 0;
    for (const SpriteEffectPool& pool : s_spriteEffectPools) live += pool.liveCount();
    if (live != kSpritePoolCount * kSpritePoolSize) state.SkipWithError("the pools were not full");
    if (s_screenShakePool.lastOffset().y == 0) state.SkipWithError("nothing shook");
    // The screen starts at zero and is not cleared between steps, so a single non-zero pixel from
    // any step is enough.
    long drawn = 0;
    for (uint16_t px : p.screen) drawn += px != 0;
    if (drawn == 0) state.SkipWithError("the pools drew nothing");
    state.SetLabel("768 sprites in three pools, update + draw, shake live");
}
BENCHMARK(BM_SpritePoolsStepAndDraw)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_SpritePoolsFrameMemcpy(benchmark::State& state) {
    Pools& p = pools();
    // Needs no look at p.error, because both buffers are allocated before the constructor can give
    // up.
    runBackBufferCopy(state, p.screen, p.copy);
}
BENCHMARK(BM_SpritePoolsFrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
