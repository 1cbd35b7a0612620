// The server's hero rows on loopback: the demo world's server enters a character, levels it
// up, sets a stat and sends every reset result, and the client's hero follows each with
// the recompute; the record sum a world entry reports afterwards is the one the server
// works out for its own copy of the character.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/world_messages.h"
#include "client/state/hero_tables.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "testkit/hero_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::TestServer;

class HeroRowsLoopback : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetSkillTable();
        resetWorldMessageState();
        installWorldNetServices();
        s_netServices.printSystemMessage = [](const char* line, uint32_t) { g_lines.push_back(line); };
        g_lines.clear();
        dir.write("data/defaultJob.dat", testkit::defaultJobFile(rows));
        // The resets read the default rows from the install folder.
        std::snprintf(savedStartDir, sizeof savedStartDir, "%s", s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", savedStartDir);
        NetTest::TearDown();
    }
    // Runs server and client (dispatching what arrived) until done() holds.
    bool run(const std::function<bool()>& done) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return done();
        });
    }
    testkit::DemoHeroSession& hero() { return server.demoSessions[server.lastConnection()].hero; }
    // The character enters as after a map reset: the character data is awaited.
    void enter(const char* character) {
        testkit::serveDemoWorld(server, world);
        s_hero.m_awaitCharacterData = 1;
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), character), 1);
        ASSERT_TRUE(run([&] { return server.countOf(0x1021) == 1 && s_hero.m_actorIndex != 0; }));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        // Two reports: one for the character data of the entry, one for the answer to the
        // character request.
        ASSERT_TRUE(run([&] { return hero().sumsMatched + hero().sumsWrong.size() >= 2 && s_pPlayerActor; }));
        ASSERT_EQ(hero().sumsMatched, 2);
    }
    int conn() { return server.lastConnection(); }
    // Sends the frames and dispatches until a marker behind them has been handled.
    void deliver(const std::vector<testkit::Frame>& frames) {
        for (const testkit::Frame& f : frames) server.send(conn(), f);
        server.send(conn(), testkit::makeFrame(0x1273, 6));
        ASSERT_TRUE(run([] { return s_agent.m_receivedThisPass[0x1273 - kFirstHandledOpcode] == 1; }));
    }
    // Marks the hero so that a recompute shows: it sets the usable bag slots to 30.
    void markForRecompute() { s_hero.m_bagSize = 0; }
    bool recomputed() const { return s_hero.m_bagSize == 30; }

    static std::vector<std::string> g_lines;
    testkit::TempDir dir;
    char savedStartDir[kStartDirSize] = {};
    std::vector<testkit::DefaultJobRow> rows = testkit::demoDefaultJobRows();
    testkit::DemoWorld world;
    TestServer server;
};

std::vector<std::string> HeroRowsLoopback::g_lines;

