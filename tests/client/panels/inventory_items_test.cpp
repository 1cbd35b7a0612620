// The inventory's item handling: slot hit tests with inclusive edges and the bag and extra
// bag held to their cells, the drop areas by panel, point and source, and what a drag, a drop
// and a double-click send, read byte for byte by a game and a relay server on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hero/quick_slots.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/panels/hover_check.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/item_writers.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/net_frames.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;
using testkit::wordsLE;
using Words = std::vector<uint16_t>;

// Potion and tonic are alike apart from one flag bit set in SetUp. The sword is of a class that
// can be worn, the ring is the kind that goes into a small slot, and the cursed piece asks before
// it comes off.
constexpr uint16_t kPotion = 300, kSword = 301, kRing = 302, kCursed = 303, kTonic = 304;
// The value for no slot: hit tests return it, the drag state holds it when idle, and an emptied
// quick slot stores it.
constexpr uint16_t kNone = 0xFFFF;

// ---- Geometry, with no server ----

TEST(InventoryItemRects, EveryEdgeIsInclusive) {
    // Bag cells run six to a row, 40 pixels apart across and 37 down. Cell 41 is column 5 of row
    // 6, so it lies 200 pixels right and 222 down from cell 0. The extra bag has two columns, so
    // its cell 15 is column 1 of row 7.
    const int ox = 500, oy = 40;
    struct Case {
        ItemRect r;
        int x0, y0, x1, y1;
    } cases[] = {
        {bagCellRect(ox, oy, 0), ox + 16, oy + 213, ox + 55, oy + 249},
        {bagCellRect(ox, oy, 41), ox + 16 + 200, oy + 213 + 37 * 6, ox + 55 + 200, oy + 249 + 37 * 6},
        {bagCellTooltipRect(ox, oy, 7), ox + 12 + 40, oy + 250, ox + 51 + 40, oy + 286},
        {extraBagCellRect(ox, oy, 0), ox - 86, oy + 174, ox - 47, oy + 210},
        {extraBagCellRect(ox, oy, 15), ox - 46, oy + 174 + 37 * 7, ox - 7, oy + 210 + 37 * 7},
        {equipSlotRect(ox, oy, 0), ox + 19, oy + 25, ox + 53, oy + 59},
        {equipSlotRect(ox, oy, 9), ox + 20, oy + 88, ox + 44, oy + 112},    // small: 10 narrower
        {equipSlotRect(ox, oy, 17), ox + 220, oy + 25, ox + 254, oy + 59},
        {goldSlotRect(ox, oy), ox + 17, oy + 187, ox + 44, oy + 214},
    };
    for (const Case& c : cases) {
        // Both corners must lie inside. The two checks below step one pixel out past each of the
        // four sides, so a rectangle that is too large fails as well as one that is too small.
        EXPECT_TRUE(c.r.contains(c.x0, c.y0) && c.r.contains(c.x1, c.y1)) << c.x0 << "," << c.y0;
        EXPECT_FALSE(c.r.contains(c.x0 - 1, c.y0) || c.r.contains(c.x1 + 1, c.y1)) << c.x0 << "," << c.y0;
        EXPECT_FALSE(c.r.contains(c.x0, c.y0 - 1) || c.r.contains(c.x1, c.y1 + 1)) << c.x0 << "," << c.y0;
    }
}

// Drop areas: a context for a panel at the standard layout, and the point to ask about.
DropAreaContext onPanel(int panel) {
    DropAreaContext c;
    c.panel = panel;
    c.guildStorageOpen = panel == kPanelGuildStorage;  // as isGuildStorageOpen answers
    // The panel's left edge is the 800-pixel screen less the panel's width: 800 - 274 = 526.
    c.originX = 526;
    c.originY = 20;
    c.panelRectWidth = 274;
    c.frame20Height = 40;
    c.frame7Height = 480;
    c.tradeWindowX = 200;
    // The rectangles below are given as left, top, right and bottom. They are made up for the
    // table, so classifyDropArea can be tested without opening a panel.
    c.npcShopList = {252, 60, 500, 400};
    c.guildTrackPanel = {300, 50, 520, 300};
    c.itemFusionPanel = {310, 50, 520, 300};
    c.personalShopList = {260, 40, 520, 420};
    c.upgradeShopSlots = {260, 100, 400, 140};
    c.miniPetTab = {252, 30, 520, 480};
    c.costumeTab = {8, 30, 250, 450};
    return c;
}

