// The inventory panel on loopback: its requests byte for byte (0x10CC on open, 0x107E by
// button and hot key, 0x10BA with the CRC-32 of the carrot shop's block), the buttons a server
// kind leaves or disables, the toggle, the panel's rectangle by screen and columns, and its
// pixels: bag, locked and extra-bag cells (held to 42 and 16), placeholders and dimmed hands
// by job. The clock is the manual one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/item_use.h"
#include "client/hud/costume_bag.h"
#include "client/hud/count_popup.h"
#include "platform/input.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/panels/panel_open_steps.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr int kPanelWidth = 262, kTitleHeight = 17;
constexpr int kButtonWidth = 30, kButtonHeight = 20;
constexpr uint16_t kIconBlue = 0x001F, kBackground = 0;
constexpr uint16_t kPotionTpl = 4;

// Frame n of the test interface sets is drawn in a colour that names it.
uint16_t frameColour(int set, int frame) { return static_cast<uint16_t>((set == 2 ? 0x2000 : 0x4000) | frame); }

class InventoryPanelTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(1219, 897);
        testkit::useCellFontSlots();
        resetInventoryPanel();
        resetCostumeTab();
        resetLoginSession();
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        resetHoverState();
        resetHudSelection();
        resetPanelManager();
        initPanelWidgets();
        resetCarrotShopData();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        s_frameCounter = 0;
        s_clientConfig.translucentPanels = 0;
        messages.assign(3000, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        loadInterfaceSets();
        testkit::SmiSpec icons;
        icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, kIconBlue), {}});
        testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
        ASSERT_TRUE(s_itemIcons.load(dir.file("icons.smi").c_str()));
        ItemTemplate& potion = itemfix::makeTemplate(kPotionTpl, 41);
        potion.setU16(146, 0);
        potion.setU16(kTplMaxStack, 50);
        installInventoryPanel();
        connect();
    }
    void TearDown() override {
        resetPanelManager();
        resetInventoryPanel();
        for (cSPRITE* s : {&s_interfaceSprite, &s_interface2Sprite, &s_interfaceJapanSprite}) s->Release();
        s_itemIcons.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetLoginSession();
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        resetCarrotShopData();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        HeroNetTest::TearDown();
        surface.reset();
        testkit::resetUiState();
    }
    void loadInterfaceSets() {
        std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
        // The background is one row, so it hides no cell (the real one has holes for them).
        one[7] = {kPanelWidth, 1, 0};
        one[13] = {kPanelWidth, kTitleHeight, 0};
        for (int f : {46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
                      77, 372})
            one[f] = {34, 34, frameColour(1, f)};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), one));
        std::vector<testkit::SolidFrame> two(293, testkit::SolidFrame{1, 1, 0});
        for (int f = 160; f <= 186; ++f) two[f] = {kButtonWidth, kButtonHeight, frameColour(2, f)};
        for (int f : {207, 292}) two[f] = {34, 34, frameColour(2, f)};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), two));
        std::vector<testkit::SolidFrame> japan(6, testkit::SolidFrame{kButtonWidth, kButtonHeight, 0x1234});
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceJapanSprite, dir.file("japan.sd"), japan));
    }
    // One frame with the pointer at (x, y) and the left button's edges.
    void frame(int x, int y, int pressed, int down) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        updateInventory();
        std::fill(std::begin(s_keyPressed), std::end(s_keyPressed), 0);
        ++s_frameCounter;
    }
    void click(int x, int y) {
        frame(x, y, 1, 1);
        frame(x, y, 0, 0);
    }
    // The row's button at `dx` from the panel origin.
    void clickButton(int dx) { click(s_inventory.x + dx + 5, s_layoutOffsetY / 2 + kInventoryButtonRowY + 5); }
    const testkit::ReceivedFrame* request(uint16_t opcode, int count) {
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= count; })) << std::hex << opcode;
        return server.lastOf(opcode);
    }
    std::vector<uint8_t> bytes(std::initializer_list<int> b) { return {b.begin(), b.end()}; }
    // A request as sent, less the agent's check word at 4 (the server checks that).
    static std::vector<uint8_t> withoutCheckWord(const testkit::ReceivedFrame* r) {
        std::vector<uint8_t> p = r ? r->plain : std::vector<uint8_t>{};
        if (p.size() >= 6) p[4] = p[5] = 0;
        return p;
    }
    // The frame drawn at a cell: its colour read back, 0 when the cell shows none of them.
    int frameAt(int x, int y) {
        const uint16_t p = surface->at(x + 5, y + 5);
        return (p & 0x6000) ? p & 0x1FFF : 0;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages;
    testkit::TempDir dir;
};

