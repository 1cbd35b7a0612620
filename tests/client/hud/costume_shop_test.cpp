// The costume shop on loopback: opening asks for the hero's job's list, the list and the
// purchase results, the buy rules (balance, pending requests, another job's list), and the
// preview drawn with the demo costumes' bodies, palettes and wings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/item_model.h"
#include "client/field/costume_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_links.h"
#include "client/hud/costume_shop.h"
#include "client/hud/costume_texts.h"
#include "client/hud/hud_bar.h"
#include "client/hud/system_log.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/world_input.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "testkit/costume_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

constexpr uint16_t kCoat = testkit::kDemoCostumeFirstTemplate;
constexpr uint16_t kGuard = kCoat + 1, kGale = kCoat + 2, kNoBody = kCoat + 3;

class CostumeShopTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        resetSystemLog();
        setUpSystemLog(0, &text);
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_frameCounter = 0;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::writeDemoCostumes(dir.path());
        s_costumeManager.reset();
        ASSERT_EQ(s_costumeManager.loadData((dir.path() + "/data/costume.dat").c_str()), 1);
        for (const testkit::DemoCostumeTemplate& t : testkit::demoCostumeTemplates()) itemTemplateTable()[t.index] = t.row;
        itemTemplateTable()[kNoBody] = itemTemplateTable()[kCoat];
        itemTemplateTable()[kNoBody].setU16(kTplCostumeId, 77);  // no such costume
        resetCostumeShop();
        resetPanelState();
        s_windowOpenHooks = {};
        registerCostumeHandlers();
        installCostumeLinks();
        s_hero.m_job = 3;
        connect();
    }
    void TearDown() override {
        closeCurrentPanel();
        resetCostumeShop();
        s_windowOpenHooks = {};
        s_costumeHooks = {};
        registerPanelClose(kCostumeShopPanel, nullptr);
        s_costumeManager.reset();
        resetSystemLog();
        HeroNetTest::TearDown();
        surface.reset();
        testkit::resetUiState();
    }
    // The last request of the opcode, after it arrived.
    const testkit::ReceivedFrame* request(uint16_t opcode, uint32_t count) {
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= static_cast<int>(count); })) << std::hex << opcode;
        return server.lastOf(opcode);
    }
    std::string lastLine() {
        const char* t = s_systemLog.m_iCount ? s_systemLog.GetColumn(s_systemLog.m_iCount - 1, 0) : nullptr;
        return t ? t : "";
    }
    uint32_t lastColour() { return s_systemLog.GetColour(s_systemLog.LineRecord(s_systemLog.m_iCount - 1)); }
    void clickAt(const ShopRect& r) {
        updateCostumeShopInput((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 1, 0, 0, 0);
    }
    void openWithList(int32_t balance, std::vector<uint16_t> items = {kCoat, kGuard, kGale}) {
        openCostumeShop();
        deliverFrame(testkit::makeCostumeList(balance, items));
    }
    int countIn(const ShopRect& r, uint16_t pixel) { return surface->count(r.x0, r.y0, r.x1 + 1, r.y1 + 1, pixel); }

    std::unique_ptr<testkit::UiSurface> surface;
    cTEXT text;
    testkit::TempDir dir;
};

