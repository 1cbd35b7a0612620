// The hero's item moves and pick-ups: the requests as the server reads them, byte for byte,
// through the one-at-a-time gate, and a table of the server's frames driving the bag, the
// equipment, the gold and the ground items as the results say. Frames are the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/auto_loot.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/net_links.h"
#include "client/net/messages/item_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/net_frames.h"
#include "testkit/ground_item_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::wordsLE;

using testkit::Frame;
using testkit::itemOf;

// The first five are indexes into the template table and kHero is an index into s_actors. The hero
// stands at 1000,1000 so that the distances in the tests can be read off the coordinates.
constexpr uint16_t kPotion = 300, kSword = 301, kRing = 302, kQuestStone = 303, kVeiled = 304, kHero = 5;
constexpr uint16_t kHeroX = 1000, kHeroY = 1000;

// Collects what both replaced output hooks print, in order. Actor notices are stored as "notice
// N", so a test can tell them from system messages.
std::vector<std::string> s_lines;
// Its size has to agree with the count of 2000 that SetUp gives the message table.
char* s_texts[2000];

GroundItem lying(int16_t id, uint16_t tpl, int x, int y, int amount = 1) {
    GroundItem g;
    g.id = id;
    g.templateIndex = tpl;
    g.x = x;
    g.y = y;
    g.amount = amount;
    return g;
}

// The hero, the tables, the ground list and the clock are globals, so each test resets them on the
// way in and again on the way out. The server is a member, and gtest makes a new fixture for each
// test, so no received frames carry over.
class ItemMoves : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetItemTables();
        resetHero();
        resetActorTable();
        resetItemServices();
        resetGroundItemList();
        resetHoverState();
        // Takes the id from the index, so the two cannot disagree, and replaces the whole record.
        // Single fields that the spec does not set must therefore be written after the call, as is
        // done for the stone and the veiled item.
        auto put = [](uint16_t index, testkit::TemplateSpec s) {
            s.id = index;
            itemTemplateTable()[index] = testkit::itemTemplate(s);
        };
        put(0, {.name = "Gold"});
        put(kPotion, {.name = "Potion", .maxStack = 50});
        put(kSword, {.name = "Sword", .itemClass = 18, .fixedOption = 1, .fixedValue = 10, .jobMask = 0x3ffffff});
        put(kRing, {.name = "Ring", .itemClass = 9, .fixedOption = 1, .fixedValue = 1, .jobMask = 0x3ffffff});
        put(kQuestStone, {.name = "Stone", .maxStack = 10});
        // The low two bits hold 1 and the quest number 7 sits above them, which makes 29.
        // removeQuestItems(1, 7) finds the stone by these two parts.
        itemTemplateTable()[kQuestStone].setU16(152, (7 << 2) | 1);
        put(kVeiled, {.name = "Veiled", .maxStack = 10});
        itemTemplateTable()[kVeiled].b[348] |= 1;  // its name is not shown
        // Texts left over from nothing but the entries below are in the table; the rest stay null.
        // The casts are needed because the table holds char* while literals are const.
        std::memset(s_texts, 0, sizeof s_texts);
        s_texts[122] = const_cast<char*>("picked up %s");
        s_texts[127] = const_cast<char*>("picked up %d gold");
        s_texts[198] = const_cast<char*>("belt refilled");
        s_texts[579] = const_cast<char*>("%s expired");
        s_texts[440] = const_cast<char*>("quest %s items gone");
        s_texts[1277] = const_cast<char*>("an unnamed item");
        s_texts[123] = const_cast<char*>("too heavy");
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = 2000;
        s_lines.clear();
        installWorldNetServices();
        // Both hooks are replaced after the services are installed, so that these recorders are
        // the ones in place when a test runs.
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        s_netServices.showActorNotice = [](uint16_t, int n) { s_lines.push_back("notice " + std::to_string(n)); };
        registerPacketHandlers();
        s_hero.resetSession(1);
        // Thirty slots make 29 the last valid one; the move to slot 35 further down relies on
        // that.
        s_hero.m_bagSize = 30;
        s_hero.m_job = 0;
        s_hero.m_level = 50;
        // This is the belt maximum in the refill and equip tests: a belt position takes at most 10
        // potions.
        s_hero.m_optionWord2 = 10;
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.setPosition(kHeroX, kHeroY);
        s_pPlayerActor = &a;
        // Starting at 1000 instead of 0 leaves room for earlier ticks, so a test can set
        // m_lastActionTick to 995 or 0 and mean a time in the past.
        s_frameCounter = 1000;
        ASSERT_TRUE(connectTo(server));
        // Lets the traffic of connecting finish and then forgets it, so that the frame counts in
        // the tests start at zero.
        pumpRounds(server, 8);
        server.clearReceived();
    }
    void TearDown() override {
        // The global pointers into this fixture's actor and texts are dropped before the tables
        // behind them are reset.
        s_pPlayerActor = nullptr;
        s_leftDown = 0;
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetActorTable();
        resetGroundItemList();
        resetHero();
        resetItemTables();
        resetItemServices();
        s_frameCounter = 0;
        NetTest::TearDown();
    }
    // Hands the plain frame straight to its registered handler, without the socket, so the effect
    // is there when the call returns. A failed ASSERT leaves only this function; the calling test
    // goes on.
    static void receive(const Frame& f) {
        const PacketHandler handler = packetHandler(packetOpcode(f.data()));
        ASSERT_NE(handler, nullptr) << std::hex << packetOpcode(f.data());
        handler(f.data());
    }
    // The last frame of an opcode the server read (header included), after its check.
    Frame sent(uint16_t opcode, int count = 1) {
        // The count is the total since the last clearReceived, not the number of new frames. A
        // second request of the same opcode therefore has to be awaited with 2, or the first frame
        // would end the wait at once and be returned.
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        EXPECT_TRUE(r->checkOk) << std::hex << opcode;
        return r->plain;
    }
    int countSent(uint16_t opcode) {
        // That nothing was sent cannot be waited for, so a fixed ten rounds give a stray frame
        // time to arrive before the count is read.
        pumpRounds(server, 10);
        return server.countOf(opcode);
    }
    testkit::TestServer server;
};

