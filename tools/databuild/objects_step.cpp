// The object images of the demo maps' sets, drawn in code: a gate whose blocking mask
// closes its cell and the two beside it, shut in its first frame and open in its second,
// and a house, both upright and with the shadows they cast; the sets' empty building
// folders; and "data/checkObjectData.dat" with the number of files of each set.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/map_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

struct DemoSet {
    int number;
    const char* folder;
};
// The sets the two demo maps name (maps_step.cpp): Oldharbor and Grassland.
constexpr DemoSet kSets[] = {{10, "Oldharbor"}, {0, "Grassland"}};

// The value word's bit 0 stands an object upright: it is sorted with the actors row by row
// instead of lying under them.
constexpr uint32_t kUprightObject = 1;

// The shadow a picture casts on the ground with the light from the upper left: each pixel
// of its silhouette slides right and folds down toward its bottom row. The mask shares the
// frame's anchor, so its bottom row meets the picture's.
testkit::Bytes castShadow(const Picture& p, int originX, int originY) {
    const int lean = p.height * 3 / 5, fold = p.height / 3;
    const int width = p.width + lean, height = fold + 1;
    std::vector<uint8_t> covered(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.pixels[static_cast<size_t>(y) * p.width + x] == kTransparent) continue;
            const int up = p.height - 1 - y;  // rows above the bottom
            const int sx = x + up * lean / p.height, sy = fold - up * fold / p.height;
            covered[static_cast<size_t>(sy) * width + sx] = 1;
        }
    return testkit::buildMaskFrame(width, height, originX, originY - (p.height - 1 - fold), covered);
}

// The gate with its leaves swung back against the posts.
Picture openGate() {
    Picture p = gate();
    for (int y = 0; y < p.height; ++y)
        for (int x = 24; x <= 71; ++x) p.set(x, y, kTransparent);
    return p;
}

testkit::ObjectSpec withShadows(testkit::ObjectSpec spec, const std::vector<Picture>& frames, int originX,
                                int originY) {
    spec.body.shadow = true;
    for (const Picture& f : frames) spec.body.shadowFrames.push_back(castShadow(f, originX, originY));
    spec.objectValue = kUprightObject;
    return spec;
}

std::string objectFile(const char* set, int image) {
    char name[32];
    std::snprintf(name, sizeof name, "sn__object_%.4d.rso", image);
    return std::string("data/mapset/") + set + "/Objects/" + name;
}

}  // namespace

bool buildObjectImages(const BuildContext& ctx) {
    try {
        const std::vector<Picture> gateFrames{gate(), openGate()};
        const testkit::ObjectSpec gateSpec =
            withShadows(testkit::maskedObject(eightBitBody(gateFrames, 48, 76), {{-1, 0, 3}}), gateFrames, 48, 76);
        testkit::ObjectSpec plainHouse;
        plainHouse.body = eightBitBody(house(), 48, 90);
        const testkit::ObjectSpec houseSpec = withShadows(plainHouse, {house()}, 48, 90);
        const testkit::Bytes gateFile = testkit::buildObjectFile(gateSpec);
        const testkit::Bytes houseFile = testkit::buildObjectFile(houseSpec);
        std::vector<testkit::ObjectSetFileCounts> counts;
        for (const DemoSet& s : kSets) {
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoGateImage), gateFile);
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoHouseImage), houseFile);
            testkit::makeMapSetFolders(ctx.gameFolder, s.folder);
            counts.push_back({s.number, 2, 0, 0});
        }
        testkit::writeDataFile(ctx.gameFolder, "data/checkObjectData.dat", testkit::writeObjectCounts(counts));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "object images: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
