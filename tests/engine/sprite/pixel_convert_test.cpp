/*
 * Checks the conversion of stored RGB555 colours into the pixel format currently selected, along
 * with the packing helpers, the builders of images from bytes and the palette effects. The format
 * is global state: a test picks it through the fixture's use(), and the calls after that follow it
 * until the next use(). Images, palettes and run-coded sprites are converted in place, so a buffer
 * converted twice would have its colours changed twice. Expected values are written out as bit
 * patterns, which makes field order and lost low bits visible.
 */
#include "engine/sprite/pixel_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/text_log.h"
#include "testkit/rle_builder.h"

namespace {

class PixelConvert : public ::testing::Test {
protected:
    // The format is selected before the renderer is initialised, and a test may call this again to
    // switch formats midway.
    void use(int format) {
        selectPixelFormat(format);
        initRenderer();
    }
    void TearDown() override { resetRenderer(); }
};

// RGB565 has six green bits, so the five stored ones move up by one and the lowest stays 0: green
// 31 becomes 62, and white 0x7FFF becomes 0xFFDF, not 0xFFFF. BGR565 also swaps red and blue, and
// RGB555 leaves the value as it is.
TEST_F(PixelConvert, StoredPixelsIntoEachFormat) {
    struct Case {
        int format;
        uint16_t stored, expected;
    } cases[] = {
        {PIXFMT_RGB565, 0x7FFF, 0xFFDF}, {PIXFMT_RGB565, 0x7C00, 0xF800}, {PIXFMT_RGB565, 0x03E0, 0x07C0},
        {PIXFMT_BGR565, 0x7C00, 0x001F}, {PIXFMT_BGR565, 0x001F, 0xF800}, {PIXFMT_RGB555, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        use(c.format);
        EXPECT_EQ(rgb555ToCurrent(c.stored), c.expected) << c.format << " " << c.stored;
        // An image begins with its width and height, here 2 and 1, so its pixels start at index 2.
        std::vector<uint16_t> image = {2, 1, c.stored, c.stored};
        EXPECT_EQ(CONVERTIMAGE(image.data()), 1);
        EXPECT_EQ(image[2], c.expected);
        EXPECT_EQ(image[3], c.expected);
        std::vector<uint16_t> palette(3, c.stored);
        CONVERTPALETTE(palette.data(), 2);
        EXPECT_EQ(palette[1], c.expected);
        EXPECT_EQ(palette[2], c.stored);  // only `count` entries
    }
}

TEST_F(PixelConvert, SpriteConversionTouchesOnlyRunPixels) {
    auto frame = testkit::buildRleFrame16(4, 2, 0, 0, {0, 0x7FFF, 0x7FFF, 0, 0x7C00, 0, 0, 0x001F}, uint16_t{0});
    const auto original = frame;
    // RGB555 comes first because it must leave the frame untouched; the RGB565 pass then still
    // starts from the stored colours.
    use(PIXFMT_RGB555);
    CONVERTSPRITE(frame.data());
    EXPECT_EQ(frame, original);
    use(PIXFMT_RGB565);
    CONVERTSPRITE(frame.data());
    ASSERT_EQ(validateRleFrame16(frame.data(), frame.size()), frame.size()) << "run structure kept";
    // Encoding the converted colours afresh gives the same bytes only if sizes, gaps and run
    // lengths were left alone.
    auto rebuilt = testkit::buildRleFrame16(4, 2, 0, 0, {0, 0xFFDF, 0xFFDF, 0, 0xF800, 0, 0, 0x001F}, uint16_t{0});
    EXPECT_EQ(frame, rebuilt);
}

TEST_F(PixelConvert, NullInputsAreLoggedAndRefused) {
    const int before = logRecordCount();
    EXPECT_EQ(CONVERTIMAGE(nullptr), 0);
    EXPECT_EQ(CONVERTPALETTE(nullptr, 4), 0);
    EXPECT_EQ(CONVERTSPRITE(nullptr), 0);
    // Each refusal logs at least one record, and the newest belongs to CONVERTSPRITE because it
    // was called last.
    ASSERT_GE(logRecordCount(), before + 3);
    EXPECT_NE(std::string(getLogRecord(logRecordCount() - 1)).find("CONVERTSPRITE"), std::string::npos);
}

TEST_F(PixelConvert, SingleColourPacking) {
    use(PIXFMT_RGB555);
    EXPECT_EQ(packRGB(255, 255, 255), 0x7FFF);
    EXPECT_EQ(packColorRef(0x0000FF), 0x7C00);  // 0x00BBGGRR: pure red
    uint8_t r, g, b;
    pixelToRgb24(0x7FFF, &r, &g, &b);
    // Five bits are shifted up without filling the low three: 31 << 3 is 0xF8, so white does not
    // come back as 255.
    EXPECT_EQ(r, 0xF8);
    EXPECT_EQ(pixelToColorRef(0x001F), 0xF80000u);
    use(PIXFMT_BGR565);
    EXPECT_EQ(packRGB(255, 0, 0), 0x001F);
    EXPECT_EQ(pixelToColorRef(0x001F), 0x0000F8u);
    // The helpers that name their formats ignore the selected one: BGR565 is active here, yet
    // 0xF800 is still read as red.
    EXPECT_EQ(rgb565ToColorRef(0xF800), 0x0000F8u);
    EXPECT_EQ(rgb565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(rgb565To555(0x0020), 0x0000);  // lowest green bit dropped
    EXPECT_EQ(rgb555To565(0x7FFF), 0xFFDF);
    EXPECT_EQ(swapRedBlue565(0xF800), 0x001F);
    EXPECT_EQ(rgb555ToBgr565(0x7C00), 0x001F);  // red to the low field
    EXPECT_EQ(rgb555ToBgr565(0x001F), 0xF800);
    // The first argument fills the top field here, whereas packRGB(255, 0, 0) above filled the low
    // one.
    EXPECT_EQ(packBgr565(255, 0, 0), 0xF800);
}

TEST_F(PixelConvert, PicturesFromBytes) {
    use(PIXFMT_RGB555);
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
    // The caller owns the returned image and releases it with std::free.
    uint16_t* img = rgb24ToImage(2, 1, rgb);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img[0], 2);
    EXPECT_EQ(img[2], 0x7C00);
    EXPECT_EQ(img[3], 0x001F);
    // The bytes come back without a size header, so back[5] is the blue of the second pixel.
    uint8_t* back = imageToRgb24(img);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 0xF8);
    EXPECT_EQ(back[5], 0xF8);
    std::free(back);
    std::free(img);
    // These are the same six bytes as rgb and give the same picture: reds 255, 0, greens 0, 0 and
    // blues 0, 255 make one red and one blue pixel.
    const uint8_t planar[] = {255, 0, 0, 0, 0, 255};  // reds, greens, blues of a 2x1 row
    img = planarRowsToImage(2, 1, planar);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img[2], 0x7C00);
    EXPECT_EQ(img[3], 0x001F);
    std::free(img);
    EXPECT_EQ(rgb24ToImage(0, 5, rgb), nullptr);
    std::vector<uint8_t> palette(256 * 3, 0);
    palette[3 * 7] = 255;       // 7: red
    palette[3 * 9 + 2] = 255;  // 9: blue
    const uint8_t indices[] = {9, 7, 7};
    img = indexedToImage(3, 1, indices, palette.data());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ((std::vector<uint16_t>(img, img + 5)), (std::vector<uint16_t>{3, 1, 0x001F, 0x7C00, 0x7C00}));
    std::free(img);
    EXPECT_EQ(indexedToImage(3, 1, indices, nullptr), nullptr);
}