TEST_F(CostumeShopTest, OpensCentredAsksForTheHeroJobAndToggles) {
    s_hero.m_job = 40;  // not a class job: the shop shows job 0
    // An item and a skill held on the mouse are let go.
    s_selectedInventorySlot = 7;
    s_dragFromQuickSlot = 1;
    s_selectedSkillSlot = 4;
    toggleCostumeShop();
    ASSERT_EQ(isCostumeShopOpen(), 1);
    EXPECT_EQ(s_selectedInventorySlot, 0xFFFF);
    EXPECT_EQ(s_dragFromQuickSlot, 0);
    EXPECT_EQ(s_selectedSkillSlot, 0xFFFF);
    EXPECT_EQ(s_currentPanel, kCostumeShopPanel);
    EXPECT_EQ(s_panelRect[0], 120);
    EXPECT_EQ(s_panelRect[1], 50);
    EXPECT_EQ(s_panelRect[2], 680);
    EXPECT_EQ(s_panelRect[3], 550);
    EXPECT_EQ(isAnyWindowOpen(), 1);
    const testkit::ReceivedFrame* r = request(0x10ca, 1);
    ASSERT_EQ(r->plain.size(), 7u);
    EXPECT_EQ(r->plain[6], 0);
    EXPECT_EQ(s_costumeShop.balance, -1);
    EXPECT_EQ(s_costumeShop.listPending, 1);
    toggleCostumeShop();
    EXPECT_EQ(isCostumeShopOpen(), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(isAnyWindowOpen(), 0);
    // A narrow screen takes the smaller window, still 4 pixels from the edges.
    s_screenWidth = 520;
    s_screenHeight = 300;
    openCostumeShop();
    EXPECT_EQ(s_costumeShop.window.x1 - s_costumeShop.window.x0 + 1, 520);
    EXPECT_EQ(s_costumeShop.window.x0, 4);
    EXPECT_EQ(s_costumeShop.window.y0, 4);
    clickAt(s_costumeShop.close);
    EXPECT_EQ(isCostumeShopOpen(), 0);
}

TEST_F(CostumeShopTest, ListKeeps64AndPreviewsTheFirstRow) {
    std::vector<uint16_t> seventy(70, kGuard);
    seventy[0] = kCoat;
    openWithList(2500, seventy);
    EXPECT_EQ(s_costumeShop.length, 64);
    EXPECT_EQ(s_costumeShop.balance, 2500);
    EXPECT_EQ(s_costumeShop.listPending, 0);
    EXPECT_EQ(s_costumeShop.selected, 0);
    EXPECT_EQ(s_costumeShop.costume, 0);
    EXPECT_NE(s_costumeShop.body, nullptr);
    EXPECT_EQ(s_costumeShop.paletteCount, 3);
    EXPECT_EQ(s_costumeShop.directions, 4);
    EXPECT_EQ(s_costumeShop.direction, 0);  // 4 is not below four directions
    // The wheel keeps the scroll within the list.
    const ShopRect& l = s_costumeShop.listBox;
    for (int i = 0; i < 100; ++i) updateCostumeShopInput(l.x0 + 5, l.y0 + 5, 0, 0, -1, 0);
    EXPECT_EQ(s_costumeShop.scroll, 64 - costumeShopVisibleRows());
    updateCostumeShopInput(l.x0 + 5, l.y0 + 5, 0, 0, 1, 0);
    EXPECT_EQ(s_costumeShop.scroll, 63 - costumeShopVisibleRows());
    // An empty list selects nothing.
    deliverFrame(testkit::makeCostumeList(100, {}));
    EXPECT_EQ(s_costumeShop.selected, -1);
    EXPECT_EQ(s_costumeShop.body, nullptr);
}

TEST_F(CostumeShopTest, BuyingNeeds1000AndOneRequestAtATime) {
    openWithList(999);
    clickAt(s_costumeShop.buy);
    EXPECT_EQ(lastLine(), costume_text::kNotEnoughGem);
    EXPECT_EQ(lastColour(), 0x00FFFFu);
    EXPECT_FALSE(s_messageBox.m_bActive);
    buyCostume();  // the box's answer alone cannot buy below 1000
    EXPECT_EQ(s_costumeShop.requestPending, 0);

    deliverFrame(testkit::makeCostumeList(1000, {kCoat, kGuard}));
    ASSERT_TRUE(costumeBuyEnabled());
    clickAt(s_costumeShop.buy);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerCostumeBuy);
    char expected[128];
    std::snprintf(expected, sizeof expected, costume_text::kBuyQuestion, "Harbor Coat");
    EXPECT_STREQ(s_messageBox.m_text, expected);
    resetMessageBox();
    buyCostume();
    const testkit::ReceivedFrame* r = request(0x10cb, 1);
    ASSERT_EQ(r->plain.size(), 8u);
    EXPECT_EQ(readU16LE(r->plain.data() + 6), kCoat);
    EXPECT_EQ(s_costumeShop.requestPending, 1);
    EXPECT_FALSE(costumeBuyEnabled());
    buyCostume();  // pending: nothing more
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cb), 1);

    // Bought, with the balance unchanged (-1): the line, and the bag asked for again.
    deliverFrame(testkit::makeCostumeBought(1, -1));
    EXPECT_EQ(s_costumeShop.requestPending, 0);
    EXPECT_EQ(s_costumeShop.balance, 1000);
    EXPECT_EQ(lastLine(), costume_text::kBought);
    EXPECT_EQ(lastColour(), 0x00FF00u);
    ASSERT_NE(request(0x10cc, 1), nullptr);
    EXPECT_EQ(server.lastOf(0x10cc)->plain.size(), 6u);
    deliverFrame(testkit::makeCostumeBought(0, 0));
    EXPECT_EQ(s_costumeShop.balance, 0);
    EXPECT_EQ(lastLine(), costume_text::kBuyFailed);
    EXPECT_EQ(lastColour(), 0x00FFFFu);
}