// Cuts off the 6 header bytes. A shorter frame, such as the empty one sent() returns when nothing
// came, gives an empty body, so the comparison fails instead of reading past the end.
Frame bodyOf(const Frame& f) { return f.size() < 6 ? Frame{} : Frame(f.begin() + 6, f.end()); }

TEST_F(ItemMoves, PickUpWalksIntoReachThenAsksOnceAndGivesUpAfter60Ticks) {
    GroundItemList& l = s_groundItems;
    // Item 12 lies 2000 away, beyond reach, and item 13 lies 100 away, within it. The first must
    // give a walk and a selection but no frame.
    l.addItem(lying(12, kPotion, kHeroX + 2000, kHeroY));
    l.addItem(lying(13, kPotion, kHeroX + 100, kHeroY));
    s_leftDown = 1;
    l.hovered = 12;
    EXPECT_EQ(s_hero.pickUpGroundItem(), 1) << "out of reach: the hero walks";
    EXPECT_EQ(countSent(0x102c), 0);
    EXPECT_EQ(l.selected, 12);

    l.hovered = 13;
    // 995 is 5 ticks before the clock, so the request is held back. 995 + 12 = 1007 is the first
    // tick on which it may go.
    s_hero.m_lastActionTick = 995;
    EXPECT_EQ(s_hero.pickUpGroundItem(), 0) << "within 12 ticks of the last request";
    s_frameCounter = 1007;
    EXPECT_EQ(s_hero.pickUpGroundItem(), 1);
    // The body is two words: the inventory checksum and the id of the ground item.
    EXPECT_EQ(bodyOf(sent(0x102c)), wordsLE({s_hero.getInventoryChecksum(), 13}));
    EXPECT_EQ(s_hero.m_itemTarget2, 13u);
    EXPECT_EQ(s_hero.m_lastActionTick, 1007u);

    // The request left at 1007, so 1066 is 59 ticks later and still waiting, while 1067 is the
    // 60th and gives up.
    s_frameCounter = 1066;
    EXPECT_EQ(s_hero.pickUpGroundItem(), 1) << "the answer is awaited for 60 ticks";
    s_frameCounter = 1067;
    // The button is let go together with the timeout, so no held press is there to start another
    // pick-up in the same call.
    s_leftDown = 0;
    EXPECT_EQ(s_hero.pickUpGroundItem(), 0);
    EXPECT_EQ(l.find(13), nullptr) << "an unanswered pick-up drops the item from the list";
    // 0xffff means that no pick-up is awaited.
    EXPECT_EQ(s_hero.m_itemTarget2, 0xffffu);

    // The answer: the item goes into the bag, hover and selection let go.
    l.addItem(lying(14, kPotion, kHeroX, kHeroY));
    l.hovered = l.selected = 14;
    // Set by hand in place of a sent request, so that the result below can be seen to open the
    // gate again.
    s_agent.setItemRequestPending(1);
    receive(testkit::makePickUpResult(0, itemOf(kPotion, 3)));
    EXPECT_EQ(s_agent.m_itemRequestPending, 0);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kPotion);
    EXPECT_EQ(s_hero.m_bag[0].count(), 3);
    EXPECT_EQ(l.hovered, kNoGroundItem);
    EXPECT_EQ(l.selected, kNoGroundItem);
    EXPECT_EQ(s_lines.back(), "picked up Potion");
    // Code 63: the selected ground item is removed.
    l.selected = 14;
    receive(testkit::makePickUpResult(63, {}));
    EXPECT_EQ(l.find(14), nullptr);
}

