// Sprite blitters over a realistic frame set: a full 800x600 RGB555 screen covered by 64x64
// sprites (round shapes, transparent corners, some rows split in two runs), drawn in every
// effect, mirrored and scaled, next to a plain memcpy of the same number of pixels measured
// in the same run as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "engine/core/byte_order.h"

namespace {

using FrameBytes = std::vector<uint8_t>;

// Benchmarks link the game libraries only (not the test kit), so the scene encodes its own
// frames: per row, runs of pixels that differ from the key 0. Sizes here stay far below the
// layouts' field limits.
template <class T>
FrameBytes encodeFrame(int w, int h, int ox, int oy, const std::vector<T>& px) {
    constexpr bool wide = sizeof(T) == 2;
    FrameBytes out(8);
    writeU16LE(out.data(), static_cast<uint16_t>(w));
    writeU16LE(out.data() + 2, static_cast<uint16_t>(h));
    writeI16LE(out.data() + 4, static_cast<int16_t>(ox));
    writeI16LE(out.data() + 6, static_cast<int16_t>(oy));
    auto put = [&out](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        if (wide) out.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (int y = 0; y < h; ++y) {
        const T* row = px.data() + static_cast<size_t>(y) * w;
        std::vector<std::pair<int, int>> runs;  // start, length
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e < w && row[e]) ++e;
            runs.push_back({x, e - x});
            x = e;
        }
        put(static_cast<uint32_t>(runs.size()));
        int end = 0;
        for (auto [start, len] : runs) {
            put(static_cast<uint32_t>(start - end));
            put(static_cast<uint32_t>(len));
            for (int i = 0; i < len; ++i) put(row[start + i]);
            end = start + len;
        }
    }
    return out;
}

constexpr int kScreenW = 800, kScreenH = 600, kSprite = 64;

struct Scene {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<FrameBytes> frames16, frames8;
    std::vector<uint16_t> palette = std::vector<uint16_t>(256);
    std::vector<uint16_t> source;  // the memcpy reference's source
    long coveredPixels = 0;        // pixels one full-screen pass draws

    Scene() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x0421 & 0x7FFF);
        for (int v = 0; v < 8; ++v) {
            std::vector<uint16_t> px(kSprite * kSprite);
            std::vector<uint8_t> idx(kSprite * kSprite);
            const int r = 26 + v;  // radius
            for (int y = 0; y < kSprite; ++y)
                for (int x = 0; x < kSprite; ++x) {
                    const int dx = x - 32, dy = y - 32;
                    bool covered = dx * dx + dy * dy <= r * r;
                    if (v % 2 && y % 8 == 3 && x >= 30 && x < 34) covered = false;  // a gap: two runs
                    px[y * kSprite + x] = covered ? static_cast<uint16_t>(0x0001 + ((x * 31 / 64) << 10) + (y % 32)) : 0;
                    idx[y * kSprite + x] = covered ? static_cast<uint8_t>(1 + (x + y + v) % 255) : 0;
                }
            frames16.push_back(encodeFrame(kSprite, kSprite, 32, 32, px));
            frames8.push_back(encodeFrame(kSprite, kSprite, 32, 32, idx));
        }
        // Count what one pass covers.
        drawAll(FX_FILL, 1, false, 100, false);
        for (uint16_t p : screen) coveredPixels += p == 1;
        source.assign(static_cast<size_t>(coveredPixels), 0x1234);
    }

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
        int n = 0;
        for (int y = 32 * scale / 100; y < kScreenH + step; y += step)
            for (int x = 32 * scale / 100; x < kScreenW + step; x += step, ++n) {
                a.x = x;
                a.y = y;
                a.frame16 = eightBit ? nullptr : reinterpret_cast<const RleFrame16*>(frames16[n % 8].data());
                a.frame8 = eightBit ? reinterpret_cast<const RleFrame8*>(frames8[n % 8].data()) : nullptr;
                blitSpriteFrame(a);
            }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

const char* const kEffectNames[] = {"screen_dodge", "difference", "inverse_multiply", "screen", "dodge",
                                    "lighten",      "add",        "opaque",           "half",   "fill",
                                    "alpha12"};

void BM_MemcpyReference(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        std::memcpy(s.screen.data(), s.source.data(), s.source.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_Blit16(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(kEffectNames[effect]);
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * s.coveredPixels);
}

void BM_ClearScreen(benchmark::State& state) {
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
        fillRect(0x1234, 0, 0, kScreenW - 1, kScreenH - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}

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
BENCHMARK(BM_Blit16)->DenseRange(0, 10);
BENCHMARK(BM_Blit8)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA)->Arg(FX_SCREEN);
BENCHMARK(BM_Blit16Mirrored)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA);
BENCHMARK(BM_Blit16Scaled50)->Arg(FX_OPAQUE)->Arg(FX_HALF)->Arg(FX_ALPHA);
BENCHMARK(BM_MemcpyFullScreen);
BENCHMARK(BM_ClearScreen);
BENCHMARK(BM_FillRectFullScreen);
// EXPERIMENT
namespace {
void BM_Blit16HotSpot(benchmark::State& state) {
    Scene& s = scene();
    const int effect = static_cast<int>(state.range(0));
    SpriteBlitArgs a;
    a.effect = effect;
    a.alpha = 0x7C00;
    for (auto _ : state) {
        for (int n = 0; n < 120; ++n) {
            a.x = 100 + (n % 4) * 2;
            a.y = 100;
            a.frame16 = reinterpret_cast<const RleFrame16*>(s.frames16[n % 8].data());
            blitSpriteFrame(a);
        }
        benchmark::ClobberMemory();
    }
}
}
BENCHMARK(BM_Blit16HotSpot)->Arg(7)->Arg(8);
