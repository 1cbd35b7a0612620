// The guild messages through the real handlers into the hero's guild record and the hero:
// the join's guild data and member chunks, the record's two copy forms, member updates
// while locked, rank and skill changes (the recompute runs, the reset codes move their
// bits), marks of other guilds within the table, the storage and its gold, the tracks, the
// relay's online marks, and the lines and boxes the messages show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/data/text_table.h"
#include "client/hero/guild_links.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/net_services.h"
#include "client/state/guild_info.h"
#include "client/state/guild_name_table.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// Sends complete frames through deliverFrame to the registered packet handlers and checks what
// they change in g_guild, s_hero and s_guildNameTable. Printed lines and box texts are gathered in
// s_lines in the order they appear. Tests that need a member list call joinGuild first, which
// delivers the guild data and then two member chunks. Where the hero must belong to the guild, a
// test sets m_guildId itself or delivers the join message, since the guild record and the hero's
// own fields are separate state. The guild, the hero and the services are global and are reset
// around each test.
class GuildLinks : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetHero();
        resetNetServices();
        resetGuildServices();
        resetGuildInfo();
        s_guildNameTable.clear();
        registerPacketHandlers();
        // The message callbacks below are assigned after the resets and this install, so none of
        // them can put other functions in their place.
        installWorldNetServices();
        s_netServices.messageText = [](int n) -> const char* {
            // The strings are static because callers get bare pointers into them. A number without
            // a special case yields its own name, such as T470, so a check shows which text was
            // used.
            static std::string texts[2300];
            if (n < 0 || n >= 2300) return nullptr;
            if (texts[n].empty()) texts[n] = "T" + std::to_string(n);
            // These numbers need real formats, since the handlers fill them with arguments that
            // the checks read back.
            if (n == 535) return "%d.%02d / %d.%02d";
            if (n == 471 || n == 1287) return "%s!";
            if (n == 524) return "rank %s";
            if (n == 1284) return "%s is %s";
            if (n == 1685) return "%s Lv %d";
            if (n == 1686) return "%s flag Lv %d";
            return texts[n].c_str();
        };
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            s_lines.push_back(std::string(text) + (colour == 0x00ffff ? " (yellow)" : ""));
        };
        // Boxes go into the same list as lines, marked with a prefix, so a test can check the
        // order across both.
        s_netServices.messageBox = [](const char* text, const char*, int) { s_lines.push_back(std::string("box ") + text); };
        s_lines.clear();
        std::strcpy(s_hero.m_name, "Aldo");
    }
    void TearDown() override {
        s_guildSkills.clear();
        resetGuildServices();
        resetNetServices();
        resetGuildInfo();
        resetHero();
    }
    static void joinGuild() {
        // The master is written aldo while the hero is called Aldo, so each join also depends on
        // the comparison ignoring case.
        const std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "aldo", 3, 500);
        deliverFrame(testkit::makeGuildData(12, body.data(), true));
        // The false makes this the first chunk, which starts and unlocks the list; the later true
        // appends to it.
        deliverFrame(testkit::makeGuildMemberChunk(false, {testkit::makeGuildMember("Aldo", 6, 40, 2),
                                                      testkit::makeGuildMember("Bea", 4, 55, 3)}));
        deliverFrame(testkit::makeGuildMemberChunk(true, {testkit::makeGuildMember("Cid", 1, 12, 1)}));
    }
    static inline std::vector<std::string> s_lines;
};

