// The demo set's storage side: the title strip, both storages' top plates and the gold coin
// in the first interface set, and the item listing rows the second storage's entries name,
// read back through the client, make the items the demo server gives for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_shop.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoStorage, ThePanelsFramesAndTheListsItemsReadBack) {
    plat::setHeadless(true);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "tooltip frames", "scenario"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    cSPRITE interface;
    ASSERT_EQ(interface.Load(dir.file("data/interface/game/interface.sd").c_str(), 1), 1);
    // The storages stand under their top plate as far as the inventory under its title.
    for (int f : {13, 20, 22, 23}) {
        EXPECT_EQ(interface.getFrameWidth(f), 272) << "frame " << f;
        EXPECT_EQ(interface.getFrameHeight(f), 17) << "frame " << f;
    }
    EXPECT_EQ(interface.getFrameWidth(227), 28);
    EXPECT_EQ(interface.getFrameHeight(227), 28);

    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    plat::setCurrentFolder(s_startDir);
    resetItemTables();
    ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
    const std::vector<testkit::DemoStorage2Entry> entries = testkit::demoStorage2Entries();
    // The second storage's rows come first; the carrot shop's goods follow them.
    ASSERT_GE(g_itemListing.count, static_cast<int>(entries.size()));
    for (const testkit::DemoStorage2Entry& e : entries) {
        ItemInstance item;
        item.clear();
        ASSERT_EQ(g_itemListing.makeItem(e.listing, item), 1) << "row " << e.listing;
        EXPECT_EQ(item.templateIndex(), e.item.templateIndex) << "row " << e.listing;
    }
    resetItemTables();
}

}  // namespace
