// Loading a 2 MB sprite file: whole (every frame read, checked and kept) and frame by frame
// (the index, then every frame read into the shared buffer). Items are files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"

namespace {

// 64 frames of 128 x 128 with a transparent diagonal band: about 2 MB.
const std::string& spriteFile() {
    // The directory is constructed before the path that is written into it, and both live until
    // the program exits, so every later call returns the same file.
    static testkit::TempDir dir;
    static const std::string path = [] {
        testkit::SpriteBody body;
        body.bitsPerPixel = 16;
        for (int f = 0; f < 64; ++f) {
            // A value of 0 marks a transparent pixel, the key handed to buildRleFrame16. Opaque
            // pixels get their lowest bit set so that none is 0 by chance: at x = 5, y = 5, f = 0
            // the xor gives 0 and 1 is stored.
            std::vector<uint16_t> px(128 * 128);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    px[y * 128 + x] = ((x + y + f) % 37 < 4) ? 0 : static_cast<uint16_t>(((x ^ y) + f) & 0x7FFF) | 1;
            body.frames.push_back(testkit::buildRleFrame16(128, 128, 64, 120, px, uint16_t{0}));
        }
        const std::string p = dir.file("big.sd");
        testkit::writeFile(p, testkit::buildSpriteFile(body));
        return p;
    }();
    return path;
}

void prepare(benchmark::State& state) {
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    // The first call to spriteFile() builds the file here, ahead of the timed loop.
    FILE* f = std::fopen(spriteFile().c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["file_bytes"] = static_cast<double>(std::ftell(f));
    std::fclose(f);
}

void BM_LoadWhole(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        // The object is made and destroyed in each pass, so the timing includes giving its memory
        // back.
        cSPRITE s;
        if (!s.Load(spriteFile().c_str(), 1)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(s.m_pData16);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadWhole)->Unit(benchmark::kMillisecond);

void BM_LoadFrameByFrame(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        cSPRITEQ s;
        if (!s.Load(spriteFile().c_str(), 1)) state.SkipWithError("load failed");
        // Frames are read in turn from the index that Load left in s.
        for (int i = 0; i < s.m_iCount; ++i) benchmark::DoNotOptimize(s.ReadFrame16(i));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadFrameByFrame)->Unit(benchmark::kMillisecond);

}  // namespace
