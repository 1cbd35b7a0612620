// The demo world's inventories on loopback, read with the demo item file: after the join
// every character's inventory and equipment arrive, the client's check word is the one the
// server computes from its own copy, a move request carries it and the server's answer
// keeps the two in step, and the key that opens the warehouse survives the repair pass. The
// full-bag heroes of an odd and an even job show every cell taken, with their stacks, locks,
// new marks, wrapped boxes and the weapon in the hand their job uses.
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_context_menu.h"
#include "client/panels/item_icon.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "testkit/data_writers.h"
#include "testkit/demo_inventory.h"
#include "testkit/picture_writers.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/demo_item_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server_inventory.h"
#include "tests/client/app/demo_world_fixture.h"

namespace {

using DemoInventory = demotest::DemoWorldTest;

TEST_F(DemoInventory, EveryCharactersCheckWordIsTheServers) {
    for (const testkit::DemoCharacter& c : world.characters) {
        SCOPED_TRACE(c.name);
        enter(c.name.c_str());
        const testkit::DemoInventoryState& inv = serverSide();
        EXPECT_EQ(s_hero.m_gold, inv.gold);
        EXPECT_EQ(s_hero.extraBagRows(), inv.extraBagRows);
        EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(inv));
        int held = 0;
        for (int slot = 0; slot < 123; ++slot) held += s_hero.getItem(slot, 0, 0) != nullptr;
        EXPECT_EQ(held, static_cast<int>(inv.slots.size())) << "every item the server sent is held and usable";
    }
    // Lantern's key keeps the number in its option entry through the repair pass.
    enter("Lantern");
    EXPECT_NE(s_hero.findLinkedItem(testkit::kDemoWarehouseKey), nullptr);
}

TEST_F(DemoInventory, AMoveCarriesTheCheckWordAndTheAnswerKeepsBothInStep) {
    enter("Wanderer");
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendItemMove(1, 3), 1);
    ASSERT_TRUE(arrives(0x118b));
    pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return s_hero.m_bag[3].templateIndex() == testkit::kDemoArrows;
    });
    EXPECT_EQ(serverSide().moves, 1);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendInventoryCheck(), 1);
    ASSERT_TRUE(arrives(0x1144));
    EXPECT_EQ(serverSide().checksumsMatched, 2);
    EXPECT_TRUE(serverSide().checksumsWrong.empty());

    // A client out of step is told so and asks for the whole inventory, which puts it back.
    s_hero.m_gold += 1;
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendItemMove(2, 4), 1);
    ASSERT_TRUE(arrives(0x1145));
    ASSERT_TRUE(arrives(0x113e));
    EXPECT_EQ(serverSide().syncs, 1);
    EXPECT_EQ(serverSide().checksumsWrong.size(), 1u);
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
}

// A server's single slot after the join (0x118b) for a template the demo item file does not
// define: the bag slot takes the instance and keeps it through the repair pass that every
// item request runs, rather than cutting it to a stack size of nothing.
TEST_F(DemoInventory, ASingleSlotOfATemplateTheItemFileLacksStaysInTheBag) {
    enter("Wanderer", 0x123e);
    ASSERT_EQ(itemTemplateTable()[3].maxStack(), 0);
    server.send(server.lastConnection(), testkit::makeSlotItem(4, testkit::itemOf(3, 1)));
    ASSERT_TRUE(arrives(0x118b));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        s_hero.getInventoryChecksum();
        const ItemInstance* item = s_hero.getItem(4, 0, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->templateIndex(), 3);
        EXPECT_EQ(item->count(), 1);
    }
}

class DemoFullBags : public demotest::DemoWorldTest {
protected:
    DemoFullBags() { testkit::addFullBagHeroes(world); }
};

