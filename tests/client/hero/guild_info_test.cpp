// The hero's guild record on its own: the level tracks' thresholds, the member list (lock,
// chunks, updates, removal, sorting, the 200-entry bound, the relay's online marks), the
// storage slots and sections, the money, the seven maps, the clear, the record's copy and
// the track texts with the message table's formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/net/net_services.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/guild_message_writers.h"

namespace {

// Calls the methods of the global g_guild directly, without messages, and checks the fields they
// leave behind. The member list starts locked: a chunk with first argument 0 opens it, and single
// updates only take effect after that. Raw inputs such as member chunks, storage entries and
// server records are laid out as bytes first, so the parsing is exercised too. GuildTrackTexts
// adds a small message table and collects the printed lines, since the track texts depend on its
// formats. State shared between tests is reset by the fixtures, and refusals are looked up in the
// text log through this helper.
bool logHas(const char* text) {
    for (int i = 0; i < logRecordCount(); ++i)
        if (std::strstr(getLogRecord(i), text)) return true;
    return false;
}

// Lays the members out one behind the other at a stride of kGuildMemberSize, the form
// addMemberChunk reads.
std::vector<uint8_t> memberBytes(const std::vector<GuildMember>& members) {
    std::vector<uint8_t> out(kGuildMemberSize * members.size());
    for (size_t i = 0; i < members.size(); ++i) members[i].write(out.data() + kGuildMemberSize * i);
    return out;
}

class GuildInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is emptied first so that logHas sees only what the current test wrote.
        resetTextLogs();
        resetGuildInfo();
        resetNetServices();
    }
    void TearDown() override {
        resetGuildInfo();
        resetNetServices();
    }
    // A fresh list of these members, unlocked as after the first chunk.
    static void members(const std::vector<GuildMember>& list) {
        const std::vector<uint8_t> bytes = memberBytes(list);
        g_guild.addMemberChunk(0, bytes.data(), static_cast<int>(list.size()));
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < g_guild.m_wMemberCount; ++i) out.push_back(g_guild.m_members[i].name);
        return out;
    }
};

TEST_F(GuildInfoTest, LevelFromPointsFollowsTheThresholds) {
    // Level 2 starts at 5 points and level 3 at 5 + 12 = 17, so 4 and 16 are each one point short.
    // Level 100 is the top and has nothing left to reach, and 0xffffffff must count as a large
    // total, not as -1.
    const struct {
        uint32_t points;
        int level;
        uint32_t toNext;
    } cases[] = {
        {0, 1, 5},          {4, 1, 1},          {5, 2, 12},      {16, 2, 1},      {17, 3, 30},
        {19714812, 99, 1},  {19714813, 100, 0}, {0xfffffffe, 100, 0}, {0xffffffff, 100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelFromPoints(c.points), c.level) << c.points;
        EXPECT_EQ(pointsToNextLevel(c.points), c.toNext) << c.points;
    }
    // The getters take a track number while m_tracks is indexed from 0: number 1 of group A is
    // entry 0, and number 4 of group B is entry 7. Five points give level 2 with 12 to go; 17 give
    // level 3 with 30 to go.
    g_guild.m_tracks[0].points = 5;   // group A, n = 1
    g_guild.m_tracks[7].points = 17;  // group B, n = 4
    EXPECT_EQ(g_guild.getTrackLevel2(1), 2);
    EXPECT_EQ(g_guild.getTrackLevel(4), 3);
    EXPECT_EQ(g_guild.trackPointsToNextA(1), 12u);
    EXPECT_EQ(g_guild.trackPointsToNextB(4), 30u);
}

