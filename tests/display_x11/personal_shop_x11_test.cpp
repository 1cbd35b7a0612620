// The personal shop on a real X display, in the demo world, with the frame driver's hand, at
// 800 x 600 and 1219 x 897. The hero opens the inventory and asks for a shop (button 2, the
// question's yes: 0x108d); the owner view opens where the hero stands with the title box; the
// sign tab picks sign kind 2, the colour tab a colour from the palette; two bag items dragged
// onto the list are priced in the count popup and listed (0x108f, answered 0x1205); the open
// button opens the shop (0x1091) and the server's buyer takes the first row at once (0x1209:
// the gold comes in, the item leaves the bag); stop selling and the leave question close it
// (0x1095). Then a click on a demo sign visits that shop (0x1093, 0x120d), a row is chosen and
// bought (0x1092, 0x1208: the item in the bag, the gold taken). Each step leaves a picture.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/field/field_map.h"
#include "client/field/field_object_list.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 8;
constexpr int kChosenSign = 2;
// The hero's shop rows and the unlock bits of sign kinds 1-2 and of the colour and option tabs
// come with titles the demo hero does not hold.
constexpr uint16_t kShopRows = 6;
constexpr uint32_t kUnlocks = 0x200 | 0x400 | 0x8000 | 0x10000;

enum Stage {
    kWaiting, kInventoryOpened, kAsked, kOwnerOpened, kSignChosen, kColourChosen, kFirstPriced, kFirstListed,
    kSecondPriced, kSecondListed, kOpenedForBusiness, kSaleSeen, kStopped, kLeaveAsked, kClosed, kVisited, kBuyAsked, kBought,
    kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("personal shop", g_stage, kFailed, kPictureCount);
int g_clicks = 0;
int g_listedCells[2] = {-1, -1};
uint32_t g_goldBefore = 0;

// A click on the box's first button, found by its place in the box: a notice's one button
// answers -1, as nothing does, so its id finds nothing.
bool clickFirstBoxButton() {
    const TextRect& r = s_messageBox.rect;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.HitTest(px, py) == 0) {
                g_scene.clickAt(px, py);
                return true;
            }
    return false;
}
bool held(int slot) { return s_hero.getItem(slot, 1, 0) != nullptr; }
// A bag cell whose item can be listed (not yet listed, not the one before).
int listableCell(int after) {
    for (int c = after + 1; c < inventoryBagSize(); ++c)
        if (held(c) && !isSlotListedInShop(c)) return c;
    return -1;
}
// The owner row's centre (rows stand below the tabs, 38 pixels apart).
void rowCentre(int row, int& x, int& y) {
    x = s_personalShop.x0 + 30;
    y = s_layoutOffsetY / 2 + 126 + 38 * row + 18;
}
// Drags a bag cell onto an owner row, which asks for the price.
void listCell(int cell, int row) {
    int x0, y0, x1, y1;
    x11test::centreOf(x11test::bagCell(cell), x0, y0);
    rowCentre(row, x1, y1);
    g_scene.drag(x0, y0, x1, y1);
}
// The free-standing demo sign's spot on the screen (its title band above the foot).
bool signPoint(int& x, int& y) {
    for (const FieldObjectEntry& e : s_fieldObjects.entries) {
        if (e.index < 0 || e.title[0] == '\0' || (e.flags & kFieldObjectOwn) || e.owner() >= 0) continue;
        x = e.x + signOffset(e.kind) - s_field.viewX;
        y = e.y - s_field.viewY - 94;
        return x > 40 && x < s_screenWidth - 2 * 262 && y > 40;
    }
    return false;
}

