// The server's item messages applied to the hero: bytes in, hero state, lines and boxes and
// the requests the client sends back out (a resynchronisation on result 28 and on items
// that cannot be stored). Slots the hero does not have change nothing.
#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/net/messages/item_messages.h"
#include "client/state/ground_items.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;
using testkit::itemOf;

constexpr uint16_t kArrow = 200;
constexpr uint16_t kSword = 201;
// The hero's own actor index. The receipt and worn-look tests compare it with a different index,
// so a message about another actor can be told from one about the hero.
constexpr uint16_t kHeroActor = 40;

// Has static storage because g_textTables keeps a bare pointer to it while a test runs. The size
// must match the 3000 that SetUp stores in m_counts.
char* s_texts[3000];
std::vector<std::string> s_lines;

// Fixture for handler tests. A testkit builder makes a frame, receive() hands it straight to the
// registered handler, and the test then reads s_hero, s_lines or the message box. What the client
// sends back travels over a real connection to the test server, where resyncs() counts it. The
// hero, item tables and services are globals, so SetUp and TearDown both reset them.
class HeroItemMessages : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetItemTables();
        resetHero();
        resetItemServices();
        // Stores the template under the same number it carries as its id, so a lookup by index and
        // the id inside the record agree.
        auto put = [](uint16_t index, testkit::TemplateSpec s) {
            s.id = index;
            itemTemplateTable()[index] = testkit::itemTemplate(s);
        };
        put(0, {.name = "Gold"});
        // The stack limit of 100 is what lets received arrows join a held stack. Swords take a
        // slot apiece, so the tests use them to fill the bag.
        put(kArrow, {.name = "Arrow", .maxStack = 100});
        put(kSword, {.name = "Sword", .itemClass = 20, .fixedOption = 1, .fixedValue = 10});
        // Indexes not assigned below stay null, so a lookup of any other message number finds no
        // text.
        std::memset(s_texts, 0, sizeof s_texts);
        s_texts[19] = const_cast<char*>("OK");
        s_texts[121] = const_cast<char*>("out of step");
        s_texts[122] = const_cast<char*>("picked up %s");
        s_texts[127] = const_cast<char*>("picked up %d gold");
        s_texts[426] = const_cast<char*>("gained %s");
        s_texts[427] = const_cast<char*>("lost %s");
        s_texts[656] = const_cast<char*>("the bag is full");
        s_texts[741] = const_cast<char*>("%s is gone");
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = 3000;
        s_lines.clear();
        // The lambda captures nothing and can still reach s_lines, because that vector has static
        // storage.
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        // Runs after resetItemServices, which would otherwise undo the installation. A test that
        // replaces a hook does so in its own body, after this call.
        installItemServices();
        registerPacketHandlers();
        // Makes bag slots 0 to 29 usable. The full-bag tests rely on exactly this number when they
        // fill the bag with swords.
        s_hero.m_bagSize = 30;
        s_hero.m_actorIndex = kHeroActor;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // connection.
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        // Unhooks the static text table together with its count, so that neither is left
        // describing a table that is no longer installed.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetHero();
        resetItemTables();
        resetItemServices();
        NetTest::TearDown();
    }
    // Finds the handler by the opcode in the frame and calls it directly, so its effects on the
    // hero are there on return. A missing handler ends this function and records a failure, but
    // the calling test carries on.
    static void receive(const Frame& f) {
        const PacketHandler handler = packetHandler(packetOpcode(f.data()));
        ASSERT_NE(handler, nullptr) << std::hex << packetOpcode(f.data());
        handler(f.data());
    }
    // Whether a resynchronisation went out (a fresh gate lets it through).
    int resyncs() {
        // The request has to cross the connection before it can be counted. The count runs from
        // the start of the test, so callers compare it with a running total, not with the number
        // since their last call.
        pumpRounds(server, 10);
        return server.countOf(0x1031);
    }
    // GoogleTest builds a new fixture object for each test, so the counts start from zero.
    testkit::TestServer server;
};

