/*
 * Checks the blend rule for one channel, then the tables built for a pixel format, then the
 * blitter's own lookup against the table functions. The tables in s_blendTables are shared and
 * hold one format at a time, so selectPixelFormat and then buildBlendTables must run before any
 * lookup in another format.
 */
#include "engine/render/blend_tables.h"

#include <gtest/gtest.h>

#include "engine/render/blit_members.h"
#include "engine/render/render_target.h"

namespace {

// s and d are the source and destination channel values and levels is how many values the channel
// has: 32 for five bits, 64 for six-bit green.
struct ChannelCase {
    int mode, s, d, levels, expected;
};

TEST(BlendChannel, ModeFormulasAtTheirEdges) {
    // Mode 6 adds and stops at the top value: 20 + 20 gives 31 of 32 levels, 40 + 40 gives 63 of
    // 64. Mode 4 with s = 31 turns on the destination: 1 becomes 31 but 0 stays 0.
    const ChannelCase cases[] = {
        {1, 17, 17, 32, 0},   {6, 20, 20, 32, 31},  {6, 40, 40, 64, 63},  {2, 0, 31, 32, 31}, {2, 0, 13, 32, 13},
        {2, 31, 31, 32, 0},   {2, 31, 5, 32, 0},    {4, 31, 1, 32, 31},   {4, 31, 0, 32, 0},  {3, 31, 31, 32, 31},
        {3, 16, 16, 32, 24},  {0, 16, 16, 32, 31},  {5, 3, 9, 32, 9},     {0, 0, 0, 32, 0},   {4, 0, 20, 32, 20},
    };
    for (const ChannelCase& c : cases)
        EXPECT_EQ(blendChannel(c.mode, c.s, c.d, c.levels), c.expected)
            << "mode " << c.mode << " s " << c.s << " d " << c.d << " n " << c.levels;
}

TEST(BlendTables, LookupCombinesThreeStoredChannels) {
    selectPixelFormat(PIXFMT_RGB555);
    buildBlendTables();
    EXPECT_EQ(lutBlend555(0x7FFF, 0x0000, 5), 0x7FFF);
    EXPECT_EQ(lutBlend555(0x3DEF, 0x3DEF, 1), 0);
    // Each channel is 20 + 20 = 40, held at 31, so all fifteen bits are set.
    EXPECT_EQ(lutBlend555((20 << 10) | (20 << 5) | 20, (20 << 10) | (20 << 5) | 20, 6), 0x7FFF);
    EXPECT_EQ(lutBlend555Rgb(31, 0, 0, 0x001F, 6), 0x7C1F);
    EXPECT_EQ(lutBlendAny(0x7FFF, 0, 5), 0x7FFF);

    selectPixelFormat(PIXFMT_RGB565);
    buildBlendTables();
    EXPECT_EQ(lutBlend565(0xFFFF, 0x0000, 5), 0xFFFF);
    EXPECT_EQ(lutBlend565((0 << 11) | (40 << 5), (0 << 11) | (40 << 5), 6), 63 << 5);
    resetRenderer();
}

TEST(BlendTables, Bgr565KeepsItsOwnLowFieldRuleForModeZero) {
    selectPixelFormat(PIXFMT_BGR565);
    buildBlendTables();
    // s = d = 16: S = 24; (32 - 16) * 24 / 32 = 12 in the low field, 31 by the formula in the high one.
    EXPECT_EQ(s_blendTables.bottom[0][16 * 32 + 16], 12);
    // Entries of the top table are stored already shifted into their field, those of the low field
    // unshifted.
    EXPECT_EQ(s_blendTables.top[0][16 * 32 + 16], 31 << 11);
    selectPixelFormat(PIXFMT_RGB565);
    buildBlendTables();
    EXPECT_EQ(s_blendTables.bottom[0][16 * 32 + 16], 31);
    resetRenderer();
}

// The blitter's members form the table indices from whole packed pixels; they must give what
// the one blend rule gives, for every mode, in both formats, for sprite pixels and mask colours.
TEST(BlendTables, TheBlittersLookupAgreesWithTheBlendRuleBitForBit) {
    for (const bool f555 : {true, false}) {
        selectPixelFormat(f555 ? PIXFMT_RGB555 : PIXFMT_RGB565);
        buildBlendTables();
        for (int m = 0; m < BLEND_MODE_COUNT; ++m) {
            const blit::OpLut<true> op555{s_blendTables.top[m], s_blendTables.green[m], s_blendTables.bottom[m]};
            const blit::OpLut<false> op565{s_blendTables.top[m], s_blendTables.green[m], s_blendTables.bottom[m]};
            int misses = 0;
            // The strides give 1772 sources with 16 destinations each, a spread sample of 28,352
            // pairs per mode; s % 53 shifts the destinations from one source to the next.
            for (uint32_t s = 0; s < 0x10000; s += 37) {
                for (uint32_t d = s % 53; d < 0x10000; d += 4099) {
                    const uint32_t src = f555 ? (s & 0x7FFF) : s, dst = f555 ? (d & 0x7FFF) : d;
                    const uint16_t member = f555 ? op555(src, dst) : op565(src, dst);
                    const uint16_t rule = f555 ? lutBlend555(src, dst, m) : lutBlend565(src, dst, m);
                    const int top = f555 ? (src >> 10) & 31 : (src >> 11) & 31;
                    const int green = f555 ? (src >> 5) & 31 : (src >> 5) & 63;
                    const uint16_t mask = f555 ? lutBlend555Rgb(top, green, src & 31, dst, m)
                                               : lutBlend565Rgb(top, green, src & 31, dst, m);
                    // Misses are counted so that a broken mode reports once instead of thousands
                    // of times.
                    if (member != rule || member != mask) ++misses;
                }
            }
            EXPECT_EQ(misses, 0) << (f555 ? "555" : "565") << " mode " << m;
        }
    }
    selectPixelFormat(PIXFMT_RGB555);
    buildBlendTables();
}

}  // namespace
