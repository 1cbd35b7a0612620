// The demo world's shop side on loopback: the second storage's requests byte for byte and the
// server's answers as the client takes them (the lock, the bag, the check word), the shop
// signs placed after the entry and filled in by the information request, a visit answered
// with the shop's contents, and the record block asked for with command 53.
#include <cstring>
#include <vector>

#include "client/field/actor_manager.h"
#include "client/field/field_object_list.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "client/panels/storage2_panel.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "testkit/demo_inventory.h"
#include "testkit/test_server_shop.h"
#include "tests/client/app/demo_world_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the panel-17 steps were handed (the panel is not built, the test stands in its place).
struct Storage2Seen {
    uint16_t listId = 0, count = 0;
    Bytes entries;
    std::vector<Storage2TakeRecord> takes;
    std::vector<uint16_t> removed;
};
// Lives at file scope because the panel hooks below are captureless lambdas and have nowhere else
// to put what they receive. SetUp empties it, so nothing carries over from one test to the next.
Storage2Seen g_storage;

// Drops the six header bytes of the decoded frame. A null frame, when the opcode was never
// received, gives an empty body, so the comparison fails instead of the test crashing.
Bytes body(const testkit::ReceivedFrame* f) { return f ? Bytes(f->plain.begin() + 6, f->plain.end()) : Bytes{}; }

// Builds the instance bytes from the server's item description, so an item the client was handed
// can be compared byte for byte with the server's own copy.
Bytes itemBytesOf(const testkit::ItemSpec& s) {
    Bytes b(kItemInstanceSize);
    testkit::writeItemBytes(b.data(), s);
    return b;
}

class DemoStorage2 : public demotest::DemoWorldTest {
protected:
    // A fatal assertion in the base SetUp returns only from that function, hence the explicit
    // check before going on. The hooks are in place before the hero enters and any storage request
    // is sent.
    void SetUp() override {
        DemoWorldTest::SetUp();
        if (HasFatalFailure()) return;
        g_storage = {};
        // Copies the entry bytes rather than keeping the pointer, because check() reads them long
        // after this call has returned.
        s_storage2Services.open = [](const Storage2OpenRecord& r) {
            g_storage.listId = r.value;
            g_storage.count = r.count;
            g_storage.entries.assign(r.entries, r.entries + r.entryBytes);
            return 1;
        };
        s_storage2Services.take = [](const Storage2TakeRecord& r) { g_storage.takes.push_back(r); };
        s_storage2Services.markRemoved = [](uint16_t entry) { g_storage.removed.push_back(entry); };
        // The end of the list is the panel's own: it tells the server (0x107d).
        s_storage2Services.closeWithNotice = closeStorage2WithNotice;
        enter("Lantern");
    }
    // A storage request raises this bit in the hero's pending flags and the reply clears it. While
    // it is up, a further open request is refused on the client.
    bool locked() const { return (s_hero.m_pendingFlags & kStorage2Lock) != 0; }
    // Waits for the reply that takes the lock down.
    bool answered() {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return !locked();
        });
    }
    // Worked out from the entries the client last received. Only the open hook replaces those
    // bytes, so after a take the word still describes the list as it was opened.
    uint32_t check() const { return testkit::storage2Checksum(g_storage.entries); }
    // Finds the lowest empty cell at or after from, by the server's copy of the bag. A result of
    // 0xffff means there is none.
    uint16_t freeCell(uint16_t from = 0) {
        for (uint16_t s = from; s < serverSide().bagSize; ++s)
            if (!serverSide().slots.count(s)) return s;
        return 0xffff;
    }
    testkit::DemoStorage2State& storage() { return session().shops.storage; }
};

