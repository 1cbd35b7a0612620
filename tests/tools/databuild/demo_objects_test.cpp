// The demo maps' objects as the client reads them: the object images of each map's set,
// and the warehouse gate of Oldharbor, keyed, shut to a player without its key until the
// server holds it open.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "client/app/client_config.h"
#include "client/data/job_table.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

class DemoObjects : public ::testing::Test {
protected:
    void SetUp() override {
        databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
        int count = 0;
        const databuild::StepEntry* steps = databuild::buildSteps(&count);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(steps[i].run(ctx)) << steps[i].name;
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetObjectCounts();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        ASSERT_EQ(loadObjectCounts(), 1);
    }
    void TearDown() override {
        resetField();
        resetObjectCounts();
        resetJob2Table();
        s_scenarioTitle[0] = 0;
    }
    testkit::TempDir dir;
};

TEST_F(DemoObjects, EachMapFindsItsImagesAndTheWarehouseGateBlocksUntilHeldOpen) {
    for (const char* map : {"[2]Grassland.rmd", "[1]Oldharbor.rmd"}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(s_field.loadMap(map), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        EXPECT_EQ(s_field.objects.missingImage, 0);
        EXPECT_NE(s_field.objects.instanceImage(0), nullptr);
        EXPECT_NE(s_field.objects.instanceImage(1), nullptr);
    }
    cFIELD& f = s_field;
    EXPECT_EQ(f.mapObjects[0].keyItem, databuild::kWarehouseKeyItem);
    size_t maskSize = 0;
    EXPECT_NE(f.objects.blockingMask(databuild::kDemoGateImage, &maskSize), nullptr);
    // The gate stands on cell (10, 20); its mask covers it and the cells either side.
    auto gateRow = [] {
        const uint8_t* row = s_field.blockLayer + 20 * s_field.width;
        return std::vector<uint8_t>{row[8], row[9], row[10], row[11], row[12]};
    };
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    f.refreshDoorObjects();
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 1, 1, 1, 0}));
    f.selectedObject = 0;
    f.refreshDoorObjects();
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);
}

}  // namespace
