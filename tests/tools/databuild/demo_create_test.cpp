// The demo data of character creation, read back by the client's own loaders: every job the
// job data offers has a name, a description and a main weapon, and the create screen's
// sprite set has every frame the screen draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/character_create.h"
#include "client/app/client_config.h"
#include "client/data/job_table.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace databuild {
bool buildTextData(const BuildContext& ctx);
bool buildGuideData(const BuildContext& ctx);  // the language file the dictionary needs
bool buildSelectPictures(const BuildContext& ctx);
bool buildCreateData(const BuildContext& ctx);
}  // namespace databuild

namespace {

TEST(DemoCreate, OfferedJobsHaveNamesDescriptionsAndWeaponsAndTheScreenItsFrames) {
    testkit::TempDir dir;
    const databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (auto step : {databuild::buildTextData, databuild::buildGuideData, databuild::buildSelectPictures,
                      databuild::buildCreateData})
        ASSERT_TRUE(step(ctx));
    resetTextTables();
    resetSmallDataFiles();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ASSERT_EQ(s_loadTextData.load(), 1);
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadJobDataForJapan(), 1);

    int offered = 0, kindOnly = 0;
    for (int job = 0; job < kCreateJobCount; ++job) {
        const uint16_t flag = g_jobDataForJapan.creationFlag(job);
        if (flag == 0) continue;
        SCOPED_TRACE(job);
        ++offered;
        kindOnly += flag == 2;
        char key[64];
        jobDescriptionKey(job, key, sizeof key);
        EXPECT_NE(s_textDictionary.find(key), nullptr);
        jobWeaponKey(job, key, sizeof key);
        EXPECT_NE(s_textDictionary.find(key), nullptr);
        ASSERT_NE(tableText(kJobNameSlot, job), nullptr);
        EXPECT_STRNE(tableText(kJobNameSlot, job), "");
    }
    EXPECT_GE(offered, 4);
    EXPECT_GE(kindOnly, 1) << "a job offered on some server kinds only";
    EXPECT_EQ(g_jobDataForJapan.creationFlag(0), 1) << "job 0 is checked when the screen opens";
    EXPECT_NE(s_textDictionary.find(kMainWeaponLabelKey), nullptr);

    cSPRITE sprites;
    ASSERT_EQ(sprites.Load(dir.file("data/interface/create_avatar.sd").c_str(), 1), 1);
    EXPECT_EQ(sprites.m_iCount, 31);
    sprites.Release();
    resetTextTables();
    resetSmallDataFiles();
}

}  // namespace
