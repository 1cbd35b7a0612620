// The world map's button layout as the demo writes it, one with a quoted note and one cut
// inside its last row.
#include "testkit/wm_config_writer.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

DV_FUZZ_SEEDS(wm_config) {
    const std::string demo = testkit::writeWorldMapConfig(testkit::demoWorldMapConfig());
    out.push_back({"demo", bytes(demo)});
    std::vector<testkit::WorldMapConfigRowSpec> quoted = testkit::demoWorldMapConfig();
    quoted[0].note = "a \"tab\", quoted";
    out.push_back({"quoted_note", bytes(testkit::writeWorldMapConfig(quoted))});
    out.push_back({"cut_row", bytes(demo.substr(0, demo.size() - 9))});
}
