// Boss event scenes: the five events by type, start and stop, the scene played to its end or
// cut off by the map reset, unit event 135 and the world input standing back while one plays,
// and the developer step that compiles the five scripts.
#include "client/field/skill_effect_hooks.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/state/world_input.h"
#include "tests/client/effects/cutscene_fixture.h"

namespace cut {
namespace {

using testkit::cutStep;

class BossEvent : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        resetWorldInput();
        s_windowOpenHooks = WindowOpenHooks{};
        resetSkillEffectHooks();
    }
    void TearDown() override {
        s_windowOpenHooks = WindowOpenHooks{};
        resetSkillEffectHooks();
        CutsceneTest::TearDown();
    }
    // The sage's script: the world off at once, the end at `endAt` (none when negative).
    void writeSage(int endAt) {
        std::vector<CutsceneStep> steps = {cutStep(0, {testkit::cutDrawMap(1)})};
        if (endAt >= 0) steps.push_back(cutStep(static_cast<uint16_t>(endAt), {testkit::cutEnd()}));
        testkit::writeFile(dir.file("data/event/bme_sage.dat"), testkit::compiledScript(steps, 64));
    }
};

TEST_F(BossEvent, EachTypeHasItsEventAndScriptFile) {
    const char* const files[kBossEventTypes] = {"data/event/bme_sage.dat", "data/event/bme_tiamath.dat",
                                                "data/event/bme_water_dragon.dat", "data/event/bme_arch_devil.dat",
                                                "data/event/bme_draco_lich.dat"};
    for (int type = 0; type < kBossEventTypes; ++type) {
        auto* e = dynamic_cast<cBM_BossEvent*>(bossEventOfType(type));
        ASSERT_NE(e, nullptr) << type;
        EXPECT_STREQ(e->m_scriptFile, files[type]);
    }
    EXPECT_NE(dynamic_cast<cBM_SageEvent*>(bossEventOfType(0)), nullptr);
    EXPECT_NE(dynamic_cast<cBM_DracoLichEvent*>(bossEventOfType(4)), nullptr);
    EXPECT_EQ(bossEventOfType(5), nullptr);
    EXPECT_EQ(bossEventOfType(-1), nullptr);
    // The base does nothing and answers as loaded.
    cBM_EventCommon base;
    EXPECT_EQ(base.load(), 1);
    EXPECT_EQ(base.update(), 1);
}

TEST_F(BossEvent, TheSceneRunsFromItsStartToItsEndAndStopsItself) {
    writeSage(10);
    EXPECT_EQ(s_bossEventPlayer.start(0), 1);
    EXPECT_EQ(s_bossEventPlayer.m_current, &s_sageEvent);
    ASSERT_NE(s_sageEvent.m_player, nullptr);
    int frames = 0;
    while (s_bossEventPlayer.playing() && frames < 100) {
        EXPECT_EQ(s_bossEventPlayer.update(), 1);
        ++frames;
    }
    EXPECT_EQ(frames, 11);  // ticks 0..10
    EXPECT_EQ(s_sageEvent.m_player, nullptr);
    // The world stays as the script left it.
    EXPECT_EQ(s_hideWorld, 1);
    // Nothing plays: update, draw and stop do nothing.
    EXPECT_EQ(s_bossEventPlayer.update(), 0);
    s_bossEventPlayer.draw();
    s_bossEventPlayer.stop();
    EXPECT_EQ(s_bossEventPlayer.m_current, nullptr);
}

