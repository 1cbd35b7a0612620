// The trade's and the storage's messages: requests as the server reads them byte for byte;
// replies decoded from raw bytes, cut frames refused; what each reply does through the
// panels' steps, and the one cancel (0x1052) a trade message that does not fit gets.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/net/messages/trade_storage_messages.h"
#include "engine/core/byte_order.h"
#include "net_fixture.h"
#include "testkit/trade_storage_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;
using testkit::Frame;

// Replaces the services behind the trade and storage handlers with recorders that append one line
// of text per call to this list, so a test delivers a frame and compares the lines and their
// order. The decode tests need none of this and call the decoders on bytes built by the testkit.
// The network tests connect to a test server first, then install the recorders, and also count the
// cancels that reach the server. The state here is shared by the whole file: installRecorders
// resets what steers the recorders, and loops clear the list before each case.
std::vector<std::string> s_events;
bool s_active = false;
// What most of the recorded steps answer: 1 for applied, 0 for a message that does not fit. A 0
// makes the handler send the cancel for an offer message, gold excepted, or end the session for a
// storage echo.
int s_stepResult = 1;
std::map<uint16_t, std::string> s_actorNames;
// Looked up with operator[], so an index that no test has set counts as not live.
std::map<uint16_t, bool> s_live;
TradeCompletedRecord s_completed;
StorageMoveRecord s_move;

void record(const std::string& e) { s_events.push_back(e); }
std::string num(uint32_t v) { return std::to_string(v); }

// Puts the shared state back to no open trade, steps that succeed and no known actors, then fills
// in the services. resetTradeStorageServices comes before the assignments so that they are made on
// top of the reset. The recorders capture nothing and read the file's variables at the time of the
// call, so a test can change s_active or s_stepResult after this has run.
void installRecorders() {
    s_events.clear();
    s_active = false;
    s_stepResult = 1;
    s_actorNames.clear();
    s_live.clear();
    NetServices& net = s_netServices;
    // The colour is written as at least six hex digits, so 0xffff appears as "00ffff" in the
    // expected lines. Even a full 32-bit value takes eight digits and a NUL, which fits the
    // buffer.
    net.printSystemMessage = [](const char* text, uint32_t colour) {
        char c[16];
        std::snprintf(c, sizeof c, "%06x", colour);
        record(std::string("line ") + text + " " + c);
    };
    net.messageBox = [](const char* text, const char*, int) { record(std::string("box ") + text); };
    // The hero is actor 7 throughout, which is why the expected notices read "notice 7".
    net.heroActorIndex = [] { return uint16_t{7}; };
    net.showActorNotice = [](uint16_t index, int text) { record("notice " + num(index) + " #" + num(text)); };
    net.actorLive = [](uint16_t index) { return s_live[index]; };
    net.queueActorRequest = [](uint16_t index) { record("queue " + num(index)); };
    resetTradeStorageServices();
    TradeStorageServices& sv = s_tradeStorageServices;
    sv.tradeActive = [] { return s_active; };
    // The count comes first so that asking for an unknown index gives null and does not add an
    // empty name to the map. The pointer belongs to the string in the map and holds only while
    // that entry is unchanged.
    sv.actorName = [](uint16_t index) { return s_actorNames.count(index) ? s_actorNames[index].c_str() : nullptr; };
    sv.tradeRequest = [](const TradeRequestRecord& r) { record(std::string("request ") + r.name); };
    sv.openTrade = [](const TradeOpenRecord& r) {
        record("open " + num(r.partnerIndex) + " " + num(r.tradeValue) + " " + num(r.value));
        return 1;
    };
    sv.ownItemAdded = [](uint16_t slot, uint16_t count) {
        record("own " + num(slot) + "x" + num(count));
        return s_stepResult;
    };
    sv.partnerItemAdded = [](const ItemInstance& item) {
        record("partner " + num(item.templateIndex()));
        return s_stepResult;
    };
    sv.goldChanged = [](uint16_t id, uint32_t gold) {
        record("gold " + num(id) + " " + num(gold));
        return s_stepResult;
    };
    sv.itemRemoved = [](uint16_t id, uint16_t slot) {
        record("removed " + num(id) + " " + num(slot));
        return s_stepResult;
    };
    sv.acceptChanged = [](uint16_t id, int level) {
        record("accept " + num(id) + " " + num(level));
        return s_stepResult;
    };
    sv.ownCountChanged = [](const TradeOwnCountRecord& r) {
        record("own count " + num(r.tradeSlot) + " " + num(r.bagSlot) + " " + num(r.count));
        return s_stepResult;
    };
    sv.partnerCountChanged = [](const TradePartnerItemRecord& r) {
        record("partner count " + num(r.tradeSlot) + " " + num(r.item.count()));
        return s_stepResult;
    };
    sv.tradeCompleted = [](const TradeCompletedRecord& r) {
        s_completed = r;
        record("completed");
    };
    sv.tradeWindowOpen = [] { return 1; };
    sv.closeTradeWindow = [] { record("close trade"); };
    sv.openStorage = [](const StorageOpenRecord& r) {
        record("storage " + num(r.sessionId) + " " + num(r.slotCount) + " " + num(r.feeRate));
        return 1;
    };
    sv.storageResultArrived = [] { record("result"); };
    sv.endWarehouseSession = [] { record("end warehouse"); };
    sv.commitWarehouse = [] { record("commit"); };
    // Keeps a copy as well as the line, because the line carries only the opcode and a test also
    // looks at the slots and the check value.
    sv.applyStorageMove = [](const StorageMoveRecord& m) {
        s_move = m;
        record("move " + num(m.opcode));
        return s_stepResult;
    };
    sv.endStorageSession = [] { record("end session"); };
}

