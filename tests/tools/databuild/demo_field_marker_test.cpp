// The field marker the demo server places after the entry names an effect the demo set draws:
// read back by the client, that effect's first frame shows the golden arrow with its tip on
// the marker's point.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_field_marker.h"
#include "testkit/ui_surface.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoFieldMarker, TheMarkersEffectIsTheArrowPointingAtItsPlace) {
    plat::setHeadless(true);
    resetErrorBox();
    testkit::UiSurface surface{100, 100};  // first: the sprites load in its pixel format
    testkit::TempDir dir;
    const databuild::BuildContext ctx{dir.path(), ""};
    for (const char* step : {"sprites", "combat data", "field list art"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetSpriteRegistry();
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_EQ(s_errorCount, 0);
    ASSERT_NE(s_effectSpriteTable.getSprite(testkit::kDemoFieldMarkerEffect), nullptr);

    // As the play view draws a marker at (50, 60): whole and opaque, the effect's own palette.
    surface.clear(0);
    s_effectSpriteTable.drawWithPalette(testkit::kDemoFieldMarkerEffect, 50, 60, -1, 0, 0, 0, 100, 100, 7);
    EXPECT_GT(surface.countNot(38, 28, 62, 61, 0), 150) << "the arrow stands above its point";
    EXPECT_EQ(surface.countNot(0, 62, 100, 100, 0), 0) << "nothing below the tip";
    EXPECT_NE(surface.at(50, 45), 0) << "the shaft is filled";
    resetSpriteRegistry();
}

}  // namespace
