// The hero record: the session reset, the character data fill and world entry's choice
// between asking for the character data and reporting the record sum, on loopback.
#include <gtest/gtest.h>

#include <cstring>

#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "testkit/hero_writers.h"
#include "testkit/world_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

class HeroTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
    }
    void TearDown() override {
        resetHero();
        NetTest::TearDown();
    }
};

TEST_F(HeroTest, SessionResetKeepsTheLastingPendingBitsAndClearsTheRest) {
    s_hero.m_pendingFlags = 0xffffffffu;
    s_hero.m_stateBits = 0x06e0;  // bits 5-7 and 9-10 set
    s_hero.m_controlledUnit = 7;
    s_hero.m_statPenalty = 30;
    s_hero.m_regenPercent = 3;
    s_hero.setJoinU16(kStatPercentAt, 50);  // as the join brought them
    s_hero.setJoinU16(kJoinFlagsAt, 1);
    s_hero.resetSession(0);
    // Bits 8, 16-18 and 22-31 stay, bit 0 is set, the others are cleared.
    EXPECT_EQ(s_hero.m_pendingFlags, 0xffc70101u);
    EXPECT_EQ(s_hero.m_stateBits, 0x0608);
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
    EXPECT_EQ(s_hero.m_regenPercent, 100);
    // The world entry's reset keeps what the join brought; only a full reset clears them.
    EXPECT_EQ(s_hero.joinU16(kStatPercentAt), 50);
    EXPECT_EQ(s_hero.joinU16(kJoinFlagsAt), 1);
    EXPECT_EQ(s_hero.m_statPenalty, 30);
    EXPECT_EQ(s_hero.m_pendingSkillSlot, 0xffff);

    s_hero.m_pendingFlags = 0x0u;
    s_hero.resetSession(1);
    EXPECT_EQ(s_hero.m_pendingFlags, 0x101u);
    EXPECT_EQ(s_hero.m_stateBits, 0x0008);
    EXPECT_EQ(s_hero.m_statPenalty, 0);
    EXPECT_EQ(s_hero.joinU16(kStatPercentAt), 100);
    EXPECT_EQ(s_hero.joinU16(kJoinFlagsAt), 0);
}

TEST_F(HeroTest, CharacterDataFillsTheRecordAndWhatTravelsWithIt) {
    testkit::HeroData h;
    h.level = 12;
    h.exp = 345;
    h.hp = 54321;
    h.stats[kStatAgility] = 17;
    h.stats[kStatLuck] = -3;
    h.account = "demo";
    h.name = "Lantern";
    h.job = 2;
    h.gold = 99000;
    h.mapNumber = 2;
    h.weapon = 101;
    h.skills = {{0, 500}, {51, 77}};
    h.extraBagRows = 4;
    h.extraBagFirstTemplate = 205;
    h.activePets[0] = 3;
    h.petTerm[0] = 26;
    h.petTerm[1] = 11;
    h.petTerm[4] = 59;
    h.packedKind = 5;
    h.firstQuestBits = 0x81;
    s_hero.m_awaitCharacterData = 1;
    ASSERT_EQ(s_hero.applyCharacterData(testkit::makeCharacterData(h).data()), 1);

    EXPECT_EQ(s_hero.m_awaitCharacterData, 0u);
    EXPECT_EQ(s_hero.m_level, 12u);
    EXPECT_EQ(s_hero.m_exp, 345u);
    EXPECT_EQ(s_hero.m_hp, 54321);
    EXPECT_EQ(s_hero.m_baseStats[kStatAgility], 17);
    EXPECT_EQ(s_hero.m_baseStats[kStatLuck], -3);
    EXPECT_STREQ(s_hero.m_accountName, "demo");
    EXPECT_STREQ(s_hero.m_name, "Lantern");
    EXPECT_EQ(s_hero.m_job, 2);
    EXPECT_EQ(s_hero.m_gold, 99000u);
    EXPECT_EQ(s_hero.m_mapNumber, 2);
    EXPECT_EQ(s_hero.m_guildId, 0xffff);
    EXPECT_EQ(s_hero.m_equip[0].templateIndex(), 101);
    EXPECT_EQ(s_hero.m_equip[2].templateIndex(), 0xffff);
    EXPECT_EQ(s_hero.m_bag[41].templateIndex(), 0xffff);
    EXPECT_EQ(s_hero.m_skills[0].id, 500);
    EXPECT_EQ(s_hero.m_skills[51].id, 77);
    EXPECT_EQ(s_hero.m_skills[1].id, 0xffff);
    EXPECT_EQ(s_hero.m_titles[49].id, 255);
    EXPECT_EQ(s_hero.extraBagRows(), 4);
    EXPECT_EQ(s_hero.m_extraBag[0].templateIndex(), 205);
    EXPECT_EQ(s_hero.m_activePet, 3);
    EXPECT_EQ(s_hero.m_activePet2, kNoMiniPet);
    EXPECT_EQ(s_hero.m_petTermDate[0], 26);
    EXPECT_EQ(s_hero.m_petTermDate[1], 11);
    EXPECT_EQ(s_hero.m_petTermDate[4], 59);
    EXPECT_EQ((s_hero.m_packedFlags >> 17) & 7u, 5u);
    EXPECT_EQ(s_hero.m_questDone[0], 0x81);
}