// Each case changes as little as it can from onPanel, and several come in pairs. The same point is
// an extra bag or the world by hasExtraBag, and the trade grid begins at x = 339 while 338 gives
// nothing.
TEST(DropAreas, ByPanelPointAndSource) {
    struct Case {
        const char* what;
        DropAreaContext c;
        int x, y;
        DropArea want;
    };
    // The contexts that need more than a panel number are built here, so that each row of the
    // table stays on one line.
    DropAreaContext extra = onPanel(1);
    extra.hasExtraBag = 1;
    DropAreaContext pet = onPanel(1);
    pet.miniPetTabShown = 1;
    DropAreaContext costume = onPanel(1);
    costume.costumeTabOpen = 1;
    DropAreaContext shop1 = onPanel(10);
    shop1.npcShopMode = 1;
    DropAreaContext quick = onPanel(42);
    quick.fromQuickSlot = 1;
    quick.besideBag = 1;
    DropAreaContext quickNoBag = onPanel(3);
    quickNoBag.fromQuickSlot = 1;
    DropAreaContext large = onPanel(15);
    // The larger screen moves the storage grid right by the whole extra width, 419, and down by
    // half the extra height: 297 / 2 = 148 in whole numbers. The trade window takes the same 148
    // downwards.
    large.extraWidth = 419;
    large.extraHeight = 297;
    DropAreaContext largeTrade = onPanel(14);
    largeTrade.extraHeight = 297;
    const Case cases[] = {
        {"bag corner", onPanel(1), 526 + 18, 20 + 206, kDropBag},
        {"bag far corner", onPanel(1), 526 + 252, 20 + 468, kDropBag},
        {"equipment", onPanel(1), 526 + 12, 20 + 8, kDropEquipment},
        {"no extra bag there", onPanel(1), 526 - 50, 300, kDropWorld},
        {"extra bag", extra, 526 - 102, 20 + 496, kDropExtraBag},
        {"mini-pet tab", pet, 300, 300, kDropMiniPetTab},
        {"costume tab takes nothing", costume, 100, 100, kDropNone},
        {"quick-slot bar", onPanel(1), 800 - 714, 600 - 3, kDropQuickSlotBar},
        {"belt", onPanel(1), 800 - 88, 600 - 42, kDropHudBelt},
        {"world left of the panel", onPanel(1), 800 - 274, 498, kDropWorld},
        {"below the world", onPanel(1), 100, 499, kDropNone},
        {"NPC shop list", onPanel(10), 300, 100, kDropNpcShopList},
        {"NPC shop's fixed bag", onPanel(10), 769, 918, kDropBag},
        {"NPC shop elsewhere", onPanel(10), 100, 100, kDropNone},
        {"NPC shop mode 1 bag", shop1, 526 + 18, 20 + 206, kDropBag},
        {"trade grid", onPanel(14), 200 + 139, 393, kDropTradeGrid},
        {"trade outside", onPanel(14), 200 + 138, 200, kDropNone},
        {"trade grid's last row, large", largeTrade, 200 + 254, 148 + 393, kDropTradeGrid},
        {"above the trade grid, large", largeTrade, 200 + 139, 148 + 128, kDropNone},
        {"storage grid", onPanel(15), 280, 32, kDropStorageGrid},
        {"storage grid, large", large, 419 + 516, 148 + 450, kDropStorageGrid},
        {"bag beside storage", onPanel(15), 526 + 100, 20 + 300, kDropBagBesideStorage},
        {"guild storage grid", onPanel(25), 280, 40, kDropGuildStorage},
        {"guild storage grid bottom", onPanel(25), 516, 481, kDropNone},
        {"bag beside guild storage", onPanel(25), 526 + 100, 20 + 300, kDropBagBesideGuildStorage},
        {"bag beside second storage", onPanel(17), 526 + 18, 20, kDropBagBesideStorage2},
        {"second storage outside", onPanel(17), 100, 100, kDropNone},
        {"personal shop", onPanel(11), 300, 100, kDropPersonalShopList},
        {"guild track", onPanel(22), 300, 100, kDropGuildTrack},
        {"fusion", onPanel(36), 310, 100, kDropItemFusion},
        {"upgrade shop", onPanel(42), 300, 120, kDropUpgradeShop},
        {"skill window: world", onPanel(3), 100, 100, kDropWorld},
        {"skill window: no bag", onPanel(3), 526 + 18, 20 + 206, kDropNone},
        {"quick-slot drag: bag beside the panel", quick, 526 + 18, 20 + 206, kDropBag},
        {"quick-slot drag: no bag under the skill window", quickNoBag, 526 + 18, 20 + 206, kDropNone},
        {"quick-slot drag: the bar over any panel", quickNoBag, 800 - 714, 600 - 3, kDropQuickSlotBar},
    };
    // The loop goes on after a mismatch and prints the case's name, so one run shows all the rows
    // that fail.
    for (const Case& c : cases) EXPECT_EQ(classifyDropArea(c.c, c.x, c.y), c.want) << c.what;
}

// ---- The handling against the servers ----

