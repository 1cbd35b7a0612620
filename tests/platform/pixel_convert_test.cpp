// The back buffer's 16-to-32-bit conversion: the block conversion, which moves whole words,
// gives each pixel exactly what the one-pixel rule gives, and writes nothing outside its block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/presenter.h"

namespace {

// Every 16-bit value (the unused top bit set and clear) in one row, then the same values
// from an odd start, so the wide loads meet them at every position of a word.
TEST(PixelConvert, EveryColourConvertsAsTheOnePixelRule) {
    std::vector<uint16_t> src(65536 + 1);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i * 40503u);  // odd: a permutation
    for (int start : {0, 1, 3}) {
        const int width = static_cast<int>(src.size()) - start;
        std::vector<uint32_t> out(static_cast<size_t>(width));
        plat::convertRgb555ToXrgb(src.data() + start, width, out.data(), width, width, 1);
        int wrong = 0;
        for (int x = 0; x < width; ++x) wrong += out[static_cast<size_t>(x)] != plat::xrgbFromRgb555(src[static_cast<size_t>(start + x)]);
        EXPECT_EQ(wrong, 0) << "start " << start;
    }
}

// Blocks of odd and even widths with pitches wider than the block: each row converts, the
// destination around the block keeps its marker, and the buffers are exactly as large as the
// block needs so the memory checker sees any read or write past them.
TEST(PixelConvert, BlocksOfAnyWidthStayInsideTheirRows) {
    constexpr uint32_t kMarker = 0xDEADBEEF;
    for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 799, 1219}) {
        for (int extra : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", pitch + " << extra);
            const int height = 3, srcPitch = width + extra, dstPitch = width + 2 * extra + 1;
            std::vector<uint16_t> src(static_cast<size_t>(height - 1) * srcPitch + width);
            for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i * 2654435761u >> 13);
            std::vector<uint32_t> dst(static_cast<size_t>(height - 1) * dstPitch + width + 1, kMarker);
            plat::convertRgb555ToXrgb(src.data(), srcPitch, dst.data(), dstPitch, width, height);
            int wrong = 0, touched = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < dstPitch; ++x) {
                    const size_t at = static_cast<size_t>(y) * dstPitch + x;
                    if (at >= dst.size()) break;
                    if (x < width) wrong += dst[at] != plat::xrgbFromRgb555(src[static_cast<size_t>(y) * srcPitch + x]);
                    else touched += dst[at] != kMarker;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(touched, 0);
        }
    }
}

}  // namespace