TEST_F(GuildLinks, TheJoinsGuildDataAndTwoChunksFillTheRecord) {
    // Both bits are set so that the check below can tell clearing bit 0 from clearing the whole
    // field.
    s_hero.m_pendingFlags = kPendingGuildData | kPendingGuildRequest;
    // Rank 0 stands for not known yet, the only case here in which the guild data fills the rank
    // in.
    s_hero.m_guildRank = 0;
    joinGuild();
    EXPECT_EQ(g_guild.m_wGuildId, 12);
    EXPECT_STREQ(g_guild.m_szGuildName, "Lanterns");
    EXPECT_STREQ(s_hero.m_guildName, "Lanterns");
    EXPECT_EQ(g_guild.m_qMoney, 500u);
    EXPECT_EQ(s_hero.m_guildRank, kGuildMasterRank) << "the master's name matches the hero's without regard to case";
    const GuildNameEntry* emblem = s_guildNameTable.get(12);
    ASSERT_NE(emblem, nullptr);
    // The packed word holds the guild level in bits 0 to 2 and the mark number in bits 3 to 10.
    EXPECT_EQ(emblem->packed & 7, 3);
    EXPECT_EQ((emblem->packed >> 3) & 0xff, 7);
    EXPECT_EQ(emblem->emblem[0], 0x10);
    EXPECT_EQ(g_guild.m_wMemberLock, 0);
    EXPECT_EQ(g_guild.m_wMemberCount, 3);
    EXPECT_EQ(s_hero.m_pendingFlags, kPendingGuildRequest) << "bit 0 cleared by the data and the first chunk";
    EXPECT_EQ(g_guild.findMemberAsSent("Aldo"), 0);
    uint32_t checksum = 0;
    uint16_t id = 0, index = 0;
    // relayLoginFields gives the hero's place in the list as the server sent it, which a local
    // sort must not change.
    s_netServices.relayLoginFields(&checksum, &id, &index);
    EXPECT_EQ(index, 0) << "the relay finds the hero in the server's order";

    // A rank already known stays.
    s_hero.m_guildRank = 4;
    const std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "aldo", 3, 500);
    deliverFrame(testkit::makeGuildData(12, body.data(), true));
    EXPECT_EQ(s_hero.m_guildRank, 4);

    // No guild: only the hero's id changes.
    s_hero.m_guildId = 12;
    Frame none = testkit::makeFrame(0x11ce, 8);
    // The guild id sits right behind the 6-byte header, and the frame ends with it: with 0xffff no
    // record follows.
    writeU16LE(none.data() + 6, 0xffff);
    deliverFrame(none);
    EXPECT_EQ(s_hero.m_guildId, kNoGuild);
    // The old record stays in g_guild; whether the hero has a guild is told by m_guildId alone.
    EXPECT_EQ(g_guild.m_wGuildId, 12);
}

TEST_F(GuildLinks, AMemberUpdateWhileLockedChangesNothing) {
    GuildMemberUpdateRecord update;
    std::strcpy(update.name, "Dora");
    update.rank = 6;
    update.level = 30;
    update.counters[0] = 5;
    deliverFrame(testkit::makeGuildMemberUpdate(update));
    EXPECT_EQ(g_guild.m_wMemberCount, 0);
    // Rank 6 would have made Dora the master, so the empty name shows the update was dropped whole
    // and not only left out of the list.
    EXPECT_STREQ(g_guild.m_szMaster, "");

    joinGuild();
    // The counter differs from the one sent while locked, so the 4 found in m_wCount1 comes from
    // this second delivery.
    update.counters[0] = 4;
    deliverFrame(testkit::makeGuildMemberUpdate(update));
    EXPECT_EQ(g_guild.m_wMemberCount, 4);
    EXPECT_STREQ(g_guild.m_szMaster, "Dora");
    EXPECT_EQ(g_guild.m_wCount1, 4);

    s_hero.m_guildId = 12;
    s_hero.m_guildRank = 4;
    // The name is matched without case, but the line prints it as the message spells it.
    deliverFrame(testkit::makeGuildMemberRemoved({"bea", {3, 0, 0}}));
    EXPECT_EQ(g_guild.findMember("Bea"), kNoMember);
    EXPECT_EQ(g_guild.m_wMemberCount, 3);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"bea! (yellow)"}));
}

