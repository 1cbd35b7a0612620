// The free-standing field effects in the in-game frame: the play frame steps the sprite
// pools and the firework show, the shake on even frames and the countdowns unless input is
// blocked; the world draw puts pool 0 under the sorted pass, pool 1 into it and pool 2 over
// it, and the countdown band over the world; the map reset empties them all; the loader's
// fireworks step stops the start with its line when the sound table is short.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/loading_mode.h"
#include "client/app/play_frame.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/firework_show.h"
#include "client/field/screen_shake.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/hud/chat_input.h"
#include "client/panels/name_forms.h"
#include "client/net/agent.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/net_fixture.h"

namespace {

constexpr uint16_t kRed = 5, kGreen = 6, kBlue = 7;

class FieldEffectsFrame : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        plat::useManualClock(50'000'000);
        resetAll();
        s_gameModeState.currentMode = s_gameModeState.nextMode = kModeInGame;
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
        cACTOR& a = s_actors[1];
        a.m_wId = 1;
        a.m_wState = kActorActive;
        a.m_wTransformSkill = 0xFFFF;
        std::snprintf(a.m_szName, sizeof a.m_szName, "Lantern");
        a.m_iX = 300;
        a.m_iY = 200;
        s_pPlayerActor = &a;
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kRed, testkit::shapedEffectAnimation({{4, 64}}, 0x7c00)));
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kGreen, testkit::shapedEffectAnimation({{4, 64}}, 0x03e0)));
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kBlue, testkit::shapedEffectAnimation({{4, 64}}, 0x001f)));
    }
    void TearDown() override {
        resetAll();
        NetTest::TearDown();
    }
    static void resetAll() {
        resetGameModes();
        resetMessageBox();
        resetInGameScene();
        resetActorTable();
        resetViewGlobals();
        resetField();
        resetCanvas();
        resetInputDevice();
        resetSpriteRegistry();
        resetSpriteEffectPools();
        resetCountdowns();
        s_screenShakePool.reset();
        s_fireworkShow.reset();
        resetNameForms();
        s_pPlayerActor = nullptr;
        s_frameCounter = 0;
        s_inputBlocked = 0;
    }
    testkit::UiSurface surface{320, 240};
    testkit::TempDir dir;
};

TEST_F(FieldEffectsFrame, ThePlayFrameStepsThePoolsTheShakeTheFireworksAndTheCountdowns) {
    for (SpriteEffectPool& pool : s_spriteEffectPools) pool.add(0, 0, kRed, 0, 0, 0, 0, 1, 1, 100, 0);
    s_screenShakePool.add(0, 0, 4, 10000, 0);
    s_countdowns[0].start(10, 20);
    s_countdowns[1].start(10, 60);
    s_fireworkShow.setLauncher(9, 0, 2);
    s_keyPressed[plat::kKeySpace] = 1;

    updatePlayFrame();  // frame 0: even
    for (const SpriteEffectPool& pool : s_spriteEffectPools) EXPECT_EQ(pool.entry(0)->ticks, 1);
    EXPECT_EQ(s_canvas.m_layer.m_iShakeY, -4);
    EXPECT_EQ(s_screenShakePool.lastOffset().y, -4);
    // With no connection the request goes nowhere, and the launch stays to be used.
    EXPECT_EQ(s_fireworkShow.launcher().launches, 2);
    EXPECT_EQ(s_fireworkShow.launcher().timerRunning, 0);

    s_keyPressed[plat::kKeySpace] = 0;
    s_frameCounter = 1;
    plat::advanceManualClock(1'001'000);
    updatePlayFrame();
    EXPECT_EQ(s_screenShakePool.lastOffset().y, -4);  // odd frame: no shake step
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 9);
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 9);
    EXPECT_EQ(s_fireworkShow.launcher().launches, 2);

    s_frameCounter = 2;
    s_inputBlocked = 1;
    plat::advanceManualClock(1'001'000);
    updatePlayFrame();
    EXPECT_EQ(s_screenShakePool.lastOffset().y, 4);
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 9);
}

