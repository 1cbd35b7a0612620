// NPC dialogue, NPC shop, delivery and quest-slot messages: requests as the server reads them
// byte for byte with the shop lock; replies decoded from the writers' frames, cut frames and
// counts beyond the frame or the client's tables; the handlers' order and the lock's release.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/net/messages/npc_quest_shop_messages.h"
#include "engine/core/byte_order.h"
#include "net_fixture.h"
#include "testkit/npc_shop_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;
using testkit::Frame;

// Shared log of what the hooks reported, in call order. The tests compare the whole list, so
// order, repeats and missing steps all count; each user clears it first.
std::vector<std::string> s_events;
// The frame number the client sees through the frameCounter hook, so a test can choose the value
// the shop lock is taken with.
uint32_t s_frame = 0;

void record(const std::string& e) { s_events.push_back(e); }

// Sends real requests over a loopback connection and looks at what the server received. The
// system-message and frame-counter hooks go in only after the connection stands and the log is
// cleared, so the log holds just what the test itself causes.
class NpcShopRequestsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
        s_events.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            char c[16];
            // The colour is written as at least six hex digits, so white reads ffffff in the
            // expected lines. Sixteen bytes hold the eight digits a 32-bit value can need.
            std::snprintf(c, sizeof c, "%06x", colour);
            record(std::string("line ") + text + " " + c);
        };
        s_netServices.frameCounter = [] { return s_frame; };
        resetNpcQuestShopServices();
    }
    // Waits until the server has more frames of this opcode than at the last call, then returns
    // the latest one in plain form. An empty frame means none came, and the size check of the
    // caller then fails.
    Frame received(uint16_t opcode) {
        pumpUntil(server, [&] { return server.countOf(opcode) > seen[opcode]; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        seen[opcode] = server.countOf(opcode);
        Frame f = r->plain;
        // Clears the last two of the six header bytes, so comparisons do not depend on what the
        // sender put there; expected frames carry zeros in their place.
        f[4] = f[5] = 0;
        return f;
    }
    testkit::TestServer server;
    // Frames already taken per opcode. A missing opcode reads as 0, so the first call waits for
    // the first frame.
    std::map<uint16_t, int> seen;
};

TEST_F(NpcShopRequestsTest, LayoutsAsTheServerReadsThem) {
    const uint16_t batch[3] = {0x0102, 0x0304, 0xffff};
    Frame batchBody = testkit::wordsLE({3, 0x0102, 0x0304, 0xffff});
    // The batch has a fixed size whatever the count: the count and three ids take 8 bytes, and the
    // rest up to 66 must arrive as zeros.
    batchBody.resize(66, 0);
    Frame textBody = testkit::wordsLE({0x0a0b, 0x0c0d, 7});
    const std::string first = "Harbour", second = std::string(120, 'w');
    // The two texts travel in fixed fields of 26 and 102 bytes padded with zeros. With the three
    // words before them the body is 6 + 26 + 102 = 134 bytes.
    Frame firstField(26, 0), secondField(102, 0);
    std::memcpy(firstField.data(), first.data(), first.size());
    // Of the 120 letters 101 fit, so this case also checks that a text too long for its field is
    // cut and not refused.
    std::memcpy(secondField.data(), second.data(), 101);  // the last byte stays the terminator
    textBody.insert(textBody.end(), firstField.begin(), firstField.end());
    textBody.insert(textBody.end(), secondField.begin(), secondField.end());
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        Frame body;
    } cases[] = {
        {0x1040, [] { return s_agent.sendNpcChoice(5, 0x0a0b, 2, 0x0c0d); }, testkit::wordsLE({5, 0x0a0b, 2, 0x0c0d})},
        {0x1041, [] { return s_agent.sendNpcShopBuy(3, 4, 17, 0, 99, 1, 1); },
         testkit::wordsLE({3, 4, 17, 0, 99, 1, 1})},
        {0x106a, [] { return s_agent.sendQuestJournalAnswer(2, 0x3ff); }, testkit::wordsLE({2, 0x3ff})},
        {0x10a5, [] { return s_agent.sendCarrotShopBuy(8, 9); }, testkit::wordsLE({8, 9})},
        {0x10b0, [&] { return s_agent.sendIdBatch(batch, 3); }, batchBody},
        {0x10b4, [] { return s_agent.sendDeferredReply(0xbeef); }, testkit::wordsLE({0xbeef})},
        {0x10bc, [&] { return s_agent.sendPanel35Text(0x0a0b, 0x0c0d, 7, first.c_str(), second.c_str()); }, textBody},
    };
    for (const auto& c : cases) {
        // A buy leaves the lock set and no answer comes in this loop, so it is cleared by hand to
        // keep one case from deciding the next.
        s_agent.m_npcRequestPending = 0;
        ASSERT_EQ(c.send(), 1) << std::hex << c.opcode;
        const Frame f = received(c.opcode);
        // Asserts the size before the slice below, which needs at least the 6 header bytes to be
        // there.
        ASSERT_EQ(f.size(), 6 + c.body.size()) << std::hex << c.opcode;
        EXPECT_EQ(Frame(f.begin() + 6, f.end()), c.body) << std::hex << c.opcode;
    }
}