TEST_F(ItemMoves, AutoLootSendsTheFortyNearestNearestFirstWithItsPadding) {
    GroundItemList& l = s_groundItems;
    // 41 reachable potions at growing distances in reverse slot order, one far one, an
    // ignored one, a hidden template and a template beyond the table.
    for (int i = 0; i < 41; ++i) l.addItem(lying(static_cast<int16_t>(i), kPotion, kHeroX + 10 * (41 - i), kHeroY, 2));
    l.addItem(lying(100, kPotion, kHeroX + 1300, kHeroY));
    // Items 101 and 102 are only 1 away. If the ignore list or the hide table were not consulted,
    // they would show up among the first entries of the frame.
    l.addItem(lying(101, kPotion, kHeroX + 1, kHeroY));
    l.addItem(lying(102, kRing, kHeroX + 1, kHeroY));
    l.addItem(lying(103, 0, kHeroX, kHeroY + 1, 500));
    l.hideTable[kRing] = 1;
    s_hero.addAutoLootIgnore(101);
    // Adding the same id twice keeps one entry. m_resetValue is the number of ids in
    // m_autoLootIgnore.
    s_hero.addAutoLootIgnore(101);
    EXPECT_EQ(s_hero.m_resetValue, 1u);

    ASSERT_EQ(s_hero.autoLoot(), 1);
    const Frame f = sent(0x10f0);
    // 6 header bytes, then checksum, entry count and a zero word make 12, and 40 entries of 12
    // bytes make 480, together 492. The size is fixed, however few entries are used.
    ASSERT_EQ(f.size(), 492u);
    EXPECT_EQ(readU16LE(f.data()), 492);
    EXPECT_EQ(readU16LE(f.data() + 6), s_hero.getInventoryChecksum());
    EXPECT_EQ(readU16LE(f.data() + 8), 40);
    EXPECT_EQ(readU16LE(f.data() + 10), 0);
    // Money (2 away) first, then potions 40, 39, ... 2 (potion 0, the farthest, left out).
    EXPECT_EQ(readU16LE(f.data() + 12), 103);
    EXPECT_EQ(readU16LE(f.data() + 14), 0);
    EXPECT_EQ(readU32LE(f.data() + 20), kHeroY + 1u);
    // Entry 1 is id 40 at x 1010 and entry 39 is id 2 at x 1390. With the money in entry 0 that
    // makes 40, so ids 1 and 0 find no place.
    for (int k = 1; k < 40; ++k) {
        const uint8_t* e = f.data() + 12 + 12 * k;
        EXPECT_EQ(readU16LE(e), 41 - k) << k;
        EXPECT_EQ(readU16LE(e + 2), kPotion);
        EXPECT_EQ(readU32LE(e + 4), kHeroX + 10u * k);
        EXPECT_EQ(readU32LE(e + 8), kHeroY);
    }
    // The first counter says that an answer is awaited, the second holds the tick of the request.
    EXPECT_EQ(s_hero.m_resetCounters[0], 1u);
    EXPECT_EQ(s_hero.m_resetCounters[1], 1000u);

    // Waiting for the answer: nothing for 60 ticks, then the next one may go.
    s_agent.setItemRequestPending(0);
    s_frameCounter = 1059;
    EXPECT_EQ(s_hero.autoLoot(), 0);
    EXPECT_EQ(countSent(0x10f0), 1);

    // One item: the rest of the frame after the entry is zero.
    for (int i = 0; i < kGroundItemCapacity; ++i) l.removeGroundItem(static_cast<uint16_t>(i));
    l.addItem(lying(7, kPotion, kHeroX - 5, kHeroY - 5, 4));
    s_frameCounter = 1060;
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_hero.autoLoot(), 1);
    // Waits for a total of 2, since the frame with forty entries is still counted.
    const Frame one = sent(0x10f0, 2);
    ASSERT_EQ(one.size(), 492u);
    EXPECT_EQ(readU16LE(one.data() + 8), 1);
    EXPECT_EQ(readU16LE(one.data() + 12), 7);
    EXPECT_EQ(readU32LE(one.data() + 16), static_cast<uint32_t>(kHeroX - 5));
    // The single entry takes bytes 12 to 23, so the unused ones run from 24 to the end.
    for (size_t i = 24; i < one.size(); ++i) ASSERT_EQ(one[i], 0) << i;

    // The gate: another item request waits, so the key sends nothing.
    s_frameCounter = 1200;
    s_agent.setItemRequestPending(1);
    EXPECT_EQ(s_hero.autoLoot(), 0);
}

