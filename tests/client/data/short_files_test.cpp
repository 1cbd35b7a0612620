// The start-up's fixed-size data files, each through the step the loading thread runs: the
// whole file loads, and the same file one byte short is refused as a missing one is, so
// the loading stops with its line instead of going on with tables of start values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/data/job_table.h"
#include "client/data/skill_table.h"
#include "client/field/field_objects.h"
#include "client/field/firework_show.h"
#include "client/field/trap_skills.h"
#include "client/hero/guild_skills.h"
#include "client/hero/title_manager.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/temp_dir.h"

namespace {

class ShortDataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved = s_startDir;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetErrorBox();
        plat::setHeadless(true);
    }
    void TearDown() override {
        std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
        plat::setCurrentFolder(saved);
        resetSmallDataFiles();
        resetFighterData();
        resetTrapSkills();
        resetObjectCounts();
        s_guildSkills.clear();
        s_titleManager.clear();
        s_fireworkShow.clearSoundTable();
        resetErrorBox();
    }
    testkit::TempDir dir;
    std::string saved;
};

TEST_F(ShortDataFiles, AFileOneByteShortIsRefusedAsAMissingOneIs) {
    testkit::GuildMarkRanges marks{};
    for (auto& table : marks) table.fill({0xffff, 0});
    const struct {
        const char* file;
        testkit::Bytes whole;
        int (*load)();
    } cases[] = {
        {"data/pigeionPostShop.dat", testkit::Bytes(1204, 0), loadPigeonPostShop},
        {"data/jobDataForJapan.dat", testkit::Bytes(676, 0), loadJobDataForJapan},
        {"data/fighterData.dat", testkit::Bytes(kFighterDataFileSize, 0), loadFighterData},
        {"data/trapSkill.dat", testkit::Bytes(kTrapSkillFileSize, 0xff), loadTrapSkills},
        {"data/fireCrackerSound.dat", testkit::Bytes(kFireworkSoundFileSize, 0), [] { return s_fireworkShow.load(); }},
        {"data/checkObjectData.dat", testkit::Bytes(kObjectCountsFileBytes, 0), loadObjectCounts},
        {"data/guildSkill.dat", testkit::writeGuildSkillFile({{.number = 0, .name = "Banner"}}),
         [] { return s_guildSkills.loadData(); }},
        {"data/guildMarkInfo.dat", testkit::writeGuildMarkFile(marks), [] { return readGuildMarkInfo(s_guildMarkTable); }},
        {"data/title.dat", testkit::writeTitleFile({{.id = 0, .name = "Warden"}}), [] { return s_titleManager.loadData(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testkit::writeDataFile(dir.path(), c.file, c.whole);
        EXPECT_EQ(c.load(), 1) << "the whole file";
        testkit::Bytes cut = c.whole;
        cut.pop_back();
        testkit::writeDataFile(dir.path(), c.file, cut);
        const int boxesBefore = s_errorCount;
        EXPECT_EQ(c.load(), 0) << "one byte short";
        const int boxesForShort = s_errorCount - boxesBefore;
        std::remove(dir.file(c.file).c_str());
        EXPECT_EQ(c.load(), 0) << "missing";
        // Where a missing file stops the start-up with a box (and the client's exit code), a
        // short one does too.
        EXPECT_EQ(boxesForShort, s_errorCount - boxesBefore - boxesForShort);
    }
}

}  // namespace