TEST_F(NpcShopRequestsTest, TheShopLockAllowsOneBuyOrSellUntilAnAnswer) {
    s_frame = 0x80000000u;  // a frame count whose low 31 bits are 0 must still lock
    ASSERT_EQ(s_agent.sendNpcShopSell(3, 4, 12, 0xabcd, 77, 5, 0), 1);
    EXPECT_NE(s_agent.m_npcRequestPending, 0);
    // The whole frame, header included: the length 20 is 6 header bytes plus seven words, and the
    // opcode 0x1042 goes low byte first.
    EXPECT_EQ(received(0x1042), testkit::joinFrames(Frame{20, 0, 0x42, 0x10, 0, 0},
                                                    testkit::wordsLE({3, 4, 12, 0xabcd, 77, 5, 0})));
    EXPECT_EQ(s_agent.sendNpcShopBuy(1, 2, 3, 0, 1, 0, 0), 0);
    EXPECT_EQ(s_agent.sendNpcShopSell(1, 2, 3, 4, 5, 6, 0), 0);
    // A refused request returns 0 and prints one line: #158 for the buy, then #160 for the sell.
    EXPECT_EQ(s_events, (std::vector<std::string>{"line #158 ffffff", "line #160 ffffff"}));
    // Each of the four answers frees the lock.
    for (const Frame& answer : {testkit::makeNpcDelivery(1, 0, 0xffff, 0, {}), testkit::makeNpcBuyResult(0, 0),
                                testkit::makeNpcSale(0, 0, 0, 0), testkit::makeNpcShopResult(0)}) {
        // The lock is set by hand before each answer, so each of the four has to release it on its
        // own.
        s_agent.m_npcRequestPending = 1;
        deliverFrame(answer);
        EXPECT_EQ(s_agent.m_npcRequestPending, 0) << std::hex << readU16LE(answer.data() + 2);
    }
    ASSERT_EQ(s_agent.sendNpcShopBuy(1, 2, 3, 1, 1, 0, 1), 1);
    // The frame count is still 0x80000000, and even so the lock comes out as 1 and not as 0, which
    // would read as free.
    EXPECT_EQ(s_agent.m_npcRequestPending, 1);
    // The refused sell was tried before this buy on the same connection, so had it been sent it
    // would have arrived by now. One 0x1042 therefore means only the first sell went out.
    pumpUntil(server, [&] { return server.countOf(0x1041) == 1; });
    EXPECT_EQ(server.countOf(0x1042), 1);
}

TEST_F(NpcShopRequestsTest, ShortTextsAndEmptyBatchesSendNothing) {
    // Each call has one text that is too short, the first here and the second below, so both are
    // checked separately. Four characters are refused, while the seven of Harbour are sent in the
    // layout test.
    EXPECT_EQ(s_agent.sendPanel35Text(1, 2, 3, "four", "long enough"), 0);
    EXPECT_EQ(s_agent.sendPanel35Text(1, 2, 3, "long enough", ""), 0);
    EXPECT_EQ(s_agent.sendIdBatch(nullptr, 0), 0);
    // Gives a request sent by mistake ten rounds to arrive; counting at once would find 0 either
    // way.
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x10bc), 0);
    EXPECT_EQ(server.countOf(0x10b0), 0);
}

// ---- Decoders ----

