/*
 * Drives the chat history ring and its two captures, REPORT and TRADE, and reads the log files
 * they write. A capture takes the lines before it as backlog, adds a marker line and runs until
 * its time is up, the ring is about to overwrite its first entry or a flush ends it. The tests add
 * lines, move a manual clock and call checkCaptures, which is what notices that time has passed.
 * Results are read back from the file, from the messages printed to the system log and from the
 * capture's start time, which is kCaptureOff when none runs.
 */
#include "client/hud/chat_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/hud/system_log.h"
#include "client/state/game_clock.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"
#include "hud_text_fixture.h"
#include "platform/fs.h"
#include "testkit/chat_log_reader.h"

namespace {

// The name is built from the message text, the account and the game clock set in SetUp: 2026-12-14
// 09:30:05 gives "261214 093005".
constexpr char kReportFile[] = "REPORT[Acct] 261214 093005.log";
constexpr char kTradeFile[] = "TRADE[Acct] 261214 093005.log";
constexpr char kReportMarker[] = "<\x81\xa1\x81\xa1 REPORT \x81\xa1\x81\xa1>";
constexpr char kTradeMarker[] = "<\x81\xa1\x81\xa1 TRADE \x81\xa1\x81\xa1>";

class ChatHistoryTest : public hudtest::HudTextTest {
protected:
    // File names, markers and printed messages come from the message table, the hero and the
    // clock, so all are set before a capture starts. The system log is set up as well, because a
    // finished capture reports there.
    void SetUp() override {
        HudTextTest::SetUp();
        setMessage(338, "REPORT");
        setMessage(313, "TRADE");
        setMessage(341, "Report saved.");
        setMessage(574, "Trade saved.");
        setMessage(1392, "Shop");
        setMessage(1393, "Saved in %s as %s.");
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::strcpy(s_hero.m_accountName, "Acct");
        std::strcpy(s_hero.m_name, "Hero");
        std::strcpy(s_loginAccount, "login1");
        s_gameClock.now = cDATETIME(2026, 12, 14, 9, 30, 5);
        resetSystemLog();
        setUpSystemLog(0, &text);
        history.reset();
    }
    void TearDown() override {
        history.reset();
        resetSystemLog();
        resetGameClock();
        s_loginAccount[0] = 0;
        s_startDir[0] = 0;
        HudTextTest::TearDown();
    }
    // The running number in the text shows which lines a log kept and where its backlog begins.
    void say(int n, const char* name = "Ann") {
        history.addLine(name, ("line " + std::to_string(n)).c_str(), kHistoryNormal);
    }
    // Checks checksum and seed on every log read this way. EXPECT is used because ASSERT can't be
    // used in a function that returns a value.
    testkit::ChatLog readLog(const char* file) {
        testkit::ChatLog log;
        std::string error;
        EXPECT_TRUE(testkit::readChatLog(dir.file(std::string("REPORT/") + file), log, error)) << error;
        EXPECT_TRUE(log.checksumMatches);
        EXPECT_TRUE(log.seedMatches);
        return log;
    }
    std::vector<std::string> printed() {
        std::vector<std::string> out;
        for (int n = 0; n < s_systemLog.m_iCount; ++n) out.emplace_back(s_systemLog.GetColumn(n, 0));
        return out;
    }
    // The manual clock counts microseconds. Widening before the multiplication keeps long steps
    // from overflowing 32 bits.
    void advance(uint32_t ms) { plat::advanceManualClock(uint64_t{ms} * 1000); }

