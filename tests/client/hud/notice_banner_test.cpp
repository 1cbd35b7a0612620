/*
 * Checks a timed on-screen notice: how long it lasts, when it blinks, where its bar and text lie,
 * where a long text is cut and how its backing blends. showNoticeBanner stores a request in
 * s_noticeBanner, layoutNoticeBanner works out the rectangles from it, and drawNoticeBanner paints
 * them and ends the banner once its time is over. The tests read the result back from the frame's
 * pixels or from that shared state. The clock, the frame counter and the hero's privilege are
 * globals too, set before the draw or layout that depends on them.
 */
#include "client/hud/notice_banner.h"

#include <string>

#include "client/net/net_services.h"
#include "engine/render/pixel_blend.h"
#include "tests/client/hud/hud_text_fixture.h"

namespace {

using hudtest::kBarHeight;
using hudtest::kBarPixel;
using hudtest::kCapWidth;

class NoticeBannerTest : public hudtest::HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        resetNoticeBanner();
        setUpNoticeBanner(&text);
    }
    void TearDown() override {
        // The banner holds on to the fixture's text renderer, so it is reset before the base class
        // tears down.
        resetNoticeBanner();
        // installNoticeBanner fills this shared table in some tests; emptying it keeps the hook
        // from reaching later ones.
        s_netServices = NetServices{};
        HudTextTest::TearDown();
    }
    // Bar pixels in the banner's rows of the frame.
    int barPixels(const testkit::UiSurface& s) const { return s.count(0, 0, s.width(), 120, kBarPixel); }
};