TEST_F(GuildInfoTest, TheMemberListIsLockedUntilTheFirstChunk) {
    ASSERT_EQ(g_guild.m_wMemberLock, 1);
    // The arguments after the name are level, rank and job, then a flag and the category. Rank 6
    // would make Aldo the master, so the empty m_szMaster shows that a locked list refuses the
    // update before any side effect.
    EXPECT_EQ(g_guild.setMember("Aldo", 40, 6, 2, 0, 1), 0);
    EXPECT_EQ(g_guild.m_wMemberCount, 0);
    EXPECT_STREQ(g_guild.m_szMaster, "");

    members({testkit::makeGuildMember("Aldo", 6, 40, 2), testkit::makeGuildMember("Bea", 1, 55, 3)});
    EXPECT_EQ(g_guild.m_wMemberLock, 0);
    ASSERT_EQ(g_guild.m_wMemberCount, 2);
    // A continued chunk appends to both lists; the second keeps the server's order.
    const std::vector<uint8_t> more = memberBytes({testkit::makeGuildMember("Cid", 4, 12, 1)});
    // The first argument 1 marks a continued chunk, and the result is the number of members taken.
    // Cid is third as sent, so findMemberAsSent gives 2.
    EXPECT_EQ(g_guild.addMemberChunk(1, more.data(), 1), 1);
    EXPECT_EQ(g_guild.m_wMemberCount, 3);
    EXPECT_EQ(g_guild.findMemberAsSent("cid"), 2);
    // A first chunk again restarts the list.
    EXPECT_EQ(g_guild.addMemberChunk(0, more.data(), 1), 1);
    // Only Cid is left: a chunk with first argument 0 drops the old members instead of appending
    // to them.
    EXPECT_EQ(names(), std::vector<std::string>{"Cid"});
}

