// The status window's title page and detail pages, over the window's own records: the title
// list and its icons, views and scrolling, the hovered title's tooltip, the right-click
// refusal; the detail rows built from the catalogue and the presets, scrolling, the arrows
// that reorder rows, the thumb and the names cut to their column.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/way_back.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/title_manager.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/hud/status_window.h"
#include "client/hud/system_log.h"
#include "client/net/messages/world_messages.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/msgbox.h"
#include "platform/font.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/status_window_fixture.h"
#include <algorithm>

namespace {

IntegratedStatusWindow& window() { return s_integratedStatus; }

class StatusPages : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetStatusDetailPages();
        resetStatusTitlePage();
        resetSystemLog();
        s_titleManager.clear();
        s_messageBox.close();
        window().x = 433;
        window().y = 17;
        window().capaTable.clear();
        window().orderPresets.clear();
        window().detailLayout.release();
        window().titleLayout.release();
        s_clientConfig = ClientConfig{};
        s_mousePos = {0, 0};
        s_leftPressed = s_rightPressed = s_leftDown = 0;
        s_wheel = 0;
    }
    void TearDown() override {
        SetUp();
        resetSystemLog();
    }

    // Capa records: id, page, value.
    static void addCapa(uint16_t id, uint32_t page, uint32_t value = 1) {
        CapaTable& t = window().capaTable;
        CapaRecord& r = t.records[t.count++];
        r = CapaRecord{};
        r.id = id;
        r.page = page;
        r.value = value;
    }
    static void presets(int page, int group, const std::vector<int>& ids) {
        StatOrderPresets& p = window().orderPresets;
        p.loaded = 1;
        p.idCount[page][group] = static_cast<int>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) p.ids[page][group][i] = ids[i];
    }
    static std::vector<int> rowIds(int page, int group) {
        std::vector<int> ids;
        for (int i = 0; i < s_statusDetail.rowCount[page][group]; ++i)
            ids.push_back(window().capaTable.records[s_statusDetail.rows[page][group][i]].id);
        return ids;
    }
    // Button b of the detail layout with two children at (x, y) and (x, y + 10) of the page.
    static void detailButton(int b, int x, int y) {
        UILayout& l = window().detailLayout;
        while (l.buttonCount <= b) {
            UILayoutButton& e = l.buttons[l.buttonCount++];
            e = UILayoutButton{};
        }
        UILayoutButton& e = l.buttons[b];
        e.children = 2;
        for (int c = 0; c < 2; ++c) {
            e.child[c] = UILayoutButtonChild{};
            e.child[c].x = x;
            e.child[c].y = y + 10 * c;
            for (uint32_t& s : e.child[c].state) s = 0x7fffffff;  // no such frame: the default size
        }
    }
    static void clickAt(int pageX, int pageY) {
        s_mousePos = {window().x + pageX, window().y + kStatusPageTop + pageY};
        s_leftPressed = 1;
    }
};

// ---- Detail pages ----

TEST_F(StatusPages, TabsShowTheirGroups) {
    const int groups[8] = {1, 1, 1, 2, 3, 0, 0, 0};
    for (int tab = 0; tab < 8; ++tab) EXPECT_EQ(detailGroupForTab(tab), groups[tab]) << tab;
}

TEST_F(StatusPages, RowsFromThePresetsWithGroupZeroCollectingTheRest) {
    for (uint16_t id : {10, 11, 12, 13, 14}) addCapa(id, 0);
    addCapa(20, 1);
    addCapa(21, 1);
    addCapa(30, 2);  // on neither page
    presets(0, 1, {12, 99, 10});   // 99: no such capa, skipped
    presets(0, 2, {11});
    presets(1, 1, {21});
    presets(1, 0, {20, 21});       // group 0 given: exactly its ids
    window().detailLayout.loaded = 1;
    buildDetailRows(window());
    ASSERT_EQ(s_statusDetail.rowsBuilt, 1);
    EXPECT_EQ(rowIds(0, 1), (std::vector<int>{12, 10}));
    EXPECT_EQ(rowIds(0, 2), (std::vector<int>{11}));
    EXPECT_EQ(rowIds(0, 0), (std::vector<int>{13, 14}));
    EXPECT_EQ(rowIds(1, 1), (std::vector<int>{21}));
    EXPECT_EQ(rowIds(1, 0), (std::vector<int>{20, 21}));
    // Built once: a later catalogue changes nothing.
    addCapa(15, 0);
    buildDetailRows(window());
    EXPECT_EQ(rowIds(0, 0), (std::vector<int>{13, 14}));
}

