// The NPC shop (panel 10) on loopback: prices and quantities at their limits, the three modes
// at their places, buying and selling under the shop lock byte for byte with their refusals,
// and what the shop and quest messages do to the hero's bag, gold and quest slots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/unit_event.h"
#include "client/field/unit_event_effects.h"
#include "client/hero/item_use_steps.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/storage2_panel.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "testkit/item_use_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using testkit::Frame;
constexpr int kWidth = 262;
constexpr uint16_t kSword = 5, kHerb = 6, kToken = 7;

class NpcShopTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetNpcShop();
        resetCenterNotice();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[7] = {kWidth, 478, 0};
        frames[18] = {kWidth, 17, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        itemfix::makeTemplate(kSword, 1).setU32(kTplBaseValue, 30);
        itemfix::makeTemplate(kHerb, 41).setU16(kTplMaxStack, 50);
        itemfix::makeTemplate(kToken, 41).setU16(kTplMaxStack, 100);
        installPanelManager();
        connect();
    }
    void TearDown() override {
        resetPanelManager();
        resetNpcShop();
        resetNpcQuestShopServices();
        s_interfaceSprite.Release();
        s_countPopup.close();
        HeroNetTest::TearDown();
    }
    // The frame the server got last for the opcode, check word zeroed; empty when none came.
    Frame received(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r || server.countOf(opcode) < count) return {};
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    static Frame request(uint16_t opcode, std::initializer_list<uint16_t> words) {
        Frame f = testkit::joinFrames(Frame{0, 0, 0, 0, 0, 0}, testkit::wordsLE(words));
        writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
        writeU16LE(f.data() + 2, opcode);
        return f;
    }
    void openShop(testkit::NpcShopWriter w) { nettest::deliverFrame(testkit::makeNpcShop(w)); }
    // A press and release at (x, y), the shop's update after each.
    static void clickAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateNpcShop();
        s_leftPressed = s_leftDown = 0;
        updateNpcShop();
    }
    testkit::TempDir dir;
};

TEST_F(NpcShopTest, PricesAndQuantitiesAreHeldAtTheirLimits) {
    EXPECT_EQ(postShopPrice(1000, 10), 1100u);
    EXPECT_EQ(postShopPrice(0xffffffffu, 100), 0xffffffffu);
    EXPECT_EQ(postShopPrice(0xffffffffu, 0x7fffffff), 0xffffffffu);
    const struct {
        int quantity, up, shift, ctrl, freeSlots, expected;
    } steps[] = {
        {1, 1, 1, 0, 3, 3},     // Shift adds 10, held to the 3 free slots
        {1, 1, 0, 0, 3, 2},     {3, 1, 0, 0, 3, 3},   {5, 1, 0, 1, 100, 55},
        {40, 0, 0, 1, 100, 1},  // Ctrl takes 50, at least 1
        {1, 0, 0, 0, 0, 1},     {1, 1, 0, 0, 0, 1},   {0x7fffffff, 1, 0, 1, 0x7fffffff, 0x7fffffff},
    };
    for (const auto& s : steps)
        EXPECT_EQ(stepNpcShopQuantity(s.quantity, s.up, s.shift, s.ctrl, s.freeSlots), s.expected)
            << s.quantity << " " << s.up << s.shift << s.ctrl << " " << s.freeSlots;
    // The formula price: factor x base value x level x 100, held at the u32 range.
    testkit::NpcShopWriter w;
    w.formulaPrice = true;
    w.priceFactor = 2;
    w.rows = {testkit::shopItem(kSword, 1, 7)};
    s_hero.m_level = 5;
    openShop(w);
    EXPECT_EQ(npcShopRowPrice(0), 2u * 30 * 5 * 100);
    itemTemplateTable()[kSword].setU32(kTplBaseValue, 0xffffffff);
    s_hero.m_level = 9999;
    EXPECT_EQ(npcShopRowPrice(0), 0xffffffffu);
}

