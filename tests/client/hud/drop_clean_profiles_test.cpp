// Drop-clean profiles on real files in a scratch folder: the name rules, the active file and
// the folder listing (whose names are checked before they become paths), creation as a copy,
// short files, saves replaced whole and a failed save logged; and the keyed text file.
#include "client/hud/drop_clean_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/hud/keyed_text.h"
#include "engine/core/text_log.h"
#include "testkit/drop_clean_writers.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Works on the global s_dropCleanProfiles with its folder set below a scratch directory. The tests
// write profile files directly or through the profile methods, then compare both the fields in
// memory and the bytes on disk. The resets before and after each test keep names, flags and log
// records from passing between tests.
class DropCleanProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDropCleanProfiles();
        resetTextLogs();
        // Only the path is set and the folder isn't made: the first start must create it, and the
        // failed-save test puts a file in its place.
        dc = dir.path() + "/DC";
        setDropCleanFolder(dc);
    }
    void TearDown() override {
        resetDropCleanProfiles();
        resetTextLogs();
    }
    // Paths are taken below DC, but a leading ../ reaches the scratch folder itself, which one
    // test uses to look outside.
    std::string read(const std::string& relative) const { return dir.read("DC/" + relative); }
    Bytes readBytes(const std::string& relative) const {
        const std::string s = read(relative);
        return Bytes(s.begin(), s.end());
    }
    bool exists(const std::string& relative) const { return fs::exists(dc + "/" + relative); }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        // Only the first m_iProfileCount entries are valid, so the copy stops there.
        for (int i = 0; i < s_dropCleanProfiles.m_iProfileCount; ++i) names.push_back(s_dropCleanProfiles.m_names[i]);
        return names;
    }

    testkit::TempDir dir;
    std::string dc;
    // A reference to the global, not a copy: what a test sets through it is what the free
    // functions see.
    DropCleanProfiles& p = s_dropCleanProfiles;
};