TEST_F(HeroRowsLoopback, LevelUpStatAndResetsKeepTheRecordSumTheServerExpects) {
    enter("Lantern");  // job 2, level 7
    EXPECT_EQ(hero().characterRequests, 1);  // the join result asked for the character first
    EXPECT_EQ(s_hero.m_level, 7u);
    const int oldMaxHp = s_hero.getMaxHP(), oldMaxMp = s_hero.getMaxMP();

    // A level-up fills HP and MP to the new maxima.
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroLevelUp(server, conn(), 40));
    ASSERT_TRUE(run([] { return s_hero.m_level == 8; }));
    EXPECT_TRUE(recomputed());
    EXPECT_GT(s_hero.getMaxHP(), oldMaxHp);
    EXPECT_GT(s_hero.getMaxMP(), oldMaxMp);
    EXPECT_EQ(s_hero.m_hp, s_hero.getMaxHP());
    EXPECT_EQ(s_hero.m_mp, s_hero.getMaxMP());
    EXPECT_EQ(s_pPlayerActor->m_iHP, s_hero.getMaxHP());
    EXPECT_EQ(s_hero.m_baseStats[kStatKnowledge], hero().data.stats[kStatKnowledge]);  // job 2 grows Knowledge
    EXPECT_EQ(s_hero.m_freeStatPoints, hero().data.freeStatPoints);
    EXPECT_EQ(s_hero.m_skillPoints, hero().data.skillPoints);

    // One stat, by record order, then the recompute.
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroStat(server, conn(), kStatWisdom, 33));
    ASSERT_TRUE(run([] { return s_hero.m_baseStats[kStatWisdom] == 33; }));
    EXPECT_TRUE(recomputed());
    EXPECT_EQ(s_hero.m_modStats[kGrowWisdom].permanent, 33);
    EXPECT_EQ(s_hero.m_freeStatPoints, hero().data.freeStatPoints);

    // Sub-codes 0 and 1: skills, then stats, from the job's row.
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroReset(server, conn(), 0, rows));
    ASSERT_TRUE(run([&] { return s_hero.m_skills[0].id == rows[2].skills[0].second; }));
    EXPECT_TRUE(recomputed());
    EXPECT_EQ(s_hero.m_skills[1].id, rows[2].skills[1].second);
    EXPECT_EQ(s_hero.m_skillPoints, hero().data.skillPoints);
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroReset(server, conn(), 1, rows));
    ASSERT_TRUE(run([] { return s_hero.m_baseStats[kStatWisdom] != 33; }));
    EXPECT_TRUE(recomputed());
    for (int i = 0; i < kBaseStatCount; ++i) EXPECT_EQ(s_hero.m_baseStats[i], hero().data.stats[i]) << i;
    EXPECT_EQ(s_hero.m_mp, rows[2].mp);
    EXPECT_EQ(s_hero.m_freeStatPoints, 7 * 4);  // seven levels of the pair's four points

    // Sub-codes 2 and 3 also count the bought HP and MP levels as spent.
    s_hero.m_upgradeLevels = 0x2300;  // three HP levels, two MP levels
    const int boughtMaxHp = s_hero.getMaxHP();
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroReset(server, conn(), 2, rows));
    ASSERT_TRUE(run([] { return (s_hero.m_upgradesSpent & 0xff) == 0x23; }));
    EXPECT_TRUE(recomputed());
    EXPECT_LT(s_hero.getMaxHP(), boughtMaxHp);
    EXPECT_LE(s_hero.m_hp, s_hero.getMaxHP());
    s_hero.m_upgradesSpent = 0;
    markForRecompute();
    ASSERT_TRUE(testkit::sendHeroReset(server, conn(), 3, rows));
    ASSERT_TRUE(run([] { return (s_hero.m_upgradesSpent & 0xff) == 0x23; }));
    EXPECT_TRUE(recomputed());

    // A world entry after all of them reports the sum of the server's own copy.
    const int matched = hero().sumsMatched;
    ASSERT_TRUE(testkit::sendHeroRejoin(server, conn(), world));
    ASSERT_TRUE(run([&] { return hero().sumsMatched + static_cast<int>(hero().sumsWrong.size()) > matched; }));
    EXPECT_EQ(hero().sumsMatched, matched + 1);
    EXPECT_TRUE(hero().sumsWrong.empty());
    EXPECT_EQ(hero().malformedReports, 0);
}

TEST_F(HeroRowsLoopback, ASkillResetOfASecondFormJobReturnsToTheFirstForm) {
    world.characters[0].shownValue = 5;  // Wanderer plays the second form of pair 2
    enter("Wanderer");
    ASSERT_EQ(s_hero.m_job, 5);
    ASSERT_TRUE(testkit::sendHeroReset(server, conn(), 0, rows));
    ASSERT_TRUE(run([] { return s_hero.m_job == 4; }));
    EXPECT_EQ(s_hero.m_skills[0].id, rows[4].skills[0].second);
    const int matched = hero().sumsMatched;
    ASSERT_TRUE(testkit::sendHeroRejoin(server, conn(), world));
    ASSERT_TRUE(run([&] { return hero().sumsMatched == matched + 1; }));
    EXPECT_TRUE(hero().sumsWrong.empty());
}