// Follows one take from the open request to the bag: the list the client was shown, the request on
// the wire, the item handed to the panel and the server's own record must agree.
TEST_F(DemoStorage2, TheListOpensAndATakeGivesTheEntrysItemIntoTheCell) {
    ASSERT_EQ(s_agent.sendStorage2Open(), 1);
    EXPECT_TRUE(locked());
    EXPECT_EQ(s_agent.sendStorage2Open(), 0) << "one request at a time";
    ASSERT_TRUE(answered());
    EXPECT_EQ(server.countOf(0x107b), 1);
    // Six bytes is the bare header: opening the list sends no arguments.
    EXPECT_EQ(server.lastOf(0x107b)->plain.size(), 6u);
    EXPECT_EQ(g_storage.listId, storage().listId);
    EXPECT_EQ(g_storage.count, storage().entries.size());
    EXPECT_EQ(g_storage.entries, testkit::storage2EntryBytes(storage().entries));

    const uint16_t cell = freeCell();
    ASSERT_NE(cell, 0xffff);
    ASSERT_EQ(s_agent.sendStorage2Move(g_storage.listId, 2, cell, check()), 1);
    ASSERT_TRUE(answered());
    // The body is list id, entry and cell as 16-bit words, then the check value with its low half
    // first. A check of 0x12345678 would go out as 0x5678, 0x1234.
    Bytes expected = testkit::wordsLE({g_storage.listId, 2, cell});
    const Bytes word = testkit::wordsLE({static_cast<uint16_t>(check()), static_cast<uint16_t>(check() >> 16)});
    expected.insert(expected.end(), word.begin(), word.end());
    EXPECT_EQ(body(server.lastOf(0x107c)), expected);

    ASSERT_EQ(g_storage.takes.size(), 1u);
    const Storage2TakeRecord& t = g_storage.takes[0];
    EXPECT_EQ(t.entry, 2);
    EXPECT_EQ(t.bagSlot, cell);
    EXPECT_EQ(Bytes(t.item.b, t.item.b + kItemInstanceSize), itemBytesOf(serverSide().slots.at(cell)));
    EXPECT_EQ(t.item.templateIndex(), testkit::kDemoCharm);
    // The entry's value bits 0x7c3: bits 0-4 (3) at 7-11, bits 6-25 (0x1f) from bit 12.
    EXPECT_EQ(readU32LE(t.item.b + 22) >> 7, 3u | 0x1fu << 5);
    EXPECT_EQ(storage().takes, 1);
    // The entry keeps its place in the list and is marked taken with -1, so the indices of the
    // other entries do not shift.
    EXPECT_EQ(storage().entries[2].listing, -1);
}

TEST_F(DemoStorage2, RefusedTakesAnswerWithTheirCodes) {
    ASSERT_EQ(s_agent.sendStorage2Open(), 1);
    ASSERT_TRUE(answered());
    // The good take of entry 0 comes first because the cases below need an entry already taken. It
    // also fills this cell, which is why later searches start at cell + 1.
    const uint16_t cell = freeCell();
    ASSERT_EQ(s_agent.sendStorage2Move(g_storage.listId, 0, cell, check()), 1);
    ASSERT_TRUE(answered());
    ASSERT_EQ(g_storage.takes.size(), 1u);

    // A request naming another list, or with another check value, is stale: the client is
    // told to refresh (line #539 and 0x107d, which ends the list's session) and opens it again,
    // where entry 0 now arrives marked taken.
    const uint16_t listId = g_storage.listId;
    // Each row spoils one thing: the first names the next list id with the right check value, the
    // second the right list with a check value one too high.
    const struct {
        uint16_t listId;
        uint32_t checkOffset;
    } stale[] = {{static_cast<uint16_t>(listId + 1), 0}, {listId, 1}};
    for (const auto& st : stale) {
        const int refreshes = server.countOf(0x107d);
        ASSERT_EQ(s_agent.sendStorage2Move(st.listId, 1, freeCell(cell + 1), check() + st.checkOffset), 1);
        ASSERT_TRUE(answered());
        // Needs its own wait: the client sends 0x107d in response to the refusal, so it can still
        // be on its way when the lock has already dropped.
        ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x107d) == refreshes + 1; }));
        EXPECT_EQ(server.lastOf(0x107d)->plain.size(), 6u);
        EXPECT_FALSE(storage().open);
        // The refusal closed the list on the server, so each round opens it again. That also
        // renews the entries check() reads, for the next row and for the cases after the loop.
        ASSERT_EQ(s_agent.sendStorage2Open(), 1);
        ASSERT_TRUE(answered());
        EXPECT_EQ(readU32LE(g_storage.entries.data()), 0xffffffffu);
    }
    // The cells are worked out once, before the loop. They stay valid because a refused take
    // leaves the bag as it was. The bag size itself is the first index past the usable cells.
    struct Case {
        const char* what;
        uint16_t entry, cell;
        uint16_t replyOpcode;
    } cases[] = {
        {"an entry already taken", 0, freeCell(cell + 1), 0x11e8},
        {"an entry beyond the list", 9, freeCell(cell + 1), 0x11e8},
        {"a cell that holds an item", 1, 3, 0x11df},
        {"a cell beyond the usable bag", 1, serverSide().bagSize, 0x11df},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int refusals = storage().refusals;
        ASSERT_EQ(s_agent.sendStorage2Move(g_storage.listId, c.entry, c.cell, check()), 1);
        ASSERT_TRUE(answered());
        // The count covers a single dispatch pass. answered() stops at the pass that dropped the
        // lock, so the reply's own count can still be read here.
        EXPECT_EQ(s_agent.m_receivedThisPass[c.replyOpcode - kFirstHandledOpcode], 1);
        EXPECT_EQ(storage().refusals, refusals + 1);
        EXPECT_EQ(g_storage.takes.size(), 1u);
        EXPECT_EQ(storage().takes, 1);
    }
    EXPECT_EQ(server.countOf(0x107d), 2) << "no refusal here asks for a refresh";
}

