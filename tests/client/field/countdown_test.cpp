// The countdown banners on the manual clock: one second goes per whole second passed (a
// frame late does not stretch the count), at once when the clock goes back; the time text
// by its size (message texts 1176-1178), the plain number, and a caller's format that is
// applied only when it asks for what is given.
#include "client/field/countdown.h"

#include <gtest/gtest.h>

#include <string>

#include <cstdio>

#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"

namespace {

class Countdowns : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(10'000'000);
        resetCountdowns();
        resetTextTables();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(1200, {{1176, "%d:%02d:%02d left"}, {1177, "%d min %d s"},
                                                         {1178, "%d s"}});
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        ASSERT_EQ(s_loadTextData.load(), 1);
    }
    void TearDown() override {
        resetCountdowns();
        resetTextTables();
        plat::useSystemClock();
    }
    static void advanceMs(int ms) { plat::advanceManualClock(static_cast<uint64_t>(ms) * 1000); }
    static std::string shown(const Countdown& c) {
        char text[512];
        c.shownText(text, sizeof text);
        return text;
    }
    testkit::TempDir dir;
};

TEST_F(Countdowns, ASecondGoesPerWholeSecondAndAtOnceWhenTheClockGoesBack) {
    Countdown& c = s_countdowns[0];
    c.start(5, 50);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 5);
    advanceMs(1000);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 5);  // only later than a whole second counts
    advanceMs(1);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 4);
    // A late frame takes one second, and the next is measured on from the one before.
    advanceMs(1800);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 3);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 3);
    advanceMs(200);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 2);
    // The clock goes back: a second goes and the count starts from the new time.
    plat::useManualClock(5'000'000);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 1);
    advanceMs(1001);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 0);
    advanceMs(5000);
    c.tick();
    EXPECT_EQ(c.secondsLeft(), 0);
    EXPECT_EQ(shown(c), "");

    c.start(9, 50);
    c.stop();
    EXPECT_EQ(c.secondsLeft(), 0);
    c.start(-3, 50);
    EXPECT_EQ(c.secondsLeft(), 0);
}

TEST_F(Countdowns, TheTimeTextFollowsTheSecondsLeftAndTheFormat) {
    struct Case {
        int seconds, style;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {3661, kCountdownClock, nullptr, "1:01:01 left"},
        {3600, kCountdownClock, nullptr, "1:00:00 left"},
        {3599, kCountdownClock, nullptr, "59 min 59 s"},
        {60, kCountdownClock, nullptr, "1 min 0 s"},
        {59, kCountdownClock, nullptr, "59 s"},
        {3661, kCountdownPlain, nullptr, "3661"},
        {75, kCountdownClock, "Duel ends in %s", "Duel ends in 1 min 15 s"},
        {75, kCountdownPlain, "Round %d", "Round 75"},
        // A format asking for something else is shown as it stands, never used as one.
        {75, kCountdownClock, "Round %d", "Round %d"},
        {75, kCountdownPlain, "%s%s%n", "%s%s%n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s_countdowns[1].start(c.seconds, 40, c.format, c.style);
        EXPECT_EQ(shown(s_countdowns[1]), c.text);
    }
    // A format longer than the field is cut, terminated, on a character boundary.
    std::string longFormat(300, 'a');
    longFormat[254] = '\x82';  // a lead byte whose trail would not fit
    longFormat[255] = '\xa0';
    s_countdowns[0].start(5, 0, longFormat.c_str());
    EXPECT_EQ(std::string(s_countdowns[0].m_format), std::string(254, 'a'));
}

}  // namespace
