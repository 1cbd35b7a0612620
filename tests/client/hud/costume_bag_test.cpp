// The costume bag from the server's messages, the look it gives the hero and its actor, the
// wear results, and the inventory's costume tab sending wear requests on loopback.
#include <gtest/gtest.h>

#include <string>

#include "client/data/item_model.h"
#include <cstdio>

#include "client/field/costume_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_shop.h"
#include "client/state/world_input.h"
#include "engine/core/error_box.h"
#include "testkit/temp_dir.h"
#include "client/hud/costume_links.h"
#include "client/hud/costume_texts.h"
#include "client/hud/hud_bar.h"
#include "client/hud/system_log.h"
#include "engine/display/input_device.h"
#include "testkit/costume_writers.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

constexpr uint16_t kCoat = 140, kGuard = 141, kNotCostume = 150;

class CostumeBagTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        resetSystemLog();
        setUpSystemLog(0, &text);
        registerCostumeHandlers();
        // The demo costumes, so that a worn costume gives the actor its body.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::writeDemoCostumes(dir.path());
        s_costumeManager.reset();
        ASSERT_EQ(s_costumeManager.loadData((dir.path() + "/data/costume.dat").c_str()), 1);
        installCostumeLinks();
        makeCostume(kCoat, 0);
        makeCostume(kGuard, 1);
        itemTemplateTable()[kNotCostume].setU16(kTplClass, 18);
        itemTemplateTable()[kNotCostume].setU16(kTplCostumeId, 2);
        s_costumeBag.clear();
        resetCostumeTab();
        s_costumeTabHost = {};
        connect();
    }
    void TearDown() override {
        resetSystemLog();
        s_costumeBag.clear();
        resetCostumeTab();
        s_costumeTabHost = {};
        s_leftPressed = s_rightPressed = 0;
        s_costumeHooks = {};
        s_windowOpenHooks = {};
        registerPanelClose(kCostumeShopPanel, nullptr);
        HeroNetTest::TearDown();
        s_costumeManager.reset();
        testkit::resetUiState();
    }
    static void makeCostume(uint16_t item, uint16_t costume) {
        itemTemplateTable()[item].setU16(kTplClass, 59);
        itemTemplateTable()[item].setU16(kTplCostumeId, costume);
    }
    static void bag(uint16_t main, uint16_t appearance, uint8_t mainSlot = 4, uint8_t appearanceSlot = 9,
                    uint16_t count = 2) {
        testkit::CostumeBagContent c;
        c.count = count;
        c.items = {kCoat, kGuard};
        c.worn[0] = main;
        c.worn[1] = appearance;
        c.wornSlot[0] = mainSlot;
        c.wornSlot[1] = appearanceSlot;
        deliverFrame(testkit::makeCostumeBag(c));
    }
    std::string lastLine() {
        const char* t = s_systemLog.m_iCount ? s_systemLog.GetColumn(s_systemLog.m_iCount - 1, 0) : nullptr;
        return t ? t : "";
    }
    cACTOR& hero() { return s_actors[kHeroActor]; }
    // A click on the screen point, left or right, and the tab's update.
    void click(int x, int y, bool left = true) {
        s_mousePos = {x, y};
        s_leftPressed = left;
        s_rightPressed = !left;
        updateCostumeTab();
        s_leftPressed = s_rightPressed = 0;
    }
    void expectWearRequest(uint8_t slot, uint8_t index, uint32_t count) {
        ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10cd) >= static_cast<int>(count); }));
        const testkit::ReceivedFrame* r = server.lastOf(0x10cd);
        ASSERT_EQ(r->plain.size(), 8u);
        EXPECT_EQ(r->plain[6], slot);
        EXPECT_EQ(r->plain[7], index);
    }

    cTEXT text;
    testkit::TempDir dir;
};

TEST_F(CostumeBagTest, ShownCostumeAndSlotByWornItems) {
    const struct {
        uint16_t main, appearance;
        uint16_t id, slot;
    } cases[] = {
        {0xffff, 0xffff, 0xffff, 0xff04},
        {kCoat, 0xffff, 0, 0xff04},
        {kCoat, kGuard, 1, 0xff09},       // the appearance costume is the one shown
        {0xffff, kGuard, 1, 0xff09},
        {kNotCostume, 0xffff, 0xffff, 0xff04},
        {kCoat, kNotCostume, 0xffff, 0xff09},  // a worn appearance item hides the main even when it is no costume
        {0x4000, 0xffff, 0xffff, 0xff04},
    };
    for (const auto& c : cases) {
        s_costumeBag.clear();
        s_costumeBag.setWorn(0, c.main, 4);
        s_costumeBag.setWorn(1, c.appearance, 9);
        EXPECT_EQ(s_costumeBag.getShownCostumeId(), c.id) << c.main << " " << c.appearance;
        EXPECT_EQ(s_costumeBag.getShownSlot(), c.slot) << c.main << " " << c.appearance;
    }
    EXPECT_EQ(costumeIdOfItem(kGuard), 1);
    EXPECT_EQ(costumeIdOfItem(kNotCostume), 0xffff);
    EXPECT_EQ(costumeIdOfItem(0xffff), 0xffff);
    EXPECT_EQ(s_costumeBag.getItem(30), 0xffff);
    EXPECT_TRUE(s_costumeBag.isEmpty(-1));
}