TEST_F(CostumeShopTest, AnotherJobsListIsForViewingOnly) {
    openWithList(5000);
    clickAt(s_costumeShop.jobBox);
    ASSERT_EQ(s_costumeShop.jobMenuOpen, 1);
    const ShopRect& m = s_costumeShop.jobMenu;
    updateCostumeShopInput(m.x0 + 4, m.y0 + 7 * kCostumeJobMenuRowHeight + 3, 1, 0, 0, 0);
    EXPECT_EQ(s_costumeShop.job, 7);
    EXPECT_EQ(s_costumeShop.jobMenuOpen, 0);
    EXPECT_EQ(s_costumeShop.listPending, 1);
    EXPECT_EQ(s_costumeShop.length, 0);
    const testkit::ReceivedFrame* r = request(0x10ca, 2);
    EXPECT_EQ(r->plain[6], 7);
    deliverFrame(testkit::makeCostumeList(5000, {kGuard}));
    updateCostumeShopInput(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s_costumeShop.referenceView, 1);
    EXPECT_FALSE(costumeBuyEnabled());
    clickAt(s_costumeShop.buy);
    buyCostume();
    EXPECT_FALSE(s_messageBox.m_bActive);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cb), 0);
    selectCostumeJob(26);  // not a job: ignored
    EXPECT_EQ(s_costumeShop.job, 7);
}

// The shop's parts act on a click with the real hand: a press dragged onto another row or off
// the close button does nothing; the release a pixel away on the pressed one acts.
TEST_F(CostumeShopTest, PartsActOnAReleaseOverThePressedOne) {
    openWithList(5000);
    hudtest::RealMouse hand(updateCostumeShop);
    ASSERT_TRUE(hand.ok());
    const ShopRect& l = s_costumeShop.listBox;
    const int row1 = l.y0 + 2 + kCostumeShopRowHeight + 5, row2 = row1 + kCostumeShopRowHeight;
    const int selected = s_costumeShop.selected;
    hand.click(l.x0 + 5, row2, l.x0 + 5, row1);
    EXPECT_EQ(s_costumeShop.selected, selected) << "pressed on row 2, released on row 1";
    hand.click(l.x0 + 5, row2, l.x0 + 6, row2 + 1);
    EXPECT_EQ(s_costumeShop.selected, 2);
    const ShopRect& c = s_costumeShop.close;
    hand.click(c.x0, c.y0, l.x0 + 5, row1);
    EXPECT_TRUE(isCostumeShopOpen()) << "dragged off the close button";
    hand.click(c.x0, c.y0, c.x0 + 1, c.y0);
    EXPECT_FALSE(isCostumeShopOpen());
}

