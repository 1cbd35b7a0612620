/*
 * Pins two CRC-32 functions against each other and against known values. One reads a sized buffer
 * from its last byte to its first, the other reads a zero-terminated text forwards, so a text and
 * its mirror image must agree across the two.
 */
#include "engine/core/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint32_t reverseCrc(const std::string& s) {
    // The nonzero start value shows that the result is overwritten, not continued: an empty buffer
    // must still give 0.
    uint32_t v = 0x12345678;
    EXPECT_EQ(calcCrc32Reverse(s.data(), s.size(), &v), 1);
    return v;
}

uint32_t forwardCrc(const std::string& s) {
    uint32_t v = 0x12345678;
    EXPECT_EQ(calcCrc32(s.c_str(), &v), 1);
    return v;
}

TEST(Crc32, ReverseCrcTakesTheBytesLastToFirst) {
    EXPECT_EQ(reverseCrc("abc"), 0xD8AEF480u);
    EXPECT_EQ(forwardCrc("cba"), 0xD8AEF480u);
    EXPECT_EQ(forwardCrc("abc"), 0x352441C2u);
    // The standard check value, read backwards.
    EXPECT_EQ(reverseCrc("987654321"), 0xCBF43926u);
    EXPECT_EQ(forwardCrc("123456789"), 0xCBF43926u);
}

TEST(Crc32, SingleByteAndEmptyBuffers) {
    for (int b : {0, 1, 0x61, 0x80, 0xFF}) {
        const std::string one(1, static_cast<char>(b));
        uint32_t expected = 0;
        // A single byte reads the same both ways; 0 cannot go through the text form.
        if (b != 0) expected = forwardCrc(one);
        else expected = 0xD202EF8Du;
        EXPECT_EQ(reverseCrc(one), expected) << b;
    }
    EXPECT_EQ(reverseCrc(""), 0u);
    EXPECT_EQ(forwardCrc(""), 0u);
}

TEST(Crc32, BinaryBytesAboveSevenBits) {
    const unsigned char bytes[] = {0xFF, 0x00, 0x80, 0x7F};
    const unsigned char reversed[] = {0x7F, 0x80, 0x00, 0xFF};
    uint32_t a = 0, b = 0;
    // Both orders go through the sized form, since the 0x00 byte would end a text early.
    ASSERT_EQ(calcCrc32Reverse(bytes, 4, &a), 1);
    ASSERT_EQ(calcCrc32Reverse(reversed, 4, &b), 1);
    EXPECT_NE(a, b);
}

TEST(Crc32, MissingPointersFail) {
    uint32_t v = 0;
    EXPECT_EQ(calcCrc32Reverse("x", 1, nullptr), 0);
    EXPECT_EQ(calcCrc32Reverse(nullptr, 1, &v), 0);
    EXPECT_EQ(calcCrc32(nullptr, &v), 0);
}

}  // namespace