TEST_F(CostumeBagTest, BagMessageFillsTheBagAndDressesTheHeroActor) {
    // A walking hero: the new look changes the body, not what the body is doing.
    hero().m_iAction = kActionWalk;
    hero().m_iFrame = 3;
    bag(kCoat, kGuard);
    EXPECT_EQ(s_costumeBag.count, 2);
    EXPECT_EQ(s_costumeBag.getItem(1), kGuard);
    EXPECT_EQ(s_costumeBag.getItem(2), 0xffff);
    EXPECT_EQ(s_hero.m_costumeLook, 2);  // costume 1, plus one
    EXPECT_EQ(s_hero.m_costumeSlot, 9);
    EXPECT_EQ(hero().m_wCostume, 2);
    EXPECT_EQ(hero().m_bCostumeArg, 9);
    EXPECT_EQ(hero().m_iAction, kActionWalk) << "the walk was cut into a stand";
    EXPECT_EQ(hero().m_iFrame, 3);
    // The actor wears the guard's body.
    EXPECT_EQ(hero().getAnimationSet(), s_costumeManager.getBodyAnimation(1, 0));

    // Forty slots announced fill thirty; none announced takes only the worn costumes.
    bag(kCoat, 0xffff, 3, 0, 40);
    EXPECT_EQ(s_costumeBag.count, 30);
    bag(kCoat, 0xffff, 3, 0, 0);
    EXPECT_EQ(s_costumeBag.count, 0);
    EXPECT_EQ(s_costumeBag.getItem(0), 0xffff);
    EXPECT_EQ(s_costumeBag.getWornItem(0), kCoat);
    EXPECT_EQ(s_hero.m_costumeLook, 1);
    EXPECT_EQ(s_hero.m_costumeSlot, 3);
    bag(kNotCostume, 0xffff);
    EXPECT_EQ(s_hero.m_costumeLook, 0);
    EXPECT_EQ(hero().m_wCostume, 0);
}

TEST_F(CostumeBagTest, WearResultsSwitchTheShownCostume) {
    bag(kCoat, 0xffff, 4, 0);
    ASSERT_EQ(s_hero.m_costumeLook, 1);
    hero().m_iAction = kActionWalk;
    deliverFrame(testkit::makeCostumeWear(1, 1, kGuard, 7));
    EXPECT_EQ(s_hero.m_costumeLook, 2);
    EXPECT_EQ(hero().m_iAction, kActionWalk) << "the walk was cut into a stand";
    EXPECT_EQ(hero().getAnimationSet(), s_costumeManager.getBodyAnimation(1, 0));
    EXPECT_EQ(hero().m_bCostumeArg, 7);
    // Taking the appearance costume off shows the main one again.
    deliverFrame(testkit::makeCostumeWear(1, 1, 0xffff, 0));
    EXPECT_EQ(s_hero.m_costumeLook, 1);
    EXPECT_EQ(hero().m_bCostumeArg, 4);
    // A worn index past 1 changes nothing and redraws nothing.
    hero().m_iAction = 0;
    deliverFrame(testkit::makeCostumeWear(1, 2, kGuard, 7));
    EXPECT_EQ(s_hero.m_costumeLook, 1);
    EXPECT_EQ(hero().m_iAction, 0);
    // A failure prints its line and changes nothing.
    const int before = s_systemLog.m_iCount;
    deliverFrame(testkit::makeCostumeWear(0, 0, kGuard, 7));
    EXPECT_EQ(s_systemLog.m_iCount, before + 1);
    EXPECT_EQ(lastLine(), costume_text::kWearFailed);
    EXPECT_EQ(s_systemLog.GetColour(s_systemLog.LineRecord(s_systemLog.m_iCount - 1)), 0x00FFFFu);
    EXPECT_EQ(s_costumeBag.getWornItem(0), kCoat);
}

