// One whole in-game frame: the play update (the world controller's step with its camera
// and 200 actor ticks, the banners, the cursor, the markers) and the scene's draw (the
// ground view, the depth-sorted pass with the 200 actors between buildings standing and
// lying on every fourth cell with their shadows and decorations between them, the banner)
// on a demo map read by the map loader, into a back buffer of the client's size; next to a
// memcpy of that whole buffer measured in the same run. Each repetition of the frame also
// says what it cost in copies of the buffer, timed right after it ("copies"), and a second
// benchmark splits the frame by pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/play_frame.h"
#include "client/field/actor_manager.h"
#include "client/field/world_draw.h"
#include "client/state/game_mode_state.h"
#include "engine/render/converted_frames.h"
#include "testkit/in_game_frame_scene.h"

namespace {

constexpr int kActors = testkit::InGameFrameScene::kActors;

struct Scene : testkit::InGameFrameScene {
    std::vector<uint16_t> copy = screen;
};

Scene& scene() {
    static Scene s;
    return s;
}

// Copies of the back buffer per frame, measured right after a repetition's frames: the
// figure that keeps when the machine's load moves both.
double framesInCopies(Scene& s, double frameSeconds) {
    constexpr int kCopies = 400;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(s.copy.data(), s.screen.data(), s.screen.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(s.copy.data());
        benchmark::ClobberMemory();
    }
    const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kCopies;
    return frameSeconds / copy;
}


void checkScene(benchmark::State& state, Scene& s) {
    if (s_actorManager.m_activeCount != kActors) state.SkipWithError("actors left the table during the run");
    long drawn = 0;
    for (uint16_t p : s.screen) drawn += p != 0;
    if (drawn == 0) state.SkipWithError("the frame drew nothing");
}

void BM_InGameFrame(benchmark::State& state) {
    Scene& s = scene();
    if (s.error) {
        state.SkipWithError(s.error);
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        testkit::playInGameFrame();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    const double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(state.iterations());
    state.counters["copies"] = framesInCopies(s, frame);
    // What the converted 8-bit frames hold for this scene.
    const ConvertedFramesUse use = convertedFramesUse();
    state.counters["converted_kb"] = double(use.frameBytes) / 1024;
    state.counters["converted_frames"] = double(use.frames);
    state.counters["converted_palettes"] = double(use.palettes);
    checkScene(state, s);
    state.SetLabel("64 x 64 map, 200 actors, update + draw");
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMillisecond);

// The same frame split by pass, in microseconds per frame: the update, the ground (tiles, what
// lies flat, the areas and effects under everything), the rows of buildings, the sorted items
// between them (actors and decorations, and the sort), the effects (over the rows, the pools,
// fireworks, skills, weather) and the HUD (bar, minimap, chat, panels, log, menus, banner,
// markers). The steps are told by the frame's own step recorders; the clock reads add a little.
enum Pass { kPassUpdate, kPassGround, kPassBuildings, kPassActors, kPassEffects, kPassHud, kPasses };
constexpr const char* kPassNames[kPasses] = {"update_us", "ground_us", "buildings_us", "actors_us", "effects_us", "hud_us"};
struct PassClock {
    std::chrono::steady_clock::time_point last;
    Pass current = kPassUpdate;
    double seconds[kPasses] = {};
    void start() {
        last = std::chrono::steady_clock::now();
        current = kPassUpdate;
    }
    void enter(Pass p) {
        const auto now = std::chrono::steady_clock::now();
        seconds[current] += std::chrono::duration<double>(now - last).count();
        last = now;
        current = p;
    }
};
PassClock s_passClock;

Pass passOfStep(const char* step) {
    const std::string_view s = step;
    if (s == "draw ground" || s == "limited sight") return kPassGround;
    if (s == "draw depth pass") return kPassActors;
    if (s == "draw weather") return kPassEffects;
    if (s.starts_with("draw ")) return kPassHud;
    return kPassUpdate;
}

void BM_InGameFramePasses(benchmark::State& state) {
    Scene& s = scene();
    if (s.error) {
        state.SkipWithError(s.error);
        return;
    }
    s_passClock = {};
    s_playStepRecorder = [](const char* step) { s_passClock.enter(passOfStep(step)); };
    s_depthPassRecorder = [](DepthPassPart part) {
        s_passClock.enter(part == DepthPassPart::kBuildings ? kPassBuildings
                          : part == DepthPassPart::kSorted  ? kPassActors
                                                            : kPassEffects);
    };
    for (auto _ : state) {
        s_passClock.start();
        testkit::playInGameFrame();
        s_passClock.enter(kPassUpdate);
        benchmark::ClobberMemory();
    }
    s_playStepRecorder = nullptr;
    s_depthPassRecorder = nullptr;
    for (int p = 0; p < kPasses; ++p)
        state.counters[kPassNames[p]] = 1e6 * s_passClock.seconds[p] / double(state.iterations());
    checkScene(state, s);
}
BENCHMARK(BM_InGameFramePasses)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_BackBufferMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