TEST_F(GuildInfoTest, MemberUpdatesFindTheNameWithoutRegardToCase) {
    members({testkit::makeGuildMember("Aldo", 1, 40, 2), testkit::makeGuildMember("Bea", 1, 55, 3)});
    // Set by hand because setMember has no argument for it; an update that rebuilt state from its
    // arguments alone would lose the bit.
    g_guild.m_members[0].state |= 0x8000;  // online
    ASSERT_EQ(g_guild.setMember("ALDO", 41, 6, 5, 1, 2), 1);
    const GuildMember* aldo = g_guild.findMemberEntry("aldo");
    ASSERT_NE(aldo, nullptr);
    EXPECT_EQ(aldo->rank(), 6);
    EXPECT_EQ(aldo->level(), 41);
    EXPECT_EQ(aldo->job(), 5);
    EXPECT_EQ(aldo->category(), 2);
    EXPECT_EQ(aldo->state & 0x4000, 0x4000);
    EXPECT_EQ(aldo->online(), 1) << "the online bit is kept";
    // Rank 6 names the master, in the spelling the update used and not the one the chunk had.
    EXPECT_STREQ(g_guild.m_szMaster, "ALDO");
    EXPECT_EQ(g_guild.m_wMemberCount, 2);

    // A new name is added and sorted with the others.
    g_guild.sortMembers(2);
    // The new member takes its place by the last sort mode used: mode 2 puts the highest level
    // first, so 60, 55, 41 gives Dora, Bea, ALDO.
    ASSERT_EQ(g_guild.setMember("Dora", 60, 1, 1, 0, 0), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Dora", "Bea", "ALDO"}));
    EXPECT_EQ(g_guild.countMembersInCategory(2), 1);

    // A name that fills the message's 17 bytes keeps 16 and its terminator.
    const std::string longName(17, 'z');
    ASSERT_EQ(g_guild.setMember(longName.c_str(), 1, 6, 1, 0, 0), 1);
    // The lookup uses the shortened name, since sixteen letters are what the entry holds.
    const GuildMember* cut = g_guild.findMemberEntry(std::string(16, 'z').c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->rank(), 6);
    EXPECT_STREQ(g_guild.m_szMaster, std::string(16, 'z').c_str());
    // Removed again so that the name lists checked below hold only the earlier members.
    ASSERT_EQ(g_guild.removeMember(std::string(16, 'z').c_str()), 1);

    ASSERT_EQ(g_guild.removeMember("bea"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Dora", "ALDO"}));
    EXPECT_EQ(g_guild.removeMember("Nobody"), 0);
    EXPECT_EQ(g_guild.getMember(2), nullptr);
}

TEST_F(GuildInfoTest, SortingByEachKey) {
    members({testkit::makeGuildMember("bea", 4, 40, 7), testkit::makeGuildMember("Aldo", 1, 55, 3),
             testkit::makeGuildMember("Cid", 6, 40, 9)});
    // Mode 1 sorts by name without case, 0 by rank from 6 down, 2 by level from 55 down and 3 by
    // job from 3 up. bea and Cid share level 40, so mode 2 fixes only the first name.
    const struct {
        int mode;
        std::vector<std::string> first;  // the leading names whose order the key fixes
    } cases[] = {
        {1, {"Aldo", "bea", "Cid"}},
        {0, {"Cid", "bea", "Aldo"}},
        {2, {"Aldo"}},
        {3, {"Aldo", "bea", "Cid"}},
    };
    for (const auto& c : cases) {
        g_guild.sortMembers(c.mode);
        std::vector<std::string> got = names();
        // Drops the names behind the fixed ones; their order among equal keys is not part of the
        // check.
        got.resize(c.first.size());
        EXPECT_EQ(got, c.first) << c.mode;
    }
    EXPECT_EQ(g_guild.m_wSortMode, 3);
    g_guild.sortMembers(-1);
    EXPECT_EQ(g_guild.m_wSortMode, 3) << "-1 sorts with the last mode";
}

TEST_F(GuildInfoTest, MembersPast200AreRefusedAndLogged) {
    std::vector<GuildMember> list;
    for (int i = 0; i < 150; ++i) list.push_back(testkit::makeGuildMember("M" + std::to_string(i), 1, i, 1));
    members(list);
    const std::vector<uint8_t> bytes = memberBytes(list);
    // Only 50 places are left after the first 150. The second chunk repeats the same names, which
    // also shows that chunks append without looking for duplicates.
    EXPECT_EQ(g_guild.addMemberChunk(1, bytes.data(), 150), 50);
    EXPECT_EQ(g_guild.m_wMemberCount, 200);
    EXPECT_EQ(g_guild.setMember("Newcomer", 1, 1, 1, 0, 0), 0);
    EXPECT_EQ(g_guild.findMember("Newcomer"), kNoMember);
    // A count above 200 is refused whole and logged; the old count stays.
    g_guild.setMemberCount(250);
    EXPECT_EQ(g_guild.m_wMemberCount, 200);
    EXPECT_TRUE(logHas("guild member Newcomer refused"));
    EXPECT_TRUE(logHas("guild member count 250 refused"));
}

TEST_F(GuildInfoTest, TheRelayMarksMembersOnlineByNameKey) {
    members({testkit::makeGuildMember("Aldo", 1, 1, 1), testkit::makeGuildMember("Bea", 1, 1, 1)});
    // The key is made from BEA and still marks Bea, so the key folds case.
    const uint32_t keys[] = {relayNameKey("BEA")};
    g_guild.setMembersOnline(keys, 1);
    EXPECT_EQ(g_guild.findMemberEntry("Bea")->online(), 1);
    EXPECT_EQ(g_guild.findMemberEntry("Aldo")->online(), 0);
    // The keys are the complete set of members online, so an empty set takes Bea offline again; a
    // null pointer is fine with a count of 0.
    g_guild.setMembersOnline(nullptr, 0);
    EXPECT_EQ(g_guild.findMemberEntry("Bea")->online(), 0);
}

TEST_F(GuildInfoTest, StorageSlotsSectionsAndMoney) {
    ItemInstance a{}, b{};
    a.clear();
    a.setSerial(11);
    a.setTemplateIndex(5);
    b.clear();
    b.setSerial(22);
    b.setTemplateIndex(6);
    // Entries are taken from the last to the first: the first entry for a slot wins.
    std::vector<uint8_t> list(3 * kGuildStorageEntrySize, 0);
    // A storage entry takes 30 bytes: the item's 27 from offset 0 and the slot number at offset
    // 28. Entries 0 and 1 both name slot 3, and serial 11 from entry 0 must be the one that
    // remains.
    std::memcpy(list.data(), a.b, 27);
    writeU16LE(list.data() + 28, 3);
    std::memcpy(list.data() + 30, b.b, 27);
    writeU16LE(list.data() + 58, 3);
    std::memcpy(list.data() + 60, b.b, 27);
    writeU16LE(list.data() + 88, 250);  // past the storage: refused
    g_guild.fillStorage(list.data(), 3);
    EXPECT_EQ(g_guild.m_storage[3].serial(), 11u);

    // m_wLimit5 is the number of usable slots, so slots 0 to 9 count here.
    g_guild.m_wLimit5 = 10;
    EXPECT_EQ(g_guild.isStorageSlotEmpty(3), 0);
    EXPECT_EQ(g_guild.isStorageSlotEmpty(4), 1);
    EXPECT_EQ(g_guild.isStorageSlotEmpty(10), 0) << "beyond the usable slots";
    // An occupied slot refuses a second item; it has to be taken or swapped out first.
    EXPECT_EQ(g_guild.putStorageItem(3, b), 0);
    EXPECT_EQ(g_guild.putStorageItem(4, b), 1);
    EXPECT_EQ(g_guild.takeStorageItem(4, 22, 5), 0) << "the template must match too";
    EXPECT_EQ(g_guild.takeStorageItem(4, 22, 6), 1);
    // An empty slot is recognised by template index 0xffff.
    EXPECT_EQ(g_guild.m_storage[4].templateIndex(), 0xffff);
    // A swap is bounded by the 200 slots of the storage and not by m_wLimit5, so 199 works while
    // 200 is refused and changes nothing.
    EXPECT_EQ(g_guild.swapStorageSlots(3, 199), 1);
    EXPECT_EQ(g_guild.m_storage[199].serial(), 11u);
    EXPECT_EQ(g_guild.swapStorageSlots(199, 200), 0);
    EXPECT_EQ(g_guild.putStorageItem(200, b), 0);
    EXPECT_EQ(g_guild.m_storage[199].serial(), 11u);

    // The sections start at slots 0, 10, 30 and 30. Slot 34 is therefore place 4 of section 3, and
    // 35, the sum of the sizes, is the first slot outside.
    const uint8_t sections[4] = {10, 20, 0, 5};
    std::memcpy(g_guild.m_bSectionCount, sections, 4);
    EXPECT_EQ(g_guild.sectionSlot(9), 9);
    EXPECT_EQ(g_guild.sectionSlot(10), 0);
    int section = -1;
    EXPECT_EQ(g_guild.sectionSlot(34, &section), 4);
    EXPECT_EQ(section, 3) << "past the empty third section";
    EXPECT_EQ(g_guild.sectionSlot(35), 0xffff);

    g_guild.m_qMoney = 100;
    EXPECT_EQ(g_guild.takeMoney(101), 0);
    EXPECT_EQ(g_guild.m_qMoney, 100u);
    EXPECT_EQ(g_guild.takeMoney(100), 1);
    EXPECT_EQ(g_guild.m_qMoney, 0u);
    // Twice 0x7fffffff plus 2 is 0x100000000, one more than 32 bits can hold, so the total must be
    // kept in 64 bits.
    g_guild.addMoney(INT32_MAX);
    g_guild.addMoney(INT32_MAX);
    g_guild.addMoney(2);
    EXPECT_EQ(g_guild.m_qMoney, 0x100000000ull);
    g_guild.addMoney(-1);
    EXPECT_EQ(g_guild.m_qMoney, 0xffffffffull) << "the amount is sign-extended";
}

TEST_F(GuildInfoTest, MapsKeepTheirFirstEntryAndHoldSeven) {
    EXPECT_EQ(g_guild.m_wMaps[0], 0);
    EXPECT_EQ(g_guild.addMap(0), 0) << "already there";
    // addMap answers with the index the map has. Six maps, 11 to 16, fill indexes 1 to 6, and 7
    // then means there is no room.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(g_guild.addMap(static_cast<uint16_t>(10 + i)), i);
    EXPECT_EQ(g_guild.addMap(99), 7);
    // The first entry cannot be removed, and the answer is the same 0 as for a map that is not
    // listed.
    EXPECT_EQ(g_guild.removeMap(0), 0);
    EXPECT_EQ(g_guild.removeMap(12), 1);
    // Removing 12 moves 13 to 16 up by one and leaves 0xffff in the last place.
    const uint16_t after[7] = {0, 11, 13, 14, 15, 16, 0xffff};
    EXPECT_EQ(0, std::memcmp(g_guild.m_wMaps, after, sizeof after));
    EXPECT_EQ(g_guild.removeMap(12), 0);
}

TEST_F(GuildInfoTest, ClearResetsTheRecordButKeepsTheOtherBits) {
    const std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "Aldo", 3, 500);
    g_guild.readServerRecord(body.data());
    // With every bit set beforehand, the check after the clear shows exactly which ones it takes
    // away: bits 18 to 20.
    g_guild.m_iBits = 0xffffffffu;
    g_guild.m_wLimit3 = 9;
    members({testkit::makeGuildMember("Aldo", 6, 1, 1)});
    g_guild.m_tracks[2].points = 77;
    // The hall counts as open with a number above 0 in bytes 2 and 3 and a 1 in byte 4.
    g_guild.m_hall[2] = 4, g_guild.m_hall[3] = 0, g_guild.m_hall[4] = 1;
    ASSERT_TRUE(g_guild.isHallOpen());

    g_guild.clear();
    EXPECT_EQ(g_guild.m_wGuildId, kNoGuild);
    EXPECT_STREQ(g_guild.m_szGuildName, "");
    EXPECT_STREQ(g_guild.m_szMaster, "");
    EXPECT_EQ(g_guild.m_qMoney, 0u);
    EXPECT_EQ(g_guild.m_bSkillLevel[100], 0);
    EXPECT_EQ(g_guild.m_wMarkNumber, 1);
    EXPECT_EQ(g_guild.m_serverCounter, 10u);
    // Three limits in one check: 10, 1 and 1 give 10000 + 100 + 1.
    EXPECT_EQ(g_guild.m_wLimit1 * 1000 + g_guild.m_wLimit2 * 100 + g_guild.m_wLimit4, 10101);
    EXPECT_EQ(g_guild.m_wLimit3, 9) << "not named by the clear";
    EXPECT_EQ(g_guild.m_wRate, 100);
    // The AND is 0xff only if both the first and the last emblem byte are.
    EXPECT_EQ(g_guild.m_emblem[0] & g_guild.m_emblem[15], 0xff);
    const uint16_t maps[7] = {0, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};
    EXPECT_EQ(0, std::memcmp(g_guild.m_wMaps, maps, sizeof maps));
    EXPECT_EQ(g_guild.m_iBits, 0xffffffffu & ~(7u << 18));
    EXPECT_EQ(g_guild.m_wMemberLock, 1);
    EXPECT_EQ(g_guild.m_wMemberCount, 0);
    EXPECT_EQ(g_guild.m_tracks[2].points, 0u);
    EXPECT_FALSE(g_guild.hasHall());
    EXPECT_EQ(g_guild.m_storage[0].templateIndex(), 0xffff);
}

TEST_F(GuildInfoTest, TheShortRecordCopyKeepsWhatItDoesNotCarry) {
    std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "Aldo", 3, 500);
    body[kGuildAtSkillLevel + 10] = 4;
    // The 1 asks for the full copy, which takes the skill levels from the body; the third argument
    // plays no part in what is checked here.
    g_guild.copyServerRecord(body.data(), 1, 0);
    EXPECT_STREQ(g_guild.m_szGuildName, "Lanterns");
    EXPECT_EQ(g_guild.m_wGuildLevel, 3);
    EXPECT_EQ(g_guild.m_bSkillLevel[100], 3);

    std::vector<uint8_t> other = testkit::makeGuildRecordBody(13, "Owls", "Bea", 2, 9);
    // The 0 asks for the short copy. Its last argument holds the first four skill levels, lowest
    // byte first, so 0x04030201 gives 1, 2, 3, 4, and the later levels stay as the full copy left
    // them.
    g_guild.copyServerRecord(other.data(), 0, 0x04030201);
    EXPECT_EQ(g_guild.m_wGuildId, 13);
    EXPECT_STREQ(g_guild.m_szMaster, "Bea");
    const uint8_t first[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(g_guild.m_bSkillLevel, first, 4));
    EXPECT_EQ(g_guild.m_bSkillLevel[10], 4) << "kept from before";
    EXPECT_EQ(g_guild.m_bSkillLevel[100], 3) << "kept from before";

    // The record goes back out as it came in.
    uint8_t out[kGuildRecordSize];
    g_guild.readServerRecord(body.data());
    g_guild.writeServerRecord(out);
    EXPECT_EQ(0, std::memcmp(out, body.data(), kGuildRecordSize));
}

TEST_F(GuildInfoTest, TheChangeStampFollowsTheNamedFields) {
    const std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "Aldo", 3, 500);
    g_guild.readServerRecord(body.data());
    const uint32_t stamp = g_guild.changeStamp();
    g_guild.m_wRate += 1;
    // The stamp is a plain sum, so raising a counted field by 1 raises the stamp by 1.
    EXPECT_EQ(g_guild.changeStamp(), stamp + 1);
    g_guild.m_bSkillLevel[149] += 2;
    EXPECT_EQ(g_guild.changeStamp(), stamp + 3);
    std::strcpy(g_guild.m_szGuildName, "lanterns");
    EXPECT_EQ(g_guild.changeStamp(), stamp + 3) << "the name's hash folds case";
    // The two six-bit fields at bits 6 and 12 are added as separate values: 5 + 7 = 12.
    g_guild.m_iBits = (5u << 6) | (7u << 12);
    EXPECT_EQ(g_guild.changeStamp(), stamp + 3 + 12);
    g_guild.m_wLimit4 = 99;
    EXPECT_EQ(g_guild.changeStamp(), stamp + 3 + 12) << "not part of the stamp";

    g_guild.m_bSectionCount[0] = 1;
    g_guild.m_bSectionCount[3] = 2;
    // sumText starts from its second argument and adds the given number of record bytes from
    // m_bSectionCount on: 100 + 1 + 0 + 0 + 2 = 103.
    EXPECT_EQ(g_guild.sumText(4, 100), 103u);
    EXPECT_EQ(g_guild.sumText(1000, 0), g_guild.sumText(kGuildRecordSize - kGuildAtSectionCount, 0))
        << "never past the record";
}

