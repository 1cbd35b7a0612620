// The framework renderer: blend rules, fills and outlines, lines, image copies in and out,
// glyph bitmaps, scale tables, layers and shadows.
#include <gtest/gtest.h>

#include "launcher/framework/draw.h"
#include "testkit/rle_builder.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {
// All three 5-bit channels are full and bit 15 is clear. The expected values below, and the mask
// 0x3DEF, rest on this 5-5-5 layout.
constexpr uint16_t kWhite = 0x7FFF;
}

using DrawTest = FrameworkTest;

// Levels count out of 32. At 16, source and target each give 31 * 16 / 32 = 15 a channel once the
// fraction is cut, and 15 + 15 = 30 in all three channels is 0x7BDE.
TEST_F(DrawTest, LevelBlendTruncatesEachTermSoWhiteOverWhiteAtHalfIsNotWhite) {
    useTarget(8, 4, kWhite);
    cDRAW::FillRectAM(kWhite, 0, 0, 7, 3, 16);
    EXPECT_EQ(at(3, 2), 0x7BDE);
    cDRAW::FillRectHM(0x7C00, 0, 0, 0, 0);
    // Halving shifts the whole word right, so the mask clears the bit that each channel would drop
    // into the one below. The pixel under the fill is already 0x7BDE, which makes the sum 0x3C00 +
    // 0x3DEF = 0x79EF.
    EXPECT_EQ(at(0, 0), ((0x7C00 >> 1) & 0x3DEF) + ((0x7BDE >> 1) & 0x3DEF));
}

TEST_F(DrawTest, FillsNeedOrderedCornersAndClipToTheTarget) {
    // The left edge 5 lies past the right edge 4, and the fill draws nothing instead of swapping
    // them as Box does.
    cDRAW::FillRect(0x1234, 5, 2, 4, 6);
    EXPECT_EQ(changed(0), 0);
    // Both corners belong to the rectangle, so columns 0 and 1 of rows 0 and 1 survive the clip.
    cDRAW::FillRect(0x1234, -10, -10, 1, 1);
    EXPECT_EQ(changed(0), 4);
    cDRAW::HLine(0x0001, 30, 40, 15, 5);  // two columns of the last row remain
    EXPECT_EQ(at(30, 15), 1);
    EXPECT_EQ(at(31, 15), 1);
    // The target was not refilled, so this is the 4 pixels of the clipped fill plus the 2 of the
    // line.
    EXPECT_EQ(changed(0), 6);
}

// The whole-target fills and the blended bands, boxes and image copy, each over a blue
// target: red at level 8 keeps 7 of its 31 and 23 of the blue; the half blend halves both.
TEST_F(DrawTest, WholeTargetFillsAndBlendedBandsFollowTheirBlendRules) {
    constexpr uint16_t kBlue = 0x001F, kRed = 0x7C00, kLevel8 = 0x1C17, kHalf = 0x3C0F;
    // Static storage lets the lambda of the last case name the array without a capture; a lambda
    // with a capture would not convert to the plain function pointer in Case.
    static const uint16_t image[] = {2, 1, kRed, kRed};
    struct Case {
        const char* what;
        void (*draw)();
        int x, y;
        uint16_t pixel;
        // Counts pixels that differ from the blue start. Bands take first, last, position and
        // thickness: HLineAM covers columns 1..3 of rows 2..3, which is 6. The box runs round the
        // whole 8 x 4 target, 2 * 8 + 2 * 2 = 20.
        int changed;
    } cases[] = {
        {"Clear", [] { cDRAW::Clear(); }, 5, 3, 0, 32},
        {"Fill", [] { cDRAW::Fill(kRed); }, 5, 3, kRed, 32},
        {"Fill of a colour whose low bits are 0 clears", [] { cDRAW::Fill(0x10000); }, 0, 0, 0, 32},
        {"FillAM", [] { cDRAW::FillAM(kRed, 8); }, 7, 0, kLevel8, 32},
        {"FillHM", [] { cDRAW::FillHM(kRed); }, 0, 3, kHalf, 32},
        {"HLineAM", [] { cDRAW::HLineAM(kRed, 8, 1, 3, 2, 2); }, 3, 3, kLevel8, 6},
        {"HLineHM", [] { cDRAW::HLineHM(kRed, 1, 3, 2, 2); }, 1, 2, kHalf, 6},
        {"VLineAM", [] { cDRAW::VLineAM(kRed, 8, 0, 1, 5, 2); }, 6, 1, kLevel8, 4},
        {"VLineHM", [] { cDRAW::VLineHM(kRed, 0, 1, 5, 2); }, 5, 0, kHalf, 4},
        {"BoxHM, corners in any order", [] { cDRAW::BoxHM(kRed, 7, 3, 0, 0, 1); }, 3, 0, kHalf, 20},
        {"PutImageHM, clipped at the edge", [] { cDRAW::PutImageHM(7, 3, image); }, 7, 3, kHalf, 1},
    };
    for (const Case& c : cases) {
        // A blend reads what lies under it, so leftovers of the previous case would change both
        // the pixel and the count.
        useTarget(8, 4, kBlue);
        c.draw();
        EXPECT_EQ(at(c.x, c.y), c.pixel) << c.what;
        EXPECT_EQ(changed(kBlue), c.changed) << c.what;
    }
}

