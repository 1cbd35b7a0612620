/*
 * These tests pin down the platform layer's runtime services: random numbers, clock, threads,
 * message boxes, key store, text conversion and system facts. Several of those services keep
 * process-wide state, such as the clock in use, the recorded boxes and the store's path. A test
 * that needs a known state therefore sets it first, and the clock and key store tests switch it
 * back at their end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "platform/thread.h"
#include "testkit/name_samples.h"
#include "testkit/temp_dir.h"
#include "testkit/wait.h"

namespace {

TEST(CrtRandom, FollowsThePlatformSequencePerThread) {
    plat::crtSrand(1);
    EXPECT_EQ(plat::crtRand(), 41);
    EXPECT_EQ(plat::crtRand(), 18467);
    EXPECT_EQ(plat::crtRand(), 6334);

    // Another thread starts from state 1 whatever this one did.
    plat::crtSrand(12345);
    int other[3] = {};
    std::thread t([&] {
        for (int& v : other) v = plat::crtRand();
    });
    // The join must come before the checks: it makes the other thread's writes to the array
    // complete and visible here.
    t.join();
    EXPECT_EQ(other[0], 41);
    EXPECT_EQ(other[1], 18467);
    EXPECT_EQ(other[2], 6334);
}

TEST(ManualClock, SleepAdvancesItAndTicksWrap) {
    // The manual clock counts microseconds, hence the factor of 1000 on a millisecond tick.
    plat::useManualClock(0xFFFFFFFFull * 1000);  // one millisecond before the tick wraps
    uint32_t before = plat::tickCount();
    EXPECT_EQ(before, 0xFFFFFFFFu);
    plat::sleepMs(2);
    EXPECT_EQ(plat::tickCount(), 1u);
    // Unsigned subtraction gives the elapsed time even across the wrap: 1 - 0xFFFFFFFF is 2 modulo
    // 2^32.
    EXPECT_EQ(static_cast<uint32_t>(plat::tickCount() - before), 2u);

    // One second before midnight on 28 February of a leap year, weekday 3. Adding 1000000
    // microseconds must give the 29th, hour 0, weekday 4, not 1 March.
    plat::setManualCalendar({2024, 2, 28, 23, 59, 59, 3, 0});
    plat::advanceManualClock(1000000);
    plat::LocalTime t = plat::localTime();
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.weekday, 4);
    plat::useSystemClock();
    EXPECT_FALSE(plat::manualClockActive());
}

TEST(Threads, JoinGivesTheResultAndDetachedThreadsRunToTheEnd) {
    // Static, so the lambda can use it without a capture and still convert to a plain function
    // pointer, and so it outlives the detached thread.
    static std::atomic<int> ran{0};
    auto proc = [](void* p) -> unsigned long {
        ran.fetch_add(1);
        return reinterpret_cast<uintptr_t>(p) * 2;
    };
    plat::ThreadHandle* h = plat::startThread(proc, reinterpret_cast<void*>(21));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(plat::joinThread(h), 42u);
    plat::detachThread(plat::startThread(proc, nullptr));
    // A detached thread has no handle left to join, so the counter tells that it ran: one from the
    // joined thread, one from this.
    EXPECT_TRUE(testkit::waitUntil([] { return ran.load() == 2; }));
}

TEST(MessageBoxes, HeadlessBoxesAreRecordedAndAnsweredAtOnce) {
    plat::setHeadless(true);
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(plat::messageBox("text", "caption", 0x40010), plat::kAnswerOk);
    EXPECT_EQ(plat::messageBox("sure?", "q", 0x40024), plat::kAnswerYes);
    // The next box has the same text and style as the one just answered Yes, so only the preset
    // can turn the answer to No.
    plat::presetMessageBoxAnswer(plat::kAnswerNo);
    EXPECT_EQ(plat::messageBox("sure?", "q", 0x40024), plat::kAnswerNo);
    plat::presetMessageBoxAnswer(0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 3u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "caption");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].style, 0x40010u);
}

TEST(KeyStore, StoresValuesPerKeyWithoutRegardToCase) {
    testkit::TempDir dir;
    plat::setKeyStorePath(dir.file("reg/registry.txt"));
    const std::string key = "Software\\DuskVale";
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, key));
    // Backslashes, an equals sign and a line break must all come back unchanged from the store's
    // text file.
    ASSERT_TRUE(plat::writeString(plat::kRootCurrentUser, key, "Path", "C:\\Games\\Dusk=Vale\nline"));
    ASSERT_TRUE(plat::writeNumber(plat::kRootCurrentUser, key + "\\Dev", "Switch", 7));
    std::string s;
    uint32_t n = 0;
    ASSERT_TRUE(plat::readString(plat::kRootCurrentUser, "software\\duskvale", "PATH", s));
    EXPECT_EQ(s, "C:\\Games\\Dusk=Vale\nline");
    EXPECT_FALSE(plat::readString(plat::kRootLocalMachine, key, "Path", s));
    ASSERT_TRUE(plat::readNumber(plat::kRootCurrentUser, key + "\\Dev", "Switch", n));
    EXPECT_EQ(n, 7u);
    // A value written as a string does not read as a number.
    EXPECT_FALSE(plat::readNumber(plat::kRootCurrentUser, key, "Path", n));

    // Deleting a key takes its subkeys along, so the Dev key beneath it is gone too.
    EXPECT_TRUE(plat::deleteKey(plat::kRootCurrentUser, key));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, key + "\\Dev"));
    plat::setKeyStorePath("");
}

TEST(TextEncoding, ConvertsBothGameCodePages) {
    EXPECT_EQ(plat::toUtf8("\x83\x65\x83\x58\x83\x67", plat::kCodePageJapanese), "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88");
    EXPECT_EQ(plat::toUtf8("\xb3\xe2", plat::kCodePageKorean), "\xeb\x85\x84");  // 년
    EXPECT_EQ(plat::fromUtf8("\xeb\x85\x84", plat::kCodePageKorean), "\xb3\xe2");
    EXPECT_EQ(plat::toUtf8("a\x83", plat::kCodePageJapanese), "a?");  // cut-off double-byte character
    // One '?' for each character that does not convert: an unassigned double-byte
    // character never leaves its 0x5C second byte standing alone as a backslash.
    EXPECT_EQ(plat::toUtf8("\x85\x5c" "a", plat::kCodePageJapanese), "?a");
    EXPECT_EQ(plat::fromUtf8(testkit::kUtf8Unicode, plat::kCodePageJapanese), "?n?c?d?_?_??");
}

TEST(SystemInfo, ReportsMemoryAndTheProgramPath) {
    EXPECT_GT(plat::totalPhysicalMemory(), 0u);
    EXPECT_LE(plat::availablePhysicalMemory(), plat::totalPhysicalMemory());
    // This ties the test to its program's file name: renaming the test binary means changing the
    // text here.
    EXPECT_NE(plat::executablePath().find("test_platform"), std::string::npos);
}

}  // namespace