TEST_F(CostumeBagTest, TabClicksSelectWearAndTakeOff) {
    bag(kCoat, kGuard);
    s_costumeTabHost = {.inventoryOpen = 1, .x = 600, .y = 100};
    openCostumeTab();
    ASSERT_EQ(isCostumeTabOpen(), 1);
    const int tabX = s_costumeTab.x;
    EXPECT_EQ(tabX, 600 - kCostumeTabWidth);
    // The extra-bag and mini-pet columns push the tab further left.
    s_costumeTabHost.extraBagColumn = s_costumeTabHost.miniPetColumn = 1;
    openCostumeTab();
    EXPECT_LT(s_costumeTab.x, tabX - 40);
    s_costumeTabHost.extraBagColumn = s_costumeTabHost.miniPetColumn = 0;
    openCostumeTab();

    // Slot 1 sits beside slot 0; find both by the grid's own answer.
    int x0 = -1, y0 = -1;
    for (int y = s_costumeTab.y; y < s_costumeTab.y + s_costumeTab.height && x0 < 0; ++y)
        for (int x = s_costumeTab.x; x < s_costumeTab.x + kCostumeTabWidth; ++x)
            if (costumeTabSlotAt(x, y) == 0) {
                x0 = x;
                y0 = y;
                break;
            }
    ASSERT_GE(x0, 0);
    EXPECT_EQ(costumeTabSlotAt(x0 + kCostumeTabSlotWidth, y0), 1);
    EXPECT_EQ(costumeTabSlotAt(x0, y0 + kCostumeTabSlotHeight), 6);

    click(x0 + 5, y0 + 5);  // left: wear slot 0 as the main costume
    EXPECT_EQ(s_costumeTab.selected, 0);
    expectWearRequest(0, 0, 1);
    click(x0 + kCostumeTabSlotWidth + 5, y0 + 5, false);  // right: slot 1 as the appearance
    expectWearRequest(1, 1, 2);
    // An empty slot is selected and nothing is sent.
    click(x0 + 5, y0 + kCostumeTabSlotHeight + 5);
    EXPECT_EQ(s_costumeTab.selected, 6);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cd), 2);
    // The take-off buttons.
    for (int i = 0; i < 2; ++i) {
        const CostumeTabButton& b = s_costumeTab.buttons[i];
        click((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        expectWearRequest(255, static_cast<uint8_t>(i), 3 + i);
    }
    // Closed with the inventory: no input.
    s_costumeTabHost.inventoryOpen = 0;
    click(x0 + 5, y0 + 5);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cd), 4);
    resetCostumeTab();
    EXPECT_EQ(s_costumeTab.selected, -1);
    EXPECT_EQ(isCostumeTabOpen(), 0);
}

// Slots and take-off buttons act on a click with the real hand: a press dragged onto another
// slot or off a button puts on or takes off nothing; the release a pixel away on the pressed
// slot wears it, the right button as the appearance.
TEST_F(CostumeBagTest, TabSlotsAndButtonsActOnAReleaseOverThePressedOne) {
    bag(kCoat, kGuard);
    s_costumeTabHost = {.inventoryOpen = 1, .x = 600, .y = 100};
    openCostumeTab();
    int x0 = -1, y0 = -1;
    for (int y = s_costumeTab.y; y < s_costumeTab.y + s_costumeTab.height && x0 < 0; ++y)
        for (int x = s_costumeTab.x; x < s_costumeTab.x + kCostumeTabWidth; ++x)
            if (costumeTabSlotAt(x, y) == 0) {
                x0 = x;
                y0 = y;
                break;
            }
    ASSERT_GE(x0, 0);
    hudtest::RealMouse hand(updateCostumeTab);
    ASSERT_TRUE(hand.ok());
    hand.click(x0 + 5, y0 + 5, x0 + kCostumeTabSlotWidth + 5, y0 + 5);  // slot 0 onto slot 1
    const CostumeTabButton& b = s_costumeTab.buttons[0];
    hand.click(b.x0 + 1, b.y0 + 1, x0 + 5, y0 + 5);                      // off the button
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cd), 0);
    EXPECT_EQ(s_costumeTab.selected, -1);
    hand.click(x0 + kCostumeTabSlotWidth + 5, y0 + 5, x0 + kCostumeTabSlotWidth + 6, y0 + 6, 1);
    EXPECT_EQ(s_costumeTab.selected, 1);
    expectWearRequest(1, 1, 1);
    hand.click(b.x0 + 1, b.y0 + 1, b.x0 + 2, b.y0 + 1);
    expectWearRequest(255, 0, 2);
}

