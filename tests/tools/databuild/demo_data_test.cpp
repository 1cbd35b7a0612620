// The demo data set, built from the repository's sources, is read by the client's own
// loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/app/client_config.h"
#include "client/data/guide_table.h"
#include "client/data/language_table.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/profile_reader.h"
#include "platform/system_info.h"
#include "testkit/patch_server.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// Builds the whole demo set into a temporary folder, then reads it back loader by loader: texts,
// sprites, ini files and last the guide data. The text, guide and language tables are globals, so
// they are reset at the end for the tests that follow.
TEST(DemoData, EveryStepRunsAndTheClientReadsWhatItWrote) {
    testkit::TempDir dir;
    ASSERT_TRUE(demotest::buildAllSteps(dir.path()));

    resetTextTables();
    // load() takes no argument, so the folder has to be set here first; the reset before it keeps
    // texts of an earlier test from answering.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_STREQ(messageText(290), "Account");
    // A numbered filler text stands here, while 290 has wording of its own; both kinds must come
    // through the loader.
    EXPECT_STREQ(messageText(5), "message 5");

    cSPRITE title, animation;
    ASSERT_EQ(title.Load(dir.file("data/interface/title.sd").c_str(), 1), 1);
    EXPECT_EQ(title.m_iCount, 16);
    ASSERT_EQ(animation.Load(dir.file("data/interface/titleAnm.sd").c_str(), 1), 1);
    EXPECT_EQ(animation.getFrameWidth(0), 800);

    char value[64];
    // The default is an empty string, so a missing key fails the comparison instead of leaving the
    // previous value in the shared buffer.
    plat::readProfileString(dir.file("launcher.ini"), "Server", "Host", "", value, sizeof value);
    EXPECT_STREQ(value, "127.0.0.1");
    plat::readProfileString(dir.file("launcher.ini"), "Server", "Port", "", value, sizeof value);
    EXPECT_EQ(std::atoi(value), testkit::kDemoPatchPort);
    plat::readProfileString(dir.file("launcher.ini"), "Launcher", "Homepage", "", value, sizeof value);
    EXPECT_STREQ(value, "homepage.html");  // published beside the patches
    plat::readProfileString(dir.file("version.ini"), "Version", "Value", "", value, sizeof value);
    EXPECT_EQ(std::atoi(value), databuild::kDemoFirstVersion);
    EXPECT_STREQ(tableText(kJobNameSlot, 2), "Archer");

    // The guide and language files below are named relative to the data folder.
    ASSERT_TRUE(plat::setCurrentFolder(dir.file("data")));
    ASSERT_EQ(s_languageTable.load("language/japanese.llt"), 1);
    ASSERT_EQ(s_guideTable.load("guideSystemLevelQuest.dat"), 1);
    EXPECT_EQ(s_guideTable.loadFieldInfo("fieldInfo.dat"), 1);
    // Applied only once both the guide rows and the field info are loaded; the names and texts
    // checked below are read after it.
    s_guideTable.applyLanguage(s_languageTable);
    EXPECT_EQ(s_guideTable.m_recordCount, 11);  // two rows of five bands and one more: the serpentine
    EXPECT_STREQ(s_guideTable.getMapName(101), "Mistfen");
    EXPECT_STREQ(s_guideTable.getFieldMapName(102), "[field102.rmd");
    EXPECT_STREQ(s_guideTable.getTab2Text(1, 0), "Embers on the road");
    EXPECT_EQ(s_guideTable.findBandByLevel(25)->list4[0].map, 102);
    plat::setCurrentFolder(dir.path());
    resetGuideTable();
    resetLanguageTable();
    resetTextTables();
}

TEST(DemoData, APlayersSettingsAreNeverReplaced) {
    testkit::TempDir dir;
    // Written before any step runs, so the build meets a settings file that already exists and
    // must leave its content unchanged.
    dir.write("config.cfg", "player's own settings");
    ASSERT_TRUE(demotest::buildAllSteps(dir.path()));
    EXPECT_EQ(dir.read("config.cfg"), "player's own settings");
}

}  // namespace
