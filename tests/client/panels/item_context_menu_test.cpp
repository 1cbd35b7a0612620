// The item menu's entries by the template's bits, the hero and the map, the owner name read
// within its 16 bytes, and a right-click that ends an item target mode instead of opening.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/inventory_items.h"
#include "client/panels/item_context_menu.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "testkit/item_writers.h"

namespace {

// Index of the one template slot these tests fill. The template's id is set to the same number, so
// an item made with itemOf(kTpl, 1) finds its template in the table.
constexpr uint16_t kTpl = 500;

// One row of the entry table. shape edits a freshly built template, item and facts before the menu
// is collected, and ids is the exact list expected, order included.
struct MenuCase {
    const char* what;
    void (*shape)(ItemTemplate&, ItemInstance&, ItemMenuFacts&);
    std::vector<int> ids;
};

// Copies the first count entries only, so comparing the result with a case's ids checks the number
// of entries, their ids and their order at once.
std::vector<int> idsOf(const ItemMenuEntries& e) {
    std::vector<int> out;
    for (int i = 0; i < e.count; ++i) out.push_back(e.entries[i].id);
    return out;
}

// The menu reads and writes global state: templates, the hero, the scene context, the mouse and
// the popup itself. The fixture clears the tables and the hero on both sides of a test, and the
// input, panel and hover state afterwards.
class ItemMenu : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetHero();
    }
    void TearDown() override {
        resetItemTables();
        resetHero();
        resetSceneContext();
        resetHoverState();
        resetPanelState();
        resetInputDevice();
        s_itemTargetMode = 0;
        s_popupMenu.Close();
    }
};

TEST_F(ItemMenu, EntriesFollowTheTemplatesBitsInTheirOrder) {
    // Entry 14 comes first in the ordinary rows and 15 takes its place when byte 26 of the item is
    // set. The other rows add entries after it, each by one template bit, item bit or fact.
    const MenuCase cases[] = {
        {"plain", [](ItemTemplate&, ItemInstance&, ItemMenuFacts&) {}, {14}},
        {"locked", [](ItemTemplate&, ItemInstance& i, ItemMenuFacts&) { i.b[26] = 1; }, {15}},
        {"flag 27 with count bits",
         [](ItemTemplate& t, ItemInstance& i, ItemMenuFacts&) {
             t.setU32(kTplFlags, 1u << 27);
             i.setWord(6, 0x20 | 0x4 | 0x10);
             // The same byte turns 14 into 15 in the row above. Here it is set as well, yet
             // neither is expected: with template flag 27 the four entries 2001 to 2006 stand
             // instead of the ordinary ones.
             i.b[26] = 1;
         },
         {2001, 2002, 2004, 2006}},
        {"summon scroll", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(344, 5); }, {14, 6}},
        {"summon scroll on map 27",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts& f) {
             t.setU16(344, 5);
             // The template word is the 5 of the row above, which gave entry 6. The hero's map
             // alone takes that entry away again.
             f.heroMap = 27;
         },
         {14}},
        {"word 344 of 7", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(344, 7); }, {14}},
        {"travel bits",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts& f) {
             t.setU16(348, 0x1000 | 0x2000 | 0x8000);
             // A saved location is one packed word: the lowest 12 bits, then 10 bits from bit 12,
             // then 10 bits from bit 22. This one holds 5, 10 and 20; the 0x800 below is bit 11,
             // inside the lowest part.
             f.savedLocations[0] = 5 | (10u << 12) | (20u << 22);
             f.savedLocations[2] = 0x800;  // a blocked location
         },
         {14, 7, 8, 78, 10}},
        {"travel bits on a kind-4 server",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts& f) {
             t.setU16(348, 0x1000 | 0x2000 | 0x8000);
             // The template has the same three bits as the row above, but on this server kind
             // entry 7 is the one travel entry expected to remain.
             f.serverKind4 = 1;
         },
         {14, 7}},
        {"pet call without a summon",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(kTplOptions, 214); },
         {14, 2}},
        {"pet call with a summon out",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts& f) {
             t.setU16(kTplOptions, 214);
             f.summonsOut = 1;
         },
         {14}},
        {"book", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(kTplOptions, 231); }, {14, 65}},
        {"element stone", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(kTplOptions, 216); }, {14, 3}},
        {"option 223 listed second",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(kTplOptions + 10, 223); },
         {14, 64}},
        {"usable", [](ItemTemplate&, ItemInstance&, ItemMenuFacts& f) { f.usable = 1; }, {14, 1}},
        {"usable but word 374 forbids",
         [](ItemTemplate& t, ItemInstance&, ItemMenuFacts& f) {
             f.usable = 1;
             // usable alone gives entry 1, as the row above expects. Bit 0x800 of this word must
             // win over it, so both are set together here.
             t.setU16(374, 0x800);
         },
         {14}},
        {"flag 0x40 at 316", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU32(kTplFlags, 0x40); }, {14, 1}},
        {"word 364", [](ItemTemplate& t, ItemInstance&, ItemMenuFacts&) { t.setU16(364, 0xC000); }, {14, 81, 82}},
    };
    for (const MenuCase& c : cases) {
        ItemTemplate& t = itemTemplateTable()[kTpl];
        // The shared table slot is rebuilt on every round, and the item and facts are new too.
        // Without that, a bit set by one row's shape would still be there for the next row.
        t = testkit::itemTemplate({.id = kTpl, .name = "Thing", .itemClass = 43});
        ItemInstance item = testkit::makeItem(testkit::itemOf(kTpl, 1));
        ItemMenuFacts facts;
        facts.heroName = "Lantern";
        c.shape(t, item, facts);
        ItemMenuEntries e;
        // Runs after the shape has edited all three inputs. The template is not passed: the item
        // carries its index, so the shape has to edit the table's own entry, which t refers to.
        collectBagItemMenu(item, 0, facts, e);
        EXPECT_EQ(idsOf(e), c.ids) << c.what;
    }
}

