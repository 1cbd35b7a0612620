// The guild timetable (panel 18) on loopback: the server's three messages from their bytes
// to the panel's state (cut at each field edge, a row outside 0-9 refused), the slot times on
// the test's calendar, which row buttons show, the requests the clicks and answers send byte
// for byte, and the close that only its own button makes.
#include "client/panels/guild_timetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/datetime.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "testkit/guild_message_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/drawn_texts.h"

namespace {

constexpr uint16_t kOwn = 12, kOther = 40, kFree = 0xFFFF;

class TimetableTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        resetGuildTimetable();
        resetGuildInfo();
        s_screenWidth = 800;
        s_playfieldHeight = 516;
        // Frames 0 and 1 (the row buttons) 58 x 18; the rest one pixel.
        std::vector<testkit::SolidFrame> frames(300, {1, 1, 0x7FFF});
        frames[0] = frames[1] = {58, 18, 0x1234};
        ASSERT_EQ(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames), 1);
        messages.assign(1500, nullptr);
        messages[680] = const_cast<char*>("%d-%d-%d %d:%.2d on %s?");
        messages[681] = const_cast<char*>("%d-%d-%d %d:%.2d against %s?");
        messages[838] = const_cast<char*>("Withdraw %d-%d-%d %d:%.2d on %s?");
        messages[676] = const_cast<char*>("Apply");
        messages[837] = const_cast<char*>("Withdraw");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        plat::useManualClock();
        plat::setManualCalendar({2026, 12, 31, 21, 0, 0, 4, 0});
        installGuildServices();
        installGuildTimetable();
        // The hero in its guild, whose record the guild data filled.
        g_guild.m_wGuildId = kOwn;
        s_hero.m_guildId = kOwn;
        s_hoverOwner = kHoverNone;
        connect();
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_interfaceSprite.Release();
        resetGuildTimetable();
        resetPanelManager();
        resetGuildServices();
        resetGuildInfo();
        plat::useSystemClock();
        HeroNetTest::TearDown();
    }
    // The frames the server got with the opcode, as sent less the check word.
    std::vector<std::vector<uint8_t>> sent(uint16_t opcode, size_t count) {
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= static_cast<int>(count); }));
        std::vector<std::vector<uint8_t>> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == opcode) {
                std::vector<uint8_t> p = f.plain;
                p[4] = p[5] = 0;
                out.push_back(p);
            }
        return out;
    }
    static std::vector<uint8_t> frame(uint16_t opcode, std::vector<uint8_t> body) {
        std::vector<uint8_t> f(6 + body.size(), 0);
        writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
        writeU16LE(f.data() + 2, opcode);
        std::copy(body.begin(), body.end(), f.begin() + 6);
        return f;
    }
    // The frame cut to n bytes, its length word saying so.
    static testkit::Frame cut(testkit::Frame f, size_t n) {
        f.resize(n);
        writeU16LE(f.data(), static_cast<uint16_t>(n));
        return f;
    }
    static TimetableRow row(uint16_t a, uint16_t b, uint16_t map, const char* nameA = "", const char* nameB = "") {
        TimetableRow r;
        r.guildA = a;
        r.guildB = b;
        r.map = map;
        std::strcpy(r.nameA, nameA);
        std::strcpy(r.nameB, nameB);
        return r;
    }
    void open(uint16_t hour = 22, uint16_t minute = 30, uint16_t length = 40, uint16_t count = 4) {
        nettest::deliverFrame(testkit::makeGuildTimetableOpen({hour, minute, length, count}));
    }
    void table(uint16_t block, std::vector<TimetableRow> rows) {
        GuildTimetableRecord r;
        r.block = block;
        r.titles[0] = 1;
        r.titles[1] = 2;
        r.titles[2] = 3;
        for (size_t k = 0; k < rows.size(); ++k) r.rows[k] = rows[k];
        nettest::deliverFrame(testkit::makeGuildTimetable(r));
    }
    // One press and release of the left button at a point, each an update of the panel.
    void click(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateGuildTimetable();
        s_leftPressed = s_leftDown = 0;
        updateGuildTimetable();
    }
    bool visible(int id) { return s_guildTimetable.rowButtons.IsVisible(id) != 0; }
    bool pending() const { return (s_hero.m_pendingFlags & kPendingGuildRequest) != 0; }

    testkit::TempDir dir;
    std::vector<char*> messages;
};

