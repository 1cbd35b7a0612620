#include "client/app/loading_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/text_objects.h"
#include "client/data/scenario_project.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/hero/hero.h"
#include "client/state/guild_name_table.h"
#include "client/data/sprite_registry.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/scenario_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "testkit/app_writers.h"

namespace {

class LoadingMode : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock();
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextLogs();
        resetClientConfig();
        resetGameModes();
        resetLoadingMode();
        resetMessageBox();
        resetSpriteRegistry();
        resetScenarioProject();
        resetObjectCounts();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::writeStartFiles(dir.path(), "Dusk Vale");
        resetSkillTable();
        // The skill file is named relative to the working folder, which is the install folder.
        cwd.emplace(dir.path());
    }
    void TearDown() override {
        cwd.reset();
        resetSkillTable();
        resetLoadingMode();
        resetSpriteRegistry();
        resetScenarioProject();
        releaseClientArenas();
        resetErrorBox();
    }

    // Runs the mode the way the frame does: an update, then the phase it asked for. The
    // run phase is polled until the thread has reported, a millisecond apart, so that a
    // slow machine only makes the wait longer; the bound (five minutes) only ends a hang.
    // Returns the last update's result.
    int runUntilLeaving() {
        GameModeState& s = s_gameModeState;
        for (int frame = 0; frame < 300000; ++frame) {
            const int r = updateLoadingMode();
            if (!r) return 0;
            if (s.nextMode != kModeLoading) return r;
            // No window presents the fade here, so it is ended as a finished one would be.
            if (s.phase == kPhaseFadeOut) s_canvas.stopFade();
            s.phase = s.nextPhase;
            if (s.phase == kPhaseRun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    bool logHas(const std::string& text) const {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::string(getLogRecord(i)).find(text) != std::string::npos) return true;
        return false;
    }
    std::string readGameFile(const std::string& relative) const {
        std::vector<uint8_t> bytes;
        if (!plat::readWholeFile(plat::nativePath(dir.path() + "/" + relative), bytes)) return "<missing>";
        return std::string(bytes.begin(), bytes.end());
    }

    testkit::TempDir dir;
    std::optional<testkit::ScopedCurrentDir> cwd;
};

TEST_F(LoadingMode, TheLoaderThreadFillsTheRegistryAndTheModeLeadsOnToModeTwo) {
    testkit::writeSpriteTree(dir.path());
    s_clientConfig.loadingTotal = 100000;
    ASSERT_EQ(runUntilLeaving(), 1);
    EXPECT_EQ(s_loadingStatus.load(), kLoadingDone);
    EXPECT_EQ(s_gameModeState.nextMode, 2);
    EXPECT_EQ(s_errorCount, 0);
    for (const plat::RecordedBox& box : plat::recordedMessageBoxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_TRUE(logHas("[version 0.0540] [date:"));

    // The measured total replaces the old one for the next start's bar.
    EXPECT_EQ(s_clientConfig.loadingTotal, static_cast<int32_t>(s_mcuStatic.getUsedSize() / 1000 + 1));
    EXPECT_GT(s_mcuStatic.getUsedSize(), 0u);
    EXPECT_NE(s_interfaceJapanSprite.m_iCount, 0);
    EXPECT_NE(s_effectSpriteTable.getSprite(0), nullptr);
    EXPECT_NE(s_bodySprites[0]->m_pActions, nullptr);
    EXPECT_EQ(readGameFile("data/convertImageData.dat"), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(s_convertingData.load(), 0);
    // The scenario's title stays where the map loader finds the scenario's map folder.
    EXPECT_STREQ(s_scenarioTitle, "Dusk Vale");
    EXPECT_EQ(s_objectCounts[10].objects, 2);
    // The box has its pictures and stands in the middle of the screen.
    EXPECT_EQ(s_messageBox.sprites, &s_interfaceSprite);
    EXPECT_EQ(s_messageBox.mainText, &s_mainText);
    EXPECT_EQ(s_messageBox.defaultRect.left, s_screenWidth / 2 - 140);
    EXPECT_EQ(s_messageBox.defaultRect.bottom, s_screenHeight / 20 * 11);
}

TEST_F(LoadingMode, AMissingScenarioShowsItsBoxAndTheLoaderGoesOn) {
    testkit::writeSpriteTree(dir.path());
    ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/data/scenario/dusk vale.rpd")));
    ASSERT_EQ(runUntilLeaving(), 1);
    EXPECT_EQ(s_loadingStatus.load(), kLoadingDone);
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_EQ(s_scenarioTitle[0], '\0');
}

// A scenario that opens and still does not load counts its error like a missing one, so the
// next mode's check ends the client instead of a start without the scenario's tables.
TEST_F(LoadingMode, AScenarioThatDoesNotLoadCountsItsErrorLikeAMissingOne) {
    testkit::writeSpriteTree(dir.path());
    const std::string project = "data/scenario/dusk vale.rpd", jobs = "data/scenario/Dusk Vale/job2.dat";
    std::vector<uint8_t> whole;
    ASSERT_TRUE(plat::readWholeFile(plat::nativePath(dir.path() + "/" + project), whole));
    std::vector<uint8_t> unknownVersion = whole;
    std::memcpy(unknownVersion.data() + 4, "No Such Version", 16);
    const struct {
        const char* what;
        std::string file;
        std::vector<uint8_t> bytes;  // empty: the file is removed
    } cases[] = {
        {"project shorter than its header", project, std::vector<uint8_t>(whole.begin(), whole.begin() + 100)},
        {"version not in the table", project, unknownVersion},
        {"unit kinds missing", jobs, {}},
        {"unit kinds damaged", jobs, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::writeStartFiles(dir.path(), "Dusk Vale");
        if (c.bytes.empty()) {
            ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/" + c.file)));
        } else {
            testkit::writeDataFile(dir.path(), c.file, c.bytes);
        }
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetLoadingMode();
        resetGameModes();
        resetScenarioProject();
        ASSERT_EQ(runUntilLeaving(), 1);
        EXPECT_EQ(s_loadingStatus.load(), kLoadingDone);
        EXPECT_EQ(s_errorCount, 1);
        EXPECT_EQ(plat::recordedMessageBoxes().size(), 1u);
    }
}

TEST_F(LoadingMode, TheConversionRunsOnlyWhileItsMarkerIsMissing) {
    testkit::writeSpriteTree(dir.path());
    // A marker already there: the conversion does not run, so an unreadable effect file is
    // not marked and the marker stays as it was.
    testkit::writeDataFile(dir.path(), "data/convertImageData.dat", {7, 0, 0, 0});
    testkit::writeDataFile(dir.path(), "data/effects/effect_001.sad", testkit::Bytes(30, 9));
    ASSERT_EQ(runUntilLeaving(), 1);
    EXPECT_EQ(readGameFile("data/convertImageData.dat"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(s_effectUnloadable[1], 0);
}

// The converting notice comes from the message table; a table cut before it shows no notice
// rather than a stand-in for the missing text.
TEST_F(LoadingMode, TheConvertingNoticeIsDrawnOnlyWhenItsMessageExists) {
    static std::vector<std::string> drawn;
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    s_mainText.SetFont(0, 1);
    plat::observeDrawnText([](const plat::DrawnText& d) { drawn.emplace_back(d.text, static_cast<size_t>(d.length)); });
    s_gameModeState.phase = kPhaseRun;
    s_convertingData.store(1);  // as the loader's conversion step sets it while it runs
    for (int count : {1300, 1400}) {
        SCOPED_TRACE(count);
        resetTextTables();
        testkit::TextDataContent content;
        content.tables[0] = count > 1363 ? testkit::messageTable(count, {{1363, "converting pictures"}})
                                         : testkit::messageTable(count);
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
        drawn.clear();
        drawLoadingMode();
        if (count > 1363) {
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), "converting pictures"), drawn.end());
        } else {
            for (const std::string& t : drawn) ADD_FAILURE() << "drawn: " << t;
        }
    }
    plat::observeDrawnText(nullptr);
    s_convertingData.store(0);
    resetTextTables();
    testkit::resetUiState();
}

TEST_F(LoadingMode, LowMemorySettingsGiveTheSmallArenas) {
    testkit::writeSpriteTree(dir.path());
    s_clientConfig.flags |= kConfigLowMemory;
    ASSERT_EQ(runUntilLeaving(), 1);
    EXPECT_EQ(s_effectSpriteTable.m_lowMemory, 1);
    EXPECT_EQ(s_mcuStatic.totalSize(), 0xC800000u);
    EXPECT_EQ(s_mcuData.totalSize(), 0x2800000u);
}

struct InterfaceCase {
    const char* omitted;
    int result;
    const char* log;
};

class LoadingInterface : public LoadingMode, public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(LoadingInterface, AMissingInterfaceSetLogsItsLineAndEndsTheClientWhenRequired) {
    const InterfaceCase& c = GetParam();
    testkit::SpriteTreeOptions options;
    options.omit = {c.omitted};
    testkit::writeSpriteTree(dir.path(), options);
    EXPECT_EQ(runUntilLeaving(), c.result);
    EXPECT_EQ(s_loadingStatus.load(), c.result ? kLoadingDone : kLoadingFailed);
    EXPECT_TRUE(logHas(c.log)) << c.log;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadingInterface,
    ::testing::Values(
        InterfaceCase{"data/interface/game/interface.sd", 0, "can not find 'interface.sd' file"},
        InterfaceCase{"data/interface/game/interface2.sd", 0, "can not find 'interface2.sd' file"},
        InterfaceCase{"data/interface/dropclean.sd", 1, "can not find 'dropclean.sd' file"},
        InterfaceCase{"data/interface/game/Itemlock.sd", 1, "can not find 'Itemlock.sd' file"},
        InterfaceCase{"data/interface/game/interface_japan.sd", 0,
                      "can not find data/interface/game/interface_japan.sd file"},
        InterfaceCase{"data/pigeionPostShop.dat", 0, "failed to read pigeon post shop info"},
        InterfaceCase{"data/trapSkill.dat", 0, "failed to load trap skill data"},
        InterfaceCase{"data/fireCrackerSound.dat", 0, "failed to read fire cracker sound info"}));

TEST_F(LoadingMode, AMissingLoadingPictureEndsTheModeBeforeAnyThreadStarts) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/interface/loading2.sd"};
    testkit::writeSpriteTree(dir.path(), options);
    EXPECT_EQ(updateLoadingMode(), 0);
    EXPECT_EQ(s_loadingThread.m_hThread, nullptr);
}

// Recorders for the loader's steps: each notes its number; step kFailAt fails.
std::vector<int> g_steps;
int g_failAt = -1;
template <int N>
int recordStep() {
    g_steps.push_back(N);
    return N == g_failAt ? 0 : 1;
}
template <size_t... I>
void installRecorders(std::index_sequence<I...>) {
    ((s_loaderSteps[I].run = recordStep<static_cast<int>(I)>), ...);
}

TEST_F(LoadingMode, TheLoaderRunsItsStepsInOrderAndStopsAtAFailureWithItsLogLine) {
    installRecorders(std::make_index_sequence<kLoaderStepCount>{});
    g_steps.clear();
    g_failAt = -1;
    EXPECT_EQ(loadingThreadMain(nullptr), s_mcuStatic.getUsedSize());
    std::vector<int> all(kLoaderStepCount);
    for (int i = 0; i < kLoaderStepCount; ++i) all[i] = i;
    EXPECT_EQ(g_steps, all);
    EXPECT_EQ(s_loadingStatus.load(), kLoadingDone);

    g_steps.clear();
    g_failAt = 11;  // the skill file
    s_loadingStatus.store(kLoadingRunning);
    loadingThreadMain(nullptr);
    EXPECT_EQ(g_steps.back(), 11);
    EXPECT_EQ(g_steps.size(), 12u);
    EXPECT_EQ(s_loadingStatus.load(), kLoadingFailed);
    EXPECT_TRUE(logHas("failed to load skill data"));
    EXPECT_STREQ(s_loaderSteps[2].failLog, "LoadCheckObjectInfo failed");
    EXPECT_STREQ(s_loaderSteps[18].failLog, "failed to read fire cracker sound info");
}

TEST_F(LoadingMode, AStopAskedForDuringAStepEndsTheLoaderBeforeTheNextStep) {
    // The client ends while the loader is inside a step: what the later steps would fill is
    // about to be freed, so none of them may run.
    installRecorders(std::make_index_sequence<kLoaderStepCount>{});
    s_loaderSteps[3].run = [] {
        g_steps.push_back(3);
        stopLoadingThread();
        return 1;
    };
    g_steps.clear();
    g_failAt = -1;
    loadingThreadMain(nullptr);
    EXPECT_EQ(g_steps, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(s_loadingStatus.load(), kLoadingFailed) << "a stopped load is not a finished one";
}

const LoaderStep& loaderStep(const char* name) {
    for (const LoaderStep& step : s_loaderSteps)
        if (std::string(step.name) == name) return step;
    static const LoaderStep none{"", nullptr, nullptr};
    ADD_FAILURE() << "no loader step " << name;
    return none;
}

TEST_F(LoadingMode, TheHerosStepsLoadTheFighterDataFreeTheGuildEmblemsAndResetTheSession) {
    // The fighter data: the start files' one record; without the file the loader stops with
    // its line.
    resetFighterData();
    const LoaderStep& fighters = loaderStep("fighter data");
    ASSERT_NE(fighters.run, nullptr);
    EXPECT_EQ(fighters.run(), 1);
    EXPECT_EQ(g_fighterData.count, 1u);
    EXPECT_EQ(g_fighterData.records[0].highestLevel, 9999);
    ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/data/fighterData.dat")));
    EXPECT_EQ(fighters.run(), 0);
    EXPECT_STREQ(fighters.failLog, "failed to load fighter skill data");
    EXPECT_EQ(s_errorCount, 1);  // the loader's own box, counted

    // Every guild emblem entry is free again.
    s_guildNameTable.set(7, std::vector<uint8_t>(16, 1).data(), 0, 3, 2);
    s_guildNameTable.set(kGuildNameEntries - 1, std::vector<uint8_t>(16, 1).data(), 0, 3, 2);
    ASSERT_NE(s_guildNameTable.get(7), nullptr);
    EXPECT_EQ(loaderStep("hero lookup").run(), 1);
    EXPECT_EQ(s_guildNameTable.get(7), nullptr);
    EXPECT_EQ(s_guildNameTable.get(kGuildNameEntries - 1), nullptr);
    for (const GuildNameEntry& e : s_guildNameTable.entries) ASSERT_EQ(e.id, kGuildEntryFree);

    // The hero's session starts whole: the modifier block emptied, the lasting pending bit set.
    resetHero();
    s_hero.m_modStats[kGrowStrength].timed = 9;
    s_hero.m_statPenalty = 40;
    EXPECT_EQ(loaderStep("hero session").run(), 1);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 0);
    EXPECT_EQ(s_hero.m_statPenalty, 0);
    EXPECT_EQ(s_hero.joinU16(kStatPercentAt), 100);
    EXPECT_NE(s_hero.m_pendingFlags & 0x100u, 0u);
    resetHero();
}

TEST_F(LoadingMode, TheSkillFileStepLoadsTheSkillFileOnceAndFailsWithItsLineWithoutIt) {
    const LoaderStep& skills = loaderStep("skill file");
    ASSERT_NE(skills.run, nullptr);
    EXPECT_STREQ(skills.failLog, "failed to load skill data");
    EXPECT_EQ(skills.run(), 1);
    EXPECT_STREQ(skillRecords()[0].name(), "Slash");
    EXPECT_STREQ(g_skillTable.loadedName, "data/skill2.dat");
    EXPECT_EQ(g_skillTable.chooserFlag, 0);

    // Without the file the step fails, and the loader stops with the step's line.
    resetSkillTable();
    ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/data/skill2.dat")));
    EXPECT_EQ(skills.run(), 0);
    EXPECT_EQ(skillRecords()[0].id(), -1);
    testkit::writeSpriteTree(dir.path());
    EXPECT_EQ(runUntilLeaving(), 0);
    EXPECT_EQ(s_loadingStatus.load(), kLoadingFailed);
    EXPECT_TRUE(logHas("failed to load skill data"));
}

TEST(LoadingBar, ThousandthsOfTheLastTotalOnEightHundredPixels) {
    struct Case {
        uint32_t used;
        int total;
        int length;
    } cases[] = {
        {0, 100000, 0},
        {999, 1, 0},                  // whole kilobytes only
        {50000000, 100000, 400},
        {50000999, 100000, 400},
        {1999000, 1000000, 0},        // one thousandth is less than a pixel
        {2000000, 1000000, 1},
        {123456789, 100000, 800},     // capped
        {1500, 2, 400},
        {3000, 0, 800},               // a damaged total does not divide by zero
        {0xFFFFFFFFu, 1, 800},
    };
    for (const Case& c : cases) EXPECT_EQ(loadingBarLength(c.used, c.total), c.length) << c.used << " / " << c.total;
}

TEST(LoadingBar, TheMarkerOutlineKeepsItsFixedPairs) {
    const std::pair<int, MarkerPair> fixed[] = {
        {0, {286, 311}}, {1, {273, 317}}, {2, {267, 323}}, {326, {294, 326}}, {327, {301, 318}}};
    for (const auto& [n, pair] : fixed) {
        EXPECT_EQ(markerPair(n).upper, pair.upper) << n;
        EXPECT_EQ(markerPair(n).lower, pair.lower) << n;
    }
    int highest = 1000;
    for (int n = 0; n < kMarkerPairCount; ++n) {
        EXPECT_LT(markerPair(n).upper, markerPair(n).lower) << n;
        highest = std::min<int>(highest, markerPair(n).upper);
    }
    EXPECT_EQ(highest, 73);
    EXPECT_EQ(markerPair(328).upper, 0);
}

}  // namespace
