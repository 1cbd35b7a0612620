// The inventory's item handling on a real X display, in the demo world, with the hand of the
// frame driver, at 800 x 600 and 1219 x 897: the HUD's inventory button opens the inventory
// (0x10cc); a stack dragged onto an empty cell moves there when the server answers; the same
// stack dragged with Shift held onto another empty cell asks how many and the server splits
// them off; a double-click on a worn piece takes it off into the bag. Then the piece taken off
// goes onto a quick slot of the HUD (the relay keeps the slot) and back onto the equipment
// (0x102d, worn again when the server answers); the extra bag's tonics go onto the HUD's free
// belt slot (0x102d naming it); the split stack dropped on the world asks in the box and the
// yes sends 0x1082, whose answer takes the stack away. The requests are compared whole where
// the server read them. Each step leaves a picture for a person. Skips itself when Xvfb or the
// demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/hero/quick_slots.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/demo_inventory.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kPictureCount = 9;
constexpr int kQuickSlot = 2;  // a quick slot of page 0 that Wanderer's relay record leaves empty
constexpr int kFirstExtraBagSlot = 42;
constexpr int kFirstBeltSlot = 118;

enum Stage {
    kOpening, kMoved, kSplitAsked, kSplit, kTakenOff, kQuickSlotted, kEquipped, kBelted,
    kDiscardAsked, kDiscarded, kDone, kFailed
};
Stage g_stage = kOpening;
x11test::HandScene<Stage> g_scene("inventory", g_stage, kFailed, kPictureCount);
x11test::HudPanelOpening<Stage> g_opening(g_scene, x11test::kInventoryHudButton, isInventoryOpen,
                                          "the HUD has no inventory button",
                                          "the HUD button did not open the inventory", kSettleFrames);
int g_from = -1, g_to = -1, g_splitTo = -1, g_worn = -1, g_offCell = -1, g_belt = -1;
uint16_t g_wornTemplate = kNoItem;