TEST_F(HeroTest, CharacterDataNamesAreCutWithinTheirFieldsOnACharacterBoundary) {
    testkit::HeroData h;
    // 18 bytes and no terminator: the 17th and 18th bytes are one double-byte character.
    h.name = std::string("ABCDEFGHIJKLMNOP") + "\x82\xa0";
    h.account = std::string(20, 'a');
    ASSERT_EQ(s_hero.applyCharacterData(testkit::makeCharacterData(h).data()), 1);
    EXPECT_STREQ(s_hero.m_name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::strlen(s_hero.m_accountName), 19u);
}

TEST_F(HeroTest, ShortCharacterDataIsRefusedAndChangesNothing) {
    testkit::HeroData h;
    h.level = 40;
    Frame f = testkit::makeCharacterData(h);
    f.resize(f.size() - 1);
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    s_hero.m_awaitCharacterData = 1;
    EXPECT_EQ(s_hero.applyCharacterData(f.data()), 0);
    EXPECT_EQ(s_hero.m_level, 0u);
    EXPECT_EQ(s_hero.m_awaitCharacterData, 1u);
    EXPECT_TRUE(logContains("character data: frame of 3778 bytes"));
}

TEST_F(HeroTest, JoinResultSetsTheHerosJoinFields) {
    JoinResult j{};
    j.actorIndex = 77;
    j.flags = (5u << 7) | (3u << 10) | (600u << 13) | (1u << 26) | (1u << 30);
    j.levelWord = 25u << 4;
    j.mapNumber = 2;
    j.joinBlock[0] = 0x42;
    for (int i = 0; i < 10; ++i) j.skillGroups[i] = static_cast<uint16_t>(i + 1);
    s_hero.m_pendingHeal = 5;
    s_hero.applyJoinResult(j);
    EXPECT_EQ(s_hero.m_actorIndex, 77);
    EXPECT_EQ(s_hero.m_side, 5);
    EXPECT_EQ(s_hero.m_privilege, 3);
    EXPECT_EQ(s_hero.m_bonusTime, 600);
    EXPECT_EQ(s_hero.m_statPenalty, 25);
    EXPECT_EQ(s_hero.m_mapNumber, 2);
    EXPECT_EQ(s_hero.m_packedFlags, 1u << 16);
    EXPECT_EQ(s_hero.m_serverFlags, 1u);
    EXPECT_EQ(s_hero.m_joinBlock[0], 0x42);
    EXPECT_EQ(s_hero.m_groupCooldowns[7], 8);
    EXPECT_EQ(s_hero.m_groupCooldowns[9], 10);  // all ten from a 200-byte frame
    EXPECT_EQ(s_hero.m_pendingHeal, 0);

    // An index outside the actor table is never kept for others to follow.
    j.actorIndex = 2048;
    s_hero.applyJoinResult(j);
    EXPECT_EQ(s_hero.m_actorIndex, 0xffff);
    EXPECT_TRUE(logContains("hero actor index 2048 is outside the actor table"));
}

