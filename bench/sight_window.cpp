// The narrowed sight's copy, done every frame while the state lasts: the 300 x 150 window
// around the player copied from the world's picture back to an 800 x 600 screen, against a
// memcpy of the same number of pixels in one block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/offscreen_target.h"
#include "engine/render/render_target.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600, kWindowW = 300, kWindowH = 150;
constexpr ClipRect kWindow{250, 225, 250 + kWindowW, 225 + kWindowH};

void BM_SightWindowCopy(benchmark::State& state) {
    std::vector<uint16_t> screen(static_cast<size_t>(kScreenW) * kScreenH, 0);
    setRenderTarget(screen.data(), kScreenW, kScreenH);
    OffscreenTarget picture;
    picture.begin(kWindow);
    std::fill_n(s_renderTarget.pixels, static_cast<size_t>(kScreenW) * kScreenH, uint16_t{0x1234});
    picture.end();
    for (auto _ : state) {
        picture.copyTo(kWindow);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWindowW * kWindowH * static_cast<int64_t>(sizeof(uint16_t)));
    picture.release();
    setRenderTarget(nullptr, 0, 0);
}
BENCHMARK(BM_SightWindowCopy);

void BM_SightWindowMemcpyReference(benchmark::State& state) {
    std::vector<uint16_t> from(static_cast<size_t>(kWindowW) * kWindowH, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_SightWindowMemcpyReference);

}  // namespace