class ItemHandling : public nettest::NetTest {
protected:
    // The order matters. Globals are reset and item templates written first, then the game and
    // relay links are brought up, then the hero is given a bag and the inventory opened. The
    // origin is read last, because the tests work out their mouse positions from it.
    void SetUp() override {
        NetTest::SetUp();
        resetClientConfig();
        setScreenLayout(false);
        resetHero();
        resetItemTables();
        resetQuickSlotViews();
        resetHoverState();
        resetHudSelection();
        resetInventoryItems();
        resetInputDevice();
        resetPanelState();
        s_messageBox.close();
        // The array is static and outlives each test, so it is wiped before the few messages that
        // the tests need are put in.
        std::memset(s_texts, 0, sizeof s_texts);
        // The table holds char pointers, hence the casts. The texts are literals and must not be
        // written through them.
        s_texts[203] = const_cast<char*>("not for the belt");
        s_texts[596] = const_cast<char*>("take it off?");
        s_texts[1080] = const_cast<char*>("drop %s?");
        g_textTables[kMessageSlot] = s_texts;
        // The count matches the length of the array, so the highest message set here, 1080, lies
        // within it.
        s_loadTextData.m_counts[kMessageSlot] = 2200;
        installWorldNetServices();
        putTemplate(kPotion, {.itemClass = 43, .maxStack = 50});
        putTemplate(kSword, {.itemClass = 20, .fixedOption = 1});
        putTemplate(kRing, {.itemClass = 43, .kind = 9});
        putTemplate(kCursed, {.itemClass = 20, .kind = 24, .fixedOption = 1});
        putTemplate(kTonic, {.itemClass = 43, .maxStack = 50});
        // This bit is what lets the tonic onto the belt and keeps the potion off it. It is set
        // after putTemplate, which replaces the whole record.
        itemTemplateTable()[kTonic].b[kTplFlags] |= 0x80;
        ASSERT_TRUE(connectTo(game));
        s_agent.setRelayNames("demo", "Lantern");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        // The relay must have read the client's opening frame before it answers.
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
        // The answer is a 12-byte frame with its first body word, at offset 6, set to 2. Once the
        // client has dispatched it, m_relayUp is 1.
        Frame up = testkit::makeFrame(0x7008, 12);
        writeU16LE(up.data() + 6, 2);
        relay.send(0, up);
        ASSERT_TRUE(pumpUntil(relay, [] {
            // Dispatching inside the condition makes the client handle its incoming packets while
            // the loop pumps the relay.
            s_agent.dispatchPackets();
            return s_agent.m_relayUp == 1;
        }));
        // The frames of the connection are dropped, so the counts in each test start from zero.
        game.clearReceived();
        relay.clearReceived();
        s_hero.resetSession(0);
        s_hero.m_job = 0;
        // Forty-two cells are the full bag of seven rows of six. The value is set after
        // resetSession, so the reset cannot undo it.
        s_hero.m_bagSize = 42;
        ASSERT_EQ(openPanel(kPanelInventory), 1);
        // The layout has to be done before the origin is asked for, and each test that loads other
        // frame sizes repeats both steps.
        layoutInventory();
        inventoryItemsOrigin(ox, oy);
    }
    void TearDown() override {
        // Releases the Shift key that the splitting test holds down, even if that test stopped
        // early.
        s_keyDown[0x2A] = 0;
        // The message table is unhooked first. The network fixture is torn down last, after the
        // client state that was built on top of it.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_messageBox.close();
        s_countPopup.close();
        resetInventoryItems();
        resetHudSelection();
        resetPanelState();
        resetInputDevice();
        resetHero();
        resetItemTables();
        resetQuickSlotViews();
        resetClientConfig();
        NetTest::TearDown();
    }
    // The spec is a copy, so the shared fields can be filled in here. The index serves as both the
    // place in the table and the item's id, which is what the request frames carry.
    static void putTemplate(uint16_t index, testkit::TemplateSpec s) {
        s.id = index;
        s.name = "Thing";
        s.jobMask = 0xFFFFFFFF;
        itemTemplateTable()[index] = testkit::itemTemplate(s);
    }
    // Slots are numbered across all the places an item can be: the bag from 0 to 41, the extra bag
    // from 42, and equipment at 100 plus its index, so 117 is equipment index 17.
    static void carry(int slot, uint16_t tpl, uint8_t count = 1) {
        *s_hero.getItem(slot, 0, 1) = testkit::makeItem(testkit::itemOf(tpl, count));
    }
    // Finds the middle of a cell by whole-number division. Cell 0 spans 16 to 55 and 213 to 249
    // from the origin, so its centre is at 35 and 231.
    void bagCentre(int cell, int& x, int& y) const {
        const ItemRect r = bagCellRect(ox, oy, cell);
        x = (r.x0 + r.x1) / 2;
        y = (r.y0 + r.y1) / 2;
    }
    void equipCentre(int index, int& x, int& y) const {
        const ItemRect r = equipSlotRect(ox, oy, index);
        x = (r.x0 + r.x1) / 2;
        y = (r.y0 + r.y1) / 2;
    }
    // One frame of the pointer resting at (x, y) with the button up.
    static void hoverAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftDown = s_dragDone = s_leftPressed = 0;
        // The hover is refreshed before the items are updated, so the update works with the slot
        // under the new position.
        updateInventoryHover();
        updateInventoryItems(1);
    }
    // The frame in which a held press starts to move.
    static void startDrag() {
        // The pointer has not moved since hoverAt, so the drag takes the slot that was hovered
        // there.
        s_leftDown = s_dragDone = 1;
        updateInventoryItems(1);
    }
    // The button goes up with the pointer already at the target, all in one frame. A test can call
    // this alone when something else started the drag.
    static void releaseAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftDown = s_dragDone = 0;
        updateInventoryItems(1);
    }
    // A whole drag in three frames: rest over the cell, start to move, let go at the target. Tests
    // that need to change something in mid-drag call the three steps themselves.
    void dragCell(int from, int x1, int y1) {
        int x, y;
        bagCentre(from, x, y);
        hoverAt(x, y);
        startDrag();
        releaseAt(x1, y1);
    }
    // The double-click flag is up for a single update, after a frame of hovering has set the slot
    // it applies to.
    static void doubleClickAt(int x, int y) {
        hoverAt(x, y);
        s_leftDoubleClick = 1;
        updateInventoryItems(1);
        s_leftDoubleClick = 0;
    }
    // The body after the 6-byte head of the last frame of the opcode the game server read.
    Frame body(uint16_t opcode) {
        // Waits for a first frame of the opcode and returns at once if one is already there. If
        // none arrives the result is empty, so the test's comparison fails and no null pointer is
        // read.
        pumpUntil(game, [&] { return game.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = game.lastOf(opcode);
        return r ? Frame(r->plain.begin() + 6, r->plain.end()) : Frame{};
    }
    // Sums the item requests of six opcodes after ten rounds of pumping, which give a stray
    // request time to arrive. It is used to show that nothing was sent.
    int itemRequestsAfterPump() {
        pumpRounds(game, 10);
        int n = 0;
        for (uint16_t op : {0x102d, 0x1034, 0x1035, 0x104e, 0x1082, 0x10bf}) n += game.countOf(op);
        return n;
    }
    // Waits for at least the given number of 0x7003 frames, then returns all that have come, so a
    // test can also catch one too many. The opcode is read at offset 2 and the body words from
    // offset 6, straight from the wire bytes.
    std::vector<Words> relayNotices(size_t count) {
        pumpUntil(relay, [&] { return static_cast<size_t>(relay.countOf(0x7003)) >= count; });
        std::vector<Words> out;
        for (const testkit::ReceivedFrame& f : relay.received()) {
            if (readU16LE(f.wire.data() + 2) != 0x7003) continue;
            Words w;
            for (size_t at = 6; at + 1 < f.wire.size(); at += 2) w.push_back(readU16LE(f.wire.data() + at));
            out.push_back(w);
        }
        return out;
    }

    testkit::TestServer game, relay;
    int ox = 0, oy = 0;
    // The message table keeps a bare pointer to this array, which is static and so stays in place
    // for the whole run.
    static inline char* s_texts[2200];
};

TEST_F(ItemHandling, BagAndExtraBagHitsStayInsideTheirCells) {
    s_hero.m_bagSize = 60;                 // a recompute may say more than the bag holds
    // The count of extra rows sits in the flags from bit 10 up, and 63 is far more than the eight
    // rows of two cells that exist.
    s_hero.m_packedFlags = 63u << 10;      // and the server more extra rows than exist
    int x, y;
    bagCentre(41, x, y);
    // A cell is 37 pixels high, so one step down from cell 41 is the place of cell 47. The bag
    // size of 60 would allow that cell, but the grid ends at 41.
    s_mousePos = {x, y};
    EXPECT_EQ(hitTestBagSlot(), 41);
    s_mousePos = {x, y + 37};              // where a cell 47 would stand
    EXPECT_EQ(hitTestBagSlot(), kNone);
    const ItemRect last = extraBagCellRect(ox, oy, 15), beyond = extraBagCellRect(ox, oy, 16);
    s_mousePos = {last.x1, last.y1};
    // Extra bag cells follow the bag in the numbering, so the last one is 42 + 15 = 57.
    EXPECT_EQ(hitTestBagSlot(), 57);
    s_mousePos = {beyond.x0, beyond.y0};
    EXPECT_EQ(hitTestBagSlot(), kNone);
    ASSERT_EQ(openPanel(kPanelStorage), 1);  // the extra bag answers only beside panel 1
    // This is the point that gave 57 a moment ago. Only the open panel has changed.
    s_mousePos = {last.x1, last.y1};
    EXPECT_EQ(hitTestBagSlot(), kNone);
}

TEST_F(ItemHandling, SourceHitsTakeOnlyHeldItemsThenTheGold) {
    carry(2, kPotion, 3);
    int x, y;
    bagCentre(2, x, y);
    s_mousePos = {x, y};
    EXPECT_EQ(hitTestInventorySlot(), 2);
    // A hit also places the tooltip as a side effect: elements 0 and 3 of the anchor are the left
    // and bottom of the cell's tooltip rectangle.
    const ItemRect tip = bagCellTooltipRect(ox, oy, 2);
    EXPECT_EQ(s_tooltipAnchor[0], tip.x0);
    EXPECT_EQ(s_tooltipAnchor[3], tip.y1);
    bagCentre(3, x, y);
    s_mousePos = {x, y};
    EXPECT_EQ(hitTestInventorySlot(), kNone);
    // This is the gold cell's last inclusive corner, so the test covers its edge as well.
    s_mousePos = {ox + 44, oy + 214};
    EXPECT_EQ(hitTestInventorySlot(), kGoldSlot);
}

// While a bit is pending its slot cannot be hit: 0x2 blocks the slot at index 0 and 0x4 the one at
// 17, each without touching the other. Empty index 5 answers only when occupiedOnly is 0.
TEST_F(ItemHandling, EquipmentHitsSkipBusyAndEmptySlots) {
    carry(100, kSword);
    carry(117, kSword);
    struct Case {
        int index;
        uint32_t pending;
        int occupiedOnly;
        uint16_t want;
    } cases[] = {
        {0, 0, 1, 0}, {0, 0x2, 1, kNone}, {17, 0x2, 1, 17}, {17, 0x4, 1, kNone}, {5, 0, 1, kNone}, {5, 0, 0, 5},
    };
    for (const Case& c : cases) {
        s_hero.m_pendingFlags = c.pending;
        int x, y;
        equipCentre(c.index, x, y);
        s_mousePos = {x, y};
        EXPECT_EQ(hitTestEquipSlot(c.occupiedOnly), c.want) << c.index << " pending " << c.pending;
    }
    // A small cell spans 24 pixels from its left edge, so x0 + 25 is the first pixel outside. An
    // ordinary cell spans 34 and would still be hit there.
    const ItemRect small = equipSlotRect(ox, oy, 12);
    s_mousePos = {small.x0 + 25, small.y0};  // the small cells end 10 pixels early
    EXPECT_EQ(hitTestEquipSlot(0), kNone);
}

TEST_F(ItemHandling, ABagToBagDropMovesAndTheQuickSlotsFollowBothCells) {
    carry(3, kPotion, 4);
    carry(7, kTonic, 2);
    UserDataRecord& u = s_hero.m_userData;
    // A quick slot stores a bag cell as 200 plus its number, so 203 is cell 3 and 207 is cell 7.
    u.m_wQuickSlots[0][1][0] = 203;
    u.m_wQuickSlots[2][4][1] = 207;
    // The checksum is taken before the drag, so the request has to carry the value for the bag as
    // it stood then.
    const uint16_t check = s_hero.getInventoryChecksum();
    int x, y;
    bagCentre(7, x, y);
    dragCell(3, x, y);
    // The request holds the checksum, the cell the item came from and the cell it goes to.
    EXPECT_EQ(body(0x1035), wordsLE({check, 3, 7}));
    EXPECT_EQ(u.m_wQuickSlots[0][1][0], 207);
    EXPECT_EQ(u.m_wQuickSlots[2][4][1], 203);
    const std::vector<Words> n = relayNotices(2);
    ASSERT_EQ(n.size(), 2u);
    // A relay notice starts with 4, then gives the three indices of the quick slot and its new
    // value. Both cells change places, so each of the two slots sends one.
    EXPECT_EQ(n[0], (Words{4, 0, 1, 0, 207}));
    EXPECT_EQ(n[1], (Words{4, 2, 4, 1, 203}));
    EXPECT_EQ(s_draggedItemSlot, kNone);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

// A move the item gate keeps back (the last item request still unanswered) leaves the quick
// slots as they are: they follow only a move that went out, and the relay hears of nothing.
TEST_F(ItemHandling, AMoveTheItemGateKeepsBackLeavesTheQuickSlots) {
    carry(3, kPotion, 4);
    carry(7, kTonic, 2);
    UserDataRecord& u = s_hero.m_userData;
    u.m_wQuickSlots[0][1][0] = 203;
    int x, y;
    // The first drag goes out as normal and is checked in full, so the one request and one notice
    // counted at the end are known to be its own.
    bagCentre(7, x, y);
    dragCell(3, x, y);
    ASSERT_EQ(body(0x1035).size(), 6u);
    ASSERT_EQ(u.m_wQuickSlots[0][1][0], 207);
    ASSERT_EQ(relayNotices(1).size(), 1u);
    // No answer came: the second drag's move is the gate's to refuse.
    bagCentre(3, x, y);
    // With no answer from the server the bag has not changed, so cell 7 still holds the tonic and
    // can be dragged.
    dragCell(7, x, y);
    pumpRounds(game, 10);
    EXPECT_EQ(game.countOf(0x1035), 1);
    EXPECT_EQ(u.m_wQuickSlots[0][1][0], 207) << "the slot still shows the cell its item is in";
    // One notice is already there, and relayNotices(1) would return without waiting. The extra
    // rounds give a second notice time to turn up.
    pumpRounds(relay, 10);
    EXPECT_EQ(relayNotices(1).size(), 1u);
    EXPECT_EQ(s_draggedItemSlot, kNone);
}

// With Shift held, a drop on an empty cell sends no request itself but opens the count popup, with
// the source cell as its first caller value and the target as its second.
TEST_F(ItemHandling, ShiftOnAnEmptyCellAsksHowManyToSplitOff) {
    carry(3, kPotion, 5);
    carry(8, kPotion, 1);
    s_keyDown[0x2A] = 1;
    int x, y;
    bagCentre(8, x, y);
    dragCell(3, x, y);  // onto a held cell: nothing
    EXPECT_FALSE(s_countPopup.isOpen());
    bagCentre(9, x, y);
    dragCell(3, x, y);
    ASSERT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_countPopup.m_iKind, 13);
    EXPECT_EQ(s_countPopup.m_iCallerA, 3);
    EXPECT_EQ(s_countPopup.m_iCallerB, 9);
    // The popup's limit is 100 here, not the five that the cell holds.
    EXPECT_EQ(s_countPopup.m_iMaximum, 100);
    s_countPopup.close();
    // The target is still empty cell 9 from the drag before, so the changed template is the one
    // thing that keeps the popup shut.
    itemTemplateTable()[kPotion].setU32(kTplNoExtendedData, 1);  // has extended data: no split
    dragCell(3, x, y);
    EXPECT_FALSE(s_countPopup.isOpen());
    EXPECT_EQ(itemRequestsAfterPump(), 0);
}

TEST_F(ItemHandling, WornItemsGoBackToTheBagAndDoubleClicksTakeOffOrWear) {
    carry(100, kSword);
    const uint16_t check = s_hero.getInventoryChecksum();
    int x, y, bx, by;
    equipCentre(0, x, y);
    bagCentre(20, bx, by);
    hoverAt(x, y);
    startDrag();
    EXPECT_EQ(s_draggedItemSlot, 100);
    releaseAt(bx, by);
    // The request names the worn piece by its equipment index, 0 for slot 100. Cell 20, where it
    // was let go, does not appear in it.
    EXPECT_EQ(body(0x104e), wordsLE({check, 0}));
}

// With job 3, slot 0 is empty and the piece sits at index 17. A double-click on slot 0 must send
// 17, the index of the piece that is worn.
TEST_F(ItemHandling, ADoubleClickOnTheWeaponOfAnOddJobTakesOffTheOtherHand) {
    s_hero.m_job = 3;
    carry(117, kSword);
    const uint16_t check = s_hero.getInventoryChecksum();
    int x, y;
    equipCentre(0, x, y);
    s_mousePos = {x, y};
    s_hoveredEquipSlot = 0;  // an empty weapon slot is not hovered by the pointer's own test
    s_leftDoubleClick = 1;
    updateInventoryItems(1);
    EXPECT_EQ(body(0x104e), wordsLE({check, 17}));
    // The handler uses up the double-click and the hovered slot, so the next frame cannot send the
    // request again.
    EXPECT_EQ(s_leftDoubleClick, 0);
    EXPECT_EQ(s_hoveredEquipSlot, kNone);
}

// Small slots 9 and 10 are taken, so the ring goes to 11. The request gives the checksum, the bag
// cell, the item's id and the equipment index.
TEST_F(ItemHandling, ADoubleClickedRingTakesTheFirstFreeSmallSlot) {
    carry(5, kRing);
    carry(109, kRing);
    carry(110, kRing);
    const uint16_t check = s_hero.getInventoryChecksum();
    int x, y;
    bagCentre(5, x, y);
    doubleClickAt(x, y);
    EXPECT_EQ(body(0x102d), wordsLE({check, 5, kRing, 11}));
}

TEST_F(ItemHandling, TheBeltTakesOnlyBeltItems) {
    buildHudButtons();
    carry(4, kTonic, 5);
    carry(6, kPotion, 5);
    // The drop point is the slot's left and bottom edge, which checks that these edges count as
    // inside.
    const HudRect belt = hudRects().beltSlots[2];
    int x = belt.x0, y = belt.y1;
    const uint16_t check = s_hero.getInventoryChecksum();
    // Nothing carried gives the belt a stack size: it is not ready.
    dragCell(4, x, y);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
    // With a stack size set the belt is ready, so the potion is now turned away for lacking the
    // belt flag and for no other reason.
    s_hero.m_optionWord2 = 20;
    dragCell(6, x, y);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
    dragCell(4, x, y);
    // The third belt slot, at place 2, is equipment index 20.
    EXPECT_EQ(body(0x102d), wordsLE({check, 4, kTonic, 20}));
    releaseHudButtons();
    resetHud();
}

TEST_F(ItemHandling, ADragWhoseSlotTheServerEmptiedSendsNothing) {
    carry(3, kPotion, 2);
    int x, y;
    bagCentre(3, x, y);
    hoverAt(x, y);
    startDrag();
    ASSERT_EQ(s_draggedItemSlot, 3);
    // Empties the cell between the start of the drag and its release, which is why this test does
    // not use dragCell.
    s_hero.m_bag[3].clear();  // the server's answer to something else took it
    bagCentre(9, x, y);
    releaseAt(x, y);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
    EXPECT_EQ(s_draggedItemSlot, kNone);
    EXPECT_TRUE(isNothingHovered());
    EXPECT_EQ(s_hoverOwner, kHoverNone) << "the world and the HUD get the mouse back";
}

// The gold cell is a drag source whatever it holds; a drag of no gold carries nothing, but its
// release still gives the mouse back.
TEST_F(ItemHandling, ADragOfNoGoldLetsTheMouseGo) {
    // The release must clean up even with nothing to drop. If the hover owner stayed on the item
    // drag, the mouse would remain held.
    s_hero.m_gold = 0;
    const ItemRect gold = goldSlotRect(ox, oy);
    hoverAt((gold.x0 + gold.x1) / 2, (gold.y0 + gold.y1) / 2);
    startDrag();
    ASSERT_EQ(s_draggedItemSlot, kGoldSlot);
    ASSERT_EQ(s_hoverOwner, kHoverItemDrag);
    releaseAt(100, 100);
    EXPECT_EQ(s_draggedItemSlot, kNone);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
}

TEST_F(ItemHandling, DroppedInTheWorldABagItemAsksAndAQuickSlotItemOnlyLeavesItsSlot) {
    carry(3, kPotion, 2);
    // The point (100, 100) is left of the panel and above the bottom bars, so it counts as the
    // world. The item is not thrown away at once: a question opens first.
    dragCell(3, 100, 100);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerDiscardItem);
    s_messageBox.close();

    s_hero.m_userData.m_wQuickSlots[0][2][0] = 203;
    // The three globals set here are the state of a drag taken from a quick slot. They are written
    // by hand, so no hover or start frame is needed before the release.
    s_draggedItemSlot = 3;  // the HUD started this drag on quick slot 2
    s_dragFromQuickSlot = 1;
    s_hoverOwner = kHoverItemDrag;
    releaseAt(100, 100);
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][2][0], kNone);
    const std::vector<Words> n = relayNotices(1);
    ASSERT_EQ(n.size(), 1u);
    // The notice carries the empty value, so the relay learns that the slot was cleared.
    EXPECT_EQ(n[0], (Words{4, 0, 2, 0, kNone}));
    EXPECT_EQ(s_dragFromQuickSlot, 0);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
}