TEST_F(InventoryPanelTest, OpenSendsInventoryOpenedAndTheButtonTogglesItShut) {
    openInventory();
    EXPECT_EQ(isInventoryOpen(), 1);
    EXPECT_EQ(s_inventory.x, 800 - kPanelWidth);
    EXPECT_EQ(s_inventory.y, kTitleHeight);
    const testkit::ReceivedFrame* r = request(0x10cc, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(withoutCheckWord(r), bytes({6, 0, 0xcc, 0x10, 0, 0}));
    openInventory();
    EXPECT_EQ(isInventoryOpen(), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_panelRect[0] | s_panelRect[1] | s_panelRect[2] | s_panelRect[3], 0);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cc), 1) << "closing sends nothing";
}

// A hero walking to attack a clicked target stops wanting it when the bag opens.
TEST_F(InventoryPanelTest, OpeningDropsThePendingTargetAndTheHoverWords) {
    paneltest::holdOpenStepWords();
    openInventory();
    ASSERT_EQ(isInventoryOpen(), 1);
    paneltest::expectOpenStepsRan();
}

TEST_F(InventoryPanelTest, ServiceOpenShowsTheBagAndLeavesAnOpenOneOpen) {
    ASSERT_NE(s_itemServices.openInventory, nullptr);
    s_itemServices.openInventory();
    EXPECT_EQ(isInventoryOpen(), 1);
    s_itemServices.openInventory();
    EXPECT_EQ(isInventoryOpen(), 1) << "a second open must not toggle the bag shut";
    ASSERT_NE(request(0x10cc, 1), nullptr);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10cc), 1);
}

// No message grants the service bits: the menu-command button stays disabled and its hot key
// does nothing, with the panel open or shut.
TEST_F(InventoryPanelTest, WithoutTheServiceBitsTheMenuCommandIsNeverSent) {
    openInventory();
    clickButton(115);
    s_keyDown[0x15] = 1;
    s_keyPressed[0x15] = 1;
    frame(10, 10, 0, 0);
    closeCurrentPanel();
    frame(10, 10, 0, 0);
    s_keyDown[0x15] = 0;
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x107e), 0);
}

TEST_F(InventoryPanelTest, CarrotCheckSendsTheCrcOfTheSavedBlock) {
    for (int i = 0; i < kCarrotShopDataBytes; ++i) s_carrotShopData[i] = static_cast<uint8_t>(i * 7 + 3);
    openInventory();
    clickButton(150);
    const testkit::ReceivedFrame* r = request(0x10ba, 1);
    ASSERT_NE(r, nullptr);
    // The engine's CRC-32 taken from the block's last byte to its first (the usual CRC-32
    // of the reversed block), worked out once outside the program.
    EXPECT_EQ(withoutCheckWord(r), bytes({12, 0, 0xba, 0x10, 0, 0, 0, 0, 0x6a, 0xa9, 0x77, 0xb9}));
}