TEST_F(HeroItemMessages, WholeInventoriesReplaceEverySlotAndSkipSlotsThatDoNotExist) {
    // Fills slots that neither message lists. A handler that wrote just the listed slots would
    // leave these items behind.
    s_hero.m_bag[9] = testkit::makeItem(itemOf(kArrow, 3));
    s_hero.m_equip[5] = testkit::makeItem(itemOf(kSword));
    receive(testkit::makeOtherInventory(7, 1, "their-account", "Tessel", {{2, itemOf(kSword)}}));
    EXPECT_EQ(s_hero.m_pendingFlags & kPendingViewedInventory, kPendingViewedInventory);
    EXPECT_STREQ(s_hero.m_inventoryOwnerName, "Tessel");
    EXPECT_STREQ(s_hero.m_inventoryOwnerAccount, "their-account");
    EXPECT_EQ(s_hero.m_bagSize, kBagSlots);
    EXPECT_EQ(s_hero.m_bag[9].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kSword);

    // Closes the gate first, so that finding it at 0 afterwards shows that the message opened it.
    s_agent.setItemRequestPending(1);
    // Slots from 42 index the extra bag and slots from 100 the equipment, so 44 is m_extraBag[2]
    // and 104 is m_equip[4]. With two extra rows just 42 and 43 are usable, which puts 44 past the
    // allowed rows. 58, 123 and 0xfffe name no slot.
    receive(testkit::makeWholeInventory(1234, 0x42, {{3, itemOf(kArrow, 5)}, {44, itemOf(kArrow, 6)},
                                                     {58, itemOf(kSword)}, {104, itemOf(kSword)},
                                                     {123, itemOf(kSword)}, {0xfffe, itemOf(kSword)}}));
    EXPECT_EQ(s_hero.m_pendingFlags & kPendingViewedInventory, 0u) << "the own inventory is shown again";
    EXPECT_EQ(s_agent.m_itemRequestPending, 0) << "the gate opens";
    EXPECT_EQ(s_hero.m_gold, 1234u);
    EXPECT_EQ(s_hero.extraBagRows(), 2);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[3].count(), 5);
    EXPECT_EQ(s_hero.m_extraBag[2].count(), 6) << "rows the hero may not use yet are still filled";
    EXPECT_EQ(s_hero.m_equip[4].templateIndex(), kSword);
    // Counts across all three arrays, so an item from a bad slot that landed anywhere would show.
    // Of the six entries sent, slots 3, 44 and 104 remain, and the sword put in m_equip[5] must be
    // gone too.
    int held = 0;
    for (const ItemInstance& i : s_hero.m_bag) held += i.templateIndex() != kNoItem;
    for (const ItemInstance& i : s_hero.m_equip) held += i.templateIndex() != kNoItem;
    for (const ItemInstance& i : s_hero.m_extraBag) held += i.templateIndex() != kNoItem;
    EXPECT_EQ(held, 3);
}

