// The guild storage (panel 25) and the guild level tracks (panel 22) on loopback. The open
// message from its bytes to the panel's state, cut at each field edge; the rules the panels
// draw and send by (track capacity, cell-to-slot mapping, the allowances, the withdrawal cap);
// and the general requests 17-21 and 27 from drops, drags and answers, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/combat_services_install.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hud/count_popup.h"
#include "client/hud/chat_commands.h"
#include "client/net/messages/guild_messages.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_storage_writers.h"
#include "testkit/item_writers.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/drawn_texts.h"

namespace {

constexpr uint16_t kOre = 40, kRelic = 41, kHelm = 42;
constexpr uint16_t kWornClass = 13;  // worn on the head

// The general request 0x10bf as the client sends it, check word zeroed.
testkit::Frame command(uint16_t code, uint16_t a, uint16_t b) {
    testkit::Frame f(20, 0);
    writeU16LE(f.data(), 20);
    writeU16LE(f.data() + 2, 0x10bf);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, a);
    writeU16LE(f.data() + 10, b);
    return f;
}

class GuildPanelsTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetInventoryPanel();
        resetInventoryItems();
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetGuildInfo();
        resetInputDevice();
        resetSceneContext();
        // The panels stand left of the inventory: frame 7 is 272 wide, the strips 17 high.
        std::vector<testkit::SolidFrame> frames(230, testkit::SolidFrame{1, 1, 0});
        frames[7] = {272, 480, 0x0c63};
        frames[20] = frames[22] = frames[25] = {272, 17, 0x1084};
        frames[71] = {34, 34, 0x2104};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        std::vector<testkit::SolidFrame> frames2(90, testkit::SolidFrame{4, 20, 0x4208});
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames2));
        messages.assign(1700, nullptr);
        texts = {{1571, "That cell is taken."}, {1628, "Nothing to give."}, {1629, "Give to %s for %d points?"},
                 {1607, "Might"}, {1613, "Guards"}};
        for (auto& [n, t] : texts) messages[static_cast<size_t>(n)] = t.data();
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        // Worn kinds without a fixed option: not equipment, so a track takes them.
        for (uint16_t t : {kOre, kRelic}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.itemClass = kWornClass;
            s.maxStack = t == kOre ? 20 : 1;
            s.requiredLevel = 500;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        itemTemplateTable()[kOre].setU32(kTplBaseValue, 100);
        itemTemplateTable()[kRelic].setU32(kTplBaseValue, 500);
        // The hero in its guild, whose record the guild data filled.
        s_hero.m_guildId = 12;
        g_guild.m_wGuildId = 12;
        s_hero.m_guildRank = kGuildMasterRank;
        installCombatServices();
        installGuildServices();
        installGuildStoragePanel();
        installGuildTrackPanel();
        connect();
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetGuildServices();
        resetGuildInfo();
        resetPanelManager();
        resetInventoryPanel();
        resetInventoryItems();
        resetInputDevice();
        s_countPopup.close();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        HeroNetTest::TearDown();
    }
    static ItemInstance item(uint16_t tpl, uint8_t count) { return testkit::makeItem(testkit::itemOf(tpl, count)); }
    // The demo-like storage: pages of 40, 30, 20 and 10 cells, an ore in slots 0 and 41.
    void openStorage() {
        g_guild.m_wLimit5 = 100;
        nettest::deliverFrame(testkit::makeGuildStorage(testkit::guildStorageHeader({40, 30, 20, 10}, 5'000'000'000ull),
                                                        {{item(kOre, 5), 0}, {item(kOre, 2), 41}}));
        ASSERT_EQ(s_currentPanel, kPanelGuildStorage);
    }
    // The middle of visible cell i, as the hit test places it.
    static void cellPoint(int i, int& x, int& y) {
        const GuildStoragePanel& p = s_guildStoragePanel;
        x = p.x + 12 + 40 * (i % 6) + 10;
        y = p.top + 9 + 17 + 38 * (i / 6) + 10;
    }
    void mouse(int x, int y, bool pressed, bool down) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
    }
    // A point on page tab `page`, as the panel places its four tabs.
    static void tabPoint(int page, int& x, int& y) {
        const GuildStoragePanel& p = s_guildStoragePanel;
        x = p.x + 13 + page * ((272 - 46) / 4 + 8) + 5;
        y = p.bottom - 27 + 5;
    }
    // The pointer over page tab `page`, one update of the panel: the tab is hovered.
    void hoverTab(int page) {
        int x, y;
        tabPoint(page, x, y);
        mouse(x, y, false, false);
        updateGuildStorage();
    }
    // A press and release over page tab `page`, an update each: the page turns to it.
    void clickTab(int page) {
        int x, y;
        tabPoint(page, x, y);
        mouse(x, y, true, true);
        updateGuildStorage();
        mouse(x, y, false, false);
        updateGuildStorage();
    }
    // The requests 0x10bf the server got, check words zeroed.
    std::vector<testkit::Frame> requests(size_t atLeast) {
        pumpUntil(server, [&] { return server.countOf(0x10bf) >= static_cast<int>(atLeast); });
        std::vector<testkit::Frame> out;
        for (const testkit::ReceivedFrame& r : server.received())
            if (r.opcode == 0x10bf) {
                testkit::Frame f = r.plain;
                f[4] = f[5] = 0;
                out.push_back(f);
            }
        return out;
    }

    testkit::TempDir dir;
    std::vector<char*> messages;
    std::vector<std::pair<int, std::string>> texts;
};

