// The minimap pictures of the two demo maps, "[1]Oldharbor.rmd.tga" and
// "[2]Grassland.rmd.tga", beside the map files in the scenario's map folder.
#include <cstdio>
#include <exception>
#include <string>

#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "tools/databuild/minimap_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildMinimapPictures(const BuildContext& ctx) {
    const std::string folder = "data/scenario/Dusk Vale/map/";
    try {
        for (const auto& [number, file] : {std::pair{1, "[1]Oldharbor.rmd"}, std::pair{2, "[2]Grassland.rmd"}}) {
            const Picture p = drawMinimapPicture(demoMapFile(number));
            testkit::writeDataFile(ctx.gameFolder, folder + file + ".tga", testkit::buildTga16(p.width, p.height, p.pixels));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "minimap pictures: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