TEST(NpcShopDecodeTest, DialogueTextsAndChoices) {
    // One record is reused for all the decodes, so each has to replace what the last one left: the
    // frame without choices must bring the count from 2 back to 0.
    static NpcDialogRecord r;
    ASSERT_TRUE(decodeNpcDialog(testkit::makeNpcDialog(5, 7, 9, 2, "Hello", {"Buy", "Leave"}).data(), r));
    EXPECT_EQ(r.npcIndex, 5);
    EXPECT_EQ(r.valueB, 7);
    EXPECT_EQ(r.valueA, 9);
    EXPECT_EQ(r.kind, 2);
    EXPECT_STREQ(r.text, "Hello");
    ASSERT_EQ(r.choiceCount, 2);
    // The decoder puts the number in front, counting from 1, so the text is ready to show and is
    // not the raw choice.
    EXPECT_STREQ(r.choices[0], "<b>1<b>) Buy");
    EXPECT_STREQ(r.choices[1], "<b>2<b>) Leave");
    // No choices: the main text alone.
    ASSERT_TRUE(decodeNpcDialog(testkit::makeNpcDialog(5, 7, 9, 1, "Alone", {}).data(), r));
    EXPECT_EQ(r.choiceCount, 0);
    EXPECT_STREQ(r.text, "Alone");
    // Long texts are cut: 2047 characters, choice lines of 255 with their number; more choices
    // announced than sent are not read past the frame.
    ASSERT_TRUE(decodeNpcDialog(
        testkit::makeNpcDialog(1, 0, 0, 0, std::string(3000, 'x'), {std::string(400, 'c')}, 9).data(), r));
    EXPECT_EQ(std::strlen(r.text), 2047u);
    ASSERT_EQ(r.choiceCount, 1);
    // The number prefix takes 9 of the 255 characters, which leaves 246 of the 400 sent.
    EXPECT_EQ(std::strlen(r.choices[0]), 255u);
    // A main text without its end: shown up to the frame's end, no choices.
    Frame open = testkit::makeNpcDialog(1, 0, 0, 0, "abc", {"x"});
    // Bytes 16 to 18 hold the three letters, so a cut at 19 removes the terminator and all that
    // follows. The decoder must stop at the frame's end and close the string itself.
    open = testkit::cutFrame(open, 19);
    ASSERT_TRUE(decodeNpcDialog(open.data(), r));
    EXPECT_STREQ(r.text, "abc");
    EXPECT_EQ(r.choiceCount, 0);
    EXPECT_FALSE(decodeNpcDialog(testkit::makeFrame(0x115c, 15).data(), r));
}

TEST(NpcShopDecodeTest, ShopRowsTermsAndCounts) {
    // Writes the terms through the writer's separate settings and reads them back partly packed,
    // as words with several fields.
    static NpcShopRecord r;
    testkit::NpcShopWriter w;
    w.valueA = 3;
    w.valueB = 4;
    w.secondCurrency = true;
    w.formulaPrice = true;
    w.priceFactor = 12;
    w.sellValue = 50;
    w.currencyTemplate = 4237;
    w.viewOnly = true;
    w.requestFlag = true;
    w.rows = {testkit::shopItem(1, 1, 100), testkit::shopItem(2, 5, 0xffffffff)};
    ASSERT_TRUE(decodeNpcShop(testkit::makeNpcShop(w).data(), r));
    EXPECT_EQ(r.valueA, 3);
    EXPECT_EQ(r.valueB, 4);
    EXPECT_TRUE(r.secondCurrency());
    EXPECT_EQ(r.announced(), 2);
    // Bit 0 is the formula flag and the factor starts at bit 1, so the word is 1 + 24 = 25.
    EXPECT_EQ(r.priceWord, 1 | 12 << 1);
    EXPECT_EQ(r.sellValue, 50);
    EXPECT_EQ(r.kept, 0x5a5a);
    EXPECT_EQ(r.currencyTemplate, 4237);
    // View-only and the request flag are the two low bits; with both set the word is 3.
    EXPECT_EQ(r.flagsWord, 3);
    EXPECT_EQ(r.keptBytes[31], 31);
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.rows[1].serial(), 0xffffffffu);
    EXPECT_EQ(r.rows[1].templateIndex(), 2);
    // Announced beyond the frame: only whole rows inside it.
    w.announced = 0x7fff;
    // The head is 56 bytes and a row 27. This cut leaves one whole row and 26 bytes of the second,
    // which is dropped.
    ASSERT_TRUE(decodeNpcShop(testkit::cutFrame(testkit::makeNpcShop(w), 56 + 27 + 26).data(), r));
    EXPECT_EQ(r.rowCount, 1);
    // One byte less than the head refuses the frame altogether, whereas a cut among the rows only
    // shortens the list.
    EXPECT_FALSE(decodeNpcShop(testkit::cutFrame(testkit::makeNpcShop(w), 55).data(), r));
}

