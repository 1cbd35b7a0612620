// The demo world on loopback: the character data of Lantern brings the warehouse gate's key
// in its bag, and the demo item file read by the client makes it a linked item, so the
// hero's search finds it; Wanderer enters without it.
#include <string>

#include "testkit/demo_item_writers.h"
#include "tests/client/app/demo_world_fixture.h"

namespace {

using DemoKeys = demotest::DemoWorldTest;

TEST_F(DemoKeys, LanternEntersCarryingTheWarehouseKeyAndWandererDoesNot) {
    const ItemTemplate& key = itemTemplateTable()[testkit::kDemoWarehouseKey];
    EXPECT_STREQ(key.name(), "Warehouse Key");
    EXPECT_EQ(key.kind(), 212);
    struct Case {
        const char* character;
        bool carries;
    } cases[] = {{"Lantern", true}, {"Wanderer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        ASSERT_NO_FATAL_FAILURE(enter(c.character, 0x123e));
        const ItemInstance* carried = s_hero.findLinkedItem(testkit::kDemoWarehouseKey);
        EXPECT_EQ(carried != nullptr, c.carries);
        if (carried) { EXPECT_EQ(carried->templateIndex(), testkit::kDemoWarehouseKey); }
    }
}

}  // namespace
