// The demo world's answers to the skill window and the mini-pet tab on loopback: a raise
// (0x1037) is answered with the slot's level and the points left (0x114b), held to level 50
// and to the points; a pin (0x1043) with the four pinned slots (0x116f); the pet commands of
// 0x10bf and the pet service 0x109f with the pet's update (0x1286). Frames are compared byte
// for byte as the client received them; requests the world cannot take are not answered.
#include <array>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/net/messages/world_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/actor_state_writers.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/hero_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/test_server.h"
#include "tests/client/net/net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The answers as the client's dispatch handed them over (not applied: the test reads the wire).
std::vector<Bytes> s_caught;
std::array<PacketHandler, 0x1300> s_saved{};
constexpr uint16_t kCaught[] = {0x114b, 0x116f, 0x1286};
void catchFrame(const uint8_t* frame) { s_caught.emplace_back(frame, frame + readU16LE(frame)); }

constexpr uint32_t kPoints = 12;
constexpr uint16_t kNoPet = 16;

class DemoSkillsServer : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        s_caught.clear();
        for (uint16_t op : kCaught) {
            s_saved[op] = packetHandler(op);
            setPacketHandler(op, catchFrame);
        }
        world.heroSkillPoints = kPoints;
        testkit::serveDemoWorld(server, world);
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
        setFieldSize(40, 40);
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), "Wanderer"), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(0x1237));
    }
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    void TearDown() override {
        for (uint16_t op : kCaught) setPacketHandler(op, s_saved[op]);
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        NetTest::TearDown();
    }
    // Sends a request of 16-bit words after the header and waits for `answers` more frames.
    bool ask(uint16_t opcode, std::vector<uint16_t> words, size_t answers) {
        std::vector<uint8_t> f(6 + 2 * words.size(), 0);
        writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
        writeU16LE(f.data() + 2, opcode);
        for (size_t i = 0; i < words.size(); ++i) writeU16LE(f.data() + 6 + 2 * i, words[i]);
        const size_t before = s_caught.size();
        if (s_agent.sendPacket(f.data(), static_cast<uint32_t>(f.size())) != 1) return false;
        if (answers == 0) {
            const size_t read = server.received().size();
            if (!pumpUntil(server, [&] { return server.received().size() > read; })) return false;
            pumpRounds(server, 20);
            s_agent.dispatchPackets();
            return s_caught.size() == before;
        }
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_caught.size() >= before + answers;
        });
    }
    static Bytes pet(int n) { return testkit::writeMiniPetRecord(testkit::demoMiniPets()[static_cast<size_t>(n)]); }

    testkit::TestServer server;
    testkit::DemoWorld world;
};

TEST_F(DemoSkillsServer, RaisesAreHeldToLevel50AndToThePoints) {
    struct Case {
        uint16_t slot, amount;
        bool answered;
        uint16_t level;
        uint32_t pointsLeft;
    } cases[] = {
        {0, 1, true, 2, 11},     // Ember Bolt starts learned at level 1
        {0, 50, true, 13, 0},    // the eleven points left, not fifty
        {0, 1, true, 13, 0},     // no points: the level stands
        {52, 1, false, 0, 0},    // past the slots
        {2, 0, false, 0, 0},     // nothing asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " amount " << c.amount);
        ASSERT_TRUE(ask(0x1037, {c.slot, c.amount, 0}, c.answered ? 1 : 0));
        if (c.answered) EXPECT_EQ(s_caught.back(), testkit::makeSkillLevel(c.slot, c.level, c.pointsLeft));
    }
}

TEST_F(DemoSkillsServer, PinsKeepFourSlotsAndUnpinFreesOne) {
    struct Case {
        uint16_t slot, pin;
        std::array<uint8_t, 4> pinned;
    } cases[] = {
        {2, 1, {2, 255, 255, 255}}, {3, 1, {2, 3, 255, 255}}, {2, 1, {2, 3, 255, 255}},  // pinned once
        {2, 0, {255, 3, 255, 255}}, {4, 1, {4, 3, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " pin " << c.pin);
        ASSERT_TRUE(ask(0x1043, {c.slot, c.pin}, 1));
        EXPECT_EQ(s_caught.back(), testkit::makePinnedSkills(c.pinned[0], c.pinned[1], c.pinned[2], c.pinned[3]));
    }
    ASSERT_TRUE(ask(0x1043, {52, 1}, 0)) << "past the slots";
}

TEST_F(DemoSkillsServer, PetCommandsAnswerWithThePetsUpdate) {
    // Dismissed and summoned again: the pet as it was, the active places as they became.
    ASSERT_TRUE(ask(0x10bf, {35, 1, 0, 0, 0, 0, 0}, 1));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(pet(1).data(), 1, 5, 0, 0, kNoPet, 0));
    ASSERT_TRUE(ask(0x10bf, {35, 1, 1, 0, 0, 0, 0}, 1));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(pet(1).data(), 1, 5, 0, 0, 1, 0));

    // Fed: a level up (code 2 with the new level).
    Bytes cinder = pet(0);
    writeU32LE(cinder.data(), (readU32LE(cinder.data()) & ~0x7fu) | 25u);
    ASSERT_TRUE(ask(0x10bf, {36, 0, 12, 0, 0, 0, 0}, 1));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(cinder.data(), 0, 2, 25, 0, 1, 0));

    // A skill raised (code 3): word 0 a level higher, one point fewer.
    writeU16LE(cinder.data() + 30, static_cast<uint16_t>(readU16LE(cinder.data() + 30) + (1 << 11)));
    const uint32_t word1 = readU32LE(cinder.data() + 4);
    writeU32LE(cinder.data() + 4, (word1 & ~(0x7fu << 21)) | ((((word1 >> 21) & 0x7f) - 1) << 21));
    ASSERT_TRUE(ask(0x10bf, {37, 0, 0, 0, 0, 0, 0}, 1));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(cinder.data(), 0, 3, 0, 0, 1, 0));

    // Moved right: the two places swap and both are sent, the active places follow the pets.
    ASSERT_TRUE(ask(0x10bf, {42, 0, 1, 0, 0, 0, 0}, 2));
    EXPECT_EQ(s_caught[s_caught.size() - 2], testkit::makeMiniPetRecord(pet(1).data(), 0, 5, 0, 1, 0, 0));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(cinder.data(), 1, 5, 0, 1, 0, 0));

    // The pet service answers with the pet as it stands.
    ASSERT_TRUE(ask(0x109f, {1, 2}, 1));
    EXPECT_EQ(s_caught.back(), testkit::makeMiniPetRecord(cinder.data(), 1, 5, 0, 1, 0, 0));

    // A move out of the grid, an empty place and a pet past the places are not answered.
    ASSERT_TRUE(ask(0x10bf, {42, 0, 0, 0, 0, 0, 0}, 0));
    ASSERT_TRUE(ask(0x10bf, {35, 5, 1, 0, 0, 0, 0}, 0));
    ASSERT_TRUE(ask(0x10bf, {35, 16, 1, 0, 0, 0, 0}, 0));
}

}  // namespace
