// Animation files: both versions and depths, both mirror layouts, actions of every direction
// kind with step offsets, per-direction values, empty records and linked actions.
#include <string>

#include "testkit/picture_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(anim) {
    for (const int bits : {16, 8})
        for (const int version : {1, 2})
            for (const int layout : {0, 1})
                for (const bool layers : {false, true})
                    out.push_back({std::to_string(bits) + "bit_v" + std::to_string(version) + "_layout" +
                                       std::to_string(layout) + (layers ? "_layers" : ""),
                                   testkit::buildAnimationFile(
                                       testkit::sampleAnimation(bits, version, layout, layers))});
    // Frame numbers sharing stored frames, stored in reverse order.
    for (const int bits : {16, 8}) {
        testkit::AnimationSpec shared = testkit::sampleAnimation(bits, 2, 1, true);
        shared.body.frameIndex = {5, 4, 3, 2, 1, 0, 0, 5};
        shared.body.storageOrder = {5, 4, 3, 2, 1, 0};
        out.push_back({"shared_frames_" + std::to_string(bits) + "bit", testkit::buildAnimationFile(shared)});
    }
    testkit::AnimationSpec one = testkit::sampleAnimation(8, 2, 0, false);
    one.headerBitsPerPixel = 1;
    out.push_back({"bits_per_pixel_1", testkit::buildAnimationFile(one)});
    testkit::AnimationSpec noActions = testkit::sampleAnimation(16, 2, 1, true);
    noActions.actions.clear();
    out.push_back({"no_actions", testkit::buildAnimationFile(noActions)});
}
