#pragma once
// Sprite blitters: run-length frames drawn into the render target with clipping, horizontal
// mirroring, percentage scaling and eleven effects. Members take every parameter from the one
// global block s_blitState; the dispatchers fill it and pick the member from the tables that
// buildBlitTables fills for the current pixel format.
#include <cstdint>

#include "engine/render/blit_tables.h"
#include "engine/render/rle_frame.h"

enum SpriteEffect : int32_t {
    FX_SCREEN_DODGE = 0,
    FX_DIFFERENCE = 1,
    FX_INVERSE_MULTIPLY = 2,
    FX_SCREEN = 3,
    FX_DODGE = 4,
    FX_LIGHTEN = 5,
    FX_ADD = 6,
    FX_OPAQUE = 7,
    FX_HALF = 8,
    FX_FILL = 9,    // every covered pixel = low 16 bits of `level`
    FX_ALPHA = 10,  // source weight `level` of 32
    SPRITE_EFFECT_COUNT = 11,
};

// Whether effect names one of the blend members (an effect outside draws nothing).
constexpr bool validEffect(int effect) { return effect >= 0 && effect < SPRITE_EFFECT_COUNT; }

constexpr int BLIT_MIRRORED = 11;
constexpr int BLIT_SCALED = 22;
constexpr int BLIT_KIND_8BIT = 44;

struct BlitState {
    int32_t x, y;                  // draw position (anchor); members leave the frame's edges here
    const RleFrame16* frame16;
    const RleFrame8* frame8;
    const uint16_t* palette;       // 256 pixels of the current format
    const MaskFrame* maskFrame;
    int32_t effect;                // SpriteEffect
    int32_t level;                 // alpha 0..32, or the fill pixel for FX_FILL
    int32_t inverseLevel;          // 32 - level
    uint32_t color;                // mask colour; sprite dispatch stores `level` here too
    int32_t scaleX, scaleY;        // percent; scaleX already positive
    int32_t scaledOffset;          // 0 or BLIT_SCALED
    int32_t mirrorOffset;          // 0 or BLIT_MIRRORED
    int32_t boxWidth, boxHeight;   // fixed frame box of an 8-bit set (0 = none)
    const void* cacheOwner;        // the set whose block holds frame8, or null (converted_frames.h)
};
extern BlitState s_blitState;

// Where source column (row) i lands after scaling: `count` destination columns starting at
// `offset` from the draw's left (top) edge. Mirrored tables store the end instead: the pixels
// are offset - count .. offset - 1.
struct ScaleEntry {
    int32_t offset;
    int32_t count;
};
constexpr int SCALE_TABLE_SIZE = 3096;
extern ScaleEntry s_scaleColumns[SCALE_TABLE_SIZE];
extern ScaleEntry s_scaleRows[SCALE_TABLE_SIZE];

// Both return 0 and build nothing when a source size is outside 1..SCALE_TABLE_SIZE or a
// destination size is negative. Plain tables clip to the clip rectangle, mirrored ones
// to the whole target.
int buildScaleTables(int X, int Y, int srcWidth, int srcHeight, int dstWidth, int dstHeight);
int buildMirrorScaleTables(int X, int Y, int srcWidth, int srcHeight, int dstWidth, int dstHeight);

// What a sprite set's put passes for one frame. Exactly one of frame16 / frame8 is used:
// frame8 (with its palette) when it is set.
struct SpriteBlitArgs {
    int x = 0, y = 0;
    const RleFrame16* frame16 = nullptr;
    const RleFrame8* frame8 = nullptr;
    const uint16_t* palette = nullptr;
    int effect = FX_OPAQUE;
    int alpha = 32;  // FX_ALPHA level, or the fill pixel for FX_FILL
    bool mirror = false;
    int scaleX = 100, scaleY = 100;  // a negative scaleX mirrors
    int boxWidth = 0, boxHeight = 0;
    // The set whose block holds frame8 and that drops its converted frames when the block goes
    // (converted_frames.h); null for a frame in a shared buffer, which is never converted.
    const void* cacheOwner = nullptr;
};
// Fills s_blitState and calls the member for the frame's kind, scale, mirror and effect.
// An effect outside 0..10 draws nothing. Inline: every sprite draw passes through here, and
// the put that fills args fills the state directly.
inline void blitSpriteFrame(const SpriteBlitArgs& a) {
    if (!validEffect(a.effect) || (!a.frame16 && !a.frame8) || a.scaleX == INT32_MIN) return;
    BlitState& st = s_blitState;
    st.x = a.x;
    st.y = a.y;
    st.frame16 = a.frame16;
    st.frame8 = a.frame8;
    st.palette = a.palette;
    st.effect = a.effect;
    st.level = a.effect < FX_OPAQUE ? a.effect : a.alpha;
    st.inverseLevel = 32 - st.level;
    st.color = static_cast<uint32_t>(st.level);
    st.mirrorOffset = a.mirror ? BLIT_MIRRORED : 0;
    st.scaleX = a.scaleX;
    st.scaleY = a.scaleY;
    if (st.scaleX < 0) {
        st.scaleX = -st.scaleX;
        st.mirrorOffset = BLIT_MIRRORED - st.mirrorOffset;
    }
    st.scaledOffset = (a.scaleX == 100 || a.scaleX == -100) && a.scaleY == 100 ? 0 : BLIT_SCALED;
    st.boxWidth = a.boxWidth;
    st.boxHeight = a.boxHeight;
    st.cacheOwner = a.cacheOwner;
    const int kind = a.frame8 ? BLIT_KIND_8BIT : 0;
    const BlitMember m = s_spriteBlitTable[kind + st.scaledOffset + st.mirrorOffset + st.effect];
    if (m) m();
}

// One-colour mask frames (mirror is 0 or BLIT_MIRRORED; any other value draws nothing). FX_FILL
// has no mask member and, like any effect outside 0..10, draws nothing.
void blitMaskFrame(int x, int y, uint32_t color, int mirror, const MaskFrame* frame, int scaleX, int scaleY,
                   int effect, int level);

void resetBlitState();