TEST_F(StatusPages, RowsWithoutPresetsOrLayout) {
    for (int i = 0; i < 230; ++i) addCapa(static_cast<uint16_t>(i), i % 3 == 2 ? 5 : static_cast<uint32_t>(i % 2));
    buildDetailRows(window());
    EXPECT_EQ(s_statusDetail.rowsBuilt, 0);  // no detail layout yet
    window().detailLayout.loaded = 1;
    buildDetailRows(window());
    // Pages 0 and 1 each take their records into group 0; page 5 is left out.
    EXPECT_EQ(s_statusDetail.rowCount[0][0], 77);
    EXPECT_EQ(s_statusDetail.rowCount[1][0], 77);
    EXPECT_EQ(s_statusDetail.rowCount[0][1], 0);
    // A page of 300 records stops at 200.
    resetStatusDetailPages();
    window().capaTable.clear();
    for (int i = 0; i < 300; ++i) addCapa(static_cast<uint16_t>(i), 0);
    buildDetailRows(window());
    EXPECT_EQ(s_statusDetail.rowCount[0][0], kDetailRowCapacity);
}

TEST_F(StatusPages, ScrollingRunsToTheLastFullPageOfLines) {
    for (int i = 0; i < 25; ++i) addCapa(static_cast<uint16_t>(i), 0);
    for (int i = 0; i < 18; ++i) addCapa(static_cast<uint16_t>(100 + i), 1);
    UILayout& l = window().detailLayout;
    l.loaded = 1;
    l.rects[0] = UILayoutRect{UILayout::hashName("StatWhole_Area"), 0, 10, 10, 300, 400};
    l.rectCount = 1;
    l.index[0] = UILayoutIndexEntry{UILayout::hashName("StatWhole_Area"), kLayoutIndexRect, 0};
    l.indexCount = 1;
    buildDetailRows(window());
    EXPECT_EQ(detailMaxScroll(0), 7);
    s_mousePos = {window().x + 20, window().y + kStatusPageTop + 20};
    for (int i = 0; i < 10; ++i) {
        s_wheel = -120;
        updateDetailPage(window(), 5);
    }
    EXPECT_EQ(s_statusDetail.detailScroll, 7);
    s_wheel = 120;
    updateDetailPage(window(), 5);
    EXPECT_EQ(s_statusDetail.detailScroll, 6);
    // Outside the list area the wheel does nothing.
    s_mousePos = {0, 0};
    updateDetailPage(window(), 5);
    EXPECT_EQ(s_statusDetail.detailScroll, 6);
    // Page 1 has 18 rows: it stays at 0.
    s_statusDetail.detailPage = 1;
    s_statusDetail.detailScroll = 0;
    EXPECT_EQ(detailMaxScroll(0), 0);
}

TEST_F(StatusPages, TheThumbFollowsTheScroll) {
    // 25 rows, 18 visible, a bar of 200 with 10-pixel arrows and a 5-pixel minimum piece.
    const DetailThumb top = detailThumb(200, 18, 10, 5, 25, 0);
    EXPECT_EQ(top.length, 18 * 200 / 25);
    EXPECT_EQ(top.top, 10);
    EXPECT_EQ(detailThumb(200, 18, 10, 5, 25, 7).top, 10 + (180 - 144));
    // Short lists: the thumb fills the bar and stays at the top.
    EXPECT_EQ(detailThumb(200, 18, 10, 5, 10, 3).length, 200);
    EXPECT_EQ(detailThumb(200, 18, 10, 5, 10, 3).top, 10);
    // At least three minimum pieces, at most the bar.
    EXPECT_EQ(detailThumb(200, 18, 10, 20, 1000, 0).length, 60);
    EXPECT_EQ(detailThumb(50, 18, 10, 20, 1000, 0).length, 50);
}

