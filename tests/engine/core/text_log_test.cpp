/*
 * Checks two in-memory logs, a normal and an instant one, and the file written from the normal
 * log. The tests work on global log state, which the fixture resets around each of them. Most
 * sizes follow from one rule: a record takes its text length plus 3 bytes and must end strictly
 * below the capacity. The instant log also has marks, which cut it back to an earlier position.
 */
#include "engine/core/text_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "testkit/temp_dir.h"

namespace {

// A record, mark or buffer size left over from one test would shift the counts and positions of
// the next.
class TextLog : public ::testing::Test {
protected:
    void SetUp() override { resetTextLogs(); }
    void TearDown() override { resetTextLogs(); }
};

// Fills the normal log until its write position is `left` bytes short of the capacity.
void fillLogLeaving(int left) {
    const std::string chunk(997, 'f');  // 1000-byte records
    while (kLogCapacity - logWritePosition() - left >= 2000) writeLog("%s", chunk.c_str());
    // From an empty log the loop stops with 1000 to 1999 bytes to fill, so the last record has at
    // least 997 characters and taking off 3 cannot go below zero.
    const int rest = kLogCapacity - logWritePosition() - left;
    writeLog("%s", std::string(static_cast<size_t>(rest - 3), 'g').c_str());
    ASSERT_EQ(logWritePosition(), kLogCapacity - left);
}

TEST_F(TextLog, RecordsAreLengthTextAndZero) {
    writeLog("abc %d", 7);
    // An empty text is still a record and costs 3 bytes, so the position ends at 8 + 3 = 11.
    writeLog("%s", "");
    EXPECT_EQ(logRecordCount(), 2);
    EXPECT_EQ(logWritePosition(), (5 + 3) + 3);
    EXPECT_STREQ(getLogRecord(0), "abc 7");
    EXPECT_STREQ(getLogRecord(1), "");
    EXPECT_EQ(getLogRecord(2), nullptr);
    EXPECT_EQ(getLogRecord(-1), nullptr);
}

TEST_F(TextLog, AFullLogKeepsItsFirstRecords) {
    fillLogLeaving(10);
    const int count = logRecordCount();
    writeLog("1234567");  // 7 + 3 would reach the capacity
    EXPECT_EQ(logRecordCount(), count);
    // Takes 6 + 3 = 9 of the 10 free bytes; the last byte stays unused.
    writeLog("123456");
    EXPECT_EQ(logRecordCount(), count + 1);
    EXPECT_EQ(logWritePosition(), kLogCapacity - 1);
    EXPECT_STREQ(getLogRecord(count), "123456");
}

TEST_F(TextLog, OverlongTextsAreCutToTheFormatBuffer) {
    writeLog("%s", std::string(50000, 'z').c_str());
    ASSERT_EQ(logRecordCount(), 1);
    EXPECT_EQ(std::string(getLogRecord(0)).size(), static_cast<size_t>(kLogFormatBuffer - 1));
}

TEST_F(TextLog, InstantLogWithoutABufferStoresNothing) {
    EXPECT_EQ(instantLogCapacity(), 0);
    EXPECT_EQ(writeInstantLog("x"), 0);
    EXPECT_EQ(instantLogRecordCount(), 0);
}

TEST_F(TextLog, MarksDropWhatWasWrittenSinceTheirPush) {
    setInstantLogSize(kLogCapacity);
    writeInstantLog("frame");
    const int position = instantLogWritePosition();
    EXPECT_EQ(pushInstantLogMark(), 1);
    writeInstantLog("a");
    EXPECT_EQ(pushInstantLogMark(), 2);
    writeInstantLog("b");
    // The three pops return 2, 1 and 1, the number of records left each time. The last one runs at
    // mark depth 0, so the value is not the depth.
    EXPECT_EQ(popInstantLogMark(), 2);  // only the inner record goes
    EXPECT_STREQ(getInstantLogRecord(1), "a");
    writeInstantLog("c");
    EXPECT_EQ(popInstantLogMark(), 1);
    EXPECT_EQ(instantLogWritePosition(), position);
    EXPECT_EQ(instantLogMarkDepth(), 0);
    // An unmatched pop leaves the log as it is.
    EXPECT_EQ(popInstantLogMark(), 1);
    EXPECT_EQ(instantLogWritePosition(), position);
    EXPECT_EQ(writeInstantLog("d"), 1);
    EXPECT_STREQ(getInstantLogRecord(1), "d");
}

TEST_F(TextLog, TooDeepANestingEmptiesTheInstantLog) {
    setInstantLogSize(kLogCapacity);
    writeInstantLog("old");
    for (int i = 1; i <= kInstantLogMarkDepth; ++i) ASSERT_EQ(pushInstantLogMark(), i);
    writeInstantLog("deep");
    // One push beyond the permitted depth drops every record, even "old" from before the first
    // mark, and the new mark counts as the first.
    EXPECT_EQ(pushInstantLogMark(), 1);
    EXPECT_EQ(instantLogRecordCount(), 0);
    EXPECT_EQ(instantLogWritePosition(), 0);
}

TEST_F(TextLog, InstantCapacityAndResizing) {
    setInstantLogSize(16);
    EXPECT_EQ(writeInstantLog("%s", "12345678901"), 1);  // 14 < 16
    EXPECT_EQ(writeInstantLog("%s", ""), 0);               // 14 + 3 >= 16
    setInstantLogSize(64);
    EXPECT_EQ(instantLogRecordCount(), 0);  // the old records went with the old buffer
    EXPECT_EQ(getInstantLogRecord(0), nullptr);
    resetInstantLog();
    EXPECT_EQ(instantLogWritePosition(), 0);
}

TEST_F(TextLog, LogFileHoldsSeparatorTimesHeaderRecordsAndSeparator) {
    testkit::TempDir dir;
    // Fixed times let the whole file be compared byte for byte.
    plat::useManualClock(0);
    plat::setManualCalendar({2024, 3, 5, 7, 8, 9, 2, 0});
    setLogBeginTime({2024, 3, 5, 6, 5, 4, 2, 0});
    setLogHeader("[version 5.0540] [date:Mar  5 2024] [rev:12]");
    writeLog("first");
    writeLog("two\nlines");
    writeLogFile(dir.file("log.txt").c_str());
    plat::useSystemClock();
    const std::string sep = "//" + std::string(104, '=') + "\r\n";
    // The header runs straight into the first record, as no line break is added after it. A line
    // feed inside a record becomes a carriage return and line feed.
    const std::string expected = sep +
                                 "Application Begin Time 2024/ 3/ 5  6: 5: 4\r\n"
                                 "Current Time           2024/ 3/ 5  7: 8: 9\r\n"
                                 "\r\n"
                                 "[version 5.0540] [date:Mar  5 2024] [rev:12]"
                                 "first\r\n"
                                 "two\r\nlines\r\n" +
                                 sep;
    EXPECT_EQ(dir.read("log.txt"), expected);
}

TEST_F(TextLog, LogFileOfAQuietRunAndAnUnwritablePath) {
    testkit::TempDir dir;
    writeLogFile(dir.file("log.txt").c_str());
    const std::string text = dir.read("log.txt");
    EXPECT_EQ(text.find("Application Begin Time"), 108u);
    // Two separators of 2 + 104 + 2 bytes, two time lines of 44 and a blank line of 2 make 306,
    // which leaves no room for a header or record.
    EXPECT_EQ(text.size(), 108u * 2 + 44 * 2 + 2);
    writeLogFile(dir.file("missing/log.txt").c_str());  // gives up silently
    writeLogFile(nullptr);
}

TEST_F(TextLog, HeaderIsCutToItsBuffer) {
    setLogHeader(std::string(2000, 'h').c_str());
    testkit::TempDir dir;
    writeLogFile(dir.file("log.txt").c_str());
    EXPECT_NE(dir.read("log.txt").find(std::string(kLogHeaderSize - 1, 'h') + "//"), std::string::npos);
}

TEST_F(TextLog, StartingTheLogsOnceGivesTheInstantLogItsBuffer) {
    startTextLogs();
    EXPECT_EQ(instantLogCapacity(), kLogCapacity);
    // Size 0 makes a repeated setup visible, since it would bring the capacity back to
    // kLogCapacity.
    setInstantLogSize(0);
    startTextLogs();  // already started
    EXPECT_EQ(instantLogCapacity(), 0);
}

}  // namespace
