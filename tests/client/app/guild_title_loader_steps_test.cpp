// The loader's title, guild-skill and guild mark steps: each loads its table from the
// writer's file, and a missing file stops the start with the step's line (the title and
// guild-skill tables also with their fatal box).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/loading_mode.h"
#include "client/hero/guild_skills.h"
#include "client/hero/title_manager.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/temp_dir.h"

namespace {

class GuildTitleLoaderSteps : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetTextLogs();
        resetLoadingMode();  // a stop an earlier test asked for would end the loader at once
        saved = s_startDir;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::GuildMarkRanges marks{};
        for (auto& kind : marks) kind = {{{0, 9}, {10, 19}, {20, 29}, {30, 39}}};
        testkit::writeGuildTitleFiles(dir.path(), {{.number = 4, .name = "Banner"}}, {{.id = 9, .name = "Seer"}}, marks);
    }
    void TearDown() override {
        plat::resetWindows();  // the quit a fatal box posts
        std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
        resetLoadingMode();
        s_guildSkills.clear();
        s_titleManager.clear();
        resetTextLogs();
    }
    static LoaderStep* step(const char* name) {
        for (LoaderStep& s : s_loaderSteps)
            if (std::string(s.name) == name) return &s;
        return nullptr;
    }
    static bool logHas(const std::string& text) {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::string(getLogRecord(i)).find(text) != std::string::npos) return true;
        return false;
    }
    // Only the named step runs; the loader's status and log tell how it ended.
    static int runAlone(const char* name) {
        const LoaderStep kept = *step(name);
        for (LoaderStep& s : s_loaderSteps) s.run = nullptr;
        *step(name) = kept;
        s_loadingStatus.store(kLoadingRunning);
        loadingThreadMain(nullptr);
        resetLoaderSteps();
        return s_loadingStatus.load();
    }
    testkit::TempDir dir;
    std::string saved;
};

TEST_F(GuildTitleLoaderSteps, EachStepLoadsItsTable) {
    EXPECT_EQ(runAlone("title data"), kLoadingDone);
    EXPECT_NE(s_titleManager.getTitle(9), nullptr);
    EXPECT_EQ(runAlone("guild skills"), kLoadingDone);
    EXPECT_NE(s_guildSkills.getSkill(4), nullptr);
    s_guildMarkTable = {};
    EXPECT_EQ(runAlone("guild mark pack"), kLoadingDone);
    EXPECT_EQ(s_guildMarkTable.classOf(6, 35), 3);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(GuildTitleLoaderSteps, AMissingFileStopsTheStartWithItsLine) {
    const struct {
        const char* step;
        const char* file;
        const char* line;
        const char* box;  // null: no box
    } cases[] = {
        {"title data", "data/title.dat", "failed to init title data", "can not find 'data/title.dat' file."},
        {"guild skills", "data/guildSkill.dat", "failed to init guild skill", "can not find 'data/guildSkill.dat' file."},
        {"guild mark pack", "data/guildMarkInfo.dat", "failed to init guild mark pack", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/" + c.file)));
        plat::clearRecordedMessageBoxes();
        EXPECT_EQ(runAlone(c.step), kLoadingFailed);
        EXPECT_TRUE(logHas(c.line));
        if (c.box) {
            ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
            EXPECT_EQ(plat::recordedMessageBoxes()[0].text, c.box);
        } else {
            EXPECT_TRUE(plat::recordedMessageBoxes().empty());
        }
    }
}

}  // namespace
