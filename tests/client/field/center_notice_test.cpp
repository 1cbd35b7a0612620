// The centre notice: the text kept whole or cut on a character boundary, the band and the
// blinking text on the manual clock, the end after 3900 ms or when the clock goes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/field/center_notice.h"
#include "client/state/config_record.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/ui_surface.h"

namespace {

std::vector<std::string> s_drawn;
void recordText(const plat::DrawnText& d) { s_drawn.emplace_back(d.text, static_cast<size_t>(d.length)); }

class CenterNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(5'000'000);
        testkit::useCellFontSlots();
        savedWidth = s_screenWidth;
        savedHeight = s_screenHeight;
        s_screenWidth = surface.width();
        s_screenHeight = surface.height();
        resetCenterNotice();
        s_drawn.clear();
        plat::observeDrawnText(recordText);
    }
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        resetCenterNotice();
        s_screenWidth = savedWidth;
        s_screenHeight = savedHeight;
        testkit::resetUiState();
        plat::useSystemClock();
    }
    static void advanceMs(uint32_t ms) { plat::advanceManualClock(uint64_t{ms} * 1000); }

    // One frame from a clean picture: whether the band was filled and the text printed.
    struct Frame {
        bool band;
        bool text;
    };
    Frame frame() {
        surface.clear(0x7fff);
        s_drawn.clear();
        drawCenterNotice();
        const int y = centerNoticeTop(s_screenHeight);
        const bool band = surface.count(0, y, surface.width(), y + kCenterNoticeBandHeight, 0x7fff) == 0 &&
                          surface.count(0, y + kCenterNoticeBandHeight, surface.width(), surface.height(), 0x7fff) ==
                              surface.width() * (surface.height() - y - kCenterNoticeBandHeight);
        return {band, !s_drawn.empty()};
    }

    testkit::UiSurface surface{320, 180};
    int savedWidth = 0, savedHeight = 0;
};

TEST_F(CenterNoticeTest, TextBlinksInTheBandAndGoesAfterItsTime) {
    showCenterNotice("Gate opens");
    struct Step {
        uint32_t at;  // ms since shown
        bool band, text;
    };
    const Step steps[] = {
        {0, true, true},     {1699, true, true},  {1700, true, false}, {1999, true, false},
        {2000, true, true},  {3699, true, true},  {3700, true, false}, {3900, true, false},
        {3901, false, false}, {5000, false, false},
    };
    uint32_t now = 0;
    for (const Step& s : steps) {
        advanceMs(s.at - now);
        now = s.at;
        const Frame f = frame();
        EXPECT_EQ(f.band, s.band) << "at " << s.at;
        EXPECT_EQ(f.text, s.text) << "at " << s.at;
    }
    EXPECT_EQ(s_centerNotice.shown, 0);
    EXPECT_EQ(s_centerNotice.startMs, 0u);
}

TEST_F(CenterNoticeTest, TextIsCentredOnTheBandInYellow) {
    showCenterNotice("abcd");  // 24 px on the cell face
    surface.clear(0);
    drawCenterNotice();
    ASSERT_FALSE(s_drawn.empty());
    for (const std::string& d : s_drawn) EXPECT_EQ(d, "abcd");  // the text and its shadow
    const int y = centerNoticeTop(s_screenHeight);
    const uint16_t yellow = testkit::uiPixel(kCenterNoticeColour);
    EXPECT_GT(surface.count(160 - 12, y + 4, 160 + 12, y + 16, yellow), 0);
    EXPECT_EQ(surface.count(0, y + 4, 160 - 12, y + 16, yellow), 0);
    EXPECT_EQ(surface.count(160 + 12, y + 4, 320, y + 16, yellow), 0);
}

TEST_F(CenterNoticeTest, ShowingAgainRestartsItsTime) {
    showCenterNotice("first");
    advanceMs(3000);
    showCenterNotice("second");
    advanceMs(3000);
    const Frame f = frame();  // 6000 ms after the first, 3000 after the second
    EXPECT_TRUE(f.band);
    EXPECT_STREQ(s_centerNotice.text, "second");
    advanceMs(901);
    EXPECT_FALSE(frame().band);
}

TEST_F(CenterNoticeTest, ClockGoingBackEndsTheNotice) {
    showCenterNotice("x");
    plat::useManualClock(4'000'000);  // one second before the notice was shown
    EXPECT_FALSE(frame().band);
    EXPECT_EQ(s_centerNotice.shown, 0);
}

TEST_F(CenterNoticeTest, NoticeShownAtTickZeroShows) {
    plat::useManualClock(0);
    showCenterNotice("at zero");
    EXPECT_TRUE(frame().text);
}

TEST_F(CenterNoticeTest, LongTextIsCutToWholeCharacters) {
    // 254 ASCII bytes then a double-byte character: the 255-byte limit falls inside it.
    std::string text(254, 'a');
    text += "\x93\xfa";  // 日
    showCenterNotice(text.c_str());
    EXPECT_EQ(std::strlen(s_centerNotice.text), 254u);
    EXPECT_EQ(std::string(s_centerNotice.text), std::string(254, 'a'));

    std::string ascii(300, 'b');
    showCenterNotice(ascii.c_str());
    EXPECT_EQ(std::strlen(s_centerNotice.text), 255u);

    showCenterNotice(nullptr);
    EXPECT_STREQ(s_centerNotice.text, "");
    EXPECT_TRUE(frame().band);
}

}  // namespace
