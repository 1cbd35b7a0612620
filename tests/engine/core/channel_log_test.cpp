/*
 * Exercises the channel logger end to end: lines go in through its logging calls, the channels are
 * closed, and the text files are read back from a temporary folder. The fixture fixes the clock
 * and the calendar, so the stamps in the files and in the backup names are known in advance. File
 * contents are checked after closeAll, when the writing is over. The name hash needs none of this
 * and is tested without the fixture.
 */
#include "engine/core/channel_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error_box.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"

namespace {

class ChannelLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        plat::useManualClock(1000000);
        // Stamps print this moment as 24.05.06 07.08.09, the text that the file heads and backup
        // names below expect.
        plat::setManualCalendar(plat::LocalTime{2024, 5, 6, 7, 8, 9, 1, 0});
    }
    void TearDown() override {
        plat::useSystemClock();
        resetErrorBox();
    }
    testkit::TempDir dir;
    // Must stay after dir: its initialiser reads dir.path(), and members are destroyed in reverse,
    // so this one goes before the folder does.
    testkit::ScopedCurrentDir here{dir.path()};
};

TEST(ChannelNameHash, IgnoresLetterCase) {
    EXPECT_EQ(channelNameHash("A"), 0x41000041);
    // The low bytes are the upper-case codes 0x41 0x42, and the top byte is 0x41 ^ 0x42 = 0x03.
    EXPECT_EQ(channelNameHash("ab"), 0x03004142);
    EXPECT_EQ(channelNameHash("Trade_Log"), channelNameHash("TRADE_log"));
    EXPECT_NE(channelNameHash("trade"), channelNameHash("trades"));
    EXPECT_EQ(channelNameHash(""), 0);
}

TEST_F(ChannelLoggerTest, NewChannelFileStartsWithItsStamp) {
    auto logger = std::make_unique<ChannelLogger>();
    EXPECT_EQ(logger->findChannel("net"), -1);
    EXPECT_EQ(logger->log("net", "value %d", 7), 0);
    EXPECT_EQ(logger->logPlain("NET", "plain"), 0);  // same channel
    EXPECT_EQ(logger->findChannel("Net"), 0);
    EXPECT_EQ(logger->logCommon("tag", "x=%s", "y"), 1);
    logger->channel(0)->printfPlain("p%d", 1);
    logger->channel(0)->writePlain("w", 0);
    EXPECT_EQ(logger->logAt(0, "at %d", 3), 0);
    EXPECT_EQ(logger->logAt(7, "no channel"), -1);
    logger->closeAll();

    const std::string text = dir.read("net.txt");
    // 17 is the length of the stamp after the colon, so the whole head takes 3 + 17 + 1 = 21
    // bytes.
    const std::string head = "17:24.05.06 07.08.09\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string rest = text.substr(head.size());
    EXPECT_NE(rest.find("value 7\r\n"), std::string::npos);
    EXPECT_EQ(rest.find("value 7"), rest.find("] value 7") + 2);  // after the time stamp
    // Line ends differ by call: logPlain adds \r\n, printfPlain adds \n and writePlain adds
    // nothing, so the bracket of the next stamp follows the w directly.
    EXPECT_NE(rest.find("\r\nplain\r\np1\nw["), std::string::npos);  // logAt's line is stamped
    EXPECT_NE(rest.find("] at 3\r\n"), std::string::npos);
    EXPECT_NE(dir.read("_common.txt").find("##[tag] x=y\r\n"), std::string::npos);
}

TEST_F(ChannelLoggerTest, RotatesAtFourMegabytesAndAppendsBelow) {
    const std::string head = "17:24.01.02 03.04.05\n";
    // One byte below the limit with the head counted, so the next line is still appended. big.txt
    // is exactly at the limit and is moved away before its line is written.
    dir.write("small.txt", head + std::string(kLogChannelRotateSize - 1 - head.size(), 'a'));
    dir.write("big.txt", head + std::string(kLogChannelRotateSize - head.size(), 'b'));
    auto logger = std::make_unique<ChannelLogger>();
    logger->log("small", "more");
    logger->log("big", "fresh");
    logger->closeAll();

    EXPECT_GT(plat::fileSize(dir.file("small.txt")), kLogChannelRotateSize - 1);
    EXPECT_FALSE(plat::folderExists(dir.file("backUp")) &&
                 plat::fileExists(dir.file("backUp/small[24.01.02 03.04.05~24.05.06 07.08.09].txt")));
    // The backup name joins the stamp in the old file's first line to the current time.
    EXPECT_EQ(plat::fileSize(dir.file("backUp/big[24.01.02 03.04.05~24.05.06 07.08.09].txt")),
              kLogChannelRotateSize);
    const std::string fresh = dir.read("big.txt");
    EXPECT_EQ(fresh.substr(0, 21), "17:24.05.06 07.08.09\n");
    EXPECT_NE(fresh.find("fresh\r\n"), std::string::npos);
}

TEST_F(ChannelLoggerTest, HostileStartStampStaysInsideTheBackupFolder) {
    // The head line is 3 + 18 + 1 = 22 bytes. Its stamp would lead out of backUp if its slashes
    // reached the backup name.
    dir.write("logs/evil.txt", "19:../../../escaped/x\n" + std::string(kLogChannelRotateSize, 'e'));
    auto logger = std::make_unique<ChannelLogger>();
    ASSERT_EQ(logger->setFolder("logs"), 1);
    logger->log("evil", "after");
    logger->closeAll();
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(dir.file("logs/backUp/*.*"), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name.find('/'), std::string::npos);
    EXPECT_EQ(entries[0].size, uint64_t(kLogChannelRotateSize) + 22);
    EXPECT_FALSE(plat::folderExists(dir.file("escaped")));
}

TEST_F(ChannelLoggerTest, SubFolderAndConcurrentWriters) {
    auto logger = std::make_unique<ChannelLogger>();
    ASSERT_EQ(logger->setFolder("sub"), 1);
    EXPECT_TRUE(plat::folderExists(dir.file("sub")));
    const int index = logger->getChannel("shared");
    ASSERT_EQ(index, 0);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i) logger->channel(0)->printfPlain("thread %d line %03d", t, i);
        });
    for (auto& w : writers) w.join();
    logger->closeAll();
    const std::string text = dir.read("sub/shared.txt");
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // One head line plus 4 threads of 200 lines each.
    EXPECT_EQ(lines, 1u + 800u);
    EXPECT_NE(text.find("thread 3 line 199\n"), std::string::npos);
}

}  // namespace
