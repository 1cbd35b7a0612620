// The per-character user record: its wire and file offsets, and the two preparations that
// empty it (init keeps the local tail, reset does not).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

std::vector<uint8_t> bytesOf(const UserDataRecord& u) {
    std::vector<uint8_t> b(kUserDataRecordSize);
    u.write(b.data());
    return b;
}

// Every byte different, so a field read from the wrong place shows.
std::vector<uint8_t> patterned() {
    std::vector<uint8_t> b(kUserDataRecordSize);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

TEST(UserDataRecordTest, FieldsLieAtTheirOffsets) {
    const std::vector<uint8_t> wire = patterned();
    UserDataRecord u;
    u.read(wire.data());
    EXPECT_EQ(bytesOf(u), wire);
    EXPECT_EQ(u.m_wAbilityLeft[1], readU16LE(wire.data() + 2));
    EXPECT_EQ(u.m_wAbilitySupport[0], readU16LE(wire.data() + 12));
    EXPECT_EQ(u.m_wQuickSlots[3][7][1], readU16LE(wire.data() + 16 + 3 * 40 + 7 * 4 + 2));
    EXPECT_EQ(u.m_wPinnedSkills[1][2], readU16LE(wire.data() + 428));
    EXPECT_EQ(u.m_iUserFlags, readU32LE(wire.data() + 432));
    EXPECT_EQ(u.m_szGroupNames[2][0], static_cast<char>(wire[436 + 36]));
    EXPECT_EQ(u.m_friends[5].m_wFlags, readU16LE(wire.data() + 616 + 100));
    EXPECT_EQ(u.m_friends[5].m_szName[0], static_cast<char>(wire[618 + 100]));
    EXPECT_EQ(u.m_wQuickSlotPage, readU16LE(wire.data() + 3616));
    EXPECT_EQ(u.m_wOptionFlags, readU16LE(wire.data() + 3618));
    EXPECT_EQ(u.m_bGroupOpen[9], wire[3629]);
    EXPECT_EQ(u.m_reserved[89], wire[3719]);
}

TEST(UserDataRecordTest, InitKeepsTheLocalTailResetEmptiesAll) {
    const std::vector<uint8_t> wire = patterned();
    UserDataRecord u;
    u.read(wire.data());
    u.init();
    std::vector<uint8_t> b = bytesOf(u);
    for (size_t i = 0; i < 432; ++i) ASSERT_EQ(b[i], 0xff) << i;
    for (size_t i = 432; i < 3616; ++i) ASSERT_EQ(b[i], 0) << i;
    for (size_t i = 3616; i < kUserDataRecordSize; ++i) ASSERT_EQ(b[i], wire[i]) << i;

    u.reset();
    b = bytesOf(u);
    for (size_t i = 0; i < 432; ++i) ASSERT_EQ(b[i], 0xff) << i;
    for (size_t i = 432; i < kUserDataRecordSize; ++i) ASSERT_EQ(b[i], 0) << i;

    // The hero's user block starts as an init over a zeroed record.
    resetHero();
    b = bytesOf(s_hero.m_userData);
    for (size_t i = 0; i < 432; ++i) ASSERT_EQ(b[i], 0xff) << i;
    for (size_t i = 432; i < kUserDataRecordSize; ++i) ASSERT_EQ(b[i], 0) << i;
}

}  // namespace