TEST_F(InventoryPanelTest, ServerKindsLeaveOrDisableButtons) {
    struct Case {
        const char* what;
        int kind3, kind;
        int enabled0, enabled2, extraButton;
    } cases[] = {
        {"plain server", 0, 1, 1, 1, 1},
        {"kind 3: no carrot check", 1, 3, 1, 1, 0},
        {"kind 4: the row disabled", 0, 4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        s_serverKind3 = c.kind3;
        s_serverKind = c.kind;
        openInventory();
        EXPECT_EQ(s_inventoryButtons.IsEnabled(kInventoryButtonTrade), c.enabled0) << c.what;
        EXPECT_EQ(s_inventoryButtons.IsEnabled(kInventoryButtonPersonalShop), c.enabled2) << c.what;
        EXPECT_EQ(s_inventoryExtraButtons.FindIndex(kInventoryButtonCarrotCheck) != 0xFFFF, c.extraButton != 0) << c.what;
        if (c.extraButton) {
            EXPECT_EQ(s_inventoryExtraButtons.IsEnabled(kInventoryButtonCarrotCheck), c.enabled0) << c.what;
        }
        EXPECT_EQ(s_inventoryButtons.IsEnabled(kInventoryButtonMiniPetTab), 0) << "no mini-pet";
        EXPECT_EQ(s_inventoryButtons.IsEnabled(kInventoryButtonServiceMenu), 0) << "no service bit";
        closeCurrentPanel();
    }
}

TEST_F(InventoryPanelTest, PersonalShopButtonAsksOrRefuses) {
    openInventory();
    clickButton(80);
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1047);
    resetMessageBox();
    s_hero.m_optionBits = 0x4000;
    clickButton(80);
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_NE(s_messageBox.m_buttonIds[0], 1047);
}

// Button 0 asks the scene for the trade pick (the click on a character, whose other waits
// stay); the inventory's close ends that pick and leaves the others.
TEST_F(InventoryPanelTest, TradeButtonAndMiniPetOption) {
    static int sceneAction;
    sceneAction = kTargetFriend;
    s_panelSteps.targetAction = [] { return sceneAction; };
    s_panelSteps.setTargetAction = [](int bits) { sceneAction = bits; };
    openInventory();
    clickButton(10);
    EXPECT_EQ(sceneAction, kTargetFriend | kTargetTrade);
    EXPECT_EQ(s_itemTargetMode, 0u) << "no item waits";
    EXPECT_EQ(s_hoverOwner, kHoverPanelPick);
    closeCurrentPanel();
    EXPECT_EQ(sceneAction, kTargetFriend) << "closing ends the pick";
    EXPECT_EQ(s_hoverOwner, kHoverNone);

    std::memset(s_hero.m_miniPets[0], 0, sizeof s_hero.m_miniPets[0]);
    writeU32LE(s_hero.m_miniPets[0], 5);  // level 5
    openInventory();
    const int32_t before = s_clientConfig.flags;
    clickButton(185);
    EXPECT_EQ(s_clientConfig.flags ^ before, kConfigMiniPetTab);
    clickButton(185);
    EXPECT_EQ(s_clientConfig.flags, before);
}

// While an item waits for a target item (the item-use mode 8), the bag item under the
// mouse is named in a tooltip and becomes the hovered slot.
TEST_F(InventoryPanelTest, ATargetPickNamesTheBagItemUnderTheMouse) {
    cTEXT text;
    text.SetFont(0, 1);
    testkit::useBareFrameBox(&text);
    std::strcpy(reinterpret_cast<char*>(itemTemplateTable()[kPotionTpl].b + kTplName), "Potion");
    s_hero.m_bag[0] = itemfix::makeItem(kPotionTpl);
    openInventory();
    int x, y;
    inventoryBagCell(0, &x, &y);
    s_itemTargetMode = 8;
    s_hoverOwner = kHoverItemTarget;  // the item use holds the mouse
    frame(x + 5, y + 5, 0, 0);
    EXPECT_EQ(s_hoveredBagSlot, 0);
    EXPECT_EQ(s_frameBox.m_bActive, 1);
    EXPECT_NE(std::string(s_frameBox.m_pszText).find("Potion"), std::string::npos) << s_frameBox.m_pszText;
    s_itemTargetMode = 0;
    s_hoverOwner = kHoverNone;
    s_frameBox.Release();
}

