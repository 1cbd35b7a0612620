#include "engine/render/sprite_blit.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "engine/render/blit_tables.h"
#include "engine/render/render_target.h"

BlitState s_blitState;
ScaleEntry s_scaleColumns[SCALE_TABLE_SIZE];
ScaleEntry s_scaleRows[SCALE_TABLE_SIZE];

namespace {

// Spreads dst pixels over src entries (upscaling repeats, downscaling drops) and clips each
// entry to [lo, hi) relative to the edge at `edge`.
// The counts are (dst + a) / src with the remainder a carried on; since a < src that is
// dst / src plus one whenever the carried remainders pass src, which needs no division per entry
// (one per entry would cost more than drawing a small sprite).
void spread(ScaleEntry* out, int64_t edge, int src, int64_t dst, int64_t lo, int64_t hi) {
    const int64_t q = dst / src, r = dst % src;
    int64_t a = 0, sum = 0;
    if (edge >= lo && edge + dst <= hi) {
        // Nothing to clip (the usual case): the entries are the running sums.
        for (int i = 0; i < src; ++i) {
            a += r;
            const int64_t count = q + (a >= src);
            if (a >= src) a -= src;
            out[i] = {static_cast<int32_t>(sum), static_cast<int32_t>(count)};
            sum += count;
        }
        return;
    }
    for (int i = 0; i < src; ++i) {
        a += r;
        const int64_t count = q + (a >= src);
        if (a >= src) a -= src;
        const int64_t start = std::max(edge + sum, lo), end = std::min(edge + sum + count, hi);
        if (end > start) {
            out[i] = {static_cast<int32_t>(start - edge), static_cast<int32_t>(end - start)};
        } else {
            out[i] = {static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)), 0};
        }
        sum += count;
    }
}

// Mirrored columns: entry i covers (edge + W' - 1 - sum) - count .. (edge + W' - 1 - sum) - 1.
void spreadMirrored(ScaleEntry* out, int64_t edge, int src, int64_t dst, int64_t lo, int64_t hi) {
    const int64_t q = dst / src, r = dst % src;
    int64_t a = 0, sum = 0;
    for (int i = 0; i < src; ++i) {
        a += r;
        const int64_t count = q + (a >= src);
        if (a >= src) a -= src;
        const int64_t offset = dst - 1 - sum;
        const int64_t start = std::max(edge + offset - count, lo), end = std::min(edge + offset, hi);
        if (end > start) {
            out[i] = {static_cast<int32_t>(end - edge), static_cast<int32_t>(end - start)};
        } else {
            out[i] = {static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)), 0};
        }
        sum += count;
    }
}

bool tableSizesOk(int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    return srcWidth > 0 && srcHeight > 0 && srcWidth <= SCALE_TABLE_SIZE && srcHeight <= SCALE_TABLE_SIZE &&
           dstWidth >= 0 && dstHeight >= 0;
}

}  // namespace

int buildScaleTables(int X, int Y, int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    if (!tableSizesOk(srcWidth, srcHeight, dstWidth, dstHeight)) return 0;
    const ClipRect c = activeClipRect();
    spread(s_scaleColumns, X, srcWidth, dstWidth, c.left, c.right);
    spread(s_scaleRows, Y, srcHeight, dstHeight, c.top, c.bottom);
    return 1;
}

int buildMirrorScaleTables(int X, int Y, int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    if (!tableSizesOk(srcWidth, srcHeight, dstWidth, dstHeight)) return 0;
    const ClipRect t = wholeTargetRect();
    spreadMirrored(s_scaleColumns, X, srcWidth, dstWidth, t.left, t.right);
    spread(s_scaleRows, Y, srcHeight, dstHeight, t.top, t.bottom);
    return 1;
}

void blitMaskFrame(int x, int y, uint32_t color, int mirror, const MaskFrame* frame, int scaleX, int scaleY,
                   int effect, int level) {
    // The mirror argument indexes the table: anything but 0 and BLIT_MIRRORED draws nothing,
    // as for the other frame kinds.
    if (!validEffect(effect) || effect == FX_FILL || !frame || scaleX == INT_MIN) return;
    if (mirror != 0 && mirror != BLIT_MIRRORED) return;
    BlitState& st = s_blitState;
    st.x = x;
    st.y = y;
    st.maskFrame = frame;
    st.effect = effect;
    st.level = level;
    st.inverseLevel = 32 - level;
    st.color = color & 0xFFFF;
    st.mirrorOffset = mirror;
    st.scaleX = scaleX;
    st.scaleY = scaleY;
    if (st.scaleX < 0) {
        st.scaleX = -st.scaleX;
        st.mirrorOffset = BLIT_MIRRORED - st.mirrorOffset;
    }
    st.scaledOffset = st.scaleX == 100 && st.scaleY == 100 ? 0 : BLIT_SCALED;
    const BlitMember m = s_maskBlitTable[st.scaledOffset + st.mirrorOffset + st.effect];
    if (m) m();
}

void resetBlitState() {
    s_blitState = {};
    std::fill(std::begin(s_scaleColumns), std::end(s_scaleColumns), ScaleEntry{});
    std::fill(std::begin(s_scaleRows), std::end(s_scaleRows), ScaleEntry{});
}
