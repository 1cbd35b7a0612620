// Map files of the old and new forms with doors, areas and their events, map objects with
// texts and monster kinds, behind the choice byte of the target.
#include "testkit/map_writer.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Puts the target's choice byte before the map; the map's own bytes, and offsets counted from its
// start, stay as the writer made them.
std::vector<uint8_t> behind(uint8_t choice, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Builds the same small map for whichever format is asked, so the seeds differ only in how the
// writer lays it out and in their choice byte.
testkit::MapFile seedMap(int format) {
    testkit::MapFile m;
    m.formatIndex = format;
    m.tableCode = 1;
    m.width = 5;
    m.height = 4;
    // Each of the three grids needs width times height cells, here 5 * 4 = 20; a change of size
    // must change all three.
    m.block.assign(20, 0);
    m.block[6] = 1;
    m.ground.assign(20, 3);
    m.objects.assign(20, 0);
    m.objects[7] = 0x4000;
    m.doors = {{1, 2, 0, 7}};
    m.monsters = {0, 1};
    testkit::MapEvent event;
    event.block = {1, 2, 3};
    event.records = {{std::vector<uint8_t>(32, 0), {9, 9}}};
    testkit::MapEventItem item;
    item.recordsA = {{std::vector<uint8_t>(32, 0), {}}};
    event.groups = {{{4}, {item}}};
    m.areas = {{1, "Square", {}, {event}}, {9, "Gate", {}, {}}};
    // The two entries use slots 0 and 5, so slots 1 to 4 are left without an entry.
    testkit::MapObjectEntry door;
    door.slot = 0;
    door.kind = 2;
    door.right = 128;
    door.bottom = 64;
    testkit::MapObjectEntry area;
    area.slot = 5;
    area.kind = 12;
    area.level = 3;
    area.text = "a note";
    m.mapObjects = {door, area};
    return m;
}

}  // namespace

DV_FUZZ_SEEDS(map_file) {
    out.push_back({"format20", behind(0, testkit::writeMapFile(seedMap(20)))});
    // 0x83 is 3 with the top bit set, so this seed and the format48 one share their lower bits.
    out.push_back({"format29", behind(0x83, testkit::writeMapFile(seedMap(29)))});
    out.push_back({"format48", behind(3, testkit::writeMapFile(seedMap(48)))});
    out.push_back({"format51", behind(5, testkit::writeMapFile(seedMap(51)))});
}