TEST_F(HeroItemMessages, SingleSlotsAndTheirBadSlots) {
    int opened = 0;
    static int* openedAt = &opened;
    s_itemServices.openInventory = [] { ++*openedAt; };
    receive(testkit::makeSlotItem(7, itemOf(kArrow, 9)));
    EXPECT_EQ(s_hero.m_bag[7].count(), 9);
    // A mark of 0 is a fresh one; a slot without a mark gives -1.
    EXPECT_EQ(s_hero.getNewItemMark(7), 0);
    EXPECT_EQ(opened, 1);
    // Slot 60 falls in the gap between the last extra-bag slot, 57, and the first equipment slot,
    // 100.
    receive(testkit::makeSlotItem(60, itemOf(kArrow, 9)));
    EXPECT_EQ(opened, 1) << "a slot that does not exist changes nothing";

    // An empty item overwrites the arrows, yet the line names them, so the name has to be taken
    // from the old record before it is replaced.
    receive(testkit::makeSlotWithNotice(7, 0, testkit::ItemSpec{}));
    EXPECT_EQ(s_hero.m_bag[7].templateIndex(), kNoItem);
    EXPECT_EQ(s_lines, std::vector<std::string>{"Arrow is gone"});

    s_hero.m_equip[3] = testkit::makeItem(itemOf(kSword));
    // This message carries a bare equipment index, not a slot number from 100 up. 23 is one past
    // the last index, 22, and must not be written; 3 empties the sword.
    receive(testkit::makeEquipEmptied(23));
    receive(testkit::makeEquipEmptied(3));
    EXPECT_EQ(s_hero.m_equip[3].templateIndex(), kNoItem);

    s_hero.m_bag[1] = testkit::makeItem(itemOf(kArrow, 10));
    s_hero.m_extraBag[0] = testkit::makeItem(itemOf(kArrow, 10));
    receive(testkit::makeStackReduced(1, 4));
    receive(testkit::makeStackReduced(42, 4));  // only bag slots
    EXPECT_EQ(s_hero.m_bag[1].count(), 6);
    EXPECT_EQ(s_hero.m_extraBag[0].count(), 10);
    // Unlike the stack reduction above, this message accepts the whole slot range, so 42 reaches
    // m_extraBag[0].
    receive(testkit::makeInstanceWord(42, 0xcafe));
    EXPECT_EQ(s_hero.m_extraBag[0].serial(), 0xcafeu);
    receive(testkit::makeQualityBought(1, 77, 50));
    EXPECT_EQ(s_hero.m_bag[1].quality(), 77);
}

TEST_F(HeroItemMessages, DropResultsTakeGoldOrItemsAndClearTheDropSlot) {
    s_hero.m_gold = 100;
    s_hero.m_bag[4] = testkit::makeItem(itemOf(kArrow, 10));
    s_hero.m_itemTarget = 4;
    // Slot 0xfffe means that gold was dropped, and the amount comes off the gold: 100 - 30 = 70.
    // The target set to 4 beforehand makes its clearing to 0xffff visible.
    receive(testkit::makeDropResult(0, 0xfffe, 30));
    EXPECT_EQ(s_hero.m_gold, 70u);
    EXPECT_EQ(s_hero.m_bag[4].count(), 10) << "gold, not the item";
    EXPECT_EQ(s_hero.m_itemTarget, 0xffffu);
    receive(testkit::makeDropResult(0, 4, 3));
    EXPECT_EQ(s_hero.m_bag[4].count(), 7);
    // Taking 500 from the remaining 70 would wrap an unsigned field, so the result has to stop at
    // 0.
    receive(testkit::makeDropResult(0, 0xfffe, 500));
    EXPECT_EQ(s_hero.m_gold, 0u) << "a stale view of the gold ends at 0";
    // Establishes that the successful drops sent no request, so the 1 below belongs to result 28
    // alone.
    EXPECT_EQ(resyncs(), 0);
    receive(testkit::makeDropResult(28, 4, 1));
    EXPECT_EQ(resyncs(), 1);
}

TEST_F(HeroItemMessages, PickUpResults) {
    s_hero.m_gold = 5;
    s_hero.m_itemTarget2 = 9;
    // Gold arrives as an item too, but is added to the hero's gold (5 + 40 = 45) and takes no bag
    // slot, which is why the arrows that follow land in slot 0.
    receive(testkit::makePickUpResult(0, testkit::goldOf(40)));
    EXPECT_EQ(s_hero.m_gold, 45u);
    EXPECT_EQ(s_hero.m_itemTarget2, 0xffffu);
    receive(testkit::makePickUpResult(0, itemOf(kArrow, 3)));
    EXPECT_EQ(s_hero.m_bag[0].count(), 3);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"picked up 40 gold", "picked up Arrow"}));
    // Clears the box so that what is checked next can come only from result 98.
    resetMessageBox();
    receive(testkit::makePickUpResult(98, itemOf(kArrow, 3)));
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "the bag is full");
    EXPECT_EQ(s_messageBox.buttonCount, 1);
    EXPECT_STREQ(s_messageBox.captions[0], "OK");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1) << "a button without an id of its own answers 1";
    resetMessageBox();
    EXPECT_EQ(resyncs(), 0);
    // Nothing can be stored: the client asks for the inventory again.
    for (int i = 0; i < 30; ++i) s_hero.m_bag[i] = testkit::makeItem(itemOf(kSword));
    // All 30 slots hold swords, so there is neither a free slot nor an arrow stack to join.
    receive(testkit::makePickUpResult(0, itemOf(kArrow, 3)));
    EXPECT_EQ(resyncs(), 1);
}

