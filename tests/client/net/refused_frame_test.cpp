// A refused frame is no answer: over every handler of the product's registry, a frame its
// handler refuses leaves its message not arrived and every reply code as it was before it.
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "net_fixture.h"

namespace {

constexpr int kCodes = sizeof(s_replyCodes) / sizeof(s_replyCodes[0]);

// Two answers that write reply codes, sent ahead of the frame under test in the same pass:
// the character deleted (code 0) and the login step answer (code 1).
constexpr uint16_t kCodeZeroWriter = 0x1105;
constexpr uint16_t kCodeOneWriter = 0x1112;

void append(std::vector<uint8_t>& bytes, uint16_t opcode, uint16_t length, uint32_t word = 0) {
    const size_t at = bytes.size();
    bytes.resize(at + length, 0);
    writeU16LE(bytes.data() + at, length);
    writeU16LE(bytes.data() + at + 2, opcode);
    if (length >= 10) writeU32LE(bytes.data() + at + 6, word);
}

bool arrived(uint16_t opcode) { return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] != 0; }

class RefusedFrame : public nettest::NetTest {
protected:
    struct Pass {
        bool arrived = false;
        bool codesKept = false;
    };
    // One dispatch pass through the receive path: the code writers (each but the opcode
    // under test), then a frame of `length` bytes with an all-zero body.
    Pass send(uint16_t opcode, uint16_t length) {
        std::vector<uint8_t> bytes;
        uint32_t expected[kCodes] = {};
        if (opcode != kCodeZeroWriter) {
            append(bytes, kCodeZeroWriter, 10, 0x0A0B);
            expected[0] = 0x0A0B;
        }
        if (opcode != kCodeOneWriter) {
            append(bytes, kCodeOneWriter, 10, 0x0C0D0E0F);
            expected[1] = 0x0C0D0E0F;
        }
        append(bytes, opcode, length);
        EXPECT_EQ(s_agent.takeReceived(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
        s_agent.dispatchPackets();
        return {arrived(opcode), std::memcmp(expected, s_replyCodes, sizeof expected) == 0};
    }
};

// The handlers that take a bare header (6 bytes). A handler that returned on a short frame
// without refusing it would show up here as taking the header, so a new entry is a review.
const std::set<uint16_t> kTakeABareHeader = {
    // The header is the whole message, or all the rest is optional and checked by the handler.
    0x1107, 0x1140,  // the leave order: its reason text is optional
    0x113a, 0x12e0, 0x115e, 0x11d2, 0x11f2, 0x1294, 0x1296, 0x11ca, 0x1284,
    // The numbers the dispatch deliberately ignores.
    0x1173, 0x117c, 0x11d0, 0x11ee, 0x123e, 0x124b, 0x1273, 0x1274, 0x1288, 0x128f,
    // Handed whole to the part that reads it, through a service table these tests leave
    // empty: there its decoder's frameHolds refuses, or (the character data) the handler
    // refuses what the hero's reader turned down.
    0x117d, 0x117e, 0x117f, 0x1180, 0x1181, 0x1185, 0x1261, 0x126e, 0x1310, 0x1311, 0x1312, 0x1313, 0x1315,  // party
    0x1204, 0x1208, 0x1209, 0x120d,  // the personal shop's frames
    0x123d,                          // the character data
};

// Every handler of the registry, each length from the shortest frame the framing lets
// through (6) up to the first its handler takes with a zero body: each length below that
// one, which includes one byte under each length the handler asked for on the way, is
// refused, and the reply codes written before it in the same pass stay.
TEST_F(RefusedFrame, EveryHandlerLeavesAShortFrameUnarrivedAndTheReplyCodesAsTheyWere) {
    int opcodes = 0;
    int lengthsTried = 0;
    std::set<uint16_t> tookHeader;
    for (uint32_t op = kFirstHandledOpcode; op <= kLastHandledOpcode; ++op) {
        const uint16_t opcode = static_cast<uint16_t>(op);
        if (!packetHandler(opcode)) continue;
        ++opcodes;
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << opcode);
        for (uint32_t length = kPacketHeaderSize; length <= kPacketSlotSize; ++length) {
            ++lengthsTried;
            const Pass p = send(opcode, static_cast<uint16_t>(length));
            if (p.arrived) {
                if (length == kPacketHeaderSize) tookHeader.insert(opcode);
                break;
            }
            ASSERT_TRUE(p.codesKept) << "refused at " << std::dec << length << " bytes";
        }
    }
    EXPECT_EQ(tookHeader, kTakeABareHeader);
    EXPECT_GT(opcodes, 250);
    std::printf("refused frames: %d opcodes, %d lengths tried\n", opcodes, lengthsTried);
}

// A reply that frees a request word (the shop's buy or sell, the second storage's lock, the
// personal shop's and the sign list's waits) frees it only for a frame its handler kept: one
// refused as cut short leaves the request waiting, so the next one is not sent over it. A frame
// its handler takes frees the word.
uint32_t s_pendingBits = 0;
int s_shopAnswers = 0, s_listAnswers = 0;

TEST_F(RefusedFrame, AReplyRefusedAsCutShortFreesNoRequestWord) {
    registerNpcQuestShopMessageHandlers();
    registerStorage2MessageHandlers();
    registerPersonalShopMessageHandlers();
    s_netServices.heroPendingBits = [] { return s_pendingBits; };
    s_netServices.setHeroPendingBits = [](uint32_t bits) { s_pendingBits = bits; };
    s_personalShopServices.shopAnswered = [] { ++s_shopAnswers; };
    s_personalShopServices.clearRequestWords = [] { ++s_listAnswers; };
    struct Word {
        const char* name;
        std::vector<uint16_t> opcodes;
        std::function<void()> hold;
        std::function<bool()> held;
    };
    const Word words[] = {
        {"the shop's buy or sell", {0x1160, 0x1161, 0x1162, 0x1163},
         [] { s_agent.m_npcRequestPending = 1; }, [] { return s_agent.m_npcRequestPending != 0; }},
        {"the second storage's lock", {0x11de, 0x11df, 0x11e0, 0x11e1, 0x11e8},
         [] { s_pendingBits = kStorage2Lock; }, [] { return (s_pendingBits & kStorage2Lock) != 0; }},
        {"the personal shop's waits", {0x1207, 0x1205, 0x1206, 0x120f, 0x120e},
         [] { s_shopAnswers = s_listAnswers = 0; }, [] { return s_shopAnswers == 0 && s_listAnswers == 0; }},
    };
    for (const Word& w : words) {
        for (const uint16_t opcode : w.opcodes) {
            SCOPED_TRACE(testing::Message() << w.name << ", opcode 0x" << std::hex << opcode);
            bool taken = false;
            for (uint32_t length = kPacketHeaderSize; length <= kPacketSlotSize && !taken; ++length) {
                w.hold();
                taken = send(opcode, static_cast<uint16_t>(length)).arrived;
                EXPECT_EQ(w.held(), !taken) << std::dec << length << " bytes";
            }
            EXPECT_TRUE(taken) << "no length is taken";
        }
    }
    resetNetServices();
    resetPersonalShopServices();
}

}  // namespace