TEST_F(ItemMoves, AutoLootLeavesWhatTheBagCannotTake) {
    // One slot holding 45 of at most 50 potions: a stack of 3 still fits and makes 48, while a
    // sword would need a slot of its own.
    s_hero.m_bagSize = 1;
    s_hero.m_bag[0] = testkit::makeItem(itemOf(kPotion, 45));
    GroundItemList& l = s_groundItems;
    l.addItem(lying(1, kSword, kHeroX, kHeroY));       // no free slot
    l.addItem(lying(2, kPotion, kHeroX, kHeroY, 3));   // stacks onto the bag's potions
    l.addItem(lying(3, kPotion, kHeroX, kHeroY, 0));   // nothing there
    AutoLootCandidate c[kAutoLootEntries];
    // Calls the choice on its own, without sending. It fills the array from the front and returns
    // how many entries are valid; those after them must not be read.
    ASSERT_EQ(chooseAutoLootCandidates(s_hero, kHeroX, kHeroY, c), 1);
    EXPECT_EQ(c[0].id, 2);
}

TEST_F(ItemMoves, LootResultsFillTheBagRemoveItemsAndSkipRefusals) {
    GroundItemList& l = s_groundItems;
    l.addItem(lying(1, kPotion, 10, 20));
    l.addItem(lying(2, kPotion, 30, 40));
    l.addItem(lying(3, kPotion, 50, 60));
    l.addItem(lying(4, kPotion, 70, 80));
    // Puts the hero in the state after a sent auto loot: an answer awaited and the gate closed.
    // The result must end both.
    s_hero.m_resetCounters[0] = 1;
    s_agent.setItemRequestPending(1);
    // Each entry gives a code, the id, template and place of the ground item, and the item
    // received. Code 0 puts the item in the bag, and 64 removes the ground item if the place still
    // agrees: item 3 lies at x 50, not 51, so it stays. Codes 70 and 5 put the id on the ignore
    // list.
    receive(testkit::makePickUpResults(0, {{0, 1, kPotion, 10, 20, itemOf(kPotion, 5)},
                                           {64, 2, kPotion, 30, 40, {}},
                                           {64, 3, kPotion, 51, 60, {}},  // moved: stays
                                           {70, 4, kPotion, 70, 80, {}},
                                           {5, 9, kPotion, 0, 0, {}}}));
    EXPECT_EQ(s_agent.m_itemRequestPending, 0);
    EXPECT_EQ(s_hero.m_resetCounters[0], 0u);
    EXPECT_EQ(s_hero.m_bag[0].count(), 5);
    EXPECT_EQ(l.find(2), nullptr);
    EXPECT_NE(l.find(3), nullptr);
    EXPECT_NE(l.find(4), nullptr) << "a refusal leaves the item and skips it from now on";
    // Only ids 4 and 9 are ignored. Id 9 was never on the list and is still noted, while item 3 is
    // kept without being ignored.
    ASSERT_EQ(s_hero.m_resetValue, 2u);
    EXPECT_EQ(s_hero.m_autoLootIgnore[0], 4);
    EXPECT_EQ(s_hero.m_autoLootIgnore[1], 9);
    s_hero.clearAutoLootIgnore();
    EXPECT_EQ(s_hero.m_resetValue, 0u);
}

TEST_F(ItemMoves, GroundMessagesFillAndEmptyTheList) {
    GroundItemList& l = s_groundItems;
    // The packed word holds id, template and rarity; amount and place follow it.
    receive(testkit::makeGroundItem(testkit::packGroundItem(5, kPotion, 2), 3, 100, 200));
    receive(testkit::makeGroundItems({{testkit::packGroundItem(6, 0, 0), 900, 1, 2},
                                      {testkit::packGroundItem(1029, kSword, 5), 1, 3, 4}}));  // id 5 again
    ASSERT_NE(l.find(5), nullptr);
    // 1029 is 1024 + 5, and the id is read without the 1024, so the sword arrives for the id the
    // potion already has.
    EXPECT_EQ(l.find(5)->templateIndex, kPotion) << "a used slot is not overwritten";
    EXPECT_EQ(l.find(5)->rarity, 2);
    EXPECT_EQ(l.find(6)->amount, 900);
    receive(testkit::makeGroundItemAmount(6, 0x20000));
    // 0x20000 is 131072, which is more than the largest amount kept, so it is held at 65535 and
    // not cut down to its low 16 bits, which would be 0.
    EXPECT_EQ(l.find(6)->amount, 65535);
    s_hoveredGroundItem = 6;
    // Id 700 is not on the list and is passed over. Removing item 6 must also let go of the hover,
    // or it would name an item that is gone.
    receive(testkit::makeGroundItemsGone({6, 700}));
    EXPECT_EQ(l.find(6), nullptr);
    EXPECT_EQ(s_hoveredGroundItem, 0xffff);
    receive(testkit::makeGroundItemGone(5));
    // Items 5 and 6 were the only ones counted; the repeated id 5 did not raise the count.
    EXPECT_EQ(l.liveCount, 0);
    // A list that claims more than the frame holds keeps what is inside.
    Frame cut = testkit::makeGroundItems({{testkit::packGroundItem(8, kPotion, 0), 1, 1, 1}});
    // The count is the first word after the header. It now claims 50 entries in a frame that holds
    // one.
    writeU16LE(cut.data() + 6, 50);
    receive(cut);
    EXPECT_EQ(l.liveCount, 1);
}