TEST_F(HeroItemMessages, PickUpResults67And68GiveBackTheHeldWeaponSlotsAndLeaveTheBeltRefill) {
    constexpr uint32_t kWeaponHeld = 0x2, kSecondWeaponHeld = 0x4, kBeltRefill = 0x10;
    const struct {
        uint16_t code;
        uint32_t left;
    } cases[] = {{67, kSecondWeaponHeld | kBeltRefill}, {68, kWeaponHeld | kBeltRefill}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Sets all three bits again for each code, so the bits that remain show exactly which one
        // was cleared: 0x2 for 67, 0x4 for 68.
        s_hero.m_pendingFlags = kWeaponHeld | kSecondWeaponHeld | kBeltRefill;
        receive(testkit::makePickUpResult(c.code, itemOf(kArrow, 1)));
        EXPECT_EQ(s_hero.m_pendingFlags & (kWeaponHeld | kSecondWeaponHeld | kBeltRefill), c.left);
    }
}

TEST_F(HeroItemMessages, ManyPickUpsStopAtTheFirstItemThatCannotBeStored) {
    // Leaves slot 0 as the single free slot, so the first sword fits and the second does not.
    for (int i = 1; i < 30; ++i) s_hero.m_bag[i] = testkit::makeItem(itemOf(kSword));
    testkit::PickUpEntrySpec first, second, third;
    first.item = itemOf(kSword);  // takes the last free slot
    second.item = itemOf(kSword);  // no room: resync and stop
    third.item = testkit::goldOf(50);
    receive(testkit::makePickUpResults(0, {first, second, third}));
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kSword);
    EXPECT_EQ(s_hero.m_gold, 0u) << "entries after the failed one are ignored";
    EXPECT_EQ(resyncs(), 1);
}

// An overall code other than 28 adds its line, if any, and leaves the entries to be applied:
// the items the server stored arrive in the bag.
TEST_F(HeroItemMessages, ManyPickUpsApplyTheirEntriesWhateverTheOverallCode) {
    // The bag is not emptied between the two codes, so the second sword goes to the next free
    // slot, 1.
    int slot = 0;
    for (const uint16_t overall : {uint16_t{74}, uint16_t{5}}) {
        SCOPED_TRACE(overall);
        testkit::PickUpEntrySpec entry;
        entry.item = itemOf(kSword);
        receive(testkit::makePickUpResults(overall, {entry}));
        EXPECT_EQ(s_hero.m_bag[slot++].templateIndex(), kSword);
        EXPECT_EQ(resyncs(), 0);
    }
}

