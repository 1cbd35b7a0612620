/*
 * Checks that small data files are read from the install folder held in s_startDir, even when
 * another folder is current, and that bad files leave an empty table. The tests write the files
 * into a temporary folder, call a loader and read its global table or list. The current folder
 * belongs to the whole process, so the fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "client/data/job_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/data_writers.h"
#include "testkit/job_data_writer.h"
#include "testkit/pigeon_post_writer.h"
#include "testkit/temp_dir.h"

namespace {

class PigeonPostShopFile : public ::testing::Test {
protected:
    void SetUp() override {
        saved = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSmallDataFiles();
    }
    void TearDown() override {
        // The loaders can leave the temporary folder current, so it has to be left before dir is
        // destroyed.
        plat::setCurrentFolder(saved);
        resetSmallDataFiles();
    }
    testkit::TempDir dir;
    std::string saved;
};
using SmallDataFiles = PigeonPostShopFile;

TEST_F(PigeonPostShopFile, IsReadFromTheInstallFolderWhateverFolderIsCurrent) {
    testkit::PigeonPostEntry first{};
    writeI32LE(first.data(), 120);
    writeU32LE(first.data() + 4, 3000);
    testkit::writeDataFile(dir.path(), "data/pigeionPostShop.dat", testkit::pigeonPostShopFile({first}));
    ASSERT_EQ(loadPigeonPostShop(), 1);
    EXPECT_EQ(g_pigeonPostShop.count, 1u);
    EXPECT_EQ(readI32LE(g_pigeonPostShop.entries[0]), 120);
    EXPECT_EQ(readU32LE(g_pigeonPostShop.entries[0] + 4), 3000u);
    EXPECT_EQ(readI32LE(g_pigeonPostShop.entries[1]), -1);
}

TEST_F(PigeonPostShopFile, AMissingFileFailsAndSoDoesAShortOne) {
    EXPECT_EQ(loadPigeonPostShop(), 0);
    // The file is too short and holds only zeros, so entries of -1 show that none of it was kept.
    testkit::writeDataFile(dir.path(), "data/pigeionPostShop.dat", testkit::Bytes(1203, 0));
    EXPECT_EQ(loadPigeonPostShop(), 0);
    EXPECT_EQ(g_pigeonPostShop.count, 0u);
    EXPECT_EQ(readI32LE(g_pigeonPostShop.entries[0]), -1);
}

TEST_F(SmallDataFiles, TheJobDataAndTheClosedQuestsAreReadFromTheInstallFolderWhateverFolderIsCurrent) {
    std::array<uint16_t, 26> flags{};
    flags[3] = 2;
    testkit::writeDataFile(dir.path(), "data/jobDataForJapan.dat", testkit::jobDataForJapanFile(flags));
    testkit::Bytes quests(8, 0);
    // The list is a 32-bit count followed by 16-bit quest numbers: 4 + 2 * 2 = 8 bytes.
    writeU32LE(quests.data(), 2);
    writeU16LE(quests.data() + 4, 17);
    writeU16LE(quests.data() + 6, 4001);
    testkit::writeDataFile(dir.path(), "data/JapanCloseQuestList.dat", quests);

    // Another folder holding files of the same names must not be read in their place.
    testkit::TempDir elsewhere;
    // These files are well formed but hold no flags and no quests, so reading them would succeed
    // and only the values would show the mistake.
    testkit::writeDataFile(elsewhere.path(), "data/jobDataForJapan.dat", testkit::jobDataForJapanFile({}));
    testkit::writeDataFile(elsewhere.path(), "data/JapanCloseQuestList.dat", testkit::Bytes(4, 0));
    ASSERT_TRUE(plat::setCurrentFolder(elsewhere.path()));

    CloseQuestList list;
    ASSERT_EQ(loadCloseQuestList(list), 1);
    EXPECT_EQ(list.quests, (std::vector<uint16_t>{17, 4001}));
    ASSERT_EQ(loadJobDataForJapan(), 1);
    EXPECT_EQ(g_jobDataForJapan.creationFlag(3), 2);
    EXPECT_EQ(g_jobDataForJapan.creationFlag(4), 0);
    EXPECT_EQ(plat::currentFolder(), plat::toGamePath(dir.path())) << "the start folder is current again";
}

}  // namespace