TEST_F(DropCleanProfilesTest, NameRules) {
    // 63 characters is the longest usable name; 64 is the first length refused.
    const std::string longest(63, 'x'), tooLong(64, 'x');
    struct Case {
        const char* name;
        int code;
    };
    // Device names are refused in any letter case and also with an extension, as in con.old. Only
    // whole names count: CONSOLE and LPT10 pass, and so does COM0. Separators, a colon, wildcards,
    // control characters, blanks at either end and a trailing dot are refused because the name
    // becomes a folder name.
    const Case cases[] = {
        {nullptr, kProfileNameEmpty}, {"", kProfileNameEmpty}, {"Default", 0}, {"Farm run 2", 0},
        {longest.c_str(), 0}, {tooLong.c_str(), kProfileNameTooLong},
        {"con.old", kProfileNameReserved}, {"LPT1", kProfileNameReserved}, {"Com3", kProfileNameReserved},
        {"nul", kProfileNameReserved}, {"aux.a.b", kProfileNameReserved}, {"COM0", 0}, {"CONSOLE", 0}, {"LPT10", 0},
        {"name.", kProfileNameBadChars}, {" lead", kProfileNameBadChars}, {"trail ", kProfileNameBadChars},
        {"\tlead", kProfileNameBadChars}, {".", kProfileNameBadChars}, {"..", kProfileNameBadChars},
        {"a/b", kProfileNameBadChars}, {"a\\b", kProfileNameBadChars}, {"..\\..\\up", kProfileNameBadChars},
        {"c:x", kProfileNameBadChars}, {"a*", kProfileNameBadChars}, {"a?", kProfileNameBadChars},
        {"a\"b", kProfileNameBadChars}, {"<a>", kProfileNameBadChars}, {"a|b", kProfileNameBadChars},
        {"a\x01", kProfileNameBadChars},
        // A double-byte character whose second byte is a backslash is refused like one.
        {"\x95\x5c", kProfileNameBadChars}, {"\x83\x41", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // No rule uses -1, so a check that never sets the code is noticed.
        int code = -1;
        EXPECT_EQ(checkProfileName(c.name, &code), c.code == 0 ? 1 : 0);
        EXPECT_EQ(code, c.code);
        std::string path;
        EXPECT_EQ(profileFilePath(c.name, path), c.code == 0) << "only a usable name becomes a path";
    }
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Default", {0}));
    EXPECT_EQ(p.checkNewProfileName("Default"), kProfileNameExists);
    EXPECT_EQ(p.checkNewProfileName("Other"), kProfileNameOk);
    // A name that breaks a rule reports that rule, just as checkProfileName does.
    EXPECT_EQ(p.checkNewProfileName("LPT1"), kProfileNameReserved);
}

// One initProfiles call makes the folder, an empty Default, the active file and the listing. The
// later calls show which of these it leaves alone when they already exist.
TEST_F(DropCleanProfilesTest, AFirstStartMakesDefaultAndAMissingActiveFileIsWrittenBack) {
    p.initProfiles(5);
    EXPECT_STREQ(p.m_current, "Default");
    // The count passed in is the file's length: five flags, one zero byte each.
    EXPECT_EQ(readBytes("Default/DC.dat"), Bytes(5, 0));
    EXPECT_EQ(read("active.txt"), "Default");
    EXPECT_EQ(listed(), std::vector<std::string>{"Default"});

    ASSERT_TRUE(testkit::writeProfileFile(dc, "Farm", {1, 1}));
    ASSERT_TRUE(p.setActiveProfile("Farm"));
    EXPECT_EQ(read("active.txt"), "Farm");
    // The second start takes Farm from active.txt, so the choice outlasts a restart.
    p.initProfiles(5);
    EXPECT_STREQ(p.m_current, "Farm");

    fs::remove(dc + "/active.txt");
    p.initProfiles(5);
    // Farm still exists, but without an active file the start goes back to Default and doesn't
    // pick another profile.
    EXPECT_STREQ(p.m_current, "Default");
    EXPECT_EQ(read("active.txt"), "Default");
    EXPECT_EQ(readBytes("Default/DC.dat"), Bytes(5, 0)) << "an existing Default is kept";
}

TEST_F(DropCleanProfilesTest, TheActiveFileNamesAProfileOnlyWhenTheNameIsUsable) {
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Farm", {1}));
    // A real profile is placed outside the folder on purpose. Were the name ../outside followed,
    // the load would succeed and the test would see it.
    ASSERT_TRUE(testkit::writeProfileFile(dir.path(), "outside", {1}));  // <dir>/outside/DC.dat
    struct Case {
        std::string content, current;
        int named;
    };
    // The name ends at the first carriage return or line feed, so a leading line end means no
    // name. Missing is a usable name and is reported as named, but it has no file, so Default
    // becomes current.
    const Case cases[] = {
        {"Farm", "Farm", 1},          {"Farm\r\nrest", "Farm", 1}, {"Farm\nrest", "Farm", 1},
        {"", "Default", 0},           {"\r\nFarm", "Default", 0}, {"../outside", "Default", 0},
        {"..\\outside", "Default", 0}, {"/etc", "Default", 0},     {std::string(70, 'F'), "Default", 0},
        {"Missing", "Default", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(testkit::writeActiveProfile(dc, c.content));
        char name[kProfileNameSize];
        // Read before initProfiles, which may write the active file again.
        EXPECT_EQ(readActiveProfileName(name), c.named);
        p.initProfiles(3);
        EXPECT_EQ(p.m_current, c.current);
    }
    // The file still holds its single byte 1; a profile written there by initProfiles(3) would be
    // three zeros.
    EXPECT_EQ(read("../outside/DC.dat"), std::string(1, '\x01')) << "nothing outside DC was touched";
}

TEST_F(DropCleanProfilesTest, TheListingTakesUsableFoldersWithAFileInByteOrder) {
    // The last three names are left out of the listing even though each folder holds a profile
    // file.
    for (const char* name : {"b", "A", "a", "Farm", ".hidden", "con", "trail."})
        ASSERT_TRUE(testkit::writeProfileFile(dc, name, {0}));
    fs::create_directories(dc + "/NoFile");
    testkit::writeActiveProfile(dc, "a");
    p.listProfiles();
    // Byte order puts capitals before small letters, so Farm comes before a.
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "Farm", "a", "b"}));
    // The result is the position in the sorted listing, so it is only good until the profiles are
    // listed again.
    EXPECT_EQ(p.findProfile("Farm"), 1);
    EXPECT_EQ(p.findProfile("NoFile"), -1);
}

