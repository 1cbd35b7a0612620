#include <gtest/gtest.h>

#include <cstdio>

#include "client/data/job_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "testkit/data_writers.h"
#include "testkit/pigeon_post_writer.h"
#include "testkit/temp_dir.h"

namespace {

class PigeonPostShopFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSmallDataFiles();
    }
    void TearDown() override { resetSmallDataFiles(); }
    testkit::TempDir dir;
};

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

TEST_F(PigeonPostShopFile, AMissingFileFailsAndAShortOneLeavesTheStartValues) {
    EXPECT_EQ(loadPigeonPostShop(), 0);
    testkit::writeDataFile(dir.path(), "data/pigeionPostShop.dat", testkit::Bytes(1203, 0));
    EXPECT_EQ(loadPigeonPostShop(), 1);  // it opened
    EXPECT_EQ(g_pigeonPostShop.count, 0u);
    EXPECT_EQ(readI32LE(g_pigeonPostShop.entries[0]), -1);
}

}  // namespace
