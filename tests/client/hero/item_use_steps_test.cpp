// Item-use and item-service results, items taken, option removal, equipment quality, the
// record block and the waypoint words, from the server's bytes to the hero's state, its
// lines, boxes and notices, and the requests it sends on loopback.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/screen_shake.h"
#include "client/hero/hero.h"
#include "client/hero/item_use_steps.h"
#include "client/net/messages/item_use_messages.h"
#include "client/state/message_box.h"
#include "testkit/item_use_writers.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/net_fixture.h"

namespace {

using itemfix::makeItem;
using itemfix::makeTemplate;

std::vector<std::pair<std::string, uint32_t>> s_lines;

constexpr uint32_t kYellow = 0x00ffff, kGreen = 0x00ff00, kRed = 0x0000ff, kWhite = 0xffffff;

class ItemUseSteps : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        s_hero.resetSession(1);
        resetItemTables();
        resetActorTable();
        resetMessageBox();
        resetCenterNotice();
        s_screenShakePool.reset();
        registerPacketHandlers();
        installItemUseServices();
        s_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) { s_lines.emplace_back(text, colour); };
        s_hero.m_bagSize = 30;
        cACTOR& a = s_actors[5];
        a.m_wId = 5;
        a.m_wState = kActorActive;
        a.m_iHP = 100;
        a.setPosition(400, 300);
        s_pPlayerActor = &a;
        s_hero.m_actorIndex = 5;
        makeTemplate(1, 40).setU16(kTplMaxStack, 50);
        makeTemplate(2, 8);
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetItemTables();
        resetMessageBox();
        resetCenterNotice();
        s_screenShakePool.reset();
        resetHero();
        NetTest::TearDown();
    }
    static void dispatch(const testkit::Frame& f) { packetHandler(readU16LE(f.data() + 2))(f.data()); }
    static void stack(int slot, uint16_t tpl, uint8_t count) {
        s_hero.m_bag[slot] = makeItem(tpl);
        s_hero.m_bag[slot].setCount(count);
    }
    testkit::TestServer server;
};