// Gives every byte a value that tells its position: byte i is seed + i, wrapping at 256. With seed
// 0x30, byte 26 is 0x4a, so an item copied from the wrong offset or cut off early shows at either
// end of the compared range.
testkit::TradeItemBytes itemBytes(uint8_t seed) {
    testkit::TradeItemBytes b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

// ---- Replies decoded from raw bytes ----

class TradeStorageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { resetTextLogs(); }
};

// Feeds each decoder a frame whose fields have values of their own, so that two fields read in
// exchange cannot pass. One words record is reused for four kinds of message, and one partner item
// record for two, so the later checks also cover what a decoder does with a record that is already
// filled.
TEST_F(TradeStorageDecodeTest, TradeMessagesFromRawBytes) {
    TradeRequestRecord req;
    ASSERT_TRUE(decodeTradeRequest(testkit::makeTradeRequest("Brannoc").data(), req));
    EXPECT_STREQ(req.name, "Brannoc");

    TradeOpenRecord open;
    ASSERT_TRUE(decodeTradeOpen(testkit::makeTradeOpened(0x0102, 0x0304, "Mira", 0x0506).data(), open));
    EXPECT_EQ(open.partnerIndex, 0x0102);
    EXPECT_EQ(open.tradeValue, 0x0304);
    EXPECT_STREQ(open.name, "Mira");
    EXPECT_EQ(open.value, 0x0506);

    TradeWordsRecord w;
    ASSERT_TRUE(decodeTradeWords(testkit::makeTradeOwnItem(41, 0x0203).data(), w));
    EXPECT_EQ(w.first, 41);
    EXPECT_EQ(w.second, 0x0203);
    ASSERT_TRUE(decodeTradeWords(testkit::makeTradeGold(9, 0xfedcba98).data(), w));
    EXPECT_EQ(w.first, 9);
    // The top bit is set, so the amount has to be kept as an unsigned 32-bit value.
    EXPECT_EQ(w.gold, 0xfedcba98u);
    // The record still held 0x0203 from the own-item frame; 0 here shows that the decoder clears
    // the word a gold frame does not carry.
    EXPECT_EQ(w.second, 0);
    ASSERT_TRUE(decodeTradeWords(testkit::makeTradeRemoved(9, 17).data(), w));
    EXPECT_EQ(w.second, 17);
    ASSERT_TRUE(decodeTradeWords(testkit::makeTradeAccept(0x0a0b, 2).data(), w));
    EXPECT_EQ(w.first, 0x0a0b);

    TradePartnerItemRecord p;
    ASSERT_TRUE(decodeTradePartnerItem(testkit::makeTradePartnerItem(itemBytes(0x30)).data(), p));
    EXPECT_EQ(p.item.b[0], 0x30);
    EXPECT_EQ(p.item.b[26], 0x30 + 26);
    ASSERT_TRUE(decodeTradePartnerItem(testkit::makeTradePartnerCount(5, itemBytes(0x50)).data(), p));
    // This message has a trade slot in addition to the item, so the same record type is filled
    // from two layouts; the item bytes are checked again to show that they are found in both.
    EXPECT_EQ(p.tradeSlot, 5);
    EXPECT_EQ(p.item.b[0], 0x50);
    EXPECT_EQ(p.item.b[26], 0x50 + 26);

    TradeOwnCountRecord oc;
    ASSERT_TRUE(decodeTradeOwnCount(testkit::makeTradeOwnCount(3, 0x0102, 0x0304).data(), oc));
    EXPECT_EQ(oc.tradeSlot, 3);
    EXPECT_EQ(oc.bagSlot, 0x0102);
    EXPECT_EQ(oc.count, 0x0304);
}