// The sides of the outline overlap at the corners. One pass at level 16 over black gives 15 a
// channel, 0x3DEF; a second pass over that adds half of it again, 15 + 7 = 22, so the corner is
// brighter than the middle of an edge.
TEST_F(DrawTest, BlendedBoxBlendsItsCornersTwice) {
    useTarget(16, 16, 0);
    cDRAW::BoxAM(kWhite, 16, 2, 2, 9, 9, 2);
    const uint16_t once = at(5, 2), twice = at(2, 2);
    EXPECT_EQ(once, 0x3DEF);
    EXPECT_GT(twice, once);
    EXPECT_EQ(at(5, 5), 0);  // inside stays
    // The outline spans 10..12 both ways and is one pixel thick, which leaves (11, 11) as its only
    // inner pixel.
    cDRAW::Box(0x001F, 12, 12, 10, 10, 1);  // corners in any order
    EXPECT_EQ(at(10, 10), 0x001F);
    EXPECT_EQ(at(11, 11), 0);
}

TEST_F(DrawTest, LinesPlotTheSamePixelsWhicheverEndComesFirst) {
    // The line is 3 wide and 1 high, so it plots one pixel a column and steps down a row halfway,
    // between columns 1 and 2.
    cDRAW::Line(1, 0, 0, 3, 1);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 0), 1);
    EXPECT_EQ(at(2, 1), 1);
    EXPECT_EQ(at(3, 1), 1);
    EXPECT_EQ(changed(0), 4);
    std::vector<uint16_t> a, b;
    useTarget(32, 16);
    cDRAW::Line(2, 5, 10, 5, 2);
    // A copy is needed because useTarget refills the same vector for the second line.
    a = pixels;
    useTarget(32, 16);
    cDRAW::Line(2, 5, 2, 5, 10);
    b = pixels;
    EXPECT_EQ(a, b);
    useTarget(32, 16);
    // The line climbs 47 rows over 80 columns, so it enters through the left edge near row 5 and
    // leaves through the bottom near column 17.
    cDRAW::Line(3, -20, -7, 60, 40);  // leaves on every side; never writes outside
    EXPECT_GT(changed(0), 0);
}

TEST_F(DrawTest, GetImageRecordsTheVisibleSizeAndPlacesRowsAtTheirColumns) {
    // Each pixel holds its own index, y * 32 + x, so a copied value tells exactly where it came
    // from.
    for (int i = 0; i < width * height; ++i) pixels[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    std::vector<uint16_t> record(2 + 100, 0xEEEE);
    // Columns -4..5 are asked for and 0..5 are visible, so the recorded width is 6. The rows still
    // lie 10 apart in the buffer, which must therefore have room for the full size asked for, here
    // 2 + 10 * 10 words.
    ASSERT_EQ(cDRAW::GetImage(-4, 0, 10, 10, record.data()), 1);
    EXPECT_EQ(record[0], 6);
    EXPECT_EQ(record[1], 10);
    EXPECT_EQ(record[2 + 3], 0xEEEE);              // column 3 of row 0 lies outside
    EXPECT_EQ(record[2 + 4], at(0, 0));            // column 4 is target column 0
    // Row 2, column 9 of the request is target column 9 - 4 = 5.
    EXPECT_EQ(record[2 + 10 * 2 + 9], at(5, 2));
    EXPECT_EQ(cDRAW::GetImage(0, 0, 2, 2, nullptr), 0);
    EXPECT_STREQ(lastBoxText(), "Valid Image Buffer");
    // Without a buffer the call allocates one that the caller must release with delete[]. This
    // form records the full width of 4, although only columns 30 and 31 are on the target.
    uint16_t* whole = cDRAW::GetImage(30, 14, 4, 4);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole[0], 4);
    EXPECT_EQ(whole[2], at(30, 14));
    delete[] whole;
}