// The buy question holds the mouse: a row clicked while it is up is not picked (so Yes buys
// the row it asked about), and the press on Yes picks no row under it.
TEST_F(CostumeShopTest, TheBuyQuestionHoldsTheMouseUntilItIsAnswered) {
    openWithList(5000, {kCoat, kGuard, kGale, kGuard, kGale, kGuard, kGale, kGuard, kGale});
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    hudtest::RealMouse hand([] {
        hudtest::BoxOverWindow::steps();
        updateCostumeShop();
    });
    ASSERT_TRUE(hand.ok());
    const ShopRect& l = s_costumeShop.listBox;
    const ShopRect& b = s_costumeShop.buy;
    hand.click((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    ASSERT_TRUE(s_messageBox.m_bActive) << "the question about the first row (the coat)";
    // A row beside the box: the third.
    const int row2 = l.y0 + 2 + 2 * kCostumeShopRowHeight + 5;
    ASSERT_FALSE(s_messageBox.rect.left <= l.x0 + 5 && l.x0 + 5 <= s_messageBox.rect.right &&
                 s_messageBox.rect.top <= row2 && row2 <= s_messageBox.rect.bottom);
    hand.click(l.x0 + 5, row2);
    EXPECT_EQ(s_costumeShop.selected, 0) << "a row was picked under the question";
    // Yes, over a row other than the first.
    const auto [yesX, yesY] = hudtest::BoxOverWindow::button(0);
    ASSERT_TRUE(l.contains(yesX, yesY));
    const int rowUnderYes = (yesY - l.y0 - 2) / kCostumeShopRowHeight;
    ASSERT_GT(rowUnderYes, 0);
    ASSERT_LT(rowUnderYes, s_costumeShop.length);
    hand.click(yesX, yesY, yesX + 1, yesY + 1);
    EXPECT_FALSE(s_messageBox.m_bActive);
    hand.frame();
    const testkit::ReceivedFrame* r = request(0x10cb, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(readU16LE(r->plain.data() + 6), kCoat);
    EXPECT_EQ(s_costumeShop.selected, 0) << "the press on Yes picked the row under it";
}

// A shop whose panel was taken without its close (the trade's close sets the panel to none)
// takes no press on its job box, buy area or close button.
TEST_F(CostumeShopTest, AShopWhosePanelWasTakenTakesNoClicks) {
    openWithList(5000);
    hudtest::RealMouse hand(updateCostumeShop);
    ASSERT_TRUE(hand.ok());
    // Dropped without its close step, as an item result drops the open panel.
    resetPanelState();
    ASSERT_EQ(s_currentPanel, kPanelNone);
    for (const ShopRect* r : {&s_costumeShop.jobBox, &s_costumeShop.buy, &s_costumeShop.close}) {
        hand.click((r->x0 + r->x1) / 2, (r->y0 + r->y1) / 2);
        EXPECT_EQ(s_costumeShop.jobMenuOpen, 0);
        EXPECT_FALSE(s_messageBox.m_bActive);
    }
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

TEST_F(CostumeShopTest, PreviewDrawsBodyPalettesWingsAndTurns) {
    openWithList(5000);
    surface->clear();
    drawCostumeShop();
    const ShopRect box = s_costumeShop.previewBox;
    EXPECT_GT(countIn(box, testkit::kDemoCostumeBodyColours[0]), 100);
    // Palette 3 of the coat is white.
    clickAt(costumePaletteButton(2));
    EXPECT_EQ(s_costumeShop.palette, 2);
    surface->clear();
    drawCostumeShop();
    EXPECT_EQ(countIn(box, testkit::kDemoCostumeBodyColours[0]), 0);
    EXPECT_GT(countIn(box, 0x7FFF), 100);

    // The winged costume: its body and both default wings.
    const ShopRect& l = s_costumeShop.listBox;
    updateCostumeShopInput(l.x0 + 5, l.y0 + 2 + 2 * kCostumeShopRowHeight + 5, 1, 0, 0, 0);
    ASSERT_EQ(s_costumeShop.selected, 2);
    EXPECT_EQ(s_costumeShop.paletteCount, 1);
    EXPECT_EQ(s_costumeShop.palette, 0);
    surface->clear();
    drawCostumeShop();
    EXPECT_GT(countIn(box, testkit::kDemoCostumeBodyColours[2]), 100);
    const int wings = countIn(box, testkit::kDemoWingColour);
    EXPECT_GT(wings, 50);
    // Turning and an action the body lacks (attack, 8): the direction wraps, the action stays.
    clickAt(s_costumeShop.turnLeft);
    EXPECT_EQ(s_costumeShop.direction, 3);
    clickAt(s_costumeShop.turnRight);
    EXPECT_EQ(s_costumeShop.direction, 0);
    clickAt(s_costumeShop.actionButtons[3]);
    EXPECT_EQ(s_costumeShop.action, 2);
    clickAt(s_costumeShop.actionButtons[1]);
    EXPECT_EQ(s_costumeShop.action, 0);

    // A costume without a body: nothing of any costume colour, the notice instead.
    deliverFrame(testkit::makeCostumeList(5000, {kNoBody}));
    EXPECT_EQ(s_costumeShop.body, nullptr);
    surface->clear();
    drawCostumeShop();
    for (uint16_t c : testkit::kDemoCostumeBodyColours) EXPECT_EQ(countIn(box, c), 0);
    surface->savePng("costume_shop_nobody");
}

// The body the preview colours is the one the field draws for every actor in that costume:
// a palette picked in the preview lasts only while that costume is previewed. Picked again,
// the coat shows its first palette, and once the shop is closed the field's coat does too.
TEST_F(CostumeShopTest, APalettePickedInThePreviewEndsWithThePreview) {
    openWithList(5000);
    hudtest::RealMouse hand(updateCostumeShop);
    ASSERT_TRUE(hand.ok());
    const auto clickOn = [&](const ShopRect& r) { hand.click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); };
    const ShopRect& l = s_costumeShop.listBox;
    const auto clickRow = [&](int row) { hand.click(l.x0 + 5, l.y0 + 2 + row * kCostumeShopRowHeight + 5); };
    const ShopRect box = s_costumeShop.previewBox;
    constexpr uint16_t kBlue = testkit::kDemoCostumeBodyColours[0], kWhite = 0x7FFF;

    clickOn(costumePaletteButton(2));  // the coat in white
    ASSERT_EQ(s_costumeShop.palette, 2);
    clickRow(1);
    clickRow(0);
    ASSERT_EQ(s_costumeShop.costume, 0);
    EXPECT_EQ(s_costumeShop.palette, 0);
    surface->clear();
    drawCostumeShop();
    EXPECT_GT(countIn(box, kBlue), 100);
    EXPECT_EQ(countIn(box, kWhite), 0);

    clickOn(costumePaletteButton(2));
    clickOn(s_costumeShop.close);
    ASSERT_FALSE(isCostumeShopOpen());
    cANM_BASE* coat = s_costumeHooks.bodyAnimation(0, 0);
    ASSERT_NE(coat, nullptr);
    surface->clear();
    coat->PutAction(400, 400, 2, 0, 0, 100, 100);
    EXPECT_GT(surface->count(0, 0, 800, 600, kBlue), 20);
    EXPECT_EQ(surface->count(0, 0, 800, 600, kWhite), 0);
}

// The shop reads the drag from the dragged slot itself: opened during a drag (which the
// opening lets go) it takes clicks at once, and it waits only while an item is held.
TEST_F(CostumeShopTest, ClicksWaitOnlyWhileAnItemIsDragged) {
    s_selectedInventorySlot = 7;
    openCostumeShop();
    ASSERT_EQ(isCostumeShopOpen(), 1);
    const ShopRect& r = s_costumeShop.close;
    s_mousePos = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    s_leftPressed = 1;
    s_selectedInventorySlot = 5;  // a quick slot's item taken up over the shop
    updateCostumeShop();
    EXPECT_EQ(isCostumeShopOpen(), 1) << "a drag holds the clicks";
    s_selectedInventorySlot = 0xFFFF;
    updateCostumeShop();
    s_leftPressed = 0;
    EXPECT_EQ(isCostumeShopOpen(), 0);
}

}  // namespace