// The message table texts the track lines use, as formats.
class GuildTrackTexts : public GuildInfoTest {
protected:
    void SetUp() override {
        // The base setup comes first because it resets the net services, which would drop the two
        // callbacks installed below.
        GuildInfoTest::SetUp();
        s_lines.clear();
        s_netServices.messageText = [](int n) -> const char* {
            switch (n) {
            case 1607: return "Smithing";
            case 1613: return "Hunting";
            case 1624: case 1625: return "%s +%d";
            case 1626: case 1627: return "%s LV %d";
            case 1630: return "%d.%02d %d.%02d %d %d.%02d";
            case 1637: return "%d.%02d %d.%02d %d.%02d %d.%02d %d";
            default: return nullptr;
            }
        };
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            s_lines.push_back(std::string(text) + (colour == 0xffffff ? "" : " (coloured)"));
        };
        installFormats();
    }
    void TearDown() override {
        // The table entry points into this class's static storage and is global, so it is taken
        // out again before another test can read it.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        GuildInfoTest::TearDown();
    }
    static void installFormats() {
        // The strings must all be in place before their data pointers are handed out: resizing
        // s_store later would leave s_texts dangling. Numbers without a text get an empty string,
        // not null.
        s_store.assign(1700, "");
        for (int n = 0; n < 1700; ++n) {
            const char* t = s_netServices.messageText(n);
            s_store[n] = t ? t : "";
            s_texts[n] = s_store[n].data();
        }
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = 1700;
    }
    // Static because the callbacks are lambdas without captures and can reach no fixture object.
    static inline std::vector<std::string> s_lines;
    static inline std::vector<std::string> s_store;
    static inline char* s_texts[1700];
};

