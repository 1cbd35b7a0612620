/*
 * Checks date arithmetic and date texts on cDATETIME: month lengths, carries from seconds up to
 * years, minutes counted from a base year, and the formatted forms of the current time. The
 * arithmetic cases build fixed dates and need no clock. The ManualCalendar fixture sets the
 * platform calendar before a default-constructed cDATETIME or a formatter reads it, and gives the
 * system clock back afterwards.
 */
#include "engine/core/datetime.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"

namespace {

void expectDate(const cDATETIME& d, int y, int mo, int da, int h, int mi, int s) {
    EXPECT_EQ(d.m_wYear, y);
    EXPECT_EQ(d.m_wMonth, mo);
    EXPECT_EQ(d.m_wDay, da);
    EXPECT_EQ(d.m_wHour, h);
    EXPECT_EQ(d.m_wMinute, mi);
    EXPECT_EQ(d.m_wSecond, s);
}

class ManualCalendar : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(0);
        plat::setManualCalendar({2024, 7, 9, 8, 5, 3, 2, 0});
    }
    void TearDown() override { plat::useSystemClock(); }
};

TEST(DaysInMonth, LeapRuleTakesShortYearsAsThisCentury) {
    // Rows are year, month, expected days. 2100 divides by 100 but not by 400, so its February has
    // 28 days, while 2000 gets 29; months 0 and 13 answer 0.
    const int cases[][3] = {{2100, 2, 28}, {2000, 2, 29}, {24, 2, 29}, {1999, 2, 28}, {2023, 2, 28},
                            {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0}};
    for (const auto& c : cases) EXPECT_EQ(daysInMonth(c[0], c[1]), c[2]) << c[0] << "-" << c[1];
}

TEST(DateArithmetic, DaysCarryIntoMonthsAndYears) {
    cDATETIME a(2024, 2, 28, 0, 0, 0);
    a.addDays(1);
    expectDate(a, 2024, 2, 29, 0, 0, 0);
    cDATETIME b(2023, 12, 31, 5, 6, 7, 0);
    b.addDays(1);
    expectDate(b, 2024, 1, 1, 5, 6, 7);
    EXPECT_EQ(b.m_wWeekday, 0);  // never moved
    cDATETIME c(2024, 1, 1, 0, 0, 0);
    // 2024 has 366 days, so the date lands on the same day of 2025. The negative count after it
    // leaves the date unchanged.
    c.addDays(366);
    expectDate(c, 2025, 1, 1, 0, 0, 0);
    c.addDays(-5);
    expectDate(c, 2025, 1, 1, 0, 0, 0);
}

TEST(DateArithmetic, HoursAndSecondsCarryThroughEveryField) {
    cDATETIME a(2024, 3, 10, 23, 59, 59);
    a.addSeconds(3661);
    expectDate(a, 2024, 3, 11, 1, 1, 0);
    cDATETIME b(2024, 12, 31, 22, 0, 0);
    b.addHours(50);
    expectDate(b, 2025, 1, 3, 0, 0, 0);
    cDATETIME c(2024, 2, 28, 23, 59, 30);
    // One day leads to February 29, 23:59:30, and 31 seconds more cross into March.
    c.addSeconds(86400 + 31);
    expectDate(c, 2024, 3, 1, 0, 0, 1);
}

TEST(DateArithmetic, MinutesSinceABaseYear) {
    // The current day counts in full, so January 1 at midnight is already 1440. Seconds are
    // dropped, as the 59 two lines down shows.
    EXPECT_EQ(cDATETIME(2024, 1, 1, 0, 0, 0).minutesSince(2024), 1440);
    EXPECT_EQ(cDATETIME(2025, 1, 1, 0, 0, 0).minutesSince(2024), 527040 + 1440);
    EXPECT_EQ(cDATETIME(2024, 3, 2, 1, 30, 59).minutesSince(2024), (31 + 29) * 1440 + 2 * 1440 + 90);
    const cDATETIME before(2024, 2, 28, 23, 0, 0);
    cDATETIME after = before;
    after.addHours(2);
    EXPECT_EQ(after.minutesSince(2020) - before.minutesSince(2020), 120);
}

TEST_F(ManualCalendar, NowAndItsTexts) {
    cDATETIME now;
    expectDate(now, 2024, 7, 9, 8, 5, 3);
    EXPECT_EQ(now.m_wWeekday, 2);
    EXPECT_STREQ(formatDateTimeShort(), "24.07.09 08.05.03");
    EXPECT_STREQ(formatTimestamp(),
                 "[24\xb3\xe2 07\xbf\xf9 09\xc0\xcf 08\xbd\xc3 05\xba\xd0 03\xc3\xca] ");  // 년 월 일 시 분 초
    // The six flags pick year, month, day, hour, minute and second in that order; no space is left
    // after the last part.
    EXPECT_STREQ(formatDateKorean(0, 1, 1, 0, 0, 0), "07\xbf\xf9 09\xc0\xcf");
    EXPECT_STREQ(formatDateKorean(0, 0, 0, 0, 1, 1), "05\xba\xd0 03\xc3\xca");
    EXPECT_STREQ(formatDateKorean(0, 0, 0, 0, 0, 0), "");
}

}  // namespace