// A confirm names no cell. The server picks one, and the test expects the lowest free cell, found
// before the request is sent.
TEST_F(DemoStorage2, AConfirmGivesTheEntryIntoAFreeCellAndKeepsTheCheckWord) {
    ASSERT_EQ(s_agent.sendStorage2Open(), 1);
    ASSERT_TRUE(answered());
    const uint16_t cell = freeCell();
    ASSERT_EQ(s_agent.sendStorage2Confirm(g_storage.listId, 1, check()), 1);
    ASSERT_TRUE(answered());
    // The lock coming down does not show that the item is in the bag, so the cell is waited for
    // separately.
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return s_hero.m_bag[cell].templateIndex() == testkit::kDemoArrows;
    }));
    // Same layout as a take, with zero in the word where a take carries its cell.
    Bytes expected = testkit::wordsLE({g_storage.listId, 1, 0});
    const Bytes word = testkit::wordsLE({static_cast<uint16_t>(check()), static_cast<uint16_t>(check() >> 16)});
    expected.insert(expected.end(), word.begin(), word.end());
    EXPECT_EQ(body(server.lastOf(0x1081)), expected);
    EXPECT_EQ(g_storage.removed, std::vector<uint16_t>{1});
    EXPECT_EQ(s_hero.m_bag[cell].count(), 40);
    EXPECT_EQ(storage().confirms, 1);
    EXPECT_FALSE(locked());
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
}

// What panel 11 was handed for a visit.
Bytes g_visited;

class DemoShopSigns : public demotest::DemoWorldTest {
protected:
    // The constructor runs before SetUp, so the flag is already set when the base fixture prepares
    // the world and the hero enters.
    DemoShopSigns() { world.shopSignsOnEntry = true; }
    void SetUp() override {
        DemoWorldTest::SetUp();
        if (HasFatalFailure()) return;
        g_visited.clear();
        // Keeps the whole frame, header included, so the offsets read from it in the visit test
        // count from the first header byte.
        s_personalShopServices.openVisitor = [](const PersonalShopFrame& f) {
            g_visited.assign(f.frame, f.frame + f.length);
        };
        enter("Wanderer");
    }
    // Pumps until the entry both carries its own index and has reached the given mode. Matching
    // the index keeps an entry not yet filled in from passing.
    bool placed(uint16_t index, uint16_t mode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            const FieldObjectEntry& e = s_fieldObjects.entries[index];
            return e.index == index && e.mode() == mode;
        });
    }
};