TEST_F(StatusPages, ArrowsSwapRowsInsideTheList) {
    for (uint16_t id : {1, 2, 3}) addCapa(id, 0);
    window().detailLayout.loaded = 1;
    for (int r = 0; r < kDetailLinesShown; ++r) detailButton(3 + r, 300, 30 * r);
    buildDetailRows(window());
    // Line 1's down arrow: rows 1 and 2 swap.
    clickAt(300, 30 + 10);
    updateDetailPage(window(), 5);
    EXPECT_EQ(rowIds(0, 0), (std::vector<int>{1, 3, 2}));
    // Line 1's up arrow: rows 0 and 1.
    clickAt(300, 30);
    updateDetailPage(window(), 5);
    EXPECT_EQ(rowIds(0, 0), (std::vector<int>{3, 1, 2}));
    // The first row's up arrow, the last row's down arrow and a line past the end: nothing.
    for (const auto& at : {std::pair{300, 0}, std::pair{300, 60 + 10}, std::pair{300, 90}, std::pair{300, 90 + 10}}) {
        clickAt(at.first, at.second);
        updateDetailPage(window(), 5);
        EXPECT_EQ(rowIds(0, 0), (std::vector<int>{3, 1, 2})) << at.second;
    }
}

TEST_F(StatusPages, NamesAreCutOnWholeCharactersToTheirColumn) {
    // Every byte 5 pixels wide: "..." is 15.
    auto measure = [](const char* t) { return static_cast<int>(std::strlen(t)) * 5; };
    char out[600];
    fitDetailName("ABCDEFGH", 40, measure, out, sizeof out);
    EXPECT_STREQ(out, "ABCDEFGH");  // exactly as wide: whole
    fitDetailName("ABCDEFGHI", 40, measure, out, sizeof out);
    EXPECT_STREQ(out, "ABCDE...");
    // A double-byte character that would cross the room is left out whole.
    fitDetailName("ABCD\x82\xa0XYZ", 40, measure, out, sizeof out);
    EXPECT_STREQ(out, "ABCD...");
    fitDetailName("ABC\x82\xa0XYZW", 40, measure, out, sizeof out);
    EXPECT_STREQ(out, "ABC\x82\xa0...");
    // A long name cut where far more would fit keeps at most 507 bytes before the dots.
    const std::string longName(800, 'n');
    fitDetailName(longName.c_str(), 700, [](const char* t) { return static_cast<int>(std::strlen(t)); }, out,
                  sizeof out);
    EXPECT_EQ(std::string(out), std::string(507, 'n') + "...");
}

TEST_F(StatusPages, ServerValuesStoreOnlyKnownIds) {
    setCapaValue(5, 2.5f);
    setCapaValue(1199, 1.0f);
    setCapaValue(1200, 9.0f);
    setCapaValue(-1, 9.0f);
    EXPECT_FLOAT_EQ(s_serverValueTable[5], 2.5f);
    EXPECT_FLOAT_EQ(s_serverValueTable[1199], 1.0f);
    clearCapaValues();
    EXPECT_FLOAT_EQ(s_serverValueTable[5], 0.0f);
}

// ---- Title page ----

void defineTitle(int id, uint16_t flags = 0, const char* name = "T") {
    TitleRecord& r = s_titleManager.m_records[id];
    std::memset(r.b, 0, sizeof r.b);
    writeU16LE(r.b, static_cast<uint16_t>(id));
    writeU16LE(r.b + 2726, flags);
    std::memcpy(r.b + 16, name, std::strlen(name));
}
void own(int slot, int id, int level) { s_hero.m_titles[slot] = {static_cast<uint8_t>(id), static_cast<uint8_t>(level)}; }
void ownNoTitles() {
    for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
}

class TitlePage : public StatusPages {
protected:
    void SetUp() override {
        StatusPages::SetUp();
        ownNoTitles();
        plat::setHeadless(true);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        setUpSystemLog(0, &text);
    }
    void TearDown() override {
        s_frameBox.Release();
        StatusPages::TearDown();
        testkit::resetUiState();
    }
    cTEXT text;
    // A layout with the name list's slots in two columns and the view button.
    static void listLayout() {
        UILayout& l = window().titleLayout;
        l.loaded = 1;
        char name[32];
        for (int i = 0; i < kTitleListSlots; ++i) {
            std::snprintf(name, sizeof name, "Title2_Area%d", i);
            l.rects[l.rectCount] = UILayoutRect{UILayout::hashName(name), 0, 10 + 150 * (i % 2), 20 * (i / 2), 140, 18};
            l.index[l.indexCount++] = {UILayout::hashName(name), kLayoutIndexRect, static_cast<uint16_t>(l.rectCount++)};
        }
        l.buttons[0] = UILayoutButton{UILayout::hashName("TitleOutput_Button"), 0, 1, {}};
        l.buttons[0].child[0].x = 300;
        l.buttons[0].child[0].y = 500;
        for (uint32_t& s : l.buttons[0].child[0].state) s = 0x7fffffff;
        l.buttonCount = 1;
        l.index[l.indexCount++] = {UILayout::hashName("TitleOutput_Button"), kLayoutIndexButton, 0};
    }
};

