/*
 * Highlights the doors and event areas under the mouse and turns a left press on a door that is
 * not passable into a walk or a menu. Each update first clears highlights and then lights what the
 * hovered slot names, so that slot has to be settled before they run. The two hit tests stand
 * apart from this: they compare a screen point with the drawn images at the view's scale.
 */
#include "client/field/map_object_hover.h"

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/field_objects.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kDoorApproachShort = 60;  // pixels short of the door's centre

// The range test comes before the table is read, so a slot number past the table gives null, just
// as a free slot does.
const MapObject* hoveredObject() {
    const uint16_t slot = s_hoveredMapObject;
    if (slot >= kMapObjectCapacity || s_field.mapObjects[slot].slot == kNoMapObject) return nullptr;
    return &s_field.mapObjects[slot];
}

}  // namespace

void updateDoorHover() {
    cOBJECT& objects = s_field.objects;
    for (int d = 0; d < s_field.doorCount && d < kMapDoorCapacity; ++d) {
        const int instance = s_field.doors[d].instance;
        // Only a running countdown moves: at 0 the counter call would set a new value.
        if (instance < kObjectInstanceCapacity && objects.instances[instance].countdown)
            objects.setInstanceCounter(instance, 0, 0, true);
        objects.setInstanceHighlight(instance, false);
    }
    const MapObject* door = hoveredObject();
    if (door && door->kind == kMapObjectDoor) {
        // Links are filled from the front, so the first empty one ends the list.
        for (uint16_t d : door->doors) {
            if (d == kNoMapObject) break;
            if (d < s_field.doorCount) objects.setInstanceHighlight(s_field.doors[d].instance, true);
        }
    }
    // Passable doors need no menu, so they are only highlighted.
    if (!door || door->kind != kMapObjectDoor || (door->state & kObjectStatePassable) || !s_leftPressed) return;
    const cACTOR* actor = s_pPlayerActor;
    if (!actor) return;
    if (!mapObjectContains(*door, actor->m_iX, actor->m_iY, false)) {
        // Outside the box the hero walks only if the button is still held; inside it the press
        // alone is enough.
        if (!s_leftDown) return;
        // Left plus half the width, rounded down: edges 100 and 301 give 200.
        IntPoint p{door->left + (door->right - door->left) / 2, door->top + (door->bottom - door->top) / 2};
        moveTowardPoint(&p, actor->m_iX, actor->m_iY, kDoorApproachShort);
        s_heroHooks.moveTo(p.x, p.y);
        return;
    }
    // The door's menu (its single entry 35 opens it); a second press closes the open menu.
    if (s_popupMenu.m_bOpen) {
        s_popupMenu.Close();
        releaseHoverOwner(kHoverPopupMenu);
        return;
    }
    openCaptionMenu(s_mousePos.x, s_mousePos.y, kDoorMenuEntry, fieldText(kTextOpenEntry));
    // The menu call is given no door, so the slot is stored here to tell which object the answer
    // concerns.
    s_fieldMessageState.answerObjectSlot = door->slot;
}

void updateEventAreaHover() {
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.kind == kMapObjectEventArea) s_field.objects.setInstanceHighlight(o.instance, false);
    }
    const MapObject* area = hoveredObject();
    if (area && (area->kind == kMapObjectEventArea || area->kind == kMapObjectEventAreaLit))
        s_field.objects.setInstanceHighlight(area->instance, true);
}

namespace {

// A map point on the screen, at the view's scale.
void mapToScreen(int mapX, int mapY, int* x, int* y) {
    *x = worldToScreenX(mapX);
    *y = worldToScreenY(mapY);
}

}  // namespace

bool hitEventAreaImage(const MapObject& area, int screenX, int screenY) {
    if (area.instance >= kObjectInstanceCapacity) return false;
    const BuildingInstance& instance = s_field.objects.instances[area.instance];
    if (instance.objectImage >= s_field.objects.objectImageCount) return false;
    int x = 0, y = 0;
    // Instance positions are already map pixels; the offset is half of a 64 by 32 cell.
    mapToScreen(instance.x + 32, instance.y + 16, &x, &y);
    return isImageOpaqueAt(s_field.objects.objectImage(instance.objectImage), screenX, screenY, x, y, s_imageScale);
}

bool hitDoorImages(const MapObject& door, int screenX, int screenY) {
    for (uint16_t d : door.doors) {
        if (d == kNoMapObject) break;
        if (d >= s_field.doorCount) continue;
        const DoorRecord& record = s_field.doors[d];
        int x = 0, y = 0;
        // Door records count in cells, so they are scaled first: cell (3, 5) has its centre at 3 *
        // 64 + 32 = 224 and 5 * 32 + 16 = 176.
        mapToScreen(record.x * 64 + 32, record.y * 32 + 16, &x, &y);
        if (isImageOpaqueAt(doorImage(s_field, d), screenX, screenY, x, y, s_imageScale)) return true;
    }
    return false;
}
