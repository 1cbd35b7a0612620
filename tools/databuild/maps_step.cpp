// The demo world's two maps in the scenario's map folder, under the names the game server
// sends when it moves a player there: "[1]Oldharbor.rmd" in an old form (3.9: doors, short
// header and map-object records, nothing scrambled) and "[2]Grassland.rmd" in the newest
// (6.1: scrambled with its table code). Each has ground and object cells, blocked cells, a
// door, areas with an event, a door object and an event area, its building instances (a
// house and a gate, whose images the object step draws) and its monster kinds. The
// warehouse gate of Oldharbor is keyed.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "testkit/map_writer.h"
#include "tools/databuild/map_action_objects.h"
#include "tools/databuild/minimap_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr char kScenarioTitle[] = "Dusk Vale";
constexpr int kSide = 40;
constexpr uint16_t kNoGround = 0x8000;
constexpr uint16_t kInstanceCell = 0x4000;
constexpr uint16_t kDoorInstanceCell = 0x1000;

struct Building {
    uint16_t slot, cellX, cellY, image;
};

// The objects section: no placements, empty band tables, the building instances standing
// at their cells' centres with their shadows, no building placements.
testkit::MapObjectsSection objectsSection(const std::vector<Building>& instances) {
    testkit::MapObjectsSection section;
    for (const Building& b : instances)
        section.instances.push_back({b.slot, static_cast<uint16_t>(b.cellX * 64 + 32),
                                     static_cast<uint16_t>(b.cellY * 32 + 16), b.image, {}, 1});
    return section;
}

// Decorations: the upright ones in the sorted band, the flat ones after them in the ground
// band; each band table ends with a band that starts below every map, so that a walk stops
// at its own placements, and the upper band holds none.
void decorate(testkit::MapObjectsSection& section, const std::vector<testkit::MapPlacement>& upright,
              const std::vector<testkit::MapPlacement>& flat) {
    constexpr int32_t kPastEveryMap = 60000;
    const int32_t sorted = static_cast<int32_t>(upright.size());
    const int32_t total = sorted + static_cast<int32_t>(flat.size());
    section.placements = upright;
    section.placements.insert(section.placements.end(), flat.begin(), flat.end());
    section.sortedBands = {{0, 0}, {kPastEveryMap, sorted}};
    section.groundBands = {{0, sorted}, {kPastEveryMap, total}};
    section.upperBands = {{kPastEveryMap, total}};
}

testkit::MapEvent smallEvent() {
    testkit::MapEvent e;
    e.block = testkit::Bytes(4, 1);
    e.records = {{testkit::Bytes(32, 0), testkit::Bytes(6, 0)}};
    return e;
}

// The box of a cell in map pixels, widened by `margin` cells.
void cellBox(testkit::MapObjectEntry& o, int cx, int cy, int margin) {
    o.left = (cx - margin) * 64;
    o.top = (cy - margin) * 32;
    o.right = (cx + margin + 1) * 64 - 1;
    o.bottom = (cy + margin + 1) * 32 - 1;
}

testkit::MapObjectEntry doorObject(uint16_t slot, int cx, int cy, const char* name, uint16_t keyItem = 0xffff) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = 2;
    o.name = name;
    cellBox(o, cx, cy, 1);
    o.record.assign(160, 0);
    writeI16LE(o.record.data() + 24, -1);  // no link
    writeU16LE(o.record.data() + 96, keyItem);  // 0xffff: none
    writeU16LE(o.record.data() + 100, 0x0002);  // passable
    return o;
}

testkit::MapObjectEntry eventArea(uint16_t slot, int cx, int cy, uint16_t instance, const char* name,
                                  const char* text) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = 12;
    o.name = name;
    cellBox(o, cx, cy, 2);
    o.record.assign(160, 0);
    writeI16LE(o.record.data() + 24, -1);
    writeU16LE(o.record.data() + 60, instance);
    writeU16LE(o.record.data() + 62, 1);  // its name is shown over the building while hovered
    o.text = text;
    return o;
}

// A map of kSide x kSide cells whose ground repeats the first tileCount tiles of its set.
// A place marked on the ground (kind 3) by the marker set's action of its category; linked,
// so that it is drawn.
testkit::MapObjectEntry groundMarker(uint16_t slot, int cx, int cy, int category, const char* name) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = 3;
    o.name = name;
    cellBox(o, cx, cy, 0);
    o.record.assign(160, 0);
    o.record[23] = static_cast<uint8_t>(category << 3);
    writeI16LE(o.record.data() + 24, 1);
    return o;
}

// A portal (kind 7): its swirl is drawn while the map's flags allow portals.
testkit::MapObjectEntry portal(uint16_t slot, int cx, int cy, const char* name) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = 7;
    o.name = name;
    cellBox(o, cx, cy, 0);
    o.record.assign(160, 0);
    writeI16LE(o.record.data() + 24, -1);
    return o;
}

