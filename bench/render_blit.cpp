// Sprite blitters over a realistic frame set: a full 800x600 RGB555 screen covered by 64x64
// sprites (round shapes, transparent corners, some rows split in two runs), drawn in every
// effect, mirrored and scaled, next to two references measured in the same run: a plain
// memcpy of the same number of pixels in one block, and memcpy of exactly the pixels the
// sprites cover, run by run from a list decoded beforehand (the data movement the blitter
// cannot avoid, without its header walk and clipping).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "testkit/rle_builder.h"

namespace {

// Times blitSpriteFrame and whole-screen operations against memcpy on one shared Scene. Building
// the Scene makes its screen the render target, encodes eight sprite variants at both pixel
// depths, draws one fill pass to count the covered pixels, and lists the same pixels as spans. The
// blit benchmarks then run one drawAll pass per iteration, while the references copy into the same
// screen. drawAll does not clear the screen, so each pass draws over what the last one left.
// Benchmarks that need only the render target must still call scene() first, since that sets it.
constexpr int kScreenW = 800, kScreenH = 600, kSprite = 64;

// The render target is given screen's data pointer, so that vector must keep its storage for as
// long as anything draws.
struct Scene {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<testkit::FrameBytes> frames16, frames8;
    std::vector<uint16_t> palette = std::vector<uint16_t>(256);
    std::vector<uint16_t> source;  // the memcpy reference's source
    long coveredPixels = 0;        // pixels one full-screen pass draws
    struct Span {
        int dst;  // index into the screen
        int src;  // index into source
        int count;
    };
    std::vector<Span> spans;  // the covered runs of one unscaled pass, clipped to the screen
    std::vector<std::vector<uint8_t>> coverage;  // per sprite variant, row-major

