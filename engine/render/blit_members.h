#pragma once
// The blitter members as one template over group (frame layout), geometry, effect class and
// pixel format. Only blit_tables.cpp instantiates it. Each run is clipped once (or not at all
// when the frame lies inside the clip rectangle) and then handed to a span routine; the effect
// is a small functor whose per-draw constants (colour part, table rows) the loop hoists. Effects
// that can work on whole vectors of pixels do so, a fixed sequence of moves per run instead of a
// pixel loop: a screen of sprites is thousands of short runs, and what each run costs outside
// its pixels is what decides the speed.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render/blend_tables.h"
#include "engine/render/converted_frames.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/render_target.h"
#include "engine/render/rle_frame.h"
#include "engine/render/sprite_blit.h"
#include "engine/render/wide_moves.h"

static_assert(std::endian::native == std::endian::little, "16-bit frame pixels are read in place");

namespace blit {

enum class Group { Rle16, Rle8, Mask };
enum class Geometry { Plain, Mirrored, Scaled, ScaledMirrored };
enum class Effect { Lut, Opaque, Half, Fill, Alpha };

// Positions and scaled sizes beyond these can never reach a target and would only risk
// overflow in the edge arithmetic, so such draws are dropped.
constexpr int64_t PLACE_LIMIT = int64_t(1) << 29;
constexpr int64_t SCALED_SIZE_LIMIT = int64_t(1) << 20;

inline bool placeable(int64_t v) { return v > -PLACE_LIMIT && v < PLACE_LIMIT; }

// ---- sources: what pixel i of a run's data is ----
struct Src16 {
    using Layout = rle::Layout16;
    static constexpr int bytes = 2;
    uint16_t at(const uint8_t* p, int i) const {
        uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
};
struct Src8 {
    using Layout = rle::Layout8;
    static constexpr int bytes = 1;
    const uint16_t* pal;
    uint16_t at(const uint8_t* p, int i) const { return pal[p[i]]; }
};
// An 8-bit frame whose palette was applied ahead (converted_frames.h): its pixels are read as
// 16-bit ones are, and equal what Src8 gives for the same frame and palette.
struct SrcPre {
    using Layout = rle::Layout8Pre;
    static constexpr int bytes = 2;
    uint16_t at(const uint8_t* p, int i) const {
        uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
};
struct SrcMask {
    using Layout = rle::LayoutMask;
    static constexpr int bytes = 0;
    uint16_t color;
    uint16_t at(const uint8_t*, int) const { return color; }
};

// ---- vectors ----
// Eight, four or two pixels in one register through the compiler's generic vector types, so
// the same source builds on any target; loads and stores go through memcpy of a fixed size and
// become single unaligned moves.
using V8 = uint16_t __attribute__((vector_size(16)));
using V4 = uint16_t __attribute__((vector_size(8)));
using V2 = uint16_t __attribute__((vector_size(4)));

template <class V>
inline V loadV(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}
template <class V>
inline void storeV(void* p, V v) {
    std::memcpy(p, &v, sizeof(V));
}

// ---- effects: destination pixel from source s and destination d ----
// Effects with a `vec` form compute whole vectors lane by lane with exactly the scalar result.
// An opaque span is a copy of its run (or one fill of a mask's colour): no vector form.
struct OpOpaque {
    uint16_t operator()(uint32_t s, uint32_t) const { return static_cast<uint16_t>(s); }
};
// A silhouette: every span is one fill of the colour (spanForward), so no vector form.
struct OpFill {
    uint16_t value;
    uint16_t operator()(uint32_t, uint32_t) const { return value; }
};
template <bool F555>
struct OpHalf {
    static constexpr bool vector = true;
    static constexpr uint32_t M = F555 ? HALF_MASK_555 : HALF_MASK_565;
    uint16_t operator()(uint32_t s, uint32_t d) const { return static_cast<uint16_t>(((s >> 1) & M) + ((d >> 1) & M)); }
    template <class V>
    V vec(V s, V d) const {
        return ((s >> 1) & static_cast<uint16_t>(M)) + ((d >> 1) & static_cast<uint16_t>(M));
    }
};
template <bool F555>
struct OpAlpha {
    static constexpr bool vector = true;
    uint32_t level, inverse;
    uint16_t operator()(uint32_t s, uint32_t d) const {
        if constexpr (F555) return static_cast<uint16_t>(alphaPart555(s, level) + alphaPart555(d, inverse));
        else return static_cast<uint16_t>(alphaPart565(s, level) + alphaPart565(d, inverse));
    }
    // Per channel in 16-bit lanes: a channel (at most 63) times a weight (at most 32) fits, and
    // (channel * w) >> 5 placed back at the channel's bits equals the packed-field product of
    // alphaPart555/565, whose fields never carry into each other.
    template <class V>
    static V part(V c, uint16_t w) {
        constexpr int topShift = F555 ? 10 : 11;
        constexpr uint16_t greenMax = F555 ? 31 : 63;
        const V top = (((c >> topShift) & uint16_t{31}) * w) >> 5;
        const V green = (((c >> 5) & greenMax) * w) >> 5;
        const V bottom = ((c & uint16_t{31}) * w) >> 5;
        return (top << topShift) | (green << 5) | bottom;
    }
    template <class V>
    V vec(V s, V d) const {
        return part(s, static_cast<uint16_t>(level)) + part(d, static_cast<uint16_t>(inverse));
    }
};
// The three table indices are (source channel << row bits) | destination channel, formed
// straight from the packed pixels without isolating each channel first. `index` forms them for
// whole vectors; only the three reads per pixel stay scalar.
template <bool F555>
struct OpLut {
    static constexpr bool vector = false;
    const uint16_t* top;
    const uint16_t* green;
    const uint16_t* bottom;
    template <class T>
    static void index(T s, T d, T& t, T& g, T& b) {
        if constexpr (F555) {
            t = ((s >> 5) & 0x3E0) | ((d >> 10) & 31);
            g = ((s << 1) & 0x7C0) | ((d >> 5) & 31);
        } else {
            t = ((s >> 6) & 0x3E0) | ((d >> 11) & 31);
            g = ((s << 1) & 0xFC0) | ((d >> 5) & 63);
        }
        b = ((s << 5) & 0x3E0) | (d & 31);
    }
    uint16_t look(uint32_t t, uint32_t g, uint32_t b) const {
        return static_cast<uint16_t>(top[t] + green[g] + bottom[b]);
    }
    uint16_t operator()(uint32_t s, uint32_t d) const {
        uint32_t t, g, b;
        index(s & 0xFFFF, d & 0xFFFF, t, g, b);
        return look(t, g, b);
    }
};
template <class Op>
constexpr bool lutOp = false;
template <bool F555>
constexpr bool lutOp<OpLut<F555>> = true;

// Effects from elsewhere (the shadow routines) need not say whether they have a vector form.
template <class Op>
constexpr bool vectorOp = requires { requires Op::vector; };

// Whether a source can hand over whole vectors of pixels (the 8-bit palette cannot).
template <class S>
constexpr bool vectorSource = !std::is_same_v<S, Src8>;

template <class V, class S>
inline V sourceV(const S& src, const uint8_t* data, int i) {
    if constexpr (std::is_same_v<S, Src16> || std::is_same_v<S, SrcPre>) return loadV<V>(data + 2 * i);
    else if constexpr (std::is_same_v<S, SrcMask>) return V{} + src.color;
    else return V{};  // only reached by effects that ignore the source
}

// ---- span loops ----
// Whole vectors from the left, two per step, and what is left (1 to 2 vectors' worth) as one
// or two vectors, the last ending at the span's end and possibly overlapping the one before.
// That last vector is computed from the destination before anything is stored, so pixels
// covered twice get the same value twice.
template <class V, class S, class Op>
inline void spanVectors(uint16_t* __restrict dst, const uint8_t* __restrict data, int n, const S& src,
                        const Op& op) {
    constexpr int L = sizeof(V) / 2;
    const V last = op.vec(sourceV<V>(src, data, n - L), loadV<V>(dst + n - L));
    int i = 0;
    for (; i + 2 * L < n; i += 2 * L) {
        const V a = op.vec(sourceV<V>(src, data, i), loadV<V>(dst + i));
        const V b = op.vec(sourceV<V>(src, data, i + L), loadV<V>(dst + i + L));
        storeV(dst + i, a);
        storeV(dst + i + L, b);
    }
    if (n - i > L) storeV(dst + i, op.vec(sourceV<V>(src, data, i), loadV<V>(dst + i)));
    storeV(dst + n - L, last);
}

// Look-up blends in two passes over chunks of a span: the indices of eight pixels at a time
// with vector operations into small arrays, then the three reads per pixel. (Taking the indices
// out of the vector lane by lane instead lets the compiler turn the whole thing back into scalar
// code.) Every chunk holds at least eight pixels; its last vector ends at the chunk's end and
// may overlap the one before, which is harmless because no pixel of the chunk is written before
// all its indices are formed.
template <class S, bool F555>
inline void spanLut(uint16_t* __restrict dst, const uint8_t* __restrict data, int n, const S& src,
                    const OpLut<F555>& op) {
    if (n < 8) {
        for (int i = 0; i < n; ++i) dst[i] = op(src.at(data, i), dst[i]);
        return;
    }
    constexpr int C = 64;
    uint16_t ti[C], gi[C], bi[C];
    [[maybe_unused]] uint16_t gathered[C];
    for (int at = 0; at < n;) {
        int m = n - at;
        if (m > C) m = m - C >= 8 ? C : m - 8;
        // Palette sources are looked up for the whole chunk first: vectors built lane by lane
        // cost more than one pass of scalar stores read back as vectors.
        if constexpr (!vectorSource<S>)
            for (int k = 0; k < m; ++k) gathered[k] = src.at(data, at + k);
        auto indices = [&](int k) {
            V8 t, g, b;
            if constexpr (vectorSource<S>) op.index(sourceV<V8>(src, data, at + k), loadV<V8>(dst + at + k), t, g, b);
            else op.index(loadV<V8>(gathered + k), loadV<V8>(dst + at + k), t, g, b);
            storeV(ti + k, t);
            storeV(gi + k, g);
            storeV(bi + k, b);
        };
        int k = 0;
        for (; k + 8 <= m; k += 8) indices(k);
        if (k < m) indices(m - 8);
        uint16_t* d = dst + at;
        for (k = 0; k < m; ++k) d[k] = op.look(ti[k], gi[k], bi[k]);
        at += m;
    }
}

// A copy of `bytes` bytes (even) from a frame's run. Runs of up to 64 pixels, which bodies,
// equipment and buildings are made of, go as a few 32-byte copies in place, the last ending at
// the run's end and possibly overlapping those before (the frame never overlaps the target); a
// call per run cost more than the bytes it moved. Each 32-byte copy is two 16-byte moves, or one
// in the wide form (wide_moves.h).
DV_INLINE_LOOP void copyRun(uint16_t* __restrict dst, const uint8_t* __restrict src, size_t bytes) {
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (bytes > 128) {
        std::memcpy(d, src, bytes);
    } else if (bytes >= 32) {
        std::memcpy(d, src, 32);
        if (bytes > 64) std::memcpy(d + 32, src + 32, 32);
        if (bytes > 96) std::memcpy(d + 64, src + 64, 32);
        std::memcpy(d + bytes - 32, src + bytes - 32, 32);
    } else if (bytes >= 16) {
        storeV(d, loadV<V8>(src));
        storeV(d + bytes - 16, loadV<V8>(src + bytes - 16));
    } else if (bytes >= 8) {
        storeV(d, loadV<V4>(src));
        storeV(d + bytes - 8, loadV<V4>(src + bytes - 8));
    } else if (bytes >= 4) {
        storeV(d, loadV<V2>(src));
        storeV(d + bytes - 4, loadV<V2>(src + bytes - 4));
    } else if (bytes == 2) {
        std::memcpy(d, src, 2);
    }
}

// n is at least 1.
template <class S, class Op>
inline void spanForward(uint16_t* __restrict dst, const uint8_t* __restrict data, int n, const S& src,
                        const Op& op) {
    if constexpr ((std::is_same_v<S, Src16> || std::is_same_v<S, SrcPre>) && std::is_same_v<Op, OpOpaque>) {
        copyRun(dst, data, static_cast<size_t>(n) * 2);
    } else if constexpr (std::is_same_v<Op, OpFill>) {
        fillWords16(dst, op.value, n);  // a silhouette
    } else if constexpr (std::is_same_v<S, SrcMask> && std::is_same_v<Op, OpOpaque>) {
        fillWords16(dst, src.color, n);  // a one-colour mask
    } else if constexpr (lutOp<Op>) {
        spanLut(dst, data, n, src, op);
    } else if constexpr (vectorOp<Op> && vectorSource<S>) {
        if (n >= 8) spanVectors<V8>(dst, data, n, src, op);
        else if (n >= 4) spanVectors<V4>(dst, data, n, src, op);
        else if (n >= 2) spanVectors<V2>(dst, data, n, src, op);
        else dst[0] = op(src.at(data, 0), dst[0]);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = op(src.at(data, i), dst[i]);
    }
}
// dst points at the destination of data pixel 0; later pixels go leftwards. The compiler
// vectorises the reversed loop itself for the copy and the 50 % blend; for the other effects
// the source is reversed into a small buffer so that the effect runs left to right as on a
// plain run, and a source that is one colour needs no reversing.
template <class S, class Op>
inline void spanBackward(uint16_t* __restrict dst, const uint8_t* __restrict data, int n, const S& src,
                         const Op& op) {
    uint16_t* d = dst - (n - 1);
    constexpr bool simple = std::is_same_v<Op, OpOpaque> || std::is_same_v<Op, OpHalf<true>> ||
                            std::is_same_v<Op, OpHalf<false>> || !(vectorOp<Op> || lutOp<Op>);
    if constexpr (std::is_same_v<S, SrcMask> || std::is_same_v<Op, OpFill>) {
        spanForward(d, data, n, SrcMask{static_cast<uint16_t>(src.at(data, 0))}, op);
    } else if constexpr (simple) {
        for (int i = 0; i < n; ++i) d[n - 1 - i] = op(src.at(data, i), d[n - 1 - i]);
    } else {
        constexpr int C = 128;
        uint16_t buf[C];
        for (int at = 0; at < n; at += C) {
            const int m = std::min(C, n - at);
            for (int k = 0; k < m; ++k) buf[k] = src.at(data, n - 1 - (at + k));
            spanForward(d + at, reinterpret_cast<const uint8_t*>(buf), m, Src16{}, op);
        }
    }
}

struct Target {
    uint16_t* pixels;
    ptrdiff_t pitch;
    uint16_t* row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
};
inline Target currentTarget() { return {s_renderTarget.pixels, s_renderTarget.width}; }

// ---- geometries ----
// Calls f(target row pointer, first column, run data, first data pixel, count) for every part
// of a run that falls inside `c`, rows from `firstRow` (at target row Y) down.
template <class L, class F>
void forEachRun(const uint8_t* p, int height, int X, int Y, const ClipRect& c, F&& f) {
    const Target t = currentTarget();
    int row = 0;
    for (const int first = std::max(0, c.top - Y); row < first && row < height; ++row) p = rle::skipRow<L>(p);
    const int last = std::min(height, c.bottom - Y);
    for (; row < last; ++row) {
        uint16_t* base = t.row(Y + row);
        int n = L::count(p);
        p += L::countBytes;
        int col = X;
        while (n-- > 0) {
            col += L::skip(p);
            const int len = L::length(p);
            const uint8_t* data = p + L::runBytes;
            p = data + len * L::pixelBytes;
            const int a = std::max(col, c.left), b = std::min(col + len, c.right);
            if (a < b) f(base, a, data, a - col, b - a);
            col += len;
        }
    }
}

// Calls f(destination of the first drawn pixel, run data, first data pixel, count) for every
// part of a run that falls inside `c`. A frame that lies inside the clip rectangle horizontally
// (the common case) has its runs drawn whole, without a clipping test per run; the choice is
// made once per frame. Runs never pass the frame's width (frames are validated on loading).
template <class L, class F>
void forEachSpan(const uint8_t* p, int width, int height, int X, int Y, const ClipRect& c, F&& f) {
    const Target t = currentTarget();
    int row = 0;
    for (const int first = std::max(0, c.top - Y); row < first && row < height; ++row) p = rle::skipRow<L>(p);
    const int last = std::min(height, c.bottom - Y);
    // Row starts are kept as offsets so that stepping past the last row forms no pointer.
    ptrdiff_t at = static_cast<ptrdiff_t>(Y + row) * t.pitch;
    if (X >= c.left && X + width <= c.right) {
        for (at += X; row < last; ++row, at += t.pitch) {
            int n = L::count(p);
            p += L::countBytes;
            uint16_t* d = t.pixels + at;
            while (n-- > 0) {
                d += L::skip(p);
                const int len = L::length(p);
                const uint8_t* data = p + L::runBytes;
                p = data + len * L::pixelBytes;
                if (len > 0) f(d, data, 0, len);
                d += len;
            }
        }
        return;
    }
    for (; row < last; ++row, at += t.pitch) {
        uint16_t* base = t.pixels + at;
        int n = L::count(p);
        p += L::countBytes;
        int col = X;
        while (n-- > 0) {
            col += L::skip(p);
            const int len = L::length(p);
            const uint8_t* data = p + L::runBytes;
            p = data + len * L::pixelBytes;
            const int a = std::max(col, c.left), b = std::min(col + len, c.right);
            if (a < b) f(base + a, data, a - col, b - a);
            col += len;
        }
    }
}

// The runs of a frame whose top-left is at (X, Y) and that lies inside `c` horizontally, row by
// row within `c`: run(destination, run data, length) for each, without a clipping test. The
// loops the wide form builds a second time (wide_moves.h) walk their rows through it.
template <class L, class Run>
DV_INLINE_LOOP void insideRows(const uint8_t* p, int height, int Y, const ClipRect& c, int X, const Run& run) {
    const Target t = currentTarget();
    int row = 0;
    for (const int first = std::max(0, c.top - Y); row < first && row < height; ++row) p = rle::skipRow<L>(p);
    const int last = std::min(height, c.bottom - Y);
    ptrdiff_t at = static_cast<ptrdiff_t>(Y + row) * t.pitch + X;
    for (; row < last; ++row, at += t.pitch) {
        int n = L::count(p);
        p += L::countBytes;
        uint16_t* d = t.pixels + at;
        while (n-- > 0) {
            d += L::skip(p);
            const int len = L::length(p);
            const uint8_t* data = p + L::runBytes;
            p = data + static_cast<size_t>(len) * L::pixelBytes;
            run(d, data, len);
            d += len;
        }
    }
}

// The rows of a 16-bit or converted frame copied run by run, for a frame that lies inside `c`
// horizontally: the opaque draw that bodies, equipment and buildings take, where a run's cost
// outside its pixels decides the speed.
struct CopyRunTo {
    DV_INLINE_LOOP void operator()(uint16_t* d, const uint8_t* data, int len) const {
        copyRun(d, data, 2 * static_cast<size_t>(len));
    }
};
template <class L>
DV_INLINE_LOOP void copyRowsLoop(const uint8_t* p, int height, int Y, const ClipRect& c, int X) {
    insideRows<L>(p, height, Y, c, X, CopyRunTo{});
}

template <class L>
void copyRowsPlain(const uint8_t* p, int height, int Y, const ClipRect& c, int X) {
    copyRowsLoop<L>(p, height, Y, c, X);
}
template <class L>
DV_WIDE_MOVES void copyRowsWide(const uint8_t* p, int height, int Y, const ClipRect& c, int X) {
    copyRowsLoop<L>(p, height, Y, c, X);
}
template <class L>
inline void copyRows(const uint8_t* p, int height, int Y, const ClipRect& c, int X) {
    if (useWideMoves()) copyRowsWide<L>(p, height, Y, c, X);
    else copyRowsPlain<L>(p, height, Y, c, X);
}

// Places a frame's top-left at (x - originX, y - originY); false when it cannot be placed or
// lies wholly outside `c`. X and Y receive the edges.
inline bool placePlain(const RleFrameHeader& h, int x, int y, const ClipRect& c, int& X, int& Y) {
    const int64_t X64 = int64_t(x) - h.originX, Y64 = int64_t(y) - h.originY;
    if (!placeable(X64) || !placeable(Y64)) return false;
    X = static_cast<int>(X64);
    Y = static_cast<int>(Y64);
    return !(c.empty() || X >= c.right || X + h.width <= c.left || Y >= c.bottom || Y + h.height <= c.top);
}

template <class S, class Op>
void drawPlain(const uint8_t* frame, int& x, int& y, const ClipRect& c, const S& src, const Op& op) {
    using L = typename S::Layout;
    const RleFrameHeader h = readRleFrameHeader(frame);
    int X = 0, Y = 0;
    const bool visible = placePlain(h, x, y, c, X, Y);
    x = X;
    y = Y;
    if (!visible) return;
    if constexpr ((std::is_same_v<S, Src16> || std::is_same_v<S, SrcPre>) && std::is_same_v<Op, OpOpaque>) {
        if (X >= c.left && X + h.width <= c.right) {
            copyRows<L>(rle::firstRow<L>(frame), h.height, Y, c, X);
            return;
        }
    }
    forEachSpan<L>(rle::firstRow<L>(frame), h.width, h.height, X, Y, c,
                  [&](uint16_t* dst, const uint8_t* data, int skipPixels, int n) {
                      spanForward(dst, data + skipPixels * S::bytes, n, src, op);
                  });
}

// A masked segment: the pixels whose mask is set replace the destination's, the rest keep it.
// Overlapping vectors as in spanVectors: the last is formed from the destination before any
// store, so a pixel covered twice gets the same value twice.
template <class V>
inline void segmentVectors(uint16_t* __restrict dst, const uint8_t* __restrict px, const uint8_t* __restrict mask,
                           int n) {
    constexpr int L = sizeof(V) / 2;
    auto blend = [&](int i) {
        const V m = loadV<V>(mask + 2 * i);
        return (loadV<V>(px + 2 * i) & m) | (loadV<V>(dst + i) & ~m);
    };
    const V last = blend(n - L);
    int i = 0;
    for (; i + L < n; i += L) storeV(dst + i, blend(i));
    storeV(dst + n - L, last);
}
// The same for segments of 16 pixels or more in the wide form: one 32-byte vector at a time,
// built without calls so that no 32-byte value crosses a function boundary.
DV_INLINE_LOOP void segmentWide(uint16_t* __restrict dst, const uint8_t* __restrict px,
                                const uint8_t* __restrict mask, int n) {
    using W = uint16_t __attribute__((vector_size(32)));
    W p, m, d;
    std::memcpy(&p, px + 2 * (n - 16), 32);
    std::memcpy(&m, mask + 2 * (n - 16), 32);
    std::memcpy(&d, dst + n - 16, 32);
    const W last = (p & m) | (d & ~m);
    for (int i = 0; i + 16 < n; i += 16) {
        std::memcpy(&p, px + 2 * i, 32);
        std::memcpy(&m, mask + 2 * i, 32);
        std::memcpy(&d, dst + i, 32);
        d = (p & m) | (d & ~m);
        std::memcpy(dst + i, &d, 32);
    }
    std::memcpy(dst + n - 16, &last, 32);
}
template <bool Wide>
DV_INLINE_LOOP void drawSegment(uint16_t* dst, const uint8_t* px, const uint8_t* mask, int n) {
    if (Wide && n >= 16) segmentWide(dst, px, mask, n);
    else if (n >= 8) segmentVectors<V8>(dst, px, mask, n);
    else if (n >= 4) segmentVectors<V4>(dst, px, mask, n);
    else if (n >= 2) segmentVectors<V2>(dst, px, mask, n);
    else if (mask[0]) std::memcpy(dst, px, 2);
}

inline const uint8_t* skipMaskedRow(const uint8_t* m) {
    uint16_t n;
    std::memcpy(&n, m, 2);
    m += 2;
    while (n-- > 0) {
        uint16_t len;
        std::memcpy(&len, m + 2, 2);
        m += 4 + 4 * size_t{len};
    }
    return m;
}

// The rows of a masked frame whose top-left is at (X, Y), inside `c` horizontally.
template <bool Wide>
DV_INLINE_LOOP void maskedRowsLoop(const uint8_t* masked, int height, int Y, const ClipRect& c, int X) {
    const Target t = currentTarget();
    int row = 0;
    for (const int first = std::max(0, c.top - Y); row < first && row < height; ++row) masked = skipMaskedRow(masked);
    const int last = std::min(height, c.bottom - Y);
    for (; row < last; ++row) {
        uint16_t* base = t.row(Y + row) + X;
        uint16_t n;
        std::memcpy(&n, masked, 2);
        masked += 2;
        while (n-- > 0) {
            uint16_t start, len;
            std::memcpy(&start, masked, 2);
            std::memcpy(&len, masked + 2, 2);
            const uint8_t* px = masked + 4;
            masked = px + 4 * size_t{len};
            drawSegment<Wide>(base + start, px, px + 2 * size_t{len}, len);
        }
    }
}
inline void maskedRowsPlain(const uint8_t* masked, int height, int Y, const ClipRect& c, int X) {
    maskedRowsLoop<false>(masked, height, Y, c, X);
}
DV_WIDE_MOVES inline void maskedRowsWide(const uint8_t* masked, int height, int Y, const ClipRect& c, int X) {
    maskedRowsLoop<true>(masked, height, Y, c, X);
}

// An opaque unscaled draw of a converted frame through its masked rows (converted_frames.h),
// when the frame lies inside the clip rectangle horizontally; otherwise through its runs.
inline void drawPlainMasked(const uint8_t* pre, const uint8_t* masked, int& x, int& y, const ClipRect& c) {
    const RleFrameHeader h = readRleFrameHeader(pre);
    int X = 0, Y = 0;
    if (placePlain(h, x, y, c, X, Y) && !(X >= c.left && X + h.width <= c.right)) {
        drawPlain(pre, x, y, c, SrcPre{}, OpOpaque{});
        return;
    }
    const bool visible = placePlain(h, x, y, c, X, Y);
    x = X;
    y = Y;
    if (!visible) return;
    if (useWideMoves()) maskedRowsWide(masked, h.height, Y, c, X);
    else maskedRowsPlain(masked, h.height, Y, c, X);
}

// Reflected about the anchor column: source column c lands on x + originX - c.
template <class S, class Op>
void drawMirrored(const uint8_t* frame, int& x, int& y, const ClipRect& c, const S& src, const Op& op) {
    using L = typename S::Layout;
    const RleFrameHeader h = readRleFrameHeader(frame);
    const int64_t A64 = int64_t(x) + h.originX, Y64 = int64_t(y) - h.originY;
    if (!placeable(A64) || !placeable(Y64)) return;
    const int A = static_cast<int>(A64), Y = static_cast<int>(Y64);
    x = A - h.width;
    y = Y;
    if (c.empty() || A < c.left || A - h.width + 1 >= c.right || Y >= c.bottom || Y + h.height <= c.top) return;
    const Target t = currentTarget();
    const uint8_t* p = rle::firstRow<L>(frame);
    int row = 0;
    for (const int first = std::max(0, c.top - Y); row < first; ++row) p = rle::skipRow<L>(p);
    const int last = std::min(h.height, c.bottom - Y);
    for (; row < last; ++row) {
        uint16_t* base = t.row(Y + row);
        int n = L::count(p);
        p += L::countBytes;
        int col = 0;
        while (n-- > 0) {
            col += L::skip(p);
            const int len = L::length(p);
            const uint8_t* data = p + L::runBytes;
            p = data + len * L::pixelBytes;
            const int right = A - col;  // destination of the run's first pixel
            const int i0 = std::max(0, right - (c.right - 1));
            const int i1 = std::min(len, right - c.left + 1);
            if (i0 < i1) spanBackward(base + (right - i0), data + i0 * S::bytes, i1 - i0, src, op);
            col += len;
        }
    }
}

struct ScaleParams {
    int scaleX, scaleY;
    int boxWidth, boxHeight;  // 0 = no box
};

// The column table of a scaled draw in the form the row loops want, made once per draw:
// the destination columns (relative to X, inside the clipping) of source column i are
// edge[i] .. edge[i + 1] - 1, or edge[i + 1] .. edge[i] - 1 when mirrored, so a run of source
// columns covers one contiguous stretch; sourceOf[j - first] is the source column drawn at
// destination column j. A column the table gives no pixels has the edge of the column after it.
struct ColumnMap {
    int32_t edge[SCALE_TABLE_SIZE + 1];
    std::vector<int32_t> sourceOf;
    int first = 0;
};
inline ColumnMap& columnMap() {
    static ColumnMap m;
    return m;
}

// From s_scaleColumns as built for a draw at X of `columns` source columns, W wide, clipped to
// [lo, hi).
template <bool Mirrored>
ColumnMap& buildColumnMap(int X, int columns, int W, int lo, int hi) {
    ColumnMap& m = columnMap();
    const int64_t end = Mirrored ? -1 : W;
    m.edge[columns] = static_cast<int32_t>(std::clamp<int64_t>(end, int64_t(lo) - X, int64_t(hi) - X));
    for (int i = columns - 1; i >= 0; --i) {
        const ScaleEntry e = s_scaleColumns[i];
        m.edge[i] = e.count > 0 ? e.offset : m.edge[i + 1];
    }
    const int first = Mirrored ? m.edge[columns] : m.edge[0];
    const int last = Mirrored ? m.edge[0] : m.edge[columns];
    m.first = first;
    if (m.sourceOf.size() < static_cast<size_t>(last - first)) m.sourceOf.resize(static_cast<size_t>(last - first));
    for (int i = 0; i < columns; ++i) {
        const int a = Mirrored ? m.edge[i + 1] : m.edge[i], b = Mirrored ? m.edge[i] : m.edge[i + 1];
        for (int j = a; j < b; ++j) m.sourceOf[static_cast<size_t>(j - first)] = i;
    }
    return m;
}

// Draws n destination pixels from dst on, destination pixel k taking source column
// cols[k]; data pixel 0 is source column `origin`. The source pixels are gathered into a small
// buffer first so that the effect runs over it exactly as over an unscaled run (an opaque copy
// gathers straight into the destination). Smoothing: a drawn column whose left neighbour in the
// run (from column runStart on) has no pixels takes the average of both.
template <class S, class Op, bool Smooth>
void scaledSpan(uint16_t* dst, const uint8_t* data, const int32_t* cols, int n, int origin, int runStart,
                const int32_t* edge, const S& src, const Op& op) {
    static_assert(!Smooth || std::is_same_v<S, Src8>, "only palette frames are smoothed");
    [[maybe_unused]] const uint32_t hm = halfMask();
    auto gather = [&](uint16_t* out, const int32_t* from, int m) {
        for (int k = 0; k < m; ++k) {
            const int i = from[k];
            uint16_t v = src.at(data, i - origin);
            if constexpr (Smooth) {
                // Without a branch: for the run's first column the neighbour read is the byte
                // before the run's data (its length field, inside the frame), and is not used.
                const bool afterDropped = i > runStart && edge[i - 1] == edge[i];
                const uint16_t mixed = halfBlend(v, src.at(data, i - 1 - origin), hm);
                v = afterDropped ? mixed : v;
            }
            out[k] = v;
        }
    };
    if constexpr (std::is_same_v<S, SrcMask> || std::is_same_v<Op, OpFill>) {
        spanForward(dst, data, n, SrcMask{static_cast<uint16_t>(src.at(data, 0))}, op);
    } else if constexpr (std::is_same_v<Op, OpOpaque>) {
        gather(dst, cols, n);
    } else {
        constexpr int C = 128;
        uint16_t buf[C];
        for (int at = 0; at < n; at += C) {
            const int m = std::min(C, n - at);
            gather(buf, cols + at, m);
            spanForward(dst + at, reinterpret_cast<const uint8_t*>(buf), m, Src16{}, op);
        }
    }
}

// The box (when given) fixes the anchor at its centre so that all frames of a set scale about
// the same point.
template <class S, class Op, bool Boxed, bool Smooth>
void drawScaled(const uint8_t* frame, int& x, int& y, const ScaleParams& st, const S& src, const Op& op) {
    using L = typename S::Layout;
    const RleFrameHeader h = readRleFrameHeader(frame);
    int srcW = h.width, srcH = h.height, ax = h.originX, ay = h.originY;
    int padLeft = 0, padTop = 0, padBottom = 0;
    if constexpr (Boxed) {
        if (st.boxWidth != 0) {
            srcW = st.boxWidth;
            srcH = st.boxHeight;
            ax = st.boxWidth / 2;
            ay = st.boxHeight / 2;
            padTop = st.boxHeight / 2 - h.originY;
            padLeft = st.boxWidth / 2 - h.originX;
            padBottom = std::max(0, st.boxHeight - h.height - padTop);
        }
    }
    if (srcW <= 0 || srcH <= 0 || srcW > SCALE_TABLE_SIZE || srcH > SCALE_TABLE_SIZE) return;
    const int64_t W = int64_t(srcW) * st.scaleX / 100, H = int64_t(srcH) * st.scaleY / 100;
    if (W <= 0 || H <= 0 || W > SCALED_SIZE_LIMIT || H > SCALED_SIZE_LIMIT) return;
    const int64_t X64 = x - int64_t(ax) * st.scaleX / 100, Y64 = y - int64_t(ay) * st.scaleY / 100;
    if (!placeable(X64) || !placeable(Y64)) return;
    const int X = static_cast<int>(X64), Y = static_cast<int>(Y64);
    x = X;
    y = Y;
    const ClipRect c = activeClipRect();
    if (c.empty() || X >= c.right || X + W <= c.left || Y >= c.bottom || Y + H <= c.top) return;
    if (!buildScaleTables(X, Y, srcW, srcH, static_cast<int>(W), static_cast<int>(H))) return;
    const ColumnMap& cm = buildColumnMap<false>(X, srcW, static_cast<int>(W), c.left, c.right);

    // A frame that strays outside its box keeps only the part inside it.
    const int colLo = std::max(0, -padLeft), colHi = std::min(h.width, srcW - padLeft);
    const int rowEnd = srcH - padBottom;
    const Target t = currentTarget();
    const uint8_t* p = rle::firstRow<L>(frame);
    for (int r = 0; r < h.height; ++r) {
        const uint8_t* rowData = p;
        p = rle::skipRow<L>(p);
        const int br = r + padTop;
        if (br < 0) continue;
        if (br >= rowEnd) break;
        const ScaleEntry re = s_scaleRows[br];
        for (int k = 0; k < re.count; ++k) {
            uint16_t* base = t.row(Y + re.offset + k);
            const uint8_t* q = rowData;
            int n = L::count(q);
            q += L::countBytes;
            int col = 0;
            while (n-- > 0) {
                col += L::skip(q);
                const int len = L::length(q);
                const uint8_t* data = q + L::runBytes;
                q = data + len * L::pixelBytes;
                const int a = std::max(col, colLo), b = std::min(col + len, colHi);
                if (a < b) {
                    const int j0 = cm.edge[padLeft + a], j1 = cm.edge[padLeft + b];
                    if (j0 < j1)
                        scaledSpan<S, Op, Smooth>(base + (X + j0), data, cm.sourceOf.data() + (j0 - cm.first),
                                                  j1 - j0, padLeft + col, padLeft + a, cm.edge, src, op);
                }
                col += len;
            }
        }
    }
}

template <class S, class Op>
void drawScaledMirrored(const uint8_t* frame, int& x, int& y, const ScaleParams& st, const S& src, const Op& op) {
    using L = typename S::Layout;
    const RleFrameHeader h = readRleFrameHeader(frame);
    if (h.width <= 0 || h.height <= 0 || h.width > SCALE_TABLE_SIZE || h.height > SCALE_TABLE_SIZE) return;
    const int64_t W = int64_t(h.width) * st.scaleX / 100, H = int64_t(h.height) * st.scaleY / 100;
    if (W <= 0 || H <= 0 || W > SCALED_SIZE_LIMIT || H > SCALED_SIZE_LIMIT) return;
    const int64_t X64 = x - int64_t(h.width - h.originX) * st.scaleX / 100;
    const int64_t Y64 = y - int64_t(h.originY) * st.scaleY / 100;
    if (!placeable(X64) || !placeable(Y64)) return;
    const int X = static_cast<int>(X64), Y = static_cast<int>(Y64);
    x = X;
    y = Y;
    const ClipRect c = wholeTargetRect();
    // The mirrored scaled image covers X - 1 .. X + W - 2.
    if (c.empty() || X + W - 2 < c.left || X - 1 >= c.right || Y >= c.bottom || Y + H <= c.top) return;
    if (!buildMirrorScaleTables(X, Y, h.width, h.height, static_cast<int>(W), static_cast<int>(H))) return;
    const ColumnMap& cm = buildColumnMap<true>(X, h.width, static_cast<int>(W), c.left, c.right);
    const Target t = currentTarget();
    const uint8_t* p = rle::firstRow<L>(frame);
    for (int r = 0; r < h.height; ++r) {
        const uint8_t* rowData = p;
        p = rle::skipRow<L>(p);
        const ScaleEntry re = s_scaleRows[r];
        for (int k = 0; k < re.count; ++k) {
            uint16_t* base = t.row(Y + re.offset + k);
            const uint8_t* q = rowData;
            int n = L::count(q);
            q += L::countBytes;
            int col = 0;
            while (n-- > 0) {
                col += L::skip(q);
                const int len = L::length(q);
                const uint8_t* data = q + L::runBytes;
                q = data + len * L::pixelBytes;
                const int j0 = cm.edge[col + len], j1 = cm.edge[col];
                if (j0 < j1)
                    scaledSpan<S, Op, false>(base + (X + j0), data, cm.sourceOf.data() + (j0 - cm.first), j1 - j0,
                                             col, col, cm.edge, src, op);
                col += len;
            }
        }
    }
}

// Whether an unscaled draw of `frame` at (x, y) reaches `c`, placed as drawPlain or
// drawMirrored places it; when it does not, x and y receive the edges those draws leave.
template <Geometry Geo>
bool placeUnscaled(const uint8_t* frame, int& x, int& y, const ClipRect& c) {
    const RleFrameHeader h = readRleFrameHeader(frame);
    if constexpr (Geo == Geometry::Plain) {
        int X = 0, Y = 0;
        if (placePlain(h, x, y, c, X, Y)) return true;
        x = X;
        y = Y;
        return false;
    } else {
        const int64_t A64 = int64_t(x) + h.originX, Y64 = int64_t(y) - h.originY;
        if (!placeable(A64) || !placeable(Y64)) return false;
        const int A = static_cast<int>(A64), Y = static_cast<int>(Y64);
        if (!(c.empty() || A < c.left || A - h.width + 1 >= c.right || Y >= c.bottom || Y + h.height <= c.top))
            return true;
        x = A - h.width;
        y = Y;
        return false;
    }
}

// ---- one member ----
template <Group G, Geometry Geo, Effect E, bool F555>
void member() {
    BlitState& st = s_blitState;
    if constexpr (E == Effect::Alpha) {
        if (st.level <= 0) return;
        if (st.level >= 32) {
            member<G, Geo, Effect::Opaque, false>();
            return;
        }
    }
    const uint8_t* frame = nullptr;
    if constexpr (G == Group::Rle16) frame = reinterpret_cast<const uint8_t*>(st.frame16);
    else if constexpr (G == Group::Rle8) frame = reinterpret_cast<const uint8_t*>(st.frame8);
    else frame = reinterpret_cast<const uint8_t*>(st.maskFrame);
    if (!frame || !s_renderTarget.pixels) return;

    // The rectangle an unscaled draw keeps to: the clip rectangle for the plain draws that
    // honour it, the whole target otherwise. Read once per draw.
    const auto unscaledClip = [] {
        if constexpr (Geo == Geometry::Plain && (G == Group::Rle16 || (G == Group::Rle8 && E == Effect::Opaque)))
            return activeClipRect();
        else
            return wholeTargetRect();
    };
    auto withOp = [&](const auto& src, const ClipRect& c) {
        auto go = [&](const auto& op) {
            if constexpr (Geo == Geometry::Plain) {
                drawPlain(frame, st.x, st.y, c, src, op);
            } else if constexpr (Geo == Geometry::Mirrored) {
                drawMirrored(frame, st.x, st.y, c, src, op);
            } else if constexpr (Geo == Geometry::Scaled) {
                const ScaleParams sp{st.scaleX, st.scaleY, st.boxWidth, st.boxHeight};
                constexpr bool boxed = G == Group::Rle8;
                constexpr bool smooth = G == Group::Rle8 && (E == Effect::Lut || E == Effect::Opaque ||
                                                             (F555 && (E == Effect::Half || E == Effect::Alpha)));
                drawScaled<std::decay_t<decltype(src)>, std::decay_t<decltype(op)>, boxed, smooth>(frame, st.x, st.y, sp,
                                                                                              src, op);
            } else {
                drawScaledMirrored(frame, st.x, st.y, ScaleParams{st.scaleX, st.scaleY, 0, 0}, src, op);
            }
        };
        if constexpr (E == Effect::Opaque) go(OpOpaque{});
        else if constexpr (E == Effect::Fill)
            go(OpFill{static_cast<uint16_t>(G == Group::Rle8 ? st.color : static_cast<uint32_t>(st.level))});
        else if constexpr (E == Effect::Half) go(OpHalf<F555>{});
        else if constexpr (E == Effect::Alpha)
            go(OpAlpha<F555>{static_cast<uint32_t>(st.level), static_cast<uint32_t>(st.inverseLevel)});
        else {
            const int m = static_cast<unsigned>(st.effect) < BLEND_MODE_COUNT ? st.effect : 0;
            go(OpLut<F555>{s_blendTables.top[m], s_blendTables.green[m], s_blendTables.bottom[m]});
        }
    };
    constexpr bool unscaled = Geo == Geometry::Plain || Geo == Geometry::Mirrored;
    const ClipRect c = unscaled ? unscaledClip() : ClipRect{};
    if constexpr (G == Group::Rle16) withOp(Src16{}, c);
    else if constexpr (G == Group::Rle8) {
        if (!st.palette) return;
        // Unscaled draws that read the source take the frame with its palette applied when the
        // cache has it (a fill reads no pixels; the scaled draws smooth on the 8-bit source).
        if constexpr (unscaled && E != Effect::Fill) {
            // A draw that lands outside the target is settled before the look-up: most of a
            // map's buildings are drawn off the screen every frame.
            if (!placeUnscaled<Geo>(frame, st.x, st.y, c)) return;
            if (const ConvertedFrame pre = convertedFrame(st.cacheOwner, frame, st.palette); pre.frame) {
                if constexpr (Geo == Geometry::Plain && E == Effect::Opaque) {
                    if (pre.maskedRows) {
                        drawPlainMasked(pre.frame, pre.maskedRows, st.x, st.y, c);
                        return;
                    }
                }
                frame = pre.frame;
                withOp(SrcPre{}, c);
                return;
            }
        }
        withOp(Src8{st.palette}, c);
    } else {
        withOp(SrcMask{static_cast<uint16_t>(st.color)}, c);
    }
}

}  // namespace blit
