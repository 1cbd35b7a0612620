#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tools/databuild/steps.h"

namespace {

const databuild::StepEntry* findStep(const char* name) {
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(steps[i].name, name) == 0) return &steps[i];
    return nullptr;
}

TEST(DemoSprites, TheRegistryLoadsWholeFromTheDemoSet) {
    const databuild::StepEntry* step = findStep("sprites");
    ASSERT_NE(step, nullptr);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), ""};
    ASSERT_TRUE(step->run(ctx));

    plat::setHeadless(true);
    resetErrorBox();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetSpriteRegistry();
    EXPECT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
    EXPECT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_EQ(s_effectSpriteTable.effectCount(), 24);
    for (int i = 0; i < 24; ++i) EXPECT_NE(s_effectSpriteTable.getSprite(i)->m_pActions, nullptr) << i;
    resetSpriteRegistry();
}

}  // namespace
