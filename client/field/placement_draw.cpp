// Decorations are found through the band tables rather than a scan of all placements, so a
// map with thousands of them costs only the bands the view touches.
#include <bitset>

#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/object_draw.h"
#include "client/field/view_globals.h"
#include "engine/core/text_log.h"

namespace {

// Each placement, instance and building placement writes one line the first time it is
// drawn after a map load, so that a picture missing from a map can be traced to its slot.
std::bitset<kObjectPlacementCapacity> s_placementLogged;
std::bitset<kObjectInstanceCapacity> s_instanceLogged;
std::bitset<kBuildingPlacementCapacity> s_buildingLogged;

void drawBand(const PlacementBand* bands) {
    const cOBJECT& o = s_field.objects;
    const PlacementRange r = o.placementsInView(bands, s_worldViewRect);
    for (int i = r.first; i < r.end; ++i)
        if (isPlacementInView(o.placements[i], s_worldViewRect)) drawPlacement(i);
}

}  // namespace

int collectPlacements(DrawEntry* out, int capacity, const IntRect& view) {
    const cOBJECT& o = s_field.objects;
    const PlacementRange r = o.placementsInView(o.sortedBands, view);
    int n = 0;
    for (int i = r.first; i < r.end && n < capacity; ++i)
        if (isPlacementInView(o.placements[i], view)) out[n++] = {o.placements[i].y, i};
    return n;
}

void drawPlacement(int index) {
    const cOBJECT& o = s_field.objects;
    if (index < 0 || index >= o.placementCount) return;
    const Placement& p = o.placements[index];
    cOBJ_ANM* image = o.fieldObjectImages.get(p.image);
    if (!image) return;
    const int x = worldToScreenX(p.x), y = worldToScreenY(p.y);
    image->PutShadow(x, y);
    image->Put(x, y);
    if (!s_placementLogged[index]) {
        s_placementLogged[index] = true;
        writeLog("PUTT %d ser=%d cnt=%d x=%d y=%d", index, p.image, o.placementCount, x, y);
    }
}

void drawGroundPlacements() { drawBand(s_field.objects.groundBands); }
void drawUpperPlacements() { drawBand(s_field.objects.upperBands); }

bool logFirstInstanceDraw(int instance) {
    if (instance < 0 || instance >= kObjectInstanceCapacity || s_instanceLogged[instance]) return false;
    s_instanceLogged[instance] = true;
    return true;
}

bool logFirstBuildingDraw(int id) {
    if (id < 0 || id >= kBuildingPlacementCapacity || s_buildingLogged[id]) return false;
    s_buildingLogged[id] = true;
    return true;
}

void resetObjectDrawLog() {
    s_placementLogged.reset();
    s_instanceLogged.reset();
    s_buildingLogged.reset();
}