TEST_F(TitlePage, IconFramesByTheirPlaceInTheList) {
    const struct {
        int id;
        uint16_t frame;
    } cases[] = {{201, 0}, {217, 16}, {183, 17}, {3, 18}, {5, 39}, {219, 41}, {100, kNoTitleIcon}, {0, kNoTitleIcon}};
    for (const auto& c : cases) EXPECT_EQ(titleIconFrame(c.id), c.frame) << c.id;
}

TEST_F(TitlePage, OwnedDefinedTitlesInAscendingOrderAndTheStoredView) {
    defineTitle(40);
    defineTitle(7);
    defineTitle(200);
    own(0, 200, 3);
    own(1, 7, 9);
    own(2, 41, 1);  // no record: not listed
    own(3, 40, 2);
    s_clientConfig.flags = kConfigTitleIconGrid;
    listLayout();
    buildTitlePage(window());
    const StatusTitlePage& p = s_statusTitle;
    ASSERT_EQ(p.titleCount, 3);
    EXPECT_EQ(p.titleIds[0], 7);
    EXPECT_EQ(p.titleIds[1], 40);
    EXPECT_EQ(p.titleIds[2], 200);
    EXPECT_EQ(p.titleLevels[0], 9);
    EXPECT_EQ(p.titleIconView, 1);
    // Bits 9 and 10 reading 11 are not the grid.
    resetStatusTitlePage();
    s_clientConfig.flags = kConfigTitleViewBits;
    buildTitlePage(window());
    EXPECT_EQ(s_statusTitle.titleIconView, 0);
}

TEST_F(TitlePage, TheNameListScrollsByTitles) {
    for (int id = 1; id <= 30; ++id) {
        defineTitle(id);
        own(id - 1, id, 1);
    }
    listLayout();
    buildTitlePage(window());
    ASSERT_EQ(s_statusTitle.titleIconView, 0);
    EXPECT_EQ(titleMaxScroll(), 10);
    s_statusTitle.titleScroll = 10;
    // Slot 9 (second column, fifth row) shows title 30; slot 10 is past the list.
    const int x = window().x, y = window().y + kStatusPageTop;
    EXPECT_EQ(hitTestTitle(window(), x + 160, y + 80), 9);
    EXPECT_EQ(hitTestTitle(window(), x + 10, y + 100), -1);
    // Left and top edges belong to the slot.
    EXPECT_EQ(hitTestTitle(window(), x + 10, y), 0);
    EXPECT_EQ(hitTestTitle(window(), x + 9, y), -1);
    // The icon grid never scrolls: at most 100 titles are listed.
    s_statusTitle.titleIconView = 1;
    EXPECT_EQ(titleMaxScroll(), 0);
}

TEST_F(TitlePage, TheViewButtonSwitchesAndStoresTheView) {
    defineTitle(3);
    own(0, 3, 1);
    listLayout();
    s_clientConfig.flags = 0x1;
    buildTitlePage(window());
    s_statusTitle.titleScroll = 4;
    clickAt(300, 500);
    updateTitlePage(window(), 1);
    EXPECT_EQ(s_statusTitle.titleIconView, 1);
    EXPECT_EQ(s_statusTitle.titleScroll, 0);
    EXPECT_EQ(s_clientConfig.flags, 0x1 | kConfigTitleIconGrid);
    clickAt(300 + 18, 500);  // the default 18-pixel box ends before this
    updateTitlePage(window(), 1);
    EXPECT_EQ(s_statusTitle.titleIconView, 1);
    clickAt(317, 517);
    updateTitlePage(window(), 1);
    EXPECT_EQ(s_statusTitle.titleIconView, 0);
    EXPECT_EQ(s_clientConfig.flags, 0x1);
}

