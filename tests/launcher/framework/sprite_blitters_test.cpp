// The blitter table: placement, mirroring, scaling dispatch, the level rules, error reports,
// and a randomised sweep that no entry writes outside its target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "launcher/framework/sprite_blitters.h"
#include "testkit/rle_builder.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

// A 10 x 2 frame whose pixel k of row 0 is k + 1 (row 1: 0x100 + k).
testkit::FrameBytes numbered(int originX) {
    // Row 0 holds 1 to 10 and row 1 holds 0x101 to 0x10A. No pixel is 0, so on a target cleared to
    // 0 a drawn pixel counts as changed.
    std::vector<uint16_t> px;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 10; ++k) px.push_back(static_cast<uint16_t>(r * 0x100 + k + 1));
    return testkit::buildRleFrame16(10, 2, originX, 0, px);
}

// Calls one table entry and returns its result. The index is a sum of block offsets and an effect
// number. What the level means depends on the effect: a blend strength for FX_ALPHA, a colour for
// FX_FILL, a mode number for the look-up entries. 8-bit frames need a palette; without one the
// entry reports an error.
int blit(int index, int x, int y, const testkit::FrameBytes& f, int level, int sx = 100, int sy = 100,
         const uint16_t* palette = nullptr) {
    return s_spriteBlitters[index](x, y, f.data(), palette, sx, sy, level);
}

}  // namespace

using BlitterTest = FrameworkTest;

TEST_F(BlitterTest, NormalAndMirroredPlacementTurnAroundTheOrigin) {
    useTarget(40, 4);
    const auto f = numbered(3);
    // Pixel k lands in column 20 - 3 + k, so value 1 is at 17, value 4 (k = 3, the origin) at 20
    // and value 10 at 26.
    blit(FX_OPAQUE, 20, 0, f, 32);
    EXPECT_EQ(at(17, 0), 1);
    EXPECT_EQ(at(26, 0), 10);
    EXPECT_EQ(at(20, 0), 4);
    useTarget(40, 4);
    // Mirrored, pixel k lands in column 20 + 3 - k. The row runs from 23 down to 14, and the
    // origin pixel stays at 20.
    blit(kBlitMirrored + FX_OPAQUE, 20, 0, f, 32);
    EXPECT_EQ(at(23, 0), 1);
    EXPECT_EQ(at(14, 0), 10);
    EXPECT_EQ(at(20, 0), 4);
    EXPECT_EQ(changed(0), 20);
    // Partly outside: the visible pixels keep their columns.
    useTarget(40, 4);
    // Here the column is 5 + 3 - k. Value 9 (k = 8) falls on column 0 and value 10 on -1, where it
    // is clipped without shifting the others.
    blit(kBlitMirrored + FX_OPAQUE, 5, 0, f, 32);
    EXPECT_EQ(at(0, 0), 9);
    EXPECT_EQ(at(8, 0), 1);
    useTarget(40, 4);
    blit(kBlitMirrored + FX_OPAQUE, 36, 0, numbered(0), 32);  // right end on the last column
    EXPECT_EQ(at(36, 0), 1);
    EXPECT_EQ(at(27, 0), 10);
}

