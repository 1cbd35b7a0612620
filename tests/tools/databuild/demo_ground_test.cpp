// The demo world's ground and weather as the client reads them: every map loads its set's
// tiles, every ground word of the map names a tile of the set (the screen has no hole at
// any place of the map), and the two weather maps snow and rain.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <vector>

#include "client/data/job_table.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/field/ground_draw.h"
#include "client/field/view_globals.h"
#include "client/field/weather.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

class DemoGround : public demotest::SharedDemoFolder<DemoGround> {
public:
    static std::span<const char* const> steps() { return {}; }  // every step

protected:
    void SetUp() override {
        SharedDemoFolder::SetUp();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetViewGlobals();
        resetObjectCounts();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        ASSERT_EQ(loadObjectCounts(), 1);
    }
    void TearDown() override {
        resetField();
        resetViewGlobals();
        resetObjectCounts();
        resetJob2Table();
        resetRenderer();
        s_scenarioTitle[0] = 0;
        SharedDemoFolder::TearDown();
    }
};

TEST_F(DemoGround, EveryMapHasGroundForEachOfItsCellsAndItsWeather) {
    struct Case {
        const char* map;
        int weather;
    };
    const Case cases[] = {{"[1]Oldharbor.rmd", kWeatherNone},
                          {"[2]Grassland.rmd", kWeatherNone},
                          {"[3]Frostfield.rmd", kWeatherSnow},
                          {"[4]Rainquay.rmd", kWeatherRain}};
    std::vector<uint16_t> screen(800 * 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        ASSERT_EQ(s_field.loadMap(c.map), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        EXPECT_EQ(mapWeatherKind(s_field.weatherBits), c.weather);
        const int tiles = s_field.tileSet.count();
        int cells = 0, missing = 0;
        for (int i = 0; i < s_field.width * s_field.height; ++i) {
            const uint16_t word = s_field.groundLayer[i];
            if (word & 0x8000) continue;
            ++cells;
            if ((word & 0x3FFF) >= tiles) ++missing;
        }
        EXPECT_GT(cells, 0);
        EXPECT_EQ(missing, 0);
        // The middle of the map is ground everywhere on screen.
        setRenderTarget(screen.data(), 800, 600);
        s_field.setViewOrigin(s_field.pixelWidth / 2 - 400, s_field.pixelHeight / 2 - 300);
        drawGroundTiles();
        setRenderTarget(nullptr, 0, 0);
        int black = 0;
        for (uint16_t p : screen) black += p == 0;
        EXPECT_EQ(black, 0);
    }
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);
}

}  // namespace