TEST_F(DemoFullBags, EveryCellShowsItsItemAndTheWeaponIsInTheHandOfTheJob) {
    constexpr int kBagCells = 30, kExtraCells = 16, kOtherHand = 17;
    struct Hero {
        const char* name;
        int job, usedHand, idleHand;
    };
    for (const Hero& h : {Hero{testkit::kFullBagOddHero, 1, kOtherHand, 0}, Hero{testkit::kFullBagEvenHero, 0, 0, kOtherHand}}) {
        SCOPED_TRACE(h.name);
        enter(h.name);
        ASSERT_EQ(s_hero.m_job, h.job);
        EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
        ASSERT_EQ(inventoryBagSize(), kBagCells);
        ASSERT_EQ(inventoryExtraBagCount(), kExtraCells);
        int locked = 0;
        for (int cell = 0; cell < kBagCells; ++cell) {
            const ItemInstance* item = inventoryBagItem(cell);
            ASSERT_NE(item, nullptr) << "bag cell " << cell;
            EXPECT_GE(inventoryShownCount(cell, *item), 1) << "bag cell " << cell;
            locked += item->lock() != 0;
        }
        for (int k = 0; k < kExtraCells; ++k) {
            const ItemInstance* item = s_hero.getItem(42 + k, 1, 0);
            ASSERT_NE(item, nullptr) << "extra-bag cell " << k;
            locked += item->lock() != 0;
        }
        EXPECT_EQ(locked, 6) << "the ring and box of the first row, cells 14, 21 and 28, one extra-bag cell";
        // The first row: a full and a part stack, a new stack, a new and a locked wrapped box.
        EXPECT_EQ(inventoryShownCount(0, *inventoryBagItem(0)), 100);
        EXPECT_EQ(inventoryShownCount(1, *inventoryBagItem(1)), 37);
        EXPECT_EQ(inventoryBagItem(5)->flags() & 1, 1u);
        for (int box : {4, 6}) {
            const ItemInstance& item = *inventoryBagItem(box);
            EXPECT_EQ(item.templateIndex(), testkit::kDemoGiftBox);
            EXPECT_TRUE(isWrapperItem(item, 1)) << "its content is the giver's name";
            EXPECT_EQ(itemOwnerDiffers(item, s_hero.m_name), 1);
            EXPECT_EQ(itemOwnerDiffers(item, testkit::kDemoGiftGiver), 0);
        }
        EXPECT_EQ(inventoryBagItem(4)->flags() & 1, 1u);
        EXPECT_EQ(inventoryBagItem(6)->lock(), 1);
        // The weapon in the hand the job uses, the other hand dimmed.
        ASSERT_NE(inventoryEquipItem(h.usedHand), nullptr);
        EXPECT_EQ(inventoryEquipItem(h.usedHand)->templateIndex(), 100);
        EXPECT_EQ(inventoryEquipItem(h.idleHand), nullptr);
        EXPECT_EQ(isInventoryEquipDimmed(h.usedHand, s_hero.m_job), 0);
        EXPECT_EQ(isInventoryEquipDimmed(h.idleHand, s_hero.m_job), 1);
    }
}

// Drawing a new stack clears its mark, and the check word counts the mark: the first item
// request after the draw still matches the server, which forgets the marks the player saw,
// and the resynchronised inventory keeps them forgotten.
TEST_F(DemoFullBags, TheFirstItemRequestAfterANewStackIsDrawnIsAccepted) {
    enter(testkit::kFullBagOddHero);
    constexpr int kNewStackCell = 5;
    ItemInstance* item = s_hero.getItem(kNewStackCell);
    ASSERT_EQ(item->flags() & 1, 1u) << "the stack arrives new";
    ASSERT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));

    // The cell as the inventory draws it: the item's icon, and the new mark over it.
    testkit::UiSurface surface(80, 80);
    testkit::useCellFontSlots();
    const int icon = itemTemplateTable()[item->templateIndex()].u16(146);
    testkit::SmiSpec icons;
    for (int i = 0; i <= icon; ++i) icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, 0x001F), {}});
    testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
    ASSERT_TRUE(s_itemIcons.load(dir.file("icons.smi").c_str()));
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"),
                                         std::vector<testkit::SolidFrame>(71, testkit::SolidFrame{10, 10, 0x7FE0})));
    ASSERT_NE(drawItemIcon(item, 10, 10, kItemCountAboveOne, 0, -1, 0), nullptr);
    EXPECT_EQ(item->flags() & 1, 0u) << "seen, the mark is gone";

    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendInventoryCheck(), 1);
    ASSERT_TRUE(arrives(0x1144));
    EXPECT_TRUE(serverSide().checksumsWrong.empty()) << "the request was not refused";
    EXPECT_EQ(serverSide().checksumsMatched, 1);
    EXPECT_EQ(serverSide().slots.at(kNewStackCell).flags & 1, 0u) << "the server forgot the mark too";
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
    s_itemIcons.Release();
    s_interfaceSprite.Release();
    testkit::resetUiState();
}

}  // namespace