// With no bag on screen, a quick slot's item let go where the bag stood while it was open is
// let go over the world: the slot empties and the item stays in its cell.
TEST_F(ItemHandling, AQuickSlotItemLetGoWhereNoBagIsShownOnlyLeavesItsSlot) {
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(30, testkit::SolidFrame{1, 1, 0});
    // The origin follows from this frame's size, so the layout is done again after the sprite has
    // loaded and the origin is read afresh.
    frames[7] = {274, 478, 0};  // the bag on screen, at the right edge
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    layoutInventory();
    inventoryItemsOrigin(ox, oy);
    carry(3, kPotion, 2);
    int x, y;
    // The point is worked out while the bag is still open, then used after the close, when no bag
    // stands there.
    bagCentre(20, x, y);
    ASSERT_EQ(closeCurrentPanel(), 1);
    s_hero.m_userData.m_wQuickSlots[0][2][0] = 203;
    s_draggedItemSlot = 3;  // the HUD started this drag on quick slot 2
    s_dragFromQuickSlot = 1;
    s_hoverOwner = kHoverItemDrag;
    releaseAt(x, y);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][2][0], kNone);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
    EXPECT_EQ(s_hero.m_bag[3].count(), 2);
    // The sprite is global and this test loaded it, so it lets it go here. The fixture's TearDown
    // does not.
    s_interfaceSprite.Release();
}