TEST_F(BossEvent, AMissingScriptOrUnknownTypeLeavesNoEventAndAnUnknownTypeReplaysTheCurrent) {
    EXPECT_EQ(s_bossEventPlayer.start(1), 0);  // no tiamath script
    EXPECT_EQ(s_bossEventPlayer.m_current, nullptr);
    EXPECT_EQ(s_tiamathEvent.m_player, nullptr);
    EXPECT_EQ(s_bossEventPlayer.start(5), 0);
    EXPECT_EQ(s_bossEventPlayer.m_current, nullptr);

    writeSage(-1);
    ASSERT_EQ(s_bossEventPlayer.start(0), 1);
    for (int i = 0; i < 5; ++i) s_bossEventPlayer.update();
    EXPECT_EQ(s_sageEvent.m_player->m_time, 5);
    // Type 5 while the sage plays loads the sage's script again, from its start.
    EXPECT_EQ(s_bossEventPlayer.start(5), 1);
    EXPECT_EQ(s_bossEventPlayer.m_current, &s_sageEvent);
    EXPECT_EQ(s_sageEvent.m_player->m_time, 0);
    // A script without its end plays on until something stops it.
    for (int i = 0; i < 500; ++i) s_bossEventPlayer.update();
    EXPECT_TRUE(s_bossEventPlayer.playing());
    // A script that no longer loads ends the event.
    plat::removeFile(dir.file("data/event/bme_sage.dat"));
    EXPECT_EQ(s_bossEventPlayer.start(0), 0);
    EXPECT_EQ(s_bossEventPlayer.m_current, nullptr);
    EXPECT_EQ(s_sageEvent.m_player, nullptr);
}

TEST_F(BossEvent, TheMapResetStopsTheSceneAndShowsTheWorldAgain) {
    writeSage(-1);
    ASSERT_EQ(s_bossEventPlayer.start(0), 1);
    s_bossEventPlayer.update();
    ASSERT_EQ(s_hideWorld, 1);
    stopBossEventForMapReset();
    EXPECT_FALSE(s_bossEventPlayer.playing());
    EXPECT_EQ(s_sageEvent.m_player, nullptr);
    EXPECT_EQ(s_hideWorld, 0);
}

TEST_F(BossEvent, UnitEvent135StartsTheSceneAndTheWorldInputStandsBackWhileItPlays) {
    writeSage(3);
    UnitEventRecord e;
    e.opcode = 0x125d;
    e.subCode = 135;
    e.p[0] = 0;
    e.p[1] = 77;
    onUnitEvent(e);
    EXPECT_FALSE(s_bossEventPlayer.playing()) << "nothing starts before the hooks are in";
    EXPECT_EQ(isAnyWindowOpen(), 0);

    installBossEventHooks();
    onUnitEvent(e);
    EXPECT_TRUE(s_bossEventPlayer.playing());
    EXPECT_EQ(isAnyWindowOpen(), 1);
    for (int i = 0; i < 4; ++i) s_bossEventPlayer.update();
    EXPECT_FALSE(s_bossEventPlayer.playing());
    EXPECT_EQ(isAnyWindowOpen(), 0);
}

TEST_F(BossEvent, TheDeveloperStepCompilesTheFiveScriptsAndWritesOnlyThoseThatCompiled) {
    const char* const names[kBossEventTypes] = {"bme_sage", "bme_arch_devil", "bme_tiamath", "bme_water_dragon",
                                                "bme_draco_lich"};
    const std::string text = testkit::scriptText({{0, "draw_map off"}, {50, "end"}});
    for (const char* n : names) dir.write(std::string("dev Data/scripter/event/") + n + ".txt", text);
    EXPECT_EQ(compileBossEventScripts(), 1);
    const testkit::Bytes expected =
        testkit::compiledScript({cutStep(0, {testkit::cutDrawMap(1)}), cutStep(32, {testkit::cutEnd()})}, 64);
    for (const char* n : names)
        EXPECT_EQ(testkit::readFile(dir.file(std::string("data/event/") + n + ".dat")), expected) << n;

    // One script out of order: it is not written, the others are, and the step reports it.
    for (const char* n : names) plat::removeFile(dir.file(std::string("data/event/") + n + ".dat"));
    dir.write("dev Data/scripter/event/bme_tiamath.txt", testkit::scriptText({{9, "draw_map off"}, {3, "end"}}));
    EXPECT_EQ(compileBossEventScripts(), 0);
    EXPECT_FALSE(plat::fileExists(dir.file("data/event/bme_tiamath.dat")));
    EXPECT_TRUE(plat::fileExists(dir.file("data/event/bme_sage.dat")));
    EXPECT_TRUE(plat::fileExists(dir.file("data/event/bme_draco_lich.dat")));
}

}  // namespace
}  // namespace cut
