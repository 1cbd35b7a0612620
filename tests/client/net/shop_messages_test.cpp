// The second storage list's, the carrot shop's and the personal shops' messages: requests as
// the server reads them byte for byte, with the panel's lock and the price refusal; replies
// decoded from raw bytes; what each reply does (lines, boxes, the lock, the field-object
// list's and the panels' steps); the carrot shop's lists kept and written whole.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/net/messages/carrot_shop_messages.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "net_fixture.h"
#include "testkit/shop_message_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;
using testkit::Frame;

// What the replies did above the network, in order: "line #n colour", "box #n", or a step.
std::vector<std::string> s_events;
// Holds the hero's pending bits for the tests; the code under test reads and writes it through the
// two services installed below.
uint32_t s_pendingBits = 0;
// 0xffff matches no field object, whose index has ten bits and ends at 0x3ff.
uint16_t s_openShopId = 0xffff;

void record(const std::string& e) { s_events.push_back(e); }

// Finds the text anywhere inside a record, so a caller can give just the part of the line it cares
// about.
bool logContains(const char* text) {
    for (int i = 0; i < logRecordCount(); ++i)
        if (std::strstr(getLogRecord(i), text)) return true;
    return false;
}

// Points the services at lambdas that append to s_events, so a test can compare both what happened
// and in which order. It writes into s_netServices, so a reset of the net services has to come
// before it, not after.
void installRecorders() {
    s_events.clear();
    s_pendingBits = 0;
    s_openShopId = 0xffff;
    NetServices& sv = s_netServices;
    sv.heroPendingBits = [] { return s_pendingBits; };
    sv.setHeroPendingBits = [](uint32_t bits) { s_pendingBits = bits; };
    sv.printSystemMessage = [](const char* text, uint32_t colour) {
        char c[16];
        // The colour becomes six hex digits with leading zeros, so 0x00ffff reads "00ffff" in the
        // expected lines.
        std::snprintf(c, sizeof c, "%06x", colour);
        record(std::string("line ") + text + " " + c);
    };
    sv.messageBox = [](const char* text, const char*, int) { record(std::string("box ") + text); };
    // The panel services go back to their defaults first, so one not replaced below does not keep
    // a lambda from an earlier test.
    resetStorage2Services();
    Storage2Services& st = s_storage2Services;
    st.open = [](const Storage2OpenRecord& r) {
        record("open " + std::to_string(r.value) + "/" + std::to_string(r.count));
        return 1;
    };
    st.closeWithNotice = [] { record("list ended"); };
    st.take = [](const Storage2TakeRecord& r) { record("take " + std::to_string(r.entry)); };
    st.setBagItem = [](uint16_t slot, const ItemInstance&) { record("bag " + std::to_string(slot)); };
    st.markRemoved = [](uint16_t entry) { record("removed " + std::to_string(entry)); };
    resetPersonalShopServices();
    PersonalShopServices& ps = s_personalShopServices;
    // The quotes round the title make a title of one space visible and tell it from an empty one.
    ps.setFieldObject = [](const FieldObjectWire& w, const char* title) {
        record("set " + std::to_string(w.index()) + " '" + title + "'");
    };
    ps.placeFieldObject = [](uint16_t i, uint16_t x, uint16_t y) {
        record("place " + std::to_string(i) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    ps.removeFieldObject = [](uint16_t i) { record("remove " + std::to_string(i)); };
    ps.clearFieldObjects = [] { record("clear"); };
    ps.clearRequestWords = [] { record("answered"); };
    // Read at the time of the call, so a test can choose the open shop after the recorders are
    // installed.
    ps.openShopId = [] { return s_openShopId; };
    ps.shopInfo = [](const PersonalShopInfoRecord& r) { record("info '" + std::string(r.object.title) + "'"); };
    ps.closeShop = [] { record("close"); };
    ps.closeRemovedShop = [] { record("close removed"); };
    // Only the length is recorded, which is enough to show that the frame was handed over whole.
    ps.openOwner = [](const PersonalShopFrame& f) {
        record("owner " + std::to_string(f.length));
        return 1;
    };
    ps.openVisitor = [](const PersonalShopFrame& f) { record("visitor " + std::to_string(f.length)); };
    ps.rowChanged = [](const PersonalShopRowRecord& r) { record("row " + std::to_string(r.row)); };
    ps.rowRemoved = [](uint16_t row) { record("row gone " + std::to_string(row)); };
    ps.rowsSwapped = [](uint16_t a, uint16_t b) { record("swap " + std::to_string(a) + "," + std::to_string(b)); };
    ps.purchase = [](const PersonalShopFrame&) { record("purchase"); };
    ps.sale = [](const PersonalShopFrame&) { record("sale"); };
}

// Gives each byte its own value counting up from the seed, so an item copied from the wrong offset
// shows at its first byte and a short copy at its last, index 26.
testkit::ItemBytes itemBytes(uint8_t seed) {
    testkit::ItemBytes b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

// ---- Requests ----

class ShopRequestsTest : public nettest::NetTest {
protected:
    // The recorders go in last, after the base set-up and the connection, so nothing done there
    // replaces them or leaves events behind.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
        installRecorders();
    }
    // The frame the server got last for the opcode, check word (bytes 4-5) zeroed.
    Frame received(uint16_t opcode) {
        // Waits for one more frame than was already taken for this opcode, so a frame from an
        // earlier call does not end the wait.
        pumpUntil(server, [&] { return server.countOf(opcode) > seen[opcode]; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        // An empty frame lets the caller's size check fail with a message instead of reading
        // through a null pointer.
        if (!r) return {};
        seen[opcode] = server.countOf(opcode);
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    testkit::TestServer server;
    // How many frames of each opcode received() has already accounted for; an opcode not asked for
    // yet counts as 0.
    std::map<uint16_t, int> seen;
};

// Sends each request once and compares its body with bytes written out by hand. The arguments
// mostly have different high and low bytes, so a swapped byte order or a misplaced field shows.
TEST_F(ShopRequestsTest, LayoutsAsTheServerReadsThem) {
    ItemInstance item;
    for (int i = 0; i < kItemInstanceSize; ++i) item.b[i] = static_cast<uint8_t>(0xa0 + i);
    // A double-byte character across bytes 58-59 of the 60-byte field would leave no room for
    // the NUL: the title stops before it.
    std::string title = std::string(58, 'T') + "\x82\xa0" + "tail";
    // The third word packs the three flags into bits 0 to 2 and the number from bit 4 up: 1, 0, 1
    // and 0x3ff give 0x3ff5.
    Frame setupBody = testkit::wordsLE({0x0102, 0x0304, static_cast<uint16_t>(1 | 0 << 1 | 1 << 2 | 0x3ff << 4)});
    // After the three words come the 60-byte title field and two zero bytes, 68 in all.
    setupBody.resize(6 + 60 + 2, 0);
    // Only the 58 single-byte letters are copied, so bytes 58 and 59 of the field stay zero and
    // end the title.
    std::memcpy(setupBody.data() + 6, title.data(), 58);
    Frame offer = testkit::wordsLE({7, 3, 0});
    // The price 1000000 is 0x000f4240, low byte first, followed by the single byte 9; the item's
    // bytes come straight after, with no padding.
    offer.insert(offer.end(), {0x40, 0x42, 0x0f, 0x00, 0x09});
    offer.insert(offer.end(), item.b, item.b + kItemInstanceSize);
    // The wire order is not always the argument order: the item drop called with 5 and 0x0102
    // sends 0x0102 first. The close without an argument goes out as 0x108d with four zero bytes,
    // while the close with a number goes out as 0x1095 with that number.
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        Frame body;  // from byte 6
    } cases[] = {
        {0x107b, [] { return s_agent.sendStorage2Open(); }, {}},
        {0x107d, [] { return s_agent.sendStorage2Refresh(); }, {}},
        {0x107c, [] { return s_agent.sendStorage2Move(1, 0x0203, 0xfffe, 0x11223344); },
         {1, 0, 3, 2, 0xfe, 0xff, 0x44, 0x33, 0x22, 0x11}},
        {0x1081, [] { return s_agent.sendStorage2Confirm(0x0a0b, 0x0c0d, 0xcafef00d); },
         {0x0b, 0x0a, 0x0d, 0x0c, 0, 0, 0x0d, 0xf0, 0xfe, 0xca}},
        {0x108d, [] { return s_agent.sendPersonalShopClose(); }, {0, 0, 0, 0}},
        {0x108f, [] { return s_agent.sendPersonalShopListItem(9, 2, 0x0304, 1000000000, 0); },
         {9, 0, 2, 0, 4, 3, 0x00, 0xca, 0x9a, 0x3b, 0, 0, 0, 0}},
        {0x1090, [] { return s_agent.sendPersonalShopItemDrop(5, 0x0102); }, {2, 1, 5, 0}},
        {0x1091, [&] { return s_agent.sendPersonalShopSettings(0x0102, 0x0304, 1, 0, 1, 0x3ff, title.c_str()); },
         setupBody},
        {0x1092, [&] { return s_agent.sendPersonalShopBuy(7, 3, item, 1000000, 9); }, offer},
        {0x1094, [] { return s_agent.sendPersonalShopItemMove(1, 2, 3); }, {1, 0, 2, 0, 3, 0}},
        {0x1095, [] { return s_agent.sendPersonalShopClose(0x3ff); }, {0xff, 0x03}},
        {0x10ba, [] { return s_agent.sendInventoryValue(0x01020304); }, {0, 0, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        // The storage requests take the panel's lock, and no reply arrives here to release it.
        // Without this line the next storage request in the table would be refused and return 0.
        s_pendingBits = 0;
        ASSERT_EQ(c.send(), 1) << std::hex << c.opcode;
        const Frame f = received(c.opcode);
        // The size is asserted before the bytes are read, because received() returns an empty
        // frame when nothing came.
        ASSERT_EQ(f.size(), 6 + c.body.size()) << std::hex << c.opcode;
        // The length word counts the whole frame, including its own six-byte head.
        EXPECT_EQ(readU16LE(f.data()), f.size());
        EXPECT_EQ(Frame(f.begin() + 6, f.end()), c.body) << std::hex << c.opcode;
    }
}

TEST_F(ShopRequestsTest, TheStorageLockAllowsOneRequestAtATime) {
    // Bit 1 stands for some other pending request. It must neither block the storage request nor
    // be lost when the lock is set and cleared.
    s_pendingBits = 1;
    ASSERT_EQ(s_agent.sendStorage2Open(), 1);
    EXPECT_EQ(s_pendingBits, 1u | kStorage2Lock);
    // Locked: none of the four goes; the refresh does not take the lock either.
    EXPECT_EQ(s_agent.sendStorage2Open(), 0);
    EXPECT_EQ(s_agent.sendStorage2Move(1, 2, 3, 4), 0);
    EXPECT_EQ(s_agent.sendStorage2Confirm(1, 2, 3), 0);
    EXPECT_EQ(s_agent.sendStorage2Refresh(), 0);
    // Any reply of the panel ends the wait; result 0 hands the end of the list to the panel,
    // whose close sends 0x107D.
    deliverFrame(testkit::makeStorage2Result(0));
    EXPECT_EQ(s_pendingBits, 1u);
    // back() on an empty vector is undefined, so the test stops here if the reply recorded
    // nothing.
    ASSERT_FALSE(s_events.empty());
    EXPECT_EQ(s_events.back(), "list ended");
    EXPECT_EQ(s_agent.sendStorage2Move(1, 2, 3, 4), 1);
    EXPECT_EQ(s_pendingBits, 1u | kStorage2Lock);
    // The move was sent last and the stream keeps its order, so once it has arrived, anything sent
    // earlier has arrived too. The counts below then prove that the refused requests did not reach
    // the wire.
    pumpUntil(server, [&] { return server.countOf(0x107c) == 1; });
    EXPECT_EQ(server.countOf(0x107b), 1);
    EXPECT_EQ(server.countOf(0x1081), 0);
}

// The price limit is the listing's (tests/client/panels/personal_shop_test.cpp); the request
// carries the whole price it is given.
TEST_F(ShopRequestsTest, AListingCarriesTheWholePriceAndItsFlag) {
    // 0xffffffff has all its bits set, so a price that was capped or narrowed on the way would
    // arrive changed.
    ASSERT_EQ(s_agent.sendPersonalShopListItem(1, 2, 3, 0xffffffff, 1), 1);
    const Frame f = received(0x108f);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(readU32LE(f.data() + 12), 0xffffffffu);
    // The flag follows the four price bytes at 12 to 15; three more bytes bring the frame to 20.
    EXPECT_EQ(f[16], 1);
    EXPECT_EQ(server.countOf(0x108f), 1);
}

// ---- Replies decoded ----

class ShopMessagesTest : public ::testing::Test {
protected:
    // The resets come before installRecorders, since resetting the net services afterwards would
    // throw the recorders away. The handlers are registered so that deliverFrame can bring a frame
    // to its handler without a server.
    void SetUp() override {
        resetTextLogs();
        resetNetServices();
        registerPacketHandlers();
        installRecorders();
        resetCarrotShopData();
    }
    // Puts the default services back, so the recorders do not stay in place for tests that run
    // later in the same process.
    void TearDown() override {
        resetStorage2Services();
        resetPersonalShopServices();
        resetNetServices();
    }
};

TEST_F(ShopMessagesTest, StorageRepliesFromRawBytes) {
    Storage2OpenRecord open;
    const Frame o = testkit::makeStorage2Open(0x0102, 48, {1, 2, 3, 4, 5});
    ASSERT_TRUE(decodeStorage2Open(o.data(), open));
    EXPECT_EQ(open.value, 0x0102);
    EXPECT_EQ(open.count, 48);
    // The entries are not copied: the pointer leads into the frame right after its ten fixed
    // bytes, so the frame has to outlive the record. This is why the frame is kept in a variable.
    EXPECT_EQ(open.entries, o.data() + 10);
    // The size comes from the frame's length, 15 bytes less the fixed 10, and not from the
    // announced count of 48.
    EXPECT_EQ(open.entryBytes, 5u);

    Storage2TakeRecord take;
    const Frame t = testkit::makeStorage2Take(0x0304, 0x0506, itemBytes(0x20));
    ASSERT_TRUE(decodeStorage2Take(t.data(), take));
    EXPECT_EQ(take.entry, 0x0304);
    EXPECT_EQ(take.bagSlot, 0x0506);
    EXPECT_EQ(take.item.b[0], 0x20);
    // Index 26 is the last byte of the 27-byte item; checking both ends catches a shifted or
    // shortened copy.
    EXPECT_EQ(take.item.b[26], 0x20 + 26);

    Storage2BagItemRecord bag;
    const Frame b = testkit::makeStorage2BagItem(41, itemBytes(0x40));
    ASSERT_TRUE(decodeStorage2BagItem(b.data(), bag));
    EXPECT_EQ(bag.bagSlot, 41);
    EXPECT_EQ(bag.item.b[26], 0x40 + 26);

    Storage2EntryRecord entry;
    ASSERT_TRUE(decodeStorage2Entry(testkit::makeStorage2Entry(2, 0x0708).data(), entry));
    EXPECT_EQ(entry.code, 2);
    EXPECT_EQ(entry.entry, 0x0708);

    // One byte short of the fixed part: refused.
    uint16_t code;
    // The decoders get only a pointer, so they must judge the size by the length word in the
    // frame. The fixed parts are 10 bytes for the open reply, 8 for the result, 37 for the take,
    // 35 for the bag item and 10 for the entry.
    EXPECT_FALSE(decodeStorage2Open(testkit::cutFrame(o, 9).data(), open));
    EXPECT_FALSE(decodeStorage2Result(testkit::cutFrame(testkit::makeStorage2Result(1), 7).data(), code));
    EXPECT_FALSE(decodeStorage2Take(testkit::cutFrame(t, 36).data(), take));
    EXPECT_FALSE(decodeStorage2BagItem(testkit::cutFrame(b, 34).data(), bag));
    EXPECT_FALSE(decodeStorage2Entry(testkit::cutFrame(testkit::makeStorage2Entry(0, 0), 9).data(), entry));
}

TEST_F(ShopMessagesTest, StorageResultCodes) {
    // Codes 3, 4 and 22 print their line before the list ends, and code 0 ends it without a line.
    // Code 23 does nothing visible.
    const struct {
        uint16_t code;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"list ended"}},
        {1, {"line #540 00ffff"}},
        {3, {"line #541 00ffff", "list ended"}},
        {4, {"line #542 00ffff", "list ended"}},
        {8, {"line #545 ffffff"}},
        {11, {"line #566 00ffff"}},
        {16, {"line #587 00ffff"}},
        {17, {"box #656"}},
        {18, {"box #657"}},
        {19, {"line #977 00ffff"}},
        {20, {"box #1020"}},
        {21, {"line #1248 00ffff"}},
        {22, {"line #1642 00ffff", "list ended"}},
        {23, {}},
    };
    for (const auto& c : cases) {
        s_events.clear();
        s_pendingBits = kStorage2Lock;
        deliverFrame(testkit::makeStorage2Result(c.code));
        EXPECT_EQ(s_events, c.events) << "code " << c.code;
        // The lock goes even for a code that shows nothing; otherwise the panel would go on
        // refusing requests after such a reply.
        EXPECT_EQ(s_pendingBits, 0u) << "code " << c.code;
    }
}

TEST_F(ShopMessagesTest, StorageRepliesClearTheLockAndActOnThePanel) {
    const struct {
        Frame frame;
        std::vector<std::string> events;
        // Bits of the lock expected to remain after the frame; zero unless a row says otherwise,
        // as the cut reply does.
        uint32_t lockLeft = 0;
    } cases[] = {
        {testkit::makeStorage2Open(3, 2, {}), {"line #553 00ffff", "open 3/2"}},
        {testkit::makeStorage2Take(6, 7, itemBytes(1)), {"take 6"}},
        {testkit::makeStorage2BagItem(12, itemBytes(1)), {"line #549 00ffff", "bag 12"}},
        {testkit::makeStorage2Entry(0, 5), {"removed 5"}},
        {testkit::makeStorage2Entry(1, 5), {}},
        {testkit::makeStorage2Entry(2, 5), {"box #592"}},
        // A reply cut short is no answer: the wait goes on, and nothing else happens.
        {testkit::cutFrame(testkit::makeStorage2BagItem(12, itemBytes(1)), 30), {}, kStorage2Lock},
    };
    for (const auto& c : cases) {
        s_events.clear();
        // Bit 2 belongs to no storage request, so a reply that cleared the whole word instead of
        // the lock alone would fail below.
        s_pendingBits = kStorage2Lock | 2;
        deliverFrame(c.frame);
        // On a failure the message shows the frame's opcode, read from bytes 2 and 3, to tell the
        // rows apart.
        EXPECT_EQ(s_events, c.events) << std::hex << readU16LE(c.frame.data() + 2);
        EXPECT_EQ(s_pendingBits, 2u | c.lockLeft);
    }
}

TEST_F(ShopMessagesTest, FieldObjectsFromRawBytes) {
    // Index 0x3ff, kind 0x3f; value; flags 0b0100 with actor 0x7ff; x, y.
    FieldObjectTitled o;
    // The first word holds the index in its low ten bits and the kind in the six above. The flags
    // word holds four flag bits with the actor above them: 0x7ff shifted up by four, plus 4, is
    // 0x7ff4.
    const Frame single = Frame{16, 0, 0x0a, 0x12, 0, 0, 0xff, 0xff, 0x34, 0x12, 0xf4, 0x7f, 0x10, 0x00, 0x20, 0x00};
    ASSERT_TRUE(decodeFieldObject(single.data(), o));
    EXPECT_EQ(o.record.index(), 0x3ff);
    EXPECT_EQ(o.record.indexAndKind >> 10, 0x3f);
    EXPECT_EQ(o.record.value, 0x1234);
    EXPECT_EQ(o.record.flags, 0x7ff4);
    EXPECT_EQ(o.record.x, 0x10);
    EXPECT_EQ(o.record.y, 0x20);
    // A single object's message carries no title, and the decoder puts one space there, not an
    // empty string.
    EXPECT_STREQ(o.title, " ");
    EXPECT_FALSE(decodeFieldObject(testkit::cutFrame(single, 15).data(), o));

    // Static keeps the record and its array of places off the test's stack.
    static FieldObjectPlacesRecord places;
    ASSERT_TRUE(decodeFieldObjectPlaces(
        Frame{20, 0, 0x0c, 0x12, 0, 0, 0x02, 0x80, 1, 0, 2, 0, 3, 0, 0xff, 0x03, 0xfe, 0xff, 0, 1}.data(), places));
    // Bit 15 of the count word asks for the reset and the other bits give the count, so 0x8002
    // means reset with two places. Each place takes six bytes: 8 + 2 * 6 is the frame's 20.
    EXPECT_TRUE(places.reset);
    ASSERT_EQ(places.count, 2);
    EXPECT_EQ(places.places[0].index, 1);
    EXPECT_EQ(places.places[0].x, 2);
    EXPECT_EQ(places.places[0].y, 3);
    EXPECT_EQ(places.places[1].index, 0x3ff);
    // Coordinates are read as unsigned words, so 0xfffe stays 65534 and does not become -2.
    EXPECT_EQ(places.places[1].x, 0xfffe);
    EXPECT_EQ(places.places[1].y, 0x100);
    // An announced count past the frame keeps the entries wholly inside.
    ASSERT_TRUE(decodeFieldObjectPlaces(testkit::makeFieldObjectPlaces({{}, {}}, false, 0x7fff).data(), places));
    EXPECT_FALSE(places.reset);
    // The announced number is kept as sent, apart from the count of places actually read, so the
    // two can be compared.
    EXPECT_EQ(places.announced, 0x7fff);
    EXPECT_EQ(places.count, 2);

    static FieldObjectListRecord list;
    testkit::FieldObjectWriter a{7, 2, 9, 4, -1, 100, 200, "<b>Shop"};
    testkit::FieldObjectWriter longTitle{8, 0, 0, 4, 3, 1, 2, std::string(70, 'L')};
    // The first object is repeated after the one with the long title, so its values show whether
    // the decoder found the right place to go on from.
    const Frame l = testkit::makeFieldObjectList({a, longTitle, a});
    ASSERT_TRUE(decodeFieldObjectList(l.data(), list));
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.objects[0].record.index(), 7);
    // No actor, given as -1, appears as bit 15 with the number left at 0; with the flags 4 that
    // makes 0x8004. Actor 3 in the next record gives 0x0034.
    EXPECT_EQ(list.objects[0].record.flags, 0x8004);
    // The decoder turns each "<" of a title into "[" and leaves ">" alone.
    EXPECT_STREQ(list.objects[0].title, "[b>Shop");
    // A title past 61 bytes is cut, and the next record is still found after its NUL.
    EXPECT_EQ(std::string(list.objects[1].title), std::string(61, 'L'));
    EXPECT_EQ(list.objects[1].record.flags, 0x0034);
    EXPECT_EQ(list.objects[2].record.x, 100);
    // The last title without its NUL: that record is dropped.
    ASSERT_TRUE(decodeFieldObjectList(testkit::cutFrame(l, l.size() - 1).data(), list));
    // The decode still succeeds: an unfinished last record costs only itself, and the mismatch
    // with the announced three goes to the log.
    EXPECT_EQ(list.count, 2);
    EXPECT_TRUE(logContains("field object list: 3 announced, 2 end inside the frame"));

    PersonalShopInfoRecord info;
    ASSERT_TRUE(decodePersonalShopInfo(testkit::makePersonalShopInfo({12, 1, 0x0506, 5, 4, 1, 2, "a<b"}).data(), info));
    EXPECT_EQ(info.shopId, 12);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.flag, 1);
    EXPECT_EQ(info.value, 0x0506);
    EXPECT_STREQ(info.object.title, "a[b");
    // No title at all: empty; cut inside the record: refused.
    ASSERT_TRUE(decodePersonalShopInfo(testkit::cutFrame(testkit::makePersonalShopInfo({12}), 16).data(), info));
    // Unlike the single field object, whose missing title becomes a space, a shop without a title
    // gets an empty string. The record itself ends at byte 16, so 15 bytes are too few.
    EXPECT_STREQ(info.object.title, "");
    EXPECT_FALSE(decodePersonalShopInfo(testkit::cutFrame(testkit::makePersonalShopInfo({12}), 15).data(), info));

    PersonalShopRowRecord row;
    // Bytes 10 and 11 are skipped; they hold 0xee here so that a decoder reading the amount two
    // bytes too early would show it. The amount is at 12 and the single byte at 16.
    ASSERT_TRUE(decodePersonalShopRow(
        Frame{17, 0, 0x05, 0x12, 0, 0, 1, 2, 3, 4, 0xee, 0xee, 0x78, 0x56, 0x34, 0x12, 0x99}.data(), row));
    EXPECT_EQ(row.value, 0x0201);
    EXPECT_EQ(row.row, 0x0403);
    EXPECT_EQ(row.amount, 0x12345678u);
    EXPECT_EQ(row.byteValue, 0x99);
    EXPECT_FALSE(decodePersonalShopRow(testkit::cutFrame(testkit::makePersonalShopRow(1, 2, 3, 4), 16).data(), row));
}

TEST_F(ShopMessagesTest, PersonalShopRepliesActOnTheListAndThePanel) {
    // With shop 12 open, a message about 12 also reaches the panel, while the same message about 6
    // or 13 touches only the field-object list.
    s_openShopId = 12;
    // The order within each row matters. Replies that are decoded first clear the request words
    // before they act, and result 10 closes the panel before it prints its line.
    const struct {
        Frame frame;
        std::vector<std::string> events;
    } cases[] = {
        // The field-object messages leave the request words alone.
        {testkit::makeFieldObject({3}), {"set 3 ' '"}},
        {testkit::makeFieldObjectPlaces({{4, 0, 0, 0, -1, 10, 20}}, true), {"clear", "place 4 10,20"}},
        {testkit::makeFieldObjectList({{5, 0, 0, 4, -1, 0, 0, "A<"}}), {"set 5 'A['"}},
        {testkit::makeFieldObjectRemoved(6), {"remove 6"}},
        {testkit::makeFieldObjectRemoved(12), {"remove 12", "close removed"}},
        // The shop's own replies answer a request.
        {testkit::makePersonalShopInfo({12, 0, 0, 4, -1, 0, 0, "Mine"}), {"answered", "info 'Mine'", "set 12 'Mine'"}},
        {testkit::makePersonalShopInfo({13, 0, 0, 4, -1, 0, 0, "Other"}), {"answered", "set 13 'Other'"}},
        // The frames handed whole to the panel answer once the panel has taken them: one it
        // refuses as cut short answers nothing.
        {testkit::makeFrame(0x1204, 30), {"owner 30", "answered"}},
        {testkit::makeFrame(0x120d, 31), {"visitor 31", "answered"}},
        {testkit::makeFrame(0x1208, 8), {"purchase", "answered"}},
        {testkit::makeFrame(0x1209, 8), {"sale", "answered"}},
        {testkit::makePersonalShopRow(0, 4, 0, 0), {"answered", "row 4"}},
        {testkit::makePersonalShopWord(0x1206, 7), {"answered", "row gone 7"}},
        {testkit::makePersonalShopSwap(1, 2), {"answered", "swap 1,2"}},
        {testkit::makePersonalShopWord(0x120e, 2), {"answered", "line #801 00ffff"}},
        {testkit::makePersonalShopWord(0x120e, 10), {"answered", "close", "line #808 00ffff"}},
        {testkit::makePersonalShopWord(0x120e, 23), {"answered", "line #2203 00ffff"}},
        {testkit::makePersonalShopWord(0x120e, 16), {"answered"}},
    };
    for (const auto& c : cases) {
        s_events.clear();
        deliverFrame(c.frame);
        EXPECT_EQ(s_events, c.events) << std::hex << readU16LE(c.frame.data() + 2);
    }
}

// A text number of 0 means the code has nothing to print. Just the codes 5 to 11 close the panel,
// and 8 and 10 share text 808.
TEST_F(ShopMessagesTest, ShopResultTexts) {
    const struct {
        uint16_t code;
        int text;
        bool closes;
    } cases[] = {{0, 0, false},    {1, 0, false},     {2, 801, false},   {3, 802, false},  {4, 803, false},
                 {5, 804, true},   {6, 805, true},    {7, 806, true},    {8, 808, true},   {9, 807, true},
                 {10, 808, true},  {11, 809, true},   {12, 810, false},  {13, 830, false}, {14, 831, false},
                 {15, 811, false}, {16, 0, false},    {17, 1040, false}, {18, 0, false},   {19, 1331, false},
                 {20, 2085, false}, {21, 2086, false}, {22, 398, false},  {23, 2203, false}, {24, 0, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a function that left the flag unset
        // would fail for that code.
        bool closes = !c.closes;
        EXPECT_EQ(personalShopResultText(c.code, &closes), c.text) << c.code;
        EXPECT_EQ(closes, c.closes) << c.code;
    }
}

// ---- The carrot shop ----

class CarrotShopTest : public ShopMessagesTest {
protected:
    void SetUp() override {
        ShopMessagesTest::SetUp();
        // Writing this empty file creates the data folder in the temporary directory, so the save
        // has a place to go.
        dir.write("data/.keep", "");
        // File paths are taken from this start directory, which keeps the saved lists inside the
        // temporary one.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        s_openCarrotShop = [](int32_t value) { record("open " + std::to_string(value)); };
    }
    void TearDown() override {
        // Cleared because the temporary directory goes away with the fixture, and later code
        // should not be left pointing at it.
        s_startDir[0] = 0;
        resetCarrotShopData();
        ShopMessagesTest::TearDown();
    }
    // Address of a stored list: the block opens with a two-byte word, and the lists follow one
    // after another at equal spacing.
    const uint8_t* list(int n) { return s_carrotShopData + 2 + n * kCarrotListBytes; }
    testkit::TempDir dir;
};

TEST_F(CarrotShopTest, PartsAreStoredByListAndTheLastOneSavesTheFile) {
    CarrotShopPartRecord part;
    // List 3 with 99 entries: all of its bytes kept, with the u32 and u16 after them.
    ASSERT_TRUE(decodeCarrotShopPart(
        testkit::makeCarrotShopPart({0, 3, 1, 0, -1, 0xa1b2c3d4, 0xe5f6, 99, std::vector<uint8_t>(614, 0x77)}).data(),
        part));
    EXPECT_EQ(part.listIndex, 3);
    EXPECT_EQ(part.openValue, -1);
    EXPECT_EQ(part.list[0], 99);
    ASSERT_TRUE(applyCarrotShopPart(part));
    EXPECT_EQ(list(3)[0], 99);
    // 99 entries of 6 bytes after the 22 bytes in front of them make 616, so byte 615 is the last
    // one a full list uses and the u32 follows directly.
    EXPECT_EQ(list(3)[615], 0x77);
    EXPECT_EQ(readU32LE(list(3) + 616), 0xa1b2c3d4u);
    EXPECT_EQ(readU16LE(list(3) + 620), 0xe5f6);

    // List 4 with 2 entries: what follows its last entry is zeroed; mode 1 keeps list 3.
    deliverFrame(testkit::makeCarrotShopPart({0, 4, 1, 0, 5, 0, 0, 2, std::vector<uint8_t>(614, 0x55)}));
    EXPECT_EQ(list(4)[2], 0x55);
    // Two entries take 12 bytes after the first 22, so byte 33 is the last kept and byte 34 the
    // first zeroed.
    EXPECT_EQ(list(4)[22 + 12 - 1], 0x55);
    EXPECT_EQ(list(4)[22 + 12], 0);
    EXPECT_EQ(list(4)[615], 0);
    EXPECT_EQ(list(3)[615], 0x77);
    // A list number outside the twenty changes nothing.
    const std::vector<uint8_t> before(s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes);
    deliverFrame(testkit::makeCarrotShopPart({0, 20, 1, 0, 5, 1, 1, 1, std::vector<uint8_t>(614, 0x99)}));
    deliverFrame(testkit::makeCarrotShopPart({0, 0xffff, 1, 0, 5, 1, 1, 1, std::vector<uint8_t>(614, 0x99)}));
    EXPECT_EQ(std::vector<uint8_t>(s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes), before);
    // The parts so far carried the values -1 and 5, and none opened the panel: a value alone does
    // not do it.
    EXPECT_TRUE(s_events.empty());

    // Mode 2: the version word, the whole block written, the panel opened with the value;
    // the message's own list is not stored.
    deliverFrame(testkit::makeCarrotShopPart({0, 4, 2, 7, 42, 0, 0, 9, std::vector<uint8_t>(614, 0x11)}));
    EXPECT_EQ(readU16LE(s_carrotShopData), 7);
    // Still 0x55 from the earlier part; 0x11 here would mean the closing message had overwritten
    // the list it names.
    EXPECT_EQ(list(4)[2], 0x55);
    EXPECT_EQ(s_events, std::vector<std::string>{"open 42"});
    const std::string file = dir.read(kCarrotShopFile);
    ASSERT_EQ(file.size(), static_cast<size_t>(kCarrotShopDataBytes));
    // The file is the block in memory byte for byte, with no head or conversion of its own.
    EXPECT_EQ(std::memcmp(file.data(), s_carrotShopData, kCarrotShopDataBytes), 0);

    // Mode 0 clears the block before its list, and opens nothing.
    s_events.clear();
    deliverFrame(testkit::makeCarrotShopPart({0, 1, 0, 0, 5, 0, 0, 1, {}}));
    EXPECT_EQ(list(3)[615], 0);
    EXPECT_EQ(list(1)[0], 1);
    // The clearing takes in the first word too, which was 7 after the save above.
    EXPECT_EQ(readU16LE(s_carrotShopData), 0);
    EXPECT_TRUE(s_events.empty());
    // A last part in another mode stores nothing and opens the panel unless its value is -1.
    deliverFrame(testkit::makeCarrotShopPart({1, 2, 1, 0, 7, 0, 0, 5, {}}));
    deliverFrame(testkit::makeCarrotShopPart({1, 2, 1, 0, -1, 0, 0, 5, {}}));
    // The message announced 5 entries for list 2, and the list is still empty from the clearing.
    EXPECT_EQ(list(2)[0], 0);
    EXPECT_EQ(s_events, std::vector<std::string>{"open 7"});
    // One byte short: refused whole.
    EXPECT_FALSE(decodeCarrotShopPart(testkit::cutFrame(testkit::makeCarrotShopPart({}), 641).data(), part));
}

TEST_F(CarrotShopTest, PartsBeyondTwentyListsOf99OffersAreIgnoredBeforeAnythingIsCleared) {
    // Puts known bytes into list 2 first. Against an empty block, a first part that cleared
    // everything and was then refused would go unnoticed.
    deliverFrame(testkit::makeCarrotShopPart({0, 2, 1, 0, -1, 0, 0, 3, std::vector<uint8_t>(614, 0x44)}));
    const std::vector<uint8_t> before(s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes);
    // Each row breaks one limit and keeps the rest within bounds: lists are numbered 0 to 19, a
    // list has at most 99 offers, and the closing part may name at most 20 lists.
    const struct {
        const char* what;
        testkit::CarrotPartWriter part;
    } cases[] = {
        {"first part, list 20", {0, 20, 0, 0, 5, 0, 0, 1, {}}},
        {"first part, 100 offers", {0, 0, 0, 0, 5, 0, 0, 100, {}}},
        {"further part, 0xffff offers", {0, 1, 1, 0, 5, 0, 0, 0xffff, {}}},
        {"end with 21 lists", {1, 0, 2, 21, 5, 0, 0, 0, {}}},
    };
    for (const auto& c : cases) {
        CarrotShopPartRecord part;
        ASSERT_TRUE(decodeCarrotShopPart(testkit::makeCarrotShopPart(c.part).data(), part)) << c.what;
        // Decoding accepts these messages, since their size is right; the limits are checked when
        // the part is applied, so callers must look at this result as well.
        EXPECT_FALSE(applyCarrotShopPart(part)) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes), before) << c.what;
    }
    EXPECT_TRUE(s_events.empty());
    // The refused closing part must not save either; an empty read shows that no file was written.
    EXPECT_TRUE(dir.read(kCarrotShopFile).empty());
    // Twenty lists and 99 offers are inside.
    deliverFrame(testkit::makeCarrotShopPart({0, 19, 1, 0, -1, 0, 0, 99, {}}));
    EXPECT_EQ(list(19)[0], 99);
    deliverFrame(testkit::makeCarrotShopPart({1, 0, 2, 20, -1, 0, 0, 0, {}}));
    // The closing part's word goes to the start of the block, and 20 is the largest it may be.
    EXPECT_EQ(readU16LE(s_carrotShopData), 20);
}

TEST_F(CarrotShopTest, AnUnwritableFileIsReportedAndLeavesTheData) {
    // The folder named here does not exist, so the file cannot be created under it.
    std::snprintf(s_startDir, sizeof s_startDir, "%s/missing", dir.path().c_str());
    CarrotShopPartRecord part;
    ASSERT_TRUE(decodeCarrotShopPart(testkit::makeCarrotShopPart({0, 0, 2, 3, -1}).data(), part));
    EXPECT_FALSE(applyCarrotShopPart(part));
    // The word is stored before the write is tried and is not rolled back, so the lists stay
    // usable in memory although the save returned false.
    EXPECT_EQ(readU16LE(s_carrotShopData), 3);
}

}  // namespace