// ---- Rules ----

TEST(GuildTrackRules, CapacityCountsFromPointsLessTheUsedCount) {
    // Level 10 begins at 1873 points, level 9 at 1215; 19714813 is level 100.
    struct Case {
        uint32_t points;
        uint16_t used;
        int capacity;
    } cases[] = {
        {0, 0, 0},             {1872, 0, 0},           {1873, 0, 100},       {1900, 27, 100}, {1900, 28, 0},
        {19714813, 0, 1000},   {0xffffffffu, 0, 1000}, {100, 101, 0},        {100, 65535, 0}, {1873, 1873, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guildTrackCapacity(c.points, c.used), c.capacity) << c.points << " less " << c.used;
}

TEST(GuildStorageRules, CellsMapToSlotsByThePageSizesBefore) {
    resetGuildInfo();
    const uint8_t sizes[4] = {40, 30, 20, 10};
    std::memcpy(g_guild.m_bSectionCount, sizes, 4);
    struct Case {
        int page, cell;
        uint16_t slot;
    } cases[] = {{0, 0, 0},  {0, 39, 39}, {0, 40, 0xffff}, {1, 0, 40},      {1, 29, 69},    {2, 0, 70},
                 {3, 9, 99}, {3, 10, 0xffff}, {-1, 0, 0xffff}, {4, 0, 0xffff}, {0, -1, 0xffff}};
    for (const Case& c : cases) EXPECT_EQ(g_guild.getStorageSlot(c.page, c.cell), c.slot) << c.page << "/" << c.cell;
    int page = -1;
    EXPECT_EQ(g_guild.getPageCell(45, &page), 5);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(g_guild.getPageCell(100), -1);
    EXPECT_EQ(g_guild.getPageCell(-1), -1);
    // Sizes that add up past the 200 slots the guild keeps leave the cells past them empty.
    const uint8_t big[4] = {200, 200, 255, 9};
    std::memcpy(g_guild.m_bSectionCount, big, 4);
    EXPECT_EQ(g_guild.getStorageSlot(0, 199), 199);
    EXPECT_EQ(g_guild.getStorageSlot(1, 0), 0xffff);
    EXPECT_EQ(g_guild.getStorageSlot(3, 8), 0xffff);
    EXPECT_EQ(g_guild.getPageCell(199, &page), 199);
    resetGuildInfo();
}

// Nothing tells the client what the hero took today, so a member sees its rank's whole limits.
TEST(GuildStorageRules, AMemberSeesItsRanksLimits) {
    resetGuildInfo();
    resetHero();
    for (int r = 0; r < 5; ++r) g_guild.m_storageGoldLimits[r] = 1000u * (r + 1);
    for (int i = 0; i < 20; ++i) g_guild.m_storageItemLimits[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        int rank, page;
        uint32_t gold;
        int items;
    } cases[] = {
        {1, 0, 1000, 1},
        {2, 2, 2000, 12},   // page 2, rank 2 is entry 11
        {5, 3, 5000, 20},   // the last entry of the page-major table
        {2, 1, 2000, 7},
        {0, 0, 0, 0}, {6, 0, 0, 0}, {1, 4, 1000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guildGoldAllowance(c.rank), c.gold) << "rank " << c.rank;
        EXPECT_EQ(guildItemAllowance(c.rank, c.page), c.items) << "rank " << c.rank << " page " << c.page;
    }
    resetHero();
    resetGuildInfo();
}

// ---- The open message, cut at each field edge ----

TEST_F(GuildPanelsTest, TheOpenMessageFillsThePanelAndACutFrameOpensNothing) {
    g_guild.m_wLimit5 = 100;
    testkit::Frame whole = testkit::makeGuildStorage(testkit::guildStorageHeader({40, 30, 20, 10}, 0x1'0000'0001ull),
                                                     {{item(kOre, 5), 41}, {item(kRelic, 1), 199}, {item(kOre, 1), 200}});
    // Every edge of the fixed part: the frame is refused whole, the panel stays shut.
    for (size_t cut : {6u, 8u, 28u, 48u, 52u, 56u, 63u}) {
        testkit::Frame f(whole.begin(), whole.begin() + static_cast<long>(cut));
        writeU16LE(f.data(), static_cast<uint16_t>(cut));
        nettest::deliverFrame(f);
        EXPECT_EQ(s_currentPanel, kPanelNone) << "cut at " << cut;
    }
    // Cut inside the first entry: the panel opens on the fixed part and takes no entry.
    testkit::Frame part(whole.begin(), whole.begin() + 64 + 29);
    writeU16LE(part.data(), 64 + 29);
    nettest::deliverFrame(part);
    EXPECT_EQ(s_currentPanel, kPanelGuildStorage);
    EXPECT_EQ(g_guild.m_storage[41].templateIndex(), kNoItem);
    nettest::deliverFrame(whole);
    EXPECT_EQ(g_guild.m_qMoney, 0x1'0000'0001ull);
    EXPECT_EQ(g_guild.m_storageGoldLimits[4], 5000u);
    EXPECT_EQ(g_guild.m_storageItemLimits[19], 20);
    EXPECT_EQ(g_guild.m_bSectionCount[1], 30);
    EXPECT_EQ(g_guild.m_storage[41].templateIndex(), kOre);
    EXPECT_EQ(g_guild.m_storage[199].templateIndex(), kRelic);
    EXPECT_EQ(s_guildStoragePanel.page, 0);
    EXPECT_EQ(s_guildStoragePanel.dragged, kGuildStorageNothing);
    EXPECT_EQ(s_panelScrollB.m_iTotal, kGuildStorageRows);
    // The same message again reloads: what the first held and the second does not is gone.
    nettest::deliverFrame(testkit::makeGuildStorage(testkit::guildStorageHeader({40, 30, 20, 10}, 7), {}));
    EXPECT_EQ(g_guild.m_storage[41].templateIndex(), kNoItem);
    EXPECT_EQ(s_currentPanel, kPanelGuildStorage);
}

// ---- Requests ----

TEST_F(GuildPanelsTest, BagDropsGoIntoFreeCellsOnlyAndTheGoldSplitsIntoWords) {
    openStorage();
    s_hero.m_bag[3] = item(kOre, 1);
    int x, y;
    cellPoint(1, x, y);  // free
    mouse(x, y, false, false);
    putItemIntoGuildStorage(3);
    cellPoint(0, x, y);  // holds an ore
    mouse(x, y, false, false);
    putItemIntoGuildStorage(3);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().first, "That cell is taken.");
    // Page 3 has 10 cells: its eleventh is no cell at all, and a drop there goes nowhere.
    clickTab(3);
    ASSERT_EQ(s_guildStoragePanel.page, 3);
    cellPoint(10, x, y);
    mouse(x, y, false, false);
    putItemIntoGuildStorage(3);
    cellPoint(9, x, y);
    mouse(x, y, false, false);
    putItemIntoGuildStorage(3);
    depositGuildGold(0x12345678);
    withdrawGuildGold(2'000'000'000u);
    const auto got = requests(4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], command(17, 3, 1));
    EXPECT_EQ(got[1], command(17, 3, 99));
    EXPECT_EQ(got[2], command(19, 0x1234, 0x5678));
    EXPECT_EQ(got[3], command(20, 0x7735, 0x9400));
}