// Space launches only while the keys are the game's, as it picks up: a blank typed in a chat
// line, or a press while a message box holds the keys, spends no launch and sends nothing;
// the same press with neither sends one and spends it.
TEST_F(FieldEffectsFrame, ASpaceTheChatLineOrABoxTakesLaunchesNoFirework) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    setUpChatInput(window, nullptr);
    plat::showWindow(window, true);
    setUpNameChoiceForm(window, nullptr);
    s_fireworkShow.setLauncher(9, 0, 2);
    const struct Case {
        const char* name;
        void (*take)();
        void (*give)();
    } cases[] = {
        {"chat line", [] { ASSERT_EQ(openChatInput(1, -1), 0); }, [] { hideChatInput(); }},
        // The frame marks the box it found open before the mode's update runs.
        {"message box",
         [] {
             s_messageBox.open("Fireworks", "Light one?");
             s_boxWasActive = 1;
         },
         [] {
             s_messageBox.close();
             s_boxWasActive = 0;
         }},
        // A blank in a guild's name ("Night Owls") is the name form's.
        {"name form", [] { openNameChoiceForm(nullptr, 0); }, [] { closeNameChoiceForm(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.take();
        s_keyPressed[plat::kKeySpace] = 1;
        updatePlayFrame();
        EXPECT_EQ(s_fireworkShow.launcher().launches, 2);
        EXPECT_EQ(s_fireworkShow.launcher().timerRunning, 0);
        c.give();
        s_keyPressed[plat::kKeySpace] = 0;
        ++s_frameCounter;
    }
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10bf), 0);

    ASSERT_FALSE(isChatInputOpen());
    s_keyPressed[plat::kKeySpace] = 1;
    updatePlayFrame();
    EXPECT_EQ(s_fireworkShow.launcher().launches, 1);
    EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 1; }));
    s_keyPressed[plat::kKeySpace] = 0;
    releaseChatInput();
    testkit::resetUiState();
}

TEST_F(FieldEffectsFrame, TheWorldDrawLayersThePoolsAroundTheSortedPassAndTheCountdownOverIt) {
    // Pool 0 (red) under the sorted pass, pool 1 (green) in it and pool 2 (blue) over it, all
    // at the same map point: blue shows. The sorted pass walks the map's rows.
    setFieldSize(20, 20);
    s_spriteEffectPools[0].add(100, 100, kRed, 0, 0, 0, 0, 1, 1, 200, 0);
    s_spriteEffectPools[1].add(100, 100, kGreen, 0, 0, 0, 0, 1, 1, 150, 0);
    s_spriteEffectPools[2].add(100, 100, kBlue, 0, 0, 0, 0, 1, 1, 100, 0);
    drawWorldAndHud();
    EXPECT_EQ(surface.count(96, 92, 104, 100, 0x001f), 64);
    // Around it the larger ones below: the green ring of 12 x 12, the red ring of 16 x 16.
    EXPECT_EQ(surface.count(94, 88, 106, 100, 0x03e0), 144 - 64);
    EXPECT_EQ(surface.count(92, 84, 108, 100, 0x7c00), 256 - 144);
    if (HasFailure()) surface.savePng("field_effect_layers");

    // Pool 1 goes through the depth sort's list.
    int found = 0;
    buildSortList();
    for (int i = 0; s_sortList[i].key != kSortSentinel; ++i) found += s_sortList[i].id == kSortSpriteEffectBase;
    EXPECT_EQ(found, 1);

    // The countdown band darkens its rows across the screen.
    surface.clear(0x7fff);
    s_countdowns[0].start(30, 200);
    drawWorldAndHud();
    EXPECT_NE(surface.at(5, 201), 0x7fff);
    EXPECT_NE(surface.at(315, 201), 0x7fff);
}

TEST_F(FieldEffectsFrame, TheMapResetEmptiesPoolsShakeFireworksAndCountdowns) {
    for (SpriteEffectPool& pool : s_spriteEffectPools) pool.add(0, 0, kRed, 0, 0, 0, 0, 1, 1, 100, 0);
    s_screenShakePool.add(0, 0, 4, 10000, 0);
    s_fireworkShow.add(0, 0, 10, 10, 1);
    s_fireworkShow.setLauncher(9, 0, 2);
    s_countdowns[0].start(10, 20);
    s_countdowns[1].start(10, 60);
    resetMapScene();
    for (const SpriteEffectPool& pool : s_spriteEffectPools) EXPECT_EQ(pool.liveCount(), 0);
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
    EXPECT_EQ(s_fireworkShow.count(), 0);
    EXPECT_EQ(s_fireworkShow.canLaunch(), 0);
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 0);
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 0);
}

TEST(FireworksLoaderStep, AShortSoundTableStopsTheStartWithItsLine) {
    testkit::TempDir dir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetTextLogs();
    const LoaderStep* step = nullptr;
    for (const LoaderStep& s : s_loaderSteps)
        if (std::string(s.name) == "fireworks") step = &s;
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->run, nullptr);
    testkit::Bytes table = testkit::fireCrackerSoundFile({{10, 1, 0, "rocket.wav"}});
    dir.write("data/fireCrackerSound.dat", std::string(table.begin(), table.end()));
    EXPECT_EQ(step->run(), 1);
    EXPECT_STREQ(s_fireworkShow.soundName(10, 1, 0), "rocket.wav");
    dir.write("data/fireCrackerSound.dat", std::string(table.begin(), table.end() - 1));
    EXPECT_EQ(step->run(), 0);
    EXPECT_EQ(s_fireworkShow.soundName(10, 1, 0), nullptr);
    EXPECT_STREQ(step->failLog, "failed to read fire cracker sound info");
    s_fireworkShow.clearSoundTable();
}

}  // namespace