TEST_F(ItemMoves, RequestsCarryTheirSlotsThroughTheGate) {
    s_hero.m_bag[2] = testkit::makeItem(itemOf(kSword));
    s_hero.m_bag[3] = testkit::makeItem(itemOf(kPotion, 7));
    s_hero.m_equip[19] = testkit::makeItem(itemOf(kPotion, 0));
    // A request changes neither bag nor equipment before the server answers, so one checksum
    // serves for all the frames here.
    const uint16_t check = s_hero.getInventoryChecksum();

    ASSERT_EQ(s_hero.requestEquip(2, 0xffff, 0), 1);
    // Checksum, bag slot, template in that slot, and 0xffff for no chosen equipment position.
    EXPECT_EQ(bodyOf(sent(0x102d)), wordsLE({check, 2, kSword, 0xffff}));
    EXPECT_EQ(s_hero.requestEquip(3, 0xffff, 0), 0) << "a potion has no equipment place";
    // Stands for the server's answer. Without it the gate would refuse the drop below.
    s_agent.setItemRequestPending(0);

    // A drop: slot, count cut to the stack, template of the pending slot, place near the hero.
    s_hero.setPendingDrop(3);
    // Nine are asked for and the stack has 7, so the frame carries 7.
    ASSERT_EQ(s_hero.confirmDrop(9), 1);
    const Frame drop = sent(0x1034);
    ASSERT_EQ(drop.size(), 24u);
    // The place is checked as a range, 980 to 1019 on both axes, and not as one fixed point.
    const int dx = readU16LE(drop.data() + 8) - kHeroX, dy = readU16LE(drop.data() + 10) - kHeroY;
    EXPECT_TRUE(dx >= -20 && dx <= 19 && dy >= -20 && dy <= 19) << dx << "," << dy;
    EXPECT_EQ(readU16LE(drop.data() + 12), 3);
    EXPECT_EQ(readU32LE(drop.data() + 16), 7u);
    EXPECT_EQ(readU16LE(drop.data() + 20), kPotion);
    EXPECT_EQ(s_hero.confirmDrop(1), 0) << "the gate holds the second request";
    s_agent.setItemRequestPending(0);

    // An equipment slot whose count is 0 is unequipped, not dropped.
    s_hero.setPendingDrop(119);
    ASSERT_EQ(s_hero.confirmDrop(1), 1);
    EXPECT_EQ(bodyOf(sent(0x104e)), wordsLE({check, 19}));
    s_agent.setItemRequestPending(0);

    // Gold: nothing while there is none; the pending slot is given up.
    s_hero.m_gold = 0;
    // 0xfffe is the slot number that stands for gold; the drop result in the table below uses it
    // too.
    s_hero.setPendingDrop(0xfffe);
    EXPECT_EQ(s_hero.confirmDrop(5), 0);
    EXPECT_EQ(s_hero.m_itemTarget, 0xffffu);
    s_hero.clearPendingDrop();
    EXPECT_EQ(s_hero.confirmDrop(5), 0);
    // The one frame is the potion drop from above; neither the refused second drop nor the gold
    // attempts added another.
    EXPECT_EQ(countSent(0x1034), 1);
}

TEST_F(ItemMoves, BeltRefillIsThrottledAndNeedsSomethingToRefill) {
    s_hero.m_equip[18] = testkit::makeItem(itemOf(kPotion, 4));
    // Far enough in the past that the throttle cannot refuse the first press, so the notice comes
    // from the missing potions.
    s_hero.m_lastActionTick = 0;
    EXPECT_EQ(s_hero.requestBeltRefill(), 0);
    EXPECT_EQ(s_lines.back(), "notice 197") << "no bag potions to refill from";
    s_hero.m_bag[5] = testkit::makeItem(itemOf(kPotion, 20));
    // The refused press at 1000 started the throttle all the same: 1031 is 31 frames later and too
    // early, 1032 is the first that passes.
    s_frameCounter = 1031;
    EXPECT_EQ(s_hero.requestBeltRefill(), 0) << "31 frames after the last press";
    s_frameCounter = 1032;
    ASSERT_EQ(s_hero.requestBeltRefill(), 1);
    EXPECT_EQ(bodyOf(sent(0x102e)), wordsLE({s_hero.getInventoryChecksum()}));
    // Marks a refill as already under way. At 1100 the throttle has run out, so notice 199 comes
    // from this flag.
    s_hero.m_pendingFlags |= 0x10;
    s_frameCounter = 1100;
    EXPECT_EQ(s_hero.requestBeltRefill(), 0);
    EXPECT_EQ(s_lines.back(), "notice 199");

    receive(testkit::makeBeltRefill());
    // The position has 4 and takes 6 to reach 10, which leaves 20 - 6 = 14 in the bag.
    EXPECT_EQ(s_hero.m_equip[18].count(), 10) << "up to the belt maximum";
    EXPECT_EQ(s_hero.m_bag[5].count(), 14);
    EXPECT_EQ(s_hero.m_pendingFlags & 0x10u, 0u);
    EXPECT_EQ(s_lines.back(), "belt refilled");
}