TEST_F(TimetableTest, TheServerMessagesFillThePanelFromTheirBytes) {
    s_hero.m_pendingFlags |= kPendingGuildRequest;
    nettest::deliverFrame(frame(0x11eb, {22, 0, 30, 0, 40, 0, 4, 0}));
    EXPECT_TRUE(isGuildTimetableOpen());
    EXPECT_EQ(s_guildTimetable.startHour, 22);
    EXPECT_EQ(s_guildTimetable.startMinute, 30);
    EXPECT_EQ(s_guildTimetable.blockLength, 40);
    EXPECT_EQ(s_guildTimetable.blockCount, 4);
    EXPECT_EQ(s_panelRect[0], 800 - 266 - 12);
    EXPECT_EQ(s_panelRect[2], 800);
    EXPECT_EQ(s_panelCloseButton.m_uCount, 0) << "the shared close button is not shown";
    EXPECT_EQ(sent(0x1084, 1), std::vector<std::vector<uint8_t>>({{8, 0, 0x84, 0x10, 0, 0, 0, 0}}));
    EXPECT_TRUE(pending());

    // 0x11ed: block, three title words, ten 74-byte rows from 14; a name filling its 34 bytes
    // is kept terminated.
    std::vector<uint8_t> body = {0, 0, 7, 0, 8, 0, 9, 0};
    std::vector<uint8_t> rows(740, 0);
    for (int k = 0; k < 10; ++k) {
        writeU16LE(rows.data() + 74 * k, static_cast<uint16_t>(100 + k));
        writeU16LE(rows.data() + 74 * k + 2, kFree);
        writeU16LE(rows.data() + 74 * k + 4, static_cast<uint16_t>(k));
    }
    std::memset(rows.data() + 74 * 9 + 6, 'A', 34);
    std::memcpy(rows.data() + 74 * 9 + 40, "Bees", 4);
    body.insert(body.end(), rows.begin(), rows.end());
    nettest::deliverFrame(frame(0x11ed, body));
    EXPECT_FALSE(pending());
    const GuildTimetable& t = s_guildTimetable;
    EXPECT_EQ(t.titles[0], 7);
    EXPECT_EQ(t.titles[2], 9);
    EXPECT_EQ(t.rows[3].guildA, 103);
    EXPECT_EQ(t.rows[3].guildB, kFree);
    EXPECT_EQ(t.rows[3].map, 3);
    EXPECT_EQ(std::string(t.rows[9].nameA), std::string(33, 'A'));
    EXPECT_STREQ(t.rows[9].nameB, "Bees");

    // 0x11ec: block, row, one row from 10.
    std::vector<uint8_t> one(4 + 74, 0);
    one[2] = 4;  // block 0, row 4
    one[4] = 40;
    one[6] = 12;
    one[8] = 2;
    std::memcpy(one.data() + 4 + 6, "Owls", 4);
    nettest::deliverFrame(frame(0x11ec, one));
    EXPECT_EQ(t.rows[4].guildA, 40);
    EXPECT_EQ(t.rows[4].guildB, 12);
    EXPECT_EQ(t.rows[4].map, 2);
    EXPECT_STREQ(t.rows[4].nameA, "Owls");
}