TEST_F(InventoryPanelTest, RectangleFollowsTheScreenAndTheColumnsBeside) {
    struct Case {
        const char* what;
        bool large;
        int extraRows;
        bool costumeTab;
        int left, top, right;
    } cases[] = {
        {"800 x 600", false, 0, false, 800 - kPanelWidth, 0, 800},
        {"1219 x 897", true, 0, false, 1219 - kPanelWidth, 148, 1219},
        {"extra bag", false, 4, false, 800 - kPanelWidth - 102, 0, 800},
        {"63 extra rows still one column", false, 63, false, 800 - kPanelWidth - 102, 0, 800},
        {"costume tab", false, 0, true, 800 - 2 * kPanelWidth, 0, 800},
    };
    for (const Case& c : cases) {
        s_screenWidth = c.large ? 1219 : 800;
        s_screenHeight = c.large ? 897 : 600;
        s_layoutOffsetY = c.large ? 297 : 0;
        s_hero.m_packedFlags = static_cast<uint32_t>(c.extraRows) << 10;
        openInventory();
        if (c.costumeTab) {
            s_costumeTab.shown = 1;
            s_costumeTabHost.inventoryOpen = 1;
        }
        layoutInventory();
        EXPECT_EQ(s_panelRect[0], c.left) << c.what;
        EXPECT_EQ(s_panelRect[1], c.top) << c.what;
        EXPECT_EQ(s_panelRect[2], c.right) << c.what;
        EXPECT_EQ(s_panelRect[3], c.top + kTitleHeight + 1) << c.what;
        closeCurrentPanel();
        resetCostumeTab();
    }
}

TEST_F(InventoryPanelTest, CellsStopAtTheBagSizeAndTheExtraBagAtSixteen) {
    s_hero.m_bagSize = 200;  // more than the bag holds
    s_hero.m_packedFlags = 63u << 10;
    for (int slot : {0, 41}) {
        s_hero.m_bag[slot] = itemfix::makeItem(kPotionTpl);
        s_hero.m_bag[slot].setCount(3);
    }
    s_hero.m_extraBag[15] = itemfix::makeItem(kPotionTpl);
    openInventory();
    surface->clear(kBackground);
    drawInventory();
    int x, y;
    inventoryBagCell(0, &x, &y);
    EXPECT_EQ(surface->at(x + 2, y + 2), kIconBlue) << surface->savePng("bag");
    inventoryBagCell(1, &x, &y);
    EXPECT_EQ(frameAt(x, y), 46) << "an empty cell";
    inventoryBagCell(41, &x, &y);
    EXPECT_EQ(surface->at(x + 2, y + 2), kIconBlue);
    inventoryExtraBagCell(15, &x, &y);
    EXPECT_EQ(surface->at(x + 2, y + 2), kIconBlue);
    inventoryExtraBagCell(14, &x, &y);
    EXPECT_EQ(frameAt(x, y), 46);
    // Nothing is drawn below the seventh bag row or the eighth extra-bag row.
    inventoryBagCell(41, &x, &y);
    EXPECT_EQ(surface->countNot(s_inventory.x, y + 37, 800, 600, kBackground), 0);

    s_hero.m_bagSize = 30;
    s_hero.m_packedFlags = 3u << 10;
    surface->clear(kBackground);
    drawInventory();
    inventoryBagCell(30, &x, &y);
    EXPECT_EQ(frameAt(x, y), 77) << "past the bag size";
    inventoryBagCell(41, &x, &y);
    EXPECT_EQ(frameAt(x, y), 77) << "the item there is not shown";
    inventoryExtraBagCell(2, &x, &y);
    EXPECT_EQ(frameAt(x, y), 46);
    inventoryExtraBagCell(3, &x, &y);
    EXPECT_EQ(frameAt(x, y), 77) << "past the extra-bag count";
}