TEST_F(NpcShopTest, EachModeOpensAtItsPlace) {
    testkit::NpcShopWriter w;
    openShop(w);  // no rows: nothing opens
    EXPECT_EQ(s_currentPanel, kPanelNone);
    w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 5, 20)};
    w.sellValue = 40;
    openShop(w);
    ASSERT_EQ(s_currentPanel, kPanelNpcShop);
    EXPECT_EQ(s_npcShop.mode, kNpcShopModeNpc);
    EXPECT_EQ(s_npcShop.x0, 800 - 2 * kWidth);
    EXPECT_EQ(s_npcShopList.rowCount, 2);
    EXPECT_EQ(s_npcShop.selectedRow, -1);
    EXPECT_EQ(s_npcShop.quantity, 1);

    // The post shop: the file's entries raised by the percentage, alone at the right edge.
    g_pigeonPostShop.count = 2;
    std::memset(g_pigeonPostShop.entries, 0, sizeof g_pigeonPostShop.entries);
    writeU16LE(g_pigeonPostShop.entries[0], kHerb);
    g_pigeonPostShop.entries[0][2] = 3;
    writeU32LE(g_pigeonPostShop.entries[0] + 4, 1000);
    g_pigeonPostShop.entries[0][8] = 9;
    closeNpcShop();
    // The unit event's post shop: the percentage and the entry count.
    UnitEventRecord post;
    post.subCode = 68;
    post.p[0] = 10;
    post.p[1] = 5;
    onUnitEvent(post);
    ASSERT_EQ(s_currentPanel, kPanelNpcShop);
    EXPECT_EQ(s_npcShop.mode, kNpcShopModePost);
    EXPECT_EQ(s_npcShop.x0, 800 - kWidth);
    EXPECT_EQ(s_npcShopList.rowCount, 2);  // the file holds fewer than asked
    EXPECT_EQ(s_npcShopList.rows[0].serial(), 1100u);
    EXPECT_EQ(s_npcShopList.rows[0].templateIndex(), kHerb);
    EXPECT_EQ(s_npcShopList.rows[0].count(), 3);
    EXPECT_EQ(s_npcShopList.rows[0].value(0), 9);
    openPostShop(50, 5);  // already open in mode 1: kept as it is
    EXPECT_EQ(s_npcShopList.rows[0].serial(), 1100u);

    // Templates priced at their value, count 1.
    nettest::deliverFrame(testkit::makeNpcShopTemplates({kSword, kHerb}));
    EXPECT_EQ(s_npcShop.mode, kNpcShopModeTemplates);
    EXPECT_EQ(s_npcShopList.rows[1].templateIndex(), kHerb);
    EXPECT_EQ(s_npcShopList.rows[1].count(), 1);
    EXPECT_EQ(s_npcShop.x0, 800 - 2 * kWidth);
}

// The post shop and the template list make their rows from templates and file entries alone:
// nothing of a row an earlier shop listed (its prefix, quality, flags, lock) stays on them, so
// the name, the tooltip and the price are the template's.
TEST_F(NpcShopTest, RowsMadeFromTemplatesKeepNothingOfAnEarlierShopsRows) {
    ItemOptionRecord& keen = itemOptionTable()[3];
    writeU16LE(keen.b, 3);
    writeU32LE(keen.b + 60, 5);  // price rule 0: a fixed part of 5 x 100 per unit
    g_itemOptionCount = 4;
    g_pigeonPostShop.count = 1;
    std::memset(g_pigeonPostShop.entries, 0, sizeof g_pigeonPostShop.entries);
    writeU16LE(g_pigeonPostShop.entries[0], kSword);
    g_pigeonPostShop.entries[0][2] = 1;
    writeU32LE(g_pigeonPostShop.entries[0] + 4, 1000);
    const struct {
        const char* mode;
        std::function<void()> open;
        uint32_t price;
        uint8_t quality;
    } cases[] = {
        {"templates", [] { nettest::deliverFrame(testkit::makeNpcShopTemplates({kSword})); }, 30, 0},
        {"post shop", [] { openPostShop(0, 1); }, 1000, 1},
    };
    for (const auto& c : cases) {
        // A server row with a prefix, a quality, extended flags and its lock.
        testkit::ShopItemBytes old = testkit::shopItem(kHerb, 4, 100);
        old[7] = 77;
        writeU16LE(old.data() + 10, 3);
        writeU32LE(old.data() + 22, 0x2 | 0x20);
        old[26] = 1;
        testkit::NpcShopWriter w;
        w.rows = {old};
        openShop(w);
        ASSERT_EQ(s_npcShopList.rows[0].prefix(0), 3) << c.mode;
        closeNpcShop();
        c.open();
        ASSERT_EQ(s_currentPanel, kPanelNpcShop) << c.mode;
        const ItemInstance& row = s_npcShopList.rows[0];
        EXPECT_EQ(row.templateIndex(), kSword) << c.mode;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row.prefix(i), 0xffff) << c.mode << " prefix " << i;
        EXPECT_EQ(row.flags(), 60u) << c.mode;
        EXPECT_EQ(row.b[26], 0) << c.mode;
        EXPECT_EQ(row.quality(), c.quality) << c.mode;
        EXPECT_EQ(row.serial(), c.price) << c.mode;
        EXPECT_EQ(getItemValue(row, 1), 30) << c.mode;
        closeNpcShop();
    }
}