TEST_F(NoticeBannerTest, ItShowsFromItsStartToItsLastMillisecondAndEndsAfterOrWhenTheClockGoesBack) {
    struct Case {
        const char* what;
        int seconds;
        int64_t offsetMs;  // from the start; negative: the clock went back
        bool drawn;
    };
    const Case cases[] = {
        {"at its start", 30, 0, true},
        {"at its last millisecond", 30, 30'000, true},
        {"one millisecond later", 30, 30'001, false},
        {"a banner of 0 s in its own millisecond", 0, 0, true},
        {"a banner of 0 s one millisecond later", 0, 1, false},
        {"a clock gone back", 5, -1, false},
    };
    for (const Case& c : cases) {
        plat::useManualClock(5'000'000);
        testkit::UiSurface& surface = *this->surface;
        surface.clear();
        showNoticeBanner("Hello", c.seconds, 0, -1, -1);
        // The clock counts microseconds and the offsets milliseconds: 30'001 becomes 5'000'000 +
        // 30'001'000 = 35'001'000. The last millisecond is inclusive, which is why a banner of 0 s
        // still shows at offset 0.
        plat::useManualClock(static_cast<uint64_t>(5'000'000 + c.offsetMs * 1000));
        drawNoticeBanner();
        EXPECT_EQ(barPixels(surface) > 0, c.drawn) << c.what;
        // The draw itself ends an expired banner, so the start time tells nothing until
        // drawNoticeBanner has run.
        EXPECT_EQ(s_noticeBanner.startTime != kNoBanner, c.drawn) << c.what << ": the banner ends when it is not drawn";
        clearNoticeBanner();
    }
}

TEST_F(NoticeBannerTest, AnEmptyTextEndsItAndABlinkingOneIsLeftOutIn16FramesOf256) {
    testkit::UiSurface& surface = *this->surface;
    showNoticeBanner("", 30, 0, -1, -1);
    drawNoticeBanner();
    EXPECT_EQ(s_noticeBanner.startTime, kNoBanner);
    EXPECT_EQ(barPixels(surface), 0);

    showNoticeBanner("Blink", 30, 1, -1, -1);
    int dark = 0;
    // 512 frames are two rounds of 256, so 16 dark frames a round make 32. Which frames of the
    // round are dark is left open.
    for (int frame = 0; frame < 512; ++frame) {
        s_frameCounter = frame;
        surface.clear();
        drawNoticeBanner();
        if (barPixels(surface) == 0) ++dark;
    }
    EXPECT_EQ(dark, 32);
    EXPECT_NE(s_noticeBanner.startTime, kNoBanner) << "a blink does not end it";
}

TEST_F(NoticeBannerTest, TheBarIsCentredFortyPixelsWiderThanTheTextAndAtLeastFiftyHigh) {
    const std::string line = "A notice for everyone on the server";
    showNoticeBanner(line.c_str(), 30, 0, -1, -1);
    const int width = text.GetWidth(line.c_str());
    // A text narrower than the two ends is laid out as 2 * kCapWidth, so the formulas below hold
    // only for a wider line.
    ASSERT_GT(width, 2 * kCapWidth);
    NoticeBannerLayout l = layoutNoticeBanner();
    EXPECT_EQ(l.textWidth, width);
    // A text 200 wide gives a bar of 240 at x 280 and puts the text at 300, which leaves 20 pixels
    // on each side.
    EXPECT_EQ(l.barX, (800 - (width + 40)) / 2);
    EXPECT_EQ(l.barLength + kCapWidth, width + 40) << "left end to the right end's far side";
    EXPECT_EQ(l.barY, 2);
    EXPECT_EQ(l.barHeight, kBarHeight) << "one line is lower than half the least height";
    const int lineHeight = l.textHeight;
    // The text starts 8 percent down the bar, then is centred in half the bar's height. With a bar
    // of 50 and a line of 13 that is 2 + 4 + (25 - 13) / 2 = 12.
    EXPECT_EQ(l.textY, 2 + kBarHeight * 8 / 100 + (kBarHeight / 2 - lineHeight) / 2);
    EXPECT_EQ(l.textX, (800 - width) / 2);

    testkit::UiSurface& surface = *this->surface;
    drawNoticeBanner();
    // Pixels of the text are the only ones allowed to differ from the bar, so both counts together
    // must give the full area; a gap at an end or a seam would make the sum fall short.
    EXPECT_EQ(surface.count(l.barX, 2, l.barX + width + 40, 2 + kBarHeight, kBarPixel) +
                  surface.countNot(l.textX, l.textY, l.textX + width, l.textY + lineHeight, kBarPixel),
              (width + 40) * kBarHeight)
        << "the bar covers its whole rectangle but for the text";
    EXPECT_EQ(surface.count(0, 0, l.barX, 120, kBarPixel), 0) << "nothing left of the bar";
    if (HasFailure()) surface.savePng("notice_banner");

    // Five lines: twice their height; an operator on a field with scores sees it lower.
    showNoticeBanner("a\nb\nc\nd\ne\nf", 30, 0, -1, -1);
    s_joinResult.flags = 1;
    // The flag stays at 1 for both checks, so the privilege alone decides: 4 moves the bar down to
    // 62, 3 leaves it at 2.
    s_hero.m_privilege = 4;
    l = layoutNoticeBanner();
    EXPECT_GT(2 * l.textHeight, kBarHeight);
    EXPECT_EQ(l.barHeight, 2 * l.textHeight);
    EXPECT_EQ(l.barY, 62);
    // The centring term is gone here: the bar is exactly twice the text's height, so half of it
    // minus the text is 0.
    EXPECT_EQ(l.textY, 62 + l.barHeight * 8 / 100);
    EXPECT_EQ(l.textWidth, 2 * kCapWidth) << "narrow lines: the two ends' width";
    s_hero.m_privilege = 3;
    EXPECT_EQ(layoutNoticeBanner().barY, 2);
}

TEST_F(NoticeBannerTest, ALongTextIsCutOnACharacterBoundaryAndTheFloorsBelowReachIt) {
    // 254 bytes, then a double-byte character that would need bytes 254 and 255.
    const std::string text = std::string(254, 'a') + "\x82\xa0" + std::string(100, 'b');
    installNoticeBanner();
    ASSERT_NE(s_netServices.showNoticeBanner, nullptr);
    // Each number differs from the others, so arguments swapped on the way through the hook would
    // show up below.
    s_netServices.showNoticeBanner(text.c_str(), 12, 1, 24, 4);
    // The double-byte character goes as a whole; keeping its first byte alone would leave half a
    // character at the end.
    EXPECT_EQ(std::string(s_noticeBanner.text), std::string(254, 'a'));
    EXPECT_EQ(s_noticeBanner.seconds, 12);
    EXPECT_EQ(s_noticeBanner.blink, 1);
    EXPECT_EQ(s_noticeBanner.alpha, 24);
    EXPECT_EQ(s_noticeBanner.lineSpacing, 4);
    EXPECT_EQ(s_noticeBanner.startTime, plat::tickCount());
}

TEST_F(NoticeBannerTest, ItsLineSpacingHoldsForItsOwnDrawOnly) {
    const int own = text.m_iLineSpacing;
    showNoticeBanner("one\ntwo", 30, 0, -1, 9);
    drawNoticeBanner();
    EXPECT_EQ(text.m_iLineSpacing, own);
    // layoutNoticeBanner measures with the renderer's current spacing, not the banner's own 9,
    // which only the draw applies. Two lines have one gap, so an own spacing of 2 makes the spaced
    // text 7 pixels taller.
    text.m_iLineSpacing = 9;
    const int spaced = layoutNoticeBanner().textHeight;
    text.m_iLineSpacing = own;
    EXPECT_EQ(spaced, layoutNoticeBanner().textHeight + 9 - own);
}

// A banner with a backing alpha (the leader's call-out gives 24) lets the world show through
// its bar; -1 draws the bar solid.
TEST_F(NoticeBannerTest, ABackingAlphaBlendsTheBarOverWhatLiesUnderIt) {
    constexpr uint16_t kWorld = 0x001F;
    installNoticeBanner();
    testkit::UiSurface& surface = *this->surface;
    // The two weights add up to 32: at alpha 24 the bar counts for 24 parts and the world for 8.
    const struct {
        int alpha;
        uint16_t pixel;
    } cases[] = {{24, alphaBlendPixel(kBarPixel, kWorld, 24, 32 - 24)}, {-1, kBarPixel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        // The surface is refilled for each case, or the second bar would be drawn over the first
        // one's blend.
        surface.clear(kWorld);
        s_netServices.showNoticeBanner("Gather", 30, 0, c.alpha, -1);
        drawNoticeBanner();
        const NoticeBannerLayout l = layoutNoticeBanner();
        // Inside the bar's middle, past its left end (which the middle overlaps) and left of
        // the text.
        EXPECT_EQ(surface.at(l.barX + kCapWidth + 2, l.barY + 2), c.pixel);
        EXPECT_EQ(surface.at(l.barX - 2, l.barY + 2), kWorld);
        clearNoticeBanner();
    }
}

}  // namespace