// The two lists end by different rules. The given pairs carry no count and run to the first empty
// pair or to the table's 18 entries. The received items have an announced count, which is held
// both to the items the frame really contains and to the same 18.
TEST_F(TradeStorageDecodeTest, TheCompletionStopsAtTheFirstEmptyPairAndTheFrameEnd) {
    testkit::TradeCompletedWriter w;
    w.goldReceived = 0x01020304;
    w.goldGiven = 0x05060708;
    w.unitId = 0x090a;
    w.given = {{4, 2}, {0x0102, 0x0304}};
    w.received = {itemBytes(0x10), itemBytes(0x20)};
    TradeCompletedRecord r;
    ASSERT_TRUE(decodeTradeCompleted(testkit::makeTradeCompleted(w).data(), r));
    EXPECT_EQ(r.goldReceived, 0x01020304u);
    EXPECT_EQ(r.goldGiven, 0x05060708u);
    EXPECT_EQ(r.unitId, 0x090a);
    ASSERT_EQ(r.givenCount, 2);
    EXPECT_EQ(r.given[1].bagSlot, 0x0102);
    EXPECT_EQ(r.given[1].count, 0x0304);
    ASSERT_EQ(r.receivedCount, 2);
    EXPECT_EQ(r.received[1].b[0], 0x20);
    EXPECT_EQ(r.received[1].b[26], 0x20 + 26);

    // Five announced, two in the frame; or twenty in a frame that holds them: 18 at most.
    w.announced = 5;
    ASSERT_TRUE(decodeTradeCompleted(testkit::makeTradeCompleted(w).data(), r));
    EXPECT_EQ(r.receivedCount, 2);
    // With -1 the writer announces the number of items it was given, here 20, so now the table's
    // size is the limit and not the end of the frame.
    w.announced = -1;
    w.received.assign(20, itemBytes(1));
    ASSERT_TRUE(decodeTradeCompleted(testkit::makeTradeCompleted(w).data(), r));
    EXPECT_EQ(r.receivedCount, kTradeSides);
    // Eighteen given pairs fill the table with no end mark.
    w.given.assign(18, {1, 1});
    ASSERT_TRUE(decodeTradeCompleted(testkit::makeTradeCompleted(w).data(), r));
    EXPECT_EQ(r.givenCount, kTradeSides);
}

