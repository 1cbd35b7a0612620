// The world map's tables, the area of a map, the area under a point and the road routes.
#include "client/panels/world_map_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/state/config_record.h"
#include "engine/core/text_log.h"
#include "testkit/temp_dir.h"
#include "testkit/world_map_writers.h"

namespace {

using testkit::WorldMapAreaRow;
using testkit::WorldMapDungeonRow;
using testkit::WorldMapRoadRow;

// Writes the area, dungeon and road tables as text into a temporary install folder, loads them
// into a fresh WorldMapData and checks what it answers. The tests follow the data's path: cells to
// rows, rows to scaled boxes and a neighbour graph, then the area of a map, the cheapest route and
// the press on an area. Loading depends on s_startDir and s_screenWidth, and the area lookup also
// on the map list and the current field file, so the fixture sets these globals before a test and
// puts them back or clears them after it.
class WorldMapTables : public ::testing::Test {
protected:
    void SetUp() override {
        s_screenWidth = 800;
        resetMapList();
        // A file name left by another test could match an area's code and give the hero an area
        // where none is expected.
        std::memset(s_field.fileName, 0, sizeof s_field.fileName);
        data = std::make_unique<WorldMapData>();
        // The old folder must be saved before the next line overwrites it.
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    }
    void TearDown() override {
        s_screenWidth = 800;
        resetMapList();
        std::memset(s_field.fileName, 0, sizeof s_field.fileName);
        // The temporary folder goes away with the fixture, so later tests must not be left
        // pointing at it.
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
    }
    // The three tables written as they stand into the install folder, then loaded.
    int loadTexts(const std::string& fields, const std::string& dungeons, const std::string& roads) {
        testkit::writeWorldMapTexts(dir.path(), fields, dungeons, roads);
        return data->load();
    }
    void loadRows(const std::vector<WorldMapAreaRow>& areas, const std::vector<WorldMapDungeonRow>& dungeons,
                  const std::vector<WorldMapRoadRow>& roads) {
        // ASSERT_EQ returns from this helper, not from the calling test, and is the reason the
        // helper returns void.
        ASSERT_EQ(loadTexts(testkit::writeWorldMapFields(areas), testkit::writeWorldMapDungeons(dungeons),
                            testkit::writeWorldMapRoads(roads)),
                  1);
    }
    // n plain areas 0..n-1 on maps 100 + i, each a 10-pixel box in a row.
    static std::vector<WorldMapAreaRow> plainAreas(int n) {
        std::vector<WorldMapAreaRow> out;
        for (int i = 0; i < n; ++i) {
            WorldMapAreaRow a;
            a.id = i;
            a.map = 100 + i;
            a.code = "A" + std::to_string(i);
            a.x0 = i * 20;
            a.y0 = 0;
            // The loader takes 2 off the far edge, so area 2, written as 40 to 52, is loaded as 40
            // to 50.
            a.x1 = i * 20 + 12;
            a.y1 = 12;
            out.push_back(a);
        }
        return out;
    }
    // An empty vector means no route. The work route is the search's scratch space and must come
    // back empty, so that each push was undone.
    std::vector<int> bestRoute(int from, int to) {
        auto work = std::make_unique<WorldMapRoute>();
        auto best = std::make_unique<WorldMapRoute>();
        data->findRoute(from, to, *work, *best);
        EXPECT_EQ(work->count, 0) << "the work route is left as it came";
        return std::vector<int>(best->areas, best->areas + best->count);
    }
    std::unique_ptr<WorldMapData> data;
    testkit::TempDir dir;
    char savedStart[sizeof s_startDir];
};

TEST_F(WorldMapTables, CellsQuotesListsAndScaling) {
    // The first row shows every column; the code holds a comma and a doubled quote.
    const std::string fields =
        "7,12,\"a,\"\"b\",100 100 202 202,0/1,9,50 60,3,10 20\r\n"
        "8,13,Bay,0 0 10 10,/,0,0 0,0,0 0\n";
    // In order: id, maps, level range and disclosure. The 65535 of the first row is read as
    // kWorldMapUndisclosed.
    const std::string dungeons = "1,300 301 302,5 9,65535\r\n2,400,1 2,0\r\n";
    // The ends 0 and 1 are row numbers, not ids, as the areas have the ids 7 and 8. The cells
    // after them are the length and the points.
    const std::string roads = "1,0,1,40,10 20 30 40 50\r\n";
    // 1219 x 100 / 800 is 152.375, cut to 152. Fractions of a pixel are cut as well: 60 becomes
    // 91.2 and then 91.
    s_screenWidth = 1219;  // 152 %
    ASSERT_EQ(loadTexts(fields, dungeons, roads), 1);
    ASSERT_EQ(data->areaCount, 2);
    const WorldMapArea& a = data->areas[0];
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.map, 12);
    EXPECT_STREQ(a.name, "a,\"b");
    EXPECT_EQ(a.x0, 152);
    EXPECT_EQ(a.y0, 152);
    // The 2 comes off before scaling: (202 - 2) x 152 / 100 = 304.
    EXPECT_EQ(a.x1, 304);
    EXPECT_EQ(a.y1, 304);
    ASSERT_EQ(a.dungeonCount, 2);
    EXPECT_EQ(a.dungeons[1], 1);
    EXPECT_EQ(a.column6, 9);
    EXPECT_EQ(a.iconX, 76);
    EXPECT_EQ(a.iconY, 91);
    EXPECT_EQ(a.icon, 3);
    EXPECT_EQ(a.lowLevel, 10);
    EXPECT_EQ(a.highLevel, 20);
    EXPECT_EQ(data->areas[1].dungeonCount, 0);
    ASSERT_EQ(data->dungeonCount, 2);
    EXPECT_EQ(data->dungeons[0].mapCount, 3);
    EXPECT_EQ(data->dungeons[0].maps[2], 302);
    EXPECT_EQ(data->dungeons[0].disclosure, kWorldMapUndisclosed);
    EXPECT_EQ(data->dungeons[0].highLevel, 9);
    ASSERT_EQ(data->roadCount, 1);
    EXPECT_EQ(data->roads[0].length, 40);
    ASSERT_EQ(data->roads[0].pointCount, 2) << "the odd last number is left out";
    EXPECT_EQ(data->roads[0].points[1].x, 45);
    EXPECT_EQ(data->roads[0].points[1].y, 60);
    EXPECT_EQ(data->graph[0].count, 1);
    // One road row links both ways, so area 1 lists area 0 though the row names 0 first.
    EXPECT_EQ(data->graph[1].neighbours[0], 0);