TEST_F(BlitterTest, LevelBlendDrawsNothingAtZeroAndOpaqueFromThirtyTwo) {
    const auto f = numbered(0);
    // The block offsets add up, so the same effect is tried plain, mirrored, scaled, and both. The
    // plain and mirrored blocks are passed the scale of 150 as well.
    for (int place : {0, kBlitMirrored, kBlitScaled, kBlitScaled + kBlitMirrored}) {
        useTarget(16, 4, 0x7FFF);
        blit(place + FX_ALPHA, 2, 1, f, 0, 150, 100);
        EXPECT_EQ(changed(0x7FFF), 0) << place;
        // The level 0 draw left the background as it was, so this opaque draw on the same target
        // serves as the reference for the levels below.
        blit(place + FX_OPAQUE, 2, 1, f, 0, 150, 100);
        const auto opaque = pixels;
        // 32 is the first fully opaque level; 40 checks that levels above it give the same picture
        // instead of overflowing the blend.
        for (int level : {32, 40}) {
            useTarget(16, 4, 0x7FFF);
            blit(place + FX_ALPHA, 2, 1, f, level, 150, 100);
            EXPECT_EQ(pixels, opaque) << place << " " << level;
        }
    }
    // A missing frame at level 0 goes unreported.
    EXPECT_EQ(s_spriteBlitters[FX_ALPHA](0, 0, nullptr, nullptr, 100, 100, 0), 0);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(BlitterTest, SilhouettePaintsEveryCoveredPixel) {
    // The last argument makes 0 the transparent value, so the middle pixel is a gap. The fill
    // ignores the values 5 and 7 and paints both in the colour passed as the level.
    const auto f = testkit::buildRleFrame16(3, 1, 0, 0, {5, 0, 7}, uint16_t{0});
    blit(FX_FILL, 1, 1, f, 0x7C00);
    EXPECT_EQ(at(1, 1), 0x7C00);
    EXPECT_EQ(at(2, 1), 0);
    EXPECT_EQ(at(3, 1), 0x7C00);
}

TEST_F(BlitterTest, ScaledEntriesHandFullSizeAndNegativeScalesOn) {
    const auto f = numbered(3);
    // Entry 6 takes its own number as the level, because a look-up mode must not exceed 6; the
    // others use 20. The grey background makes a difference in blending visible, which black could
    // hide.
    for (int fx : {int{FX_OPAQUE}, int{FX_HALF}, int{FX_ALPHA}, 6}) {
        useTarget(40, 4, 0x2108);
        blit(kBlitScaled + fx, 20, 1, f, fx == 6 ? 6 : 20, 100, 100);
        const auto scaled = pixels;
        useTarget(40, 4, 0x2108);
        blit(fx, 20, 1, f, fx == 6 ? 6 : 20);
        EXPECT_EQ(pixels, scaled) << fx;
        useTarget(40, 4, 0x2108);
        // A horizontal scale of -100 has to give the same pixels as the mirrored entry at full
        // size.
        blit(kBlitScaled + fx, 20, 1, f, fx == 6 ? 6 : 20, -100, 100);
        const auto flipped = pixels;
        useTarget(40, 4, 0x2108);
        blit(kBlitMirrored + fx, 20, 1, f, fx == 6 ? 6 : 20);
        EXPECT_EQ(pixels, flipped) << fx;
    }
}

TEST_F(BlitterTest, HalfScaleKeepsEveryOtherSourceColumn) {
    useTarget(16, 4);
    // Ten columns at 50 percent become five. Target column i shows source column 2i + 1, counted
    // from 0, so column 0 shows value 2 and column 4 shows value 10.
    blit(kBlitScaled + FX_OPAQUE, 0, 0, numbered(0), 32, 50, 100);
    const uint16_t expected[] = {2, 4, 6, 8, 10};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(i, 0), expected[i]) << i;
    EXPECT_EQ(at(5, 0), 0);
}

TEST_F(BlitterTest, EightBitFramesNeedAPaletteInEveryBlock) {
    const auto f = testkit::buildRleFrame8(2, 1, 0, 0, {1, 2});
    const struct {
        int place, fx;
        const char* text;
    } cases[] = {{0, FX_OPAQUE, "Error!! code c8BITSPRITE_0001"},
                 {kBlitMirrored, FX_ALPHA, "Error!! code c8BITSPRITE_0007"},
                 {kBlitScaled, FX_HALF, "Error!! code c8BITSPRITE_0010"},
                 {kBlitScaled + kBlitMirrored, 3, "Error!! code c8BITSPRITE_0016"},
                 {kBlitScaled + kBlitMirrored, FX_FILL, "Error!! code c8BITSPRITE_0013"}};
    for (const auto& c : cases) {
        const int before = s_errorCount;
        // FX_ALPHA gets level 16 because a level of 0 returns quietly, before anything is
        // reported. The refused draw returns 0 and adds exactly one error, with a code that
        // differs by block and effect.
        EXPECT_EQ(blit(kBlitKind8 + c.place + c.fx, 0, 0, f, c.fx == FX_ALPHA ? 16 : 3, 150, 100), 0);
        EXPECT_EQ(s_errorCount, before + 1);
        EXPECT_STREQ(lastBoxText(), c.text);
        EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "Error Message!!");
    }
    EXPECT_EQ(changed(0), 0);
    uint16_t palette[256] = {};
    palette[1] = 0x1234;
    palette[2] = 0x4321;
    // With the origin at 0, index 1 lands in column 5 and index 2 in column 4, both through the
    // palette.
    blit(kBlitKind8 + kBlitMirrored + FX_OPAQUE, 5, 0, f, 32, 100, 100, palette);
    EXPECT_EQ(at(5, 0), 0x1234);
    EXPECT_EQ(at(4, 0), 0x4321);
}

