// The demo set's fireworks read back by the client: the rocket and the ten bursts fill their
// header slots with cue frames to sound on, the bursts go to the top sprite pool when the
// server places them, the effects of the earlier steps keep their slots, and the loader's
// sound table names sound files that are there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/combat_effects.h"
#include "client/field/firework_show.h"
#include "client/field/sprite_effect_pool.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tools/databuild/steps.h"

namespace {

bool hasCue(const cANM_BASE* sprite, int action) {
    for (int f = 0; f < getActionFrames(sprite, action); ++f)
        if (getFrameFlags(sprite, action, f) & kFrameCue) return true;
    return false;
}

TEST(DemoFireworks, TheRocketAndBurstsFillTheirSlotsAndTheSoundTableNamesRealFiles) {
    plat::setHeadless(true);
    resetErrorBox();
    testkit::UiSurface surface{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir;
    const databuild::BuildContext ctx{dir.path(), ""};
    for (const char* step : {"sprites", "combat data"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetSpriteRegistry();
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    const uint16_t levelUp = effectIndexSlot(s_effectSpriteTable.m_header, kLevelUpSlot);
    const int countBefore = s_effectSpriteTable.effectCount();

    ASSERT_TRUE(databuild::runStep(ctx, "fireworks"));
    resetSpriteRegistry();
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_EQ(effectIndexSlot(s_effectSpriteTable.m_header, kLevelUpSlot), levelUp);
    EXPECT_EQ(s_effectSpriteTable.effectCount(), countBefore + 11);

    const cANM_BASE* rocket =
        s_effectSpriteTable.getSprite(effectIndexSlot(s_effectSpriteTable.m_header, kFireworkRocketSlot));
    ASSERT_NE(rocket, nullptr);
    ASSERT_EQ(rocket->m_iActionCount, 5);
    for (int a = 0; a < 5; ++a) EXPECT_TRUE(hasCue(rocket, a)) << a;
    for (int kind = 1; kind <= 10; ++kind) {
        const uint16_t effect = effectIndexSlot(s_effectSpriteTable.m_header, kFireworkRocketSlot + 2 * kind);
        const cANM_BASE* burst = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(burst, nullptr) << kind;
        ASSERT_EQ(burst->m_iActionCount, 3) << kind;
        for (int a = 0; a < 3; ++a) EXPECT_TRUE(hasCue(burst, a)) << kind << "/" << a;
        EXPECT_EQ(serverEffectPool(effect), 2) << kind;
    }

    s_fireworkShow.clearSoundTable();
    ASSERT_EQ(s_fireworkShow.load(), 1);
    int named = 0;
    for (int kind = 0; kind < kFireworkSoundKinds; ++kind)
        for (int action = 0; action < kFireworkSoundActions; ++action)
            for (int column = 0; column < kFireworkSoundColumns; ++column) {
                const char* name = s_fireworkShow.soundName(kind, action, column);
                if (!name) continue;
                ++named;
                EXPECT_TRUE(plat::fileExists(plat::nativePath(dir.path() + "/data/sound/" + name))) << name;
            }
    EXPECT_GT(named, 30);
    EXPECT_NE(s_fireworkShow.soundName(kFireworkRocketSoundKind, 0, 0), nullptr);
    s_fireworkShow.clearSoundTable();
    resetSpriteRegistry();
}

}  // namespace