    CChatHistory history;
};

// A backlog holds 511 lines at most, so of 700 the first kept is 700 - 511 = 189. The rows are one
// field name, 511 backlog lines, the marker, and the two lines said while the capture ran.
TEST_F(ChatHistoryTest, ReportKeepsTheBacklogTheMarkerAndTheNextMinute) {
    const std::string folderBefore = plat::currentFolder();
    for (int i = 0; i < 700; ++i) say(i);
    ASSERT_EQ(history.startReport(), 1);
    say(700);
    advance(kReportCaptureMs);
    history.checkCaptures();
    EXPECT_TRUE(printed().empty());  // exactly 60 s is not past the time
    say(701);
    advance(1);
    history.checkCaptures();
    EXPECT_EQ(printed(), (std::vector<std::string>{"Report saved.", std::string("Saved in REPORT as ") + kReportFile + "."}));
    // The log goes into a subfolder, and writing it must not leave the process in another current
    // folder.
    EXPECT_EQ(plat::currentFolder(), folderBefore);

    const testkit::ChatLog log = readLog(kReportFile);
    EXPECT_EQ(log.magic, kChatLogMagic);
    EXPECT_EQ(log.version, 1u);
    EXPECT_EQ(log.year, 26u);
    EXPECT_EQ(log.month, 12u);
    EXPECT_EQ(log.second, 5u);
    EXPECT_EQ(log.account, "Acct");
    EXPECT_EQ(log.character, "Hero");
    EXPECT_EQ(log.login, "login1");
    ASSERT_EQ(log.rows.size(), 1u + 511 + 1 + 2);
    EXPECT_EQ(log.rows[0].name, "\x81\x9c\x81\x9c Field Name");
    EXPECT_EQ(log.rows[1].text, "line 189");
    EXPECT_EQ(log.rows[511].text, "line 699");
    EXPECT_EQ(log.rows[512].name, kReportMarker);
    EXPECT_EQ(log.rows[512].text, std::string(87, '-'));
    EXPECT_EQ(log.rows[514].text, "line 701");
}

TEST_F(ChatHistoryTest, ShortBacklogIsKeptWhole) {
    for (int i = 0; i < 10; ++i) say(i);
    history.startReport();
    // flushCaptures writes at once, without waiting for the minute to pass.
    EXPECT_TRUE(history.flushCaptures() != nullptr);
    const testkit::ChatLog log = readLog(kReportFile);
    ASSERT_EQ(log.rows.size(), 1u + 10 + 1);
    EXPECT_EQ(log.rows[1].text, "line 0");
    EXPECT_EQ(log.rows[11].name, kReportMarker);
}

// The second call returns 0 and only starts the minute anew. At 100 s the capture is 50 s past
// that call and still runs; another 10001 ms bring it to 60001 and end it.
TEST_F(ChatHistoryTest, SecondReportProlongsWithoutASecondMarker) {
    say(0);
    ASSERT_EQ(history.startReport(), 1);
    advance(50000);
    EXPECT_EQ(history.startReport(), 0);
    advance(50000);
    history.checkCaptures();
    EXPECT_NE(history.m_reportStart, kCaptureOff);
    advance(10001);
    history.checkCaptures();
    EXPECT_EQ(history.m_reportStart, kCaptureOff);
    const testkit::ChatLog log = readLog(kReportFile);
    int markers = 0;
    for (const auto& row : log.rows) markers += row.name == kReportMarker;
    EXPECT_EQ(markers, 1);
}

TEST_F(ChatHistoryTest, CaptureEndsBeforeTheRingOverwritesItsFirstEntry) {
    for (int i = 0; i < kChatHistorySize; ++i) say(i);
    history.startReport();
    for (int i = 0; i < 510; ++i) say(2000 + i);
    EXPECT_NE(history.m_reportStart, kCaptureOff);
    say(2510);
    EXPECT_EQ(history.m_reportStart, kCaptureOff);
    const testkit::ChatLog log = readLog(kReportFile);
    ASSERT_EQ(log.rows.size(), 1u + 511 + 1 + 511);
    EXPECT_EQ(log.rows[1].text, "line 513");
    EXPECT_EQ(log.rows.back().text, "line 2510");
}

TEST_F(ChatHistoryTest, TheOtherCapturesMarkerIsALineThatCanEndIt) {
    // A TRADE capture over a full backlog; the REPORT marker is the line that brings the ring
    // to its first entry.
    for (int i = 0; i < kChatHistorySize; ++i) say(i, "Ann");
    history.startTradeCapture("Hero", "Ann", 0);
    for (int i = 0; i < 510; ++i) say(2000 + i, "Ann");
    EXPECT_NE(history.m_tradeStart, kCaptureOff);
    // The TRADE capture stands at 511 + 1 + 510 = 1022 entries, so this marker is the 1023rd and
    // ends it. The new REPORT capture has to survive that.
    history.startReport();
    EXPECT_EQ(history.m_tradeStart, kCaptureOff);
    EXPECT_NE(history.m_reportStart, kCaptureOff);
    EXPECT_EQ(printed(), (std::vector<std::string>{"Trade saved.", std::string("Saved in REPORT as ") + kTradeFile + "."}));
    // And the other way round: the TRADE marker ends a REPORT capture the same way.
    history.reset();
    for (int i = 0; i < kChatHistorySize; ++i) say(i);
    history.startReport();
    for (int i = 0; i < 510; ++i) say(2000 + i);
    history.startTradeCapture("Hero", "Ann", 0);
    EXPECT_EQ(history.m_reportStart, kCaptureOff);
    const testkit::ChatLog log = readLog(kReportFile);
    ASSERT_FALSE(log.rows.empty());
    EXPECT_EQ(log.rows.back().name, kTradeMarker);
}

// The capture started at 5 s on the manual clock. A clock that has gone back ends it, and its log
// is still saved and announced with both messages.
TEST_F(ChatHistoryTest, ClockGoingBackEndsTheCapture) {
    say(0);
    history.startReport();
    plat::useManualClock(4'999'000);  // 1 ms before the start
    history.checkCaptures();
    EXPECT_EQ(history.m_reportStart, kCaptureOff);
    EXPECT_EQ(printed().size(), 2u);
}

// Only lines by the two traders are kept, in any letter case, from the backlog as well as from the
// capture: Bob and Cid are missing, "HERO" and "ann" are there. The last argument of 1 adds the
// shop's word to the marker's text.
TEST_F(ChatHistoryTest, TradeLogKeepsOnlyTheTradersLines) {
    say(0, "Ann");
    say(1, "Bob");
    ASSERT_EQ(history.startTradeCapture("Hero", "Ann", 1), 1);
    say(2, "HERO");
    say(3, "Cid");
    say(4, "ann");
    EXPECT_EQ(history.startTradeCapture("Hero", "Ann", 1), 0);
    advance(kTradeCaptureMs + 1);
    history.checkCaptures();
    EXPECT_EQ(printed()[0], "Trade saved.");
    testkit::ChatLog log;
    std::string error;
    ASSERT_TRUE(testkit::readChatLog(dir.file(std::string("REPORT/") + kTradeFile), log, error)) << error;
    EXPECT_TRUE(log.checksumMatches);
    std::vector<std::string> names;
    for (const auto& row : log.rows) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"\x81\x9c\x81\x9c Field Name", "Ann", kTradeMarker, "HERO", "ann"}));
    EXPECT_EQ(log.rows[2].text, "Hero Trade(Shop) with Ann");
}