    s_screenWidth = 800;
    ASSERT_EQ(loadTexts(fields, dungeons, roads), 1);
    EXPECT_EQ(data->areas[0].x1, 200) << "only the 2 comes off on an 800-wide screen";
    EXPECT_EQ(data->graph[0].count, 1) << "a reload lists no neighbour twice";
}

TEST_F(WorldMapTables, AnEmptyCellOrTheEndEndsTheTable) {
    struct Case {
        const char* what;
        const char* fields;
        int areas;
    };
    // A row is nine cells, and a line break separates cells just as a comma does. An empty cell
    // ends the table and drops its unfinished row, so the rows behind it are not read. A comma
    // before a line break makes such a cell at the start of the next row.
    const Case cases[] = {
        {"empty cell mid-row", "1,1,Aaa,0 0 9 9,/,0,0 0,0,0 0\n2,2,,0 0 9 9,/,0,0 0,0,0 0\n3,3,Ccc,0 0 9 9,/,0,0 0,0,0 0\n", 1},
        {"empty line", "1,1,Aaa,0 0 9 9,/,0,0 0,0,0 0\r\n\r\n3,3,Ccc,0 0 9 9,/,0,0 0,0,0 0\r\n", 1},
        {"comma at a line's end", "1,1,Aaa,0 0 9 9,/,0,0 0,0,0 0,\r\n3,3,Ccc,0 0 9 9,/,0,0 0,0,0 0\r\n", 1},
        // A line feed after a line feed is one separator, like CR LF: no empty cell.
        {"two line feeds", "1,1,Aaa,0 0 9 9,/,0,0 0,0,0 0\n\n3,3,Ccc,0 0 9 9,/,0,0 0,0,0 0\n", 2},
        {"text ends inside a row", "1,1,Aaa,0 0 9 9,/,0,0 0,0,0 0\n2,2,Bbb,0 0", 1},
        {"cells run across line breaks", "1\n1\nAaa\n0 0 9 9\n/\n0\n0 0\n0\n0 0\n", 1},
    };
    for (const Case& c : cases) {
        // Empty dungeon and road texts still load with 1 and give no rows; a missing file is what
        // fails. The same object loads every case, so each load must also start its counts afresh.
        ASSERT_EQ(loadTexts(c.fields, "", ""), 1) << c.what;
        EXPECT_EQ(data->areaCount, c.areas) << c.what;
        EXPECT_EQ(data->dungeonCount, 0) << c.what;
    }
}

