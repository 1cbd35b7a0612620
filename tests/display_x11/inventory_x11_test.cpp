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
#include "testkit/frame_driver.h"
#include "testkit/demo_inventory.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kAnswerFrames = 600;
constexpr int kPictureCount = 9;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kQuickSlot = 2;  // a quick slot of page 0 that Wanderer's relay record leaves empty
constexpr int kFirstExtraBagSlot = 42;
constexpr int kFirstBeltSlot = 118;

enum Stage {
    kWaiting, kOpened, kMoved, kSplitAsked, kSplit, kTakenOff, kQuickSlotted, kEquipped, kBelted,
    kDiscardAsked, kDiscarded, kDone, kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_from = -1, g_to = -1, g_splitTo = -1, g_worn = -1, g_offCell = -1, g_belt = -1;
uint16_t g_wornTemplate = kNoItem;
int g_clicks = 0;
uint16_t g_relayPort = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "inventory scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}

bool held(int slot) { return s_hero.getItem(slot, 1, 0) != nullptr; }
int firstEmptyCell(int after) {
    for (int c = after + 1; c < inventoryBagSize(); ++c)
        if (!held(c)) return c;
    return -1;
}
template <typename R>
void centreOf(const R& r, int& x, int& y) {
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}
void cellCentre(int cell, int& x, int& y) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    centreOf(bagCellRect(ox, oy, cell), x, y);
}
void dragFrom(int x0, int y0, int x1, int y1, bool shift = false) {
    hand().moveTo(x0, y0).wait(3);
    if (shift) hand().keyDown(plat::kKeyLeftShift);
    hand().drag(x0, y0, x1, y1, 6).wait(2);
    if (shift) hand().keyUp(plat::kKeyLeftShift);
    hand().wait(4);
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
int bagCellOf(uint16_t templateIndex) {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->templateIndex() == templateIndex) return c;
    return -1;
}
uint16_t shownQuickSlot(int n) {
    const uint16_t page = s_hero.m_userData.m_wQuickSlotPage;
    return s_hero.m_userData.m_wQuickSlots[page < kQuickSlotPages ? page : 0][n][s_hero.form()];
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting: {
        if (g_stageFrames < kSettleFrames) return;
        ButtonRect r{};
        if (!s_hudButtons.GetButtonRect(kInventoryHudButton, &r)) return fail("the HUD has no inventory button");
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6);
        return next(kOpened);
    }
    case kOpened: {
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            // The first click may only take the focus from the chat line.
            if (g_clicks++ < 2) return next(kWaiting);
            return fail("the HUD button did not open the inventory");
        }
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->count() > 2 && !i->hasNoExtendedData()) g_from = c;
        if (g_from < 0) return fail("the hero carries no stack");
        g_to = firstEmptyCell(g_from);
        if (g_to < 0) return fail("the bag has no empty cell");
        if (!picture(0)) return;
        dragCells(g_from, g_to, false);
        return next(kMoved);
    }
    case kMoved:
        if (!settled(4)) return;
        if (held(g_from) || !held(g_to)) {
            if (g_stageFrames > kAnswerFrames) fail("the moved stack never arrived in its new cell");
            return;
        }
        if (!picture(1)) return;
        g_splitTo = firstEmptyCell(g_to);
        if (g_splitTo < 0) return fail("no empty cell for the split");
        dragCells(g_to, g_splitTo, true);
        return next(kSplitAsked);
    case kSplitAsked:
        if (!settled(4)) return;
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != 13) return fail("Shift and a drop did not ask how many");
        hand().key(plat::kKeyReturn, 0, 2).wait(4);
        return next(kSplit);
    case kSplit:
        if (!settled(4)) return;
        if (!held(g_splitTo) || !held(g_to)) {
            if (g_stageFrames > kAnswerFrames) fail("the split never arrived");
            return;
        }
        if (!picture(2)) return;
        for (int i = 0; i < kEquipViewSlots && g_worn < 0; ++i)
            if (held(kFirstEquipSlot + i)) g_worn = i;
        if (g_worn < 0) return fail("the hero wears nothing");
        g_wornTemplate = s_hero.getItem(kFirstEquipSlot + g_worn, 1, 0)->templateIndex();
        {
            int x, y;
            centreOf(equipCell(g_worn), x, y);
            hand().moveTo(x, y).wait(4).doubleClick(x, y).wait(4);
        }
        return next(kTakenOff);
    case kTakenOff: {
        if (!settled(4)) return;
        if (held(kFirstEquipSlot + g_worn) || (g_offCell = bagCellOf(g_wornTemplate)) < 0) {
            if (g_stageFrames > kAnswerFrames) fail("the double-clicked piece stayed on");
            return;
        }
        if (!picture(3)) return;
        int x, y;
        centreOf(hudRects().quickSlots[kQuickSlot], x, y);
        dragCellTo(g_offCell, x, y);
        return next(kQuickSlotted);
    }
    case kQuickSlotted: {
        if (!settled(4)) return;
        if (shownQuickSlot(kQuickSlot) != kQuickSlotItemBase + g_offCell)
            return fail("the quick slot does not show the piece dropped on it");
        if (!picture(4)) return;
        int x, y;
        centreOf(equipCell(g_worn), x, y);
        dragCellTo(g_offCell, x, y);
        return next(kEquipped);
    }
    case kEquipped: {
        if (!settled(4)) return;
        if (!held(kFirstEquipSlot + g_worn) || held(g_offCell)) {
            if (g_stageFrames > kAnswerFrames) fail("the piece dropped on the equipment was not worn");
            return;
        }
        if (!picture(5)) return;
        for (int b = 0; b < kHudBeltSlots && g_belt < 0; ++b)
            if (!held(kFirstBeltSlot + b)) g_belt = b;
        if (g_belt < 0) return fail("the belt has no free slot");
        if (!held(kFirstExtraBagSlot)) return fail("the extra bag is empty");
        int ox, oy, x0, y0, x1, y1;
        inventoryItemsOrigin(ox, oy);
        centreOf(extraBagCellRect(ox, oy, 0), x0, y0);
        centreOf(hudRects().beltSlots[g_belt], x1, y1);
        dragFrom(x0, y0, x1, y1);
        return next(kBelted);
    }
    case kBelted:
        if (!settled(4)) return;
        if (!held(kFirstBeltSlot + g_belt) || held(kFirstExtraBagSlot)) {
            if (g_stageFrames > kAnswerFrames) fail("the belt slot never showed the tonics");
            return;
        }
        if (!picture(6)) return;
        // Left of the panel and above the bar: the world.
        dragCellTo(g_splitTo, 60, 200);
        return next(kDiscardAsked);
    case kDiscardAsked: {
        if (!settled(12)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerDiscardItem)
            return fail("the stack dropped on the world did not ask");
        if (!held(g_splitTo)) return fail("the stack left before the answer");
        int x, y;
        if (!x11test::findBoxButton(x, y)) return fail("the box's yes is not on the screen");
        if (!picture(7)) return;
        hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(4);
        return next(kDiscarded);
    }
    case kDiscarded:
        if (!settled(4)) return;
        if (held(g_splitTo) || s_messageBox.m_bActive) {
            if (g_stageFrames > kAnswerFrames) fail("the confirmed stack never left");
            return;
        }
        if (!picture(8)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port, uint16_t relayPort) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    // The relay keeps the quick slots; the client asks it on the port the test gives.
    g_relayPort = relayPort;
    script.started = [] { s_relayServerPort = g_relayPort; };
    x11test::runScriptedScene(display, folder, port, script);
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
void runScene(Scene& t, const char* size) {
    testkit::TestServer relay;
    ASSERT_TRUE(relay.listening());
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    testkit::DemoWorld world;
    world.relayAddress = "127.0.0.1";
    testkit::serveDemoWorld(t.server, world);
    static const char* const kNames[kPictureCount] = {"opened", "moved",    "split",         "taken-off", "quick-slot",
                                                      "equipped", "belt", "discard-asked", "discarded"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("inventory-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_GE(t.server.countOf(0x10cc), 1);
    EXPECT_GE(t.server.countOf(0x1035), 1);
    EXPECT_GE(t.server.countOf(0x104e), 1);
    x11test::expectPictures("inventory", g_pictures, kPictureCount);

    // Every checked request carried the server's check word, so the copies bytes 4-7 of the
    // expected frames take from what the server read are the right ones.
    const testkit::DemoSession* session = nullptr;
    for (const auto& [connection, s] : t.server.demoSessions)
        if (s.entered) session = &s;
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
    const std::vector<testkit::ReceivedFrame>& read = t.server.received();
    for (const testkit::ReceivedFrame& f : read) EXPECT_TRUE(f.checkOk) << "0x" << std::hex << f.opcode;

    // The quick slot, kept by the relay: kind 4, page 0, slot 2, the first form, the bag cell
    // the piece lay in (the first change of slot 2); the equip request took the piece from that cell (template 100 is
    // Wanderer's sword; 0xffff: the item's own place).
    const testkit::ReceivedFrame* quick = nullptr;
    for (const testkit::ReceivedFrame& f : relay.received())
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

class X11Inventory : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11Inventory() : DemoWorldOnDisplay(800, 600) {}
};

class X11InventoryLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11InventoryLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11Inventory, TheHudOpensItAndDragsMoveSplitAndTakeOff) { runScene(*this, "800"); }

TEST_F(X11InventoryLarge, TheHudOpensItAndDragsMoveSplitAndTakeOff) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