TEST_F(GuildPanelsTest, DragsInsideTheStorageMoveOnlyOntoACell) {
    openStorage();
    int fromX, fromY, toX, toY;
    cellPoint(0, fromX, fromY);
    cellPoint(7, toX, toY);
    // Press on slot 0, release on cell 7 (slot 7): one move.
    mouse(fromX, fromY, true, true);
    updateGuildStorage();
    EXPECT_EQ(s_guildStoragePanel.dragged, 0);
    EXPECT_EQ(s_hoverOwner, 16);
    mouse(toX, toY, false, false);
    updateGuildStorage();
    EXPECT_EQ(s_guildStoragePanel.dragged, kGuildStorageNothing);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // Released where no cell is (above the panel): nothing goes out.
    mouse(fromX, fromY, true, true);
    updateGuildStorage();
    mouse(fromX, s_guildStoragePanel.top - 5, false, false);
    updateGuildStorage();
    // Released on its own cell: nothing. An empty cell starts no drag.
    mouse(fromX, fromY, true, true);
    updateGuildStorage();
    mouse(fromX, fromY, false, false);
    updateGuildStorage();
    mouse(toX, toY, true, true);
    updateGuildStorage();
    EXPECT_EQ(s_guildStoragePanel.dragged, kGuildStorageNothing);
    // The gold cell dragged onto a cell is a move of the gold.
    const GuildStoragePanel& p = s_guildStoragePanel;
    mouse(p.x + 20, p.top + 17 + 480 - 50, true, true);
    updateGuildStorage();
    EXPECT_EQ(p.dragged, kGuildStorageGold);
    mouse(toX, toY, false, false);
    updateGuildStorage();
    const auto got = requests(2);
    pumpRounds(server, 5);
    ASSERT_EQ(server.countOf(0x10bf), 2);
    EXPECT_EQ(got[0], command(21, 0, 7));
    EXPECT_EQ(got[1], command(21, 0xfffe, 7));
}

