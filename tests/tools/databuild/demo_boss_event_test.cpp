// The demo boss event read back by the client: the Sage's script compiles from its source into
// "data/event/bme_sage.dat", and the event started from it loads its animations, picture and
// chime, switches the world off and on again and ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "client/effects/boss_event.h"
#include "engine/core/error_box.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoBossEvent, TheSagesScenePlaysEveryKindOfCommandAndEndsItself) {
    plat::setHeadless(true);
    resetErrorBox();
    testkit::UiSurface surface{800, 600};
    testkit::TempDir dir;
    const databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    ASSERT_TRUE(databuild::runStep(ctx, "boss event"));
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetBossEvents();
    s_hideWorld = 0;

    ASSERT_EQ(s_bossEventPlayer.start(0), 1);
    const CutscenePlayer& p = *s_sageEvent.m_player;
    EXPECT_EQ(p.m_timeScale, 64);
    bool worldWentOut = false, cardShown = false, faded = false;
    int mostEntries = 0, ticks = 0;
    while (s_bossEventPlayer.playing() && ticks < 1000) {
        s_bossEventPlayer.update();
        if (!s_bossEventPlayer.playing()) break;
        s_bossEventPlayer.draw();
        worldWentOut |= s_hideWorld != 0;
        cardShown |= p.m_scene.m_imageIndex == 0;
        faded |= p.m_scene.m_fader.level != 0;
        mostEntries = std::max(mostEntries, static_cast<int>(p.m_scene.m_count));
        if (ticks == 1) {
            for (int slot : {0, 1}) {
                ASSERT_NE(p.m_scene.m_anims[slot], nullptr);
                EXPECT_EQ(p.m_scene.m_anims[slot]->m_iActionCount, 1) << slot;
            }
            ASSERT_NE(p.m_scene.m_imageSet, nullptr);
            EXPECT_EQ(p.m_scene.m_imageSet->m_iCount, 1);
        }
        ++ticks;
    }
    EXPECT_FALSE(s_bossEventPlayer.playing());
    EXPECT_EQ(ticks, 400 * 64 / 100);
    EXPECT_TRUE(worldWentOut);
    EXPECT_EQ(s_hideWorld, 0);
    EXPECT_TRUE(cardShown);
    EXPECT_TRUE(faded);
    EXPECT_GE(mostEntries, 3);  // the Sage and its sparks at once
    EXPECT_TRUE(plat::fileExists(dir.file("data/sound/boss_sage.wav")));
    EXPECT_EQ(s_errorCount, 0);
    resetBossEvents();
}

}  // namespace
