// The ground items on screen: sprites in the ground pass, then (after the depth pass) the
// hovered item's outline, the labels and the glint; and the picking of the item under the
// mouse. Hidden items are never drawn, labelled or picked.
#include <cstdint>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/ground_item_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/hud/ground_items.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/ground_items.h"
#include "engine/core/fixed_math.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kPickMargin = 5;
constexpr int kShadowLevel = 16;
constexpr int kTextTop = 3;
constexpr uint32_t kWhiteText = 0xffffff;
constexpr uint32_t kBlackText = 0x000000;

int toScreenX(int x, int cameraX) { return s_halfScaleView ? (x - 2 * cameraX) / 2 : x - cameraX; }
int toScreenY(int y, int cameraY) { return s_halfScaleView ? (y - 2 * cameraY) / 2 : y - cameraY; }
int scale() { return s_halfScaleView ? 50 : 100; }

uint16_t highlightPixel() { return static_cast<uint16_t>(s_packPixel(255, 255, 160)); }

void drawItem(const GroundItem& g, int cameraX, int cameraY, bool outlined) {
    const int frame = groundItemFrame(g);
    if (frame == 0xffff) return;
    cSPRITE& sprites = s_itemFieldShapeSprite;
    const int x = toScreenX(g.x, cameraX), y = toScreenY(g.y, cameraY), s = scale();
    sprites.PutShadow(x, y, frame, s, s, kShadowLevel);
    if (outlined) {
        // The outline: the frame filled with the highlight colour one pixel out on each side.
        for (const int d : {-1, 1}) {
            sprites.Put(x + d, y, frame, s, s, FX_FILL, highlightPixel());
            sprites.Put(x, y + d, frame, s, s, FX_FILL, highlightPixel());
        }
    }
    sprites.Put(x, y, frame, s, s);
}

template <class F>
void forEachLive(F f) {
    GroundItemList& l = s_groundItems;
    for (int i = 0, seen = 0; i < kGroundItemCapacity && seen < l.liveCount; ++i) {
        GroundItem& g = l.slots[i];
        if (!g.live()) continue;
        ++seen;
        f(g);
    }
}

// A label keeps its map rectangle, laid out at the map's scale. Its text is never scaled, so
// on the screen it keeps its size and is centred where its map centre lies: on the
// half-size view the places halve, the box does not.
TextRect labelRect(const int32_t* r, int (*toX)(int, int), int cameraX, int (*toY)(int, int), int cameraY) {
    const int w = r[2] - r[0], h = r[3] - r[1];
    const int x0 = toX(r[0] + w / 2, cameraX) - w / 2, y0 = toY(r[1] + h / 2, cameraY) - h / 2;
    return {x0, y0, x0 + w, y0 + h};
}

TextRect screenRect(const int32_t* r, int cameraX, int cameraY) { return labelRect(r, toScreenX, cameraX, toScreenY, cameraY); }

// The same place by the field's own view origin, for the mouse.
int viewScreenX(int x, int) { return worldToScreenX(x); }
int viewScreenY(int y, int) { return worldToScreenY(y); }

void drawLabel(const GroundItem& g, const TextRect& r, bool hovered) {
    cTEXT& t = hudText();
    const char* text = groundItemLabelText(g);
    const int cx = (r.left + r.right) / 2;
    if (hovered) {
        s_frameBox2.DrawFrame(r, static_cast<uint16_t>(s_packPixel(255, 255, 255)), 32, 0, 0);
        const int32_t blink = t.m_bBlink, colourTags = t.m_bColourTags;
        t.m_bBlink = 1;
        // Black on the white box: the label's own colour (white for a common item) would hide it.
        t.m_bColourTags = 0;
        t.PrintCenter(cx, r.top + kTextTop, kBlackText, "<b>%s<b>", text);
        t.m_bColourTags = colourTags;
        t.m_bBlink = blink;
    } else {
        s_frameBox.DrawFrame(r, static_cast<uint16_t>(s_packPixel(0, 0, 0)), 32, 0, 0);
        t.PrintCenter(cx, r.top + kTextTop, kWhiteText, "%s", text);
    }
}

// An actor under the mouse covers the items beneath it when it is a plain creature.
bool actorCoversItems(const cACTOR& a) {
    // Both of a creature's state words must be clear; an actor keeps one state word and its
    // previous value, so those two are what is tested.
    return a.m_wKind == 2 && a.m_wState == 0 && a.m_wPrevState == 0 && !a.isSummonedKind();
}