TEST_F(GuildLinks, TheRankChangeRunsTheWholeRecompute) {
    joinGuild();
    s_hero.m_guildRank = 1;
    // A value the recompute would not produce, so any change to it proves that the recompute ran.
    s_hero.m_bagSize = 0xbeef;  // the recompute sets it
    deliverFrame(testkit::makeGuildRankChanged(4));
    EXPECT_EQ(s_hero.m_guildRank, 4);
    // The rank is kept twice, in the hero and in the hero's own member entry, and both must follow
    // the message.
    EXPECT_EQ(g_guild.findMemberEntry("Aldo")->rank(), 4);
    EXPECT_NE(s_hero.m_bagSize, 0xbeef);
    ASSERT_EQ(s_lines.size(), 1u);
    // Only the start is compared, because no rank names are installed in this test.
    EXPECT_EQ(s_lines[0].rfind("rank ", 0), 0u);
}

TEST_F(GuildLinks, RankNamesComeFromTheirTextSlot) {
    // The guild texts call the rank names table 8; the tables are the slots four below.
    char* ranks[7] = {const_cast<char*>(""), const_cast<char*>("Recruit"), const_cast<char*>("Member"),
                      const_cast<char*>("Veteran"), const_cast<char*>("Officer"), const_cast<char*>("Deputy"),
                      const_cast<char*>("Master")};
    // A decoy in slot 8: a handler that used the table number directly as the slot would print
    // "not a rank".
    char* other[7] = {};
    for (char*& t : other) t = const_cast<char*>("not a rank");
    g_textTables[kRankNameSlot] = ranks;
    g_textTables[8] = other;
    s_loadTextData.m_counts[kRankNameSlot] = s_loadTextData.m_counts[8] = 7;
    joinGuild();
    s_lines.clear();
    deliverFrame(testkit::makeGuildRankChanged(4));
    // Result 28 carries the new rank, 6, and the member's name, which together fill text 1284.
    deliverFrame(testkit::makeGuildMemberResult({28, 6, 0, "Bea"}));
    deliverFrame(testkit::makeGuildRankChanged(9));  // past the table: no name
    // Taken out before the test ends, since both slots point at arrays on this function's stack.
    g_textTables[kRankNameSlot] = g_textTables[8] = nullptr;
    s_loadTextData.m_counts[kRankNameSlot] = s_loadTextData.m_counts[8] = 0;
    EXPECT_EQ(s_lines, (std::vector<std::string>{"rank Officer (yellow)", "Bea is Master (yellow)", "rank  (yellow)"}));
}

TEST_F(GuildLinks, TheRecordsMessagesRebuildTheRaiseButtons) {
    // Static so that the lambda can count without a capture; it is set to 0 explicitly because it
    // keeps its value if the test is repeated.
    static int rebuilt;
    rebuilt = 0;
    s_netServices.rebuildGuildSkillButtons = [] { ++rebuilt; };
    joinGuild();  // the guild data
    // One rebuild for the whole join: the guild data asks for it, the member chunks do not.
    EXPECT_EQ(rebuilt, 1);
    GuildHeaderRecord header;
    header.guildId = 12;
    deliverFrame(testkit::makeGuildHeader(header));
    deliverFrame(testkit::makeGuildSkillChange({3, 1, 4}));
    EXPECT_EQ(rebuilt, 3);
    // Without a guild, and for a skill past the table, nothing changed to rebuild for.
    header.guildId = kNoGuild;
    // A header with no guild and skill 150, one past the last, both leave the count at 3.
    deliverFrame(testkit::makeGuildHeader(header));
    deliverFrame(testkit::makeGuildSkillChange({150, 1, 4}));
    EXPECT_EQ(rebuilt, 3);
}