TEST_F(ItemUseSteps, ServiceResultsSpendPrintAndBox) {
    struct Case {
        uint16_t code;
        std::vector<std::pair<std::string, uint32_t>> lines;
        int countA, countB;  // after, from 5 and 5
        bool markedB;
        const char* box;
        const char* notice;
        int shakes;
    };
    const Case cases[] = {
        {0, {}, 4, 5, true, "", "", 0},
        {7, {}, 4, 5, true, "", "", 0},
        {33, {{"#598", kGreen}}, 4, 5, true, "", "", 0},
        {35, {{"#600", kRed}}, 4, 5, true, "", "", 1},
        {47, {{"#610", kRed}}, 4, 5, true, "", "", 1},
        {36, {{"#601", kYellow}}, 5, 5, false, "", "", 0},
        {134, {{"#602", kYellow}}, 5, 5, false, "", "", 0},
        {11, {}, 5, 5, false, "", "#286", 0},
        {130, {{"#429", kWhite}, {"#429", kWhite}}, 4, 4, false, "#600", "", 1},
        {147, {{"#429", kWhite}, {"#2164", kYellow}}, 4, 4, true, "#2164", "", 0},
        {144, {}, 5, 5, false, "#408", "", 0},
        {146, {}, 5, 5, false, "", "", 0},
        {150, {}, 5, 5, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        stack(0, 1, 5);
        stack(1, 1, 5);
        for (int32_t& slot : s_hero.m_recentSlots) slot = -1;
        s_lines.clear();
        resetMessageBox();
        resetCenterNotice();
        s_screenShakePool.reset();
        s_hero.m_itemServiceState = 0;
        dispatch(testkit::makeItemServiceResult(c.code, 0, 1));
        EXPECT_EQ(s_lines, c.lines);
        EXPECT_EQ(s_hero.m_bag[0].count(), c.countA);
        EXPECT_EQ(s_hero.m_bag[1].count(), c.countB);
        EXPECT_EQ(s_hero.getNewItemMark(1) >= 0, c.markedB);
        EXPECT_STREQ(s_messageBox.m_text, c.box);
        EXPECT_EQ(std::string(s_centerNotice.shown ? s_centerNotice.text : ""), c.notice);
        EXPECT_EQ(s_screenShakePool.liveCount(), c.shakes);
        EXPECT_EQ(s_hero.m_itemServiceState, c.code == 147 ? 2u : 0u);
    }
    // The shake stands at the player's actor: kind 20 for a second, everywhere.
    s_screenShakePool.reset();
    dispatch(testkit::makeItemServiceResult(35, 0, 1));
    const ShakeSource& shake = s_screenShakePool.entry(0);
    EXPECT_EQ(shake.strength, 20);
    EXPECT_EQ(shake.duration, 1000);
    EXPECT_EQ(shake.radius, 0);
    EXPECT_EQ(shake.x, 400);
}

TEST_F(ItemUseSteps, AnEmptySlotSkipsTheItemButNotTheText) {
    stack(1, 1, 5);
    dispatch(testkit::makeItemServiceResult(6, 0, 1));
    EXPECT_EQ(s_lines, (std::vector<std::pair<std::string, uint32_t>>{{"#1861", kYellow}}));
    EXPECT_EQ(s_hero.m_bag[1].flags() & 1, 1u);  // slot B still gets its flag
    EXPECT_EQ(s_hero.getNewItemMark(1), -1);     // but nothing was spent
    dispatch(testkit::makeItemServiceResult(6, 40, 255));  // a slot beyond the bag
    EXPECT_EQ(s_lines.size(), 2u);
}

TEST_F(ItemUseSteps, SixteenUpgradeCountsWrapTheTopBits) {
    s_hero.m_packedCounters = 0x0fffffff;
    for (int i = 0; i < 15; ++i) dispatch(testkit::makeItemServiceResult(8, 0, 0));
    EXPECT_EQ(s_hero.m_packedCounters >> 28, 15u);
    dispatch(testkit::makeItemServiceResult(8, 0, 0));
    EXPECT_EQ(s_hero.m_packedCounters, 0x0fffffffu);
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#2048"), kGreen));
}

TEST_F(ItemUseSteps, ItemUseResults) {
    stack(3, 1, 2);
    dispatch(testkit::makeItemUseResult(0x113b, 2, 3, 0));
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_STREQ(s_centerNotice.text, "#289");
    dispatch(testkit::makeItemUseResult(0x113b, 143, 3, 0));
    EXPECT_STREQ(s_centerNotice.text, "#690");
    dispatch(testkit::makeItemUseResult(0x113b, 2, 0xffff, 0));  // no such slot: only the notice
    EXPECT_STREQ(s_centerNotice.text, "#289");
    dispatch(testkit::makeItemUseResult(0x113c, 32, 0, 0));      // the shared result texts
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#1288"), kYellow));
}

TEST_F(ItemUseSteps, OutOfStepCodesAskForTheInventory) {
    dispatch(testkit::makeItemUseResult(0x113c, 28, 0, 0));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 1; }));
    s_agent.setItemRequestPending(0);
    dispatch(testkit::makeItemServiceResult(28, 0, 0));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 2; }));
    s_agent.setItemRequestPending(0);
    dispatch(testkit::makeItemPriceListResult(122));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 3; }));
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#121"), kRed));
    const testkit::ReceivedFrame* r = server.lastOf(0x1031);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plain.size(), 6u);
}

TEST_F(ItemUseSteps, ItemsTakenBySlotOrTemplate) {
    stack(2, 1, 5);
    dispatch(testkit::makeItemsTaken(2, 3, true, false, 0));
    EXPECT_EQ(s_hero.m_bag[2].count(), 2);
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#429"), kWhite));
    dispatch(testkit::makeItemsTaken(7, 3, true, false, 1));  // an empty slot: nothing, no text
    EXPECT_EQ(s_lines.size(), 1u);
    dispatch(testkit::makeItemsTaken(1, 3, false, false, 2));
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#2011"), kWhite));
}

TEST_F(ItemUseSteps, AnOptionToolTakesOneEntryOff) {
    makeTemplate(3, 40).setU16(kTplOptions, 213);
    stack(0, 3, 2);
    s_hero.m_bag[1] = makeItem(2);
    s_hero.m_bag[1].setPrefix(0, 4, 1, 2);
    s_hero.m_bag[1].setPrefix(1, 5, 3, 4);
    s_hero.m_bag[1].setPrefix(2, 0xffff, 0, 0);
    dispatch(testkit::makeOptionRemoved(2, 0, 1));  // beyond its two entries
    EXPECT_EQ(s_hero.m_bag[0].count(), 2);
    dispatch(testkit::makeOptionRemoved(0, 0, 1));
    EXPECT_EQ(s_hero.m_bag[1].prefix(0), 5);
    EXPECT_EQ(s_hero.m_bag[1].prefixValueA(0), 3);
    EXPECT_EQ(s_hero.m_bag[1].prefix(1), 0xffff);
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);
    EXPECT_STREQ(s_messageBox.m_title, "#1226");
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    dispatch(testkit::makeOptionRemoved(0, 1, 0));  // the item is no tool
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);
}