// A belt use leaves the position with its template and a count of 0: that position is
// what the refill is for, on the press and when the server's refill arrives.
TEST_F(ItemMoves, AUsedUpBeltPositionIsRefilled) {
    s_hero.m_equip[18] = testkit::makeItem(itemOf(kPotion, 1));
    s_hero.m_bag[5] = testkit::makeItem(itemOf(kPotion, 20));
    // Uses the last potion. The next two checks are the precondition of the test: the template
    // stays while the count falls to 0.
    receive(testkit::makeItemUseResult(0x113c, 0, 0, kHero));
    ASSERT_EQ(s_hero.m_equip[18].templateIndex(), kPotion);
    ASSERT_EQ(s_hero.m_equip[18].count(), 0);
    // Drops what the use itself may have printed, so that the press must leave the list empty.
    s_lines.clear();
    s_hero.m_lastActionTick = 0;
    EXPECT_EQ(s_hero.requestBeltRefill(), 1);
    EXPECT_EQ(s_lines, std::vector<std::string>{}) << "no notice that nothing can be refilled";
    EXPECT_EQ(countSent(0x102e), 1);

    receive(testkit::makeBeltRefill());
    // From 0 the position takes the full 10, and the bag keeps 20 - 10 = 10.
    EXPECT_EQ(s_hero.m_equip[18].count(), 10) << "up to the belt maximum";
    EXPECT_EQ(s_hero.m_bag[5].count(), 10);
    EXPECT_EQ(s_lines.back(), "belt refilled");
}