TEST_F(NpcShopTest, BuyingGoesUnderTheLockWithItsRefusals) {
    testkit::NpcShopWriter w;
    w.valueA = 0x0a0b;
    w.valueB = 0x0c0d;
    w.requestFlag = true;
    w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 5, 20)};
    openShop(w);
    s_npcShop.selectedRow = 0;
    s_npcShop.quantity = 2;
    s_hero.m_gold = 99;
    EXPECT_EQ(buyFromNpcShop(), 0);
    EXPECT_EQ(lines.back().first, "#156");
    s_hero.m_gold = 100;
    ASSERT_EQ(buyFromNpcShop(), 1);
    EXPECT_EQ(received(0x1041, 1), request(0x1041, {0x0a0b, 0x0c0d, 0, 0, 2, 0, 1}));
    // Locked until the shop answers.
    EXPECT_EQ(buyFromNpcShop(), 0);
    EXPECT_EQ(lines.back().first, "#158");
    nettest::deliverFrame(testkit::makeNpcDelivery(100, 0, 0xffff, 77, {testkit::shopItem(kSword, 1, 42)}));
    EXPECT_EQ(s_agent.m_npcRequestPending, 0);
    EXPECT_EQ(s_hero.m_gold, 77u);
    EXPECT_EQ(lines.back().first, "#155");
    EXPECT_NE(s_hero.findItemByTemplate(kSword, 0), nullptr);

    // A bag with no free slot refuses before anything is sent.
    s_hero.m_gold = 1000;
    for (int i = 0; i < s_hero.m_bagSize; ++i) s_hero.m_bag[i] = itemfix::makeItem(kSword);
    EXPECT_EQ(buyFromNpcShop(), 0);
    EXPECT_EQ(lines.back().first, "#830");
    for (int i = 0; i < s_hero.m_bagSize; ++i) s_hero.m_bag[i].clear();

    // Paid in a currency item: the hero's count of it must reach the price; price flag 1.
    w.currencyTemplate = kToken;
    openShop(w);
    s_npcShop.selectedRow = 1;
    EXPECT_EQ(buyFromNpcShop(), 0);
    EXPECT_EQ(lines.back().first, "#2009");
    ItemInstance tokens = itemfix::makeItem(kToken);
    tokens.setCount(20);
    s_hero.m_bag[0] = tokens;
    ASSERT_EQ(buyFromNpcShop(), 1);
    EXPECT_EQ(received(0x1041, 2), request(0x1041, {0x0a0b, 0x0c0d, 1, 0, 1, 1, 1}));
    nettest::deliverFrame(testkit::makeNpcBuyResult(0, 0));

    // Mode 2: the template id, kind 1, no shop values.
    nettest::deliverFrame(testkit::makeNpcShopTemplates({kSword, kHerb}));
    s_npcShop.selectedRow = 1;
    s_hero.m_gold = 1000000;
    ASSERT_EQ(buyFromNpcShop(), 1);
    EXPECT_EQ(received(0x1041, 3), request(0x1041, {0, 0, kHerb, 1, 1, 0, 0}));
}