bool held(int slot) { return s_hero.getItem(slot, 1, 0) != nullptr; }
int firstEmptyCell(int after) {
    for (int c = after + 1; c < inventoryBagSize(); ++c)
        if (!held(c)) return c;
    return -1;
}
void cellCentre(int cell, int& x, int& y) { x11test::centreOf(x11test::bagCell(cell), x, y); }
void dragFrom(int x0, int y0, int x1, int y1, bool shift = false) {
    g_scene.hand().moveTo(x0, y0).wait(3);
    if (shift) g_scene.hand().keyDown(plat::kKeyLeftShift);
    g_scene.hand().drag(x0, y0, x1, y1, 6).wait(2);
    if (shift) g_scene.hand().keyUp(plat::kKeyLeftShift);
    g_scene.hand().wait(4);
}
void dragCells(int from, int to, bool shift) {
    int x0, y0, x1, y1;
    cellCentre(from, x0, y0);
    cellCentre(to, x1, y1);
    dragFrom(x0, y0, x1, y1, shift);
}
void dragCellTo(int cell, int x1, int y1) {
    int x0, y0;
    cellCentre(cell, x0, y0);
    dragFrom(x0, y0, x1, y1);
}
ItemRect equipCell(int index) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    return equipSlotRect(ox, oy, index);
}
uint16_t shownQuickSlot(int n) {
    const uint16_t page = s_hero.m_userData.m_wQuickSlotPage;
    return s_hero.m_userData.m_wQuickSlots[page < kQuickSlotPages ? page : 0][n][s_hero.form()];
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kOpening: {
        if (!g_opening.opened()) return;
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->count() > 2 && !i->hasNoExtendedData()) g_from = c;
        if (g_from < 0) return g_scene.fail("the hero carries no stack");
        g_to = firstEmptyCell(g_from);
        if (g_to < 0) return g_scene.fail("the bag has no empty cell");
        if (!g_scene.picture(0)) return;
        dragCells(g_from, g_to, false);
        return g_scene.next(kMoved);
    }
    case kMoved:
        if (!g_scene.settled(4)) return;
        if (held(g_from) || !held(g_to)) {
            return g_scene.waitFor("the moved stack never arrived in its new cell");
        }
        if (!g_scene.picture(1)) return;
        g_splitTo = firstEmptyCell(g_to);
        if (g_splitTo < 0) return g_scene.fail("no empty cell for the split");
        dragCells(g_to, g_splitTo, true);
        return g_scene.next(kSplitAsked);
    case kSplitAsked:
        if (!g_scene.settled(4)) return;
        if (!g_scene.acceptCount(13, "Shift and a drop did not ask how many")) return;
        return g_scene.next(kSplit);
    case kSplit:
        if (!g_scene.settled(4)) return;
        if (!held(g_splitTo) || !held(g_to)) {
            return g_scene.waitFor("the split never arrived");
        }
        if (!g_scene.picture(2)) return;
        for (int i = 0; i < kEquipViewSlots && g_worn < 0; ++i)
            if (held(kFirstEquipSlot + i)) g_worn = i;
        if (g_worn < 0) return g_scene.fail("the hero wears nothing");
        g_wornTemplate = s_hero.getItem(kFirstEquipSlot + g_worn, 1, 0)->templateIndex();
        {
            int x, y;
            x11test::centreOf(equipCell(g_worn), x, y);
            g_scene.hand().moveTo(x, y).wait(4).doubleClick(x, y).wait(4);
        }
        return g_scene.next(kTakenOff);
    case kTakenOff: {
        if (!g_scene.settled(4)) return;
        if (held(kFirstEquipSlot + g_worn) || (g_offCell = x11test::bagCellOf(g_wornTemplate)) < 0) {
            return g_scene.waitFor("the double-clicked piece stayed on");
        }
        if (!g_scene.picture(3)) return;
        int x, y;
        x11test::centreOf(hudRects().quickSlots[kQuickSlot], x, y);
        dragCellTo(g_offCell, x, y);
        return g_scene.next(kQuickSlotted);
    }
    case kQuickSlotted: {
        if (!g_scene.settled(4)) return;
        if (shownQuickSlot(kQuickSlot) != kQuickSlotItemBase + g_offCell)
            return g_scene.fail("the quick slot does not show the piece dropped on it");
        if (!g_scene.picture(4)) return;
        int x, y;
        x11test::centreOf(equipCell(g_worn), x, y);
        dragCellTo(g_offCell, x, y);
        return g_scene.next(kEquipped);
    }
    case kEquipped: {
        if (!g_scene.settled(4)) return;
        if (!held(kFirstEquipSlot + g_worn) || held(g_offCell)) {
            return g_scene.waitFor("the piece dropped on the equipment was not worn");
        }
        if (!g_scene.picture(5)) return;
        for (int b = 0; b < kHudBeltSlots && g_belt < 0; ++b)
            if (!held(kFirstBeltSlot + b)) g_belt = b;
        if (g_belt < 0) return g_scene.fail("the belt has no free slot");
        if (!held(kFirstExtraBagSlot)) return g_scene.fail("the extra bag is empty");
        int ox, oy, x0, y0, x1, y1;
        inventoryItemsOrigin(ox, oy);
        x11test::centreOf(extraBagCellRect(ox, oy, 0), x0, y0);
        x11test::centreOf(hudRects().beltSlots[g_belt], x1, y1);
        dragFrom(x0, y0, x1, y1);
        return g_scene.next(kBelted);
    }
    case kBelted:
        if (!g_scene.settled(4)) return;
        if (!held(kFirstBeltSlot + g_belt) || held(kFirstExtraBagSlot)) {
            return g_scene.waitFor("the belt slot never showed the tonics");
        }
        if (!g_scene.picture(6)) return;
        // Left of the panel and above the bar: the world.
        dragCellTo(g_splitTo, 60, 200);
        return g_scene.next(kDiscardAsked);
    case kDiscardAsked: {
        if (!g_scene.settled(12)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerDiscardItem)
            return g_scene.fail("the stack dropped on the world did not ask");
        if (!held(g_splitTo)) return g_scene.fail("the stack left before the answer");
        int x, y;
        if (!x11test::findBoxButton(x, y)) return g_scene.fail("the box's yes is not on the screen");
        if (!g_scene.picture(7)) return;
        g_scene.hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(4);
        return g_scene.next(kDiscarded);
    }
    case kDiscarded:
        if (!g_scene.settled(4)) return;
        if (held(g_splitTo) || s_messageBox.m_bActive) {
            return g_scene.waitFor("the confirmed stack never left");
        }
        if (!g_scene.picture(8)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The first frame a server read whose 16-bit word at `offset` is `value`; null when none.
const testkit::ReceivedFrame* firstWith(const std::vector<testkit::ReceivedFrame>& frames, uint16_t opcode, int offset,
                                        uint16_t value) {
    for (const testkit::ReceivedFrame& f : frames)
        if (f.opcode == opcode && f.plain.size() >= static_cast<size_t>(offset + 2) &&
            readU16LE(f.plain.data() + offset) == value)
            return &f;
    return nullptr;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server);
    g_scene.namePictures(
        t.size(), "inventory",
        {"opened", "moved", "split", "taken-off", "quick-slot", "equipped", "belt", "discard-asked", "discarded"});
    const x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    EXPECT_EQ(t.play(w, script), 0);
    EXPECT_GE(t.server.countOf(0x10cc), 1);
    EXPECT_GE(t.server.countOf(0x1035), 1);
    EXPECT_GE(t.server.countOf(0x104e), 1);
    g_scene.expectPictures();

    // Every checked request carried the server's check word, so the copies bytes 4-7 of the
    // expected frames take from what the server read are the right ones.
    const testkit::DemoSession* session = t.enteredSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
    const std::vector<testkit::ReceivedFrame>& read = t.server.received();
    for (const testkit::ReceivedFrame& f : read) EXPECT_TRUE(f.checkOk) << "0x" << std::hex << f.opcode;

    // The quick slot, kept by the relay: kind 4, page 0, slot 2, the first form, the bag cell
    // the piece lay in (the first change of slot 2); the equip request took the piece from that cell (template 100 is
    // Wanderer's sword; 0xffff: the item's own place).
    const testkit::ReceivedFrame* quick = nullptr;
    for (const testkit::ReceivedFrame& f : w.relay.received())
        if (!quick && f.opcode == 0x7003 && f.plain.size() >= 16 && readU16LE(f.plain.data() + 6) == 4 &&
            readU16LE(f.plain.data() + 10) == kQuickSlot)
            quick = &f;
    ASSERT_NE(quick, nullptr) << "the quick slot was not kept";
    const uint16_t offCell = static_cast<uint16_t>(readU16LE(quick->plain.data() + 14) - kQuickSlotItemBase);
    testkit::Frame kept = testkit::makeFrame(0x7003, 16);
    for (const auto& [at, v] : {std::pair<int, uint16_t>{6, 4}, {8, 0}, {10, kQuickSlot}, {12, 0},
                               {14, static_cast<uint16_t>(kQuickSlotItemBase + offCell)}})
        writeU16LE(kept.data() + at, v);
    EXPECT_EQ(quick->plain, kept);
    const testkit::ReceivedFrame* equip = firstWith(read, 0x102d, 10, 100);
    ASSERT_NE(equip, nullptr) << "no equip request for the sword";
    EXPECT_EQ(equip->plain, testkit::expectedItemRequest(*equip, 14, {{8, offCell}, {10, 100}, {12, 0xffff}}));

    // The belt: Wanderer's belt holds slots 118-121, so the tonics of extra-bag slot 42 go to
    // equipment index 22.
    const testkit::ReceivedFrame* belt = firstWith(read, 0x102d, 10, testkit::kDemoTonic);
    ASSERT_NE(belt, nullptr) << "no equip request for the belt";
    EXPECT_EQ(belt->plain, testkit::expectedItemRequest(*belt, 14, {{8, 42}, {10, testkit::kDemoTonic}, {12, 22}}));

    // The discard names the cell the split filled.
    const testkit::ReceivedFrame* split = t.server.lastOf(0x10bf);
    ASSERT_NE(split, nullptr);
    const uint16_t splitTo = readU16LE(split->plain.data() + 10);
    const testkit::ReceivedFrame* discard = t.server.lastOf(0x1082);
    ASSERT_NE(discard, nullptr) << "the yes sent nothing";
    EXPECT_EQ(discard->plain, testkit::expectedItemRequest(*discard, 10, {{8, splitTo}}));
    EXPECT_EQ(session->inventory.slots.count(splitTo), 0u);
}

using X11Inventory = x11test::SmallScene;
using X11InventoryLarge = x11test::LargeScene;

TEST_F(X11Inventory, TheHudOpensItAndDragsMoveSplitAndTakeOff) { runScene(*this); }
TEST_F(X11InventoryLarge, TheHudOpensItAndDragsMoveSplitAndTakeOff) { runScene(*this); }

}  // namespace
