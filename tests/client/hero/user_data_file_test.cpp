// The account's per-character user file: what a load makes of files the writers made
// (missing, wrong magic, old version, broken names, a slot past the end), byte-exact saves
// into new and old files, a save that fails leaving the old file, names that would lead out
// of "data/user", the older file's import and the record's checksum.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/hero/hero.h"
#include "client/hero/user_data_file.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"
#include "testkit/temp_dir.h"
#include "testkit/user_data_writers.h"

namespace {

namespace fs = std::filesystem;
using testkit::emptyUserRecord;
using testkit::UserFileSlot;
using testkit::UserFileContents;

// Goes through write(), so comparing two results compares the records byte for byte as the file
// carries them, whatever padding the object has in memory. The buffer is sized up front because
// write() is given only a pointer.
std::vector<uint8_t> bytesOf(const UserDataRecord& u) {
    std::vector<uint8_t> b(kUserDataRecordSize);
    u.write(b.data());
    return b;
}

// A file that can't be opened gives an empty vector, since the iterators of a failed stream are at
// their end at once. A comparison with expected contents then fails instead of crashing.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The field is cleared first so that a short name is followed by zeros and byte comparisons stay
// exact. A name of 18 characters or more fills the whole field and leaves no terminator.
void setName(char (&field)[18], const char* name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 18));
}

// A record with something in every part the file carries.
UserDataRecord playedRecord() {
    UserDataRecord u = emptyUserRecord();
    u.m_wAbilityLeft[0] = 3;
    u.m_wAbilitySub[1] = 7;
    u.m_wQuickSlots[2][4][0] = 5;
    u.m_wPinnedSkills[0][1] = 9;
    u.m_wQuickSlotPage = 2;
    u.m_wOptionFlags = 1;
    for (int i = 0; i < kFriendGroups; ++i) std::snprintf(u.m_szGroupNames[i], 18, "Crew %d", i);
    FriendEntry f{};
    // The job lies from bit 5 up and bit 0 is the online bit. Job 4 with a 2 from bit 1 up gives
    // 0x80 + 0x04 = 0x84; the online bit is left clear.
    f.m_wFlags = static_cast<uint16_t>((4u << 5) | (2u << 1));
    setName(f.m_szName, "Corvin");
    u.insertFriend(f);
    return u;
}

class UserDataFileTest : public ::testing::Test {
protected:
    // Loads and saves take no path: they find the file through these globals, so all must be set
    // before either is called. Slot 1 makes the tests work on the second record, where a mix-up
    // with the file's first record would show.
    void SetUp() override {
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
        s_lastCharacterSlot = 1;
        resetHero();
        setName(s_hero.m_name, "Wanderer");
        std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "demo");
    }
    // These globals outlive the fixture, so they are emptied to keep later tests in the same
    // program from working on this test's folder or hero.
    void TearDown() override {
        s_startDir[0] = 0;
        s_loginAccount[0] = 0;
        s_lastCharacterSlot = 0;
        resetHero();
    }
    std::string path(const char* extension = "ud8") const {
        return testkit::userFileNativePath(dir.path(), "demo", "demo", extension);
    }
    // The login id and the account are both "demo", matching what SetUp put into the globals, so
    // the code under test finds exactly this file.
    void put(const std::vector<uint8_t>& bytes, const char* extension = "ud8") const {
        testkit::writeUserFile(dir.path(), "demo", "demo", extension, bytes);
    }
    static std::vector<UserFileSlot> slots(std::vector<UserDataRecord> records) {
        std::vector<UserFileSlot> out;
        for (const UserDataRecord& r : records) out.push_back({r, {}});
        return out;
    }
    testkit::TempDir dir;
};

