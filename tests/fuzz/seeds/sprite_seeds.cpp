// Sprite files of every layout the loaders accept: both versions, 16-bit and 8-bit frames,
// with and without the shadow, one-colour and extra alpha layers.
#include <string>

#include "testkit/picture_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(sprite) {
    for (const int version : {1, 2})
        for (const int bits : {16, 8})
            for (int layers = 0; layers < 8; ++layers) {
                const bool shadow = layers & 1, layer = layers & 2, alpha = layers & 4;
                const testkit::SpriteBody body =
                    testkit::sampleSpriteBody(bits, 3 + layers % 3, shadow, layer, alpha, version);
                out.push_back({"v" + std::to_string(version) + "_" + std::to_string(bits) + "bit" +
                                   (shadow ? "_shadow" : "") + (layer ? "_layer" : "") + (alpha ? "_alpha" : ""),
                               testkit::buildSpriteFile(body)});
            }
    // Frame numbers sharing stored frames (the last one at offset[0]), stored in reverse.
    for (const int bits : {16, 8}) {
        testkit::SpriteBody shared = testkit::sampleSpriteBody(bits, 2, true, true, bits == 16);
        shared.frameIndex = {0, 1, 0};
        out.push_back({"shared_" + std::to_string(bits) + "bit", testkit::buildSpriteFile(shared)});
        shared.storageOrder = {1, 0};
        out.push_back({"shared_reversed_" + std::to_string(bits) + "bit", testkit::buildSpriteFile(shared)});
    }
    // An alpha block the stored file size says is not there; bits per pixel 1; no frames.
    testkit::SpriteBody past = testkit::sampleSpriteBody(16, 2, true, false, true);
    past.storedFileSize = 80;
    out.push_back({"alpha_past_stored_size", testkit::buildSpriteFile(past)});
    testkit::SpriteBody one = testkit::sampleSpriteBody(16, 2, false, false, false);
    testkit::Bytes oneBit = testkit::buildSpriteFile(one);
    oneBit[54] = 1;
    out.push_back({"bits_per_pixel_1", oneBit});
    out.push_back({"empty", testkit::buildSpriteFile(testkit::sampleSpriteBody(8, 0, true, true, false))});
}