TEST_F(ItemUseSteps, EquipmentQualityByIndex) {
    itemTemplateTable()[2].setU16(kTplQualityBase, 90);
    s_hero.m_job = 1;  // a second form: index 0 is the weapon at 17
    s_hero.m_equip[17] = makeItem(2);
    s_hero.m_equip[17].setQuality(50);
    dispatch(testkit::makeEquipmentQuality(0, 90));
    EXPECT_EQ(s_hero.m_equip[17].quality(), 90);
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#879"), kGreen));
    dispatch(testkit::makeEquipmentQuality(0, 40));
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#878"), kRed));
    dispatch(testkit::makeEquipmentQuality(0, 60));  // raised, below the maximum: no line
    EXPECT_EQ(s_lines.size(), 2u);
    EXPECT_EQ(s_hero.m_equip[17].quality(), 60);
    dispatch(testkit::makeEquipmentQuality(23, 1));   // no such index
    dispatch(testkit::makeEquipmentQuality(255, 1));
    EXPECT_EQ(s_hero.m_equip[17].quality(), 60);
}

TEST_F(ItemUseSteps, ActorHpChangeOnALiveActorOnly) {
    dispatch(testkit::makeActorHpChange(5, -30));
    EXPECT_EQ(s_actors[5].m_iHP, 70);
    dispatch(testkit::makeActorHpChange(6, -30));
    dispatch(testkit::makeActorHpChange(0xffff, -30));
    EXPECT_EQ(s_actors[6].m_iHP, 0);
}

TEST_F(ItemUseSteps, TheRecordBlockIsAskedForOnceAndKept) {
    ASSERT_EQ(s_hero.requestRecordBlock(), 1);
    EXPECT_EQ(s_hero.requestRecordBlock(), 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(0x10bf);
    ASSERT_NE(r, nullptr);
    const testkit::Frame expected = {20, 0, 0xbf, 0x10, 0, 0, 53, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(r->plain.size(), expected.size());
    EXPECT_EQ(testkit::Frame(r->plain.begin() + 6, r->plain.end()), testkit::Frame(expected.begin() + 6, expected.end()));

    uint32_t values[16];
    for (int i = 0; i < 16; ++i) values[i] = 100u + i;
    const uint16_t places[3] = {2, 0xffff, 0};
    dispatch(testkit::makeHeroRecordBlock(values, "0123456789abcdef", 0x00030001, places));
    EXPECT_EQ(s_hero.secondBalance(), 101u);
    EXPECT_EQ(s_hero.m_recordBlock[15], 115u);
    EXPECT_STREQ(s_hero.m_recordBlockText, "0123456789abcdef");
    EXPECT_EQ(s_hero.m_recordTextIndex, 0x00030001u);
    EXPECT_EQ(s_hero.m_recordPlaces[1], 0xffff);
    EXPECT_EQ(s_hero.m_objectActionFlags & 0x600u, 0x400u);
    EXPECT_EQ(s_hero.requestRecordBlock(), 0);
}

TEST_F(ItemUseSteps, WaypointWordsAreCutToTheirWidthsAndTheirIndexChecked) {
    dispatch(testkit::makeWayPointWord(0x1fff, 0x7ff, 3, 9));
    EXPECT_EQ(s_hero.m_wayPoints[9], 0xfffu | 0x3ffu << 12 | 3u << 22);
    uint32_t before[CHero::kWayPoints];
    std::memcpy(before, s_hero.m_wayPoints, sizeof before);
    const uint32_t packedBefore = s_hero.m_packedCounters;
    dispatch(testkit::makeWayPointWord(1, 2, 3, 10));
    dispatch(testkit::makeWayPointResult(1, 0xffff, 1, 2, 3));
    EXPECT_EQ(std::memcmp(before, s_hero.m_wayPoints, sizeof before), 0);
    EXPECT_EQ(s_hero.m_packedCounters, packedBefore);
    s_hero.m_pendingFlags |= 0x20;
    dispatch(testkit::makeWayPointResult(1, 0, 7, 8, 9));
    EXPECT_EQ(s_hero.m_wayPoints[0], 7u | 8u << 12 | 9u << 22);
    EXPECT_EQ(s_hero.m_pendingFlags & 0x20, 0u);
    dispatch(testkit::makeWayPointResult(4, 0, 0, 0, 0));
    EXPECT_EQ(s_lines.back(), std::make_pair(std::string("#704"), kYellow));
}

}  // namespace