// Each case fills the hero with a played record, writes a file or none, and loads. A refused load
// must return 0 and leave an empty record. The file itself goes only for a wrong magic; an old
// version or a missing slot leaves it in place for a later save.
TEST_F(UserDataFileTest, LoadGivesTheRecordTheFileAllows) {
    const UserDataRecord played = playedRecord();
    UserDataRecord broken = played;
    std::memset(broken.m_friends[0].m_szName, 'x', 18);  // no terminator
    // Seventeen characters still fit the 18-byte field with a terminator, but a group name keeps
    // at most 16, so the load has to replace this one.
    std::memset(broken.m_szGroupNames[3], 'g', 17);       // 17 characters
    broken.m_szGroupNames[4][0] = 0;
    UserDataRecord online = played;
    // 30 is 11110 in binary and its low four bits are 14, so (30 << 5) | 1 = 0x3C1 is expected
    // back as 14 << 5 = 0x1C0.
    online.m_friends[0].m_wFlags = static_cast<uint16_t>((30u << 5) | 1u);  // job 30, online
    // Bits 0 and 1 are set; the load is expected to keep bit 0 only, giving 1.
    online.m_iUserFlags = 3;

    struct Case {
        const char* what;
        bool write;
        UserFileContents contents;
        int slot;
        int result;
        bool fileStays;
    };
    // Slots count from 0, so a file of four records ends at slot 3 and slot 5 is past it. The
    // accepted cases have an empty record in slot 0, so a load that took the wrong slot would miss
    // the values checked below.
    const Case cases[] = {
        {"missing", false, {}, 1, 0, false},
        {"wrong magic", true, {"demo", "Wanderer", 0x87654321, 4, slots({played, played})}, 1, 0, false},
        {"old version", true, {"demo", "Wanderer", 0x12345678, 3, slots({played, played})}, 1, 0, true},
        {"slot past the end", true, {"demo", "Wanderer", 0x12345678, 4, slots({played, played, played, played})}, 5, 0, true},
        {"current", true, {"demo", "Wanderer", 0x12345678, 4, slots({emptyUserRecord(), played})}, 1, 1, true},
        {"broken names", true, {"demo", "Wanderer", 0x12345678, 4, slots({emptyUserRecord(), broken})}, 1, 1, true},
        {"online and job 30", true, {"demo", "Wanderer", 0x12345678, 4, slots({emptyUserRecord(), online})}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the file of the case before would still be there, and "missing" or a check
        // for a deleted file would mean nothing.
        fs::remove_all(dir.path() + "/data");
        if (c.write) put(testkit::makeUserFile(c.contents));
        s_lastCharacterSlot = c.slot;
        s_hero.m_userData = played;  // whatever the hero held before goes
        EXPECT_EQ(s_hero.loadUserData(), c.result);
        EXPECT_EQ(fs::exists(path()), c.fileStays);
        const UserDataRecord& u = s_hero.m_userData;
        if (c.result == 0) {
            EXPECT_EQ(bytesOf(u), bytesOf(emptyUserRecord()));
            continue;
        }
        EXPECT_EQ(u.m_wAbilityLeft[0], 3);
        EXPECT_EQ(u.m_wQuickSlots[2][4][0], 5);
        EXPECT_EQ(u.m_wPinnedSkills[0][1], 9);
        EXPECT_EQ(u.m_wQuickSlotPage, 2);
        // The label is turned into a std::string because == on two const char pointers compares
        // addresses, not text.
        if (std::string(c.what) == "current") {
            ASSERT_EQ(u.countFriends(), 1);
            EXPECT_STREQ(u.m_friends[0].m_szName, "Corvin");
            EXPECT_STREQ(u.m_szGroupNames[3], "Crew 3");
        } else if (std::string(c.what) == "broken names") {
            // The only friend had a name without a terminator; the load drops the whole entry and
            // does not cut the name short.
            EXPECT_EQ(u.countFriends(), 0);
            EXPECT_STREQ(u.m_szGroupNames[3], "Group #03");  // too long: its own number
            EXPECT_STREQ(u.m_szGroupNames[4], "Group #05");  // empty: counted from 1
        } else {
            EXPECT_EQ(u.m_friends[0].m_wFlags, 14u << 5);  // online bit gone, job cut to 14
            EXPECT_EQ(u.m_iUserFlags, 1u);
        }
    }
}

// loadUserFile reports through its buffer who was played last. Without a file it returns 0 and
// leaves the buffer as it was, so the caller's "0" survives.
TEST_F(UserDataFileTest, HeaderReadNamesTheLastPlayedCharacterOnly) {
    char name[18] = "0";
    EXPECT_EQ(s_hero.loadUserFile(name), 0);
    EXPECT_STREQ(name, "0");
    put(testkit::makeUserFile({"demo", "Lantern", 0x12345678, 4, slots({playedRecord()})}));
    // Slot 0 does exist in the file and holds a played record. The empty record expected below
    // therefore comes from the header read itself and not from a missing slot.
    s_lastCharacterSlot = 0;
    s_hero.m_userData = playedRecord();
    EXPECT_EQ(s_hero.loadUserFile(name), 1);
    EXPECT_STREQ(name, "Lantern");
    // Only the name: the record is reset all the same.
    EXPECT_EQ(bytesOf(s_hero.m_userData), bytesOf(emptyUserRecord()));
}

// A new file gets four records even when only slot 1 is saved: slots 0, 2 and 3 are empty records.
// The whole file is compared with one built by the test writer, so header, order and padding are
// covered too.
TEST_F(UserDataFileTest, SaveIntoANewFileWritesTheHeaderFourRecordsAndTheSlot) {
    s_hero.m_userData = playedRecord();
    ASSERT_EQ(s_hero.saveUserData(), 1);
    const UserDataRecord e = emptyUserRecord();
    EXPECT_EQ(readFile(path()), testkit::makeUserFile({"demo", "Wanderer", 0x12345678, 4, slots({e, playedRecord(), e, e})}));

    // A later slot extends the file; the slot between gets an empty record, not a gap.
    s_lastCharacterSlot = 5;
    // Slot 5 needs six records, 0 to 5. Slots 0 to 3 stay as they were, 4 is filled with an empty
    // record and 5 takes the hero's.
    ASSERT_EQ(s_hero.saveUserData(), 1);
    EXPECT_EQ(readFile(path()), testkit::makeUserFile({"demo", "Wanderer", 0x12345678, 4,
                                                       slots({e, playedRecord(), e, e, e, playedRecord()})}));
    // What was saved loads back.
    s_hero.m_userData = e;
    EXPECT_EQ(s_hero.loadUserData(), 1);
    EXPECT_EQ(s_hero.m_userData.m_wAbilitySub[1], 7);
}

// A load refuses version 3, but a save takes such a file over: the version becomes 4, the header
// gets the current character, and only slot 1 is replaced. The file keeps its three records; the
// minimum of four applies to new files only.
TEST_F(UserDataFileTest, SaveIntoAnOldVersionKeepsItsOtherSlots) {
    UserDataRecord other = playedRecord();
    // Makes the other slots' records differ from the one being saved, so a save into the wrong
    // slot shows in the comparison.
    other.m_wAbilityLeft[1] = 11;
    put(testkit::makeUserFile({"demo", "Bramble", 0x12345678, 3, slots({other, other, other})}));
    s_hero.m_userData = playedRecord();
    ASSERT_EQ(s_hero.saveUserData(), 1);
    EXPECT_EQ(readFile(path()),
              testkit::makeUserFile({"demo", "Wanderer", 0x12345678, 4, slots({other, playedRecord(), other})}));
}

// The temporary file's name ends in the process id, so the test has to build the same name to get
// in its way.
TEST_F(UserDataFileTest, FailedSaveKeepsTheOldFile) {
    const std::vector<uint8_t> old = testkit::makeUserFile({"demo", "Bramble", 0x12345678, 4, slots({playedRecord()})});
    put(old);
    // The replacement is written beside the file first; a folder in its place stops it.
    fs::create_directory(path() + ".tmp" + std::to_string(getpid()));
    // The hero's record differs from the stored one, so even a partial write into the old file
    // would change its bytes.
    s_hero.m_userData = emptyUserRecord();
    EXPECT_EQ(s_hero.saveUserData(), 0);
    EXPECT_EQ(readFile(path()), old);
}

TEST_F(UserDataFileTest, NamesThatLeaveTheUserFolderAreRefused) {
    struct Case {
        const char* loginId;
        const char* account;
    };
    // Either name alone is enough for a refusal: a parent step, an absolute path or an empty name.
    // Save and load are both tried, as each has to build the path.
    const Case cases[] = {{"..", "demo"}, {"demo", "../../escape"}, {"", "demo"}, {"/tmp", "demo"}, {"demo", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loginId) + " / " + c.account);
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "%s", c.loginId);
        std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "%s", c.account);
        EXPECT_EQ(s_hero.saveUserData(), 0);
        EXPECT_EQ(s_hero.loadUserData(), 0);
    }
    // Nothing was written anywhere: not inside the install folder, not beside it.
    EXPECT_FALSE(fs::exists(dir.path() + "/data"));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / "escape.ud8"));
}

