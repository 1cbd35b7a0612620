/*
 * Pins the random helpers to the runtime generator by seeding plat::crtSrand and comparing raw
 * draws, or what the helpers make of them, with known values. The helpers consume the same
 * per-thread sequence as plat::crtRand, so each exact expectation depends on the seed and on the
 * number of draws taken since.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/crt_random.h"

namespace {

TEST(Random, TheGeneratorSequenceIsTheRuntimes) {
    plat::crtSrand(1);
    EXPECT_EQ(plat::crtRand(), 41);
    EXPECT_EQ(plat::crtRand(), 18467);
    EXPECT_EQ(plat::crtRand(), 6334);
    plat::crtSrand(1);
    EXPECT_EQ(randomInt(100), 41);
    EXPECT_EQ(randomInt(100), 67);
}

TEST(Random, RandomIntRanges) {
    plat::crtSrand(7);
    EXPECT_EQ(randomInt(0), 0);
    for (int i = 0; i < 500; ++i) {
        const int neg = randomInt(-5);
        EXPECT_LE(neg, 0);
        EXPECT_GE(neg, -4);
        const int pos = randomInt(3);
        EXPECT_GE(pos, 0);
        EXPECT_LT(pos, 3);
    }
    // INT32_MIN has no positive counterpart in 32 bits, so only the sign of the result is pinned.
    const int extreme = randomInt(INT32_MIN);
    EXPECT_LE(extreme, 0);
}

TEST(Random, EachThreadHasItsOwnSequence) {
    plat::crtSrand(1);
    int other = -1;
    std::thread t([&] { other = plat::crtRand(); });  // never seeded: starts from 1
    t.join();
    EXPECT_EQ(other, 41);
    EXPECT_EQ(plat::crtRand(), 41);
}

TEST(Random, RandomBigUsesTwoDraws) {
    plat::crtSrand(1);
    // Multiple of 32768: (41 mod 2) x 32768 + (18467 & 32767).
    EXPECT_EQ(randomBig(65536), 32768 + 18467);
    plat::crtSrand(1);
    // Otherwise: d = 18467 + (41 mod 4) x 32768, scaled by n / (n | 32767).
    const int64_t n = 100000;
    // The product is about 5.1e9 and needs 64 bits: d is 51235, n | 32767 is 131071, and the
    // result is 39089.
    const int64_t d = 18467 + (41 % 4) * 32768;
    EXPECT_EQ(randomBig(100000), static_cast<int>(n * d / (n | 32767)));
    plat::crtSrand(1);
    EXPECT_EQ(randomBig(1000), 41);  // small ranges are randomInt
    plat::crtSrand(3);
    for (int i = 0; i < 2000; ++i) {
        const int v = randomBig(40000);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 40000);
    }
}

}  // namespace