TEST_F(GuildTrackTexts, BonusTextsFillTheirFormatsWithTheTrackLevel) {
    // Level 1 with no accumulators: 900 + 500, 1500 + 500, E = 120, 4 x 100.
    EXPECT_STREQ(g_guild.trackBonusTextA(1), "14.00 20.00 120 4.00");
    g_guild.m_skillEffects[guildAccumulatorIndex(40)] = 50;
    g_guild.m_skillEffects[guildAccumulatorIndex(45)] = 25;
    g_guild.m_tracks[0].points = 19714813;  // level 100
    // At level 100 the first two values are 900 x 100 + 500 = 90500 and 1500 x 100 + 500 = 150500,
    // printed as hundredths.
    EXPECT_STREQ(g_guild.trackBonusTextA(1), "905.00 1505.00 276 3.00");
    g_guild.m_tracks[7].points = 17;  // level 3
    EXPECT_STREQ(g_guild.trackBonusTextB(4), "68.00 80.00 50.00 2.00 70");
    // Has to follow the call for track 4, whose text it still finds in the buffer.
    EXPECT_STREQ(g_guild.trackBonusTextB(5), "68.00 80.00 50.00 2.00 70") << "another type leaves the buffer";
}

TEST_F(GuildTrackTexts, AContributionEmptiesTheBagSlotAndTellsTheRise) {
    resetHero();
    s_hero.m_bag[4].setTemplateIndex(9);
    // The first argument is a track index from 0 and the second the bag slot the item came from;
    // the last one ends up in the track's value. Five points reach level 2, hence the second line.
    g_guild.addTrackPoints(0, 4, 5, 5, 2);
    EXPECT_EQ(s_hero.m_bag[4].templateIndex(), 0xffff);
    EXPECT_EQ(g_guild.m_tracks[0].points, 5u);
    EXPECT_EQ(g_guild.m_tracks[0].value, 2);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Smithing +5", "Smithing LV 2"}));
    s_lines.clear();
    // Three points stay below the 5 that level 2 needs, so there is no level line.
    g_guild.addTrackPoints(4, 4, 3, 3, 0);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Hunting +3"}));
    s_lines.clear();
    // Index 8 is past the last track and prints nothing.
    g_guild.addTrackPoints(8, 4, 3, 3, 0);
    EXPECT_TRUE(s_lines.empty());
    resetHero();
}

}  // namespace