TEST_F(GuildLinks, SkillResetsAndChanges) {
    joinGuild();
    g_guild.m_bSkillLevel[5] = 3;
    g_guild.m_bSkillLevel[120] = 2;
    // Two opposite patterns, 101010 in bits 6 to 11 and 010101 in bits 12 to 17, so a copy from
    // one field to the other cannot be missed.
    g_guild.m_iBits = (0x2au << 6) | (0x15u << 12);
    s_hero.m_guildRank = 4;
    s_hero.m_pendingFlags = kPendingGuildRequest;
    deliverFrame(testkit::makeGuildSkillChange({kGuildSkillResetKeepBits, 0, 77}));
    EXPECT_EQ(g_guild.m_bSkillLevel[5], 0);
    EXPECT_EQ(g_guild.m_bSkillLevel[120], 2) << "only the first 100";
    // The reset copies bits 6 to 11 over bits 12 to 17, so 0x15 becomes 0x2a.
    EXPECT_EQ((g_guild.m_iBits >> 12) & 0x3f, 0x2au);
    EXPECT_EQ((g_guild.m_iBits >> 6) & 0x3f, 0x2au) << "bits 6-11 stay";
    // The reset also lowers the hero's rank from 4 to 2.
    EXPECT_EQ(s_hero.m_guildRank, 2);
    EXPECT_EQ(g_guild.m_wPoints, 77);
    EXPECT_EQ(s_hero.m_pendingFlags, 0u);

    // Set beforehand to show that the full reset clears the flags of the second list along with
    // the levels from 100 on.
    s_guildSkillFlags[3] = 1;
    deliverFrame(testkit::makeGuildSkillChange({kGuildSkillResetAll, 0, 0}));
    EXPECT_EQ(g_guild.m_bSkillLevel[120], 0);
    EXPECT_EQ(s_guildSkillFlags[3], 0);

    deliverFrame(testkit::makeGuildSkillChange({149, 5, 1}));
    EXPECT_EQ(g_guild.m_bSkillLevel[149], 5);
    deliverFrame(testkit::makeGuildSkillChange({150, 5, 9}));
    // The points sent along, 9, must not be stored either, so the 1 from the message before
    // remains.
    EXPECT_EQ(g_guild.m_wPoints, 1) << "a skill past the table is refused whole";
    // The derived limits start over from their bases.
    EXPECT_EQ(g_guild.m_wLimit1, 10);
    EXPECT_EQ(g_guild.m_wLimit5, 0);
}

TEST_F(GuildLinks, ALearnedSkillDerivesTheLimitsThroughTheSkillTable) {
    testkit::GuildSkillDesc members;
    // Skill 3 raises limit 1 by a percentage of its level: effect 0 with 50 in the first column.
    members.number = 3;
    members.name = "Roster";
    members.effects = {{0, {50, 0, 0, 0}}};
    testkit::GuildSkillDesc banner;
    // Numbers from 100 on in the second list have their flag at number - 100, so 101 is
    // s_guildSkillFlags[1].
    banner.number = 101;
    banner.name = "Banner";
    banner.flags = kGuildSkillSecondList;
    const testkit::Bytes file = testkit::writeGuildSkillFile({members, banner});
    ASSERT_EQ(s_guildSkills.loadBytes(file.data(), file.size()), 1);
    joinGuild();
    // A leftover section size; the recompute must drop it, as m_wLimit5 stays 0 here.
    g_guild.m_bSectionCount[0] = 9;

    deliverFrame(testkit::makeGuildSkillChange({3, 10, 0}));
    EXPECT_EQ(g_guild.m_wLimit1, 15) << "10 + 10 x 50 / 100";
    EXPECT_EQ(g_guild.getSkillLevel(3), 10);
    EXPECT_EQ(g_guild.m_bSectionCount[0], 0) << "no usable storage slots, no sections";
    deliverFrame(testkit::makeGuildSkillChange({101, 2, 0}));
    EXPECT_EQ(s_guildSkillFlags[1], 1);
    // The two kinds of skill use different texts, 1685 for a level and 1686 for a flag.
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Roster Lv 10", "Banner flag Lv 2"}));
    // Level 0 takes the flag back.
    deliverFrame(testkit::makeGuildSkillChange({101, 0, 0}));
    EXPECT_EQ(s_guildSkillFlags[1], 0);
}

