// The server's placed sprite effect (0x122a): every field read from its own offset, a short
// frame refused with its line and nothing handed on, and the world's handlers applying it
// rather than only counting it.
#include "client/net/messages/sprite_effect_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/world_messages.h"
#include "engine/core/text_log.h"
#include "testkit/sprite_effect_writers.h"

namespace {

// Builds placed-effect frames with a testkit writer and checks them twice: by calling the decoder
// directly and by passing them to the handler registered for the opcode. The fixture puts in a
// service that appends to this list, so what a handler hands on shows up as an entry. The list
// outlives a single test, hence the clearing in SetUp.
std::vector<SpriteEffectPlacement> g_placed;

class PlacedSpriteEffect : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetCombatServices();
        resetWorldMessageState();
        registerPacketHandlers();
        g_placed.clear();
        s_combatServices.placeSpriteEffect = [](const SpriteEffectPlacement& p) { g_placed.push_back(p); };
    }
    void TearDown() override {
        resetCombatServices();
        resetWorldMessageState();
    }
};

TEST_F(PlacedSpriteEffect, EachFieldComesFromItsOwnOffsetAndTheFrameIsApplied) {
    const testkit::Frame frame = testkit::makeSpriteEffectPlacement(0x0102, 0x0304, 0x0506, 0x0708);
    ASSERT_EQ(frame.size(), kPlaceSpriteEffectSize);
    // Words go low byte first, so 0x0102 is stored as 2, 1. The eight body bytes all differ, so a
    // wrong offset or byte order shows.
    EXPECT_EQ(frame, (testkit::Frame{14, 0, 0x2a, 0x12, 0, 0, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}));
    SpriteEffectPlacement p;
    ASSERT_TRUE(decodeSpriteEffectPlacement(frame.data(), p));
    EXPECT_EQ(p.x, 0x0102);
    EXPECT_EQ(p.y, 0x0304);
    EXPECT_EQ(p.effect, 0x0506);
    EXPECT_EQ(p.scale, 0x0708);

    packetHandler(kPlaceSpriteEffectOpcode)(frame.data());
    ASSERT_EQ(g_placed.size(), 1u);
    EXPECT_EQ(g_placed[0].effect, 0x0506);
}

TEST_F(PlacedSpriteEffect, AShortFrameIsRefusedWithItsLine) {
    testkit::Frame frame = testkit::makeSpriteEffectPlacement(1, 2, 3, 4);
    frame.pop_back();
    // The decoder gets only a pointer, so the length word has to drop to 13 along with the vector;
    // its high byte is already 0.
    frame[0] = static_cast<uint8_t>(frame.size());
    SpriteEffectPlacement p;
    // A marker that must survive: a refused decode leaves the caller's record alone.
    p.effect = 77;
    EXPECT_FALSE(decodeSpriteEffectPlacement(frame.data(), p));
    EXPECT_EQ(p.effect, 77);
    packetHandler(kPlaceSpriteEffectOpcode)(frame.data());
    EXPECT_TRUE(g_placed.empty());
    ASSERT_GT(logRecordCount(), 0);
    EXPECT_NE(std::string(getLogRecord(logRecordCount() - 1)).find("placed sprite effect: frame of 13 bytes"),
              std::string::npos);
}

}  // namespace