testkit::MapFile baseMap(int format, int number, const char* name, int mapSet, int tileCount) {
    testkit::MapFile m;
    m.formatIndex = format;
    m.tableCode = 1;
    m.width = m.height = kSide;
    m.name = name;
    m.mapSet = mapSet;
    m.mapNumber = number;
    m.music = static_cast<uint16_t>(number);
    const size_t cells = kSide * kSide;
    m.ground.assign(cells, 0);
    m.objects.assign(cells, 0);
    m.block.assign(cells, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) m.ground[y * kSide + x] = static_cast<uint16_t>((x * 7 + y * 3) % tileCount);
    return m;
}

void block(testkit::MapFile& m, int x, int y) { m.block[y * kSide + x] = 1; }

testkit::MapFile oldharbor() {
    testkit::MapFile m = baseMap(29, 1, "Oldharbor", 10, 6);
    // The harbour water along the top: no ground, not walkable.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kSide; ++x) {
            m.ground[y * kSide + x] = kNoGround;
            block(m, x, y);
        }
    for (int x = 14; x < 18; ++x) block(m, x, 15);  // crates on the quay
    m.objects[10 * kSide + 20] = kInstanceCell + 0;     // the harbour master's house
    m.objects[20 * kSide + 10] = kDoorInstanceCell + 1;  // the warehouse gate
    block(m, 20, 10);
    m.doors = {{10, 20, 1, kDemoGateImage}};
    m.monsters = {0};
    m.areas = {{0, "Harbor Square", {}, {smallEvent()}}, {1, "Pier", {}, {}}};
    // The gate stays shut to those without its key (the server may hold it open).
    m.mapObjects = {doorObject(0, 10, 20, "Warehouse Gate", kWarehouseKeyItem),
                    eventArea(1, 20, 11, 0, "Harbor Master", "The harbor master keeps the ledgers."),
                    groundMarker(2, 16, 18, 1, "Quay")};
    m.objectSection = objectsSection({{0, 20, 10, kDemoHouseImage}, {1, 10, 20, kDemoGateImage}});
    // Lamp posts and barrels on the square below the house and around the middle, one barrel
    // just behind Tessel's place; drain grates in the cobbles.
    decorate(m.objectSection,
             {{1216, 420, kDemoLampImage}, {1452, 452, kDemoBarrelImage}, {1500, 590, kDemoBarrelImage},
              {1152, 640, kDemoLampImage}, {1420, 700, kDemoBarrelImage}},
             {{1392, 500, kDemoGrateImage}, {1376, 700, kDemoGrateImage}});
    addActionObjects(m, kSide, kDoorInstanceCell, kDemoGateImage);
    addMinimapPortals(m);  // the portal east to Grassland
    return m;
}

testkit::MapFile grassland() {
    testkit::MapFile m = baseMap(51, 2, "Grassland", 0, 8);
    for (int y = 8; y < 16; ++y) block(m, 25, y);  // a hedge
    block(m, 5, 5);
    block(m, 6, 5);
    m.objects[12 * kSide + 30] = kDoorInstanceCell + 0;  // the field gate
    m.objects[30 * kSide + 12] = kInstanceCell + 1;      // the old well
    block(m, 12, 30);
    m.doors = {{30, 12, 0, kDemoGateImage}};
    m.monsters = {0, 1};
    m.areas = {{3, "Meadow", {}, {}}, {4, "Old Well", {}, {smallEvent(), smallEvent()}}};
    m.mapFlags |= 1u << 6;  // portals are drawn
    m.mapObjects = {doorObject(0, 30, 12, "Field Gate"),
                    eventArea(1, 12, 31, 1, "Old Well", "Cool water rests deep in the old well."),
                    portal(2, 20, 20, "Meadow Portal")};
    m.objectSection = objectsSection({{0, 30, 12, kDemoGateImage}, {1, 12, 30, kDemoHouseImage}});
    addMinimapPortals(m);  // the portals back to Oldharbor and on to Frostfield
    return m;
}

}  // namespace

// The maps as written, for the steps that draw from them (the minimap pictures).
testkit::MapFile demoMapFile(int number) { return number == 1 ? oldharbor() : grassland(); }

bool buildMaps(const BuildContext& ctx) {
    const std::string folder = std::string("data/scenario/") + kScenarioTitle + "/map/";
    try {
        testkit::writeDataFile(ctx.gameFolder, folder + "[1]Oldharbor.rmd", testkit::writeMapFile(oldharbor()));
        testkit::writeDataFile(ctx.gameFolder, folder + "[2]Grassland.rmd", testkit::writeMapFile(grassland()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "maps: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