// The hovered title's tooltip names the level the hero gets: title 2 is measured by the
// stored level, every other by the effective one.
TEST_F(TitlePage, TheHoveredTooltipNamesTheLevelTheBonusGives) {
    testkit::useBareFrameBox(&text);
    s_hero.m_level = 250;
    s_hero.m_modLevel.timed = 60;  // effective 310
    listLayout();
    const struct {
        int id;
        bool levelBlock;  // shown when the active level falls short of the owned one
    } cases[] = {{2, true}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ownNoTitles();
        defineTitle(c.id);
        writeU16LE(s_titleManager.m_records[c.id].b + 2, 1);  // level x value
        writeU16LE(s_titleManager.m_records[c.id].b + 4, 100);
        own(0, c.id, 3);
        resetStatusTitlePage();
        buildTitlePage(window());
        s_mousePos = {window().x + 10, window().y + kStatusPageTop};
        s_frameBox.m_bActive = 0;
        drawTitlePage(window(), 1);
        ASSERT_TRUE(s_frameBox.m_bActive);
        const std::string tip = s_frameBox.m_pszText;
        // Level 3 needs 300: the stored 250 reaches level 2 only.
        EXPECT_EQ(tip.find("<c:LTYELLOW>2<n>") != std::string::npos, c.levelBlock) << tip;
        EXPECT_EQ(tip.find("<c:LTYELLOW>300<n>") != std::string::npos, c.levelBlock) << tip;
    }
}

TEST_F(TitlePage, RightClickActions) {
    defineTitle(5, 0, "Reborn");
    defineTitle(22, 0, "Crown");
    defineTitle(9, 1, "Menu");
    defineTitle(10, 0, "Plain");
    own(0, 5, 1);
    own(1, 9, 1);
    own(2, 10, 1);
    own(3, 22, 1);
    listLayout();
    buildTitlePage(window());
    const int x = window().x, y = window().y + kStatusPageTop;
    auto rightClick = [&](int slot) {
        s_mousePos = {x + 10 + 150 * (slot % 2), y + 20 * (slot / 2)};
        s_rightPressed = 1;
        updateTitlePage(window(), 1);
        s_rightPressed = 0;
    };
    PopupDesc menu;
    menu.frame = &s_frameBox;
    ASSERT_EQ(s_popupMenu.Init(menu), 1);
    // Title 5 (slot 0) while the hero's actor is not standing: line 1887, no box.
    s_pPlayerActor = nullptr;
    rightClick(0);
    EXPECT_EQ(s_systemLog.m_iCount, 1);
    EXPECT_FALSE(s_messageBox.m_bActive);
    // A standing actor (action 2) is refused the same way; a resting one (action 7) with no
    // upgrade points spent gets the confirmation box.
    cACTOR& hero = s_actors[3];
    hero.m_iAction = kActionStand;
    s_pPlayerActor = &hero;
    rightClick(0);
    EXPECT_EQ(s_systemLog.m_iCount, 2);
    EXPECT_FALSE(s_messageBox.m_bActive);
    hero.m_iAction = 7;
    rightClick(0);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_titleActionId, 5);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kTitleConfirmAnswer);
    s_messageBox.close();
    s_pPlayerActor = nullptr;
    resetActorTable();
    // Title 9 has flag bit 0: the one-entry menu at the mouse, remembering the title.
    rightClick(1);
    ASSERT_TRUE(s_popupMenu.m_bOpen);
    ASSERT_EQ(s_popupMenu.m_iCount, 1);
    EXPECT_EQ(s_popupMenu.m_pItems[0].id, 66);
    s_popupMenu.Close();
    EXPECT_EQ(s_titleActionId, 9);
    // Title 10: nothing.
    s_titleActionId = -1;
    rightClick(2);
    EXPECT_EQ(s_titleActionId, -1);
    // Title 22: the box whose first button answers 1104.
    rightClick(3);
    EXPECT_EQ(s_titleActionId, 22);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kTitleConfirmAnswer);
    s_popupMenu.Release();
}

}  // namespace

// ---- The detail page drawn from the demo window's files ----

