/*
 * Keeps a fixed table of passage markers, indexed by slot, and turns a mouse press on one into a
 * travel question. set and remove maintain the table, where a slot field of 0xffff means a free
 * entry. update finds the marker under the mouse, follows a held press and opens the question,
 * keeping its state in hovered, pressed and confirmed. collect lists the markers in view with
 * their sort keys, and draw reads hovered to light and name one.
 */
#include "client/field/map_markers.h"

#include "client/data/emblem.h"
#include "client/field/actor.h"
#include "client/field/field_list_sprites.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/field_object_list.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_list.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/state/game_mode_state.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/text.h"

cMapMarkerList s_mapMarkers;

namespace {

constexpr int kNameBoxTop = 130;  // above the foot
constexpr int kNameBoxBottom = 102;
constexpr int kNameBoxMargin = 20;

cTEXT& nameText() {
    static cTEXT text;
    text.SetFont(0, 1);
    return text;
}

// The target map's name in a framed box over the marker's foot.
void drawTargetName(int x, int y, const char* name) {
    cTEXT& font = nameText();
    // The margin is the total for both sides: a name 100 wide gets a box 120 wide. Its height is
    // fixed at 28, from y - 130 to y - 102.
    const int width = font.GetWidth(name) + kNameBoxMargin;
    const int left = x - width / 2, top = y - kNameBoxTop, bottom = y - kNameBoxBottom;
    // The fills take pixels of the screen's format; the frame's light grey is a colour.
    blendFillRect(0, left, top, left + width, bottom, 20);
    drawRectOutline(packColorRef(0xC8C8C8), left, top, left + width, bottom, 1);
    font.PrintCenter(x, top + (bottom - top - font.GetHeight(width, name)) / 2, 0xFFFFFF, "%s", name);
}

}  // namespace

bool cMapMarkerList::set(uint16_t slot, uint16_t targetMap, uint16_t value, uint16_t x, uint16_t y, uint16_t style) {
    if (slot >= kMarkerCapacity) {
        writeLog("map marker %u outside the list of %d", slot, kMarkerCapacity);
        return false;
    }
    // The values follow the field order of MapMarker, not the parameter order: targetMap comes
    // fifth. Storing the slot number marks the entry as used, and a marker already there is
    // overwritten.
    entries[slot] = {slot, value, x, y, targetMap, style};
    return true;
}

void cMapMarkerList::remove(uint16_t slot) {
    if (slot >= kMarkerCapacity) return;
    entries[slot] = MapMarker{};
    // The travel question's marker goes with it: a late yes would name a slot that is now
    // another passage or none.
    if (hovered == slot) hovered = 0xffff;
    if (pressed == slot) pressed = 0xffff;
    if (confirmed == slot) confirmed = 0xffff;
}

void cMapMarkerList::clear() {
    for (MapMarker& m : entries) m = MapMarker{};
    hovered = pressed = confirmed = 0xffff;
    cooldown = 0;
}

bool cMapMarkerList::isMarkerAt(uint16_t slot, int x, int y) const {
    if (slot >= kMarkerCapacity || entries[slot].slot == 0xffff) return false;
    const MapMarker& m = entries[slot];
    // The foot is the middle of the bottom edge: a marker at (500, 400) covers x 420 to 580 and y
    // 260 to 400, edges included.
    return x >= m.x - 80 && x <= m.x + 80 && y >= m.y - 140 && y <= m.y;
}

uint16_t cMapMarkerList::markerAt(int x, int y) const {
    if (s_fieldObjects.selectedFieldObject != 0xffff) return 0xffff;
    for (uint16_t i = 0; i < kMarkerCapacity; ++i)
        if (isMarkerAt(i, x, y)) return i;
    return 0xffff;
}

int cMapMarkerList::collect(DrawEntry* out, int capacity, const IntRect& view) const {
    int n = 0;
    for (int i = 0; i < kMarkerCapacity && n < capacity; ++i) {
        const MapMarker& m = entries[i];
        // Only the foot is tested, so a marker whose foot lies outside the view is left out even
        // if its picture would reach in.
        if (m.slot != 0xffff && isPointInRect(view, m.x, m.y)) out[n++] = {m.y, kSortMarkerBase + i};
    }
    return n;
}

void cMapMarkerList::update() {
    // Done before the early return, so no marker stays lit from mere pointing while a window or
    // another hover owner has the mouse.
    if (pressed == 0xffff) hovered = 0xffff;
    if (s_field.hoverLock != kNoMapObject || !hoverOwnerAllows(kHoverMarker) || isAnyWindowOpen()) return;
    // A marker drawn under the minimap or the open panel is neither pointed at nor pressed
    // there: the pointer and the press are theirs.
    const auto markerUnderMouse = [this] {
        return isFieldCoveredAt(s_mousePos.x, s_mousePos.y) ? uint16_t{0xffff} : markerAt(s_worldMouseX, s_worldMouseY);
    };
    if (s_leftPressed) {
        hovered = pressed = markerUnderMouse();
        if (pressed != 0xffff) s_hoverOwner = kHoverMarker;
    }
    if (s_leftDown && pressed != 0xffff) {
        // Counts down only in updates with a marker held. Once a question sets it to 128, the
        // 128th such update brings it to 0 and can ask again.
        if (cooldown > 0) --cooldown;
        const MapMarker& m = entries[pressed];
        if (m.slot == 0xffff) {
            pressed = hovered = 0xffff;
        } else if (!isMarkerAt(pressed, screenToWorldX(s_leftClickPos.x), screenToWorldY(s_leftClickPos.y))) {
            // The click is a screen point converted through the current view, so scrolling can
            // carry it off the pressed marker. The hero is then sent to the marker's foot and
            // nothing is asked.
            s_heroHooks.moveTo(m.x, m.y);
        } else if (cooldown <= 0) {
            cooldown = kMarkerCooldown;
            const char* name = getMapName(m.targetMap);
            fieldQuestion(fieldText(m.style ? 893 : 1300, "s", name ? name : ""), kAnswerMarkerTravel);
            // Keeps the slot the question is about, because pressed is cleared once the button is
            // up.
            confirmed = pressed;
        }
    } else if (!s_leftDown) {
        hovered = markerUnderMouse();
        pressed = 0xffff;
    }
    releaseHoverOwner(kHoverMarker);
}

void cMapMarkerList::draw(int slot) const {
    if (slot < 0 || slot >= kMarkerCapacity || entries[slot].slot == 0xffff) return;
    const MapMarker& m = entries[slot];
    // Style 0 shows the second of the two marker sprites.
    cANM_BASE* anm = fieldListSprite(kMarkerSetSlot, m.style == 0 ? 1 : 0);
    const int x = worldToScreenX(m.x), y = worldToScreenY(m.y);
    const bool lit = hovered == slot;
    if (anm) {
        // A sprite without the lit action falls back to the plain one; the name box still shows
        // the hover.
        const int action = lit && anm->action(kMarkerLitAction) ? kMarkerLitAction : kMarkerPlainAction;
        const int frame = animatedFrame(*anm, s_frameCounter, action);
        anm->PutShadow(x, y, action, 0, frame, s_imageScale, s_imageScale, 16);
        anm->PutAction(x, y, action, 0, frame, s_imageScale, s_imageScale);
    }
    if (!lit) return;
    const char* name = getMapName(m.targetMap);
    if (name && name[0]) drawTargetName(x, y, name);
}

void resetMapMarkers() { s_mapMarkers.clear(); }