TEST(NpcShopDecodeTest, FixedLayouts) {
    static NpcShopTemplatesRecord t;
    // Forty templates are both announced and present, so here the client's table sets the limit.
    // In the next frame five are announced and two present, so the frame does.
    ASSERT_TRUE(decodeNpcShopTemplates(testkit::makeNpcShopTemplates(std::vector<uint16_t>(40, 7), 40).data(), t));
    EXPECT_EQ(t.count, kNpcShopTemplateMax);
    ASSERT_TRUE(decodeNpcShopTemplates(testkit::makeNpcShopTemplates({1, 2}, 5).data(), t));
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.templates[1], 2);

    static NpcDeliveryRecord d;
    ASSERT_TRUE(decodeNpcDelivery(
        testkit::makeNpcDelivery(250, 3, 0xfffe, 123456, {testkit::shopItem(9, 2), testkit::shopItem(9, 2)}, 4).data(),
        d));
    EXPECT_EQ(d.unitPrice, 250u);
    EXPECT_EQ(d.flags, 3);
    EXPECT_EQ(d.currency, 0xfffe);
    EXPECT_EQ(d.balance, 123456u);
    EXPECT_EQ(d.announced, 4);
    // Four items are announced and two sent; the record keeps both numbers, and only the first
    // count items were filled by this decode.
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(d.items[1].templateIndex(), 9);

    NpcBuyResultRecord b;
    ASSERT_TRUE(decodeNpcBuyResult(testkit::makeNpcBuyResult(0xfedcba98, 7).data(), b));
    EXPECT_EQ(b.gold, 0xfedcba98u);
    EXPECT_EQ(b.code, 7);
    NpcSaleRecord s;
    ASSERT_TRUE(decodeNpcSale(testkit::makeNpcSale(41, 5, 1000, 0xffffffff).data(), s));
    EXPECT_EQ(s.bagSlot, 41);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.price, 1000u);
    EXPECT_EQ(s.gold, 0xffffffffu);
    QuestWordsRecord q;
    ASSERT_TRUE(decodeQuestWords(testkit::makeQuestWords({1, 2, 3, 4, 5, 0xffffffff}).data(), q));
    EXPECT_EQ(q.words[5], 0xffffffffu);
    static FlyingEffectRecord e;
    // Nine entries are announced and two sent. The coordinates are signed, as -5 shows.
    ASSERT_TRUE(decodeFlyingEffects(testkit::makeFlyingEffects(4, {{7, -5, 300}, {8, 1, 2}}, 9).data(), e));
    EXPECT_EQ(e.mode, 4);
    ASSERT_EQ(e.count, 2);
    EXPECT_EQ(e.entries[0].actor, 7);
    EXPECT_EQ(e.entries[0].x, -5);
    EXPECT_EQ(e.entries[0].y, 300);
    QuestSlotRecord qs;
    ASSERT_TRUE(decodeQuestSlot(testkit::makeQuestSlot(0xfff7, 0x12345678, 30).data(), qs));
    EXPECT_EQ(qs.slot, 7);  // the low 4 bits only; the handler's side ignores slots 6-15
    EXPECT_EQ(qs.word, 0x12345678u);
    EXPECT_EQ(qs.value, 30);

    // Each fixed layout refuses a frame one byte short of its last field.
    uint16_t code;
    // The table gives the shortest accepted length per opcode. The records declared above serve
    // only as targets, and their contents are not looked at again.
    const struct {
        uint16_t opcode, need;
        std::function<bool(const uint8_t*)> decode;
    } shortFrames[] = {
        {0x115d, 10, [&](const uint8_t* f) { return decodeNpcNotice(f, code); }},
        {0x1160, 26, [&](const uint8_t* f) { return decodeNpcDelivery(f, d); }},
        {0x1161, 14, [&](const uint8_t* f) { return decodeNpcBuyResult(f, b); }},
        {0x1162, 20, [&](const uint8_t* f) { return decodeNpcSale(f, s); }},
        {0x1163, 8, [&](const uint8_t* f) { return decodeNpcShopResult(f, code); }},
        {0x11a0, 32, [&](const uint8_t* f) { return decodeQuestWords(f, q); }},
        {0x11b8, 16, [&](const uint8_t* f) { return decodeFlyingEffects(f, e); }},
        {0x11bd, 14, [&](const uint8_t* f) { return decodeQuestSlot(f, qs); }},
        {0x1282, 8, [&](const uint8_t* f) { return decodeNpcShopTemplates(f, t); }},
    };
    for (const auto& c : shortFrames) {
        // Accepting a frame of exactly this length and refusing one a byte shorter pins the limit
        // from both sides. Messages with lists pass with their head alone.
        EXPECT_TRUE(c.decode(testkit::makeFrame(c.opcode, c.need).data())) << std::hex << c.opcode;
        EXPECT_FALSE(c.decode(testkit::makeFrame(c.opcode, static_cast<uint16_t>(c.need - 1)).data()))
            << std::hex << c.opcode;
    }
}