TEST_F(ItemMenu, TheSavedLocationEntryNamesItsPlace) {
    ItemTemplate& t = itemTemplateTable()[kTpl];
    t = testkit::itemTemplate({.id = kTpl, .name = "Thing", .itemClass = 43});
    // Bit 0x4000 belongs to savedLocations[1], the middle one. The travel rows above leave this
    // bit out, so its entry is checked here on its own.
    t.setU16(348, 0x4000);
    ItemMenuFacts facts;
    // Packed as in the travel rows: 3 in the low bits, 120 from bit 12 and 640 from bit 22. The
    // unsigned suffix matters, since 640 shifted by 22 does not fit a signed 32-bit int.
    facts.savedLocations[1] = 3 | (120u << 12) | (640u << 22);
    ItemMenuEntries e;
    collectBagItemMenu(testkit::makeItem(testkit::itemOf(kTpl, 1)), 0, facts, e);
    // Stops the test on an empty menu, because the next lines index the entry at count - 1.
    ASSERT_GT(e.count, 0);
    EXPECT_EQ(e.entries[e.count - 1].id, 11);
    EXPECT_EQ(e.entries[e.count - 1].message, 582);
}

TEST_F(ItemMenu, OwnerNamesCompareWithoutCaseWithinSixteenBytes) {
    itemTemplateTable()[kTpl] = testkit::itemTemplate({.id = kTpl, .name = "Gift", .itemClass = 43, .kind = 222});
    ItemInstance item = testkit::makeItem(testkit::itemOf(kTpl, 1));
    // Writes an owner name into bytes 10 to 25 of the item. All 16 bytes are zeroed first, so a
    // shorter name ends in a zero although n leaves its terminator out; a 16-byte name has none.
    auto owner = [&](const char* name, size_t n) {
        std::memset(item.b + 10, 0, 16);
        std::memcpy(item.b + 10, name, n);
    };
    owner("LANTERN", 7);
    EXPECT_EQ(itemOwnerDiffers(item, "lantern"), 0);
    // The stored name is a prefix of this one, so a comparison that stopped at the end of the
    // stored name would wrongly call them equal.
    EXPECT_EQ(itemOwnerDiffers(item, "Lanterns"), 1);
    // Sixteen bytes without a terminator: nothing past them is read.
    owner("ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(itemOwnerDiffers(item, "abcdefghijklmnop"), 0);
    // One letter longer than the field can hold. The sixteen stored letters all match, so the
    // difference has to come from the length.
    EXPECT_EQ(itemOwnerDiffers(item, "abcdefghijklmnopq"), 1);
    owner("", 0);  // an empty wrapper carries no name
    EXPECT_EQ(itemOwnerDiffers(item, "Lantern"), 0);
}

// The right button goes down where the mouse is and comes up at (x, y) (the same place when
// not given), a frame of the menu's step each.
void rightPressThenRelease(int x = -1, int y = -1) {
    // Pressed marks the frame in which the button goes down and down marks it as held, so a first
    // press sets both. The menu's step must see this frame and the release as two separate calls.
    s_rightPressed = s_rightDown = 1;
    openItemContextMenu();
    s_rightPressed = s_rightDown = 0;
    // Only x is tested, so a caller gives both coordinates or neither. With the default of -1 the
    // mouse stays where it was pressed.
    if (x >= 0) s_mousePos = {x, y};
    openItemContextMenu();
}

TEST_F(ItemMenu, ARightClickWhileAnItemWaitsForItsTargetEndsTheWait) {
    ASSERT_EQ(openPanel(kPanelInventory), 1);
    // A nonzero mode means an item is waiting for its target. The click is expected to bring it to
    // 0 and free the hover owner, with no menu shown at the end of the same click.
    s_itemTargetMode = 0x8;
    s_hoverOwner = kHoverItemMenu;
    rightPressThenRelease();
    EXPECT_EQ(s_itemTargetMode, 0u);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_FALSE(isItemContextMenuShown());
}

TEST_F(ItemMenu, ARightClickOnABagItemOpensTheMenuForItsSlot) {
    resetClientConfig();
    ASSERT_EQ(openPanel(kPanelInventory), 1);
    // The bag needs a size before slots 4 and 5 count as cells of it; the hero was reset in SetUp.
    s_hero.m_bagSize = 42;
    itemTemplateTable()[kTpl] = testkit::itemTemplate({.id = kTpl, .name = "Thing", .itemClass = 43});
    s_hero.m_bag[4] = testkit::makeItem(testkit::itemOf(kTpl, 1));
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    const ItemRect r = bagCellRect(ox, oy, 4);
    s_mousePos = {r.x0, r.y0};
    // The inventory's own update does not run in this test, so the slot it would find under the
    // mouse is set by hand to match the position.
    s_hoveredBagSlot = 4;
    // Released over another slot: no menu.
    rightPressThenRelease(bagCellRect(ox, oy, 5).x0 + 1, bagCellRect(ox, oy, 5).y0 + 1);
    EXPECT_FALSE(isItemContextMenuShown());
    // Released a pixel or two away on the same slot: the menu.
    s_mousePos = {r.x0, r.y0};
    // Pressed at the cell's corner and released two pixels right and one down, still in slot 4.
    // What counts is the slot under the release, not an unmoved mouse.
    rightPressThenRelease(r.x0 + 2, r.y0 + 1);
    EXPECT_TRUE(isItemContextMenuShown());
    EXPECT_EQ(s_sceneContext.menuSlot, 4);
    EXPECT_EQ(s_hoverOwner, kHoverItemMenu);
    // Opening the menu lets go of the hovered slot, here written as 0xFFFF, while menuSlot keeps
    // the 4 that the menu acts on.
    EXPECT_EQ(s_hoveredBagSlot, 0xFFFF);
}

}  // namespace
