/*
 * Adds the demo door, chest and trap to a map whose cell layers are already sized. The door's
 * cell, blocking, door entry and instance must agree on place and number. Oldharbor calls this
 * after assigning its lists, which would otherwise discard these entries, and before
 * addMinimapPortals, which takes slots above the highest used.
 */
#include "tools/databuild/map_action_objects.h"

#include "engine/core/byte_order.h"
#include "testkit/demo_action_objects.h"

namespace databuild {

namespace {

// The box covers one cell with inclusive edges: cell (2, 3) gives x 128 to 191 and y 96 to 127.
testkit::MapObjectEntry bareObject(uint16_t slot, uint16_t kind, int cx, int cy, const char* name) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = kind;
    o.name = name;
    o.left = cx * 64;
    o.top = cy * 32;
    o.right = (cx + 1) * 64 - 1;
    o.bottom = (cy + 1) * 32 - 1;
    o.record.assign(160, 0);
    writeI16LE(o.record.data() + 24, -1);  // no link
    return o;
}

}  // namespace

void addActionObjects(testkit::MapFile& m, int side, uint16_t doorInstanceCell, uint16_t gateImage) {
    using namespace testkit;
    const int cx = kDemoDoorCellX, cy = kDemoDoorCellY;
    m.objects[cy * side + cx] = static_cast<uint16_t>(doorInstanceCell + kDemoDoorInstance);
    m.block[cy * side + cx] = 1;
    m.doors.push_back({static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), kDemoDoorInstance, gateImage});
    m.objectSection.instances.push_back(
        {kDemoDoorInstance, static_cast<uint16_t>(cx * 64 + 32), static_cast<uint16_t>(cy * 32 + 16), gateImage, {}, 1});

    // The box grows to three cells by three, one to each side and two upward, while the bottom
    // stays at the door cell's lower edge.
    MapObjectEntry door = bareObject(kDemoDoorObject, 2, cx, cy, "Cellar Door");
    door.left = (cx - 1) * 64;
    door.right = (cx + 2) * 64 - 1;
    door.top = (cy - 2) * 32;
    writeU16LE(door.record.data() + 96, 0xffff);  // no holder
    writeU16LE(door.record.data() + 100, kDemoDoorState);
    m.mapObjects.push_back(door);

    MapObjectEntry chest = bareObject(kDemoChestObject, 100, kDemoChestCellX, kDemoChestCellY, "Sea Chest");
    writeU16LE(chest.record.data() + 60, kDemoChestId);
    m.mapObjects.push_back(chest);

    MapObjectEntry trap = bareObject(kDemoTrapObject, 11, kDemoTrapCellX, kDemoTrapCellY, "Snare");
    writeU16LE(trap.record.data() + 64, kDemoTrapLevel);
    m.mapObjects.push_back(trap);
}

}  // namespace databuild