TEST_F(TimetableTest, AFrameCutAtAnyFieldEdgeChangesNothing) {
    open();
    table(0, {row(1, 2, 3, "One", "Two")});
    GuildTimetableRecord whole;
    whole.rows[0] = row(9, 9, 9, "Nine");
    GuildTimetableRowRecord single;
    single.row = 0;
    single.entry = row(8, 8, 8, "Eight");
    struct Case {
        testkit::Frame frame;
        std::vector<size_t> cuts;
    } cases[] = {
        {testkit::makeGuildTimetableOpen({5, 5, 5, 9}), {6, 8, 10, 12, 13}},
        {testkit::makeGuildTimetable(whole), {6, 8, 10, 12, 14, 14 + 74, 14 + 74 * 9, 753}},
        {testkit::makeGuildTimetableRow(single), {6, 8, 10, 16, 40, 83}},
    };
    for (const Case& c : cases)
        for (size_t n : c.cuts) {
            s_hero.m_pendingFlags |= kPendingGuildRequest;
            nettest::deliverFrame(cut(c.frame, n));
            EXPECT_TRUE(pending()) << "cut at " << n;
            EXPECT_EQ(s_guildTimetable.blockCount, 4) << n;
            EXPECT_EQ(s_guildTimetable.rows[0].guildA, 1) << n;
            EXPECT_STREQ(s_guildTimetable.rows[0].nameA, "One") << n;
        }
}

TEST_F(TimetableTest, TablesAndRowsOfOtherBlocksAndRowsOutsideTheTable) {
    open();
    table(0, {row(1, 2, 3), row(4, 5, 6)});
    EXPECT_EQ(sent(0x1084, 1).size(), 1u);
    // A table of another block is not shown: the selected block is asked for again.
    table(2, {row(7, 7, 7)});
    EXPECT_EQ(s_guildTimetable.rows[0].guildA, 1);
    EXPECT_TRUE(pending());
    const auto asks = sent(0x1084, 2);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1][6], 0);
    // A row of another block is ignored, a row past the table refused and logged.
    EXPECT_EQ(setGuildTimetableRow(3, 1, row(9, 9, 9)), 1);
    EXPECT_EQ(s_guildTimetable.rows[1].guildA, 4);
    for (uint16_t bad : {uint16_t{10}, uint16_t{0xFFFE}}) {
        EXPECT_EQ(setGuildTimetableRow(0, bad, row(9, 9, 9)), 0);
        ASSERT_GT(logRecordCount(), 0);
        EXPECT_NE(std::string(getLogRecord(logRecordCount() - 1)).find("guild timetable row " + std::to_string(bad)),
                  std::string::npos);
    }
    EXPECT_EQ(s_guildTimetable.rows[1].guildA, 4);
    // Row 0xFFFF frees both places of every row and keeps the maps.
    EXPECT_EQ(setGuildTimetableRow(0, kTimetableAllRows, row(9, 9, 9)), 1);
    for (const TimetableRow& r : s_guildTimetable.rows) {
        EXPECT_EQ(r.guildA, kFree);
        EXPECT_EQ(r.guildB, kFree);
    }
    EXPECT_EQ(s_guildTimetable.rows[1].map, 6);
}

TEST_F(TimetableTest, SlotTimesFollowTheBlockAndCrossMidnightOnTheCalendar) {
    open(22, 30, 40, 4);  // blocks at 22:30, 23:10, 23:50, 24:30
    EXPECT_EQ(timetableBlockMinute(0), 1350);
    EXPECT_EQ(timetableBlockMinute(3), 1470);
    EXPECT_EQ(timetableShownMinute(1470), 30);
    EXPECT_EQ(timetableShownMinute(1439), 1439);
    struct Case {
        int block, row, minute;
    } slots[] = {{0, 0, 1350}, {0, 1, 1350}, {0, 2, 1355}, {0, 9, 1370}, {2, 5, 1440}, {3, 8, 1490}};
    for (const Case& c : slots) EXPECT_EQ(timetableSlotMinute(c.block, c.row), c.minute) << c.block << "/" << c.row;

    // Block 2, row 5 starts at 24:00: the box names the next day, which here is a new year.
    table(0, {});
    click(800 / 3 + 40, 62 + 17 * 2 + 5);  // block 2 of the left column
    ASSERT_EQ(s_guildTimetable.selectedBlock, 2);
    const cDATETIME when = timetableSlotDate(cDATETIME(), 5);
    EXPECT_EQ(when.m_wYear, 2027);
    EXPECT_EQ(when.m_wMonth, 1);
    EXPECT_EQ(when.m_wDay, 1);
    EXPECT_EQ(when.m_wHour, 0);
    EXPECT_EQ(when.m_wMinute, 0);
    const cDATETIME before = timetableSlotDate(cDATETIME(), 3);
    EXPECT_EQ(before.m_wDay, 31);
    EXPECT_EQ(before.m_wHour, 23);
    EXPECT_EQ(before.m_wMinute, 55);
}