TEST_F(DrawTest, ImageCopiesClipAndTheLevelCopyDarkensBelowFull) {
    const std::vector<uint16_t> image = {3, 2, kWhite, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x0421};
    useTarget(8, 4, 0x001F);
    // Column 0 of the image falls off the left and its second row off the bottom, so the second
    // pixel of the first row lands at (0, 3).
    cDRAW::PutImage(-1, 3, image.data());
    EXPECT_EQ(at(0, 3), 0x7C00);
    EXPECT_EQ(at(1, 3), 0x03E0);
    // White at level 16 is 15 in each channel. Blending with the blue target would have added 15
    // to the blue.
    cDRAW::PutImageAM(4, 0, image.data(), 16);
    EXPECT_EQ(at(4, 0), 0x3DEF);  // the old target does not count
    // Levels above 32 copy the pixels unchanged.
    cDRAW::PutImageAM(4, 0, image.data(), 40);
    EXPECT_EQ(at(4, 0), kWhite);
    // An 8-bit image starts with width and height as two bytes each, low byte first: 2 x 1, then
    // the palette indexes 7 and 9.
    const std::vector<uint8_t> image8 = {2, 0, 1, 0, 7, 9};
    uint16_t palette[256] = {};
    palette[7] = 0x1111;
    palette[9] = 0x2222;
    cDRAW::PutImage(6, 1, image8.data(), palette);
    EXPECT_EQ(at(6, 1), 0x1111);
    EXPECT_EQ(at(7, 1), 0x2222);
    EXPECT_EQ(cDRAW::PutImage(0, 0, image8.data(), nullptr), 0);
    EXPECT_EQ(s_errorCount, 0);  // the debug log of these programs is silent
}

TEST_F(DrawTest, ScaleTablesSpreadTheRemainderAndSumToTheDestination) {
    ASSERT_EQ(buildScaleTables(0, 0, 4, 10, 6, 5), 1);
    // Each count says how often a source column or row is drawn, 0 dropping it. The running total
    // is cut to a whole number: 4 columns to 6 give totals 1, 3, 4, 6 and so counts 1, 2, 1, 2; 10
    // rows to 5 drop every other row.
    const int up[] = {1, 2, 1, 2}, down[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s_drawScaleColumns[i].count, up[i]) << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s_drawScaleRows[i].count, down[i]) << i;
}

TEST_F(DrawTest, ScaledImageAtFullSizeRepeatsTheLastColumnAndRow) {
    const std::vector<uint16_t> px = {1, 2, 3, 4};
    // At 100 percent a 2 x 2 image covers 3 x 3 pixels, with rows 1 2 2, 3 4 4 and 3 4 4. No
    // source pixel is 0, so changed(0) counts all nine.
    cDRAW::PutImageScaled(0, 0, 2, 2, px.data(), 100, 100);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(2, 0), 2);
    EXPECT_EQ(at(2, 2), 4);
    EXPECT_EQ(at(3, 0), 0);
    EXPECT_EQ(changed(0), 9);
}

