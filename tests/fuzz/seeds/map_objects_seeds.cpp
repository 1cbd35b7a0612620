// Objects sections with placements in bands, building instances with attachments and
// building placements with frames, behind the choice byte of the target.
#include "testkit/map_writer.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> behind(uint8_t choice, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

testkit::MapObjectsSection seedSection() {
    testkit::MapObjectsSection s;
    s.placements = {{64, 20, 1, 0}, {300, 40, 0, 0}, {90, 300, 2, 0}};
    s.groundBands = {{0, 0}, {256, 2}, {512, 3}};
    s.sortedBands = {{0, 0}, {128, 1}};
    s.upperBands = {{0, 3}};
    s.instances = {{0, 32, 16, 4, {{5, 1, -1}, {6, 0, 0}}, 1}, {9999, 640, 320, 0, {}, 0}};
    s.buildings = {{0, 7, 1, {1, 2}, {{8, 4, 4}}}, {254, 3007, 0, {}, {}}};
    return s;
}

}  // namespace

DV_FUZZ_SEEDS(map_objects) {
    out.push_back({"empty", behind(0, testkit::writeObjectsSection({}))});
    out.push_back({"section", behind(2, testkit::writeObjectsSection(seedSection()))});
    out.push_back({"id_mode", behind(0x81, testkit::writeObjectsSection(seedSection()))});
}