// The server's results applied to the records: bytes in, bag, equipment and gold out.
TEST_F(ItemMoves, ServerResultsDriveTheBagEquipmentAndGold) {
    // before sets up the hero, frame is handed to its handler, and check looks at the outcome. The
    // frames are built with the table, before any setup runs, so they hold only fixed numbers and
    // nothing read from the hero.
    struct Case {
        const char* what;
        std::function<void()> before;
        Frame frame;
        std::function<void()> check;
    };
    CHero& h = s_hero;
    // Replaces whatever the slot held, with value 0 left as itemOf gives it.
    auto bag = [&](int slot, uint16_t tpl, uint8_t n) { h.m_bag[slot] = testkit::makeItem(itemOf(tpl, n)); };
    const Case cases[] = {
        {"move onto an empty slot swaps", [&] { bag(1, kPotion, 5); }, testkit::makeMoveResult(0, 1, 4),
         [&] { EXPECT_EQ(h.m_bag[4].count(), 5); EXPECT_EQ(h.m_bag[1].templateIndex(), kNoItem); }},
        {"move onto a stack merges what fits", [&] { bag(1, kPotion, 30); bag(4, kPotion, 40); },
         testkit::makeMoveResult(0, 1, 4),
         [&] { EXPECT_EQ(h.m_bag[4].count(), 50); EXPECT_EQ(h.m_bag[1].count(), 20); }},
        {"move to a slot beyond the bag changes nothing", [&] { bag(1, kPotion, 5); },
         testkit::makeMoveResult(0, 1, 35), [&] { EXPECT_EQ(h.m_bag[1].count(), 5); }},
        {"a sword of an even job goes to the weapon slot", [&] { bag(2, kSword, 1); },
         testkit::makeEquipResult(0, 2, 0xffff),
         [&] { EXPECT_EQ(h.m_equip[0].templateIndex(), kSword); EXPECT_EQ(h.m_bag[2].templateIndex(), kNoItem); }},
        {"a sword of an odd job goes to the second hand", [&] { bag(2, kSword, 1); h.m_job = 1; },
         testkit::makeEquipResult(0, 2, 0xffff), [&] { EXPECT_EQ(h.m_equip[17].templateIndex(), kSword); }},
        {"a ring needs a ring slot", [&] { bag(2, kRing, 1); }, testkit::makeEquipResult(0, 2, 0xffff),
         [&] { EXPECT_EQ(h.m_bag[2].templateIndex(), kRing); }},
        {"a ring into ring slot 12", [&] { bag(2, kRing, 1); }, testkit::makeEquipResult(0, 2, 12),
         [&] { EXPECT_EQ(h.m_equip[12].templateIndex(), kRing); }},
        {"30 potions onto an empty belt slot: 10 there, 20 stay", [&] { bag(3, kPotion, 30); },
         testkit::makeEquipResult(0, 3, 19),
         [&] { EXPECT_EQ(h.m_equip[19].count(), 10); EXPECT_EQ(h.m_bag[3].count(), 20); }},
        {"30 potions onto 5 others: 10 on the belt, 20 spare, the 5 back",
         [&] {
             // The belt takes 10 of the 30, and 20 are left over. The 5 old potions go back to
             // slot 3, where the new ones came from, so the 20 have to find another slot, and the
             // first free one is 0.
             bag(3, kPotion, 30);
             h.m_equip[19] = testkit::makeItem(itemOf(kPotion, 5));
             // Same template but value 9 instead of 0, which is enough to keep the two stacks from
             // merging.
             h.m_equip[19].setValue(0, 9);  // another kind of potion: no stacking
         },
         testkit::makeEquipResult(0, 3, 19),
         [&] {
             EXPECT_EQ(h.m_equip[19].count(), 10);
             EXPECT_EQ(h.m_equip[19].value(0), 0);
             EXPECT_EQ(h.m_bag[0].count(), 20);
             EXPECT_EQ(h.m_bag[3].count(), 5);
             EXPECT_EQ(h.m_bag[3].value(0), 9);
         }},
        {"an equip result of another code changes nothing", [&] { bag(2, kSword, 1); },
         testkit::makeEquipResult(101, 2, 0xffff), [&] { EXPECT_EQ(h.m_bag[2].templateIndex(), kSword); }},
        {"unequip carries the sword into the bag", [&] { h.m_equip[0] = testkit::makeItem(itemOf(kSword)); },
         testkit::makeUnequipResult(0, 0),
         [&] { EXPECT_EQ(h.m_equip[0].templateIndex(), kNoItem); EXPECT_EQ(h.m_bag[0].templateIndex(), kSword); }},
        {"unequip of an index beyond the equipment changes nothing", [] {}, testkit::makeUnequipResult(40, 0),
         [&] { EXPECT_EQ(h.m_bag[0].templateIndex(), kNoItem); }},
        {"drop result takes gold", [&] { h.m_gold = 100; }, testkit::makeDropResult(0, 0xfffe, 30),
         [&] { EXPECT_EQ(h.m_gold, 70u); }},
        {"expiry of the slot's template empties it", [&] { bag(6, kPotion, 2); }, testkit::makeItemExpired(6, kPotion),
         [&] { EXPECT_EQ(h.m_bag[6].templateIndex(), kNoItem); EXPECT_EQ(s_lines.back(), "Potion expired"); }},
        {"expiry of an item whose name is hidden names it by text 1277 alone", [&] { bag(6, kVeiled, 2); },
         testkit::makeItemExpired(6, kVeiled),
         [&] { EXPECT_EQ(h.m_bag[6].templateIndex(), kNoItem); EXPECT_EQ(s_lines.back(), "an unnamed item expired"); }},
        {"expiry of another template keeps the item", [&] { bag(6, kPotion, 2); }, testkit::makeItemExpired(6, kSword),
         [&] { EXPECT_EQ(h.m_bag[6].count(), 2); EXPECT_EQ(s_lines.back(), "Sword expired"); }},
        {"expiry of an empty slot still names the template", [] {}, testkit::makeItemExpired(6, kSword),
         [&] { EXPECT_EQ(h.m_bag[6].templateIndex(), kNoItem); ASSERT_FALSE(s_lines.empty()); EXPECT_EQ(s_lines.back(), "Sword expired"); }},
        {"an expiry list with a stranger asks for the inventory",
         [&] { bag(6, kPotion, 2); bag(7, kSword, 1); },
         testkit::makeItemsExpired({{6, kPotion}, {7, kPotion}, {99, kSword}}),
         [&] {
             // Only the first entry agrees with the bag. Slot 7 holds a sword where a potion is
             // named, so the sword is kept, and slot 99 is beyond the bag. Two entries that do not
             // fit still lead to one inventory request.
             EXPECT_EQ(h.m_bag[6].templateIndex(), kNoItem);
             EXPECT_EQ(h.m_bag[7].templateIndex(), kSword);
             EXPECT_EQ(countSent(0x1031), 1);
         }},
    };
    // The cases share one hero, so everything a case may have changed and a later one relies on is
    // set back first. Gold is set by the case that needs it, and s_lines keeps growing, which is
    // why the checks read its last line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ItemInstance& i : h.m_bag) i.clear();
        for (ItemInstance& i : h.m_equip) i.clear();
        h.m_job = 0;
        h.m_optionWord2 = 10;  // a recompute of an earlier case takes the belt maximum back
        // Lets countSent in a check count only the frames of its own case.
        server.clearReceived();
        s_agent.setItemRequestPending(0);
        c.before();
        receive(c.frame);
        c.check();
    }
}