// A bag item dropped on the mini-pet tab is offered as food; the quick slots showing it are
// emptied as after every panel's drop.
TEST_F(ItemHandling, ADropOnTheMiniPetTabEmptiesTheQuickSlotsOfTheDraggedSlot) {
    const testkit::Bytes record = testkit::writeMiniPetRecord({.level = 3, .kind = 1, .endYear = 30, .endMonth = 1, .endDay = 1, .name = "Rex"});
    // The tab needs a pet to show, so a written record is copied into the hero's first place.
    std::memcpy(s_hero.m_miniPets[0], record.data(), record.size());
    // The tab stands by the panel frames' sizes.
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(30, testkit::SolidFrame{1, 1, 0});
    frames[7] = {274, 478, 0};
    frames[25] = {274, 20, 0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    // The flag is set before the tab is built and the panel laid out. The assertion that follows
    // makes sure the tab is shown before its rectangle is used.
    s_clientConfig.flags |= kConfigMiniPetTab;
    buildMiniPetTab();
    layoutInventory();
    ASSERT_EQ(isMiniPetTabShown(), 1);
    inventoryItemsOrigin(ox, oy);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(miniPetTabRect(&x0, &y0, &x1, &y1), 1);
    carry(3, kPotion, 2);
    s_hero.m_userData.m_wQuickSlots[0][2][0] = 203;
    dragCell(3, (x0 + x1) / 2, (y0 + y1) / 2);
    // The quick slot is emptied at the drop, while the two potions stay in the cell.
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][2][0], kNone);
    EXPECT_EQ(s_hero.m_bag[3].count(), 2) << "the item waits for the feed's answer";
    s_messageBox.close();
    s_interfaceSprite.Release();
}