TEST_F(UserDataFileTest, LegacyImportTakesPageOptionsAndPresentFriends) {
    testkit::LegacySlot slot;
    slot.page = 4;
    slot.moveMode = 0x11;   // bit 0 only counts
    slot.hudOption = 0x10;  // bit 0 clear
    // Each friend is a gone mark, a job and a name; a nonzero mark means the entry is skipped. The
    // last name has 18 letters and so fills its field without a terminator.
    slot.friends = {{0, 0x0107, "Tessel"}, {1, 3, "Gone"}, {0, 5, "ABCDEFGHIJKLMNOPQR"}};
    testkit::LegacySlot highPage;
    highPage.page = 12;

    struct Case {
        const char* what;
        testkit::LegacyFileContents contents;
        bool imported;
        bool fileStays;
    };
    // Versions 3 and 5 are read and 2 is refused. As with the newer file, a wrong magic removes
    // the file while an old version or a missing slot leaves it. A page of 12 doesn't stop the
    // import; the page becomes 0.
    const Case cases[] = {
        {"missing", {"demo", 0x12345678, 3, {}}, false, false},
        {"wrong magic", {"demo", 0x1234, 3, {slot, slot}}, false, false},
        {"too old", {"demo", 0x12345678, 2, {slot, slot}}, false, true},
        {"slot past the end", {"demo", 0x12345678, 3, {slot}}, false, true},
        {"read", {"demo", 0x12345678, 5, {slot, slot}}, true, true},
        {"page out of range", {"demo", 0x12345678, 3, {highPage, highPage}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path() + "/data");
        if (std::string(c.what) != "missing") put(testkit::makeLegacyUserFile(c.contents), "ud7");
        UserDataRecord& u = s_hero.m_userData;
        u = emptyUserRecord();
        // Bit 0 is taken from moveMode (0x11, set) and bit 1 from hudOption (0x10, clear), so 110
        // in binary becomes 101, which is 0x5.
        u.m_wOptionFlags = 0x6;  // bit 1 goes, bit 2 stays
        // 52 is out of range for a pinned skill and has to become 0xffff, the value an empty
        // record holds there.
        u.m_wPinnedSkills[1][3] = 52;
        u.m_friends[1].m_wFlags = 0xe000;  // bits 13-15 survive an import
        s_hero.importLegacyUserData();
        EXPECT_EQ(fs::exists(path("ud7")), c.fileStays);
        EXPECT_EQ(u.m_wPinnedSkills[1][3], 0xffff);  // brought into range on every path
        if (!c.imported) {
            // The entry whose flags were set to 0xe000 above has no name and so doesn't count as a
            // friend.
            EXPECT_EQ(u.countFriends(), 0);
            EXPECT_EQ(u.m_iUserFlags, 0u);
            continue;
        }
        EXPECT_EQ(u.m_iUserFlags, 1u);
        if (std::string(c.what) == "page out of range") {
            EXPECT_EQ(u.m_wQuickSlotPage, 0);
            continue;
        }
        EXPECT_EQ(u.m_wQuickSlotPage, 4);
        EXPECT_EQ(u.m_wOptionFlags, 0x5);
        // "Gone" leaves no hole: the third legacy friend moves up to index 1, onto the entry
        // prepared with 0xe000. Its flags become 0xe000 + (5 << 5) = 0xe0a0.
        ASSERT_EQ(u.countFriends(), 2);
        EXPECT_STREQ(u.m_friends[0].m_szName, "Tessel");
        EXPECT_EQ(u.m_friends[0].m_wFlags, 0x07u << 5);  // the job's low byte
        EXPECT_STREQ(u.m_friends[1].m_szName, "ABCDEFGHIJKLMNOPQ");  // kept terminated
        EXPECT_EQ(u.m_friends[1].m_wFlags, 0xe000u | (5u << 5));
    }
}

// The record is laid out as abilities and quick slots up to 416, pinned skills up to 432, the user
// flags up to 436, group names and friends up to 3616, then the local tail. The checksum covers
// the first and the fourth of these.
TEST(UserDataChecksumTest, SumsTwoCrcsOverTheRelayPartWithoutTheFlags) {
    UserDataRecord u = playedRecord();
    std::vector<uint8_t> b = bytesOf(u);
    // An independent CRC-32 (zlib's), fed the bytes last to first.
    auto reversedCrc = [&](size_t from, size_t to) {
        // Copies the range because the bytes get reversed, and b is still needed in its own order
        // for the second range.
        std::vector<uint8_t> r(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
        std::reverse(r.begin(), r.end());
        return static_cast<uint32_t>(crc32(0, r.data(), static_cast<uInt>(r.size())));
    };
    uint32_t sum = 0;
    ASSERT_EQ(u.checksum(&sum), 1);
    // Both terms are uint32_t, so the sum wraps at 2^32, as the stored value does.
    EXPECT_EQ(sum, reversedCrc(0, 416) + reversedCrc(436, 3616));
    // The flags, the options and the local tail are not part of it; a friend is.
    const uint32_t before = sum;
    u.m_iUserFlags ^= 3;
    u.m_wPinnedSkills[0][0] = 1;  // 416..431 is outside as well
    u.m_wOptionFlags ^= 1;
    ASSERT_EQ(u.checksum(&sum), 1);
    EXPECT_EQ(sum, before);
    // The friend's flags lie at offset 616, inside the second range, so flipping a single bit must
    // change the sum.
    u.m_friends[0].m_wFlags ^= 1;
    ASSERT_EQ(u.checksum(&sum), 1);
    EXPECT_NE(sum, before);
}

}  // namespace
