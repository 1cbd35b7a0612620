// The demo items that come past the fixed template table each keep a number of their own: the
// item file holds one row per number, so a second item given the same number would silently
// take the first one's place (a fallen hero's menu then found a book where its feather was).
#include <gtest/gtest.h>

#include <vector>

#include "testkit/carrot_shop_writers.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/demo_menu_items.h"
#include "testkit/guild_list_writers.h"
#include "testkit/item_service_writers.h"
#include "testkit/test_server_chapters.h"

namespace {

TEST(DemoItemNumbers, EveryItemPlacedPastTheTableKeepsItsOwnRow) {
    testkit::NewItemFile file;
    ASSERT_NO_THROW(file = testkit::demoItemFile());
    std::vector<testkit::DemoTemplate> placed = testkit::demoItemServiceTemplates();
    for (const auto& group : {testkit::demoMenuItemTemplates(), testkit::demoCarrotShopTemplates(),
                              testkit::demoGuildListTemplates(), std::vector{testkit::demoBookTemplate()}})
        placed.insert(placed.end(), group.begin(), group.end());
    for (const testkit::DemoTemplate& t : placed) {
        ASSERT_LT(t.index, file.records.size());
        EXPECT_EQ(file.records[t.index], testkit::storedItemRecord(t.row, file.recordSize))
            << "template " << t.index << " (" << t.row.name() << ") was overwritten";
    }
}

}  // namespace
