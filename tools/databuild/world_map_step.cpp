// The world map's tables, "data/interface/game/wm_field.csv", "wm_dungeon.csv" and
// "wm_road.csv": one area for each demo map (sources/maps.txt), the roads between them with
// their lengths, and no dungeons yet; its button layout "wm_config.csv" and its pictures
// "worldMap.sd" (world_map_art.cpp).
#include <exception>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/wm_config_writer.h"
#include "testkit/world_map_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool writeWorldMapSprite(const std::string& path);

namespace {

using testkit::WorldMapAreaRow;
using testkit::WorldMapRoadRow;

// Oldharbor's road to Grassland is shorter than the way round through Rainquay, so the
// quest routes from the harbour lead straight through Grassland's portal.
std::vector<WorldMapAreaRow> demoAreas() {
    return {
        {.id = 1, .map = 1, .code = "Old", .x0 = 120, .y0 = 300, .x1 = 262, .y1 = 382, .iconX = 180, .iconY = 330,
         .icon = 1, .lowLevel = 1, .highLevel = 10},
        {.id = 2, .map = 2, .code = "Gra", .x0 = 300, .y0 = 260, .x1 = 442, .y1 = 342, .iconX = 360, .iconY = 290,
         .lowLevel = 5, .highLevel = 15},
        {.id = 3, .map = 3, .code = "Fro", .x0 = 480, .y0 = 120, .x1 = 622, .y1 = 202, .iconX = 540, .iconY = 150,
         .lowLevel = 20, .highLevel = 30},
        {.id = 4, .map = 4, .code = "Rai", .x0 = 300, .y0 = 420, .x1 = 442, .y1 = 502, .iconX = 360, .iconY = 450,
         .icon = 1, .lowLevel = 10, .highLevel = 20},
    };
}

std::vector<WorldMapRoadRow> demoRoads() {
    return {
        {1, 0, 1, 30, {262, 340, 280, 320, 300, 300}},
        {2, 1, 2, 40, {442, 280, 460, 240, 480, 200}},
        {3, 0, 3, 25, {190, 382, 240, 430, 300, 460}},
        {4, 3, 1, 20, {370, 420, 370, 380, 370, 342}},
    };
}

}  // namespace

bool buildWorldMap(const BuildContext& ctx) {
    try {
        testkit::writeWorldMapFiles(ctx.gameFolder, demoAreas(), {}, demoRoads());
        testkit::writeWorldMapConfigFile(ctx.gameFolder, testkit::demoWorldMapConfig());
    } catch (const std::exception&) {
        return false;
    }
    return plat::fileExists(ctx.gameFolder + "/data/interface/game/wm_road.csv") &&
           writeWorldMapSprite(ctx.gameFolder + "/data/interface/game/worldMap.sd");
}

}  // namespace databuild
