// The demo world map: the client's tables read what the builder wrote, and the route from
// Oldharbor to Frostfield runs through Grassland.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/error_box.h"
#include "client/panels/world_map_data.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// Builds only the world map step, then reads it back through WorldMapData, whose load() finds its
// files through the global start folder.
TEST(DemoWorldMap, TheClientReadsTheAreasAndRoutesAcrossThem) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    ASSERT_TRUE(databuild::runStep(ctx, "world map"));
    // The start folder is a global buffer, so the whole array is copied here and put back at the
    // end for later tests.
    char savedStart[sizeof s_startDir];
    std::memcpy(savedStart, s_startDir, sizeof s_startDir);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    auto map = std::make_unique<WorldMapData>();
    ASSERT_EQ(map->load(), 1);
    EXPECT_EQ(map->areaCount, 4);
    EXPECT_EQ(map->roadCount, 4);
    map->setHeroMap(1);
    EXPECT_EQ(map->getHeroArea(), 0);
    auto work = std::make_unique<WorldMapRoute>();
    auto best = std::make_unique<WorldMapRoute>();
    map->findRoute(map->findArea(1), map->findArea(3), *work, *best);
    // The route lists area indexes with both ends included: map 1 sits in area 0, so the expected
    // path starts at 0 and passes 1 to reach 2.
    EXPECT_EQ(std::vector<int>(best->areas, best->areas + best->count), (std::vector<int>{0, 1, 2}));
    std::memcpy(s_startDir, savedStart, sizeof s_startDir);
}

}  // namespace