TEST_F(NpcShopTest, SellingAsksHowManyAndRefusesLockedItems) {
    testkit::NpcShopWriter w;
    w.valueA = 3;
    w.valueB = 4;
    w.sellValue = 40;
    w.rows = {testkit::shopItem(kSword, 1, 100)};
    openShop(w);
    ItemInstance herbs = itemfix::makeItem(kHerb);
    herbs.setCount(5);
    s_hero.m_bag[3] = herbs;
    sellToNpcShop(3);
    ASSERT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_countPopup.m_iKind, kNpcShopCountPopupKind);
    EXPECT_EQ(s_hoverOwner, kNpcShopSellHoverOwner);
    s_countPopup.close();
    const uint16_t checksum = s_hero.getInventoryChecksum();
    onNpcShopSellAmount(2);
    EXPECT_EQ(received(0x1042, 1), request(0x1042, {3, 4, 3, checksum, kHerb, 2, 0}));
    EXPECT_NE(s_agent.m_npcRequestPending, 0);
    // The sale settled: gold as the server says, the stack loses what was sold.
    nettest::deliverFrame(testkit::makeNpcSale(3, 2, 80, 1080));
    EXPECT_EQ(s_hero.m_gold, 1080u);
    EXPECT_EQ(s_hero.m_bag[3].count(), 3);
    EXPECT_EQ(lines.back().first, "#161");
    // Selling more than the stack holds empties it and asks for the bag again.
    nettest::deliverFrame(testkit::makeNpcSale(3, 5, 80, 1080));
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_EQ(received(0x1031, 1).size(), 6u);
    // An item whose template carries no extended data is sold whole, whatever its count says.
    itemfix::makeTemplate(kToken, 41).setU32(kTplNoExtendedData, 1);
    ItemInstance whole = itemfix::makeItem(kToken);
    whole.setCount(4);
    s_hero.m_bag[5] = whole;
    nettest::deliverFrame(testkit::makeNpcSale(5, 1, 80, 1160));
    EXPECT_EQ(s_hero.m_bag[5].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_gold, 1160u);

    // A locked item, the equipment and the gold send nothing.
    herbs.b[26] = 1;
    s_hero.m_bag[4] = herbs;
    s_npcShop.sellSlot = 4;
    onNpcShopSellAmount(1);
    EXPECT_TRUE(s_messageBox.m_bActive);
    sellToNpcShop(kInventoryFirstEquipSlot);
    EXPECT_EQ(lines.back().first, "#265");
    sellToNpcShop(kInventoryGoldSlot);
    EXPECT_FALSE(s_countPopup.isOpen());
    // The post shop and the template list buy nothing: the notice only.
    nettest::deliverFrame(testkit::makeNpcShopTemplates({kSword}));
    sellToNpcShop(3);
    EXPECT_TRUE(s_centerNotice.shown);
    EXPECT_FALSE(s_countPopup.isOpen());
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1042), 1);
}

