/*
 * Fills and serves the table through which sprite frames are drawn. Each entry is an instance of
 * one template with kind, placement and effect fixed at compile time. It settles the special
 * levels and scales, sometimes by calling another entry of the same table, then packs its
 * arguments for blitSpriteFrame. Entries are null until buildSpriteBlitters has run and again
 * after resetSpriteBlitters, so drawing is only possible between the two.
 */
#include "launcher/framework/sprite_blitters.h"

#include <climits>
#include <cstdio>

#include "engine/core/error_box.h"
#include "engine/render/sprite_blit.h"

namespace fw {

SpriteBlitter s_spriteBlitters[kSpriteBlitterCount];

namespace {

// The four-digit code of the error box: one row per placement, one column per family.
constexpr int errorCode(int place, int fx) {
    // Opaque and silhouette share column 1. A mirrored scaled half blend gives 33 / 11 * 4 + 2 =
    // 14, shown as 0014.
    const int column = fx == FX_HALF ? 2 : fx == FX_ALPHA ? 3 : fx < FX_OPAQUE ? 4 : 1;
    return place / kBlitMirrored * 4 + column;
}

template <int Kind>
int reportMissing(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "Error!! code %s_%04d", Kind == 0 ? "c16BITSPRITE" : "c8BITSPRITE", code);
    return showErrorMessage(text, nullptr);
}

template <int Kind, int Place, int Fx>
int blitter(int x, int y, const void* frame, const uint16_t* palette, int scaleX, int scaleY, int level) {
    constexpr bool scaled = Place >= kBlitScaled;
    constexpr bool mirrored = Place == kBlitMirrored || Place == kBlitScaled + kBlitMirrored;
    if constexpr (Fx == FX_ALPHA) {
        // Checked before the frame: a missing frame at level 0 goes unreported.
        if (level <= 0) return 0;
        // A full level blend is a plain copy, so the opaque entry of the same placement takes
        // over, scales included.
        if (level >= 32) return s_spriteBlitters[Kind + Place + FX_OPAQUE](x, y, frame, palette, scaleX, scaleY, level);
    }
    if constexpr (scaled) {
        // The unscaled twin sits kBlitScaled lower: 8-bit, mirrored scaled, opaque is 44 + 33 - 22
        // + 7 = 62. For look-up blends Fx is 0 here, which still works because the mode travels in
        // level.
        if (scaleX == 100 && scaleY == 100)
            return s_spriteBlitters[Kind + Place - kBlitScaled + Fx](x, y, frame, palette, 100, 100, level);
        if (scaleX < 0) {
            // A negative width scale means the opposite mirroring at the positive scale: -50
            // unmirrored becomes 50 mirrored. INT_MIN has no positive counterpart, so it draws
            // nothing.
            if (scaleX == INT_MIN) return 0;
            constexpr int other = kBlitScaled + (mirrored ? 0 : kBlitMirrored);
            return s_spriteBlitters[Kind + other + Fx](x, y, frame, palette, -scaleX, scaleY, level);
        }
    }
    if (frame == nullptr || (Kind == kBlitKind8 && palette == nullptr)) return reportMissing<Kind>(errorCode(Place, Fx));
    if constexpr (Fx < FX_OPAQUE) {
        if (level < 0 || level > 6) {
            // Only the unscaled ones report it; a scaled look-up outside the seven modes would
            // read past the blend tables, so it draws nothing instead.
            return scaled ? 0 : reportMissing<Kind>(errorCode(Place, Fx));
        }
    }
    SpriteBlitArgs a;
    a.x = x;
    a.y = y;
    if (Kind == kBlitKind8) {
        a.frame8 = static_cast<const RleFrame8*>(frame);
        a.palette = palette;
    } else {
        a.frame16 = static_cast<const RleFrame16*>(frame);
    }
    // For look-up blends the level, checked above to be 0..6, is itself the effect number.
    a.effect = Fx < FX_OPAQUE ? level : Fx;
    a.alpha = level;
    a.mirror = mirrored;
    a.scaleX = scaled ? scaleX : 100;
    a.scaleY = scaled ? scaleY : 100;
    blitSpriteFrame(a);
    return 1;
}

template <int Kind, int Place>
void fillBlock() {
    SpriteBlitter* b = s_spriteBlitters + Kind + Place;
    // The seven look-up modes share one instance, which tells them apart by level alone.
    for (int mode = 0; mode < FX_OPAQUE; ++mode) b[mode] = &blitter<Kind, Place, 0>;
    b[FX_OPAQUE] = &blitter<Kind, Place, FX_OPAQUE>;
    b[FX_HALF] = &blitter<Kind, Place, FX_HALF>;
    b[FX_FILL] = &blitter<Kind, Place, FX_FILL>;
    b[FX_ALPHA] = &blitter<Kind, Place, FX_ALPHA>;
}

template <int Kind>
void fillKind() {
    fillBlock<Kind, 0>();
    fillBlock<Kind, kBlitMirrored>();
    fillBlock<Kind, kBlitScaled>();
    fillBlock<Kind, kBlitScaled + kBlitMirrored>();
}

}  // namespace

void buildSpriteBlitters() {
    fillKind<0>();
    fillKind<kBlitKind8>();
}

void resetSpriteBlitters() {
    for (SpriteBlitter& b : s_spriteBlitters) b = nullptr;
}

}  // namespace fw