TEST_F(WorldMapTables, FilesFromTheInstallFolderAndAMissingOne) {
    testkit::writeWorldMapFiles(dir.path(), plainAreas(3), {{.id = 1, .maps = {300}}},
                                {{.id = 1, .areaA = 0, .areaB = 2, .length = 5}});
    EXPECT_EQ(data->load(), 1);
    EXPECT_EQ(data->areaCount, 3);
    EXPECT_EQ(data->dungeonCount, 1);
    EXPECT_EQ(data->roadCount, 1);

    // Clears earlier records, so that the last one must come from the failed load.
    resetTextLogs();
    std::remove(dir.file("data/interface/game/wm_road.csv").c_str());
    EXPECT_EQ(data->load(), 0);
    EXPECT_EQ(data->areaCount, 3) << "what was read before the missing file stays";
    EXPECT_EQ(data->dungeonCount, 1);
    // The first load had found one road, so this 0 shows that the old rows were dropped before the
    // file was looked for.
    EXPECT_EQ(data->roadCount, 0);
    ASSERT_GE(logRecordCount(), 1);
    EXPECT_NE(std::string(getLogRecord(logRecordCount() - 1)).find("can not find"), std::string::npos);
}

TEST_F(WorldMapTables, TheAreaOfAMap) {
    auto areas = plainAreas(4);
    areas[1].code = "Dun";
    // The 1 is a row number and means the second dungeon, with the maps 901 and 902. Read as an id
    // it would mean the first one, and map 900 would wrongly be found.
    areas[1].dungeons = {1};
    areas[2].code = "dun";
    areas[3].code = "Frs";
    loadRows(areas, {{.id = 1, .maps = {900}}, {.id = 2, .maps = {901, 902}}}, {});
    s_mapList[50] = MapListRecord{50, 0, "dUNgeon_B03.rmd"};
    s_mapList[153] = MapListRecord{153, 0, "Zzz.rmd"};
    s_mapList[60] = MapListRecord{60, 0, "xy"};
    struct Case {
        int map, area;
    };
    // The lookups are tried from the surest down: an area's own map, then its dungeons' floors,
    // then the first three letters of the map's file name and the fixed pairs. Map 50 matches both
    // \"Dun\" and \"dun\" and takes the earlier area.
    const Case cases[] = {
        {102, 2},   // own map
        {902, 1},   // floor of an area's dungeon
        {901, 1},   // dungeon indices are rows counted from 0
        {900, -1},  // a dungeon no area lists
        {50, 1},    // the first area whose code matches the file name, case aside
        {153, 0},   // fixed pair
        {989, -1},  // fixed area 74 is past the table
        {60, -1},   // a name shorter than a code
        {4000, -1}, // past the map list
    };
    for (const Case& c : cases) EXPECT_EQ(data->findArea(c.map), c.area) << c.map;

    // The hero's area falls back on the last area whose code matches the current file.
    std::snprintf(s_field.fileName, sizeof s_field.fileName, "DUN_x.rmd");
    // Map 777 belongs to no area, so the current file decides. Areas 1 and 2 both match, and here
    // the later one wins, unlike in findArea.
    data->setHeroMap(777);
    EXPECT_EQ(data->getHeroArea(), 2);
    EXPECT_EQ(data->selectedArea, 2);
    std::snprintf(s_field.fileName, sizeof s_field.fileName, "Nope.rmd");
    data->setHeroMap(777);
    // The earlier area 2 must not survive a map that matches nothing.
    EXPECT_EQ(data->getHeroArea(), -1);
}

