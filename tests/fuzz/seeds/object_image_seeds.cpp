// Object files (objects and buildings, every mode, with layers and an information block) and
// image sets of both depths: the two formats the target feeds to every loader.
#include <string>

#include "testkit/picture_writers.h"
#include "tests/fuzz/seeds/seeds.h"

// Builds object files for every pairing of three modes, object or building, and two body versions,
// which gives 3 * 2 * 2 = 12 seeds, and then one object whose frame list repeats a frame. Two
// image sets follow, one with direct 16-bit pixels and one with 8-bit indexes and a palette. No
// selector byte is put in front, so each seed is exactly the file its writer returns.
DV_FUZZ_SEEDS(object_image) {
    for (const uint32_t mode : {1u, 2u, 3u})
        for (const bool building : {false, true})
            for (const int version : {1, 2}) {
                testkit::ObjectSpec o;
                o.body = testkit::sampleSpriteBody(8, 4, true, false, false, version);
                o.building = building;
                o.mode = mode;
                o.speed = 4 + mode;
                o.objectValue = 0x1234;
                testkit::ObjectLayerSpec l;
                l.level = 3;
                l.values = {1, 2, 3};
                l.shorts = {4, 5, 6};
                // One filled layer is followed by a default one, so a reader meets both in the
                // same file.
                o.layers = {l, testkit::ObjectLayerSpec{}};
                o.info = {'i', 'n', 'f', 'o', 0, 1, 2, 3};
                o.block2 = {9, 9};
                out.push_back({std::string(building ? "building" : "object") + "_v" + std::to_string(version) +
                                   "_mode" + std::to_string(mode),
                               testkit::buildObjectFile(o)});
            }
    testkit::ObjectSpec shared;
    shared.body = testkit::sampleSpriteBody(8, 3, true, false, false);
    // Four entries refer to frames 0 to 2, with frame 0 named twice, while the storage order runs
    // backwards; index and stored position therefore differ.
    shared.body.frameIndex = {2, 0, 1, 0};
    shared.body.storageOrder = {2, 1, 0};
    out.push_back({"object_shared_frames", testkit::buildObjectFile(shared)});
    testkit::SmiSpec wide;
    wide.bitsPerPixel = 16;
    // The pixel count must be width times height, here 3 * 2 = 6. Direct pixels go in the first
    // list and the index list stays empty; the 8-bit set does the reverse.
    wide.images.push_back({3, 2, {1, 2, 3, 0x7C00, 0x03E0, 0x001F}, {}});
    wide.images.push_back({1, 1, {0x7FFF}, {}});
    out.push_back({"image_set_16bit", testkit::buildImageSetFile(wide)});
    testkit::SmiSpec narrow;
    narrow.bitsPerPixel = 8;
    narrow.images.push_back({2, 3, {}, {1, 2, 3, 4, 5, 6}});
    narrow.images.push_back({4, 1, {}, {7, 8, 9, 10}});
    // Multiplying by 257 repeats the index in both bytes: 1 gives 0x0101 and 255 gives 0xFFFF, the
    // largest value that still fits 16 bits.
    for (int i = 0; i < 256; ++i) narrow.palette.push_back(static_cast<uint16_t>(i * 257));
    out.push_back({"image_set_8bit", testkit::buildImageSetFile(narrow)});
}