TEST_F(BlitterTest, UnscaledLookUpRefusesAModeAboveSix) {
    const auto f = numbered(0);
    // 7 is the first mode past the last valid one. The normal and mirrored entries refuse it with
    // different codes, and neither touches the target.
    EXPECT_EQ(blit(3, 0, 0, f, 7), 0);
    EXPECT_STREQ(lastBoxText(), "Error!! code c16BITSPRITE_0004");
    EXPECT_EQ(blit(kBlitMirrored + 3, 0, 0, f, 7), 0);
    EXPECT_STREQ(lastBoxText(), "Error!! code c16BITSPRITE_0008");
    EXPECT_EQ(changed(0), 0);
    blit(1, 0, 0, f, 1);  // mode 1: difference over black is the source
    EXPECT_EQ(at(4, 0), 5);
}

// Each draw goes into a buffer of exactly the target's size, so the address sanitizer
// catches any write beyond it.
TEST_F(BlitterTest, NoEntryWritesOutsideTheTargetAtAnyPosition) {
    // The fixed seed makes every run draw the same sequence, so a failing round can be repeated.
    std::mt19937 rng(16);
    std::vector<uint16_t> px(40 * 24);
    for (auto& p : px) p = static_cast<uint16_t>(rng());
    std::vector<uint8_t> idx(px.size());
    for (auto& i : idx) i = static_cast<uint8_t>(rng());
    // Transparent gaps and origins away from the corner exercise skipped runs as well as clipping.
    // At 40 x 24 the frames are larger than three of the four targets.
    const auto f16 = testkit::buildRleFrame16(40, 24, 7, 5, px, uint16_t{0});
    const auto f8 = testkit::buildRleFrame8(40, 24, 30, 20, idx, uint8_t{0});
    uint16_t palette[256];
    for (auto& p : palette) p = static_cast<uint16_t>(rng());
    const int sizes[][2] = {{2, 1}, {6, 5}, {30, 20}, {64, 48}};
    for (int round = 0; round < 3000; ++round) {
        const int* s = sizes[rng() % 4];
        auto target = std::make_unique<uint16_t[]>(static_cast<size_t>(s[0] * s[1]));
        cDRAW::SetTarget(target.get(), s[0], s[1]);
        const int index = static_cast<int>(rng() % kSpriteBlitterCount);
        // x runs from -80 to 79 and y from -60 to 59, so frames fall inside, across and wholly
        // beyond the edges. The horizontal scale runs from -150 to 249 and the vertical from 0 to
        // 299, which includes zero.
        const int x = static_cast<int>(rng() % 160) - 80, y = static_cast<int>(rng() % 120) - 60;
        const int sx = static_cast<int>(rng() % 400) - 150, sy = static_cast<int>(rng() % 300);
        const int fx = index % 11;
        // The level must suit the effect or the entry would report an error: modes 0 to 6 get
        // their own number, FX_ALPHA gets -4 to 35 to pass both ends of its range, and the rest
        // get a colour.
        const int level = fx < 7 ? fx : fx == FX_ALPHA ? static_cast<int>(rng() % 40) - 4 : 0x7C00;
        // Entries from kBlitKind8 on read 8-bit data, so the frame has to match the index.
        const bool eight = index >= kBlitKind8;
        s_spriteBlitters[index](x, y, eight ? f8.data() : f16.data(), palette, sx, sy, level);
    }
    EXPECT_EQ(s_errorCount, 0);
}