    // The order matters: the frames must exist before the counting pass, the count sizes source,
    // and buildSpans reads the coverage masks and may lengthen source.
    Scene() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        // Below 32 the product puts i in all three 5-bit channels, so 31 gives 0x7FFF, white. From
        // 32 on the channels carry into each other and the mask keeps 15 bits.
        for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x0421 & 0x7FFF);
        for (int v = 0; v < 8; ++v) {
            std::vector<uint16_t> px(kSprite * kSprite);
            std::vector<uint8_t> idx(kSprite * kSprite);
            // Radii run from 26 to 33. At 33 the frame edges cut the circle, yet the corners stay
            // clear: the nearest one gives 31 * 31 * 2 = 1922 against 33 * 33 = 1089.
            const int r = 26 + v;  // radius
            for (int y = 0; y < kSprite; ++y)
                for (int x = 0; x < kSprite; ++x) {
                    const int dx = x - 32, dy = y - 32;
                    bool covered = dx * dx + dy * dy <= r * r;
                    // Variant 1 (radius 27) on row 11 has dy = -21, so dx reaches 16 and columns
                    // 16 to 48 are covered; the gap splits them into 16 to 29 and 34 to 48.
                    if (v % 2 && y % 8 == 3 && x >= 30 && x < 34) covered = false;  // a gap: two runs
                    // The added 1 keeps a covered pixel from ever being 0, the value that stands
                    // for transparent here and in the mask below.
                    px[y * kSprite + x] = covered ? static_cast<uint16_t>(0x0001 + ((x * 31 / 64) << 10) + (y % 32)) : 0;
                    // Covered pixels get indexes 1 to 255, which leaves 0 for the transparent
                    // ones.
                    idx[y * kSprite + x] = covered ? static_cast<uint8_t>(1 + (x + y + v) % 255) : 0;
                }
            std::vector<uint8_t> cov(px.size());
            // Both pixel depths were filled from the same covered test, so this one mask describes
            // either frame.
            for (size_t i = 0; i < px.size(); ++i) cov[i] = px[i] != 0;
            coverage.push_back(std::move(cov));
            frames16.push_back(testkit::buildRleFrame16(kSprite, kSprite, 32, 32, px, uint16_t{0}));
            frames8.push_back(testkit::buildRleFrame8(kSprite, kSprite, 32, 32, idx, uint8_t{0}));
        }
        // Count what one pass covers.
        drawAll(FX_FILL, 1, false, 100, false);
        // The pass fills with 1 on a screen that starts at 0, and sprites at 100 % do not overlap,
        // so each pixel equal to 1 is counted once.
        for (uint16_t p : screen) coveredPixels += p == 1;
        source.assign(static_cast<size_t>(coveredPixels), 0x1234);
        buildSpans();
    }

    // The same placements as drawAll at 100 %: sprite n at (x, y) has its origin (32, 32).
    void buildSpans() {
        // n must advance row by row exactly as in drawAll, so that n % 8 picks the variant drawn
        // at that place.
        int n = 0, src = 0;
        for (int y = 32; y < kScreenH + kSprite; y += kSprite)
            for (int x = 32; x < kScreenW + kSprite; x += kSprite, ++n) {
                const std::vector<uint8_t>& cov = coverage[n % 8];
                for (int row = 0; row < kSprite; ++row) {
                    const int sy = y - 32 + row;
                    // The last row of sprites starts at 576, so only its first 24 pixel rows reach
                    // the screen.
                    if (sy < 0 || sy >= kScreenH) continue;
                    for (int col = 0; col < kSprite;) {
                        if (!cov[row * kSprite + col]) {
                            ++col;
                            continue;
                        }
                        int end = col;
                        while (end < kSprite && cov[row * kSprite + end]) ++end;
                        // Sprite 25 (variant 1) starts at column 768. On its row 11 the run 16 to
                        // 29 lands on 784 to 797 and is kept, while the run from 34 would start at
                        // 802, gets its end clipped to 800, and is dropped by the test below.
                        const int x0 = std::max(x - 32 + col, 0), x1 = std::min(x - 32 + end, kScreenW);
                        if (x1 > x0) {
                            spans.push_back({sy * kScreenW + x0, src, x1 - x0});
                            // Only the clipped length is added, so the spans read source as one
                            // unbroken block and src ends as their pixel total.
                            src += x1 - x0;
                        }
                        col = end;
                    }
                }
            }
        // Keeps each span's read inside source if the spans add up to more than the counting pass
        // found.
        if (static_cast<size_t>(src) > source.size()) source.resize(static_cast<size_t>(src), 0x1234);
    }

    // alpha also carries the fill colour: the counting pass gives 1 with FX_FILL and then looks
    // for pixels equal to 1.
    void drawAll(int effect, int alpha, bool mirror, int scale, bool eightBit) {
        SpriteBlitArgs a;
        a.effect = effect;
        a.alpha = alpha;
        a.mirror = mirror;
        a.scaleX = scale;
        a.scaleY = scale;
        a.palette = palette.data();
        // Scaled sprites are spaced by their scaled size so a pass still covers the screen.
        const int step = kSprite * scale / 100;
        // At 100 % the loops place 13 by 10 = 130 sprites, at 50 % (step 32, start 16) 26 by 20 =
        // 520, and at 150 % (step 96, start 48) 9 by 7 = 63. The last row and column hang over or
        // lie past the screen edge, which leaves clipping to the blitter.
        int n = 0;
        for (int y = 32 * scale / 100; y < kScreenH + step; y += step)
            for (int x = 32 * scale / 100; x < kScreenW + step; x += step, ++n) {
                a.x = x;
                a.y = y;
                // Exactly one of the two frame pointers is set, which selects the pixel depth.
                a.frame16 = eightBit ? nullptr : testkit::asFrame16(frames16[n % 8]);
                a.frame8 = eightBit ? testkit::asFrame8(frames8[n % 8]) : nullptr;
                blitSpriteFrame(a);
            }
    }
};