// A press picks the row under the mouse and a press off the rows drops the choice; a
// view-only shop selects no row, buys nothing and takes no item dropped on it.
// The selected row's band is blue (red 0, green 100, blue 200) in the client's pixel form, and
// the window's frame 7 stays opaque with translucent windows on, as every panel draws it.
TEST_F(NpcShopTest, APostShopAnswerAfterTheShopWasLeftBuysNothingAndClosesNothing) {
    g_pigeonPostShop.count = 1;
    std::memset(g_pigeonPostShop.entries, 0, sizeof g_pigeonPostShop.entries);
    writeU16LE(g_pigeonPostShop.entries[0], kHerb);
    g_pigeonPostShop.entries[0][2] = 1;
    writeU32LE(g_pigeonPostShop.entries[0] + 4, 10);
    UnitEventRecord post;
    post.subCode = 68;
    post.p[1] = 1;
    onUnitEvent(post);
    ASSERT_EQ(s_npcShop.mode, kNpcShopModePost);
    clickAt(s_npcShop.x0 + 20, s_npcShop.y0 + 7 + 10);
    ASSERT_EQ(s_npcShop.selectedRow, 0);
    s_hero.m_gold = 1000;
    ASSERT_EQ(buyFromNpcShop(), 1);
    ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerPostShopBuy);
    // The second storage opens over the shop while the question waits.
    const std::vector<uint8_t> entry(12, 0);
    nettest::deliverFrame(testkit::makeStorage2Open(3, 1, entry));
    ASSERT_EQ(s_currentPanel, kPanelStorage2);
    runSceneAnswer(kAnswerPostShopBuy);
    EXPECT_EQ(s_currentPanel, kPanelStorage2);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x10bf), 0);
    resetStorage2Panel();
}

// The post shop's percentage is a signed word: 0xFFEC is 20 % off. The list shows the
// discounted price, the buy button's question asks it, and a hero with just that much gold
// is asked rather than refused; one gold short is refused with 156.
TEST_F(NpcShopTest, APostShopDiscountShowsAndChargesTheLowerPrice) {
    installCombatServices();
    std::vector<char*> texts(1400, nullptr);
    texts[1358] = const_cast<char*>("Pay %d for %s x%d?");
    g_textTables[kMessageSlot] = texts.data();
    s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(texts.size());
    g_pigeonPostShop.count = 1;
    std::memset(g_pigeonPostShop.entries, 0, sizeof g_pigeonPostShop.entries);
    writeU16LE(g_pigeonPostShop.entries[0], kHerb);
    g_pigeonPostShop.entries[0][2] = 1;
    writeU32LE(g_pigeonPostShop.entries[0] + 4, 1000);
    nettest::deliverFrame(testkit::makeUnitEvent(68, {0xFFEC, 1}));
    ASSERT_EQ(s_npcShop.mode, kNpcShopModePost);
    EXPECT_EQ(npcShopRowPrice(0), 800u) << "the price the row draws";
    clickAt(s_npcShop.x0 + 20, s_npcShop.y0 + 7 + 10);
    ASSERT_EQ(s_npcShop.selectedRow, 0);
    ButtonRect buy{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(1, &buy), 1);
    s_hero.m_gold = 799;
    lines.clear();
    clickAt(buy.left, buy.top);
    EXPECT_FALSE(s_messageBox.m_bActive);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().first, "#156");
    s_hero.m_gold = 800;
    clickAt(buy.left, buy.top);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPostShopBuy);
    EXPECT_STREQ(s_messageBox.m_text, "Pay 800 for  x1?");
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
    resetCombatServices();
}

// A row's tooltip hangs below the row from its left end, and stays while the mouse is on it.
TEST_F(NpcShopTest, ARowsTooltipHangsBelowTheRow) {
    cTEXT tipText;
    tipText.SetFont(0, 1);
    testkit::useBareFrameBox(&tipText);
    testkit::NpcShopWriter w;
    w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 1, 5)};
    openShop(w);
    s_mousePos = {s_npcShop.x0 + 20, s_npcShop.y0 + 7 + 40 + 10};  // the second row
    updateNpcShop();
    ASSERT_EQ(s_frameBox.m_bActive, 1);
    testkit::UiSurface surface(800, 600);
    s_frameBox.Draw();
    const int rowBottom = s_npcShop.y0 + 7 + 40 - 3 + 42;
    EXPECT_EQ(s_frameBox.m_iX, s_npcShop.x0 + 8);
    EXPECT_EQ(s_frameBox.m_iY, rowBottom);
    s_frameBox.Update(s_mousePos.x, s_mousePos.y);
    EXPECT_EQ(s_frameBox.m_bActive, 1) << "the mouse is still on the row";
    s_frameBox.Release();
    testkit::resetUiState();
}