TEST_F(TradeStorageDecodeTest, StorageMessagesFromRawBytes) {
    testkit::StorageRecordWriter rw;
    rw.name = "Quay Store";
    rw.gold = 777;
    const std::vector<uint8_t> record = testkit::makeStorageRecord(rw);
    StorageOpenRecord open;
    const Frame o = testkit::makeStorageOpened(record, 0x0102, 40, 500);
    ASSERT_TRUE(decodeStorageOpen(o.data(), open));
    // The record is not copied: the pointer leads into the frame, 8 bytes from its start. It is
    // good only as long as the frame lives, which is why this frame has a name of its own.
    EXPECT_EQ(open.record, o.data() + 8);
    EXPECT_EQ(std::memcmp(open.record, record.data(), record.size()), 0);
    EXPECT_EQ(open.sessionId, 0x0102);
    EXPECT_EQ(open.slotCount, 40);
    EXPECT_EQ(open.feeRate, 500);
    // More usable slots than the storage has are held to its 96.
    ASSERT_TRUE(decodeStorageOpen(testkit::makeStorageOpened(record, 1, 0xffff, 0).data(), open));
    // 0xffff becomes 96. Only this copied number may be read now, as the frame that open.record
    // points into was a temporary and ended with the statement above.
    EXPECT_EQ(open.slotCount, kStorageSlots);

    // One record type serves six opcodes. Item moves and swaps fill the slots a and b and leave
    // the amount 0; gold moves fill the amount and leave both slots 0. The writers take the check
    // value in different places, first for a move and last for a swap. Values such as 0xfffffffe
    // and 0x80000001 show that nothing is treated as signed.
    const struct {
        Frame frame;
        uint32_t check;
        uint16_t a, b;
        uint32_t amount;
    } moves[] = {
        {testkit::makeStorageItemMove(0x11be, 0xa1b2c3d4, 101, 95), 0xa1b2c3d4, 101, 95, 0},
        {testkit::makeStorageGoldMove(0x11bf, 0x01020304, 0xfffffffe), 0x01020304, 0, 0, 0xfffffffe},
        {testkit::makeStorageItemMove(0x11c0, 5, 41, 0), 5, 41, 0, 0},
        {testkit::makeStorageGoldMove(0x11c1, 6, 100), 6, 0, 0, 100},
        {testkit::makeStorageSwap(0x11c2, 3, 4, 0x80000001), 0x80000001, 3, 4, 0},
        {testkit::makeStorageSwap(0x11c3, 40, 41, 7), 7, 40, 41, 0},
    };
    for (const auto& m : moves) {
        // A new record for each frame, so a field left over from the previous one cannot satisfy a
        // check.
        StorageMoveRecord r;
        ASSERT_TRUE(decodeStorageMove(m.frame.data(), r));
        const uint16_t opcode = readU16LE(m.frame.data() + 2);
        EXPECT_EQ(r.opcode, opcode);
        EXPECT_EQ(r.check, m.check) << std::hex << opcode;
        EXPECT_EQ(r.a, m.a) << std::hex << opcode;
        EXPECT_EQ(r.b, m.b) << std::hex << opcode;
        EXPECT_EQ(r.amount, m.amount) << std::hex << opcode;
    }
}

// Finds the exact minimum for each message: the whole frame is accepted and the same frame one
// byte shorter is refused. The frames with lists or names are built with as little in them as the
// writer allows or needs, so that the missing byte belongs to the fixed part.
TEST_F(TradeStorageDecodeTest, FramesCutShortOfTheirFixedPartAreRefused) {
    TradeRequestRecord req;
    TradeOpenRecord open;
    TradeWordsRecord w;
    TradePartnerItemRecord p;
    TradeOwnCountRecord oc;
    TradeCompletedRecord done;
    StorageOpenRecord so;
    StorageMoveRecord m;
    uint16_t code;
    const std::vector<uint8_t> record = testkit::makeStorageRecord({});
    // The decoders take different record types, so each is wrapped in a function with one common
    // signature. The wrappers hold references to the records declared above, which therefore have
    // to stay in scope until the loop has finished.
    const struct {
        Frame whole;
        std::function<bool(const uint8_t*)> decode;
    } cases[] = {
        {testkit::makeTradeRequest("A"), [&](const uint8_t* f) { return decodeTradeRequest(f, req); }},
        {testkit::makeTradeCode(0x1191, 1), [&](const uint8_t* f) { return decodeTradeCode(f, code); }},
        {testkit::makeTradeOpened(1, 2, "A", 3), [&](const uint8_t* f) { return decodeTradeOpen(f, open); }},
        {testkit::makeTradeOwnItem(1, 2), [&](const uint8_t* f) { return decodeTradeWords(f, w); }},
        {testkit::makeTradeGold(1, 2), [&](const uint8_t* f) { return decodeTradeWords(f, w); }},
        {testkit::makeTradeRemoved(1, 2), [&](const uint8_t* f) { return decodeTradeWords(f, w); }},
        {testkit::makeTradeAccept(1, 1), [&](const uint8_t* f) { return decodeTradeWords(f, w); }},
        {testkit::makeTradePartnerItem(itemBytes(1)), [&](const uint8_t* f) { return decodeTradePartnerItem(f, p); }},
        {testkit::makeTradePartnerCount(1, itemBytes(1)), [&](const uint8_t* f) { return decodeTradePartnerItem(f, p); }},
        {testkit::makeTradeOwnCount(1, 2, 3), [&](const uint8_t* f) { return decodeTradeOwnCount(f, oc); }},
        {testkit::makeTradeCompleted({}), [&](const uint8_t* f) { return decodeTradeCompleted(f, done); }},
        {testkit::makeStorageOpened(record, 1, 2, 3), [&](const uint8_t* f) { return decodeStorageOpen(f, so); }},
        {testkit::makeStorageItemMove(0x11be, 1, 2, 3), [&](const uint8_t* f) { return decodeStorageMove(f, m); }},
        {testkit::makeStorageSwap(0x11c3, 1, 2, 3), [&](const uint8_t* f) { return decodeStorageMove(f, m); }},
    };
    for (const auto& c : cases) {
        const uint16_t opcode = readU16LE(c.whole.data() + 2);
        EXPECT_TRUE(c.decode(c.whole.data())) << std::hex << opcode;
        EXPECT_FALSE(c.decode(testkit::cutFrame(c.whole, c.whole.size() - 1).data())) << std::hex << opcode;
    }
}