TEST_F(DropCleanProfilesTest, ANewProfileStartsAsACopyOfTheCurrentOne) {
    p.initProfiles(4);
    p.loadProfileFlags("Default", 4);
    // A pattern that isn't all zero, so that a copy can be told from an empty new file.
    p.m_flags[1] = p.m_flags[3] = 1;
    ASSERT_TRUE(p.saveProfileFlags("Default", 4));
    // Creating a profile also makes it current, writes the active file and refreshes the listing,
    // as the next checks show.
    ASSERT_EQ(p.createProfile("Farm", 4), 1);
    EXPECT_EQ(readBytes("Farm/DC.dat"), (Bytes{0, 1, 0, 1}));
    EXPECT_STREQ(p.m_current, "Farm");
    EXPECT_EQ(read("active.txt"), "Farm");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Default", "Farm"}));
    // Refused: an existing profile, an unusable name; nothing is written for them.
    EXPECT_EQ(p.createProfile("Farm", 4), 0);
    EXPECT_EQ(p.createProfile("COM1", 4), 0);
    // A refused name must not even leave a folder behind.
    EXPECT_FALSE(exists("COM1"));
    // Without a current profile the new one is empty.
    p.m_current[0] = '\0';
    // There is nothing to copy from here, so the file is four zeros and not Farm's pattern.
    ASSERT_EQ(p.createProfile("Fresh", 4), 1);
    EXPECT_EQ(readBytes("Fresh/DC.dat"), Bytes(4, 0));
}

