/*
 * Prints messages into the shared system log, ages it tick by tick and draws it on a test surface,
 * then checks the lines kept, their colours and the rows that receive pixels. The log, hero,
 * network services, join result and battle state are globals, so the fixture resets the log, hero
 * and services before and after a test, and the offset test puts the rest back itself. The log is
 * set up with a pointer to the fixture's text object, so it is reset in TearDown while that object
 * still exists.
 */
#include "client/hud/system_log.h"

#include <gtest/gtest.h>

#include <string>

#include "client/net/net_services.h"
#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "client/state/boost_seconds.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/ui_surface.h"

namespace {

class SystemLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        resetSystemLog();
        resetHero();
        s_netServices = NetServices{};
        setUpSystemLog(0, &text);
    }
    void TearDown() override {
        resetSystemLog();
        resetHero();
        s_netServices = NetServices{};
        plat::useSystemClock();
        testkit::resetUiState();
    }
    std::string line(int n) {
        const char* t = s_systemLog.GetColumn(n, 0);
        return t ? t : "<none>";
    }
    void age(int ticks) {
        for (int i = 0; i < ticks; ++i) ageSystemLog();
    }

    cTEXT text;
};

TEST_F(SystemLogTest, TheNineNewestStayAndTheOldestAgesAway641TicksAfterTheLastThenEvery192) {
    for (int i = 0; i < 10; ++i) printSystemMessage(0x00FF00, "line %d", i);
    ASSERT_EQ(s_systemLog.m_iCount, 9);
    EXPECT_EQ(line(0), "line 1");
    EXPECT_EQ(line(8), "line 9");
    EXPECT_EQ(s_systemLog.GetColour(s_systemLog.LineRecord(8)), 0x00FF00u);
    age(640);
    EXPECT_EQ(s_systemLog.m_iCount, 9);
    age(1);
    EXPECT_EQ(s_systemLog.m_iCount, 8);
    EXPECT_EQ(line(0), "line 2");
    age(191);
    EXPECT_EQ(s_systemLog.m_iCount, 8);
    age(1);
    EXPECT_EQ(s_systemLog.m_iCount, 7);
    // A new message starts the long wait again.
    printSystemMessage(0xFFFFFF, "fresh");
    // These 640 ticks are more than three waits of 192, so a count still at 7 + 1 = 8 shows that
    // the message restarted the countdown.
    age(640);
    EXPECT_EQ(s_systemLog.m_iCount, 8);
    age(1);
    EXPECT_EQ(s_systemLog.m_iCount, 7);
}

TEST_F(SystemLogTest, TheNetworksLinesArriveAsTheyStandNeverAsAFormat) {
    installSystemLog();
    ASSERT_NE(s_netServices.printSystemMessage, nullptr);
    // The service takes text first and colour second, the reverse of printSystemMessage. Used as a
    // format, this text would make %s and %n read arguments that were not passed.
    s_netServices.printSystemMessage("100% sure %s %n", 0xFFFF);
    ASSERT_EQ(s_systemLog.m_iCount, 1);
    EXPECT_EQ(line(0), "100% sure %s %n");
    EXPECT_EQ(s_systemLog.GetColour(s_systemLog.LineRecord(0)), 0xFFFFu);
    EXPECT_EQ(s_systemLogAge, kSystemLogFirstAge);
}

TEST_F(SystemLogTest, ALineLongerThanItsColumnIsCutOnACharacterBoundary) {
    // 254 bytes, then a double-byte character that would need bytes 254 and 255.
    const std::string text = std::string(254, 'a') + "\x82\xa0" + std::string(300, 'b');
    printSystemMessage(0xFFFFFF, "%s", text.c_str());
    // Keeping a 255th byte would leave the lead byte 0x82 without its trail, so the cut falls
    // before it.
    EXPECT_EQ(line(0), std::string(254, 'a'));
}

TEST_F(SystemLogTest, TheLogIsDrawnOnItsBackingBoxAndMovesDownUnderTheBoostTimers) {
    testkit::UiSurface surface(480, 200);
    drawSystemLog();
    EXPECT_EQ(surface.countNot(0, 0, 480, 200, 0), 0) << "an empty log draws nothing";
    printSystemMessage(0xFFFFFF, "Hello");
    drawSystemLog();
    const int firstRow = surface.countNot(0, 10, 480, 22, 0);
    EXPECT_GT(firstRow, 0);
    surface.clear();
    // A running timer adds 20 rows: the band 10 to 22 checked above becomes 30 to 42, and the rows
    // above 30 must stay empty on the cleared surface.
    s_hero.m_boost200Seconds = 60;
    drawSystemLog();
    EXPECT_EQ(surface.countNot(0, 0, 480, 30, 0), 0) << "the line has moved down by 20";
    EXPECT_GT(surface.countNot(0, 30, 480, 42, 0), 0);
    if (::testing::Test::HasFailure()) surface.savePng("system_log");
}

TEST_F(SystemLogTest, TheLogsOffsetFollowsTimersScoresAndFieldBattlesTheLaterRuleWinning) {
    // The battle teams message starts the field battle and brings its scores at once, so on a
    // score field the battle's own 0 is what shows.
    struct Case {
        const char* what;
        int heroBoost, serverBoost;
        uint32_t joinFlags;
        uint32_t battle;
        int offset;
    };
    // In the last case the hero's timer and join flag 29 would each give 20, yet the active battle
    // brings the offset back to 0.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 0},
        {"the server's boost counter", 0, 40, 0, 0, 20},
        {"a field with scores before they came", 0, 0, 1, 0, 0},
        {"join flag 29", 0, 0, 1u << 29, 0, 20},
        {"a field battle on a score field", 0, 0, 1, 1, 0},
        {"a field battle overrides timers and join flag 29", 30, 0, (1u << 29) | 1, 1, 0},
    };
    testkit::UiSurface surface(480, 200);
    printSystemMessage(0xFFFFFF, "Hello");
    // The first row the text reaches without an offset.
    drawSystemLog();
    // The first inked row is measured, not assumed, so the offsets below do not depend on blank
    // rows at the top of the font's glyphs.
    int base = -1;
    for (int y = 0; y < 200 && base < 0; ++y)
        if (surface.countNot(0, y, 480, y + 1, 0) > 0) base = y;
    ASSERT_GE(base, 0);
    for (const Case& c : cases) {
        resetHero();
        resetBoostSeconds();
        s_hero.m_boost200Seconds = static_cast<uint16_t>(c.heroBoost);
        s_boostSeconds[kBoost400] = c.serverBoost;
        s_joinResult.flags = c.joinFlags;
        s_battle.active = c.battle;
        surface.clear();
        drawSystemLog();
        int first = -1;
        for (int y = 0; y < 200 && first < 0; ++y)
            if (surface.countNot(0, y, 480, y + 1, 0) > 0) first = y;
        EXPECT_EQ(first - base, c.offset) << c.what;
    }
    // TearDown has no calls for these globals, so they are put back here for the tests that
    // follow.
    s_joinResult = JoinResult{};
    resetBoostSeconds();
    resetFieldMessages();
}

}  // namespace