void stepStage() {
    g_scene.count();
    PersonalShopState& s = s_personalShop;
    switch (g_stage) {
    case kWaiting: {
        s_hero.m_shopRows = kShopRows;
        s_hero.m_pendingFlags |= kUnlocks;
        if (!g_scene.clickButton(s_hudButtons, x11test::kInventoryHudButton)) return g_scene.fail("the HUD has no inventory button");
        return g_scene.next(kInventoryOpened);
    }
    case kInventoryOpened:
        if (!g_scene.settled(6)) return;
        if (!isInventoryOpen()) {
            if (g_clicks++ < 2) return g_scene.next(kWaiting);
            return g_scene.fail("the HUD button did not open the inventory");
        }
        if (!g_scene.clickButton(s_inventoryButtons, kInventoryButtonPersonalShop)) return g_scene.fail("no shop button");
        return g_scene.next(kAsked);
    case kAsked:
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive) return g_scene.fail("the shop button did not ask");
        if (!clickFirstBoxButton()) return g_scene.fail("the question's yes is not on the screen");
        return g_scene.next(kOwnerOpened);
    case kOwnerOpened:
        if (!g_scene.settled(4)) return;
        if (!isPersonalShopOwnerView()) return g_scene.waitFor("the owner view never opened");
        if (!g_scene.picture(0)) return;
        if (!g_scene.clickButton(s_itemPanelButtons, 4)) return g_scene.fail("no sign tab");
        return g_scene.next(kSignChosen);
    case kSignChosen: {
        if (!g_scene.settled(4)) return;
        if (s.ownerTab != 1) return g_scene.fail("the sign tab did not open");
        // The sign strip stands at fixed rows; kind k at x0 + 18 + 41 k.
        g_scene.clickAt(s.x0 + 18 + 41 * kChosenSign + 16, 100);
        g_scene.hand().wait(4);
        g_scene.clickButton(s_itemPanelButtons, 5);
        return g_scene.next(kColourChosen);
    }
    case kColourChosen: {
        if (!g_scene.settled(4)) return;
        if (s.chosenSign != kChosenSign) return g_scene.fail("the sign kind was not chosen");
        if (s.ownerTab != 2) return g_scene.fail("the colour tab did not open");
        g_scene.clickAt(s.x0 + 17 + 40, s_layoutOffsetY / 2 + 100);
        g_scene.hand().wait(4);
        g_listedCells[0] = listableCell(-1);
        if (g_listedCells[0] < 0) return g_scene.fail("the bag is empty");
        listCell(g_listedCells[0], 0);
        return g_scene.next(kFirstPriced);
    }
    case kFirstPriced:
    case kSecondPriced: {
        if (!g_scene.settled(4)) return;
        if (g_stage == kFirstPriced && s.chosenColour == 0) return g_scene.fail("no colour was picked from the palette");
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != kPersonalShopCountPopupKind)
            return g_scene.fail("the drop on the list did not ask for a price");
        plat::injectTextInput("20");
        g_scene.hand().wait(4).key(plat::kKeyReturn, 0, 2).wait(4);
        return g_scene.next(g_stage == kFirstPriced ? kFirstListed : kSecondListed);
    }
    case kFirstListed:
    case kSecondListed: {
        if (!g_scene.settled(4)) return;
        const int row = g_stage == kFirstListed ? 0 : 1;
        if (s.entries[row].empty()) return g_scene.waitFor("the listing never came back");
        if (g_stage == kFirstListed) {
            if (!g_scene.picture(1)) return;
            g_listedCells[1] = listableCell(g_listedCells[0]);
            if (g_listedCells[1] < 0) return g_scene.fail("no second item to list");
            listCell(g_listedCells[1], 1);
            return g_scene.next(kSecondPriced);
        }
        g_goldBefore = s_hero.m_gold;
        if (!g_scene.clickButton(s_itemPanelButtons, 0)) return g_scene.fail("no open button");
        return g_scene.next(kOpenedForBusiness);
    }
    case kOpenedForBusiness:
        if (!g_scene.settled(4)) return;
        // The buyer takes row 0 once the shop is open: its item leaves the bag.
        if (!s.open || held(g_listedCells[0]) || !s_messageBox.m_bActive) return g_scene.waitFor("no sale came");
        if (s_hero.m_gold <= g_goldBefore) return g_scene.fail("the sale paid no gold");
        if (!g_scene.picture(2)) return;
        clickFirstBoxButton();
        return g_scene.next(kSaleSeen);
    case kSaleSeen:
        if (!g_scene.settled(8)) return;
        if (s_messageBox.m_bActive) return g_scene.waitFor("the sale's box stayed");
        if (!g_scene.clickButton(s_itemPanelButtons, 1)) return g_scene.fail("no stop button");
        return g_scene.next(kStopped);
    case kStopped:
        if (!g_scene.settled(4)) return;
        if (s.open) {
            // A click that met the box's closing frame is taken again.
            if (g_scene.frames % 120 == 0 && !s.requestPending) g_scene.clickButton(s_itemPanelButtons, 1);
            return g_scene.waitFor("the shop did not stop");
        }
        if (!g_scene.picture(3)) return;
        g_scene.clickButton(s_itemPanelButtons, 2);
        return g_scene.next(kLeaveAsked);
    case kLeaveAsked:
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerPersonalShopLeave)
            return g_scene.fail("the leave button did not ask");
        clickFirstBoxButton();
        return g_scene.next(kClosed);
    case kClosed: {
        if (!g_scene.settled(6)) return;
        if (s_currentPanel != kPanelNone) return g_scene.waitFor("the shop did not close");
        if (!g_scene.picture(4)) return;
        int x, y;
        if (!signPoint(x, y)) return g_scene.waitFor("no demo sign on the screen");
        g_goldBefore = s_hero.m_gold;
        g_scene.clickAt(x, y);
        return g_scene.next(kVisited);
    }
    case kVisited: {
        if (!g_scene.settled(4)) return;
        if (s_currentPanel != kPanelPersonalShop || !s.visitor) return g_scene.waitFor("the visit never opened");
        if (!g_scene.picture(5)) return;
        // Row 0 chosen, then the buy button.
        g_scene.clickAt(s.x0 + 30, s.y0 + 50 + 20);
        g_scene.clickButton(s_itemPanelButtons, 3);
        return g_scene.next(kBuyAsked);
    }
    case kBuyAsked:
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerPersonalShopBuy)
            return g_scene.fail("the buy button did not ask");
        if (!g_scene.picture(6)) return;
        clickFirstBoxButton();
        return g_scene.next(kBought);
    case kBought:
        if (!g_scene.settled(4)) return;
        if (!s.entries[0].empty() || s_hero.m_gold >= g_goldBefore) return g_scene.waitFor("the purchase never came");
        if (!g_scene.picture(7)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        world.shopSignsOnEntry = true;
        world.shopBuyer = true;
    });
    g_scene.namePictures(t.size(), "personal-shop",
                         {"owner", "listed", "sold", "stopped", "closed", "visit", "buy-asked", "bought"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();

    const testkit::DemoSession* session = t.enteredSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
    const testkit::DemoPersonalShopState& shop = session->personalShop;
    EXPECT_EQ(shop.listings, 2);
    EXPECT_EQ(shop.sales, 1);
    EXPECT_EQ(shop.purchases, 1);
    EXPECT_EQ(shop.closes, 1);
    EXPECT_EQ(shop.malformed, 0);
    // The open request carried the sign kind and a colour from the palette; the stop the same.
    const testkit::ReceivedFrame* settings = nullptr;
    for (const testkit::ReceivedFrame& f : t.server.received())
        if (f.opcode == 0x1091 && !settings) settings = &f;
    ASSERT_NE(settings, nullptr);
    const uint16_t bits = readU16LE(settings->plain.data() + 10);
    EXPECT_EQ((bits >> 2) & 3, 1);
    EXPECT_EQ((bits >> 4) & 0x3ff, kChosenSign);
    EXPECT_NE(readU16LE(settings->plain.data() + 8), 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x108d), 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1095), 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1093), 1);
}

X11_SCENE_AT_BOTH_SIZES(X11PersonalShop, IsSetUpSellsIsClosedAndAnotherIsVisitedAndBoughtFrom)

}  // namespace
