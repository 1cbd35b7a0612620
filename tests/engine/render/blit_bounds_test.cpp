// Every blitter, shadow and primitive stays inside the target (and inside the clip rectangle
// where it honours it) for any position, mirror and scale. Run under AddressSanitizer; the
// guard band around the target catches what the sanitizer cannot see inside one buffer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/image_blit.h"
#include "engine/render/primitives.h"
#include "engine/render/shadow.h"
#include "engine/render/sprite_blit.h"
#include "tests/engine/render/canvas.h"
#include "testkit/rle_builder.h"

namespace {

using rendertest::Canvas;

// Cover, px and idx are parallel row-major arrays of w * h entries, one shape with its 16-bit
// pixels and its palette indices. The origin ox, oy may lie up to ten pixels outside the frame.
struct RandomFrame {
    int w, h, ox, oy;
    std::vector<uint8_t> cover;
    std::vector<uint16_t> px;
    std::vector<uint8_t> idx;
};

RandomFrame randomFrame(std::mt19937& rng) {
    RandomFrame f;
    f.w = std::uniform_int_distribution<int>(1, 40)(rng);
    f.h = std::uniform_int_distribution<int>(1, 40)(rng);
    f.ox = std::uniform_int_distribution<int>(-10, f.w + 10)(rng);
    f.oy = std::uniform_int_distribution<int>(-10, f.h + 10)(rng);
    const size_t n = static_cast<size_t>(f.w) * f.h;
    // About three pixels in four are covered. Colour and index are drawn for uncovered ones too;
    // the caller replaces those with the key values.
    for (size_t i = 0; i < n; ++i) {
        f.cover.push_back(rng() % 4 != 0);
        f.px.push_back(static_cast<uint16_t>(rng()));
        f.idx.push_back(static_cast<uint8_t>(rng()));
    }
    return f;
}

// Members that clip to the clip rectangle rather than the whole target.
bool honoursClip(bool mask, bool eightBit, bool mirrored, bool scaled, int effect, int level) {
    // The order of these tests matters. A mirrored frame answers false even when it is scaled as
    // well, while a scaled mask answers true although an unscaled one does not.
    if (mirrored) return false;
    if (scaled) return true;
    if (mask) return false;
    // Alpha at 32 or more hands over to the opaque member.
    if (eightBit) return effect == FX_OPAQUE || (effect == FX_ALPHA && level >= 32);
    return true;
}

// Runs 3000 random cases per pixel format. The seed is fixed, so with the same standard library a
// reported iteration can be reached again; adding or removing a draw from rng changes every case
// after it.
TEST(BlitBounds, RandomPlacementsNeverWriteOutsideTargetOrClip) {
    std::mt19937 rng(20240611);
    std::vector<uint16_t> palette(256);
    for (auto& p : palette) p = static_cast<uint16_t>(rng());
    // Positions near both sides of a target 52 pixels wide, and some well beyond it. Two
    // placements in three come from this list, the rest from a plain range.
    const int edges[] = {-60, -30, -5, 0, 3, 20, 45, 50, 52, 70, 110};
    for (int format : {PIXFMT_RGB565, PIXFMT_RGB555, PIXFMT_BGR565}) {
        Canvas canvas(52, 37, format, 0x1234, 8192);
        for (int iter = 0; iter < 3000; ++iter) {
            const RandomFrame rf = randomFrame(rng);
            std::vector<uint16_t> px = rf.px;
            std::vector<uint8_t> idx = rf.idx;
            for (size_t i = 0; i < rf.cover.size(); ++i)
                if (!rf.cover[i]) {
                    px[i] = 0xFFFF;  // key for the builder; 0xFFFF never appears below
                    idx[i] = 0;
                }
            // A covered pixel that happens to hold the key value would become a gap. Moving it to
            // a neighbouring value keeps the three encoded frames the same shape as cover.
            for (size_t i = 0; i < rf.cover.size(); ++i) {
                if (rf.cover[i] && px[i] == 0xFFFF) px[i] = 0xFFFE;
                if (rf.cover[i] && idx[i] == 0) idx[i] = 1;
            }
            const auto f16 = testkit::buildRleFrame16(rf.w, rf.h, rf.ox, rf.oy, px, uint16_t{0xFFFF});
            const auto f8 = testkit::buildRleFrame8(rf.w, rf.h, rf.ox, rf.oy, idx, uint8_t{0});
            const auto fm = testkit::buildMaskFrame(rf.w, rf.h, rf.ox, rf.oy, rf.cover);

            // Sometimes a narrowed clip rectangle.
            setRenderTarget(canvas.pixels(), 52, 37);
            if (rng() % 2) {
                // The largest right edge is 19 + 32 = 51 and the largest bottom 14 + 22 = 36, so
                // the rectangle stays inside the 52 by 37 target. Width or height can come out as
                // 0, which leaves an empty rectangle.
                s_renderTarget.clipLeft = static_cast<int>(rng() % 20);
                s_renderTarget.clipTop = static_cast<int>(rng() % 15);
                s_renderTarget.clipRight = s_renderTarget.clipLeft + static_cast<int>(rng() % 33);
                s_renderTarget.clipBottom = s_renderTarget.clipTop + static_cast<int>(rng() % 23);
            }
            const ClipRect clip = activeClipRect();
            const int x = rng() % 3 ? edges[rng() % std::size(edges)] : static_cast<int>(rng() % 180) - 60;
            const int y = rng() % 3 ? edges[rng() % std::size(edges)] - 6 : static_cast<int>(rng() % 150) - 50;
            const int kind = static_cast<int>(rng() % 3);  // 0 16-bit, 1 8-bit, 2 mask
            int effect = static_cast<int>(rng() % 11);
            if (kind == 2 && effect == FX_FILL) effect = FX_HALF;
            const bool mirror = rng() % 2;
            int sx = 100, sy = 100;
            // Scales are percentages. One case in three stays at 100, the others take 1 to 400 for
            // each axis separately.
            if (rng() % 3) {
                sx = static_cast<int>(rng() % 400) + 1;
                sy = static_cast<int>(rng() % 400) + 1;
            }
            if (rng() % 8 == 0) sx = -sx;
            // From -4 to 35, so levels below 0 and above the opaque limit of 32 are tried too.
            const int level = static_cast<int>(rng() % 40) - 4;
            // The canvas is not cleared between iterations, so the clip check compares with the
            // picture as it was just before this draw.
            const std::vector<uint16_t> before = canvas.snapshot();

            if (kind == 2) {
                blitMaskFrame(x, y, static_cast<uint32_t>(rng()), mirror ? BLIT_MIRRORED : 0, testkit::asMaskFrame(fm),
                              sx, sy, effect, level);
            } else {
                SpriteBlitArgs a;
                a.x = x;
                a.y = y;
                if (kind == 0) a.frame16 = testkit::asFrame16(f16);
                else {
                    a.frame8 = testkit::asFrame8(f8);
                    a.palette = palette.data();
                    if (rng() % 2) {  // a frame box, sometimes one the frame does not fit
                        a.boxWidth = static_cast<int>(rng() % 60) + 1;
                        a.boxHeight = static_cast<int>(rng() % 60) + 1;
                    }
                }
                a.effect = effect;
                // With FX_FILL this field carries a 15-bit fill value instead of a level.
                a.alpha = effect == FX_FILL ? static_cast<int>(rng() & 0x7FFF) : level;
                a.mirror = mirror;
                a.scaleX = sx;
                a.scaleY = sy;
                blitSpriteFrame(a);
            }
            ASSERT_TRUE(canvas.guardIntact()) << "iteration " << iter << " format " << format;
            // A negative horizontal scale mirrors as well, so together with the mirror flag it
            // cancels out: sx = -100 with mirror set counts as neither mirrored nor scaled.
            const bool mirrored = (sx < 0) != mirror;
            const bool scaled = !((sx == 100 || sx == -100) && sy == 100);
            if (honoursClip(kind == 2, kind == 1, mirrored, scaled, effect, level)) {
                const std::vector<uint16_t> after = canvas.snapshot();
                for (int py = 0; py < 37; ++py)
                    for (int pxl = 0; pxl < 52; ++pxl) {
                        // Right and bottom are exclusive. With an empty clip rectangle no pixel is
                        // inside, so the whole target must be unchanged.
                        const bool inside = pxl >= clip.left && pxl < clip.right && py >= clip.top && py < clip.bottom;
                        if (!inside) {
                            ASSERT_EQ(after[py * 52 + pxl], before[py * 52 + pxl])
                                << "outside the clip at " << pxl << "," << py << " iteration " << iter << " kind "
                                << kind << " effect " << effect << " scale " << sx << "x" << sy;
                        }
                    }
            }

            // Shadows and the shaped routines on the same frames.
            const int box = static_cast<int>(rng() % 50);
            // This call takes no mirror flag, so the sign of sx is dropped. The shadow and shaped
            // routines are held only to the guard band, not to the clip rectangle.
            blitShadowLevelScaled(x, y, testkit::asMaskFrame(fm), std::abs(sx), sy, level, box, box);
            blitShadow(x, y, testkit::asMaskFrame(fm));
            std::vector<uint16_t> picture(52 * 37, 0x7FFF);
            putLightMask(x, y, testkit::asFrame16(f16), picture.data());
            // Four header bytes, width 30 and height 20 with the low byte first, then 600 pixels
            // that all use palette index 1.
            std::vector<uint8_t> image(4 + 30 * 20, 1);
            image[0] = 30;
            image[1] = 0;
            image[2] = 20;
            image[3] = 0;
            putImage8Masked(x, y, image.data(), palette.data(), testkit::asFrame8(f8));
            ASSERT_TRUE(canvas.guardIntact()) << "shadow iteration " << iter;
        }
    }
}

// Cycles through sixteen calls, 250 times each, with mostly random arguments. Coordinates run from
// -80 to 119, so shapes may be partly or wholly off the target and corners may come in either
// order.
TEST(BlitBounds, PrimitivesAndImagesStayInsideTheTarget) {
    std::mt19937 rng(77);
    Canvas canvas(52, 37, PIXFMT_RGB555, 0, 8192);
    // The 16-bit image starts with width and height as one word each; the 8-bit one below spends
    // two bytes on each.
    std::vector<uint16_t> img(2 + 23 * 17, 0x7FFF);
    img[0] = 23;
    img[1] = 17;
    std::vector<uint8_t> img8(4 + 23 * 17, 3);
    img8[0] = 23;
    img8[1] = 0;
    img8[2] = 17;
    img8[3] = 0;
    std::vector<uint16_t> palette(256, 0x1F);
    auto coord = [&rng] { return static_cast<int>(rng() % 200) - 80; };
    for (int i = 0; i < 4000; ++i) {
        const int a = coord(), b = coord(), c = coord(), d = coord();
        // Both ranges begin below zero, so negative thicknesses and levels are passed as well.
        const int t = static_cast<int>(rng() % 12) - 2, level = static_cast<int>(rng() % 40) - 4;
        switch (i % 16) {
        case 0: fillRect(0x7C00, a, b, c, d); break;
        case 1: blendFillRect(0x7C00, a, b, c, d, level); break;
        case 2: percentRectFrame(150, a, b, c, d, t); break;
        case 3: blendRectOutline(0x1F, level, a, b, c, d, t); break;
        case 4: drawLine(0x3E0, a, b, c, d); break;
        case 5: halfLine(0x3E0, a, b, c, d); break;
        case 6: drawCircle(0x7FFF, a, b, static_cast<int>(rng() % 90), static_cast<int>(rng() % 40)); break;
        case 7: drawFadingArcIso(0x7FFF, a, b, 40, c, d, 3, 2, 7); break;
        case 8: cDRAW::PutImage(a, b, img.data()); break;
        case 9: cDRAW::PutImageAM(a, b, img.data(), level); break;
        // The scale here and in the next case runs from 0 to 399, zero included.
        case 10: putImage16Scaled(a, b, img.data(), static_cast<int>(rng() % 400)); break;
        case 11: putImage8Scaled(a, b, img8.data(), palette.data(), static_cast<int>(rng() % 400)); break;
        case 12: putImageRect(a, b, c, d, img.data(), coord(), coord()); break;
        case 13: halfImageRect(a, b, c, d, img.data(), coord(), coord()); break;
        case 14: fillVertBand(0x7FFF, a, b, c, t); break;
        case 15: {
            // This call copies out of the target. The buffer holds exactly two leading words and
            // 40 by 40 pixels, so under AddressSanitizer a write past its end is caught.
            std::vector<uint16_t> grab(2 + 40 * 40, 0);
            cDRAW::GetImage(a, b, 40, 40, grab.data());
            break;
        }
        }
        // Checking after each call ties damage to one routine: i % 16 gives the case, so call 37
        // is case 5, halfLine.
        ASSERT_TRUE(canvas.guardIntact()) << "call " << i;
    }
}

}  // namespace