bool hitsItem(const GroundItem& g, int x, int y, bool labels) {
    if (labels && g.laidOut()) {
        // The label is hit where it is drawn: the mouse's screen point against its box there,
        // edges included as the box fills them.
        const TextRect r = labelRect(g.label, viewScreenX, 0, viewScreenY, 0);
        const int sx = worldToScreenX(x), sy = worldToScreenY(y);
        return sx >= r.left && sx <= r.right && sy >= r.top && sy <= r.bottom;
    }
    const int frame = groundItemFrame(g);
    if (frame == 0xffff) return false;
    FrameRect r{};
    if (!s_itemFieldShapeSprite.GetFrameRect(frame, &r, 100)) return false;
    return x >= g.x + r.left - kPickMargin && x <= g.x + r.right + kPickMargin && y >= g.y + r.top - kPickMargin &&
           y <= g.y + r.bottom + kPickMargin;
}

}  // namespace

void drawGroundItems(int cameraX, int cameraY) {
    forEachLive([&](const GroundItem& g) {
        if (s_groundItems.isHidden(g) || !groundItemInView(g)) return;
        drawItem(g, cameraX, cameraY, false);
    });
}

void drawGroundItemLabels(int cameraX, int cameraY) {
    GroundItemList& l = s_groundItems;
    if (l.hovered != kNoGroundItem) {
        const GroundItem* h = l.find(l.hovered);
        if (!h || l.isHidden(*h)) {
            l.hovered = kNoGroundItem;
            s_hoveredGroundItem = 0xffff;
        } else {
            drawItem(*h, cameraX, cameraY, true);
        }
    }
    if (groundItemLabelsShown()) {
        forEachLive([&](const GroundItem& g) {
            if (l.isHidden(g) || !groundItemInView(g) || !g.laidOut()) return;
            drawLabel(g, screenRect(g.label, cameraX, cameraY), g.id == static_cast<int16_t>(l.hovered));
        });
        // The labels stand in for the glint while they are shown.
        return;
    }
    if (l.find(l.hovered)) {
        forEachLive([&](GroundItem& g) {
            if (g.id != static_cast<int16_t>(l.hovered)) return;
            // Alone, the label stands where the layout puts it first: over its item on its
            // row, with the width measured once and kept in the item.
            layoutGroundItemLabel(g, nullptr, 0);
            drawLabel(g, screenRect(g.label, cameraX, cameraY), true);
        });
    }
    if (l.glintAccumulator != 0xffff) {
        forEachLive([&](const GroundItem& g) {
            if (!groundItemInView(g)) return;
            s_etcAnim.PutAction(toScreenX(g.x, cameraX), toScreenY(g.y, cameraY), 0, 0, l.glintFrame, scale(), scale());
        });
    }
}

int pickGroundItem(int x, int y, int search) {
    GroundItemList& l = s_groundItems;
    if (l.selected != kNoGroundItem) {
        if (l.find(l.selected)) return 1;
        l.selected = kNoGroundItem;
        releaseHoverOwner(kHoverGroundItem);
    } else if (!hoverOwnerAllows(kHoverGroundItem)) {
        return 0;
    }
    l.hovered = kNoGroundItem;
    s_hoveredGroundItem = 0xffff;
    if (isCtrlHeld()) return 0;
    if (const cACTOR* a = getLiveActor(s_hoveredActor)) {
        if (actorCoversItems(*a)) return 0;
    } else if (s_hoveredMapObject != 0xffff || s_hoveredTrap != 0xffff) {
        return 0;
    }
    if (!search) return 0;
    const bool labels = groundItemLabelsShown() != 0;
    uint16_t hit = kNoGroundItem;
    forEachLive([&](const GroundItem& g) {
        if (hit != kNoGroundItem || l.isHidden(g) || !groundItemInView(g)) return;
        if (hitsItem(g, x, y, labels)) hit = static_cast<uint16_t>(g.id);
    });
    if (hit == kNoGroundItem) return 0;
    l.hovered = hit;
    s_hoveredGroundItem = hit;
    s_hoveredActor = 0xffff;
    return 1;
}

void installGroundItemHooks() {
    s_groundItemHooks.drawItems = drawGroundItems;
    s_groundItemHooks.drawLabels = drawGroundItemLabels;
    s_groundItemHooks.pick = pickGroundItem;
    loadDropCleanProfile();
}