TEST_F(PixelConvert, PaletteEffects) {
    use(PIXFMT_RGB555);
    std::vector<uint16_t> src(256, 0), dst(256, 0xFFFF);
    src[0] = (20 << 10) | (10 << 5) | 30;
    src[1] = 0x7FFF;
    // 150 is a percentage: (20, 10, 30) becomes (30, 15, 45), and blue is held at 31.
    s_paletteEffects[PALFX_BRIGHTNESS](src.data(), dst.data(), 150, 0);
    EXPECT_EQ(dst[0], (30 << 10) | (15 << 5) | 31);
    s_paletteEffects[PALFX_INVERSE](src.data(), dst.data(), 0, 0);
    EXPECT_EQ(dst[2], 0x7FFF);
    s_paletteEffects[PALFX_GREY](src.data(), dst.data(), 0, 0);
    EXPECT_EQ(dst[1], 0x7FFF);
    s_paletteEffects[PALFX_RED_GREY](src.data(), dst.data(), 100, 0);
    EXPECT_EQ(dst[1], 0x7C00);
    s_paletteEffects[PALFX_TINT](src.data(), dst.data(), 100, 0x001F);
    EXPECT_EQ(dst[1], 0x001F);
    s_paletteEffects[PALFX_BLACK](src.data(), src.data(), 0, 0);  // in place
    EXPECT_EQ(src[1], 0);
    // src is black after the in-place call, so its inverse now sets all sixteen bits, where RGB555
    // gave 0x7FFF.
    use(PIXFMT_RGB565);
    s_paletteEffects[PALFX_INVERSE](src.data(), dst.data(), 0, 0);
    EXPECT_EQ(dst[1], 0xFFFF);
}

