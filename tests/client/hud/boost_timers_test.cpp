/*
 * Checks the HUD's boost countdowns and the bonus line under them, as text and as pixels. The
 * fixture sets up the fonts and a drawing surface, hands the fonts to the timers and fills in the
 * two message templates the bonus line is built from. Tests then set the hero's fields and the
 * server's counters directly, call the draw or build function and count pixels of known colours on
 * the surface. Hero and counters are shared globals, so each test begins from what the fixture's
 * setup leaves.
 */
#include "client/hud/boost_timers.h"

#include <string>

#include "engine/sprite/pixel_convert.h"
#include "tests/client/hud/hud_text_fixture.h"

namespace {

using hudtest::kIcon200Pixel;
using hudtest::kIcon400Pixel;
using hudtest::kIconHeight;
using hudtest::kIconWidth;

class BoostTimersTest : public hudtest::HudTextTest {
protected:
    // The base class goes first because the timers are given pointers to its fonts; TearDown lets
    // go of them in the opposite order.
    void SetUp() override {
        HudTextTest::SetUp();
        setUpBoostTimers(&text, &bold);
        setMessage(1697, "Drop +%d%% ");
        setMessage(1698, "Exp +%d%%");
    }
    void TearDown() override {
        resetBoostTimers();
        HudTextTest::TearDown();
    }
    // Counts one colour inside an icon's rectangle at row 2. A result equal to the icon's area
    // means that it is drawn whole with nothing over it.
    int iconAt(int x, uint16_t pixel) const { return surface->count(x, 2, x + kIconWidth, 2 + kIconHeight, pixel); }
    static std::string bonusLine() {
        char line[kBonusLineSize];
        buildBoostBonusLine(line, sizeof line);
        return line;
    }
};

// Minutes never carry into hours: 3725 = 62 * 60 + 5. The last case, 65538 = 1092 * 60 + 18, is
// more than 16 bits hold.
TEST_F(BoostTimersTest, TimerTextsCountMinutesPastTwoDigits) {
    const struct {
        int percent, seconds;
        const char* text;
    } cases[] = {
        {200, 3725, "200% 62:05"},
        {400, 59, "400% 00:59"},
        {200, 600, "200% 10:00"},
        {400, 65535 + 3, "400% 1092:18"},
    };
    for (const auto& c : cases) {
        char out[32];
        formatBoostTimer(out, sizeof out, c.percent, c.seconds);
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(BoostTimersTest, EachBoostAddsTheHerosAndTheServersSecondsAndTheIconsFollowEachOther) {
    const int full = kIconWidth * kIconHeight;
    // Only the server's 400 % counter: its icon takes the first place.
    s_boostSeconds[kBoost400] = 90;
    EXPECT_EQ(boostSecondsLeft(kBoost400), 90);
    EXPECT_TRUE(boostTimersShowing());
    drawBoostTimers();
    EXPECT_EQ(iconAt(2, kIcon400Pixel), full);
    EXPECT_EQ(surface->count(0, 0, 800, 40, kIcon200Pixel), 0);
    // The rectangle may take in part of the icon, so the icon's colour is subtracted from the
    // non-black pixels; what remains is text.
    EXPECT_GT(surface->countNot(2 + 40, 7, 2 + 40 + 50, 20, 0) - surface->count(2 + 40, 7, 92, 20, kIcon400Pixel), 0)
        << "its text 40 pixels right of its icon";

    // Both: the 200 % one first, the 400 % one after its width and four pixels.
    surface->clear();
    s_hero.m_boost200Seconds = 30;
    s_boostSeconds[kBoost200] = 30;
    EXPECT_EQ(boostSecondsLeft(kBoost200), 60);
    drawBoostTimers();
    EXPECT_EQ(iconAt(2, kIcon200Pixel), full);
    EXPECT_EQ(iconAt(kIconWidth + 4, kIcon400Pixel), full);
    EXPECT_GT(surface->countNot(46, 7, 46 + 30, 20, 0) - surface->count(46, 7, 76, 20, kIcon400Pixel), 0);
    if (HasFailure()) surface->savePng("boost_timers");

    // One second counts the server's counters down, and nothing below 0.
    tickBoostSeconds();
    EXPECT_EQ(s_boostSeconds[kBoost200], 29);
    EXPECT_EQ(s_boostSeconds[kBoost400], 89);
    resetBoostSeconds();
    tickBoostSeconds();
    EXPECT_EQ(s_boostSeconds[kBoost200], 0);
}

TEST_F(BoostTimersTest, TheBonusLineNamesTheRunningBonusesSecondFirstOnAWhiteBox) {
    EXPECT_EQ(bonusLine(), "");
    EXPECT_FALSE(boostTimersShowing());
    // The value and the addition make the percentage, 5 + 10 = 15. The second bonus has an
    // override of 50, which is shown alone: neither 0 nor 10 enters into it.
    s_hero.m_modTimedBonusA = StatModifier{5, kNoOverride, 10, 60, 0};
    EXPECT_EQ(bonusLine(), "Exp +15%");
    EXPECT_TRUE(boostTimersShowing());
    s_hero.m_modTimedBonusB = StatModifier{0, 50, 10, 1, 0};
    EXPECT_EQ(bonusLine(), "Drop +50% Exp +15%") << "an override stands for the value";
    s_hero.m_modTimedBonusA.timeLeft = 0;
    // The space at the end belongs to the Drop template and stays when no Exp part follows.
    EXPECT_EQ(bonusLine(), "Drop +50% ");

    // Without a boost the line starts at 8, drawn black on white from row 8.
    drawBoostTimers();
    const uint16_t white = packRGB(255, 255, 255);
    EXPECT_EQ(surface->count(0, 0, 8, 40, white), 0);
    EXPECT_GT(surface->count(8, 8, 8 + bold.GetWidth("Drop +50% "), 17, white), 0);
    // A message the table gives with the wrong conversions is shown as it stands.
    setMessage(1697, "Drop %s");
    EXPECT_EQ(bonusLine(), "Drop %s");
}

}  // namespace