TEST_F(ItemMoves, QuestAndServiceRemovals) {
    CHero& h = s_hero;
    h.m_bag[1] = testkit::makeItem(itemOf(kQuestStone, 3));
    h.m_equip[18] = testkit::makeItem(itemOf(kQuestStone, 2));
    h.m_bag[2] = testkit::makeItem(itemOf(kPotion, 3));
    // Returns the number of places emptied, one in the bag and one on the belt, not the 5 stones
    // in them.
    EXPECT_EQ(h.removeQuestItems(1, 7), 2);
    EXPECT_EQ(h.m_bag[1].templateIndex(), kNoItem);
    EXPECT_EQ(h.m_equip[18].templateIndex(), kNoItem);
    EXPECT_EQ(h.removeQuestItems(0, 7), 0);

    // A count of one template spread over two stacks; a quick slot showing the emptied one
    // is cleared, the other stays.
    h.m_bag[4] = testkit::makeItem(itemOf(kPotion, 4));
    // Quick slots name bag slots as 200 plus the slot, so 202 is slot 2 and 204 is slot 4.
    h.m_userData.m_wQuickSlots[0][0][0] = 202;
    h.m_userData.m_wQuickSlots[0][1][0] = 204;
    // Slot 2 gives its 3 and is emptied, slot 4 gives the missing 2 and keeps 2 of its 4.
    EXPECT_EQ(h.consumeTemplateItems(kPotion, 5, 0), 1);
    EXPECT_EQ(h.m_bag[2].templateIndex(), kNoItem);
    EXPECT_EQ(h.m_bag[4].count(), 2);
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][0][0], 0xffff);
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][1][0], 204);
    // More than is left: the stack still taken leaves no quick slot on its empty cell (the
    // HUD would keep drawing the spent item).
    receive(testkit::makeItemsTaken(kPotion, 9, false, false, 3));
    EXPECT_EQ(h.m_bag[4].templateIndex(), kNoItem);
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][1][0], 0xffff) << "the stack taken before the count ran out";
    EXPECT_EQ(h.consumeTemplateItems(kPotion, 9, 0), 0) << "not enough left";
    // A server naming the empty template (or one past the table) takes nothing: every empty
    // cell would match it and clearing one leaves it empty, so the search never ended.
    EXPECT_EQ(h.consumeTemplateItems(kNoItem, 1, 1), 0);
    // The capacity itself is the first index past the table, so this is the tightest value that
    // has to be refused.
    EXPECT_EQ(h.consumeTemplateItems(static_cast<uint16_t>(kItemTemplateCapacity), 1, 1), 0);
}

// A stack offered in a trade or a personal shop is still the hero's: the server's taking of
// another stack of its template (0x11cb) leaves its quick slot as it is.
TEST_F(ItemMoves, TakenItemsKeepTheQuickSlotOfAnOfferedStack) {
    CHero& h = s_hero;
    h.m_bag[2] = testkit::makeItem(itemOf(kPotion, 3));
    h.m_bag[6] = testkit::makeItem(itemOf(kPotion, 4));
    h.m_bag[7] = testkit::makeItem(itemOf(kRing, 1));
    h.m_userData.m_wQuickSlots[0][0][0] = 202;
    h.m_userData.m_wQuickSlots[0][1][0] = 206;
    h.m_userData.m_wQuickSlots[0][2][0] = 207;
    // Reports slots 6 and 7 as offered, one with the taken template and one with another, so both
    // kinds are covered.
    s_panelHooks.slotOffered = [](int slot) { return slot == 6 || slot == 7 ? 1 : 0; };
    // Three is exactly what slot 2 holds, so the count is met before the stack in slot 6 is
    // needed.
    receive(testkit::makeItemsTaken(kPotion, 3, false, false, 3));
    // TearDown does not put the panel hooks back, so it is done here, before the checks, and no
    // later test sees these offers.
    s_panelHooks = PanelHooks{};
    EXPECT_EQ(h.m_bag[2].templateIndex(), kNoItem);
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][0][0], 0xffff) << "the emptied stack";
    EXPECT_EQ(h.m_bag[6].count(), 4);
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][1][0], 206) << "the offered stack of the template";
    EXPECT_EQ(h.m_userData.m_wQuickSlots[0][2][0], 207) << "an offered item of another template";
}

}  // namespace