// Out of step (28) asks for the whole inventory, and the entries still say what the server
// did with each item: the one it gave is announced, the one that is gone leaves the ground,
// the one it refused is not asked for again by the automatic pick-up.
TEST_F(HeroItemMessages, ManyPickUpsOutOfStepStillApplyTheirEntries) {
    receive(testkit::makeGroundItem(testkit::packGroundItem(5, kArrow, 0), 3, 100, 200));
    // Makes sure the item is on the ground first; otherwise its absence at the end would prove
    // nothing.
    ASSERT_NE(s_groundItems.find(5), nullptr);
    testkit::PickUpEntrySpec gone, refused, given;
    gone.code = 63;
    gone.groundId = 5;
    gone.templateIndex = kArrow;
    gone.x = 100;
    gone.y = 200;
    refused.code = 70;
    refused.groundId = 9;
    given.item = itemOf(kSword);
    receive(testkit::makePickUpResults(28, {gone, refused, given}));
    EXPECT_EQ(resyncs(), 1);
    EXPECT_EQ(s_groundItems.find(5), nullptr);
    // Checked fatally because entry 0 of the ignore list is read next and means something only if
    // an id was added.
    ASSERT_EQ(s_hero.m_resetValue, 1u);
    EXPECT_EQ(s_hero.m_autoLootIgnore[0], 9);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kSword);
    ASSERT_FALSE(s_lines.empty());
    // The line for the overall code comes before the lines of the entries.
    EXPECT_EQ(s_lines.front(), "out of step");
    // rfind with position 0 tests for a prefix. The item name is looked for separately, so the
    // line may hold more than the bare name.
    EXPECT_EQ(s_lines.back().rfind("picked up ", 0), 0u) << s_lines.back();
    EXPECT_NE(s_lines.back().find("Sword"), std::string::npos) << s_lines.back();
}

TEST_F(HeroItemMessages, ResultCode28AsksForTheWholeInventoryAgain) {
    // The position of the result code differs between messages. The removal message carries no 28;
    // it gives 121, the number of the "out of step" line. The last frame has no entries, so the
    // overall code alone must trigger the request.
    const Frame outOfStep[] = {testkit::makeMoveResult(28, 1, 2), testkit::makeEquipResult(28, 1, 0),
                               testkit::makeUnequipResult(0, 28), testkit::makeInventoryAction(28),
                               testkit::makeItemRemoved(121, 0), testkit::makePickUpResult(28, {}),
                               testkit::makePickUpResults(28, {})};
    int expected = 0;
    for (const Frame& f : outOfStep) {
        // The resynchronisation sent for the previous frame may still hold the gate, which would
        // swallow the next one.
        s_agent.setItemRequestPending(0);
        receive(f);
        EXPECT_EQ(resyncs(), ++expected) << std::hex << packetOpcode(f.data());
    }
    // The move's own request still holds the gate when its result comes: the result opens it,
    // or the resynchronisation it asks for would be swallowed.
    s_agent.setItemRequestPending(1);
    receive(testkit::makeMoveResult(28, 1, 2));
    EXPECT_EQ(resyncs(), ++expected);
    // Equip and unequip results free the quick slots' wait whatever the code.
    s_hero.m_quickSlotItemBusy = 1;
    receive(testkit::makeEquipResult(101, 1, 0));
    EXPECT_EQ(s_hero.m_quickSlotItemBusy, 0);
}

TEST_F(HeroItemMessages, ReceiptsAndGold) {
    receive(testkit::makeActorItem(itemOf(kArrow, 4), kHeroActor + 1));
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem) << "another actor's item";
    receive(testkit::makeActorItem(itemOf(kArrow, 4), kHeroActor));
    EXPECT_EQ(s_hero.m_bag[0].count(), 4);
    // Joins the stack already in slot 0, 4 + 4 = 8, because arrows stack to 100.
    receive(testkit::makeItemReceived(itemOf(kArrow, 4), 0));
    EXPECT_EQ(s_hero.m_bag[0].count(), 8);

    s_hero.m_gold = 10;
    s_lines.clear();
    // The change is signed: 10 + 25 - 5 = 30. The sign picks between the gained and lost texts,
    // and the line shows the amount without it.
    receive(testkit::makeGoldChange(25, 0));
    receive(testkit::makeGoldChange(-5, 0));
    EXPECT_EQ(s_hero.m_gold, 30u);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"gained 25", "lost 5"}));
    // Taking 100 from 30 stops at 0 instead of wrapping.
    receive(testkit::makeGoldGain(-100));
    EXPECT_EQ(s_hero.m_gold, 0u);
    receive(testkit::makeInventoryAction(0));
    // The same bit that the pick-up result test calls kBeltRefill.
    EXPECT_EQ(s_hero.m_pendingFlags & 0x10u, 0x10u);
}