namespace {

struct Drawn {
    std::string text;
    int left, top;
};
std::vector<Drawn> s_drawn;

class DetailPageDrawn : public statustest::StatusWindowTest {
protected:
    void SetUp() override {
        StatusWindowTest::SetUp();
        resetStatusDetailPages();
        installStatusDetailPages();
        resetWorldMessageState();
        s_drawn.clear();
        plat::observeDrawnText([](const plat::DrawnText& d) {
            s_drawn.push_back({std::string(d.text, static_cast<size_t>(d.length)), d.left, d.top});
        });
    }
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        setStatusPage(2, {});
        resetStatusDetailPages();
        resetWorldMessageState();
        StatusWindowTest::TearDown();
    }
    // The texts drawn with their left and top, in order.
    static std::vector<std::string> drawnAt(int left, int top) {
        std::vector<std::string> out;
        for (const Drawn& d : s_drawn)
            if (d.top == top && (left < 0 || d.left == left)) out.push_back(d.text);
        return out;
    }
};

TEST_F(DetailPageDrawn, RowsShowNamesServerValuesAndFixedValuesInTheirColumns) {
    openIntegratedStatus();
    ASSERT_TRUE(isIntegratedStatusOpen());
    s_integratedStatus.tab = 2;  // group 1: the preset's ids 1..9 in order
    setCapaValue(1, 12.5f);
    setCapaValue(3, -0.25f);
    drawIntegratedStatus();
    const int x = s_integratedStatus.x, top = s_integratedStatus.y + kStatusPageTop;
    // Line 0 (id 1): no name text, its value, no fixed value; line 2 (id 3): fixed value 5.
    EXPECT_EQ(drawnAt(x + 16, top + 51), std::vector<std::string>{"-"});
    const std::vector<std::string> line0 = drawnAt(-1, top + 51);
    EXPECT_NE(std::find(line0.begin(), line0.end(), "12.5"), line0.end());
    EXPECT_NE(std::find(line0.begin(), line0.end(), "-"), line0.end());
    const std::vector<std::string> line2 = drawnAt(-1, top + 51 + 44);
    EXPECT_NE(std::find(line2.begin(), line2.end(), "-0.2"), line2.end());
    EXPECT_NE(std::find(line2.begin(), line2.end(), "5"), line2.end());
    // Lines past the group's nine rows: an empty name, "-" in both value columns.
    const std::vector<std::string> line9 = drawnAt(-1, top + 51 + 22 * 9);
    EXPECT_EQ(std::count(line9.begin(), line9.end(), "-"), 2);
}

// The pages take their words from the status texts the language file fills: a capa's name
// by its id, the column heads from the stat lines and the title page's subtitle from the
// title lines, each list in file order.
TEST_F(DetailPageDrawn, KeyedStatusTextsNameTheRowsHeadsAndSubtitle) {
    ASSERT_TRUE(applyStatusText(kCategoryStatusDetails, 1, "Power", 5));
    for (const char* head : {"h0", "h1", "Value", "Fixed"})
        ASSERT_TRUE(applyStatusText(kCategoryStatusLines, kStatusLineStat, head, std::strlen(head)));
    for (const char* line : {"help", "Owned titles"})
        ASSERT_TRUE(applyStatusText(kCategoryStatusLines, kStatusLineTitle, line, std::strlen(line)));
    openIntegratedStatus();
    ASSERT_TRUE(isIntegratedStatusOpen());
    s_integratedStatus.tab = 2;  // group 1: the preset's ids 1..9 in order
    drawIntegratedStatus();
    const int x = s_integratedStatus.x, top = s_integratedStatus.y + kStatusPageTop;
    EXPECT_EQ(drawnAt(x + 16, top + 51), std::vector<std::string>{"Power"});
    auto drawn = [](const char* t) {
        return std::any_of(s_drawn.begin(), s_drawn.end(), [&](const Drawn& d) { return d.text == t; });
    };
    EXPECT_TRUE(drawn("Value"));
    EXPECT_TRUE(drawn("Fixed"));
    installStatusTitlePage();
    s_drawn.clear();
    s_integratedStatus.tab = kStatusTabTitle;
    drawIntegratedStatus();
    EXPECT_TRUE(drawn("Owned titles"));
    setStatusPage(kStatusTabTitle, {});
    resetStatusTitlePage();
}

