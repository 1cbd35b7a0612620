/*
 * Checks the renderer's shared state: the selected pixel format with its packing function, the
 * current target with its clip, the named colours, and the blend arithmetic that the blitters rest
 * on. This state is global, so the format-dependent tests first choose a format through a Canvas
 * or selectPixelFormat and then read results. The two tests that select formats without a Canvas
 * end with resetRenderer, which brings back RGB565 for whatever runs next.
 */
#include "engine/render/render_target.h"

#include <gtest/gtest.h>

#include "engine/render/blend_tables.h"
#include "engine/render/pixel_blend.h"
#include "tests/engine/render/canvas.h"

namespace {

struct PackCase {
    int (*pack)(int, int, int);
    int r, g, b;
    int expected;
};

// A 5-bit channel drops the low three bits, so 7 packs to 0. Green in 565 has six bits and drops
// two, so 4 becomes 1 there but 0 in 555.
TEST(PackPixel, RulesTruncateLowBitsPerFormat) {
    const PackCase cases[] = {
        {packRGB555, 255, 255, 255, 0x7FFF}, {packRGB565, 255, 255, 255, 0xFFFF}, {packBGR565, 255, 255, 255, 0xFFFF},
        {packBGR565, 255, 0, 0, 0x001F},     {packRGB565, 255, 0, 0, 0xF800},     {packRGB555, 7, 7, 7, 0},
        {packRGB565, 0, 4, 0, 1 << 5},       {packRGB555, 0, 4, 0, 0},
    };
    for (const PackCase& c : cases) EXPECT_EQ(c.pack(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST(PackPixel, SelectedFormatAndPackerAlwaysAgree) {
    resetRenderer();
    EXPECT_EQ(s_pixelFormat, PIXFMT_RGB565);
    EXPECT_EQ(s_packPixel, &packRGB565);
    EXPECT_EQ(selectPixelFormat(PIXFMT_RGB555), 1);
    EXPECT_EQ(s_packPixel, &packRGB555);
    // An unknown format returns 0 and must leave both the format and the packer as they were.
    // Changing one without the other would pack colours in a layout the blends don't expect.
    EXPECT_EQ(selectPixelFormat(7), 0);
    EXPECT_EQ(s_pixelFormat, PIXFMT_RGB555);
    EXPECT_EQ(s_packPixel, &packRGB555);
    resetRenderer();
}

TEST(RenderTarget, SetResetsTheClip) {
    rendertest::Canvas canvas(64, 10, PIXFMT_RGB555);
    // Dirty values go in first, since a clip that already covered the target would hide a missing
    // reset.
    s_renderTarget.clipLeft = 5;
    s_renderTarget.clipBottom = 3;
    setRenderTarget(canvas.pixels(), 64, 10);
    const RenderTarget& t = s_renderTarget;
    EXPECT_EQ(t.clipLeft, 0);
    EXPECT_EQ(t.clipTop, 0);
    EXPECT_EQ(t.clipRight, 64);
    EXPECT_EQ(t.clipBottom, 10);
}

TEST(RenderTarget, ClipFieldsBeyondTheTargetAreHeldInsideIt) {
    rendertest::Canvas canvas(16, 8, PIXFMT_RGB555);
    // Code may write the clip fields directly, so activeClipRect has to bound them when it reads
    // them.
    s_renderTarget.clipLeft = -10;
    s_renderTarget.clipRight = 1000;
    s_renderTarget.clipTop = 6;
    s_renderTarget.clipBottom = 2;  // inverted: empty
    const ClipRect c = activeClipRect();
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 16);
    EXPECT_TRUE(c.empty());
}

TEST(NamedColors, PackedInTheCurrentFormat) {
    rendertest::Canvas canvas(4, 4, PIXFMT_RGB555);
    EXPECT_EQ(s_colLightBlue, (20 << 10) | (25 << 5) | 30);
    EXPECT_EQ(s_colWhite, 0x7FFF);
    EXPECT_EQ(s_colRed128, 16 << 10);
    selectPixelFormat(PIXFMT_BGR565);
    // The named colours are stored already packed, so initRenderer runs after the format change
    // and before they are read.
    initRenderer();
    EXPECT_EQ(s_colRed, 0x001F);
    EXPECT_EQ(s_colBlue, 0xF800);
}

TEST(PixelBlend, AlphaAndHalfHelpersTruncatePerChannel) {
    EXPECT_EQ(alphaBlend555(0x7FFF, 0, 16, 16), 0x3DEF);
    EXPECT_EQ(alphaBlend565(0xFFFF, 0, 16, 16), 0x7BEF);
    // Source and destination parts are truncated separately before they are added: 31 * 16 >> 5 is
    // 15, 15 * 16 >> 5 is 7, giving 22 per channel. Truncating the sum once would give 23.
    EXPECT_EQ(alphaBlend555(0x7FFF, 0x3DEF, 16, 16), 0x5AD6);
    // The pair forms give the same as two single blends; the swapped form exchanges the source halves.
    const uint32_t s2 = 0x7C00u | (0x001Fu << 16), d2 = 0x03E0u | (0x7FFFu << 16);
    // The low 16 bits hold the first pixel and the high 16 bits the second. The weights 10 and 22
    // add up to 32, so no channel can overflow its field.
    const uint32_t pair = alphaBlend555x2(s2, d2, 10, 22);
    EXPECT_EQ(pair & 0xFFFF, alphaBlend555(0x7C00, 0x03E0, 10, 22));
    EXPECT_EQ(pair >> 16, alphaBlend555(0x001F, 0x7FFF, 10, 22));
    const uint32_t swapped = alphaBlend565x2Swapped(s2, d2, 10, 22);
    EXPECT_EQ(swapped & 0xFFFF, alphaBlend565(0x001F, 0x03E0, 10, 22));
    const uint32_t swapped555 = alphaBlend555x2Swapped(s2, d2, 10, 22);
    EXPECT_EQ(swapped555 & 0xFFFF, alphaBlend555(0x001F, 0x03E0, 10, 22));
    EXPECT_EQ(swapped555 >> 16, alphaBlend555(0x7C00, 0x7FFF, 10, 22));
    // The constant part of a mirrored pair weighs each half as the other half's plain part.
    EXPECT_EQ(alphaPart555x2Swapped(s2, 10), (alphaPart555(s2 & 0xFFFF, 10) << 16) | alphaPart555(s2 >> 16, 10));
    EXPECT_EQ(alphaPart565x2Swapped(s2, 10), (alphaPart565(s2 & 0xFFFF, 10) << 16) | alphaPart565(s2 >> 16, 10));
    // halfAverage and scaleColorPercent take no format argument; they follow the selected one, so
    // it is switched before each group.
    selectPixelFormat(PIXFMT_RGB555);
    EXPECT_EQ(halfAverage(0x7FFF, 0), 0x3DEF);
    EXPECT_EQ(scaleColorPercent(0x3DEF, 200), 0x7BDE);
    // 31 * 150 / 100 is 46, which is held at 31 instead of spilling into the next channel.
    EXPECT_EQ(scaleColorPercent(0x7FFF, 150), 0x7FFF);
    selectPixelFormat(PIXFMT_RGB565);
    EXPECT_EQ(halfAverage(0xFFFF, 0), 0x7BEF);
    EXPECT_EQ(scaleColorPercent(0x07E0, 50), 31 << 5);
    resetRenderer();
}

}  // namespace
