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
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kAnswerFrames = 600;
constexpr int kPictureCount = 8;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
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
int g_stageFrames = 0;
int g_clicks = 0;
int g_listedCells[2] = {-1, -1};
uint32_t g_goldBefore = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "personal shop scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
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
bool waited(const char* what) {
    if (g_stageFrames > kAnswerFrames) fail(what);
    return false;
}
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6); }
// The button's centre where it is drawn (with the group's offset).
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    const int index = group.FindIndex(id);
    if (index < 0 || !group.GetButtonRect(id, &r)) return false;
    const ButtonEntry& e = group.m_pEntries[index];
    clickAt((r.left + r.right) / 2 + e.m_iOffsetX, (r.top + r.bottom) / 2 + e.m_iOffsetY);
    return true;
}
// A click on the box's first button.
bool clickBoxYes() {
    const TextRect& r = s_messageBox.rect;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.HitTest(px, py) == 0) {  // a notice's button answers -1, as nothing does
                clickAt(px, py);
                return true;
            }
    return false;
}
bool held(int slot) { return s_hero.getItem(slot, 1, 0) != nullptr; }
void cellCentre(int cell, int& x, int& y) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    const ItemRect r = bagCellRect(ox, oy, cell);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}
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
    cellCentre(cell, x0, y0);
    rowCentre(row, x1, y1);
    hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(8);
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
    ++g_stageFrames;
    PersonalShopState& s = s_personalShop;
    switch (g_stage) {
    case kWaiting: {
        if (g_stageFrames < kSettleFrames) return;
        s_hero.m_shopRows = kShopRows;
        s_hero.m_pendingFlags |= kUnlocks;
        if (!clickButton(s_hudButtons, kInventoryHudButton)) return fail("the HUD has no inventory button");
        return next(kInventoryOpened);
    }
    case kInventoryOpened:
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            if (g_clicks++ < 2) return next(kWaiting);
            return fail("the HUD button did not open the inventory");
        }
        if (!clickButton(s_inventoryButtons, kInventoryButtonPersonalShop)) return fail("no shop button");
        return next(kAsked);
    case kAsked:
        if (!settled(6)) return;
        if (!s_messageBox.m_bActive) return fail("the shop button did not ask");
        if (!clickBoxYes()) return fail("the question's yes is not on the screen");
        return next(kOwnerOpened);
    case kOwnerOpened:
        if (!settled(4)) return;
        if (!isPersonalShopOwnerView()) return void(waited("the owner view never opened"));
        if (!picture(0)) return;
        if (!clickButton(s_itemPanelButtons, 4)) return fail("no sign tab");
        return next(kSignChosen);
    case kSignChosen: {
        if (!settled(4)) return;
        if (s.ownerTab != 1) return fail("the sign tab did not open");
        // The sign strip stands at fixed rows; kind k at x0 + 18 + 41 k.
        clickAt(s.x0 + 18 + 41 * kChosenSign + 16, 100);
        hand().wait(4);
        clickButton(s_itemPanelButtons, 5);
        return next(kColourChosen);
    }
    case kColourChosen: {
        if (!settled(4)) return;
        if (s.chosenSign != kChosenSign) return fail("the sign kind was not chosen");
        if (s.ownerTab != 2) return fail("the colour tab did not open");
        clickAt(s.x0 + 17 + 40, s_layoutOffsetY / 2 + 100);
        hand().wait(4);
        g_listedCells[0] = listableCell(-1);
        if (g_listedCells[0] < 0) return fail("the bag is empty");
        listCell(g_listedCells[0], 0);
        return next(kFirstPriced);
    }
    case kFirstPriced:
    case kSecondPriced: {
        if (!settled(4)) return;
        if (g_stage == kFirstPriced && s.chosenColour == 0) return fail("no colour was picked from the palette");
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != kPersonalShopCountPopupKind)
            return fail("the drop on the list did not ask for a price");
        plat::injectTextInput("20");
        hand().wait(4).key(plat::kKeyReturn, 0, 2).wait(4);
        return next(g_stage == kFirstPriced ? kFirstListed : kSecondListed);
    }
    case kFirstListed:
    case kSecondListed: {
        if (!settled(4)) return;
        const int row = g_stage == kFirstListed ? 0 : 1;
        if (s.entries[row].empty()) return void(waited("the listing never came back"));
        if (g_stage == kFirstListed) {
            if (!picture(1)) return;
            g_listedCells[1] = listableCell(g_listedCells[0]);
            if (g_listedCells[1] < 0) return fail("no second item to list");
            listCell(g_listedCells[1], 1);
            return next(kSecondPriced);
        }
        g_goldBefore = s_hero.m_gold;
        if (!clickButton(s_itemPanelButtons, 0)) return fail("no open button");
        return next(kOpenedForBusiness);
    }
    case kOpenedForBusiness:
        if (!settled(4)) return;
        // The buyer takes row 0 once the shop is open: its item leaves the bag.
        if (!s.open || held(g_listedCells[0]) || !s_messageBox.m_bActive) return void(waited("no sale came"));
        if (s_hero.m_gold <= g_goldBefore) return fail("the sale paid no gold");
        if (!picture(2)) return;
        clickBoxYes();
        return next(kSaleSeen);
    case kSaleSeen:
        if (!settled(8)) return;
        if (s_messageBox.m_bActive) return void(waited("the sale's box stayed"));
        if (!clickButton(s_itemPanelButtons, 1)) return fail("no stop button");
        return next(kStopped);
    case kStopped:
        if (!settled(4)) return;
        if (s.open) {
            // A click that met the box's closing frame is taken again.
            if (g_stageFrames % 120 == 0 && !s.requestPending) clickButton(s_itemPanelButtons, 1);
            return void(waited("the shop did not stop"));
        }
        if (!picture(3)) return;
        clickButton(s_itemPanelButtons, 2);
        return next(kLeaveAsked);
    case kLeaveAsked:
        if (!settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerPersonalShopLeave)
            return fail("the leave button did not ask");
        clickBoxYes();
        return next(kClosed);
    case kClosed: {
        if (!settled(6)) return;
        if (s_currentPanel != kPanelNone) return void(waited("the shop did not close"));
        if (!picture(4)) return;
        int x, y;
        if (!signPoint(x, y)) return void(waited("no demo sign on the screen"));
        g_goldBefore = s_hero.m_gold;
        clickAt(x, y);
        return next(kVisited);
    }
    case kVisited: {
        if (!settled(4)) return;
        if (s_currentPanel != kPanelPersonalShop || !s.visitor) return void(waited("the visit never opened"));
        if (!picture(5)) return;
        // Row 0 chosen, then the buy button.
        clickAt(s.x0 + 30, s.y0 + 50 + 20);
        clickButton(s_itemPanelButtons, 3);
        return next(kBuyAsked);
    }
    case kBuyAsked:
        if (!settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerPersonalShopBuy)
            return fail("the buy button did not ask");
        if (!picture(6)) return;
        clickBoxYes();
        return next(kBought);
    case kBought:
        if (!settled(4)) return;
        if (!s.entries[0].empty() || s_hero.m_gold >= g_goldBefore) return void(waited("the purchase never came"));
        if (!picture(7)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    testkit::DemoWorld world;
    world.shopSignsOnEntry = true;
    world.shopBuyer = true;
    testkit::serveDemoWorld(t.server, world);
    static const char* const kNames[kPictureCount] = {"owner", "listed", "sold", "stopped", "closed", "visit",
                                                      "buy-asked", "bought"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("personal-shop-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) t.server.poll(2);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    x11test::expectPictures("personal shop", g_pictures, kPictureCount);

    const testkit::DemoSession* session = nullptr;
    for (const auto& [connection, s] : t.server.demoSessions)
        if (s.entered) session = &s;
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

class X11PersonalShop : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11PersonalShop() : DemoWorldOnDisplay(800, 600) {}
};

class X11PersonalShopLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11PersonalShopLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11PersonalShop, IsSetUpSellsIsClosedAndAnotherIsVisitedAndBoughtFrom) { runScene(*this, "800"); }

TEST_F(X11PersonalShopLarge, IsSetUpSellsIsClosedAndAnotherIsVisitedAndBoughtFrom) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