TEST_F(NpcShopTest, TheSelectedRowIsBlueAndTheFrameOpaque) {
    testkit::UiSurface surface(800, 600);
    constexpr uint16_t kFrameInk = 0x0C63;
    std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
    frames[7] = {kWidth, 478, kFrameInk};
    frames[18] = {kWidth, 17, 0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("framed.sd"), frames));
    testkit::NpcShopWriter w;
    w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 1, 5)};
    openShop(w);
    clickAt(s_npcShop.x0 + 20, s_npcShop.y0 + 7 + 40 + 10);
    ASSERT_EQ(s_npcShop.selectedRow, 1);
    s_clientConfig.translucentPanels = 1;
    surface.clear(0);
    drawNpcShop();
    EXPECT_EQ(surface.at(s_npcShop.x0 + 245, s_npcShop.y0 + 7 + 40 + 2), testkit::uiPixel(0xC86400));
    EXPECT_EQ(surface.at(s_npcShop.x0 + 3, s_npcShop.y0 + 300), kFrameInk);
    s_clientConfig.translucentPanels = 0;
    testkit::resetUiState();
}

TEST_F(NpcShopTest, APressSelectsARowOrNoneAndAViewOnlyShopRefusesSelectionAndSale) {
    testkit::NpcShopWriter w;
    w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 1, 5)};
    openShop(w);
    ASSERT_EQ(s_npcShop.viewOnly, 0);
    const int rowX = s_npcShop.x0 + 20, secondRowY = s_npcShop.y0 + 7 + 40 + 10;
    clickAt(rowX, secondRowY);
    EXPECT_EQ(s_npcShop.selectedRow, 1);
    clickAt(10, 300);
    EXPECT_EQ(s_npcShop.selectedRow, -1) << "a press outside the list";

    w.viewOnly = true;
    openShop(w);
    ASSERT_EQ(s_npcShop.viewOnly, 1);
    clickAt(rowX, secondRowY);
    EXPECT_EQ(s_npcShop.selectedRow, -1);
    s_hero.m_gold = 1000000;
    s_npcShop.selectedRow = 1;
    EXPECT_EQ(buyFromNpcShop(), 0);
    s_hero.m_bag[3] = itemfix::makeItem(kHerb);
    s_hero.m_bag[3].setCount(5);
    sellToNpcShop(3);
    EXPECT_FALSE(s_countPopup.isOpen());
    EXPECT_FALSE(s_centerNotice.shown);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1041), 0);
    EXPECT_EQ(server.countOf(0x1042), 0);
}

// A shop dropped without its close (the map reset; an item result that opens the inventory
// again) is no shop: frames of the panels' update after it buy nothing at its buy button, and
// on the new map its rows are gone and a bag cell of its hidden inventory starts no drag that
// would ask to discard the item over the world.
TEST_F(NpcShopTest, AShopDroppedWithoutItsCloseTakesNoInput) {
    installInventoryPanel();
    installItemUseServices();
    const struct {
        const char* what;
        std::function<void()> drop;
        bool mapReset;
    } rows[] = {
        {"the map reset", [] { resetPanelsForMap(); }, true},
        {"item result 137 opens the inventory again",
         [] { nettest::deliverFrame(testkit::makeItemServiceResult(137, 20, 21)); }, false},
    };
    const auto frame = [](int x, int y, bool down) {
        s_mousePos = {x, y};
        s_leftPressed = down && !s_leftDown;
        s_leftDown = s_dragDone = down;
        updatePanels();
        s_leftPressed = 0;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server.clearReceived();
        s_agent.m_npcRequestPending = 0;
        resetMessageBox();
        testkit::NpcShopWriter w;
        w.rows = {testkit::shopItem(kSword, 1, 100), testkit::shopItem(kHerb, 5, 20)};
        openShop(w);
        ASSERT_EQ(s_currentPanel, kPanelNpcShop);
        const int rowX = s_npcShop.x0 + 20, rowY = s_npcShop.y0 + 7 + 10;
        frame(rowX, rowY, true);
        frame(rowX, rowY, false);
        ASSERT_EQ(s_npcShop.selectedRow, 0);
        s_hero.m_gold = 100000;
        s_hero.m_bag[0] = itemfix::makeItem(kHerb);
        int bagX = 0, bagY = 0;
        inventoryBagCell(0, &bagX, &bagY);
        const int buyX = s_npcShop.x0 + 197, buyY = s_layoutOffsetY / 2 + 471;

        row.drop();
        ASSERT_NE(s_currentPanel, kPanelNpcShop);
        for (int i = 0; i < 2; ++i) {
            frame(buyX, buyY, true);
            frame(buyX, buyY, false);
        }
        if (row.mapReset) {
            EXPECT_EQ(s_npcShopList.rowCount, 0);
            frame(bagX + 5, bagY + 5, false);
            frame(bagX + 5, bagY + 5, true);
            frame(bagX + 40, bagY + 5, true);
            EXPECT_EQ(s_draggedItemSlot, kInventoryNoSlot);
            frame(10, 300, false);
            EXPECT_FALSE(s_messageBox.m_bActive);
        }
        pumpRounds(server, 10);
        EXPECT_EQ(server.countOf(0x1041), 0);
        closeCurrentPanel();
        resetPanelState();
        s_hero.m_bag[0].clear();
    }
}