// The inventory of a hero with a mini-pet lays the pet tab's buttons out where the storage
// stands; the storage's own open clears them, so a cell beneath one still starts a drag.
TEST_F(GuildPanelsTest, ButtonsAnotherPanelLeftDoNotHoldTheStorageCells) {
    const testkit::Bytes pet = testkit::writeMiniPetRecord({.level = 3, .kind = 1, .endYear = 30, .endMonth = 1, .endDay = 1, .name = "Rex"});
    std::memcpy(s_hero.m_miniPets[0], pet.data(), pet.size());
    openInventory();
    ASSERT_GT(s_itemPanelButtons.m_uCount, 0);
    std::vector<std::pair<int, int>> petButtons;
    for (unsigned i = 0; i < s_itemPanelButtons.m_uCount; ++i) {
        const ButtonEntry& b = s_itemPanelButtons.m_pEntries[i];
        if (b.Usable()) petButtons.emplace_back(b.m_iX, b.m_iY);
    }
    openStorage();
    // A storage cell beneath a shown pet button, and the ore moved into it.
    int x = -1, y = -1;
    uint16_t slot = kGuildStorageNothing;
    for (const auto& [bx, by] : petButtons) {
        slot = guildStorageSlotAt(bx, by);
        if (slot < kGuildStorageSlots) {
            x = bx;
            y = by;
            break;
        }
    }
    ASSERT_LT(slot, kGuildStorageSlots);
    nettest::deliverFrame(testkit::makeGuildStorage(testkit::guildStorageHeader({40, 30, 20, 10}, 0), {{item(kOre, 5), slot}}));
    ASSERT_EQ(s_currentPanel, kPanelGuildStorage);
    mouse(x, y, false, false);
    updateGuildStorage();
    mouse(x, y, true, true);
    updateGuildStorage();
    EXPECT_EQ(s_guildStoragePanel.dragged, slot);
}