// A message box over the tab holds the mouse: the press that answers it, on a button that lies
// over a slot, puts on no costume (no 0x10cd), whatever the box asked.
TEST_F(CostumeBagTest, APressTheMessageBoxTakesPutsOnNoCostumeUnderIt) {
    bag(kCoat, kGuard);
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    openQuestionBox("", "Sure?", 1019);
    s_costumeTabHost = {.inventoryOpen = 1, .x = 600, .y = 100};
    openCostumeTab();
    bool found = false;
    int dx = 0, dy = 0;  // slot 0 from the host's corner
    for (int y = s_costumeTab.y; y < s_costumeTab.y + s_costumeTab.height && !found; ++y)
        for (int x = s_costumeTab.x; x < s_costumeTab.x + kCostumeTabWidth && !found; ++x)
            if (costumeTabSlotAt(x, y) == 0) {
                found = true;
                dx = x - 600;
                dy = y - 100;
            }
    ASSERT_TRUE(found);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b ? "No" : "Yes");
        if (!s_messageBox.m_bActive) openQuestionBox("", "Sure?", 1019);
        const auto [bx, by] = hudtest::BoxOverWindow::button(b);
        // Slot 0 (holding the coat) under the button.
        s_costumeTabHost.x = bx - 5 - dx;
        s_costumeTabHost.y = by - 5 - dy;
        openCostumeTab();
        ASSERT_EQ(costumeTabSlotAt(bx, by), 0);
        hudtest::RealMouse hand([] {
            hudtest::BoxOverWindow::steps();
            updateCostumeTab();
        });
        ASSERT_TRUE(hand.ok());
        hand.moveTo(bx, by);
        hand.click(bx, by, bx + 1, by + 1);
        EXPECT_EQ(s_messageBox.m_bActive, 0) << "the box took its answer";
        hand.frame();
        pumpRounds(server, 20);
        EXPECT_EQ(server.countOf(0x10cd), 0);
        EXPECT_EQ(s_costumeTab.selected, -1);
    }
}

// The tab stands left of the extra bag and the mini-pet tab and below the inventory's caption
// that opens it: presses on their controls, and on the caption, put on no costume.
TEST_F(CostumeBagTest, PressesOnTheColumnsBesideAndOnTheCaptionPutOnNoCostume) {
    constexpr int kInventoryX = 700, kInventoryY = 20, kPetWidth = 262;
    for (int slot = 0; slot < kCostumeBagSlots; ++slot) s_costumeBag.items[slot] = kCoat;
    struct Column {
        const char* what;
        int x0, x1;  // the columns' screen span, right edge exclusive
    };
    // The extra bag's cells stand at x - 83 and x - 43; the mini-pet tab beside the bag, or
    // 96 further left beside the extra bag.
    const struct Case {
        int extraBag, miniPet;
        Column column;
    } cases[] = {
        {1, 0, {"the extra bag", kInventoryX - 83, kInventoryX}},
        {0, 1, {"the mini-pet tab", kInventoryX - kPetWidth, kInventoryX}},
        {1, 1, {"the mini-pet tab beside the extra bag", kInventoryX - 96 - kPetWidth, kInventoryX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.what);
        // The caption "x - 54", or x - 156 beside the extra bag, the pet tab's width further left.
        const int captionX = kInventoryX - (c.extraBag ? 156 : 54) - (c.miniPet ? kPetWidth : 0);
        const int captionY = kInventoryY - 17 + 172;
        s_costumeTabHost = {.inventoryOpen = 1, .x = kInventoryX, .y = kInventoryY, .extraBagColumn = c.extraBag,
                            .miniPetColumn = c.miniPet, .miniPetColumnWidth = kPetWidth,
                            .captionX0 = captionX, .captionY0 = captionY, .captionX1 = captionX + 43,
                            .captionY1 = captionY + 18};
        openCostumeTab();
        ASSERT_EQ(isCostumeTabOpen(), 1);
        for (int y = kInventoryY; y < kInventoryY + 520; y += 6)
            for (int x = c.column.x0; x < c.column.x1; x += 6) {
                click(x, y);
                click(x, y, false);
            }
        for (int y = captionY; y <= captionY + 18; y += 3)
            for (int x = captionX; x <= captionX + 43; x += 3) click(x, y);
        // Every slot of the grid still answers somewhere.
        int slots = 0;
        for (int slot = 0; slot < kCostumeBagSlots; ++slot)
            for (int y = s_costumeTab.y; y < s_costumeTab.y + s_costumeTab.height; y += 4)
                if (costumeTabSlotAt(s_costumeTab.x + 14 + (slot % kCostumeTabColumns) * kCostumeTabSlotWidth, y) == slot) {
                    ++slots;
                    break;
                }
        EXPECT_EQ(slots, kCostumeBagSlots);
        resetCostumeTab();
    }
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cd), 0);
}

// A drag holds the tab's take-off buttons, read from the dragged slot itself.
TEST_F(CostumeBagTest, TakeOffWaitsForTheDragToEnd) {
    s_costumeTabHost = {.inventoryOpen = 1, .x = 600, .y = 100};
    openCostumeTab();
    const CostumeTabButton& b = s_costumeTab.buttons[0];
    s_selectedInventorySlot = 3;
    click((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cd), 0);
    s_selectedInventorySlot = 0xFFFF;
    click((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    expectWearRequest(255, 0, 1);
}

}  // namespace
