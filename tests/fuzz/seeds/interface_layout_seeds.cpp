// The demo window's four layouts, variants with other record sizes and versions, the demo
// capa catalogue and preset file, each behind the byte that picks its reader.
#include "testkit/layout_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {
// The tag stays outside the file's own bytes: 0 goes before a window layout, 1 before a capa file
// and 2 before a preset file.
std::vector<uint8_t> tagged(uint8_t tag, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed{tag};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}
}  // namespace

DV_FUZZ_SEEDS(interface_layout) {
    out.push_back({"frame", tagged(0, testkit::makeLayoutFile(testkit::demoFrameLayout()))});
    out.push_back({"character", tagged(0, testkit::makeLayoutFile(testkit::demoCharacterLayout()))});
    out.push_back({"title", tagged(0, testkit::makeLayoutFile(testkit::demoTitleLayout()))});
    out.push_back({"detail", tagged(0, testkit::makeLayoutFile(testkit::demoDetailLayout()))});
    // Begins as a copy of the frame layout, so whatever is not replaced below stays as in the
    // demo. The text list is replaced whole and ends with a single entry.
    testkit::LayoutFile odd = testkit::demoFrameLayout();
    odd.version = 1;
    odd.headerSize = 60;
    odd.textRecordSize = 44;
    odd.childRecordSize = 36;
    odd.extraSections = {{12, 3}};
    odd.texts = {{"Odd_Text", 1, 2, 3, 4, 0, 1, "text"}};
    out.push_back({"frame_odd_sizes", tagged(0, testkit::makeLayoutFile(odd))});
    out.push_back({"capa", tagged(1, testkit::makeCapaFile(testkit::demoCapaFile()))});
    out.push_back({"presets", tagged(2, testkit::makePresetFile(testkit::demoPresetIds(), 1))});
    testkit::Pack p;
    // Each count must match what follows it: the map of three takes Preset_Index, extra and data,
    // the array of two takes "a" and the raw bytes, and data wraps four one-element arrays around
    // a map of two pairs.
    p.map(3).str("Preset_Index").integer(-3).str("extra").array(2).str("a").raw({0xC4, 1, 7}).str("data").array(1).array(1);
    p.array(1).array(1).map(2).str("capaID").integer(70000).str("note").raw({0xC0});
    out.push_back({"presets_forms", tagged(2, p.bytes)});
}
