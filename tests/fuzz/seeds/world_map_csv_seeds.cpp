// World-map tables as the writers lay them out: three areas with a dungeon and roads, a
// quoted code, and rows cut short.
#include "testkit/world_map_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Each text gets a NUL after it, the last one too, so an empty table keeps its place: "a" with two
// empty texts gives four bytes, the letter and three NULs. The NUL is added as a char because a
// "\0" literal would append nothing.
std::vector<uint8_t> joined(const std::string& fields, const std::string& dungeons, const std::string& roads) {
    std::string all = fields + '\0' + dungeons + '\0' + roads + '\0';
    return std::vector<uint8_t>(all.begin(), all.end());
}

}  // namespace

DV_FUZZ_SEEDS(world_map_csv) {
    using namespace testkit;
    const std::vector<WorldMapAreaRow> areas = {
        {.id = 0, .map = 1, .code = "Old", .x0 = 100, .y0 = 100, .x1 = 202, .y1 = 202, .iconX = 150, .iconY = 150,
         .icon = 2, .lowLevel = 1, .highLevel = 10},
        {.id = 1, .map = 2, .code = "Gra", .x0 = 300, .y0 = 100, .x1 = 402, .y1 = 202, .dungeons = {0}},
        {.id = 2, .map = 3, .code = "a,\"b", .x0 = 500, .y0 = 100, .x1 = 602, .y1 = 202},
    };
    // Area 1 lists dungeon 0; no area lists dungeon 1, whose disclosure is the largest 16-bit
    // value.
    const std::vector<WorldMapDungeonRow> dungeons = {{.id = 0, .maps = {20, 21, 23}, .lowLevel = 5, .highLevel = 9},
                                                      {.id = 1, .maps = {30}, .disclosure = 65535}};
    const std::vector<WorldMapRoadRow> roads = {{1, 0, 1, 7, {150, 150, 350, 150, 351}}, {2, 1, 2, 3, {}},
                                                {3, 0, 2, 20, {}}, {4, 1, 0, 1, {}}};
    const std::string f = writeWorldMapFields(areas), d = writeWorldMapDungeons(dungeons), r = writeWorldMapRoads(roads);
    out.push_back({"tables", joined(f, d, r)});
    // The cuts come before joined() adds its NULs, so each damaged table still ends at its own
    // terminator.
    out.push_back({"cut_rows", joined(f.substr(0, f.size() - 9), d.substr(0, 12), r.substr(0, r.size() / 2))});
    out.push_back({"areas_only", joined(f, "", "")});
}
