#include "client/field/map_markers.h"

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/field_object_list.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/world_draw.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"

cMapMarkerList s_mapMarkers;

bool cMapMarkerList::set(uint16_t slot, uint16_t targetMap, uint16_t value, uint16_t x, uint16_t y, uint16_t style) {
    if (slot >= kMarkerCapacity) {
        writeLog("map marker %u outside the list of %d", slot, kMarkerCapacity);
        return false;
    }
    entries[slot] = {slot, value, x, y, targetMap, style};
    return true;
}

void cMapMarkerList::remove(uint16_t slot) {
    if (slot >= kMarkerCapacity) return;
    entries[slot] = MapMarker{};
    if (hovered == slot) hovered = 0xffff;
    if (pressed == slot) pressed = 0xffff;
}

void cMapMarkerList::clear() {
    for (MapMarker& m : entries) m = MapMarker{};
    hovered = pressed = 0xffff;
    cooldown = 0;
}

bool cMapMarkerList::isMarkerAt(uint16_t slot, int x, int y) const {
    if (slot >= kMarkerCapacity || entries[slot].slot == 0xffff) return false;
    const MapMarker& m = entries[slot];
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
        if (m.slot != 0xffff && isPointInRect(view, m.x, m.y)) out[n++] = {m.y, kSortMarkerBase + i};
    }
    return n;
}

void cMapMarkerList::update() {
    if (pressed == 0xffff) hovered = 0xffff;
    if (s_field.hoverLock != kNoMapObject || !hoverOwnerAllows(kHoverMarker) || isAnyWindowOpen()) return;
    if (s_leftPressed) {
        hovered = pressed = markerAt(s_worldMouseX, s_worldMouseY);
        if (pressed != 0xffff) s_hoverOwner = kHoverMarker;
    }
    if (s_leftDown && pressed != 0xffff) {
        if (cooldown > 0) --cooldown;
        const MapMarker& m = entries[pressed];
        if (m.slot == 0xffff) {
            pressed = hovered = 0xffff;
        } else if (!isMarkerAt(pressed, s_leftClickPos.x + s_field.viewX, s_leftClickPos.y + s_field.viewY)) {
            s_heroHooks.moveTo(m.x, m.y);
        } else if (cooldown <= 0) {
            cooldown = kMarkerCooldown;
            const char* name = getMapName(m.targetMap);
            fieldQuestion(fieldText(m.style ? 893 : 1300, "s", name ? name : ""), kAnswerMarkerTravel);
            confirmed = pressed;
        }
    } else if (!s_leftDown) {
        hovered = markerAt(s_worldMouseX, s_worldMouseY);
        pressed = 0xffff;
    }
    releaseHoverOwner(kHoverMarker);
}

void resetMapMarkers() {
    s_mapMarkers.clear();
    s_mapMarkers.confirmed = 0xffff;
}
