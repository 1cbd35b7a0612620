/*
 * Checks the byte transforms for packets, key rows, seeded data and table blocks, mostly by round
 * trip and by recomputing the expected bytes from the runtime generator. The scramblers seed that
 * generator themselves, so a test that looks at later draws has to fix its state first. Table
 * descrambling depends instead on a table code that stays in force between calls, which the
 * fixture resets after each test. The last test covers the probe that reports through a recorded
 * message box.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "engine/core/table_scramble.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"

namespace {

std::vector<uint8_t> sampleBody(size_t n) {
    std::vector<uint8_t> v(n);
    // The step 37 is odd, so the values run through 256 different bytes before they repeat.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
    return v;
}

int firstDrawAfterSeed(unsigned seed) {
    // The generator is left one draw past the seed, so callers must seed it again before relying
    // on its state.
    plat::crtSrand(seed);
    return plat::crtRand();
}

TEST(PacketScrambler, RoundTripsEveryLengthUpTo300) {
    for (uint32_t seed : {0x1001u, 0x1005u, 0x1020u, 0u, 0xFFFFFFFFu}) {
        for (size_t n = 0; n <= 300; ++n) {
            const auto original = sampleBody(n);
            auto body = original;
            ASSERT_EQ(scramblePacketBody(body.data(), n, seed), 1);
            // In a very short body the added amounts could all happen to be zero modulo 256, so a
            // visible change is demanded only from eight bytes on.
            if (n >= 8) { EXPECT_NE(body, original) << "seed " << seed << " length " << n; }
            ASSERT_EQ(unscramblePacketBody(body.data(), n, seed), 1);
            ASSERT_EQ(body, original) << "seed " << seed << " length " << n;
        }
    }
}

TEST(PacketScrambler, ZeroLengthBodyStillReseedsTheGenerator) {
    const int expected = firstDrawAfterSeed(0x1005);
    // Moves the generator to an unrelated state, so the expected draw below can only come from a
    // reseed inside the scrambler.
    plat::crtSrand(987654);
    plat::crtRand();
    // One real byte behind a length of zero shows that nothing is written.
    uint8_t untouched = 0xAB;
    scramblePacketBody(&untouched, 0, 0x1005);
    EXPECT_EQ(untouched, 0xAB);
    EXPECT_EQ(plat::crtRand(), expected);
}

TEST(PacketScrambler, BytesFollowTheRuntimeGeneratorDraws) {
    // The server unscrambles with the same generator and parameters; any change to either
    // shows here first.
    std::vector<uint8_t> body(8, 0);
    scramblePacketBody(body.data(), body.size(), 0x1005);
    // Independent computation: draws of the C runtime generator seeded with the opcode.
    uint32_t state = 0x1005;
    const int range = static_cast<int>(0x1005 % kPacketScrambleModulus + kPacketScrambleOffset);
    for (size_t i = 0; i < body.size(); ++i) {
        // The state wraps modulo 2^32 and bits 16 to 30 form the draw: from state 1 it becomes
        // 2745024, which gives 41. The body starts as zeros, so each scrambled byte is exactly the
        // amount added.
        state = state * 214013u + 2531011u;
        const int draw = static_cast<int>((state >> 16) & 0x7FFF);
        EXPECT_EQ(body[i], static_cast<uint8_t>(draw % range + kPacketScrambleAddend)) << i;
    }
}

TEST(PacketScrambler, RandomSignedFollowsTheSignOfItsRange) {
    EXPECT_EQ(randomSigned(0), 0);
    plat::crtSrand(1);
    for (int i = 0; i < 2000; ++i) {
        const int v = randomSigned(-5);
        ASSERT_GE(v, -4);
        ASSERT_LE(v, 0);
        const int w = randomSigned(7);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 7);
        // The range cannot be negated in 32 bits, so the test asks only that the result is not
        // positive.
        const int x = randomSigned(INT32_MIN);
        ASSERT_LE(x, 0);
    }
    // After srand(1) the first draw is 41.
    plat::crtSrand(1);
    EXPECT_EQ(randomSigned(1000), 41);
}

TEST(PacketKeyRow, AddsTheRowCyclicallyAndSubtractsItBack) {
    const auto original = sampleBody(200);
    auto body = original;
    addPacketKey(body.data(), body.size(), kDefaultPacketKeyRow);
    // Index 92 uses the last key byte, 93 and 186 fall back to key byte 0, and 199 ends the body
    // at key byte 13.
    for (size_t i : {size_t{0}, size_t{92}, size_t{93}, size_t{186}, size_t{199}})
        EXPECT_EQ(body[i], static_cast<uint8_t>(original[i] + kDefaultPacketKeyRow[i % 93])) << i;
    subtractPacketKey(body.data(), body.size(), kDefaultPacketKeyRow);
    EXPECT_EQ(body, original);
    addPacketKey(nullptr, 0, kDefaultPacketKeyRow);  // nothing to do, nothing touched
}

TEST(PacketCheck, SplitRecoversSequenceAndSessionBit) {
    for (uint32_t seq : {1u, 0x1234u, 0x7FFEu}) {
        for (uint32_t session : {0u, 1u, 0x12345u, 0xFFFFFFFFu}) {
            for (uint16_t second : {uint16_t{0}, uint16_t{0xBEEF}}) {
                const uint32_t check = makePacketCheck(seq, session, second);
                int top = -1;
                uint16_t back = 0;
                // The sequence fits in fifteen bits, which leaves one bit of the 16-bit check for
                // the lowest session bit. The same second word must be given to both calls,
                // because it is mixed into the check.
                splitPacketCheck(static_cast<uint16_t>(check), second, &top, &back);
                EXPECT_EQ(back, seq);
                EXPECT_EQ(top, static_cast<int>(session & 1));
            }
        }
    }
    // The key word is in force: an all-zero input does not give an all-zero check.
    EXPECT_EQ(makePacketCheck(0, 0, 0), kPacketCheckKey);
}

TEST(PacketSequence, StaysInsideFifteenBitsAndWrapsOnce) {
    int wraps = 0;
    for (uint32_t s = 0; s <= 0x7FFF; ++s) {
        const uint32_t next = nextPacketSequence(s);
        ASSERT_GE(next, 1u) << s;
        ASSERT_LT(next, 0x7FFFu) << s;
        // The step without its wrap. When it reaches 0x7FFF, a single subtraction of kSequenceWrap
        // has to bring it back into 1 to 0x7FFE, the range asserted above.
        const uint32_t plain = s * kSequenceMultiplier / kSequenceDivisor + 1;
        if (plain >= 0x7FFF) {
            ++wraps;
            EXPECT_EQ(next, plain - kSequenceWrap);
        } else {
            EXPECT_EQ(next, plain);
        }
    }
    // Without at least one wrap the subtraction branch would have gone untested.
    EXPECT_GT(wraps, 0);
}

TEST(ByteScrambler, DescrambleRestoresDataAndSumsAgree) {
    for (uint32_t seed : {0u, 1u, 0x1234u, 0xEDC93B9Bu, 0x80000000u, static_cast<uint32_t>(-77)}) {
        for (size_t n : {size_t{0}, size_t{1}, size_t{64}, size_t{3616}}) {
            const auto original = sampleBody(n);
            auto data = original;
            uint32_t expectedSum = 0;
            for (uint8_t b : original) expectedSum += b;
            // Both directions return the sum of the plain bytes, so a reader can compare the sum
            // it gets from descrambling with the one obtained when scrambling.
            const uint32_t s1 = scrambleBytes(seed, data.data(), n);
            if (n >= 8) { EXPECT_NE(data, original); }
            const uint32_t s2 = descrambleBytes(seed, data.data(), n);
            EXPECT_EQ(data, original) << seed << " " << n;
            EXPECT_EQ(s1, expectedSum);
            EXPECT_EQ(s2, expectedSum);
        }
    }
}

TEST(ByteScrambler, AddsDrawsOverTheSignedRangeOfItsSeed) {
    // The login secret and the character files are scrambled with this rule on both sides.
    // The seed counts as a signed value here, unlike the packet scrambler's, so a seed with
    // its top bit set draws over another range than its unsigned remainder would give.
    for (uint32_t seed : {0x80000000u, 0xEDC93B9Bu, 0x1234u}) {
        // Signed % truncates toward zero and keeps the sign of the seed, so the range can come out
        // smaller than the offset or even negative.
        const int range = static_cast<int32_t>(seed) % static_cast<int32_t>(kPacketScrambleModulus) +
                          static_cast<int32_t>(kPacketScrambleOffset);
        std::vector<uint8_t> data(12, 0);
        EXPECT_EQ(scrambleBytes(seed, data.data(), data.size()), 0u);
        uint32_t state = seed;
        uint32_t sum = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            state = state * 214013u + 2531011u;
            const int draw = static_cast<int>((state >> 16) & 0x7FFF);
            // The draw is never negative, so the remainder is not negative either, even over a
            // negative range: 17 % -5 is 2.
            EXPECT_EQ(data[i], static_cast<uint8_t>(draw % range)) << seed << " byte " << i;
            sum += static_cast<uint8_t>(draw % range);
        }
        EXPECT_EQ(descrambleBytes(seed, data.data(), data.size()), 0u);
        EXPECT_EQ(data, std::vector<uint8_t>(12, 0));
        // Proves that the scrambled bytes were not all zero, so the zero returned by scrambleBytes
        // is the sum of the bytes before scrambling.
        EXPECT_NE(sum, 0u);
    }
    EXPECT_NE(static_cast<int32_t>(0x80000000u) % static_cast<int32_t>(kPacketScrambleModulus),
              static_cast<int32_t>(0x80000000u % kPacketScrambleModulus));
}

TEST(ByteScrambler, ScrambleLeavesTheGeneratorSeededFromTheCalendar) {
    plat::useManualClock(0);
    plat::LocalTime t{2024, 5, 6, 7, 8, 9, 1, 0};
    // With clock and calendar fixed, calendarTime gives the same value here and inside
    // scrambleBytes, so the seed it leaves behind can be predicted.
    plat::setManualCalendar(t);
    const int expected = firstDrawAfterSeed(static_cast<unsigned>(plat::calendarTime()));
    auto data = sampleBody(16);
    scrambleBytes(42, data.data(), data.size());
    EXPECT_EQ(plat::crtRand(), expected);
    // The manual clock is shared state and would otherwise carry over into later tests.
    plat::useSystemClock();

    // Descrambling leaves the generator where its draws ended.
    plat::crtSrand(42);
    for (int i = 0; i < 16; ++i) plat::crtRand();
    // One draw goes to each of the 16 bytes, so the next one must be the seventeenth after seeding
    // with 42.
    const int after = plat::crtRand();
    descrambleBytes(42, data.data(), data.size());
    EXPECT_EQ(plat::crtRand(), after);
}

class TableScramblerTest : public ::testing::Test {
protected:
    // The table code outlives a test, so it is reset here to keep one test's choice from selecting
    // the key row of another.
    void TearDown() override { resetTableCode(); }
};

TEST_F(TableScramblerTest, SetTableCodeMapsItsArgument) {
    struct Case { int32_t v; int result; int code; };
    // Only -1 and 1 have codes of their own, 0 and 2, and everything else maps to code 1. The
    // result equals the code except for -1, which returns -1. Passing 2 therefore gives code 1,
    // not 2.
    const Case cases[] = {{-1, -1, 0}, {0, 1, 1}, {1, 2, 2}, {2, 1, 1}, {255, 1, 1}, {-2, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(setTableCode(c.v), c.result) << c.v;
        EXPECT_EQ(getTableCode(), c.code) << c.v;
    }
}

TEST_F(TableScramblerTest, EachBlockRestartsAtKeyPositionZero) {
    setTableCode(0);
    std::vector<uint8_t> a(100, 0), b(100, 0);
    descrambleTableData(a.data(), a.size());
    descrambleTableData(b.data(), b.size());
    EXPECT_EQ(a, b);
    // The blocks were all zeros, so XOR leaves the key itself in them. Argument 0 put code 1 in
    // force, hence row 1 of both tables, whose bytes are added and cut to eight bits.
    for (int p = 0; p < kTableKeyLength; ++p)
        ASSERT_EQ(a[p], static_cast<uint8_t>(kTableKeyFirst[1][p] + kTableKeySecond[1][p])) << p;
    // The key repeats every 71 bytes.
    for (size_t i = 71; i < a.size(); ++i) ASSERT_EQ(a[i], a[i - 71]) << i;
}

TEST_F(TableScramblerTest, CodeInForceSelectsTheRowAndXorIsItsOwnInverse) {
    std::vector<std::vector<uint8_t>> keys;
    for (int32_t v : {-1, 0, 1}) {
        setTableCode(v);
        std::vector<uint8_t> block(71, 0);
        EXPECT_EQ(descrambleTableData(block.data(), block.size()), 0);
        keys.push_back(block);
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[1], keys[2]);
    EXPECT_NE(keys[0], keys[2]);

    setTableCode(1);
    const auto original = sampleBody(500);
    auto data = original;
    descrambleTableData(data.data(), data.size());
    EXPECT_NE(data, original);
    descrambleTableData(data.data(), data.size());
    EXPECT_EQ(data, original);

    const int saved = getTableCode();
    setTableCode(-1);
    // Restoring takes a code as getTableCode returned it. Passing the saved 2 to setTableCode
    // instead would map it to code 1.
    restoreTableCode(saved);
    EXPECT_EQ(getTableCode(), 2);
    restoreTableCode(7);  // not a code: ignored
    EXPECT_EQ(getTableCode(), 2);
}

TEST(ProbeCheckTable, ShowsTheBoxOnlyWhenTheFileExists) {
    plat::setHeadless(true);
    // Recorded boxes are kept outside the test, so older ones must go before the counts below mean
    // anything.
    plat::clearRecordedMessageBoxes();
    testkit::TempDir dir;
    EXPECT_EQ(probeCheckTable(dir.path().c_str()), 2);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    dir.write("checkTable.dat", "x");
    // The return value is 2 with or without the file, so only the recorded box tells the two cases
    // apart.
    EXPECT_EQ(probeCheckTable(dir.path().c_str()), 2);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "2");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "TableCode");
    plat::clearRecordedMessageBoxes();
}

}  // namespace