// ---- Requests and what the replies do, on loopback ----

class TradeStorageNetTest : public nettest::NetTest {
protected:
    // The recorders go in last, since installing them empties the event list: whatever the base
    // set-up or the connection did leaves no line behind for a test to trip over.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
        installRecorders();
    }
    void TearDown() override {
        resetTradeStorageServices();
        NetTest::TearDown();
    }
    // Pumps until the server has more frames of this opcode than were already accounted for, then
    // takes the newest and marks all of them as seen. A second request with the same opcode
    // therefore waits for its own frame. If none has ever come, the result is empty and the size
    // check of the caller fails.
    Frame received(uint16_t opcode) {
        pumpUntil(server, [&] { return server.countOf(opcode) > seen[opcode]; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        seen[opcode] = server.countOf(opcode);
        Frame f = r->plain;
        // Bytes 4 and 5 are cleared so that the returned frame does not depend on them; the body
        // starts at byte 6.
        f[4] = f[5] = 0;
        return f;
    }
    // The cancels the client sent for the frames delivered since the last call.
    int cancelsSent() {
        // A fixed number of rounds, as there is no condition to wait for when the right answer is
        // that no cancel was sent.
        pumpRounds(server, 12);
        const int n = server.countOf(0x1052) - seen[0x1052];
        seen[0x1052] = server.countOf(0x1052);
        return n;
    }
    testkit::TestServer server;
    // The number of frames of each opcode already accounted for. Both helpers move it forward, and
    // an opcode not met before starts at 0.
    std::map<uint16_t, int> seen;
};

// Sends every request through the agent and compares what the server received with bytes written
// out by hand, so a mistake shared by a writer and a reader cannot hide.
TEST_F(TradeStorageNetTest, RequestsAsTheServerReadsThem) {
    // A name that fills the field leaves room for its NUL: 17 bytes go.
    const std::string longName(20, 'N');
    // The invite's body is the actor index followed by an 18-byte name field, 20 bytes in all,
    // with zeros behind the name.
    Frame invite = testkit::wordsLE({0x0102});
    invite.resize(2 + 18, 0);
    std::memcpy(invite.data() + 2, "Mira", 4);
    Frame answer(18, 0);
    std::memset(answer.data(), 'N', 17);
    answer.push_back(1);
    answer.push_back(0);
    // The order of the arguments is not the order on the wire. sendTradeSetCount(5, 40, 0x0102)
    // puts 40 before 5, and the storage requests take the session first but send it near the end,
    // after the check value. In the moves, two zero bytes come before the check value; in the two
    // swaps the slots come first and the zeros follow them.
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        Frame body;  // from byte 6
    } cases[] = {
        {0x1050, [] { return s_agent.sendTradeInvite("Mira", 0x0102); }, invite},
        {0x1051, [&] { return s_agent.sendTradeRequestAnswer(longName.c_str(), 1); }, answer},
        {0x1052, [] { return s_agent.sendTradeCancel(); }, {}},
        {0x1053, [] { return s_agent.sendTradeAddItem(41, 0x0203); }, {41, 0, 3, 2}},
        {0x1054, [] { return s_agent.sendTradeSlotClick(17); }, {17, 0}},
        {0x1055, [] { return s_agent.sendTradeGold(0x01020304); }, {0, 0, 4, 3, 2, 1}},
        {0x1056, [] { return s_agent.sendTradeAccept(); }, {}},
        {0x1057, [] { return s_agent.sendTradeConfirm(0xcafef00d); }, {0, 0, 0x0d, 0xf0, 0xfe, 0xca}},
        {0x1058, [] { return s_agent.sendTradeSetCount(5, 40, 0x0102); }, {40, 0, 5, 0, 2, 1}},
        {0x105d, [] { return s_agent.sendStorageDepositItem(0x0a0b, 101, 95, 0x11223344); },
         {0, 0, 0x44, 0x33, 0x22, 0x11, 101, 0, 95, 0, 0x0b, 0x0a, 0, 0}},
        {0x105e, [] { return s_agent.sendStorageDepositGold(0x0a0b, 0x01020304, 0x55667788); },
         {0, 0, 0x88, 0x77, 0x66, 0x55, 4, 3, 2, 1, 0x0b, 0x0a, 0, 0}},
        {0x105f, [] { return s_agent.sendStorageTake(0x0a0b, 3, 4, 0xfffffffe); },
         {0, 0, 0xfe, 0xff, 0xff, 0xff, 3, 0, 4, 0, 0x0b, 0x0a, 0, 0}},
        {0x1060, [] { return s_agent.sendStorageWithdrawGold(7, 100, 1); }, {0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 7, 0, 0, 0}},
        {0x1061, [] { return s_agent.sendStorageSwapSlots(7, 1, 2, 0x01020304); },
         {1, 0, 2, 0, 0, 0, 4, 3, 2, 1, 7, 0, 0, 0}},
        {0x1062, [] { return s_agent.sendStorageSwapBagSlots(7, 40, 41, 9); }, {40, 0, 41, 0, 0, 0, 9, 0, 0, 0, 7, 0, 0, 0}},
        {0x1063, [] { return s_agent.sendStorageConfirm(0x0a0b, 0x01020304); }, {0, 0, 4, 3, 2, 1, 0x0b, 0x0a, 0, 0}},
        {0x1064, [] { return s_agent.sendStorageClose(); }, {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.send(), 1) << std::hex << c.opcode;
        const Frame f = received(c.opcode);
        ASSERT_EQ(f.size(), 6 + c.body.size()) << std::hex << c.opcode;
        EXPECT_EQ(readU16LE(f.data()), f.size());
        EXPECT_EQ(Frame(f.begin() + 6, f.end()), c.body) << std::hex << c.opcode;
    }
}

// No trade is open, because s_active is false after installRecorders. Each of the eight offer
// messages must then be answered with one cancel and must not reach its step at all, so the event
// list stays empty.
TEST_F(TradeStorageNetTest, WithoutAnOpenTradeOfferMessagesAreCancelledOnce) {
    const Frame offers[] = {
        testkit::makeTradeOwnItem(1, 1),        testkit::makeTradePartnerItem(itemBytes(1)),
        testkit::makeTradeGold(7, 5),           testkit::makeTradeRemoved(7, 0),
        testkit::makeTradeAccept(7, 1),         testkit::makeTradeAccept(7, 2),
        testkit::makeTradeOwnCount(0, 1, 1),    testkit::makeTradePartnerCount(0, itemBytes(1)),
    };
    for (const Frame& f : offers) {
        s_events.clear();
        deliverFrame(f);
        EXPECT_EQ(cancelsSent(), 1) << std::hex << readU16LE(f.data() + 2);
        EXPECT_TRUE(s_events.empty()) << std::hex << readU16LE(f.data() + 2);
    }
    // The request, the results and the completion stand outside a trade.
    deliverFrame(testkit::makeTradeRequest("Mira"));
    deliverFrame(testkit::makeTradeCode(0x1191, 0));
    // Code 10 of this message does nothing, so the four frames here leave only three lines.
    deliverFrame(testkit::makeTradeCode(0x119a, 10));
    deliverFrame(testkit::makeTradeCompleted({}));
    EXPECT_EQ(cancelsSent(), 0);
    EXPECT_EQ(s_events, (std::vector<std::string>{"request Mira", "line #322 00ffff", "completed"}));
}

TEST_F(TradeStorageNetTest, OfferMessagesThatDoNotFitCancelAndKeepTheirStep) {
    s_active = true;
    // A step's line is expected even where a cancel follows: the handler calls the step first and
    // goes by its result. Slot 18 also reaches the step, so the range is the step's to judge. The
    // item bytes count up from 0, which makes the template 5 x 256 + 4 = 1284 from bytes 4 and 5,
    // and the count 6.
    const struct {
        Frame frame;
        int stepResult;
        std::vector<std::string> events;
        int cancels;
    } cases[] = {
        {testkit::makeTradeOwnItem(4, 3), 1, {"own 4x3"}, 0},
        {testkit::makeTradeOwnItem(4, 3), 0, {"own 4x3"}, 1},
        {testkit::makeTradePartnerItem(itemBytes(0)), 0, {"partner 1284"}, 1},
        // Gold for an actor of neither side is not refused.
        {testkit::makeTradeGold(99, 5), 0, {"gold 99 5"}, 0},
        {testkit::makeTradeRemoved(7, 17), 1, {"removed 7 17"}, 0},
        {testkit::makeTradeRemoved(7, 18), 0, {"removed 7 18"}, 1},
        {testkit::makeTradeAccept(8, 1), 1, {"accept 8 1"}, 0},
        {testkit::makeTradeAccept(8, 2), 0, {"accept 8 2"}, 1},
        {testkit::makeTradeOwnCount(2, 40, 9), 0, {"own count 2 40 9"}, 1},
        {testkit::makeTradeOwnCount(18, 40, 9), 0, {"own count 18 40 9"}, 1},
        {testkit::makeTradePartnerCount(17, itemBytes(0)), 1, {"partner count 17 6"}, 0},
        {testkit::makeTradePartnerCount(18, itemBytes(0)), 0, {"partner count 18 6"}, 1},
    };
    for (const auto& c : cases) {
        s_events.clear();
        s_stepResult = c.stepResult;
        deliverFrame(c.frame);
        const uint16_t opcode = readU16LE(c.frame.data() + 2);
        EXPECT_EQ(s_events, c.events) << std::hex << opcode;
        EXPECT_EQ(cancelsSent(), c.cancels) << std::hex << opcode;
    }
}

// Opening does not depend on s_active, which stays false here. The name must match in full but not
// in case: "mIRA" opens the trade with Mira, "Mirabel" does not. An actor that is not live is also
// queued for a request, while index 2048 is cancelled without one.
TEST_F(TradeStorageNetTest, TheOpenMessageNeedsTheLiveActorOfThatName) {
    s_live[12] = true;
    s_actorNames[12] = "Mira";
    s_live[13] = false;
    const struct {
        Frame frame;
        std::vector<std::string> events;
        int cancels;
    } cases[] = {
        {testkit::makeTradeOpened(12, 3, "mIRA", 4), {"open 12 3 4"}, 0},
        {testkit::makeTradeOpened(12, 3, "Mirabel", 4), {}, 1},
        {testkit::makeTradeOpened(13, 3, "Mira", 4), {"queue 13"}, 1},
        {testkit::makeTradeOpened(2048, 3, "Mira", 4), {}, 1},
    };
    for (const auto& c : cases) {
        s_events.clear();
        deliverFrame(c.frame);
        EXPECT_EQ(s_events, c.events) << c.events.size();
        EXPECT_EQ(cancelsSent(), c.cancels);
    }
}

// The same number means different things in the two messages: code 9 is a system line for 0x1191
// and a notice on the hero for 0x119a. For 13 to 16 the window closes before the notice appears,
// and that order is part of the check. Codes without an entry, such as 19, pass silently.
TEST_F(TradeStorageNetTest, TradeResultCodes) {
    const struct {
        uint16_t opcode, code;
        std::vector<std::string> events;
    } cases[] = {
        {0x1191, 0, {"line #322 00ffff"}},    {0x1191, 5, {"line #327 00ffff"}},
        {0x1191, 6, {"line #349 00ffff"}},    {0x1191, 7, {"line #420 00ffff"}},
        {0x1191, 8, {"box #745"}},            {0x1191, 9, {"line #1640 00ffff"}},
        {0x1191, 10, {}},                     {0x119a, 9, {"notice 7 #1245"}},
        {0x119a, 10, {}},                     {0x119a, 11, {"box #656"}},
        {0x119a, 12, {"box #657"}},           {0x119a, 13, {"close trade", "notice 7 #328"}},
        {0x119a, 14, {"close trade", "notice 7 #328"}},
        {0x119a, 15, {"close trade", "notice 7 #332"}},
        {0x119a, 16, {"close trade", "notice 7 #333"}},
        {0x119a, 17, {"notice 7 #1214"}},     {0x119a, 18, {"notice 7 #2141"}},
        {0x119a, 19, {}},
    };
    for (const auto& c : cases) {
        s_events.clear();
        deliverFrame(testkit::makeTradeCode(c.opcode, c.code));
        EXPECT_EQ(s_events, c.events) << std::hex << c.opcode << std::dec << " code " << c.code;
    }
    // One count after the loop is enough, since it covers every frame delivered in this test.
    EXPECT_EQ(cancelsSent(), 0);
}

// Goes through codes 0 to 16. The arrival of the result is reported before anything else, and also
// for the codes that show nothing (2, 11, 12 and 16), so a waiting panel is released whatever the
// answer was. Codes 3 and 5 then end the warehouse session, and 4 commits it.
TEST_F(TradeStorageNetTest, StorageResultCodesClearTheWaitFirst) {
    const struct {
        uint16_t code;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"line #395 ffffff"}},
        {1, {"line #399 ffffff"}},
        {2, {}},
        {3, {"line #401 ffffff", "end warehouse"}},
        {4, {"line #402 ffffff", "commit"}},
        {5, {"line #403 ffffff", "end warehouse"}},
        {6, {"line #419 ffffff"}},
        {7, {"line #588 ffffff"}},
        {8, {"box #656"}},
        {9, {"box #657"}},
        {10, {"line #776 ffffff"}},
        {11, {}},
        {12, {}},
        {13, {"box #2132"}},
        {14, {"line #397 ffffff"}},
        {15, {"line #398 ffffff"}},
        {16, {}},
    };
    for (const auto& c : cases) {
        s_events.clear();
        deliverFrame(testkit::makeTradeCode(0x11a8, c.code));
        // Every case shares this first line, so the table lists only what follows it.
        std::vector<std::string> expected{"result"};
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(s_events, expected) << "code " << c.code;
    }
}

