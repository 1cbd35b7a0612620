// The friend list: sorted inserts and removals with names compared without regard to
// ASCII case, the hero's friend operations and groups, online bits from the relay's bitmap,
// and the relay notices 0x7002-0x7007 byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/hero/hero.h"
#include "client/hero/relay_senders.h"
#include "engine/core/byte_order.h"
#include "testkit/user_data_writers.h"

namespace {

// Fills friend lists by hand or through the code under test, then reads the names back and
// compares them with the expected order. The first tests work on a bare UserDataRecord, the
// fixture tests on the shared s_hero, whose m_userData holds the same kind of list, and the last
// on the bytes the relay builders write. Entries stand packed from index 0 in name order, and
// names and flags are checked through the same accessors the hero uses.
FriendEntry entry(const char* name, uint16_t flags = 0) {
    FriendEntry f{};
    f.m_wFlags = flags;
    std::snprintf(f.m_szName, sizeof f.m_szName, "%s", name);
    return f;
}

std::vector<std::string> names(const UserDataRecord& u) {
    std::vector<std::string> out;
    for (int i = 0; i < u.countFriends(); ++i) out.emplace_back(u.m_friends[i].m_szName);
    return out;
}

// Writes straight into m_friends without insertFriend, so the names must be given in sorted order
// and number no more than kFriendEntries.
UserDataRecord listOf(std::initializer_list<const char*> list) {
    UserDataRecord u = testkit::emptyUserRecord();
    int i = 0;
    for (const char* n : list) u.m_friends[i++] = entry(n);
    return u;
}

using Names = std::vector<std::string>;

TEST(FriendListTest, InsertKeepsNameOrderIgnoringCase) {
    struct Case {
        std::initializer_list<const char*> before;
        const char* insert;
        Names after;
    };
    // bob tells the two orders apart: 'b' is 0x62 and 'C' is 0x43, so a plain byte comparison
    // would put bob after Carol. The alice row also checks that the listed spelling, Alice, is not
    // replaced.
    const Case cases[] = {
        {{"Alice", "Carol"}, "bob", {"Alice", "bob", "Carol"}},
        {{"Alice", "Carol"}, "alice", {"Alice", "Carol"}},   // listed already
        {{"Alice", "Carol"}, "dave", {"Alice", "Carol", "dave"}},
        {{"Alice", "Carol"}, "AARON", {"AARON", "Alice", "Carol"}},
        {{}, "Zed", {"Zed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        UserDataRecord u = listOf(c.before);
        u.insertFriend(entry(c.insert));
        EXPECT_EQ(names(u), c.after);
    }
}

TEST(FriendListTest, RemovalMovesTheRestUpAndAFullListTakesNoMore) {
    struct Case {
        std::initializer_list<const char*> before;
        const char* remove;
        int found;
        Names after;
    };
    const Case cases[] = {
        {{"Alice", "bob", "Carol"}, "BOB", 1, {"Alice", "Carol"}},
        {{"Alice"}, "alice", 1, {}},
        {{"Alice", "Carol"}, "Nobody", 0, {"Alice", "Carol"}},
        {{"Alice", "Carol"}, "Carol", 1, {"Alice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        UserDataRecord u = listOf(c.before);
        EXPECT_EQ(u.removeFriendByName(c.remove), c.found);
        EXPECT_EQ(names(u), c.after);
    }

    UserDataRecord full = testkit::emptyUserRecord();
    // Three digits keep name order equal to index order, so F000 to F149 is a sorted list without
    // going through insertFriend.
    for (int i = 0; i < kFriendEntries; ++i) {
        char n[18];
        std::snprintf(n, sizeof n, "F%03d", i);
        full.m_friends[i] = entry(n);
    }
    EXPECT_EQ(full.countFriends(), kFriendEntries);
    // A sorts ahead of F000, so an insert that pushed entries along instead of refusing would show
    // at index 0.
    full.insertFriend(entry("A"));
    EXPECT_EQ(std::string(full.m_friends[0].m_szName), "F000");
    // The last entry goes and leaves room; the one before it is untouched.
    EXPECT_EQ(full.removeFriendByName("F149"), 1);
    EXPECT_EQ(full.countFriends(), kFriendEntries - 1);
    EXPECT_EQ(full.removeFriendByName("F000"), 1);
    EXPECT_EQ(std::string(full.m_friends[0].m_szName), "F001");
    // With F149 and F000 gone, F001 to F148 remain: 148 names at indexes 0 to 147.
    EXPECT_EQ(std::string(full.m_friends[147].m_szName), "F148");
    EXPECT_EQ(full.countFriends(), kFriendEntries - 2);
}

class HeroFriendsTest : public ::testing::Test {
protected:
    // s_hero is global, so it is reset on both sides of a test to keep friends from leaking into
    // the next one.
    void SetUp() override { resetHero(); }
    void TearDown() override { resetHero(); }
};

TEST_F(HeroFriendsTest, AddFindGroupAndOnlineBits) {
    CHero& h = s_hero;
    EXPECT_EQ(h.addFriendEntry("Tessel", 0x0102, 0), 0);  // job := low byte 2, online
    EXPECT_EQ(h.addFriendEntry("corvin", 4, 1), 0);       // offline
    // 2 is the answer for a name already listed in another case; the checks below show that the
    // job 9 and the new spelling are both dropped.
    EXPECT_EQ(h.addFriendEntry("TESSEL", 9, 0), 2);
    EXPECT_EQ(names(h.m_userData), (Names{"corvin", "Tessel"}));
    ASSERT_NE(h.findFriend("tessel"), nullptr);
    // Bit 0 is online, the group starts at bit 1 and the job at bit 5, so job 2 online in group 0
    // is 64 + 1 = 65.
    EXPECT_EQ(h.findFriend("tessel")->m_wFlags, (2u << 5) | 1u);
    EXPECT_EQ(h.isFriend("CORVIN"), 1);
    EXPECT_EQ(h.isFriend("Quill"), 0);
    EXPECT_EQ(h.getFriendName(1), std::string("Tessel"));
    EXPECT_EQ(h.getFriend(2), nullptr);
    EXPECT_EQ(h.getFriendName(0xffff), nullptr);

    h.setFriendGroup(3, "Corvin");
    h.setFriendGroup(10, "Tessel");  // no such group: nothing
    h.setFriendOnline("Corvin", 7);
    h.setFriendOffline("Tessel");
    h.setFriendOnline("Nobody", 7);
    // Going online also replaces the job, here 4 by 7, and keeps the group: 224 + 6 + 1 = 231.
    EXPECT_EQ(h.findFriend("Corvin")->m_wFlags, (7u << 5) | (3u << 1) | 1u);
    EXPECT_EQ(h.findFriend("Tessel")->m_wFlags, 2u << 5);
    int count = 0, online = 0;
    h.countFriendsInGroup(3, &count, &online);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(online, 1);
    h.countFriendsInGroup(0, &count, &online);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(online, 0);

    // The relay's bitmap: bit i for entry i; a bitmap too short for an entry leaves it.
    const uint8_t bits[] = {0x02};
    // The second argument counts bytes, not entries: one byte still reaches Tessel at index 1. Bit
    // 0 of 0x02 is clear, so Corvin goes offline; bit 1 is set, so Tessel comes online.
    h.applyFriendOnlineBits(bits, 1);
    EXPECT_EQ(h.findFriend("Corvin")->m_wFlags & 1, 0);
    EXPECT_EQ(h.findFriend("Tessel")->m_wFlags & 1, 1);
    h.applyFriendOnlineBits(bits, 0);
    EXPECT_EQ(h.findFriend("Tessel")->m_wFlags & 1, 1);

    // A full list answers 1.
    for (int i = 2; i < kFriendEntries; ++i) {
        char n[18];
        std::snprintf(n, sizeof n, "Z%03d", i);
        ASSERT_EQ(h.addFriendEntry(n, 0, 1), 0);
    }
    // The name is new, so the 1 can only mean a full list; a listed name would answer 2.
    EXPECT_EQ(h.addFriendEntry("Another", 0, 0), 1);
}

TEST_F(HeroFriendsTest, GroupNamesKeepSixteenCharactersAndWholeCharacters) {
    // The caller's text is cut to what the group keeps: it is the name the relay is sent.
    char lighthouse[] = "Lighthouse Keepers!";
    s_hero.setGroupName(2, lighthouse);
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[2], "Lighthouse Keepe");
    EXPECT_STREQ(lighthouse, "Lighthouse Keepe");
    // A double-byte character that would straddle the cut is left out whole.
    char straddling[] = "abcdefghijklmno\x82\xa0";
    // Fifteen letters leave room for one byte, but the last character needs two, so the cut falls
    // before 0x82 and not between its bytes.
    s_hero.setGroupName(3, straddling);
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[3], "abcdefghijklmno");
    EXPECT_STREQ(straddling, "abcdefghijklmno");
    char none[] = "none";
    // Groups run from 0 to 9, so 10 is refused and the caller's text is not cut either.
    s_hero.setGroupName(10, none);
    EXPECT_EQ(s_hero.m_userData.m_szGroupNames[9][0], 0);
    EXPECT_STREQ(none, "none");
}

TEST_F(HeroFriendsTest, RemovalNeedsTheRelay) {
    s_hero.addFriendEntry("Tessel", 2, 0);
    // No relay connection: the friend stays.
    EXPECT_EQ(s_hero.removeFriend("Tessel"), 0);
    EXPECT_EQ(s_hero.isFriend("Tessel"), 1);
}

TEST(RelayNoticeTest, FramesByteForByte) {
    uint8_t frame[26];
    struct Case {
        uint16_t opcode, index;
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A frame is a 6-byte header, an index where the opcode has one, and an 18-byte name: 6 + 2 +
    // 18 = 26, or 24 for 0x7006, which carries no index. The 19-letter name is cut to 17 so that
    // its last byte stays zero.
    const Case cases[] = {
        {0x7004, 3, "Crew", {26, 0, 0x04, 0x70, 0, 0, 3, 0, 'C', 'r', 'e', 'w', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x7006, 0, "Tessel", {24, 0, 0x06, 0x70, 0, 0, 'T', 'e', 's', 's', 'e', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x7007, 9, "ABCDEFGHIJKLMNOPQRS",
         {26, 0, 0x07, 0x70, 0, 0, 9, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        const uint32_t length = buildRelayNameNotice(c.opcode, c.index, c.name, frame);
        EXPECT_EQ(std::vector<uint8_t>(frame, frame + length), c.bytes);
    }

    // 0x7002: header, 40 zero bytes, record bytes 0..615, then the used friends only.
    UserDataRecord u = testkit::emptyUserRecord();
    u.m_wAbilityLeft[1] = 4;
    u.m_wQuickSlots[9][9][1] = 0x1234;
    std::strcpy(u.m_szGroupNames[9], "Last");
    u.insertFriend(entry("Tessel", 0x45));
    u.insertFriend(entry("Corvin", 0x21));
    u.m_wQuickSlotPage = 7;  // local: not sent
    // The 0xee fill exposes any byte the builder leaves unwritten, above all in the 40 that must
    // be zero.
    std::vector<uint8_t> out(kRelayUserDataMaxLength, 0xee);
    const uint32_t length = buildRelayUserData(u, out.data());
    // 6 header bytes + 40 zeros + 616 record bytes = 662, and two friends of 20 bytes each make
    // 702.
    ASSERT_EQ(length, 662u + 2 * 20);
    std::vector<uint8_t> record(kUserDataRecordSize);
    u.write(record.data());
    std::vector<uint8_t> expected(length, 0);
    writeU16LE(expected.data(), static_cast<uint16_t>(length));
    writeU16LE(expected.data() + 2, 0x7002);
    // In the record the friends start at byte 616, right behind the part that is sent, so one copy
    // covers both; 46 is the header plus the zeros.
    std::memcpy(expected.data() + 46, record.data(), 616 + 40);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + length), expected);
    EXPECT_EQ(readU16LE(out.data() + 662), 0x21);  // Corvin first
}

}  // namespace