// The tones that set one or two channels from the luminance (white: Y 31; (20, 10, 30): Y 15),
// each channel held at its top.
TEST_F(PixelConvert, GreyTonesSetTheirChannelsFromTheLuminance) {
    use(PIXFMT_RGB555);
    // Takes five-bit channels and does not mask them, so a value above 31 would spill into the
    // next field.
    const auto rgb = [](int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); };
    std::vector<uint16_t> src(256, 0);
    src[0] = 0x7FFF;
    src[1] = rgb(20, 10, 30);
    // For PALFX_ORANGE_GREY at 190, white gives 31 * 190 / 100 = 58: red is held at 31, but green
    // gets half of the unheld 58, which is 29. With Y 15 the two are 28 and 14.
    struct Case {
        int effect, param;
        uint16_t white, other;
    } cases[] = {
        {PALFX_GREEN_GREY, 100, rgb(0, 31, 0), rgb(0, 15, 0)},
        {PALFX_GREEN_GREY, 50, rgb(0, 15, 0), rgb(0, 7, 0)},
        {PALFX_CYAN_GREY, 195, rgb(0, 28, 31), rgb(0, 12, 29)},
        {PALFX_CYAN_GREY, 100, rgb(0, 0, 31), rgb(0, 0, 15)},
        {PALFX_ORANGE_GREY, 100, rgb(31, 15, 0), rgb(15, 7, 0)},
        {PALFX_ORANGE_GREY, 190, rgb(31, 29, 0), rgb(28, 14, 0)},
        {PALFX_PURPLE_GREY, 100, rgb(15, 0, 31), rgb(7, 0, 15)},
        {PALFX_PURPLE_GREY, 190, rgb(29, 0, 31), rgb(14, 0, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.effect) + " at " + std::to_string(c.param));
        // Filled with 0xFFFF so that entry 2, black in src, reads 0 only if the effect wrote it.
        std::vector<uint16_t> dst(256, 0xFFFF);
        s_paletteEffects[c.effect](src.data(), dst.data(), c.param, 0);
        EXPECT_EQ(dst[0], c.white);
        EXPECT_EQ(dst[1], c.other);
        EXPECT_EQ(dst[2], 0);
    }
}

}  // namespace