TEST_F(DropCleanProfilesTest, AShortFileLeavesTheRestDisplayedAndASaveWritesItWhole) {
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Short", {1, 0, 1}));
    // Three bytes are enough for success; the seven flags the file lacks become 0, and the count
    // is the ten asked for.
    ASSERT_EQ(p.loadProfileFlags("Short", 10), 1);
    EXPECT_EQ(p.m_iFlagCount, 10);
    EXPECT_EQ(Bytes(p.m_flags, p.m_flags + 10), (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    p.m_flags[9] = 1;
    ASSERT_EQ(p.saveProfileFlags("Short", 10), 1);
    // The save writes all ten flags, so the file grows from three bytes to ten.
    EXPECT_EQ(readBytes("Short/DC.dat"), (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    // The count is held to the table; a longer file gives no more than asked.
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Long", Bytes(20000, 1)));
    p.loadProfileFlags("Long", 100000);
    // Both the count asked for and the file are large here, so the table's capacity is what must
    // stop the read.
    EXPECT_EQ(p.m_iFlagCount, kDropCleanFlagCapacity);
    // A missing file: all displayed, 0.
    EXPECT_EQ(p.loadProfileFlags("Nobody", 8), 0);
    // The load before this one filled the table with ones, so the zeros show that a failed load
    // clears the old flags.
    EXPECT_EQ(Bytes(p.m_flags, p.m_flags + 8), Bytes(8, 0));
    // Nothing is saved for an empty name or count.
    EXPECT_EQ(p.saveProfileFlags("", 10), 0);
    EXPECT_EQ(p.saveProfileFlags("Short", 0), 0);
}

TEST_F(DropCleanProfilesTest, AFailedSaveIsLoggedAndReportsFailure) {
    // "DC" is a file: no profile folder can be made below it.
    dir.write("DC", "not a folder");
    // Saving flags, choosing the active profile and making an empty file each need the folder, so
    // all three must report 0.
    EXPECT_EQ(p.saveProfileFlags("Default", 3), 0);
    EXPECT_EQ(p.setActiveProfile("Default"), 0);
    EXPECT_EQ(p.createEmptyProfileFile("Default", 3), 0);
    // Fatal, so that record 0 isn't asked for when the log is empty.
    ASSERT_GE(logRecordCount(), 1);
    EXPECT_NE(std::string(getLogRecord(0)).find("drop-clean"), std::string::npos);
}

// The table is a global that a load empties before filling, so clearing it after each test is
// enough.
class KeyedTextTest : public ::testing::Test {
protected:
    void TearDown() override { s_dropCleanTexts.clear(); }
    static void load(const std::string& text) {
        // The length is passed along, so the end of the data is known without a terminator or a
        // final line end.
        s_dropCleanTexts.loadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
};

TEST_F(KeyedTextTest, LineRules) {
    // Blanks before the key and after the equals sign are dropped, but a blank between the key and
    // the sign belongs to the key. Only the first equals sign divides the line, so A has the value
    // b=c.
    load("; a comment=not an entry\r\n"
         "\r\n"
         "no equals sign\n"
         "   =empty key\n"
         "  \tTITLE= \tLoot Filter\r\n"
         "SPACED =kept blank in the key\n"
         "TITLE=second wins nothing\n"
         "EMPTY=\n"
         "A=b=c\n"
         "\x83=half a character is no key\n"
         "LAST=no line end");
    // Lookups are exact, including letter case. A key that isn't there gives an empty string, the
    // same answer as a key with an empty value.
    const std::pair<const char*, const char*> cases[] = {
        {"TITLE", "Loot Filter"}, {"SPACED ", "kept blank in the key"}, {"SPACED", ""}, {"title", ""},
        {"EMPTY", ""},            {"A", "b=c"},                        {"LAST", "no line end"},
        {"; a comment", ""},      {"", ""},                            {"no equals sign", ""}};
    for (const auto& [key, value] : cases) EXPECT_STREQ(findDropCleanText(key), value) << key;
    // The repeated TITLE is stored as well, which makes six entries; the lookup returns the first
    // one it meets.
    EXPECT_EQ(s_dropCleanTexts.m_iCount, 6);
}

TEST_F(KeyedTextTest, OverLongTextsAreCutOnCharacterBoundaries) {
    // Key: 30 ASCII then a double-byte character that would end past 31 bytes.
    const std::string key = std::string(30, 'K') + "\x83\x41" + "TAIL";
    // A value holds 511 bytes. The double-byte character would take bytes 511 and 512, so the cut
    // falls before it, at 510.
    const std::string value = std::string(510, 'v') + "\x83\x41" + "more";
    load(key + "=" + value + "\n");
    ASSERT_EQ(s_dropCleanTexts.m_iCount, 1);
    EXPECT_EQ(std::string(s_dropCleanTexts.m_entries[0].key), std::string(30, 'K'));
    EXPECT_EQ(std::string(s_dropCleanTexts.m_entries[0].value), std::string(510, 'v'));
    // A line longer than 1023 characters goes on as the next line.
    load("LONG=" + std::string(1018, 'x') + "NEXT=after\n");
    // LONG= and 1018 characters make exactly 1023, so the next line begins at NEXT. The value is
    // then cut to 511 as usual.
    EXPECT_EQ(std::string(findDropCleanText("LONG")), std::string(1018, 'x').substr(0, 511));
    EXPECT_STREQ(findDropCleanText("NEXT"), "after");
}

TEST_F(KeyedTextTest, LoadingEmptiesTheTableStopsAt512AndTypeNamesFallBackToNumbers) {
    std::string many;
    // Entries K0 to K511 fill the table; the 88 after them are dropped, and the earlier ones stay.
    for (int i = 0; i < 600; ++i) many += "K" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    load(many);
    EXPECT_EQ(s_dropCleanTexts.m_iCount, kKeyedTextCapacity);
    EXPECT_STREQ(findDropCleanText("K511"), "v511");
    EXPECT_STREQ(findDropCleanText("K512"), "");

    testkit::TempDir dir;
    ASSERT_TRUE(testkit::writeKeyedTextFile(dir.file("texts.dat"), {{"TYPE_18", "Swords"}}));
    EXPECT_EQ(loadDropCleanTexts(dir.file("texts.dat").c_str()), 1);
    // One entry remains of the 512, so the second load replaced the table and didn't add to it.
    EXPECT_EQ(s_dropCleanTexts.m_iCount, 1);
    EXPECT_EQ(typeName(18), "Swords");
    // Type 18 is found under the key TYPE_18. Type 54 has no entry, so its number serves as the
    // name.
    EXPECT_EQ(typeName(54), "54");
    EXPECT_EQ(loadDropCleanTexts(dir.file("missing.dat").c_str()), 0);
    // A file that can't be read also empties the table, so old texts don't stay in use after a
    // failed load.
    EXPECT_EQ(s_dropCleanTexts.m_iCount, 0);
}

}  // namespace