// Needs no connection: the handlers are registered and the frames are delivered directly. Each
// hook logs its name, most with a number from the record, so the list shows both the route and the
// decoded value.
TEST(NpcShopHandlersTest, AShopClosesTheDialogueFirstAndEveryNumberReachesItsStep) {
    registerPacketHandlers();
    resetNpcQuestShopServices();
    s_events.clear();
    NpcQuestShopServices& sv = s_npcQuestShopServices;
    sv.dialog = [](const NpcDialogRecord& r) { record("dialog " + std::to_string(r.choiceCount)); };
    sv.dialogNotice = [](uint16_t code) { record("notice " + std::to_string(code)); };
    sv.closeDialog = [] { record("close dialog"); };
    sv.openShop = [](const NpcShopRecord& r) { record("shop " + std::to_string(r.rowCount)); };
    sv.openShopTemplates = [](const NpcShopTemplatesRecord& r) { record("templates " + std::to_string(r.count)); };
    sv.delivered = [](const NpcDeliveryRecord& r) { record("delivered " + std::to_string(r.count)); };
    sv.buyResult = [](const NpcBuyResultRecord& r) { record("buy " + std::to_string(r.code)); };
    sv.sold = [](const NpcSaleRecord& r) { record("sold " + std::to_string(r.bagSlot)); };
    sv.shopResult = [](uint16_t code) { record("result " + std::to_string(code)); };
    sv.questWords = [](const QuestWordsRecord&) { record("quests"); };
    sv.flyingEffects = [](const FlyingEffectRecord& r) { record("flying " + std::to_string(r.count)); };
    sv.questSlot = [](const QuestSlotRecord& r) { record("slot " + std::to_string(r.slot)); };
    testkit::NpcShopWriter w;
    w.rows = {testkit::shopItem(1, 1, 10)};
    for (const Frame& f : {testkit::makeNpcDialog(1, 2, 3, 0, "t", {"a"}), testkit::makeNpcNotice(1),
                           testkit::makeNpcDialogClose(), testkit::makeNpcShop(w), testkit::makeNpcShopTemplates({4}),
                           testkit::makeNpcDelivery(1, 0, 0xffff, 0, {testkit::shopItem(1, 1)}),
                           testkit::makeNpcBuyResult(0, 4), testkit::makeNpcSale(6, 1, 1, 1),
                           testkit::makeNpcShopResult(7), testkit::makeQuestWords({}),
                           testkit::makeFlyingEffects(1, {{1, 2, 3}}), testkit::makeQuestSlot(3, 1, 0)})
        deliverFrame(f);
    // Twelve frames give thirteen events. The first close dialog comes from the close message, the
    // second from the shop frame, which closes the dialogue before it opens the shop.
    EXPECT_EQ(s_events, (std::vector<std::string>{"dialog 1", "notice 1", "close dialog", "close dialog", "shop 1",
                                                  "templates 1", "delivered 1", "buy 4", "sold 6", "result 7",
                                                  "quests", "flying 1", "slot 3"}));
    // A cut frame reaches no step.
    s_events.clear();
    // 40 bytes is less than the shop's 56-byte head. The dialogue must stay open as well, so the
    // frame has to be decoded before anything is closed.
    deliverFrame(testkit::cutFrame(testkit::makeNpcShop(w), 40));
    // The quest slot needs 14 bytes and gets 12.
    deliverFrame(testkit::cutFrame(testkit::makeQuestSlot(1, 1, 1), 12));
    EXPECT_TRUE(s_events.empty());
    // The hooks are global and would go on logging in later tests if they stayed.
    resetNpcQuestShopServices();
}

}  // namespace