TEST_F(NpcShopTest, ShopAndQuestMessagesReachTheHero) {
    // Flags 0 and a currency other than gold: the items still come, no balance moves.
    s_hero.m_gold = 500;
    nettest::deliverFrame(testkit::makeNpcDelivery(10, 0, kToken, 7, {testkit::shopItem(kHerb, 2)}));
    EXPECT_EQ(s_hero.m_gold, 500u);
    EXPECT_NE(s_hero.findItemByTemplate(kHerb, 0), nullptr);
    // The delivery flag shows the delivery's sprite over the hero, from its own header slot.
    const int effects = s_effectManager.liveCount();
    writeU16LE(s_effectSpriteTable.m_header + kDeliverySlot, 66);
    nettest::deliverFrame(testkit::makeNpcDelivery(10, 1, kToken, 7, {testkit::shopItem(kHerb, 1)}));
    writeU16LE(s_effectSpriteTable.m_header + kDeliverySlot, 0);
    ASSERT_EQ(s_effectManager.liveCount(), effects + 1);
    int delivered = 0;
    for (uint16_t id : s_actors[kHeroActor].m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) delivered += e->effect == 66;
    EXPECT_EQ(delivered, 1);
    // The flying effect goes to a live actor only, not to a free slot.
    nettest::deliverFrame(testkit::makeFlyingEffects(4, {{kHeroActor, 10, 20}, {900, 10, 20}}));
    EXPECT_EQ(s_effectManager.liveCount(), effects + 2);
    // Result 7 closes an open shop; with no shop entries it does nothing.
    const size_t before = lines.size();
    nettest::deliverFrame(testkit::makeNpcShopResult(7));
    EXPECT_EQ(lines.size(), before);
    testkit::NpcShopWriter w;
    w.rows = {testkit::shopItem(kSword, 1, 1)};
    openShop(w);
    nettest::deliverFrame(testkit::makeNpcShopResult(7));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(lines.back().first, "#761");
    // Quest slots: slot 7 is none of the six; a slot without a quest record stores the word
    // and prints nothing.
    const std::vector<uint32_t> quests(s_hero.m_quests, s_hero.m_quests + 6);
    nettest::deliverFrame(testkit::makeQuestSlot(7, 1, 9));
    EXPECT_EQ(std::vector<uint32_t>(s_hero.m_quests, s_hero.m_quests + 6), quests);
    const size_t lineCount = lines.size();
    nettest::deliverFrame(testkit::makeQuestSlot(2, 1 | 3 << 3 | 0x3ff << 7, 45));
    EXPECT_EQ(s_hero.m_quests[2], 1u | 3 << 3 | 0x3ffu << 7);
    EXPECT_EQ(s_hero.m_timers[2], 45);
    EXPECT_EQ(lines.size(), lineCount);
    nettest::deliverFrame(testkit::makeQuestWords({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s_hero.m_quests[5], 6u);
}

}  // namespace