// Covers a visit from its opening to its end. The session 0x0a0b is printed as 2571 and the 200
// announced slots are held to 96. The first echo is applied because the step still answers 1; the
// second gets 0, and only then does the session end.
TEST_F(TradeStorageNetTest, AStorageEchoThatCannotApplyEndsTheSession) {
    deliverFrame(testkit::makeStorageOpened(testkit::makeStorageRecord({}), 0x0a0b, 200, 500));
    EXPECT_EQ(s_events, (std::vector<std::string>{"storage 2571 96 500"}));
    s_events.clear();
    deliverFrame(testkit::makeStorageSwap(0x11c2, 1, 2, 0x1234));
    EXPECT_EQ(s_move.a, 1);
    EXPECT_EQ(s_move.b, 2);
    EXPECT_EQ(s_move.check, 0x1234u);
    s_stepResult = 0;
    deliverFrame(testkit::makeStorageGoldMove(0x11c1, 5, 6));
    // The opcodes are printed in decimal: 4546 is 0x11c2 and 4545 is 0x11c1.
    EXPECT_EQ(s_events, (std::vector<std::string>{"move 4546", "move 4545", "end session"}));
    // A cut echo is not applied and does not end the visit either.
    s_events.clear();
    // The step still answers 0 here, so if this frame got through, both a move and an end of
    // session would be recorded.
    deliverFrame(testkit::cutFrame(testkit::makeStorageItemMove(0x11be, 1, 2, 3), 15));
    EXPECT_TRUE(s_events.empty());
}

}  // namespace