// Over the NPC shop's list a locked item is refused and an open one goes to the sale; either
// way the quick slots showing the dragged slot are emptied.
TEST_F(ItemHandling, ADropOnTheShopListEmptiesTheQuickSlotsWhetherSoldOrRefused) {
    ASSERT_EQ(openPanel(kPanelNpcShop), 1);
    s_npcShop.mode = kNpcShopModeNpc;
    // The list's rectangle is set by hand to 10 to 200 both ways, which takes in the drop point
    // (100, 100).
    s_npcShop.x0 = 10, s_npcShop.y0 = 10, s_npcShop.x1 = 200, s_npcShop.y1 = 200;
    s_npcShopList.rowCount = 3;
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        carry(3, kPotion, 2);
        // Byte 26 of the item marks it as locked. It is written after carry, which replaces the
        // whole item on each pass.
        s_hero.m_bag[3].b[26] = locked ? 1 : 0;
        s_hero.m_userData.m_wQuickSlots[0][2][0] = 203;
        dragCell(3, 100, 100);
        // A locked item brings up the message box and an open one the count popup, and in each
        // pass the other must stay closed.
        EXPECT_EQ(s_messageBox.m_bActive, locked);
        EXPECT_EQ(s_countPopup.isOpen(), !locked);
        EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][2][0], kNone);
        s_messageBox.close();
        s_countPopup.close();
        // The hover owner is put back by hand with both windows closed, so the second pass starts
        // with the mouse free.
        s_hoverOwner = kHoverNone;
    }
    resetNpcShop();
}