TEST_F(TimetableTest, RowButtonsShowForFreePlacesWithoutAHallAndForWithdrawalWithOne) {
    struct Case {
        bool hall, pending;
        uint16_t a, b;
        bool applyA, applyB, withdraw;
    } cases[] = {
        {false, false, kFree, kFree, true, false, false},
        {false, false, kOther, kFree, false, true, false},
        {false, false, kOwn, kFree, false, true, false},
        {false, false, kOther, kOwn, false, false, false},
        {true, false, kOwn, kFree, false, false, true},
        {true, false, kOwn, kOther, false, false, false},
        {true, false, kOther, kFree, false, false, false},
        {true, false, kFree, kFree, false, false, false},
        {false, true, kFree, kFree, false, false, false},
    };
    open();
    table(0, {});
    for (const Case& c : cases) {
        g_guild.m_hall[2] = c.hall ? 3 : 0xFF;
        g_guild.m_hall[3] = c.hall ? 0 : 0xFF;
        GuildTimetableRowRecord one;
        one.block = 0;
        one.row = 4;
        one.entry = row(c.a, c.b, 1);
        nettest::deliverFrame(testkit::makeGuildTimetableRow(one));
        if (c.pending) s_hero.m_pendingFlags |= kPendingGuildRequest;
        else s_hero.m_pendingFlags &= ~kPendingGuildRequest;
        showTimetableRowButtons();
        EXPECT_EQ(visible(kTimetableApplyA + 4), c.applyA) << c.hall << c.a << "/" << c.b;
        EXPECT_EQ(visible(kTimetableApplyB + 4), c.applyB) << c.hall << c.a << "/" << c.b;
        EXPECT_EQ(visible(kTimetableWithdraw + 4), c.withdraw) << c.hall << c.a << "/" << c.b;
    }
}

TEST_F(TimetableTest, AGuildWithAHallSeesFreePlacesInThePanelsGrey) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    messages[678] = const_cast<char*>("Vacant");
    open();
    table(0, {row(kFree, kFree, 1)});
    g_guild.m_hall[2] = 3;
    g_guild.m_hall[3] = 0;
    paneltest::DrawnTexts drawn;
    drawGuildTimetable();
    EXPECT_GT(drawn.pixels(surface, "Vacant", paneltest::kPanelGrey), 0);
    EXPECT_EQ(drawn.pixels(surface, "Vacant", paneltest::kPanelDarkGrey), 0);
    testkit::resetUiState();
}

// "No guild" and "free place" are both 0xFFFF, and the leave (0x11D4) keeps the guild record's
// rows, its hall among them: a hero who left its guild owns no free place and holds no hall.
// No empty row offers a withdrawal, a guild whose partner place is free is no rival (white, not
// red), no free place shows the hall's "Vacant", and the hall's box is gone.
TEST_F(TimetableTest, AHeroWhoLeftItsGuildOwnsNoFreePlaceAndNoHall) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    messages[678] = const_cast<char*>("Vacant");
    messages[839] = const_cast<char*>("Our hall");
    g_guild.m_hall[2] = 3;
    g_guild.m_hall[3] = 0;
    open();
    std::vector<TimetableRow> rows(kTimetableRows, row(kFree, kFree, 1));
    rows[0] = row(kOther, kFree, 1, "Owls");
    table(0, rows);
    ASSERT_TRUE(isGuildTimetableOpen());
    {
        paneltest::DrawnTexts drawn;
        drawGuildTimetable();
        EXPECT_EQ(drawn.heights("Our hall").size(), 1u) << "the guild's own hall";
        EXPECT_EQ(drawn.heights("Vacant").size(), 2u * kTimetableRows - 1);
    }
    GuildLeftRecord left;
    left.flag = 0xffff;
    nettest::deliverFrame(testkit::makeGuildLeft(left));
    ASSERT_EQ(g_guild.m_hall[2], 3) << "the leave keeps the record's rows";
    updateGuildTimetable();
    for (int k = 0; k < kTimetableRows; ++k) EXPECT_FALSE(visible(kTimetableWithdraw + k)) << "row " << k;
    paneltest::DrawnTexts drawn;
    drawGuildTimetable();
    EXPECT_EQ(drawn.pixels(surface, "Owls", 0x0000FF), 0);
    EXPECT_GT(drawn.pixels(surface, "Owls", 0xFFFFFF), 0);
    EXPECT_TRUE(drawn.heights("Vacant").empty());
    EXPECT_TRUE(drawn.heights("Our hall").empty()) << "a former guild's hall";
    testkit::resetUiState();
}

