// Enciphered containers of the animations, as the target takes them: without their first four
// bytes (the target puts the magic there). Versions with short and long action heads, both
// depths, one to three offset tables, either table as the shadow, moved action records.
#include <string>

#include "testkit/picture_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(container) {
    auto add = [&out](const std::string& name, const testkit::AnimationSpec& d, const testkit::ContainerOptions& o) {
        const testkit::Bytes c = testkit::buildContainerFile(d, o);
        out.push_back({name, testkit::Bytes(c.begin() + 4, c.end())});
    };
    for (const int bits : {16, 8})
        for (const int version : {101, 102}) {
            const std::string base = std::to_string(bits) + "bit_v" + std::to_string(version);
            testkit::ContainerOptions o;
            o.version = version;
            add(base, testkit::sampleAnimation(bits, 2, 0, false), o);
            testkit::AnimationSpec shadowOnly = testkit::sampleAnimation(bits, 2, 0, true);
            shadowOnly.body.layer = false;
            shadowOnly.body.layerFrames.clear();
            shadowOnly.body.alphaFrames.clear();
            add(base + "_shadow", shadowOnly, o);
            testkit::AnimationSpec both = testkit::sampleAnimation(bits, 2, 0, true);
            both.body.alphaFrames.clear();
            add(base + "_shadow_layer", both, o);
            o.shadowIsLastTable = true;
            o.anmStart = 120;
            o.byte58 = 9;
            add(base + "_shadow_last", both, o);
        }
    testkit::AnimationSpec layerOnly = testkit::sampleAnimation(16, 2, 0, true);
    layerOnly.body.shadow = false;
    layerOnly.body.shadowFrames.clear();
    layerOnly.body.alphaFrames.clear();
    add("16bit_layer_only", layerOnly, {});
}