// Built on the first call and kept until the program ends, so the benchmarks share one setup;
// calling it ahead of the timing loop keeps that cost out of the figures.
Scene& scene() {
    static Scene s;
    return s;
}

// Indexed by the effect number a benchmark receives, so the order must follow the effect constants
// and a new effect needs an entry here.
const char* const kEffectNames[] = {"screen_dodge", "difference", "inverse_multiply", "screen", "dodge",
                                    "lighten",      "add",        "opaque",           "half",   "fill",
                                    "alpha12"};

void BM_MemcpyReference(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        std::memcpy(s.screen.data(), s.source.data(), s.source.size() * 2);
        // Makes the compiler treat the written pixels as observed, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_MemcpySpansReference(benchmark::State& state) {
    Scene& s = scene();
    uint16_t* screen = s.screen.data();
    const uint16_t* source = s.source.data();
    long pixels = 0;
    // The span list is fixed after setup, so the total is summed once, outside the timed loop.
    for (const Scene::Span& sp : s.spans) pixels += sp.count;
    for (auto _ : state) {
        for (const Scene::Span& sp : s.spans) std::memcpy(screen + sp.dst, source + sp.src, sp.count * 2u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["spans"] = static_cast<double>(s.spans.size());
}

void BM_Blit16(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        // FX_ALPHA gets 12; the other effects get 0x7C00, which is full red in RGB555 when used as
        // a colour.
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, false, 100, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_Blit8(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, false, 100, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_Blit16Mirrored(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, true, 100, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

// Half-size sprites, four times as many, so a pass covers about the same screen area.
void BM_Blit16Scaled50(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, false, 50, false);
        benchmark::ClobberMemory();
    }
    // The count is that of the unscaled pass, so the rate is per nominal pixel and not per pixel
    // drawn at this scale.
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

// Scaled passes of other kinds: 8-bit (with the downscale smoothing), mirrored, and
// upscaled 150 % (each source column drawn once or twice).
void BM_Blit8Scaled50(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, false, 50, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_Blit16ScaledMirrored50(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, true, 50, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_Blit16Scaled150(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
        s.drawAll(effect, effect == FX_ALPHA ? 12 : 0x7C00, false, 150, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_ClearScreen(benchmark::State& state) {
    // Called for its side effect: clearScreen takes no target and works on the one the Scene set.
    scene();
    for (auto _ : state) {
        clearScreen();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}

void BM_FillRectFullScreen(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        // The corners are the last column and row, 799 and 599; the item count below takes them as
        // inclusive.
        fillRect(0x1234, 0, 0, kScreenW - 1, kScreenH - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}

void BM_BlendFillRectFullScreen(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        blendFillRect(0x1234, 0, 0, kScreenW - 1, kScreenH - 1, 11);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}

// The yardstick for the clear and the two full-screen fills: 480000 pixels, or 960000 bytes, in
// one block.
void BM_MemcpyFullScreen(benchmark::State& state) {
    Scene& s = scene();
    std::vector<uint16_t> src(kScreenW * kScreenH, 7);
    for (auto _ : state) {
        std::memcpy(s.screen.data(), src.data(), src.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}

}  // namespace

BENCHMARK(BM_MemcpyReference);
BENCHMARK(BM_MemcpySpansReference);
// DenseRange includes both ends, giving 11 runs, one for each entry of kEffectNames.
BENCHMARK(BM_Blit16)->DenseRange(0, 10);
BENCHMARK(BM_Blit8)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit16Mirrored)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit16Scaled50)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit8Scaled50)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit16ScaledMirrored50)->Arg(FX_OPAQUE)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit16Scaled150)->Arg(FX_OPAQUE)->Arg(FX_ALPHA)->Arg(FX_SCREEN);
BENCHMARK(BM_MemcpyFullScreen);
BENCHMARK(BM_ClearScreen);
BENCHMARK(BM_FillRectFullScreen);
BENCHMARK(BM_BlendFillRectFullScreen);