TEST_F(HeroItemMessages, GroundItemMessagesReachTheGroundList) {
    // The packed word holds both the ground id and the template index; the checks below read them
    // back apart.
    receive(testkit::makeGroundItem(testkit::packGroundItem(5, kArrow, 2), 3, 100, 200));
    ASSERT_NE(s_groundItems.find(5), nullptr);
    EXPECT_EQ(s_groundItems.find(5)->templateIndex, kArrow);
    receive(testkit::makeGroundItemGone(5));
    EXPECT_EQ(s_groundItems.find(5), nullptr);
    // A removal id names its slot by its low 10 bits, as the adding ids do.
    receive(testkit::makeGroundItem(testkit::packGroundItem(6, kArrow, 0), 1, 100, 200));
    ASSERT_NE(s_groundItems.find(6), nullptr);
    // Adding whole multiples of the capacity leaves the low bits at 6, so the item in slot 6 is
    // the one removed.
    receive(testkit::makeGroundItemGone(6 + 3 * kGroundItemCapacity));
    EXPECT_EQ(s_groundItems.find(6), nullptr);
}

TEST_F(HeroItemMessages, WornLooksChangeAnotherActorsLooksButOnlyTheCostumeOfTheHeros) {
    resetActorTable();
    // Both actors must be active and carry their ids before a look message can be applied to them.
    for (const uint16_t id : {uint16_t{5}, kHeroActor}) {
        s_actors[id].m_wId = id;
        s_actors[id].m_wState = kActorActive;
    }
    s_pPlayerActor = &s_actors[kHeroActor];
    // Looks 15 (none), value 0xf5, small value 5.
    const uint32_t looks = 0xFu | (0xF5u << 4) | (0xFu << 12) | (0xFu << 16) | (5u << 20);
    // The lowest four bits, 15, become 0xffff, meaning no item. The next eight give the effect
    // 0xf5, and the bits from 20 up give the grade 5.
    receive(testkit::makeWornLooks(5, 3, 9, looks));
    const cACTOR& other = s_actors[5];
    EXPECT_EQ(other.m_wCostume, 3);
    EXPECT_EQ(other.m_bCostumeArg, 9);
    EXPECT_EQ(other.m_wLookItem0, 0xffff);
    EXPECT_EQ(other.m_wLookEffect, 0xf5);
    EXPECT_EQ(other.m_wLookGrade, 5);
    EXPECT_EQ(s_hero.m_costumeLook, 0) << "another actor's costume is not the hero's";

    const cACTOR& own = s_actors[kHeroActor];
    // Remembers the effect from before the message, since the same look word that changed actor 5
    // must leave the hero's unchanged.
    const uint16_t ownEffect = own.m_wLookEffect;
    receive(testkit::makeWornLooks(kHeroActor, 4, 2, looks));
    EXPECT_EQ(own.m_wCostume, 4);
    EXPECT_EQ(own.m_bCostumeArg, 2);
    EXPECT_EQ(s_hero.m_costumeLook, 4);
    EXPECT_EQ(s_hero.m_costumeSlot, 2);
    EXPECT_EQ(own.m_wLookEffect, ownEffect) << "the hero's looks come from its equipment";

    // A frame short of its look word changes nobody.
    Frame cut = testkit::makeWornLooks(5, 7, 1, looks);
    cut.resize(14);
    // Rewrites the length at the start of the frame to match the 14 bytes left, so the frame is
    // consistent in itself and lacks nothing but its look word.
    writeU16LE(cut.data(), 14);
    receive(cut);
    EXPECT_EQ(other.m_wCostume, 3);
    // TearDown does not touch the actor table, so this test cleans up after itself and drops the
    // pointer into the table before resetting it.
    s_pPlayerActor = nullptr;
    resetActorTable();
}

}  // namespace