TEST_F(HeroRowsLoopback, TheOtherRowsReachTheHero) {
    enter("Lantern");
    resetMessageBox();
    g_lines.clear();
    s_hero.m_exp = 100;
    s_hero.m_skillPoints = 10;
    s_hero.m_gold = 500;
    s_pPlayerActor->m_wLookItem0 = 0x7777;  // a look no equipment gives
    deliver({
        testkit::makeExperience(160, 12, 7, false),   // +60 and two skill points
        testkit::makeMpNotice(2, 40),
        testkit::makeTimedBonus(25, 125, true, true),
        testkit::makeWeaponBlock(0, 0),
        testkit::makeWeaponBlock(17, 0),
        testkit::makePackedParts(0x1fff),
        testkit::makeEventCounters(0x1298, 4, 5, 6),
        testkit::makeEventKind(3),
    });
    EXPECT_EQ(s_hero.m_exp, 160u);
    EXPECT_EQ(s_hero.m_skillPoints, 12u);
    EXPECT_EQ(s_hero.m_mp, 4000);
    EXPECT_EQ(s_hero.m_bonusTime, 125);
    EXPECT_EQ(s_hero.m_bonusValue, 25);
    EXPECT_EQ(s_hero.m_pendingFlags & 6u, 6u);  // both weapon slots blocked
    EXPECT_NE(s_pPlayerActor->m_wLookItem0, 0x7777) << "the weapon block shows the worn weapon again";
    EXPECT_EQ(s_hero.m_packedParts[0], 7u << 10);
    EXPECT_EQ(s_hero.m_packedParts[1], 0x1fu << 10);
    EXPECT_EQ(s_hero.m_packedParts[2], 0x1fu << 10);
    EXPECT_EQ(s_hero.m_eventCounters[2], 6);
    EXPECT_EQ(s_hero.eventKind(), 3);
    // Gains and notices with the texts' numbers (the demo has no message table here).
    EXPECT_EQ(g_lines, (std::vector<std::string>{"#126", "#167", "#854", "#887"}));

    // Offers: too dear, then affordable with the buy answer; with no bonus running only a line.
    deliver({testkit::makeBonusOffer(90, 900)});
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1) << "a notice: its button answers no row";
    EXPECT_STREQ(s_messageBox.m_text, "#890");
    deliver({testkit::makeBonusOffer(90, 400)});
    EXPECT_STREQ(s_messageBox.m_text, "#888");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1050);

    g_lines.clear();
    deliver({
        testkit::makeWeaponBlock(0, 1),
        testkit::makeEventEnd(),
        testkit::makeTimedBonus(25, 0, true, false),
        testkit::makeBonusOffer(90, 400),
        testkit::makeSkillMp(-20, 0xffff),
        testkit::makeRevival(0, 255 / 5, 30, 0),
    });
    EXPECT_EQ(s_hero.m_pendingFlags & 6u, 4u);
    EXPECT_EQ(s_hero.eventKind(), 0);
    EXPECT_EQ(s_hero.m_eventCounters[0], 0);
    EXPECT_EQ(s_hero.m_bonusValue, 0);  // no time, no value
    EXPECT_EQ(s_hero.m_hp, s_hero.getMaxHP() / 5);
    EXPECT_EQ(s_hero.m_mp, 3000);
    EXPECT_EQ(s_pPlayerActor->m_iHP, s_pPlayerActor->m_iMaxHP / 5);
    EXPECT_EQ(g_lines, (std::vector<std::string>{"#373", "#889"}));

    // A raise answer sets the points and the level; reaching 50 recomputes, and a slot
    // beyond the 52 takes only the points.
    markForRecompute();
    deliver({testkit::makeSkillLevel(3, 49, 40)});
    EXPECT_EQ(s_hero.m_skills[3].level, 49);
    EXPECT_EQ(s_hero.m_skillPoints, 40u);
    EXPECT_FALSE(recomputed());
    deliver({testkit::makeSkillLevel(3, 50, 30), testkit::makeSkillLevel(52, 9, 20)});
    EXPECT_EQ(s_hero.m_skills[3].level, 50);
    EXPECT_EQ(s_hero.m_skillPoints, 20u);
    EXPECT_TRUE(recomputed());

    // Counters cleared with a recompute.
    markForRecompute();
    deliver({testkit::makeEventCounters(0x1291, 1, 2, 3), testkit::makeEventCountersCleared()});
    EXPECT_EQ(s_hero.m_eventCounters[0], 0);
    EXPECT_TRUE(recomputed());
}

TEST_F(HeroRowsLoopback, ShortHeroFramesChangeNothing) {
    enter("Lantern");
    testkit::LevelUpMessage up;
    up.level = 30;
    up.exp = 5;
    const std::vector<testkit::Frame> rows = {
        testkit::makeLevelUp(up),           testkit::makeExperience(9, 9, 9, true), testkit::makeRevival(0, 10, 10, 0),
        testkit::makeMpNotice(1, 1),        testkit::makeSkillMp(1, 1),            testkit::makeTimedBonus(1, 1, true, true),
        testkit::makeResetResult(1),        testkit::makeBonusOffer(1, 1),         testkit::makePackedParts(0xffff),
        testkit::makeEventCounters(0x1291, 1, 1, 1), testkit::makeEventCounters(0x1298, 1, 1, 1),
        testkit::makeEventKind(5),          testkit::makeWeaponBlock(0, 0),       testkit::makeSkillLevel(1, 9, 9),
    };
    std::vector<testkit::Frame> cut;
    for (testkit::Frame f : rows) {
        f.pop_back();
        writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
        cut.push_back(f);
    }
    std::vector<uint8_t> before(sizeof(CHero));
    std::memcpy(before.data(), static_cast<const void*>(&s_hero), sizeof(CHero));
    deliver(cut);
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&s_hero), sizeof(CHero)), 0);
    EXPECT_TRUE(logContains("hero message 0x1148: frame of 31 bytes is shorter than 32"));
    EXPECT_TRUE(logContains("hero message 0x1298: frame of 17 bytes is shorter than 18"));
}

}  // namespace
