#pragma once
// Shared machinery of the primitives and image routines: clipped row walks, the line walk
// and the span forms of the blends. Inside the renderer only.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/render/pixel_blend.h"
#include "engine/render/render_target.h"

namespace prim {

inline int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
inline int bandEnd(int start, int thickness) { return clampToInt(int64_t(start) + thickness - 1); }
inline int bandStart(int end, int thickness) { return clampToInt(int64_t(end) - thickness + 1); }

// Calls f(first pixel, count) for each row of the inclusive rectangle inside the target.
template <class F>
void forEachRow(int x1, int y1, int x2, int y2, F&& f) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels || x2 < x1 || y2 < y1) return;
    const int l = std::max(x1, 0), r = std::min(x2, t.width - 1);
    const int top = std::max(y1, 0), b = std::min(y2, t.height - 1);
    if (l > r || top > b) return;
    for (int y = top; y <= b; ++y) f(t.pixels + static_cast<std::ptrdiff_t>(y) * t.width + l, r - l + 1);
}

// n pixels of one colour from p on. Every frame clears and fills whole screens, and in the
// checked build each store and each step of a pointer is checked, so the pixels go sixteen
// at a time through one 32-byte store (a colour of two equal bytes through memset).
inline void fillSpan(uint16_t* p, size_t n, uint16_t colour) {
    if ((colour & 0xFF) == colour >> 8) {
        std::memset(p, colour & 0xFF, n * sizeof(uint16_t));
        return;
    }
    constexpr size_t kBlock = 16;
    uint16_t block[kBlock];
    std::fill_n(block, kBlock, colour);
    uint16_t* to = p;
    for (size_t i = n / kBlock; i > 0; --i) {
        std::memcpy(to, block, sizeof block);
        to += kBlock;
    }
    std::fill_n(to, n % kBlock, colour);
}

inline uint16_t* pixelAt(int x, int y) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels || x < 0 || y < 0 || x >= t.width || y >= t.height) return nullptr;
    return t.pixels + static_cast<std::ptrdiff_t>(y) * t.width + x;
}

// Runs f with std::true_type in RGB555 and std::false_type in the 565 formats, so the blend
// forms below pick their channel layout once per call instead of per pixel.
template <class F>
void withFormat(F&& f) {
    if (formatIs555()) f(std::true_type{});
    else f(std::false_type{});
}

inline uint32_t clampLevel(int level) { return static_cast<uint32_t>(std::clamp(level, 0, 32)); }

template <class B>
struct BlendSpan {
    static constexpr bool f555 = B::value;
    uint32_t part, inverse;
    BlendSpan(uint32_t color, int level) : inverse(32 - clampLevel(level)) {
        const uint32_t l = clampLevel(level);
        part = f555 ? alphaPart555(color & 0xFFFF, l) : alphaPart565(color & 0xFFFF, l);
    }
    uint16_t blend(uint16_t v) const {
        return static_cast<uint16_t>(part + (f555 ? alphaPart555(v, inverse) : alphaPart565(v, inverse)));
    }
    // Eight pixels a load and a store, as fillSpan does, for the checked build.
    void operator()(uint16_t* p, int n) const {
        constexpr int kBlock = 8;
        uint16_t* at = p;
        for (int i = n / kBlock; i > 0; --i) {
            uint16_t block[kBlock];
            std::memcpy(block, at, sizeof block);
            for (uint16_t& v : block) v = blend(v);
            std::memcpy(at, block, sizeof block);
            at += kBlock;
        }
        for (int i = n / kBlock * kBlock; i < n; ++i) p[i] = blend(p[i]);
    }
};

template <class B>
struct HalfSpan {
    static constexpr uint32_t M = B::value ? HALF_MASK_555 : HALF_MASK_565;
    uint32_t half;
    explicit HalfSpan(uint32_t color) : half(((color & 0xFFFF) >> 1) & M) {}
    void operator()(uint16_t* p, int n) const {
        for (int i = 0; i < n; ++i) p[i] = static_cast<uint16_t>(half + ((p[i] >> 1) & M));
    }
};

// Percent scaling through three small per-channel tables built once per call.
struct PercentSpan {
    uint16_t top[32], green[64], bottom[32];
    int topShift, greenMask;
    explicit PercentSpan(int percent) {
        const bool f555 = formatIs555();
        topShift = f555 ? 10 : 11;
        greenMask = f555 ? 31 : 63;
        for (int v = 0; v < 32; ++v) {
            const uint16_t s = scaleColorPercent(static_cast<uint32_t>(v), percent) & 31;  // bottom field
            bottom[v] = s;
            top[v] = static_cast<uint16_t>(s << topShift);
        }
        for (int v = 0; v <= greenMask; ++v)
            green[v] = static_cast<uint16_t>(scaleColorPercent(static_cast<uint32_t>(v) << 5, percent) & (greenMask << 5));
    }
    void operator()(uint16_t* p, int n) const {
        for (int i = 0; i < n; ++i) {
            const uint32_t v = p[i];
            p[i] = static_cast<uint16_t>(top[(v >> topShift) & 31] | green[(v >> 5) & greenMask] | bottom[v & 31]);
        }
    }
};

// The line walk: from the left end, an error term over the inclusive extents, plotting the
// pixels inside the target and stopping once the walk has left it in a direction it keeps.
template <class Plot>
void walkLine(int x1, int y1, int x2, int y2, Plot&& plot) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels) return;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t nx = int64_t(x2) - x1 + 1, ny = std::llabs(int64_t(y2) - y1) + 1;
    const bool down = y2 >= y1;
    const int64_t ystep = down ? 1 : -1;
    int64_t x = x1, y = y1, e = 0;
    const bool majorX = nx >= ny;
    const int64_t major = majorX ? nx : ny, minor = majorX ? ny : nx;
    for (int64_t i = 0; i < major; ++i) {
        if (x >= 0 && y >= 0 && x < t.width && y < t.height) plot(t.pixels[y * t.width + x]);
        e += minor;
        if (e >= major) {
            e -= major;
            if (majorX) y += ystep;
            else ++x;
        }
        if (majorX) ++x;
        else y += ystep;
        if (x >= t.width || (down ? y >= t.height : y < 0)) break;
    }
}

}  // namespace prim
