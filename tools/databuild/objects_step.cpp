// The object images of the demo maps' sets, drawn in code: a gate whose blocking mask
// closes its cell and the two beside it, shut in its first frame and open in its second,
// and a house, both upright and with the shadows they cast; the decorations placed around
// them (a barrel and a lamp post standing, a drain grate lying flat); the sets' empty
// building folders; and "data/checkObjectData.dat" with the number of files of each set.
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

testkit::ObjectSpec withShadows(testkit::ObjectSpec object, const std::vector<Picture>& frames, int originX,
                                int originY) {
    object.body.shadow = true;
    for (const Picture& f : frames) object.body.shadowFrames.push_back(castShadow(f, originX, originY));
    object.objectValue = kUprightObject;
    return object;
}

std::string objectFile(const char* set, int image, const char* extension = "rso") {
    char name[32];
    std::snprintf(name, sizeof name, "sn__object_%.4d.%s", image, extension);
    return std::string("data/mapset/") + set + "/Objects/" + name;
}

Picture barrel() {
    Picture p(26, 32, kTransparent);
    const uint16_t wood = rgb(138, 90, 46), hoop = rgb(70, 70, 76);
    fillBox(p, 3, 1, 22, 30, wood);
    fillBox(p, 1, 6, 24, 25, wood);
    for (int y : {4, 15, 26}) fillBox(p, 1, y, 24, y + 1, hoop);
    for (int x : {7, 13, 19}) fillBox(p, x, 2, x, 29, rgb(110, 70, 34));
    return p;
}

Picture lampPost() {
    Picture p(20, 96, kTransparent);
    const uint16_t iron = rgb(48, 52, 60);
    fillBox(p, 8, 20, 11, 93, iron);
    fillBox(p, 5, 90, 14, 95, iron);
    fillBox(p, 3, 4, 16, 19, iron);
    fillBox(p, 5, 6, 14, 17, rgb(255, 222, 120));
    fillBox(p, 7, 0, 12, 3, iron);
    return p;
}

Picture grate() {
    Picture p(40, 20, kTransparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, dy = 2 * (y - 10);
            if (dx * dx + dy * dy < 380) p.set(x, y, (x % 5 == 0 || y % 4 == 0) ? rgb(58, 58, 64) : rgb(24, 24, 30));
        }
    return p;
}

testkit::Bytes decorationFile(const Picture& p, int originX, int originY, bool upright) {
    testkit::ObjectSpec object;
    object.body = eightBitBody(p, originX, originY);
    if (upright) object = withShadows(object, {p}, originX, originY);
    return testkit::buildObjectFile(object);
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
        const testkit::Bytes barrelFile = decorationFile(barrel(), 13, 30, true);
        const testkit::Bytes lampFile = decorationFile(lampPost(), 10, 94, true);
        const testkit::Bytes grateFile = decorationFile(grate(), 20, 10, false);
        std::vector<testkit::ObjectSetFileCounts> counts;
        for (const DemoSet& s : kSets) {
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoGateImage), gateFile);
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoHouseImage), houseFile);
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoBarrelImage, "rfo"), barrelFile);
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoLampImage, "rfo"), lampFile);
            testkit::writeDataFile(ctx.gameFolder, objectFile(s.folder, kDemoGrateImage, "rfo"), grateFile);
            testkit::makeMapSetFolders(ctx.gameFolder, s.folder);
            counts.push_back({s.number, 2, kDemoDecorationImages, 0});
        }
        testkit::writeDataFile(ctx.gameFolder, "data/checkObjectData.dat", testkit::writeObjectCounts(counts));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "object images: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
