// The object images of the demo maps' sets, drawn in code: a gate whose blocking mask
// closes its cell and the two beside it, and a house; the sets' empty building folders;
// and "data/checkObjectData.dat" with the number of files of each set.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/map_writer.h"
#include "testkit/picture_writers.h"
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

std::string objectFile(const char* set, int image) {
    char name[32];
    std::snprintf(name, sizeof name, "sn__object_%.4d.rso", image);
    return std::string("data/mapset/") + set + "/Objects/" + name;
}

}  // namespace

bool buildObjectImages(const BuildContext& ctx) {
    try {
        testkit::ObjectSpec gateSpec = testkit::maskedObject(eightBitBody(gate(), 48, 76), {{-1, 0, 3}});
        testkit::ObjectSpec houseSpec;
        houseSpec.body = eightBitBody(house(), 48, 90);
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