// A guild outcome for "no guild" (0xFFFF) is no outcome of a hero without a guild, whose
// guild word is 0xFFFF too; the hero's own guild takes its outcome.
TEST_F(TimetableTest, AHeroWithoutAGuildTakesNoOutcomeForNoGuild) {
    GuildOutcomeRecord outcome;
    outcome.guildId = kFree;
    outcome.value = 7;
    s_hero.m_guildId = kNoGuild;
    g_guild.m_serverCounter = 0;
    nettest::deliverFrame(testkit::makeGuildOutcome(outcome));
    EXPECT_EQ(g_guild.m_serverCounter, 0u);
    s_hero.m_guildId = kOwn;
    outcome.guildId = kOwn;
    nettest::deliverFrame(testkit::makeGuildOutcome(outcome));
    EXPECT_EQ(g_guild.m_serverCounter, 7u);
}

TEST_F(TimetableTest, ClicksAskAndTheAnswersSendTheChosenRowOfTheSelectedBlock) {
    open(22, 30, 40, 4);
    table(0, {});
    // A click on block 2 of the left column asks for its table and takes no other input.
    const int X = 800 / 3;
    const int before = s_guildTimetable.selectedBlock;
    s_mousePos = {X + 40, 62 + 17 * 2 + 5};
    s_leftPressed = s_leftDown = 1;
    updateGuildTimetable();
    s_leftPressed = s_leftDown = 0;
    EXPECT_EQ(s_guildTimetable.selectedBlock, before) << "a block takes the click, not the press";
    click(X + 40, 62 + 17 * 2 + 5);
    EXPECT_EQ(s_guildTimetable.selectedBlock, 2);
    EXPECT_TRUE(pending());
    auto asks = sent(0x1084, 2);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1], (std::vector<uint8_t>{8, 0, 0x84, 0x10, 0, 0, 2, 0}));
    std::vector<TimetableRow> rows(10, row(kFree, kFree, 1));
    rows[5] = row(kOther, kFree, 1, "Owls");
    table(2, rows);
    ASSERT_FALSE(pending()) << "the block's table came";
    // Row 5's second place: message 681 with guild A's name, answers 1075 and 1019.
    click(X - 29 + 418 + 5, 81 + 39 * 5 + 5);
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "2027-1-1 0:00 against Owls?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kTimetableApplyAnswer);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], 1019);
    EXPECT_EQ(s_guildTimetable.chosenRow, 5);
    sendGuildTimetableApply();
    EXPECT_EQ(sent(0x1085, 1), std::vector<std::vector<uint8_t>>({{10, 0, 0x85, 0x10, 0, 0, 2, 0, 5, 0}}));
}

TEST_F(TimetableTest, OnlyItsOwnButtonClosesItAndTellsTheServer) {
    open();
    table(0, {});
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_TRUE(isGuildTimetableOpen());
    // A second opening only takes the new values: no new request.
    open(10, 0, 30, 6);
    EXPECT_EQ(s_guildTimetable.blockCount, 6);
    const int X = 800 / 3;
    const int closeX = X + 12 + ((800 - 6) - (X + 12) + 1) / 2 - 29;
    click(closeX + 5, 516 - 53 + 5);
    EXPECT_FALSE(isGuildTimetableOpen());
    EXPECT_EQ(s_panelRect[0], 0);
    EXPECT_EQ(sent(0x1086, 1), std::vector<std::vector<uint8_t>>({{6, 0, 0x86, 0x10, 0, 0}}));
    EXPECT_EQ(server.countOf(0x1084), 1);
}

}  // namespace