// Bob's line is dropped from the trade log, so the marker follows the field name directly as row
// 1. With the capture written and the ring empty, a second flush has nothing to write and returns
// null.
TEST_F(ChatHistoryTest, MapChangeWritesAtOnceWithoutAWordAndEmptiesTheRing) {
    say(0, "Bob");
    history.startTradeCapture("Hero", "Ann", 0);
    say(1, "Ann");
    EXPECT_STREQ(history.flushCaptures(), kTradeFile);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(history.m_count, 0);
    EXPECT_EQ(history.m_tradeStart, kCaptureOff);
    const testkit::ChatLog log = readLog(kTradeFile);
    EXPECT_EQ(log.rows[1].text, "Hero Trade with Ann");
    EXPECT_EQ(history.flushCaptures(), nullptr);
}

TEST_F(ChatHistoryTest, NothingWrittenPrintsNothing) {
    // An empty ring writes nothing.
    EXPECT_EQ(history.writeReportLog(), nullptr);
    // A file where the log folder should be: the log cannot be written and no success is told.
    dir.write("REPORT", "in the way");
    say(0);
    history.startReport();
    advance(kReportCaptureMs + 1);
    history.checkCaptures();
    // A failed write still ends the capture, so it isn't tried again on each later check.
    EXPECT_EQ(history.m_reportStart, kCaptureOff);
    EXPECT_TRUE(printed().empty());
}

// A log written when asked: the running capture's lines so far (a trade's only its traders'),
// and the capture goes on.
TEST_F(ChatHistoryTest, ALogWrittenWhenAskedLeavesItsCaptureRunning) {
    const std::string field = "\x81\x9c\x81\x9c Field Name";
    struct Case {
        const char* (CChatHistory::*write)();
        uint32_t CChatHistory::*start;
        const char* file;
        std::vector<std::string> names;
    };
    // Pointers to members let one loop run both kinds. Bob's lines stand in the report and are
    // missing from the trade log, though the same lines are said in both runs.
    const Case cases[] = {
        {&CChatHistory::writeReportLog, &CChatHistory::m_reportStart, kReportFile, {field, "Bob", kReportMarker, "Ann", "Bob"}},
        {&CChatHistory::writeTradeLog, &CChatHistory::m_tradeStart, kTradeFile, {field, kTradeMarker, "Ann"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        history.reset();
        say(0, "Bob");
        if (c.start == &CChatHistory::m_reportStart) history.startReport();
        else history.startTradeCapture("Hero", "Ann", 0);
        say(1, "Ann");
        say(2, "Bob");
        EXPECT_STREQ((history.*c.write)(), c.file);
        EXPECT_NE(history.*c.start, kCaptureOff);
        std::vector<std::string> names;
        // Looping over a member of the returned temporary is sound: binding to its rows keeps the
        // whole log alive until the loop ends.
        for (const auto& row : readLog(c.file).rows) names.push_back(row.name);
        EXPECT_EQ(names, c.names);
    }
}

// Of 21 letters the name keeps 17, and of 200 the text keeps 126. Both are read back as C strings,
// so the cut must leave a terminator.
TEST_F(ChatHistoryTest, EntriesAreCutToTheirFields) {
    const std::string longText(200, 'x');
    history.addLine("ABCDEFGHIJKLMNOPQRSTU", longText.c_str(), kHistoryShout);
    const ChatHistoryEntry& e = history.m_entries[0];
    EXPECT_EQ(std::string(e.name), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(std::string(e.text), std::string(126, 'x'));
    EXPECT_EQ(e.kind, kHistoryShout);
}

}  // namespace