TEST_F(ItemHandling, ACursedPieceAsksBeforeItLeavesAndKeepsTheDrag) {
    carry(100, kCursed);
    int x, y;
    equipCentre(0, x, y);
    hoverAt(x, y);
    startDrag();
    releaseAt(100, 100);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "take it off?");
    // The dragged slot stays set while the question is open, and no request has gone out yet.
    EXPECT_EQ(s_draggedItemSlot, 100);
    EXPECT_EQ(itemRequestsAfterPump(), 0);
}

TEST_F(ItemHandling, AWornClassDroppedOnAQuickSlotIsShownThere) {
    buildHudButtons();
    carry(5, kSword);
    carry(6, kPotion, 3);
    const HudRect q = hudRects().quickSlots[2];
    // The refused potion is dropped first. Had it sent a notice, that one would arrive ahead of
    // the sword's and the count of one would fail.
    dragCell(6, q.x0, q.y0);  // not worn, not flagged: the bar takes nothing
    dragCell(5, q.x0, q.y0);
    // The sword lies in cell 5, so the quick slot stores 200 + 5 = 205.
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][2][0], 205);
    const std::vector<Words> n = relayNotices(1);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0], (Words{4, 0, 2, 0, 205}));
    releaseHudButtons();
    resetHud();
}

TEST_F(ItemHandling, TheHudBeltSlotStartsADragOfItsItem) {
    carry(119, kTonic, 3);
    // The button is held and already moving when the HUD hands over its slot, so this one call
    // starts the drag without a hover frame.
    s_leftDown = s_dragDone = 1;
    handHudBeltSlot(119);
    EXPECT_EQ(s_draggedItemSlot, 119);
    EXPECT_EQ(s_hoverOwner, kHoverItemDrag);
    // The hovered slot is cleared as the drag begins, and from then on the dragged slot and the
    // hover owner carry the state.
    EXPECT_EQ(s_hoveredHudEquipSlot, kNone);
}

}  // namespace
