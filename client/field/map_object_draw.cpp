#include "client/field/map_object_draw.h"

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"

namespace {

constexpr int kSpecialLevelOffset = 64;  // record offset of a special area's level
constexpr int kInnerRing = 20, kInnerRadius = 90;
constexpr int kOuterRing = 40, kOuterRadius = 300;

int positiveMod(long long value, int m) {
    const long long r = value % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

// The step an animation shows at a counter: counter x the action's own delay / 64, around
// the action's steps.
int markerStep(const cANM_BASE& anm, int action, int counter) {
    const cANM_ACTION* a = anm.action(action);
    if (!a || a->m_iSteps <= 0) return 0;
    return positiveMod(static_cast<long long>(counter) * a->m_iSpeed / 64, a->m_iSteps);
}

void putMarker(cANM_BASE& anm, int x, int y, int action, int direction, int counter, bool blended) {
    const int step = markerStep(anm, action, counter);
    if (blended)
        anm.Put(x, y, action, direction, step, s_imageScale, s_imageScale, 7, 32);
    else
        anm.PutAction(x, y, action, direction, step, s_imageScale, s_imageScale);
}

// A ring of particles around a portal: count of them at radius screen pixels (on either
// view size), their angles stepping by `stride` degrees from ((base + first) x stride), each
// group of `perAction` on one action.
void drawRing(cANM_BASE& anm, int cx, int cy, int base, int counter, int count, int first, int stride, int r,
              int perAction, bool blended) {
    for (int i = 0; i < count; ++i) {
        const int degrees = positiveMod(static_cast<long long>(base + first - i) * stride, 360);
        // The world's flattened view: the same move by a direction as everything else on the
        // ground, its vertical part halved.
        IntPoint p{cx, cy};
        moveByDirectionIso(&p, degrees, r);
        putMarker(anm, p.x, p.y, i / perAction + 1, 0, counter, blended);
    }
}

}  // namespace

int markerAction(int category, int previous) {
    switch (category) {
        case 1:
        case 2:
            return 0;
        case 4:
            return 4;
        case 3:
        case 5:
            return -1;
        case 6:
            return previous;
        default:
            return category >= 11 ? previous : 2;
    }
}

void drawSpecialAreas(int level) {
    const uint16_t colour = packRGB(255, 64, 64);
    for (int i = 0; i < s_field.specialCount; ++i) {
        const uint16_t slot = s_field.specialList[i];
        if (slot >= kMapObjectCapacity) continue;
        const MapObject& o = s_field.mapObjects[slot];
        if (o.slot == kNoMapObject || !o.triggered || readU16LE(o.record + kSpecialLevelOffset) > level) continue;
        const int x1 = worldToScreenX(o.left), y1 = worldToScreenY(o.top);
        const int x2 = worldToScreenX(o.right), y2 = worldToScreenY(o.bottom);
        drawRectOutline(colour, x1, y1, x2, y2, 1);
        halfFillRect(colour, x1, y1, x2, y2);
    }
}

void drawMapObjectMarkers(int viewX, int viewY, int frameCounter, bool secondStyle) {
    cANM_BASE* portal = s_effectSpriteTable.getSprite(effectIndexSlot(s_effectSpriteTable.m_header, kPortalEffectSlot));
    cANM_BASE* marker = s_effectSpriteTable.getSprite(effectIndexSlot(s_effectSpriteTable.m_header, kMarkerEffectSlot));
    int previous = 0;
    for (int i = 0; i < s_field.drawCount; ++i) {
        const uint16_t slot = s_field.drawList[i];
        if (slot >= kMapObjectCapacity) continue;
        const MapObject& o = s_field.mapObjects[slot];
        if (o.slot == kNoMapObject) continue;
        // The box's centre lands where the view puts that map point; the origin given only
        // turns the portal's rings.
        const int x = worldToScreenX(o.left + (o.right - o.left) / 2);
        const int y = worldToScreenY(o.top + (o.bottom - o.top) / 2);
        if (o.kind == kMapObjectPortal) {
            if (!portal) continue;
            putMarker(*portal, x, y, 0, 0, frameCounter, secondStyle);
            const int base = frameCounter + viewX + viewY + x + y;
            drawRing(*portal, x, y, base, frameCounter, kInnerRing, 30, 12, kInnerRadius, 4, secondStyle);
            drawRing(*portal, x, y, base, frameCounter, kOuterRing, 120, 3, kOuterRadius, 8, secondStyle);
            continue;
        }
        if (o.hidden() && !s_serverKind12) continue;
        const int action = markerAction(o.category(), previous);
        if (action < 0) continue;
        previous = action;
        if (!marker) continue;
        const bool hovered = s_field.hoverObject == slot;
        putMarker(*marker, x, y, action + (hovered ? 1 : 0), o.categoryDirection & 7, frameCounter, secondStyle);
    }
}
