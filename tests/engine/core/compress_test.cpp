/*
 * Checks that compressBuffer and decompressBuffer undo each other, that the packed bytes are a
 * stream zlib itself can read, and that failures come back as length 0. Inputs come from two
 * generators: textLike gives repetitive bytes that shrink, pseudoRandom gives noise that does not.
 * Both are deterministic, so a failing case fails again on the next run.
 */
#include "engine/core/compress.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Takes the top byte of each 32-bit state because the low bits of such a generator repeat after
// short periods. The mask limits the entropy: 0x0F leaves 16 possible values per byte.
std::vector<uint8_t> pseudoRandom(size_t n, uint32_t seed, uint32_t mask = 0xFF) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>((seed >> 24) & mask);
    }
    return v;
}

std::vector<uint8_t> textLike(size_t n) {
    static const char kWords[] = "the quick brown fox jumps over the lazy dog; ";
    std::vector<uint8_t> v(n);
    // The phrase has 45 characters and 7 shares no factor with 45, so 45 steps visit each
    // character once; i / 45 then shifts the next pass by one. Index 1 reads position 7, and index
    // 45 reads 316 % 45 = 1.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(kWords[(i * 7 + i / 45) % (sizeof kWords - 1)]);
    return v;
}

TEST(CompressBuffer, RoundTripsThroughZlib) {
    for (size_t n : {size_t{64}, size_t{1000}, size_t{20000}}) {
        const auto src = textLike(n);
        std::vector<uint8_t> packed(n);
        const uint16_t len = compressBuffer(src.data(), packed.data(), n);
        ASSERT_GT(len, 0u) << n;
        ASSERT_LT(len, n);
        // What we wrote is an ordinary zlib stream.
        std::vector<uint8_t> viaZlib(n);
        uLongf out = static_cast<uLongf>(n);
        ASSERT_EQ(uncompress(viaZlib.data(), &out, packed.data(), len), Z_OK);
        EXPECT_EQ(viaZlib, src);

        std::vector<uint8_t> back(n);
        EXPECT_EQ(decompressBuffer(packed.data(), len, back.data(), back.size()), n);
        EXPECT_EQ(back, src);
    }
}

TEST(CompressBuffer, FailsWhenTheResultIsNotShorterOrTooLongForSixteenBits) {
    const auto noise = pseudoRandom(4096, 7);
    std::vector<uint8_t> out(noise.size());
    EXPECT_EQ(compressBuffer(noise.data(), out.data(), noise.size()), 0u);

    // Four bits of entropy per byte: about half the size, still far above 65535 bytes.
    const auto big = pseudoRandom(300000, 11, 0x0F);
    std::vector<uint8_t> bigOut(big.size());
    EXPECT_EQ(compressBuffer(big.data(), bigOut.data(), big.size()), 0u);

    // Empty input and a null source both give 0, the same result as data that will not shrink.
    EXPECT_EQ(compressBuffer(noise.data(), out.data(), 0), 0u);
    EXPECT_EQ(compressBuffer(nullptr, out.data(), 10), 0u);
}

TEST(DecompressBuffer, RejectsHostileAndTruncatedStreams) {
    const auto src = textLike(5000);
    std::vector<uint8_t> packed(src.size());
    const uint16_t len = compressBuffer(src.data(), packed.data(), src.size());
    ASSERT_GT(len, 0u);
    std::vector<uint8_t> out(src.size());

    // Output that would not fit the capacity.
    EXPECT_EQ(decompressBuffer(packed.data(), len, out.data(), src.size() - 1), 0u);
    // A stream cut short.
    EXPECT_EQ(decompressBuffer(packed.data(), len / 2, out.data(), out.size()), 0u);
    // Garbage and a corrupted body.
    const auto noise = pseudoRandom(300, 3);
    EXPECT_EQ(decompressBuffer(noise.data(), noise.size(), out.data(), out.size()), 0u);
    // Damages a copy of the packed bytes. Even if the changed bytes still decode, the Adler-32
    // checksum at the end of a zlib stream no longer matches the output.
    auto corrupt = packed;
    corrupt[len / 2] ^= 0x55;
    corrupt[len / 2 + 1] ^= 0xAA;
    EXPECT_EQ(decompressBuffer(corrupt.data(), len, out.data(), out.size()), 0u);
    EXPECT_EQ(decompressBuffer(nullptr, 10, out.data(), out.size()), 0u);
}

}  // namespace
