/*
 * Writes a small cursor picture to bytes in memory and parses it back, expecting the same size,
 * hot spot and pixels. The same bytes, damaged in one place at a time, must then be refused with a
 * reason.
 */
#include "engine/sprite/cursor_file.h"

#include <gtest/gtest.h>

#include "engine/core/byte_order.h"

namespace {

CursorPictureData sample() {
    CursorPictureData c;
    c.width = 5;
    c.height = 3;
    c.hotX = 4;
    c.hotY = 2;
    // Odd pixels are opaque and even ones have alpha 0 but still carry colour: pixel 2 is
    // 0x00020406, pixel 3 is 0xFF030609. The round trip must keep both.
    for (uint32_t i = 0; i < 15; ++i) c.argb.push_back((i % 2 ? 0xFF000000u : 0u) | i * 0x010203u);
    return c;
}

TEST(CursorFile, WrittenPictureReadsBackWithItsHotSpot) {
    const CursorPictureData c = sample();
    const std::vector<uint8_t> bytes = writeCursorFile(c);
    CursorPictureData back;
    const char* reason = nullptr;
    ASSERT_TRUE(parseCursorFile(bytes.data(), bytes.size(), back, &reason)) << reason;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.hotX, 4);
    EXPECT_EQ(back.hotY, 2);
    EXPECT_EQ(back.argb, c.argb);
}

TEST(CursorFile, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = writeCursorFile(sample());
    // Offsets below 22 lie in the 6-byte header and the 16-byte directory entry; the bitmap header
    // starts at 22. Its height counts colour rows and mask rows, so 3 rows need a 6 there. The
    // size 0xFFFFFFF0 added to offset 22 would wrap to 6 in 32 bits.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"an icon, not a cursor", [](std::vector<uint8_t>& b) { writeU16LE(b.data() + 2, 1); }},
        {"no picture", [](std::vector<uint8_t>& b) { writeU16LE(b.data() + 4, 0); }},
        {"picture offset past the end", [](std::vector<uint8_t>& b) { writeU32LE(b.data() + 18, 5000); }},
        {"size past the end", [](std::vector<uint8_t>& b) { writeU32LE(b.data() + 14, 0xFFFFFFF0u); }},
        {"hot spot outside", [](std::vector<uint8_t>& b) { writeU16LE(b.data() + 10, 5); }},
        {"header height not twice", [](std::vector<uint8_t>& b) { writeU32LE(b.data() + 22 + 8, 3); }},
        {"24-bit picture", [](std::vector<uint8_t>& b) { writeU16LE(b.data() + 22 + 14, 24); }},
        {"compressed", [](std::vector<uint8_t>& b) { writeU32LE(b.data() + 22 + 16, 1); }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"only a directory", [](std::vector<uint8_t>& b) { b.resize(10); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        CursorPictureData out;
        const char* reason = nullptr;
        EXPECT_FALSE(parseCursorFile(bytes.data(), bytes.size(), out, &reason)) << c.what;
        EXPECT_NE(reason, nullptr) << c.what;
    }
}

}  // namespace