TEST_F(GuildLinks, GuildHeaderReplacesTheSkillLevelsAndTheEmblem) {
    joinGuild();
    // A level beyond the two the header carries; it must go to 0 and not survive the replacement.
    g_guild.m_bSkillLevel[40] = 9;
    GuildHeaderRecord header;
    header.guildId = 12;
    header.skillFlags[29] = 1;
    header.levelCount = 2;
    header.levels[0] = 4;
    header.levels[1] = 5;
    header.guildLevel = 6;
    header.markNumber = 200;
    header.markFlag = 1;
    std::strcpy(header.name, "Owls");
    deliverFrame(testkit::makeGuildHeader(header));
    // Both levels in one number: 4 x 10 + 5.
    EXPECT_EQ(g_guild.m_bSkillLevel[0] * 10 + g_guild.m_bSkillLevel[1], 45);
    EXPECT_EQ(g_guild.m_bSkillLevel[40], 0);
    EXPECT_EQ(s_guildSkillFlags[29], 1);
    EXPECT_STREQ(s_hero.m_guildName, "Owls");
    EXPECT_EQ(g_guild.m_iBits & 0x20, 0x20u);
    const GuildNameEntry* e = s_guildNameTable.get(12);
    ASSERT_NE(e, nullptr);
    // Level 6, mark 200 from bit 3 and the flag in bit 11: 6 + 1600 + 2048 = 3654.
    EXPECT_EQ(e->packed & 0xfff, 6 | (200 << 3) | (1 << 11));
}

TEST_F(GuildLinks, OtherGuildsMarksStayInsideTheTable) {
    // 3999 is the last id the table holds; 4000 is refused and logged.
    deliverFrame(testkit::makeGuildMark({3999, 1, 5, 2, {9}}));
    ASSERT_NE(s_guildNameTable.get(3999), nullptr);
    EXPECT_EQ(s_guildNameTable.get(3999)->emblem[0], 9);
    deliverFrame(testkit::makeGuildMark({4000, 1, 5, 2, {9}}));
    EXPECT_EQ(s_guildNameTable.get(4000), nullptr);
    bool logged = false;
    for (int i = 0; i < logRecordCount(); ++i) logged |= std::strstr(getLogRecord(i), "id 4000 refused") != nullptr;
    EXPECT_TRUE(logged);
}

TEST_F(GuildLinks, StorageGoldAndTracks) {
    GuildStorageRecord header;
    header.goldLimits[4] = 1234;
    header.itemLimits[19] = 7;
    header.pageSizes[0] = 50;
    header.pageSizes[1] = 60;
    // The largest 32-bit amount, so adding 1 must carry into the upper half of m_qMoney.
    header.gold = 0xffffffffull;
    ItemInstance item{};
    item.clear();
    item.setSerial(5);
    item.setTemplateIndex(8);
    deliverFrame(testkit::makeGuildStorage(header, {{item, 199}}));
    EXPECT_EQ(g_guild.m_storage[199].serial(), 5u);
    EXPECT_EQ(g_guild.m_storageGoldLimits[4], 1234u);
    EXPECT_EQ(g_guild.m_storageItemLimits[19], 7);
    EXPECT_EQ(g_guild.m_bSectionCount[0] + g_guild.m_bSectionCount[1], 110);
    deliverFrame(testkit::makeGuildGoldAdded(1));
    EXPECT_EQ(g_guild.m_qMoney, 0x100000000ull) << "no overflow at 2^32";
    // The mask leaves 1, as the message has room for 32 bits only, and the gold drops back to
    // 0xffffffff.
    deliverFrame(testkit::makeGuildGoldTaken(0x100000001u & 0xffffffffu));
    EXPECT_EQ(g_guild.m_qMoney, 0xffffffffull);
    g_guild.m_qMoney = 40;
    // One more than is there: nothing is taken, not even the 40.
    deliverFrame(testkit::makeGuildGoldTaken(41));
    EXPECT_EQ(g_guild.m_qMoney, 40u);
    deliverFrame(testkit::makeGuildGoldTaken(40));
    EXPECT_EQ(g_guild.m_qMoney, 0u);
    g_guild.m_qMoney = 40;
    // Read as signed, this amount would be -1 and would lower the gold to 39; the handler has to
    // pass on the full unsigned value.
    deliverFrame(testkit::makeGuildGoldAdded(0xffffffffu));
    EXPECT_EQ(g_guild.m_qMoney, 40u + 0xffffffffull) << "the deposit's amount is the message's u32";

    deliverFrame(testkit::makeGuildStorageTake({199, item}));
    EXPECT_EQ(g_guild.m_storage[199].templateIndex(), 0xffff);
    deliverFrame(testkit::makeGuildStoragePut({0, item}));
    // The item put into slot 0 moves to slot 5, which was empty, so a swap also serves as a move.
    deliverFrame(testkit::makeGuildStorageSwap(0, 5));
    EXPECT_EQ(g_guild.m_storage[5].serial(), 5u);

    GuildTracksRecord tracks;
    // The value comes first and the points second: 5 points make level 2, and entry 7 is track 4
    // of the second group.
    tracks.tracks[7] = {3, 5};
    deliverFrame(testkit::makeGuildTracks(tracks));
    EXPECT_EQ(g_guild.getTrackLevel(4), 2);
    EXPECT_EQ(g_guild.m_tracks[7].value, 3);

    GuildHallRecord hall;
    // The hall needs a number above 0 at byte 2 and a 1 at byte 4 to count as open.
    writeU16LE(hall.block + 2, 9);
    hall.block[4] = 1;
    deliverFrame(testkit::makeGuildHall(hall));
    EXPECT_TRUE(g_guild.isHallOpen());
}