// A sign goes through two stages: placed as pending with its position, then given its title and
// owner by the answer to the information request.
TEST_F(DemoShopSigns, SignsArePlacedThenAskedForAndShowTheirTitles) {
    const std::vector<testkit::DemoShopSign> signs = testkit::demoShopSigns(world);
    for (const testkit::DemoShopSign& s : signs) {
        ASSERT_TRUE(placed(s.sign.index, kFieldObjectPending)) << s.sign.title;
        EXPECT_EQ(s_fieldObjects.entries[s.sign.index].x, s.sign.x);
        EXPECT_EQ(s_fieldObjects.entries[s.sign.index].y, s.sign.y);
    }
    // The world's pass over the whole map queues the pending signs; the list's frame sends them.
    DrawEntry drawn[16];
    // Nothing is returned for drawing while the signs are pending. The call is needed for its side
    // effect, since update has no request to send until collect has queued the signs.
    EXPECT_EQ(s_fieldObjects.collect(drawn, 16, IntRect{0, 0, 40 * 64, 40 * 32}), 0);
    s_fieldObjects.update(kFieldObjectRequestPeriod);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1097) == 1; }));
    // A count of 2, the two sign indices, and zeros filling the rest of the ten index places. The
    // indices go in ascending order, although sign 7 is first in the demo list.
    EXPECT_EQ(body(server.lastOf(0x1097)), testkit::wordsLE({2, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(session().shops.infoAsked, (std::vector<uint16_t>{3, 7}));

    ASSERT_TRUE(placed(3, kFieldObjectOwnTitle));
    ASSERT_TRUE(placed(7, kFieldObjectOwnTitle));
    EXPECT_STREQ(s_fieldObjects.entries[3].title, "Harbor Odds and Ends");
    EXPECT_STREQ(s_fieldObjects.entries[7].title, "Tessel's [Staves>") << "a '<' cannot open markup";
    EXPECT_EQ(s_fieldObjects.entries[7].colour, signs[0].sign.value);
    // The link runs both ways: the sign names its owner's actor index, and that actor carries the
    // sign's index. A sign without a keeper has owner -1.
    EXPECT_EQ(s_fieldObjects.entries[7].owner(), world.others.front().index);
    ASSERT_NE(getLiveActor(world.others.front().index), nullptr);
    EXPECT_EQ(getLiveActor(world.others.front().index)->m_wFieldObject, 7) << "Tessel keeps the shop";
    EXPECT_EQ(s_fieldObjects.entries[3].owner(), -1);
}

TEST_F(DemoShopSigns, AVisitIsAnsweredWithTheShopsContentsAndEndsTheWait) {
    const testkit::DemoShopSign tessel = testkit::demoShopSigns(world)[0];
    ASSERT_TRUE(placed(tessel.sign.index, kFieldObjectPending));
    // Raised by hand to stand for a visit in progress, so that the check below shows the answer
    // clearing it.
    s_fieldObjects.busy = 1;
    ASSERT_EQ(s_agent.sendFieldObjectVisit(tessel.sign.index), 1);
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return !g_visited.empty();
    }));
    EXPECT_EQ(body(server.lastOf(0x1093)), testkit::wordsLE({tessel.sign.index}));
    EXPECT_EQ(g_visited, testkit::makeDemoShopContents(tessel));
    EXPECT_EQ(s_fieldObjects.busy, 0);
    // The record's look word counts the two offers, and the ring's row holds its price.
    EXPECT_EQ((readU16LE(g_visited.data() + 12) >> 4) & 0xf, 2);
    // The ring's row starts at byte 96 of the frame, with the template at offset 4 and the price
    // at offset 28, so they are read at bytes 100 and 124.
    EXPECT_EQ(readU16LE(g_visited.data() + 96 + 4), testkit::kDemoRing);
    EXPECT_EQ(readU32LE(g_visited.data() + 96 + 28), 1200u);

    // A sign the world does not have: result 2, which also ends the wait.
    s_fieldObjects.busy = 1;
    ASSERT_EQ(s_agent.sendFieldObjectVisit(99), 1);
    // Waits on the busy mark because g_visited still holds the first shop's contents and could not
    // show that this answer came.
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return s_fieldObjects.busy == 0;
    }));
    EXPECT_EQ(session().shops.visits, (std::vector<uint16_t>{tessel.sign.index, 99}));
}

using DemoRecordBlock = demotest::DemoWorldTest;

TEST_F(DemoRecordBlock, CommandFiftyThreeIsAnsweredWithTheBlock) {
    enter("Wanderer");
    ASSERT_EQ(s_hero.requestRecordBlock(), 1);
    // Two bits track the block: 0x200 while it is asked for, 0x400 once it has arrived. The answer
    // must set the second and clear the first, as the later check of 0x600 shows.
    EXPECT_EQ(s_hero.m_objectActionFlags & 0x600, 0x200u);
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return (s_hero.m_objectActionFlags & 0x400) != 0;
    }));
    EXPECT_EQ(body(server.lastOf(0x10bf)), testkit::commandBody(53));
    EXPECT_EQ(session().shops.recordBlocks, 1);
    const testkit::DemoRecordBlock b = testkit::demoRecordBlock();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s_hero.m_recordBlock[i], b.values[i]) << i;
    EXPECT_STREQ(s_hero.m_recordBlockText, b.text);
    EXPECT_EQ(s_hero.m_recordTextIndex, b.textIndex);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s_hero.m_recordPlaces[i], b.places[i]) << i;
    EXPECT_EQ(s_hero.m_objectActionFlags & 0x600, 0x400u);
    EXPECT_EQ(s_hero.requestRecordBlock(), 0) << "the block is kept, not asked for again";
}

}  // namespace
