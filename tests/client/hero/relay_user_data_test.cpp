// The relay copy of the user record over real loopback connections to the demo relay: a
// stored record replaces the hero's and its friends come online from the bitmap; a relay
// without a record gets the older file's friends uploaded; a matching checksum leaves the
// hero's record; the hero's changes reach the relay's copy; short answers apply nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/field/map_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hero/relay_senders.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_relay.h"
#include "testkit/user_data_writers.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/net/net_fixture.h"

namespace {

class RelayUserDataTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetSkillTable();
        resetHero();
        installWorldNetServices();
        herotest::defineSkill(200, 0);
        s_hero.m_skills[0] = {200, 1};
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
        std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "demo");
        s_lastCharacterSlot = 0;
        ASSERT_TRUE(connectTo(game));
    }
    void TearDown() override {
        s_startDir[0] = 0;
        s_loginAccount[0] = 0;
        s_lastCharacterSlot = 0;
        resetHero();
        resetSkillTable();
        NetTest::TearDown();
    }
    // The game server names the relay (0x1270); the character's relay login follows and
    // the relay's answers are dispatched.
    testkit::DemoRelayState& logIn(const char* character, const testkit::DemoRelay& relayData = testkit::demoRelay()) {
        std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", character);
        testkit::DemoRelayState& state = testkit::serveDemoRelay(relay, relayData);
        s_agent.setRelayNames("demo", character);
        s_relayServerPort = relay.port();
        game.send(0, testkit::makeRelayServer(12, "127.0.0.1"));
        EXPECT_TRUE(pumpUntil(game, [] { return s_agent.m_queue.count() >= 1; }));
        s_agent.dispatchPackets();
        EXPECT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() >= 2; }));
        s_agent.dispatchPackets();
        return state;
    }
    void settle() {
        pumpRounds(relay, 20);
        pumpUntil(relay, [] { return true; });
    }
    testkit::TempDir dir;
    testkit::TestServer game, relay;
};

TEST_F(RelayUserDataTest, StoredRecordSetsAbilitiesQuickSlotsAndFriendsOnline) {
    s_hero.m_userData.m_wPinnedSkills[0][2] = 0;  // pins are the hero's own, never the relay's
    testkit::DemoRelayState& state = logIn("Wanderer");
    EXPECT_EQ(state.sessions.begin()->second.status, 1);
    EXPECT_EQ(s_agent.m_relayUp, 1);
    EXPECT_EQ(s_hero.m_relayId, 12);
    const UserDataRecord& u = s_hero.m_userData;
    EXPECT_EQ(s_hero.m_abilities[0], 0);
    EXPECT_EQ(u.m_wAbilityLeft[0], 0);
    EXPECT_EQ(u.m_wQuickSlots[0][0][0], 0);
    EXPECT_EQ(u.m_wQuickSlots[0][1][0], 0);
    EXPECT_EQ(u.m_wPinnedSkills[0][2], 0);
    EXPECT_STREQ(u.m_szGroupNames[0], "Harbour");
    ASSERT_EQ(u.countFriends(), 2);
    EXPECT_STREQ(u.m_friends[0].m_szName, "Lantern");
    EXPECT_EQ(s_hero.findFriend("Tessel")->m_wFlags & 1, 1);  // online by the bitmap
    EXPECT_EQ(s_hero.findFriend("Lantern")->m_wFlags & 1, 0);
    // The relay's copy was current: no upload.
    EXPECT_EQ(relay.countOf(0x7002), 0);
}

TEST_F(RelayUserDataTest, EmptyRelayCopyImportsTheOlderFileAndUploadsIt) {
    testkit::LegacySlot legacy;
    legacy.page = 3;
    legacy.friends = {{0, 4, "Quill"}, {0, 2, "Bramble"}};
    testkit::writeUserFile(dir.path(), "demo", "demo", "ud7", testkit::makeLegacyUserFile({"demo", 0x12345678, 3, {legacy}}));
    testkit::DemoRelayState& state = logIn("Lantern");
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7002) == 1; }));
    EXPECT_EQ(relay.lastOf(0x7002)->wire.size(), 662u + 2 * 20);
    EXPECT_EQ(s_hero.m_userData.m_iUserFlags & 1, 1u);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 3);
    // The relay keeps what was uploaded.
    const UserDataRecord kept = state.recordOf("Lantern");
    ASSERT_EQ(kept.countFriends(), 2);
    EXPECT_STREQ(kept.m_friends[0].m_szName, "Quill");
    EXPECT_EQ(kept.m_friends[1].m_wFlags, 2u << 5);
}

TEST_F(RelayUserDataTest, MatchingChecksumKeepsTheHerosRecord) {
    // The hero holds the relay's record already, plus a local page the relay never has.
    s_hero.m_userData = testkit::demoRelayRecord();
    s_hero.m_userData.m_wQuickSlotPage = 6;
    testkit::DemoRelayState& state = logIn("Wanderer");
    EXPECT_EQ(state.sessions.begin()->second.status, 2);
    EXPECT_EQ(s_agent.m_relayUp, 1);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 6);
}