TEST_F(GuildLinks, TheRelayMarksMembersOnline) {
    joinGuild();
    ASSERT_NE(s_netServices.guildMembersOnline, nullptr);
    // The key is made from cid and must still find Cid.
    const uint32_t keys[] = {relayNameKey("cid")};
    s_netServices.guildMembersOnline(keys, 1);
    EXPECT_EQ(g_guild.findMemberEntry("Cid")->online(), 1);
    EXPECT_EQ(g_guild.findMemberEntry("Bea")->online(), 0);
}

TEST_F(GuildLinks, LeavingAndDisbanding) {
    joinGuild();
    // The player's actor carries the guild's mark as well, so leaving has to clear it there and
    // not only in the hero.
    resetActorTable();
    cACTOR& actor = s_actors[1];
    actor.m_wDisplayMark = 12;
    s_pPlayerActor = &actor;
    s_hero.m_guildId = 12;
    s_hero.m_guildRank = 6;
    deliverFrame(testkit::makeGuildLeft({0xffff, "Lanterns"}));
    EXPECT_EQ(s_hero.m_guildId, kNoGuild);
    EXPECT_EQ(s_hero.m_guildRank, 0);
    EXPECT_EQ(actor.m_wDisplayMark, kNoGuild);
    EXPECT_EQ(g_guild.m_wGuildId, kNoGuild);
    EXPECT_TRUE(s_lines.empty()) << "flag 0xffff: no line";
    // actor belongs to the static table; the pointer is dropped so that the messages below do not
    // reach it.
    s_pPlayerActor = nullptr;

    joinGuild();
    deliverFrame(testkit::makeGuildDisbanded());
    EXPECT_EQ(g_guild.m_wMemberCount, 0);
    EXPECT_EQ(g_guild.m_wMemberLock, 1);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"T470 (yellow)"}));

    s_lines.clear();
    s_hero.m_pendingFlags = kPendingGuildData;
    // Joining sets the hero's id and settles the pending flag at once, before the new guild's
    // record has arrived.
    deliverFrame(testkit::makeGuildJoined({33, "Owls"}));
    EXPECT_EQ(s_hero.m_guildId, 33);
    EXPECT_EQ(s_hero.m_pendingFlags, 0u);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Owls!"}));
}

