// The ground pass: clearing the back buffer and copying every visible tile of a 64 x 64
// cell map, at 800 x 600 and 1024 x 768 with the view origin stepping through the cell
// offsets; next to a memcpy of the same back buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/frame_copy.h"
#include "client/field/field_map.h"
#include "client/field/ground_draw.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/temp_dir.h"
#include "testkit/tile_writer.h"

namespace {

constexpr int kMapCells = 64;
constexpr int kTiles = 8;

struct Ground {
    testkit::TempDir dir;
    bool ready = false;

    Ground() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TileFile file;
        for (int t = 0; t < kTiles; ++t)
            file.tiles.push_back(testkit::framedTile(static_cast<uint16_t>(0x0421 * (t + 3)), 0x7FFF));
        testkit::writeTileFileAt(dir.path(), "Grassland", file);
        resetViewGlobals();
        setFieldSize(kMapCells, kMapCells);
        for (int i = 0; i < kMapCells * kMapCells; ++i) s_field.groundLayer[i] = static_cast<uint16_t>((i * 5) % kTiles);
        ready = s_field.tileSet.Load(0, 0, nullptr, nullptr) == 1;
    }
};

Ground& ground() {
    static Ground g;
    return g;
}

void BM_GroundPass(benchmark::State& state) {
    if (!ground().ready) {
        state.SkipWithError("the tiles did not load");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<uint16_t> screen(static_cast<size_t>(w) * h, 0);
    setRenderTarget(screen.data(), w, h);
    int step = 0;
    for (auto _ : state) {
        // Every frame at another offset inside its cell, so partial cells are always copied.
        s_field.viewX = 700 + (step * 7) % 64;
        s_field.viewY = 300 + (step * 5) % 32;
        ++step;
        drawGround();
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    setRenderTarget(nullptr, 0, 0);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size() * sizeof(uint16_t)));
}

void BM_FrameCopy(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0)) * state.range(1);
    std::vector<uint16_t> screen(n, 0x1234), copy(n, 0);
    runBackBufferCopy(state, screen, copy);
}

BENCHMARK(BM_GroundPass)->Args({800, 600})->Args({1024, 768});
BENCHMARK(BM_FrameCopy)->Args({800, 600})->Args({1024, 768});

}  // namespace