TEST_F(HeroTest, RecordSumAddsTheCountedFields) {
    s_hero.m_level = 5;
    s_hero.m_exp = 100;
    s_hero.m_hpPerHealth = 3;
    s_hero.m_baseStats[0] = -2;
    std::strcpy(s_hero.m_name, "AB");      // 65 + 66
    s_hero.m_job = 4;
    s_hero.m_guildId = 0xffff;
    s_hero.m_skills[0] = {10, 2};
    s_hero.m_quests[0] = 1u | (2u << 1) | (5u << 7) | (1u << 28);
    s_hero.m_questCounters[0] = 7u | (3u << 12) | (2u << 22);
    s_hero.m_packedFlags = 3u << 10;       // three extra-bag rows
    // Every other skill slot of a fresh hero counts 0xffff.
    const uint32_t emptySkills = 51u * 0xffff;
    const uint32_t expected = 5 + 100 + 3 - 2 + 65 + 66 + 4 + 0xffff + 3 + emptySkills + 12 + (1 + 2 + 5 + 1) + (7 + 3 + 2);
    EXPECT_EQ(s_hero.computeRecordSum(), expected);
}

TEST_F(HeroTest, WorldEntryAsksForTheCharacterDataWhileItIsAwaited) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    s_hero.m_awaitCharacterData = 1;
    s_hero.m_controlledUnit = 9;
    s_hero.enterWorld();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a1) == 1; }));
    const testkit::ReceivedFrame* asked = server.lastOf(0x10a1);
    ASSERT_EQ(asked->plain.size(), 24u);
    EXPECT_EQ(asked->plain[6], 0);  // the name field is empty
    EXPECT_EQ(server.countOf(0x10a2), 0);
    EXPECT_EQ(s_hero.m_controlledUnit, 9);  // nothing else happened

    s_hero.m_awaitCharacterData = 0;
    s_hero.m_level = 3;
    s_hero.enterWorld();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a2) == 1; }));
    const testkit::ReceivedFrame* sum = server.lastOf(0x10a2);
    ASSERT_EQ(sum->plain.size(), 12u);
    EXPECT_EQ(readU32LE(sum->plain.data() + 8), s_hero.computeRecordSum());
    EXPECT_EQ(server.countOf(0x10a1), 1);
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);  // the session was reset
}

}  // namespace