TEST_F(WorldMapTables, RoutesByTheRoadsLengths) {
    struct Case {
        const char* what;
        std::vector<WorldMapRoadRow> roads;
        int from, to;
        std::vector<int> route;
    };
    // First row: 10 + 10 + 10 = 30 beats the direct 50. Second row: the later road of length 9
    // between 1 and 0 is ignored, so both ways cost 2 and the first found stays; had the 9
    // counted, the way over 2 would win. Neighbours are tried in the order of the road rows, which
    // settles ties. With lengths of 0, the longer way 0, 1, 2 stays because it is found first, not
    // because of its number of stops.
    const Case cases[] = {
        {"the cheaper way round beats the direct road",
         {{1, 0, 3, 50, {}}, {2, 0, 1, 10, {}}, {3, 1, 2, 10, {}}, {4, 2, 3, 10, {}}}, 0, 3, {0, 1, 2, 3}},
        {"of two roads between two areas the first gives the cost",
         {{1, 0, 1, 1, {}}, {2, 1, 3, 1, {}}, {3, 0, 2, 1, {}}, {4, 2, 3, 1, {}}, {5, 1, 0, 9, {}}}, 0, 3, {0, 1, 3}},
        {"equal routes: the first found stays",
         {{1, 0, 2, 5, {}}, {2, 2, 3, 5, {}}, {3, 0, 1, 5, {}}, {4, 1, 3, 5, {}}}, 0, 3, {0, 2, 3}},
        {"no road leads there", {{1, 0, 1, 5, {}}, {2, 2, 3, 5, {}}}, 0, 3, {}},
        {"to the start itself", {{1, 0, 1, 5, {}}, {2, 1, 0, 5, {}}}, 1, 1, {}},
        {"an area without roads", {{1, 1, 2, 5, {}}}, 0, 2, {}},
        {"roads of length 0", {{1, 0, 1, 0, {}}, {2, 1, 2, 0, {}}, {3, 0, 2, 0, {}}}, 0, 2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        data->reset();
        loadRows(plainAreas(4), {}, c.roads);
        EXPECT_EQ(bestRoute(c.from, c.to), c.route) << c.what;
    }
}

// The walk over every simple path with no shortcut, as a reference for the search.
std::vector<int> walkEveryPath(const WorldMapData& d, int from, int to) {
    WorldMapRoute work, best;
    std::function<void(int)> visit = [&](int area) {
        work.push(static_cast<uint16_t>(area));
        const WorldMapGraphEntry& g = d.graph[area];
        for (int i = 0; i < g.count; ++i) {
            const int n = g.neighbours[i];
            // Skipping areas already on the path keeps it simple and ends the recursion on a graph
            // with loops.
            if (work.contains(static_cast<uint16_t>(n))) continue;
            if (n == to) {
                work.push(static_cast<uint16_t>(n));
                // The strict comparison keeps the first of equal routes, the same tie rule as the
                // search. It relies on an empty route costing more than a real one.
                if (d.routeCost(work) < d.routeCost(best)) best = work;
                work.pop();
            } else {
                visit(n);
            }
        }
        // Undoes this call's push, so the caller goes on with its own path.
        work.pop();
    };
    if (from != to) visit(from);
    return std::vector<int>(best.areas, best.areas + best.count);
}

TEST_F(WorldMapTables, TheSearchFindsWhatTheWholeWalkFinds) {
    // A fixed seed gives the same graphs in every run, so a failing round can be repeated.
    std::mt19937 random(41);
    for (int round = 0; round < 60; ++round) {
        data->reset();
        const int areas = 9;
        std::vector<WorldMapRoadRow> roads;
        // Gives 8 to 21 roads. Their ends are drawn freely, so repeated pairs, roads from an area
        // to itself and unreachable areas all can occur.
        const int roadCount = 8 + static_cast<int>(random() % 14);
        for (int r = 0; r < roadCount; ++r) {
            // Few lengths, so that equal routes are common and the tie rule shows.
            roads.push_back({r, static_cast<int>(random() % areas), static_cast<int>(random() % areas),
                             static_cast<int>(random() % 4), {}});
        }
        loadRows(plainAreas(areas), {}, roads);
        for (int from = 0; from < areas; ++from) {
            for (int to = 0; to < areas; ++to) {
                ASSERT_EQ(bestRoute(from, to), walkEveryPath(*data, from, to)) << round << ": " << from << "->" << to;
            }
        }
    }
}

TEST_F(WorldMapTables, ADenseGraphIsSearchedWhole) {
    // 100 roads among 40 areas: walking every simple path would not end in a lifetime.
    std::vector<WorldMapRoadRow> roads;
    // Spreads the ends and lengths 1 to 9 without a random source. Row 41, for example, joins area
    // 1 to (533 + 7 + 1) % 40 = 21 with length 1 + 287 % 9 = 9.
    for (int r = 0; r < kWorldMapRoadCapacity; ++r) roads.push_back({r, r % 40, (r * 13 + r / 40 * 7 + 1) % 40, 1 + (r * 7) % 9, {}});
    loadRows(plainAreas(40), {}, roads);
    // The cheapest cost over the same graph and road lengths, by relaxing every link.
    std::vector<int64_t> least(40, INT64_MAX / 2);
    // The others start at half the largest value, so adding a road length to an area not yet
    // reached cannot overflow.
    least[0] = 0;
    // A cheapest path among 40 areas has at most 39 links, so 40 rounds are enough to settle every
    // cost.
    for (int round = 0; round < 40; ++round) {
        for (int a = 0; a < 40; ++a) {
            for (int i = 0; i < data->graph[a].count; ++i) {
                const int n = data->graph[a].neighbours[i];
                // Takes the length from findRoad, so that where two roads join the same areas both
                // sides of the comparison use the same one.
                const int road = data->findRoad(a, n);
                least[n] = std::min(least[n], least[a] + (road >= 0 ? data->roads[road].length : 0));
            }
        }
    }
    for (int to : {39, 20, 7}) {
        ASSERT_LT(least[to], INT64_MAX / 2) << to;
        const std::vector<int> route = bestRoute(0, to);
        ASSERT_GE(route.size(), 2u) << to;
        EXPECT_EQ(route.front(), 0);
        EXPECT_EQ(route.back(), to);
        WorldMapRoute r;
        for (int a : route) r.push(static_cast<uint16_t>(a));
        // Compares costs rather than areas, since several routes may share the least cost.
        EXPECT_EQ(data->routeCost(r), least[to]) << to;
    }
}

TEST_F(WorldMapTables, PressingSelectsAndRoutes) {
    loadRows(plainAreas(3), {}, {{1, 0, 1, 4, {}}, {2, 1, 2, 4, {}}});
    data->setHeroMap(100);
    ASSERT_EQ(data->getHeroArea(), 0);

    EXPECT_EQ(data->hitTest(45, 6, 0, 0), 2) << "hovering selects nothing";
    EXPECT_EQ(data->selectedArea, 0);
    // The point is on the left and bottom edges of area 2, whose loaded box runs from 40 to 50
    // across and 0 to 10 down.
    EXPECT_EQ(data->hitTest(40, 10, 1, 0), 2) << "the edges are inside";
    EXPECT_EQ(data->selectedArea, 2);
    EXPECT_EQ(data->clickedMap, 102);
    ASSERT_EQ(data->route.count, 3);
    EXPECT_EQ(data->route.areas[1], 1);

    // A press on empty ground with the last argument 1 drops the selection but leaves the route;
    // with 0, as below, the selection returns to the hero's area and the route is cleared.
    EXPECT_EQ(data->hitTest(500, 500, 1, 1), -1);
    EXPECT_EQ(data->selectedArea, -1) << "kept selection: the route stays";
    EXPECT_EQ(data->route.count, 3);
    EXPECT_EQ(data->hitTest(500, 500, 1, 0), -1);
    EXPECT_EQ(data->selectedArea, 0) << "back to the hero's area";
    EXPECT_EQ(data->route.count, 0);

    EXPECT_EQ(data->hitTest(5, 5, 1, 0), 0);
    EXPECT_EQ(data->route.count, 0) << "the hero's own area has no route";
}

}  // namespace
