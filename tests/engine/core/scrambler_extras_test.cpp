/*
 * Checks the helpers around the scramblers: tables of key rows, seeded adding with sums, the XOR
 * key stream, account name matching and copies of the scrambling parameters. Transforms are
 * applied and undone on the same data, while the copies are compared with the functions they
 * mirror. Several tests depend on the generator seed or the table code, so they set it just before
 * use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/packet_scramble.h"
#include "engine/core/scrambler_extras.h"
#include "engine/core/table_scramble.h"
#include "platform/crt_random.h"
#include "testkit/temp_dir.h"

namespace {

TEST(KeyRowTable, RowsAreSeededAndAddSubtractAreInverse) {
    PacketKeyTable a{}, b{};
    makePacketKeyRows(&a, 1234, 200);
    // The same seed and width must give the same rows, so a table can be rebuilt from the two
    // numbers instead of being stored.
    makePacketKeyRows(&b, 1234, 200);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    int low = 255, high = -256;
    for (const auto& row : a.rows)
        for (uint8_t v : row) {
            // Row bytes are read as signed here: a width of 200 spreads them over -100 to 99.
            const int s = static_cast<int8_t>(v);
            low = std::min(low, s), high = std::max(high, s);
        }
    EXPECT_GE(low, -100);
    EXPECT_LE(high, 99);

    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> original = data;
    // Row 72 is the last one in the table, and 73 below is the first index to be ignored.
    addKeyRowFromTable(&a, 72, data.data(), data.size());
    EXPECT_NE(data, original);
    subtractKeyRowFromTable(&a, 72, data.data(), data.size());
    EXPECT_EQ(data, original);
    addKeyRowFromTable(&a, 73, data.data(), data.size());  // outside the table: nothing
    EXPECT_EQ(data, original);

    uint8_t row[93];
    std::memset(row, 1, sizeof(row));
    EXPECT_EQ(setKeyRow(&a, 5, row), 1);
    // Data byte 0 was 0 and the row holds only ones, so it becomes 1. The length of 3 keeps the
    // other bytes as they were.
    addKeyRowFromTable(&a, 5, data.data(), 3);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(setKeyRow(&a, -1, row), 0);
}

TEST(RandomBitMask, HasElevenBits) {
    plat::crtSrand(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(std::popcount(randomBitMask()), 11);
}

TEST(SeededAdd, TwinRestoresAndSumsMatch) {
    uint8_t data[40];
    for (int i = 0; i < 40; ++i) data[i] = static_cast<uint8_t>(i * 11);
    uint8_t copy[40];
    std::memcpy(copy, data, sizeof(data));
    const uint32_t before = seededAddWithSum(0x55AA, data, sizeof(data));
    EXPECT_NE(std::memcmp(copy, data, sizeof(data)), 0);
    // The sums can agree only if both calls add up the same form of the bytes, although one sees
    // them plain and the other changed.
    EXPECT_EQ(seededSubtractWithSum(0x55AA, data, sizeof(data)), before);
    EXPECT_EQ(std::memcmp(copy, data, sizeof(data)), 0);
}

TEST(XorKeyStream, CopyAndDecodeRoundTrip) {
    const char text[] = "1234567";
    uint8_t enc[7];
    // Only the seven digits are encoded, without a terminator, so the decoder has to rely on the
    // length it is given.
    xorKeyStreamCopy(reinterpret_cast<const uint8_t*>(text), enc, 7);
    EXPECT_EQ(xorDecodeDecimal(enc, 7), 1234567);
    // The lowest byte comes first, so these four bytes read back as 0x12345678.
    uint8_t value[4] = {0x78, 0x56, 0x34, 0x12};
    xorKeyStreamInPlace(value, 4);
    EXPECT_EQ(xorDecodeValue(value), 0x12345678u);
    const char bad[] = "12x";
    xorKeyStreamCopy(reinterpret_cast<const uint8_t*>(bad), enc, 3);
    // A character that is no digit voids the whole number: the result is 0, not the 12 read before
    // it.
    EXPECT_EQ(xorDecodeDecimal(enc, 3), 0);
    // The keystream repeats every 71 bytes.
    std::vector<uint8_t> zeros(142, 0);
    xorKeyStreamInPlace(zeros.data(), zeros.size());
    EXPECT_EQ(std::memcmp(zeros.data(), zeros.data() + 71, 71), 0);
}

TEST(ListedAccount, ComparesWithoutCase) {
    EXPECT_TRUE(isListedAccount("ValeWarden"));
    EXPECT_TRUE(isListedAccount("NIGHTSTEWARD"));
    // The whole name has to match, so a listed name with something added is refused.
    EXPECT_FALSE(isListedAccount("valewarden2"));
    EXPECT_FALSE(isListedAccount(nullptr));
}

TEST(MechanicalHelpers, TheSecondTableDescramblerAndTheParameterCopiesMatchTheOnesInUse) {
    std::vector<uint8_t> block(150);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    // These arguments put codes 0, 1 and 2 in force in turn, so each key row is compared.
    for (int v : {-1, 0, 1}) {
        setTableCode(v);
        std::vector<uint8_t> a = block, b = block;
        descrambleTableData(a.data(), a.size());
        descrambleTableDataCopy(b.data(), b.size());
        EXPECT_EQ(a, b) << v;
        EXPECT_NE(a, block) << v;
    }
    // This test does not use the fixture that resets the code, so it does so itself.
    resetTableCode();

    // The copied parameters reproduce what the scramblers do.
    PacketScrambleParameters p{};
    copyPacketScrambleParameters(&p);
    std::vector<uint8_t> body(12, 0x40), expected = body;
    scramblePacketBody(body.data(), body.size(), 0x1003);
    // Scrambling has used up draws, so the generator is seeded with the same value again to replay
    // them, one for each byte in order.
    plat::crtSrand(0x1003);
    const int32_t range = static_cast<int32_t>(0x1003 % p.modulus + p.offset);
    for (uint8_t& b : expected) b = static_cast<uint8_t>(b + randomSigned(range) + p.addend);
    EXPECT_EQ(body, expected);

    CheckParameters c{};
    copyCheckParameters(&c);
    // The masked session is scaled and added to the sequence before the key and the second word
    // are XORed in. Adding after the XOR would give another check.
    for (uint32_t seq : {1u, 0x7000u})
        EXPECT_EQ(makePacketCheck(seq, 0x12345, 0xBEEF), (seq + (0x12345 & c.sessionMask) * c.sessionPower) ^ c.key ^ 0xBEEF);
    EXPECT_EQ(nextPacketSequence(100), static_cast<uint32_t>(100ull * c.sequenceMultiplier / c.sequenceDivisor + 1));
}

TEST(MechanicalHelpers, RecordResetAndFileDelete) {
    Record512 r;
    // Filling the record with a nonzero byte first shows that the reset really writes each byte.
    std::memset(&r, 0xEE, sizeof(r));
    resetRecord512(&r);
    EXPECT_EQ(r.flag, 1);
    for (uint8_t b : r.bytes) ASSERT_EQ(b, 0);
    testkit::TempDir dir;
    const std::string path = dir.path() + "/gone.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The file must be closed first, since Windows can refuse to delete a file that is still open.
    std::fclose(f);
    EXPECT_TRUE(deleteFilePlain(path.c_str()));
    EXPECT_FALSE(deleteFilePlain(path.c_str()));
}

}  // namespace
