/*
 * Checks the validators that measure a run-length frame held in raw bytes before it is drawn. A
 * validator walks the header, the run counts and the runs, and returns the bytes the frame takes,
 * or 0 if it doesn't fit its stated width or the given data. Well-formed input comes from the
 * testkit builders, while broken input is written by hand on top of header().
 */
#include "engine/render/rle_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/byte_order.h"
#include "engine/render/shadow.h"
#include "testkit/rle_builder.h"

namespace {

// Builds the 8-byte frame header with width at byte 0 and height at byte 2, both little-endian.
// The other four bytes stay zero, and the caller appends the row data.
std::vector<uint8_t> header(int w, int h) {
    std::vector<uint8_t> b(8, 0);
    writeU16LE(b.data(), static_cast<uint16_t>(w));
    writeU16LE(b.data() + 2, static_cast<uint16_t>(h));
    return b;
}

TEST(FrameValidation, BuiltFramesAreAcceptedWithTheirExactLength) {
    const auto cover = testkit::coverageFromText({"..##..##", "########", "........"});
    std::vector<uint16_t> px(cover.begin(), cover.end());
    const auto f16 = testkit::buildRleFrame16(8, 3, 2, 1, px, uint16_t{0});
    const auto f8 = testkit::buildRleFrame8(8, 3, 2, 1, cover, uint8_t{0});
    const auto fm = testkit::buildMaskFrame(8, 3, 2, 1, cover);
    EXPECT_EQ(validateRleFrame16(f16.data(), f16.size()), f16.size());
    EXPECT_EQ(validateRleFrame8(f8.data(), f8.size()), f8.size());
    EXPECT_EQ(validateMaskFrame(fm.data(), fm.size()), fm.size());
    // Trailing bytes belong to the next frame and are not counted.
    auto longer = f8;
    longer.push_back(0xEE);
    EXPECT_EQ(validateRleFrame8(longer.data(), longer.size()), f8.size());
    // One byte short anywhere is refused.
    for (size_t n = 0; n < f16.size(); ++n) EXPECT_EQ(validateRleFrame16(f16.data(), n), 0u) << n;
    // Tries each shorter prefix, the empty one included, so a missing bounds check at any field
    // shows up.
    for (size_t n = 0; n < fm.size(); ++n) EXPECT_EQ(validateMaskFrame(fm.data(), n), 0u) << n;
}

TEST(FrameValidation, LongRunsAndGapsAreSplitToFitByteFields) {
    // A byte holds at most 255, so neither the gap of 300 nor the run of 400 fits one field. The
    // hit tests then show that the split pieces still add up to the right columns.
    std::vector<uint8_t> cover(700, 0);
    std::fill(cover.begin() + 300, cover.end(), 1);  // a gap of 300 then a run of 400
    const auto fm = testkit::buildMaskFrame(700, 1, 0, 0, cover);
    ASSERT_EQ(validateMaskFrame(fm.data(), fm.size()), fm.size());
    const auto f8 = testkit::buildRleFrame8(700, 1, 0, 0, cover, uint8_t{0});
    ASSERT_EQ(validateRleFrame8(f8.data(), f8.size()), f8.size());
    EXPECT_EQ(hitTestFrame8(testkit::asFrame8(f8), 298, 0), 0);
    EXPECT_EQ(hitTestFrame8(testkit::asFrame8(f8), 300, 0), 1);
    EXPECT_EQ(hitTestFrame8(testkit::asFrame8(f8), 699, 0), 1);
}

TEST(FrameValidation, HostileFramesAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t (*validate)(const void*, size_t, bool*);
    };
    std::vector<Case> cases;
    {
        auto b = header(4, 1);  // one run of 5 in a row of 4
        // The bytes are the row's run count, then skip and length for the run.
        b.insert(b.end(), {1, 0, 5});
        cases.push_back({"run past the row", b, validateMaskFrame});
    }
    {
        auto b = header(4, 1);  // two runs whose skips add up past the row
        // Skip 3 and run 1 end exactly at column 4, then skip 1 and run 1 end at 6. Either run
        // would fit alone, so the column must be carried from run to run.
        b.insert(b.end(), {2, 3, 1, 1, 1});
        cases.push_back({"second run past the row", b, validateMaskFrame});
    }
    {
        auto b = header(4, 3);  // three rows stated, one present
        b.insert(b.end(), {0});
        cases.push_back({"rows past the data", b, validateMaskFrame});
    }
    {
        auto b = header(4, 1);  // pixel data cut short
        // The run claims three pixels but two bytes follow it.
        b.insert(b.end(), {1, 0, 3, 7, 7});
        cases.push_back({"pixels past the data", b, validateRleFrame8});
    }
    {
        auto b = header(65535, 1);  // width read as negative
        b.insert(b.end(), {0, 0});
        cases.push_back({"width above 32767", b, validateRleFrame16});
    }
    {
        auto b = header(32767, 1);  // 65535 runs of 65535 pixels: counts that would overflow
        // In 16-bit frames the run count, skip and length are two bytes each, so these six bytes
        // state the largest value in all three.
        b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        cases.push_back({"overflowing counts", b, validateRleFrame16});
    }
    {
        cases.push_back({"shorter than the header", {1, 0, 1}, validateRleFrame16});
    }
    for (const Case& c : cases) EXPECT_EQ(c.validate(c.bytes.data(), c.bytes.size(), nullptr), 0u) << c.what;
    EXPECT_EQ(validateRleFrame16(nullptr, 100), 0u);
}

TEST(FrameValidation, SmallMasksAreCheckedTheSameWay) {
    // Small masks have a two-byte header, width then height. Row 0 has one run, skip 1 and length
    // 2; row 1 has a run count of 0, which still takes a byte, so cutting the last byte must fail.
    const std::vector<uint8_t> good = {4, 2, 1, 1, 2, 0};
    EXPECT_EQ(validateSmallMask(good.data(), good.size()), good.size());
    // Skip 3 plus length 2 ends at column 5 in a row of 4.
    const std::vector<uint8_t> past = {4, 1, 1, 3, 2};
    EXPECT_EQ(validateSmallMask(past.data(), past.size()), 0u);
    EXPECT_EQ(validateSmallMask(good.data(), good.size() - 1), 0u);
}

}  // namespace