TEST_F(RelayUserDataTest, HeroChangesReachTheRelaysCopy) {
    testkit::DemoRelayState& state = logIn("Wanderer");
    char watch[] = "Night Watch";
    s_hero.setGroupName(2, watch);
    sendRelayGroupName(2, s_hero.m_userData.m_szGroupNames[2]);
    s_hero.setFriendGroup(5, "Tessel");
    sendRelayFriendGroup(5, "Tessel");
    EXPECT_EQ(s_hero.removeFriend("lantern"), 1);
    EXPECT_EQ(s_hero.removeFriend("Nobody"), 0);
    s_hero.setRightAbility(0);
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7006) == 1 && relay.countOf(0x7003) >= 1; }));
    settle();
    EXPECT_EQ(relay.countOf(0x7006), 1);
    const UserDataRecord kept = state.recordOf("Wanderer");
    EXPECT_STREQ(kept.m_szGroupNames[2], "Night Watch");
    ASSERT_EQ(kept.countFriends(), 1);
    EXPECT_STREQ(kept.m_friends[0].m_szName, "Tessel");
    EXPECT_EQ((kept.m_friends[0].m_wFlags >> 1) & 0xf, 5);
    EXPECT_EQ(kept.m_wAbilityRight[0], 0);
}

TEST_F(RelayUserDataTest, ShortAnswersApplyNothingOfWhatIsMissing) {
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Wanderer");
    s_agent.setRelayNames("demo", "Wanderer");
    ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 12), 1);
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
    s_hero.m_userData.m_wAbilityLeft[0] = 0;
    // A record cut short (status 1, 100 of its bytes), a bitmap with no bytes, and a
    // login answer without its id.
    testkit::Frame cut = testkit::makeFrame(0x7008, 12 + 100);
    writeU16LE(cut.data() + 6, 1);
    writeU16LE(cut.data() + 10, 33);
    std::memset(cut.data() + 12, 0xff, 100);
    relay.send(0, cut);
    relay.send(0, testkit::makeFrame(0x7009, 6));
    relay.send(0, testkit::makeFrame(0x7008, 10));
    ASSERT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() >= 3; }));
    s_agent.dispatchPackets();
    EXPECT_EQ(s_hero.m_userData.m_wAbilityLeft[0], 0);
    EXPECT_EQ(s_agent.m_relayUp, 1);
    EXPECT_EQ(s_hero.m_relayId, 33);
}

// The game server's word on friends (0x11b7): online with a job, offline, the third
// notice; a line for each, a name cut by the frame's end, and a frame without a name.
TEST_F(RelayUserDataTest, FriendStatusMessagesSetOnlineBitsAndTellThePlayer) {
    std::vector<std::string> lines;
    static std::vector<std::string>* s_lines = nullptr;
    s_lines = &lines;
    s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines->push_back(text); };
    s_hero.addFriendEntry("Tessel", 2, 1);
    s_mapList[1].id = 1;
    std::snprintf(s_mapList[1].name, sizeof s_mapList[1].name, "Oldharbor");
    auto status = [](uint16_t kind, uint16_t value, const char* name, uint16_t length = 30, uint16_t map = 1) {
        testkit::Frame f = testkit::makeFrame(0x11b7, length);
        writeU16LE(f.data() + 6, kind);
        writeU16LE(f.data() + 8, map);
        writeU16LE(f.data() + 10, value);
        std::memcpy(f.data() + 12, name, std::min<size_t>(std::strlen(name), length - 12u));
        return f;
    };
    game.send(0, status(1, 9, "tessel"));
    game.send(0, status(1, 9, "tessel", 30, 7));  // a map without a name: no line
    ASSERT_TRUE(pumpUntil(game, [] { return s_agent.m_queue.count() == 2; }));
    s_agent.dispatchPackets();
    EXPECT_EQ(s_hero.findFriend("Tessel")->m_wFlags, (9u << 5) | 1u);
    game.send(0, status(0, 0, "Tes", 15));  // the name ends with the frame: "Tes", no one
    game.send(0, status(0, 0, "Tessel"));
    game.send(0, status(2, 0, "Quill"));
    game.send(0, testkit::makeFrame(0x11b7, 12));
    ASSERT_TRUE(pumpUntil(game, [] { return s_agent.m_queue.count() == 4; }));
    s_agent.dispatchPackets();
    EXPECT_EQ(s_hero.findFriend("Tessel")->m_wFlags, 9u << 5);
    // Without a text table each line is its message number.
    EXPECT_EQ(lines, (std::vector<std::string>{"#376", "#375", "#375", "#1318"}));
    s_lines = nullptr;
    resetMapList();
}

}  // namespace