// A glyph is width, height, then for each row a span count and the start and length of each span.
// The bytes 1, 0, 3 are one span of 3 pixels from column 0, so the whole glyph sets 3 + 1 = 4
// pixels.
TEST_F(DrawTest, GlyphLevelsZeroHalfAndAboveFull) {
    // 3 x 2 glyph: row 0 one span 0..2, row 1 one span 1..1.
    const uint8_t glyph[] = {3, 2, 1, 0, 3, 1, 1, 1};
    useTarget(8, 4, kWhite);
    cDRAW::PutFontAM2(0, 0, 0x7C00, glyph, 0, 0);
    EXPECT_EQ(changed(kWhite), 0);
    cDRAW::PutFontAM2(0, 0, 0x7C00, glyph, 16, 0);
    const auto half = pixels;
    useTarget(8, 4, kWhite);
    cDRAW::PutFontHM2(0, 0, 0x7C00, glyph, 0);
    // Level 16 and the half blend both truncate red over white to 30, 15, 15, so the two buffers
    // must match exactly.
    EXPECT_EQ(pixels, half);
    useTarget(8, 4, kWhite);
    // Column 0 is cut off on the left and glyph row 1 lies below the target, leaving two pixels;
    // level 40 writes the plain colour.
    cDRAW::PutFontAM2(-1, 3, 0x7C00, glyph, 40, 0);
    EXPECT_EQ(at(0, 3), 0x7C00);
    EXPECT_EQ(at(1, 3), 0x7C00);
    EXPECT_EQ(changed(kWhite), 2);
    useTarget(8, 4);
    cDRAW::PutFont(0, 0, 2, glyph, 1);  // gradient row 2: entry r for glyph row r
    EXPECT_EQ(at(0, 0), s_drawColorCycles[2][0]);
    EXPECT_EQ(at(1, 1), s_drawColorCycles[2][1]);
    EXPECT_EQ(cDRAW::PutFont(0, 0, 1, nullptr, 0), 0);
    EXPECT_STREQ(lastBoxText(), "Error!! in cDRAW::PutFont[code0061]");
}

TEST_F(DrawTest, InitBuildsTheNamedColoursCyclesAndBlendModes) {
    EXPECT_EQ(s_drawWhite, 0x7FFF);
    EXPECT_EQ(s_drawNamedColors[1], 0x6318);
    EXPECT_EQ(s_drawNamedColors[kLayerColorIndex], 0x03E0);
    EXPECT_EQ(s_drawNamedColors[22], 0x533E);
    EXPECT_EQ(s_drawColorCycles[0][0], 0x2940);
    EXPECT_EQ(s_drawColorCycles[6][8], 0x7F3F);
    EXPECT_EQ(s_drawColorCycles[1][15], 0x01AD);
    // Each row gives a mode, one channel value of both inputs and the expected result. In mode 6,
    // 20 and 20 end at the channel's top of 31, not at 40; in mode 5, 3 and 9 give the larger.
    struct {
        int mode, s, t, out;
    } cases[] = {{1, 31, 0, 31}, {2, 31, 31, 0}, {6, 20, 20, 31}, {5, 3, 9, 9}, {3, 31, 31, 31}};
    for (const auto& c : cases) {
        const uint16_t s = static_cast<uint16_t>(c.s), t = static_cast<uint16_t>(c.t);
        EXPECT_EQ(blendLUT(s, t, c.mode) & 31, c.out) << "mode " << c.mode;
        // The same values ten bits higher must give the same result. No mask follows the shift, so
        // a carry out of the top channel would show as a value above 31.
        EXPECT_EQ(blendLUT(static_cast<uint16_t>(s << 10), static_cast<uint16_t>(t << 10), c.mode) >> 10, c.out);
    }
}

TEST_F(DrawTest, LayersFillTheirRunsAndShadowsHalveWhatLiesUnder) {
    const auto mask = testkit::buildMaskFrame(4, 2, 1, 0, testkit::coverageFromText({"##.#", ".##."}));
    useTarget(16, 4, kWhite);
    // The frame's offset of 1 is taken off x, so mask column 0 lands at 5 - 1 = 4 and the gap of
    // the first row at 6.
    cDRAW::PutLayer(5, 1, 0x03E0, testkit::asMaskFrame(mask));
    EXPECT_EQ(at(4, 1), 0x03E0);
    EXPECT_EQ(at(6, 1), kWhite);
    EXPECT_EQ(at(7, 1), 0x03E0);
    cDRAW::PutLayerMirror(10, 1, 0x001F, testkit::asMaskFrame(mask));  // column k at 11 - k
    EXPECT_EQ(at(11, 1), 0x001F);
    EXPECT_EQ(at(8, 1), 0x001F);
    EXPECT_EQ(at(9, 1), kWhite);
    useTarget(16, 4, kWhite);
    cDRAW::PutShadow(1, 0, testkit::asMaskFrame(mask));
    EXPECT_EQ(at(0, 0), 0x3DEF);
    // The two mask rows cover 3 + 2 pixels; the gaps stay white.
    EXPECT_EQ(changed(kWhite), 5);
    EXPECT_EQ(cDRAW::PutLayerScaled(0, 0, 1, nullptr, 50, 50), 0);
    EXPECT_STREQ(lastBoxText(), "Error!! code cDRAW_0009");
}
