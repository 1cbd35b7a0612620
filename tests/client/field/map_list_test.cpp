// The map list of the loader thread: map names, the files' errors, the old maps' new names.
#include "client/field/map_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/data/language_table.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/app_writers.h"
#include "testkit/map_list_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"

namespace {

// Runs the map-list loader on real files in a temporary folder and checks the names, the error
// reports and the renamed map files. Each test starts from reset tables in which message 1165
// reads "somewhere", writes its files, calls loadMapList and then looks at the global tables or
// the folder. Because that state is global, it is reset both before and after a test.
class MapList : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextTables();
        resetMapList();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(1200, {{1165, "somewhere"}});
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        // The fallback name "somewhere" comes from this load; a fatal failure here keeps the test
        // body from running.
        ASSERT_EQ(s_loadTextData.load(), 1);
    }
    void TearDown() override {
        resetMapList();
        resetTextTables();
        resetErrorBox();
    }
    void put(const std::string& relative, const testkit::Bytes& bytes) {
        // Built from an iterator range, so zero bytes in binary data are kept.
        dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    testkit::TempDir dir;
};

TEST_F(MapList, NamesComeFromTheLanguageTableOrTheListElseMessage1165) {
    std::string full(128, 'x');
    full[127] = '\x8a';  // a lead byte whose trail byte would lie beyond the field
    testkit::writeMapListFiles(dir.path(), {{1, "Oldharbor"}, {2, "Grassland", 0x100, 0x0180, 0x0260}, {7, full}});
    ASSERT_EQ(loadMapList(), 1);
    EXPECT_STREQ(getMapName(1), "Oldharbor");
    EXPECT_EQ(s_mapList[2].flags, 0x100);
    // The two size words at 2 and 4, between the map number and the flags.
    EXPECT_EQ(s_mapList[2].sizeX, 0x0180);
    EXPECT_EQ(s_mapList[2].sizeY, 0x0260);
    // The field holds 128 bytes; the lone lead byte at index 127 is dropped, leaving 127
    // characters.
    EXPECT_EQ(std::string(getMapName(7)), std::string(127, 'x'));
    EXPECT_EQ(s_mapLocationInfo[20 * 5], 5);
    for (int map : {0, 3, 2047, 2048, -1}) EXPECT_STREQ(getMapName(map), "somewhere") << map;

    // A localized name wins, but only for a map the list knows.
    s_languageTable.m_main = {0};
    std::snprintf(s_languageTable.m_mapNames[1], kLanguageMapNameSize, "Old Harbour");
    // Map 3 gets a localized name but has no list entry, so it must still read "somewhere".
    std::snprintf(s_languageTable.m_mapNames[3], kLanguageMapNameSize, "Nowhere");
    EXPECT_STREQ(getMapName(1), "Old Harbour");
    EXPECT_STREQ(getMapName(2), "Grassland");
    EXPECT_STREQ(getMapName(3), "somewhere");
    // TearDown does not name this table, and leftover names would win over the list in later
    // tests.
    resetLanguageTable();
}

TEST_F(MapList, AMissingOrShortFileIsReportedAndKeepsTheLoadedList) {
    testkit::writeMapListFiles(dir.path(), {{1, "Oldharbor"}});
    ASSERT_EQ(loadMapList(), 1);
    // Cleared so that the two boxes counted below come from the two failing loads.
    plat::clearRecordedMessageBoxes();
    const testkit::Bytes shortList = testkit::writeMapList({{1, "Elsewhere"}});
    // One byte short at the end.
    put("data/mapList.dat", testkit::Bytes(shortList.begin(), shortList.end() - 1));
    EXPECT_EQ(loadMapList(), 0);
    plat::removeFile(dir.file("data/mapLocationInfo.dat"));
    // The list is whole again, so only the missing location file can fail this load.
    put("data/mapList.dat", testkit::writeMapList({{1, "Elsewhere"}}));
    EXPECT_EQ(loadMapList(), 0);
    // Both failed loads offered "Elsewhere" for map 1.
    EXPECT_STREQ(getMapName(1), "Oldharbor");
    const auto& boxes = plat::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "error!!");
    EXPECT_EQ(boxes[1].text, "can not find 'data/mapLocationInfo.dat'");
    EXPECT_EQ(s_errorCount, 2);
}

TEST_F(MapList, OldGuildMapsTakeTheirNewNames) {
    const std::string map = "data/scenario/dusk vale/map/";
    const std::string folder = dir.path() + "/" + map;
    put(map + "[990]Guild_square_0.rmd", {1});
    put(map + "[991]Guild_Desert_0.rmd", {2});
    // This file already has the name that Guild_Desert_0 would take.
    put(map + "[991]Guild_vs_01.rmd", {3});
    put(map + "[503]weapon_test.rmd", {4});
    // Read-only, yet the load must still remove it.
    plat::setReadOnly(folder + "[503]weapon_test.rmd", true);
    testkit::writeMapListFiles(dir.path(), {});
    ASSERT_EQ(loadMapList(), 1);
    EXPECT_TRUE(plat::fileExists(folder + "[990]Guild_vs_00.rmd"));
    EXPECT_FALSE(plat::fileExists(folder + "[990]Guild_square_0.rmd"));
    EXPECT_FALSE(plat::fileExists(folder + "[991]Guild_Desert_0.rmd"));
    // Content 3 shows that the existing file stayed and the old one, holding 2, did not overwrite
    // it.
    EXPECT_EQ(testkit::readFile(folder + "[991]Guild_vs_01.rmd"), testkit::Bytes{3});
    EXPECT_FALSE(plat::fileExists(folder + "[503]weapon_test.rmd"));
}

}  // namespace