namespace {

// The join result's hero fields at their offsets, at both lengths: a 200-byte frame fills
// all ten skill-group cooldowns from 180, a 180-byte one leaves them 0.
TEST_F(HeroTest, JoinResultHeroFieldsAtBothLengths) {
    for (uint16_t length : {uint16_t{200}, uint16_t{180}}) {
        SCOPED_TRACE(length);
        resetHero();
        Frame f = testkit::makeFrame(0x1121, length);
        uint8_t* d = f.data();
        writeU16LE(d + 8, 300);                                         // actor index
        writeU32LE(d + 16, (6u << 7) | (2u << 10) | (77u << 13) | (1u << 26) | (1u << 30));
        writeU16LE(d + 20, 33u << 4);                                   // stat penalty, bit 11 clear
        writeU16LE(d + 22, 2);                                          // map number
        writeU16LE(d + 26, 0x2626);                                     // join word
        writeU32LE(d + 28, 0x28282828);
        writeU32LE(d + 32, 0x32323232);
        writeU16LE(d + 36, 0x3636);
        writeU16LE(d + 42, 0x4242);
        writeU16LE(d + 44, 0x4444);
        writeU16LE(d + 46, 0x4646);                                     // 200 % boost seconds
        writeU16LE(d + 48, 9);                                          // stat swap
        for (int i = 0; i < 100; ++i) d[64 + i] = static_cast<uint8_t>(i + 1);
        writeU16LE(d + 164, 0x6464);                                    // 400 % boost seconds
        if (length == 200)
            for (int i = 0; i < 10; ++i) writeU16LE(d + 180 + 2 * i, static_cast<uint16_t>(100 + i));
        onJoinResult(d);
        s_hero.applyJoinResult(s_joinResult);
        EXPECT_EQ(s_hero.m_actorIndex, 300);
        EXPECT_EQ(s_hero.m_side, 6);
        EXPECT_EQ(s_hero.m_privilege, 2);
        EXPECT_EQ(s_hero.m_bonusTime, 77);
        EXPECT_EQ(s_hero.m_statPenalty, 33);
        EXPECT_EQ(s_hero.m_mapNumber, 2);
        EXPECT_EQ(s_hero.m_joinWord, 0x2626);
        EXPECT_EQ(s_hero.m_joinValues[0], 0x28282828u);
        EXPECT_EQ(s_hero.m_joinValues[1], 0x32323232u);
        EXPECT_EQ(s_hero.m_joinValues[2], 0x3636u);
        EXPECT_EQ(s_hero.m_joinWords[0], 0x4242);
        EXPECT_EQ(s_hero.m_joinWords[1], 0x4444);
        EXPECT_EQ(s_hero.m_boost200Seconds, 0x4646);
        EXPECT_EQ(s_hero.m_boost400Seconds, 0x6464);
        EXPECT_EQ(s_hero.m_statSwap, 9);
        EXPECT_EQ(s_hero.m_packedFlags & (1u << 16), 1u << 16);
        EXPECT_EQ(s_hero.m_serverFlags & 1u, 1u);
        EXPECT_EQ(s_hero.m_joinBlock[0], 1);
        EXPECT_EQ(s_hero.m_joinBlock[99], 100);
        EXPECT_EQ(s_hero.m_groupCooldowns[0], length == 200 ? 100 : 0);
        EXPECT_EQ(s_hero.m_groupCooldowns[9], length == 200 ? 109 : 0);
    }
}

}  // namespace

namespace {

// The server's extra-bag count may say up to 63 rows and a title may raise the bag size
// past the slots: what is used is held to the 16 and 42 slots that exist, while the record
// sum counts the rows as sent, so it stays the sum the server works out from the same frame.
TEST_F(HeroTest, BagCountsAreHeldToTheSlotsAndTheSumKeepsTheCountAsSent) {
    testkit::HeroData h;
    h.level = 9;
    h.exp = 77;
    h.skillPoints = 31;
    h.hpPerHealth = 12;
    h.stats[kStatLuck] = -4;
    h.account = "demo";
    h.name = "Bramble";
    h.job = 4;
    h.gold = 1234;
    h.freeStatPoints = 6;
    h.guildId = 12;
    h.guildRank = 6;
    h.skills = {{0, 500}, {51, 77}};
    h.extraBagRows = 63;
    h.firstQuestBits = 0x81;
    const Frame f = testkit::makeCharacterData(h);
    ASSERT_EQ(s_hero.applyCharacterData(f.data()), 1);
    EXPECT_EQ(s_hero.extraBagRows(), 63);
    EXPECT_EQ(s_hero.usableExtraBagRowCount(), kExtraBagSlots);
    EXPECT_EQ(s_hero.computeRecordSum(), testkit::characterDataRecordSum(f));
    s_hero.m_bagSize = 200;
    EXPECT_EQ(s_hero.usableBagSlotCount(), kBagSlots);
    s_hero.m_bagSize = 30;
    EXPECT_EQ(s_hero.usableBagSlotCount(), 30);
    // A rebirth renews the kind-202 items of the usable rows only, never past the 16 slots.
    s_hero.rebirth(0);
    EXPECT_EQ(s_hero.rebirthCount(), 1);
    EXPECT_EQ(s_hero.m_level, 1u);
}

}  // namespace
