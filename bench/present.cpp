// The cost of putting one 800x600 RGB555 frame on the screen, headless (SDL's dummy
// driver unless SDL_VIDEODRIVER says otherwise): the 16-to-32-bit conversion alone, the
// conversion plus the layer update (copy, composition, texture upload, render), and the
// whole Lock + Present of the canvas with pacing waits taken off the clock, and how much
// of one core a paced idle frame loop uses. Under a real X server run it as
//   xvfb-run -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 bench_present
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/display/canvas.h"
#include "engine/display/fade_blend.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

std::vector<uint16_t> testFrame() {
    std::vector<uint16_t> f(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint16_t>((i * 2654435761u) >> 17) & 0x7FFF;
    return f;
}

plat::WindowId openWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    plat::WindowDesc d;
    d.title = "bench";
    d.style = plat::kWindowVisible;
    d.clientWidth = kWidth;
    d.clientHeight = kHeight;
    d.proc = plat::defaultWindowProc;
    return plat::createWindow(d);
}

// The conversion and a fade's step, each beside its reference: a plain copy (memcpy) of
// what it writes. Bytes are those written.
void BM_Convert555(benchmark::State& state) {
    const std::vector<uint16_t> frame = testFrame();
    std::vector<uint32_t> out(frame.size());
    for (auto _ : state) {
        plat::convertRgb555ToXrgb(frame.data(), kWidth, out.data(), kWidth, kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_Convert555);

void BM_Fade555(benchmark::State& state) {
    const std::vector<uint16_t> frame = testFrame();
    std::vector<uint16_t> out(frame.size());
    for (auto _ : state) {
        fadeBlend555(out.data(), frame.data(), static_cast<int>(frame.size()), 12, 0x1234);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_Fade555);

// The reference of both: a plain copy of a frame of 2 (the back buffer) or 4 (the picture
// shown) bytes a pixel.
void BM_FrameReference_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> frame(bytes, 0x5A);
    std::vector<uint8_t> out(bytes);
    for (auto _ : state) {
        std::memcpy(out.data(), frame.data(), bytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FrameReference_Memcpy)->Arg(2)->Arg(4);

void BM_ConvertAndUpload(benchmark::State& state) {
    const plat::WindowId window = openWindow();
    const plat::LayerId layer = plat::createLayer(window, kWidth, kHeight);
    plat::showLayer(layer, true);
    const std::vector<uint16_t> frame = testFrame();
    std::vector<uint32_t> bits(frame.size());
    for (auto _ : state) {
        plat::convertRgb555ToXrgb(frame.data(), kWidth, bits.data(), kWidth, kWidth, kHeight);
        if (!plat::updateLayer(layer, 0, 0, bits.data())) state.SkipWithError("layer update failed");
    }
    plat::resetPresenter();
    plat::resetWindows();
}
BENCHMARK(BM_ConvertAndUpload)->Unit(benchmark::kMicrosecond);

void BM_CanvasLockPresent(benchmark::State& state) {
    plat::useManualClock(1'000'000);  // the refresh waits advance this clock instead of sleeping
    const plat::WindowId window = openWindow();
    if (!s_canvas.Init(window, kWidth, kHeight, 16, 0, kPresenterLayer)) {
        state.SkipWithError("canvas init failed");
        return;
    }
    const std::vector<uint16_t> frame = testFrame();
    for (auto _ : state) {
        s_canvas.m_layer.beginFrame();
        s_canvas.Lock();
        std::copy(frame.begin(), frame.end(), s_renderTarget.pixels);
        s_canvas.Present();
    }
    resetCanvas();
    plat::resetPresenter();
    plat::resetWindows();
    plat::useSystemClock();
}
BENCHMARK(BM_CanvasLockPresent)->Unit(benchmark::kMicrosecond);

double secondsOf(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// An idle client: every frame presents the same picture and the presenter's pacing waits
// for the next refresh on the real clock. "core_fraction" is the process's CPU time over
// the wall time; a gate that spun would show close to 1.
void BM_PacedIdleFrames(benchmark::State& state) {
    const plat::WindowId window = openWindow();
    if (!s_canvas.Init(window, kWidth, kHeight, 16, 0, kPresenterLayer)) {
        state.SkipWithError("canvas init failed");
        return;
    }
    const std::vector<uint16_t> frame = testFrame();
    const double cpuStart = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = secondsOf(CLOCK_MONOTONIC);
    for (auto _ : state) {
        if (s_canvas.m_layer.beginFrame() == 0) {
            s_canvas.Lock();
            std::copy(frame.begin(), frame.end(), s_renderTarget.pixels);
            s_canvas.Present();
        }
    }
    const double wall = secondsOf(CLOCK_MONOTONIC) - wallStart;
    state.counters["core_fraction"] = wall > 0 ? (secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall : 0;
    resetCanvas();
    plat::resetPresenter();
    plat::resetWindows();
}
BENCHMARK(BM_PacedIdleFrames)->Iterations(120)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
