// One frame of a boss event scene at its fullest: 200 placed animations (64 x 96 frames on a
// grid over the screen, in all eleven layers), the title picture and a half-way fade, updated
// one tick and drawn into a back buffer of the client's size, next to a memcpy of that whole
// buffer measured in the same run. The pool is placed again whenever entries run out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/effects/cutscene_player.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/script_writers.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kEntries = kCutsceneEntries;

struct Scene {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    CutscenePlayer player;
    bool ready = false;

    Scene() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetViewGlobals();
        s_field.viewX = s_field.viewY = 0;
        testkit::EffectAnimLayout anim = testkit::uniformEffectAnim(1, 64, 1);
        anim.width = 64;
        anim.height = 96;
        testkit::writeFile(dir.file("boss.sad"), testkit::effectAnimFile(anim));
        testkit::SmiSpec set;
        set.images.push_back({300, 120, std::vector<uint16_t>(300 * 120, 0x3def), {}});
        testkit::writeFile(dir.file("card.smi"), testkit::buildImageSetFile(set));
        std::vector<CutsceneCommand> place = {testkit::cutPutImage(250, 240, 0, 5),
                                              testkit::cutFade(0, 0, 0x7fff, 100, 2000, 7)};
        for (int i = 0; i < kEntries; ++i)
            place.push_back(testkit::cutPlayAnm(0, 0, 40 + i % 20 * 38, 100 + i / 20 * 50, i % kCutsceneLayers));
        const std::string path = dir.file("scene.dat");
        testkit::writeFile(path, testkit::compiledScript({testkit::cutStep(0, {testkit::cutLoadAnm(0, "boss.sad"),
                                                                               testkit::cutLoadImage("card.smi")}),
                                                          testkit::cutStep(1, place)},
                                                         100));
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        ready = player.load(path.c_str()) == 1;
        player.update();
        player.update();
        ready = ready && player.m_scene.m_count == kEntries;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_BossSceneFrame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("the scene did not load its 200 entries");
        return;
    }
    for (auto _ : state) {
        if (s.player.m_scene.m_count < kEntries) {
            s.player.m_scene.clearEntries();
            s.player.m_nextStep = 1;
            s.player.m_time = 1;
        }
        std::memset(s.screen.data(), 0, s.screen.size() * sizeof(uint16_t));
        s.player.update();
        s.player.draw();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("200 entries, a picture and a fade");
}
BENCHMARK(BM_BossSceneFrame)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_BackBufferMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