// The guild's skills raise the hero only while the hero is in the guild: leaving it and its
// disbanding take the bonus away at once, not at some later recompute.
TEST_F(GuildLinks, EveryWayOutOfTheGuildTakesItsSkillBonusesOffTheHero) {
    testkit::GuildSkillDesc drill;
    drill.number = 0;
    drill.name = "Drill";
    drill.effects = {{5, {40, 30, 20, 10}}, {9, {0}}};  // flat HP and Strength, L x the rank's column
    const testkit::Bytes file = testkit::writeGuildSkillFile({drill});
    ASSERT_EQ(s_guildSkills.loadBytes(file.data(), file.size()), 1);
    // The base strength, so the bonus can be told from it: 20 with the guild gone, 100 while it
    // holds.
    s_hero.m_baseStats[kStatStrength] = 20;
    const struct {
        const char* way;
        testkit::Frame frame;
    } rows[] = {
        {"left", testkit::makeGuildLeft({0, "Lanterns"})},
        {"disbanded", testkit::makeGuildDisbanded()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // The join message sets the hero's m_guildId, which the guild data alone is not shown to
        // do; it comes first because the skill counts only for a hero in the guild.
        deliverFrame(testkit::makeGuildJoined({12, "Lanterns"}));
        joinGuild();  // the record names the hero its master: column 0
        deliverFrame(testkit::makeGuildSkillChange({0, 2, 0}));
        // Level 2 times the master's column, 40, gives 80 for both strength and flat HP.
        ASSERT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 20 + 80);
        ASSERT_EQ(s_hero.m_hpFlat, 80);
        deliverFrame(row.frame);
        EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 20);
        EXPECT_EQ(s_hero.m_hpFlat, 0);
    }
}

// Every way out of the guild takes the hero's copy of its name with it: the status page
// prints the name while it is there, and "no guild" otherwise.
TEST_F(GuildLinks, EveryWayOutOfTheGuildEmptiesTheHerosCopyOfItsName) {
    // A zeroed record body for the case without a guild; only the id matters there.
    const std::vector<uint8_t> none(680, 0);
    GuildHeaderRecord noHeader{};
    noHeader.guildId = kNoGuild;
    const struct {
        const char* way;
        testkit::Frame frame;
    } rows[] = {
        {"left", testkit::makeGuildLeft({0xffff, "Lanterns"})},
        {"disbanded", testkit::makeGuildDisbanded()},
        {"record of no guild", testkit::makeGuildData(kNoGuild, none.data(), true)},
        {"header of no guild", testkit::makeGuildHeader(noHeader)},
        {"joined another", testkit::makeGuildJoined({33, "Owls"})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // Joined again for every row, so each way out starts with the name in place.
        joinGuild();
        ASSERT_STREQ(s_hero.m_guildName, "Lanterns");
        deliverFrame(row.frame);
        // Joining another guild also leaves the name empty: it is filled by that guild's data and
        // not by the join message.
        EXPECT_STREQ(s_hero.m_guildName, "");
    }
}

TEST_F(GuildLinks, ResultsShowTheirLinesAndBoxes) {
    // The two numbers are hundredths: 1234 and 5678 print as 12.34 and 56.78, in a box instead of
    // a line.
    deliverFrame(testkit::makeGuildMemberResult({19, 1234, 5678, ""}));
    deliverFrame(testkit::makeGuildResult(4));
    deliverFrame(testkit::makeGuildResult(3));  // no line
    // The rate is stored as sent, and its text 522 appears without the yellow colour.
    deliverFrame(testkit::makeGuildRate(1205));
    EXPECT_EQ(s_lines, (std::vector<std::string>{"box 12.34 / 56.78", "T420 (yellow)", "T522"}));
    EXPECT_EQ(g_guild.m_wRate, 1205);
}

// A war's outcome for the hero's guild, with the detailed view on: a box titled with text 696
// whose text starts with the outcome line (695).
TEST_F(GuildLinks, AGuildOutcomeOpensItsBoxUnderItsOwnTitle) {
    resetMessageBox();
    s_hero.m_guildId = 12;
    // s_fastAction is a global that no fixture here resets, so its old value is put back right
    // after the delivery.
    const int savedFast = s_fastAction;
    s_fastAction = 1;
    GuildOutcomeRecord r;
    std::strcpy(r.text, "Lanterns");
    // The same id as the hero's, as the box is meant for the hero's own guild.
    r.guildId = 12;
    r.values[0] = 2;
    r.extra = 3;
    deliverFrame(testkit::makeGuildOutcome(r));
    s_fastAction = savedFast;
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_title, "T696");
    EXPECT_STREQ(s_messageBox.m_text, "T695\n\nT698T697\nT699");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1056);
    // The box is global too and would otherwise still be open in the next test.
    resetMessageBox();
}

}  // namespace
