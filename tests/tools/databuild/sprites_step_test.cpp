/*
 * Builds the sprites step alone in a temporary folder, points the client at it, and checks that
 * the effect table converts and loads it with no error counted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoSprites, TheRegistryLoadsWholeFromTheDemoSet) {
    testkit::TempDir dir;
    ASSERT_TRUE(demotest::buildSteps(dir.path(), {"sprites"}, ""));

    plat::setHeadless(true);
    resetErrorBox();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    // The table is global: emptied first so that only this set is counted, and again at the end.
    resetSpriteRegistry();
    EXPECT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
    EXPECT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_EQ(s_effectSpriteTable.effectCount(), 24);
    for (int i = 0; i < 24; ++i) EXPECT_NE(s_effectSpriteTable.getSprite(i)->m_pActions, nullptr) << i;
    resetSpriteRegistry();
}

}  // namespace
