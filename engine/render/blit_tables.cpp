/*
 * Fills two tables of function pointers so that a draw can pick its blitter by adding offsets.
 * buildBlitTables reads the pixel format once, and fillGroup then asks memberFor for one template
 * instance per effect and geometry. The choice is frozen into the slots, so the tables must be
 * built before first use and again whenever s_pixelFormat changes.
 */
#include "engine/render/blit_tables.h"

#include "engine/render/blit_members.h"

BlitMember s_spriteBlitTable[SPRITE_BLIT_TABLE_SIZE];
BlitMember s_maskBlitTable[MASK_BLIT_TABLE_SIZE];

namespace {

using blit::Effect;
using blit::Geometry;
using blit::Group;

template <Group G, Geometry Geo>
BlitMember memberFor(int effect, bool f555) {
    using blit::member;
    // Effects below FX_OPAQUE all share one Lut member, so their slots hold equal pointers.
    if (effect < FX_OPAQUE) return f555 ? &member<G, Geo, Effect::Lut, true> : &member<G, Geo, Effect::Lut, false>;
    switch (effect) {
    case FX_OPAQUE: return &member<G, Geo, Effect::Opaque, false>;
    case FX_HALF: return f555 ? &member<G, Geo, Effect::Half, true> : &member<G, Geo, Effect::Half, false>;
    case FX_FILL:
        // The constexpr branch also keeps a Mask Fill member from being instantiated; callers must
        // not call the null slot.
        if constexpr (G == Group::Mask) return nullptr;
        else return &member<G, Geo, Effect::Fill, false>;
    case FX_ALPHA: return f555 ? &member<G, Geo, Effect::Alpha, true> : &member<G, Geo, Effect::Alpha, false>;
    default: return nullptr;
    }
}

template <Group G>
void fillGroup(BlitMember* table, bool f555) {
    // Eleven effects in four geometries make 44 slots, one group's share.
    for (int e = 0; e < SPRITE_EFFECT_COUNT; ++e) {
        table[e] = memberFor<G, Geometry::Plain>(e, f555);
        table[BLIT_MIRRORED + e] = memberFor<G, Geometry::Mirrored>(e, f555);
        table[BLIT_SCALED + e] = memberFor<G, Geometry::Scaled>(e, f555);
        table[BLIT_SCALED + BLIT_MIRRORED + e] = memberFor<G, Geometry::ScaledMirrored>(e, f555);
    }
}

}  // namespace

void buildBlitTables() {
    const bool f555 = s_pixelFormat == PIXFMT_RGB555;
    fillGroup<Group::Rle16>(s_spriteBlitTable, f555);
    fillGroup<Group::Rle8>(s_spriteBlitTable + BLIT_KIND_8BIT, f555);
    fillGroup<Group::Mask>(s_maskBlitTable, f555);
}