TEST_F(InventoryPanelTest, PlaceholdersAndDimmedHandByJob) {
    struct Case {
        int job;
        int slot0[2], slot17[2], slot1, slot5;
    } cases[] = {
        {0, {1, 47}, {1, 48}, 63, 66},    {1, {1, 47}, {1, 48}, 63, 66},   {2, {1, 49}, {1, 50}, 67, 66},
        {5, {1, 51}, {1, 52}, 69, 66},    {8, {1, 55}, {1, 56}, 64, 65},   {10, {1, 57}, {1, 58}, 68, 65},
        {12, {1, 59}, {1, 60}, 67, 65},   {16, {1, 372}, {2, 207}, 68, 65}, {18, {2, 292}, {1, 61}, 67, 66},
        {22, {1, 61}, {1, 61}, 63, 66},   {25, {1, 61}, {1, 61}, 63, 65},
    };
    openInventory();
    for (const Case& c : cases) {
        s_hero.m_job = static_cast<uint16_t>(c.job);
        surface->clear(kBackground);
        drawInventory();
        int x, y;
        inventoryEquipCell(0, &x, &y);
        EXPECT_EQ(surface->at(x + 5, y + 5), frameColour(c.slot0[0], c.slot0[1])) << "job " << c.job;
        inventoryEquipCell(17, &x, &y);
        EXPECT_EQ(surface->at(x + 5, y + 5), frameColour(c.slot17[0], c.slot17[1])) << "job " << c.job;
        inventoryEquipCell(1, &x, &y);
        EXPECT_EQ(frameAt(x, y), c.slot1) << "job " << c.job;
        inventoryEquipCell(5, &x, &y);
        EXPECT_EQ(frameAt(x, y), c.slot5) << "job " << c.job;
        inventoryEquipCell(2, &x, &y);
        EXPECT_EQ(frameAt(x, y), 0) << "no placeholder";
    }
    // The hand the job does not use is dimmed; jobs 10 and 11 use both.
    const int dims[][3] = {{0, 0, 1}, {1, 1, 0}, {10, 0, 0}, {11, 0, 0}, {12, 0, 1}, {13, 1, 0}};
    for (const auto& d : dims) {
        EXPECT_EQ(isInventoryEquipDimmed(0, d[0]), d[1]) << d[0];
        EXPECT_EQ(isInventoryEquipDimmed(17, d[0]), d[2]) << d[0];
        EXPECT_EQ(isInventoryEquipDimmed(3, d[0]), 0);
    }
    // A pending weapon answer shows the placeholder over the item.
    s_hero.m_job = 0;
    s_hero.m_equip[0] = itemfix::makeItem(kPotionTpl);
    s_hero.m_pendingFlags = kPendingWeaponSlot0;
    surface->clear(kBackground);
    drawInventory();
    int x, y;
    inventoryEquipCell(0, &x, &y);
    EXPECT_EQ(surface->at(x + 5, y + 5), frameColour(1, 47));
}

TEST_F(InventoryPanelTest, CountPopupResultsActAlsoWithThePanelShut) {
    ASSERT_EQ(buildCountPopup(nullptr, window), 1);
    const ItemInstance stack = [] {
        ItemInstance i = itemfix::makeItem(kPotionTpl);
        i.setCount(7);
        return i;
    }();
    // The split: code 68 with the dragged slot, the target cell and the amount.
    s_countPopup.open(400, 240, 3, &stack, 13, 100, 9, nullptr);
    s_countPopup.m_iAmount = 5;
    s_keyPressed[plat::kKeyReturn] = 1;
    frame(10, 10, 0, 0);
    EXPECT_FALSE(s_countPopup.isOpen());
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    const testkit::ReceivedFrame* r = request(0x10bf, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(withoutCheckWord(r), bytes({20, 0, 0xbf, 0x10, 0, 0, 68, 0, 3, 0, 9, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

    // A cancel ends the pending drop, whatever asked.
    s_hero.m_itemTarget = 4;
    s_countPopup.open(400, 240, 4, &stack, 2, 0, 0, nullptr);
    s_countPopup.close();
    s_countPopup.open(400, 240, 4, &stack, 3, 0, 0, nullptr);
    s_countPopup.m_iAmount = 99;  // above the stack: answered as a cancel
    s_keyPressed[plat::kKeyReturn] = 1;
    frame(10, 10, 0, 0);
    EXPECT_EQ(s_hero.m_itemTarget, 0xFFFFu);
    resetCountPopup();
}

TEST(InventoryValues, ShownHpKeepsABarelyLivingHeroAtOne) {
    const int cases[][2] = {{0, 0}, {1, 1}, {99, 1}, {199, 1}, {200, 2}, {12345, 123}};
    for (const auto& c : cases) EXPECT_EQ(inventoryShownHp(c[0]), c[1]) << c[0];
}

}  // namespace