// The order the player gives the rows with the arrows is kept for the whole run: the way
// back to character select leaves it as it was.
TEST_F(DetailPageDrawn, RowOrderOutlastsTheWayBackToCharacterSelect) {
    openIntegratedStatus();
    s_integratedStatus.tab = 2;  // group 1: the preset's ids 1..9 in order
    drawIntegratedStatus();
    const int x = s_integratedStatus.x + 304, top = s_integratedStatus.y + kStatusPageTop;
    click(x + 1, top + 59 + 22 + 1);  // line 1's down arrow: ids 2 and 3 trade places
    const auto groupIds = [] {
        std::vector<int> ids;
        for (int i = 0; i < s_statusDetail.rowCount[0][1]; ++i)
            ids.push_back(s_integratedStatus.capaTable.records[s_statusDetail.rows[0][1][i]].id);
        return ids;
    };
    ASSERT_EQ(groupIds(), (std::vector<int>{1, 3, 2, 4, 5, 6, 7, 8, 9}));

    resetForNextCharacter();
    frame(0, 0);  // the window sees its panel gone and closes
    openIntegratedStatus();
    ASSERT_TRUE(isIntegratedStatusOpen());
    s_integratedStatus.tab = 2;
    s_drawn.clear();
    drawIntegratedStatus();
    EXPECT_EQ(groupIds(), (std::vector<int>{1, 3, 2, 4, 5, 6, 7, 8, 9}));
    // Id 3's fixed value 5 is printed on line 1.
    const std::vector<std::string> line1 = drawnAt(-1, top + 51 + 22);
    EXPECT_EQ(std::count(line1.begin(), line1.end(), "5"), 1);
}

// Every line's two arrows are drawn, the up arrow of each row as well as the down arrow.
TEST_F(DetailPageDrawn, EveryLineShowsBothArrows) {
    openIntegratedStatus();
    s_integratedStatus.tab = 2;
    surface->clear(0);
    drawIntegratedStatus();
    const int x = s_integratedStatus.x + 304, top = s_integratedStatus.y + kStatusPageTop;
    for (int r = 0; r < kDetailLinesShown; ++r)
        for (int arrowY : {49 + 22 * r, 59 + 22 * r})
            EXPECT_EQ(surface->count(x, top + arrowY, x + 4, top + arrowY + 4, statustest::kInk), 16)
                << "line " << r << " at " << arrowY;
}

TEST_F(DetailPageDrawn, WithoutItsLayoutThePageShowsADash) {
    openIntegratedStatus();
    s_integratedStatus.detailLayout.release();
    s_integratedStatus.tab = 3;
    drawIntegratedStatus();
    EXPECT_EQ(drawnAt(s_integratedStatus.x + 16, s_integratedStatus.y + kStatusPageTop),
              std::vector<std::string>{"-"});
}

}  // namespace

// ---- The title page over the window's openings ----

namespace {

class TitlePageOpenings : public statustest::StatusWindowTest {
protected:
    void SetUp() override {
        StatusWindowTest::SetUp();
        resetStatusTitlePage();
        installStatusTitlePage();
        s_titleManager.clear();
        ownNoTitles();
    }
    void TearDown() override {
        setStatusPage(kStatusTabTitle, {});
        resetStatusTitlePage();
        s_titleManager.clear();
        StatusWindowTest::TearDown();
    }
    static void showTitlePage() {
        openIntegratedStatus();
        ASSERT_TRUE(isIntegratedStatusOpen());
        s_integratedStatus.tab = kStatusTabTitle;
        drawIntegratedStatus();
    }
};

// A title earned while the client runs shows at the window's next opening, and after a return
// to the character list the page lists the new character's titles, not the first one's.
TEST_F(TitlePageOpenings, EachOpeningTakesTheHerosTitlesAgain) {
    for (int id : {3, 7, 9}) defineTitle(id);
    own(0, 7, 1);
    showTitlePage();
    ASSERT_EQ(s_statusTitle.titleCount, 1);
    openIntegratedStatus();  // the toggle closes it
    own(1, 3, 2);
    showTitlePage();
    ASSERT_EQ(s_statusTitle.titleCount, 2);
    EXPECT_EQ(s_statusTitle.titleIds[0], 3);
    EXPECT_EQ(s_statusTitle.titleLevels[0], 2);
    EXPECT_EQ(s_statusTitle.titleIds[1], 7);
    openIntegratedStatus();
    ownNoTitles();
    own(0, 9, 4);
    showTitlePage();
    ASSERT_EQ(s_statusTitle.titleCount, 1);
    EXPECT_EQ(s_statusTitle.titleIds[0], 9);
}

}  // namespace