TEST_F(GuildPanelsTest, DragsOntoTheBagTakeAnItemOrAskAtMostTheCapOfGold) {
    openStorage();
    int x, y;
    cellPoint(0, x, y);
    mouse(x, y, true, true);
    updateGuildStorage();
    int bx, by;
    inventoryBagCell(4, &bx, &by);
    mouse(bx + 5, by + 5, false, false);
    updateGuildStorage();
    const auto got = requests(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], command(18, 4, 0));
    // The gold: the popup never offers more than 2,000,000,000, nor more than the guild holds.
    for (uint64_t held : {5'000'000'000ull, 1234ull}) {
        g_guild.m_qMoney = held;
        const GuildStoragePanel& p = s_guildStoragePanel;
        mouse(p.x + 20, p.top + 17 + 480 - 50, true, true);
        updateGuildStorage();
        mouse(bx + 5, by + 5, false, false);
        updateGuildStorage();
        EXPECT_EQ(s_countPopup.m_iKind, kCountGuildGoldWithdraw);
        EXPECT_EQ(s_countPopup.m_iMaximum, static_cast<int>(std::min<uint64_t>(held, 2'000'000'000ull)));
        s_countPopup.close();
        s_hoverOwner = kHoverNone;
    }
}

// The leave (0x11D4) keeps the guild record's storage and gold: while the storage stays open,
// the hero without a guild sees none of them, and can take neither an item nor the gold.
TEST_F(GuildPanelsTest, AHeroWhoLeftTheGuildSeesAndTakesNoneOfItsStorage) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    openStorage();
    const std::string held = std::string(largeAmountText(5'000'000'000)) + " Gold";
    {
        paneltest::DrawnTexts drawn;
        drawGuildStorage();
        EXPECT_EQ(drawn.heights(held.c_str()).size(), 1u) << "the guild's own gold";
    }
    GuildLeftRecord left;
    left.flag = 0xffff;
    nettest::deliverFrame(testkit::makeGuildLeft(left));
    ASSERT_EQ(g_guild.m_qMoney, 5'000'000'000ull) << "the leave keeps the record's rows";
    ASSERT_EQ(s_currentPanel, kPanelGuildStorage);
    paneltest::DrawnTexts drawn;
    drawGuildStorage();
    EXPECT_TRUE(drawn.heights(held.c_str()).empty());
    EXPECT_EQ(drawn.heights((std::string(largeAmountText(0)) + " Gold").c_str()).size(), 1u);
    // The ore in cell 0 is not dragged onto the bag, and the gold offers nothing.
    int x, y, bx, by;
    cellPoint(0, x, y);
    inventoryBagCell(4, &bx, &by);
    mouse(x, y, true, true);
    updateGuildStorage();
    EXPECT_EQ(s_guildStoragePanel.dragged, kGuildStorageNothing);
    mouse(bx + 5, by + 5, false, false);
    updateGuildStorage();
    const GuildStoragePanel& p = s_guildStoragePanel;
    mouse(p.x + 20, p.top + 17 + 480 - 50, true, true);
    updateGuildStorage();
    mouse(bx + 5, by + 5, false, false);
    updateGuildStorage();
    EXPECT_EQ(s_countPopup.m_iMaximum, 0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x10bf), 0) << "no take went out";
    testkit::resetUiState();
}

TEST_F(GuildPanelsTest, TheLimitsBoxHeadsStandInThePanelsGrey) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    messages[1558] = const_cast<char*>("GoldCap");
    messages[1559] = const_cast<char*>("ItemCap");
    openStorage();
    paneltest::DrawnTexts drawn;
    for (int rank : {kGuildMasterRank, 2}) {
        s_hero.m_guildRank = static_cast<uint16_t>(rank);
        hoverTab(1);
        ASSERT_EQ(s_guildStoragePanel.hoveredTab, 1);
        surface.clear();
        drawn.clear();
        drawGuildStorage();
        for (const char* head : {"GoldCap", "ItemCap"}) {
            EXPECT_GT(drawn.pixels(surface, head, paneltest::kPanelGrey), 0) << head << " rank " << rank;
            EXPECT_EQ(drawn.pixels(surface, head, paneltest::kPanelDarkGrey), 0) << head << " rank " << rank;
        }
    }
    testkit::resetUiState();
}

TEST_F(GuildPanelsTest, OnlyTheMastersRightClickOnATabOpensTheLimitsMenu) {
    cTEXT text;
    PopupDesc menu;
    menu.frame = &s_frameBox;
    menu.text = &text;
    ASSERT_EQ(s_popupMenu.Init(menu), 1);
    openStorage();
    const GuildStoragePanel& p = s_guildStoragePanel;
    int tabX, tabY;
    tabPoint(2, tabX, tabY);
    s_mousePos = {tabX, tabY};
    s_leftPressed = s_leftDown = 1;
    updateGuildStorage();
    EXPECT_EQ(p.page, 0) << "a tab takes the click, not the press";
    s_leftPressed = s_leftDown = 0;
    updateGuildStorage();
    EXPECT_EQ(p.page, 2);
    // The master's menu opens on the right click (the release over the tab), not the press.
    const auto rightPressAndRelease = [] {
        s_rightPressed = s_rightDown = 1;
        updateGuildStorage();
        s_rightPressed = s_rightDown = 0;
        EXPECT_EQ(s_popupMenu.m_iCount, 0) << "the press alone opens no menu";
        updateGuildStorage();
    };
    s_hero.m_guildRank = 4;
    rightPressAndRelease();
    EXPECT_EQ(s_popupMenu.m_iCount, 0) << "not the master's";
    s_hero.m_guildRank = kGuildMasterRank;
    rightPressAndRelease();
    ASSERT_EQ(s_popupMenu.m_iCount, 11);
    EXPECT_EQ(s_popupMenu.m_pItems[0].id, kGuildStorageMenuSizes);
    EXPECT_EQ(s_popupMenu.m_pItems[1].id, 6000);
    EXPECT_EQ(s_popupMenu.m_pItems[10].id, 6204);
    EXPECT_EQ(p.menuPage, 2);
    EXPECT_EQ(s_panel25Choice, 2);
    EXPECT_EQ(s_sceneContext.menuPlace, 40u | 30u << 8 | 20u << 16 | 10u << 24);
    EXPECT_EQ(s_hoverOwner, 7);
    EXPECT_EQ(p.hoveredTab, kGuildStorageNothing);
    s_popupMenu.Release();
}

TEST_F(GuildPanelsTest, TheUnitEventTogglesTheTracksAndAnOfferAsksBeforeRequest27) {
    nettest::deliverFrame(testkit::makeUnitEvent(156, {}));
    ASSERT_EQ(s_currentPanel, kPanelGuildTrackPanel);
    const GuildTrackPanel& p = s_guildTrackPanel;
    EXPECT_EQ(p.x, 800 - 2 * 272);
    EXPECT_EQ(p.bottom, p.top + 480);
    s_hero.m_bag[2] = item(kRelic, 1);
    s_hero.m_bag[5] = item(kRelic, 1);
    s_hero.m_bag[5].setFlags(s_hero.m_bag[5].flags() | 0x80);  // a dated item
    // Row 4 (list B's first) under the mouse.
    s_mousePos = {p.x + 30, p.top + 248 + 10};
    updateGuildTrackPanel();
    EXPECT_EQ(p.hoveredRow, 4);
    offerItemToTrack(5);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "Nothing to give.");
    resetMessageBox();
    offerItemToTrack(40);  // past the 30-slot bag
    EXPECT_FALSE(s_messageBox.m_bActive);
    offerItemToTrack(2);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "Give to Guards for 50 points?");
    EXPECT_EQ(p.chosenRow, 4);
    sendGuildTrackOffer();
    const auto got = requests(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], command(27, 4, 2));
    resetMessageBox();
    // Off every row nothing is asked; a second event closes the panel.
    s_mousePos = {p.x + 30, p.top + 5};
    updateGuildTrackPanel();
    offerItemToTrack(2);
    EXPECT_FALSE(s_messageBox.m_bActive);
    nettest::deliverFrame(testkit::makeUnitEvent(156, {}));
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

// What an item is worth to a track is its stack's points: the required level by the share of
// a full stack; equipment, carried kinds and an empty count are worth nothing and refused.
TEST_F(GuildPanelsTest, ATrackTakesAStacksPointsAndRefusesEquipment) {
    nettest::deliverFrame(testkit::makeUnitEvent(156, {}));
    ASSERT_EQ(s_currentPanel, kPanelGuildTrackPanel);
    const GuildTrackPanel& p = s_guildTrackPanel;
    s_mousePos = {p.x + 30, p.top + 248 + 10};
    updateGuildTrackPanel();
    ASSERT_EQ(p.hoveredRow, 4);
    testkit::TemplateSpec helm;
    helm.id = kHelm;
    helm.name = "Helm";
    helm.itemClass = kWornClass;
    helm.fixedOption = 1;
    helm.requiredLevel = 500;
    itemTemplateTable()[kHelm] = testkit::itemTemplate(helm);
    itemTemplateTable()[kHelm].setU32(kTplBaseValue, 9000);
    struct Case {
        const char* what;
        uint16_t tpl;
        uint8_t count;
        uint16_t itemClass;
        const char* box;
    } cases[] = {
        {"half a stack", kOre, 10, kWornClass, "Give to Guards for 25 points?"},
        {"one piece", kRelic, 1, kWornClass, "Give to Guards for 50 points?"},
        {"equipment", kHelm, 1, kWornClass, "Nothing to give."},
        {"a carried kind", kRelic, 1, 43, "Nothing to give."},
        {"an empty count", kOre, 0, kWornClass, "Nothing to give."},
    };
    for (const Case& c : cases) {
        itemTemplateTable()[kRelic].setU16(kTplClass, c.itemClass);
        s_hero.m_bag[3] = item(c.tpl, c.count);
        s_hero.m_bag[3].setCount(c.count);
        offerItemToTrack(3);
        ASSERT_TRUE(s_messageBox.m_bActive) << c.what;
        EXPECT_STREQ(s_messageBox.m_text, c.box) << c.what;
        resetMessageBox();
    }
}

}  // namespace
