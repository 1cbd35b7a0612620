// The quest journal (panel 4): its layout and toggle; the story tree that ends at the hero's
// present quest and never shows parts or chapters past the hero's; the side-quest and
// category lists with the filter and their scroll ranges; clicks on tabs, slot rows and
// folders; the quest-slot message reopening it on the changed slot; the give-up question and
// its request 0x106a byte for byte on loopback.
#include "client/panels/quest_journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hero/party_links.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/net/messages/party_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/quest_journal_lists.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "testkit/chat_message_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_minimap.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/panels/drawn_texts.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/data/quest_record_at.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"

namespace {

using journal_lists::ListRow;
using testkit::Frame;

// The demo data's sizes: a window 340 wide and view-button plates of 64 x 16, which keep the
// filter's box (80 pixels in from the right) clear of the third view button (192 in).
constexpr int kW90 = 340, kH90 = 478, kH72 = 20, kH13 = 20;
constexpr int kViewPlateW = 64, kViewPlateH = 16;
constexpr uint16_t kNone = 0xFFFF;

class QuestJournalTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetPanelManager();
        resetQuestJournal();
        resetHoverState();
        resetInputDevice();
        initPanelWidgets();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        messages.assign(3000, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        for (const auto& [n, t] : std::vector<std::pair<int, const char*>>{
                 {2255, "here"}, {1844, "done"}, {2254, "open"}, {1335, "Side"}, {2256, "Share"}, {436, "Give up?"}}) {
            messages[n] = const_cast<char*>(t);
        }
        std::vector<testkit::SolidFrame> one(260, testkit::SolidFrame{1, 1, 0});
        one[0] = one[1] = one[2] = {40, 20, 0x1111};
        one[13] = {kW90, kH13, 0};
        one[189] = one[190] = {kViewPlateW, kViewPlateH, 0x2222};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), one));
        std::vector<testkit::SolidFrame> two(200, testkit::SolidFrame{8, 8, 0});
        two[90] = {kW90, kH90, 0};
        two[72] = two[75] = two[78] = {10, kH72, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), two));
        resetQuestTables();
        g_questTables[0].allocate(12);
        g_questTables[1].allocate(4);
        g_chapterManager.reset();
        for (uint32_t& q : s_hero.m_quests) q = 0;
        for (uint16_t& t : s_hero.m_timers) t = kNone;
        s_hero.m_chapterProgress[0] = s_hero.m_chapterProgress[1] = kNone;
        installPanelManager();
        connect();
    }
    void TearDown() override {
        resetPanelManager();
        resetQuestJournal();
        resetNpcQuestShopServices();
        resetQuestTables();
        g_chapterManager.reset();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
        HeroNetTest::TearDown();
    }

    // A listed quest: map 5, every job, any level, no upper level.
    static QuestRecord& quest(int table, int index, const char* name, int kind, int chapter = 0, int part = 0,
                              uint16_t flags = 0) {
        QuestRecord& q = questAt(table, static_cast<uint32_t>(index));
        std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "%s", name);
        writeU16LE(q.b + 378, static_cast<uint16_t>(kind));
        writeU16LE(q.b + 626, 5);
        writeU16LE(q.b + 622, 0);
        writeU16LE(q.b + 624, 1000);
        writeU32LE(q.b + 758, 0xFFFFFFFFu);
        writeU16LE(q.b + 762, static_cast<uint16_t>(3 | flags | (chapter << 6)));
        writeU16LE(q.b + 764, static_cast<uint16_t>(part));
        return q;
    }
    static void chapter(int c, const char* title, std::initializer_list<const char*> parts) {
        if (g_chapterManager.m_count < static_cast<uint32_t>(c + 1)) g_chapterManager.m_count = static_cast<uint32_t>(c + 1);
        std::snprintf(reinterpret_cast<char*>(g_chapterManager.m_chapters[c] + 4), 64, "%s", title);
        int p = 0;
        for (const char* t : parts) std::snprintf(reinterpret_cast<char*>(g_chapterManager.m_chapters[c] + 4164 + 64 * p++), 64, "%s", t);
    }
    static uint32_t slotWord(int table, int index, int step = 0) {
        return 1u | (static_cast<uint32_t>(table) << 1) | (static_cast<uint32_t>(step) << 3) | (static_cast<uint32_t>(index) << 7);
    }
    static std::vector<std::string> rowTexts() {
        std::vector<ListRow> rows;
        journal_lists::buildRows(rows);
        std::vector<std::string> out;
        for (const ListRow& r : rows) out.push_back(r.text);
        return out;
    }
    void frame(int x, int y, bool click) {
        drawQuestJournal();
        s_mousePos.x = x;
        s_mousePos.y = y;
        s_leftClick = s_leftPressed = click ? 1 : 0;
        updateQuestJournal();
        s_leftClick = s_leftPressed = 0;
    }

    // One frame of the open journal as the play frame runs it: drawn, then updated.
    static void journalFrame() {
        drawQuestJournal();
        updateQuestJournal();
    }
    // The player's clicks on the journal, through the real pointer and buttons.
    // A tab along the top (tabs 0 to 2).
    static void chooseTab(hudtest::RealMouse& hand, int tab) {
        const int t = (kW90 - 14) / 3;
        hand.click(s_questJournal.originX + 8 + tab * (t + 2) + 5, s_questJournal.originY + 6);
        ASSERT_EQ(s_questJournal.tab, tab);
    }
    // A view's button in tab 2.
    static void chooseView(hudtest::RealMouse& hand, int view) {
        ButtonRect r{};
        ASSERT_EQ(s_tabButtons.GetButtonRect(view, &r), 1);
        hand.click(r.left, r.top);
        ASSERT_EQ(s_questJournal.view, view);
    }
    // The filter's row: a click on the closed box opens the list, then a click on the row
    // picks it (the first row lies where the closed box was, the others below it).
    static void chooseFilter(hudtest::RealMouse& hand, int filter) {
        const cDROPDOWN& f = s_questJournal.filter;
        hand.click(f.m_iLeft + 5, f.m_iTop + 5);
        ASSERT_TRUE(f.m_bOpen);
        hand.click(f.m_iLeft + 5, f.m_iTop + filter * f.Pitch() + f.Pitch() / 2);
        ASSERT_FALSE(f.m_bOpen);
    }
    // A category folder clicked open or shut until it shows as wanted.
    static void foldCategory(hudtest::RealMouse& hand, int row, int expanded) {
        const QuestJournal& j = s_questJournal;
        if (j.categoryExpanded[row] == expanded) return;
        hand.frame();  // the rows where the last frame drew them
        ASSERT_LT(static_cast<size_t>(row), j.categoryRows.size());
        const JournalHitRect r = j.categoryRows[row];
        hand.click(r.x0 + 2, r.y0 + 2);
        ASSERT_EQ(j.categoryExpanded[row], expanded);
    }
    static void foldChapter(hudtest::RealMouse& hand, int row) {
        const QuestJournal& j = s_questJournal;
        hand.frame();  // the rows where the last frame drew them
        ASSERT_LT(static_cast<size_t>(row), j.chapterRows.size());
        const JournalHitRect r = j.chapterRows[row].rect;
        hand.click(r.x0 + 2, r.y0 + 2);
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::vector<char*> messages;
};

TEST_F(QuestJournalTest, OpensDockedRightAndTogglesClosed) {
    quest(1, 0, "Errand", 0);
    quest(0, 3, "Story", 3, 1, 1);
    s_hero.m_quests[0] = slotWord(1, 0);
    s_hero.m_quests[2] = slotWord(0, 3);
    openQuestJournal();
    ASSERT_EQ(s_currentPanel, kPanelQuestJournal);
    EXPECT_EQ(std::vector<int>(s_panelRect, s_panelRect + 4), (std::vector<int>{800 - kW90, 0, 800, kH13 + kH90}));
    const QuestJournal& j = s_questJournal;
    EXPECT_EQ(j.originX, 800 - kW90);
    EXPECT_EQ(j.originY, kH13);
    EXPECT_EQ(j.tab, 0);
    // The story quest is the first slot's quest of the first table.
    EXPECT_EQ(j.storyQuest, 3);
    EXPECT_EQ(j.selectedStoryQuest, 3);
    EXPECT_EQ(j.chapterExpanded[31], 1);
    EXPECT_EQ(j.partExpanded[5][31], 1);
    EXPECT_EQ(j.list.y1 - j.list.y0, 340);
    EXPECT_EQ(journalVisibleRows(), 16);
    EXPECT_EQ(j.filter.m_items.size(), 3u);
    openQuestJournal();
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

TEST_F(QuestJournalTest, TheStoryTreeEndsAtTheHerosQuest) {
    chapter(0, "Dawn", {"1. Arrival", "02. Road", "3.No blank"});
    chapter(1, "Ash", {"1. Start", "2. Later"});
    chapter(2, "Never", {"1. Hidden"});
    quest(0, 0, "First", 3, 1, 1);
    quest(0, 1, "Gated", 3, 1, 1);
    writeU16LE(questAt(0, 1u).b + 628, 1);  // stands outside the story tree
    quest(0, 2, "Second", 3, 1, 2);
    quest(0, 3, "Before", 3, 2, 1);
    quest(0, 4, "Present", 3, 2, 1);
    quest(0, 5, "After", 3, 2, 1);
    quest(0, 6, "LaterPart", 3, 2, 2);
    quest(0, 7, "LaterChapter", 3, 3, 1);
    s_hero.m_quests[1] = slotWord(0, 4);
    s_hero.m_chapterProgress[0] = 1;
    s_hero.m_chapterProgress[1] = 0;
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"CHAPTER 1 Dawn", "PART 1 Arrival", "First", "PART 2 Road", "Second",
                                                    "PART 3 No blank", "CHAPTER 2 Ash", "PART 1 Start", "Before",
                                                    "Present (here)"}));
    EXPECT_EQ(s_questJournal.scroll.m_iTotal, 10);
    // A folded chapter hides its parts and quests, and the range follows.
    foldChapter(hand, 0);
    ASSERT_EQ(s_questJournal.chapterExpanded[0], 0);
    EXPECT_EQ(s_questJournal.scroll.m_iTotal, 5);
    // A hero outside the story shows nothing.
    s_hero.m_chapterProgress[1] = kNone;
    recomputeJournalScrollRange();
    EXPECT_TRUE(rowTexts().empty());
    EXPECT_EQ(s_questJournal.scroll.m_iTotal, 0);
}

// The journal names the map of the quest's client where it names one: the first entry of step
// 0's map list, not a step's client NPC number. Without that list the story view's detail box
// names the quest's map, and the client line of tabs 0 and 1 the client's text alone.
TEST_F(QuestJournalTest, TheJournalNamesTheMapOfStepZerosClient) {
    resetMapList();
    for (const auto& [map, name] : {std::pair{5, "QuestMap"}, std::pair{7, "ClientMap"}, std::pair{9, "NpcNumber"}}) {
        s_mapList[map].id = static_cast<uint16_t>(map);
        std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
    }
    chapter(0, "Dawn", {"1. Arrival"});
    QuestRecord& q = quest(0, 0, "Present", 3, 1, 1);
    for (int step : {0, 1}) {
        q.scripts[step].clientNpc = 9;
        q.scripts[step].clientText = step == 0 ? "Ask the elder" : "Report back";
    }
    s_hero.m_quests[0] = slotWord(0, 0);
    s_hero.m_chapterProgress[0] = s_hero.m_chapterProgress[1] = 0;
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    ASSERT_EQ(s_questJournal.view, kJournalStoryTree);
    for (const auto& [fields, shown] : {std::pair{std::vector<uint16_t>{7, 9}, "ClientMap"},
                                        std::pair{std::vector<uint16_t>{}, "QuestMap"}}) {
        SCOPED_TRACE(shown);
        q.scripts[0].fields = fields;
        paneltest::DrawnTexts drawn;
        drawQuestJournal();
        EXPECT_GT(drawn.height(shown), 0);
        EXPECT_EQ(drawn.height("NpcNumber"), -1);
    }
    // The story quest's step in tab 1, at step 0 and at a later step.
    chooseTab(hand, 1);
    for (int step : {0, 1}) {
        s_hero.m_quests[0] = slotWord(0, 0, step);
        const char* client = q.scripts[step].clientText.c_str();
        for (const bool listed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "step " << step << (listed ? ", client's map listed" : ", no list"));
            q.scripts[0].fields = listed ? std::vector<uint16_t>{7, 9} : std::vector<uint16_t>{};
            paneltest::DrawnTexts drawn;
            drawQuestJournal();
            EXPECT_GT(drawn.height(client), 0);
            EXPECT_EQ(drawn.height("ClientMap") > 0, listed);
            EXPECT_EQ(drawn.height("NpcNumber"), -1);
            EXPECT_EQ(drawn.height("QuestMap"), -1);
        }
    }
    resetMapList();
}

TEST_F(QuestJournalTest, ChaptersPastTheTableAreNotListed) {
    chapter(0, "Only", {"1. One"});
    s_hero.m_chapterProgress[0] = 40;  // past the table and past 32
    s_hero.m_chapterProgress[1] = 0;
    openQuestJournal();
    switchJournalTab(2);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"CHAPTER 1 Only", "PART 1 One"}));
}

TEST_F(QuestJournalTest, SideQuestsFollowTheTestsAndTheFilter) {
    quest(0, 0, "Done", 0);
    quest(0, 1, "Open", 0);
    quest(1, 0, "Taken", 0);
    writeU16LE(quest(0, 2, "NoMap", 0).b + 626, 0xFFFF);
    quest(0, 3, "Unlisted", 0, 0, 0, 0x20);
    writeU16LE(quest(0, 4, "TooHigh", 0).b + 622, 900);
    quest(0, 5, "InStory", 0, 1, 0);
    quest(0, 6, "Category", 1);
    s_hero.setQuestDone(0, 0);
    s_hero.m_quests[3] = slotWord(1, 0);
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    chooseView(hand, kJournalSideQuests);
    const struct {
        int filter;
        std::vector<std::string> rows;
        int range;
    } cases[] = {
        {kJournalAll,
         {"Side <c:RED>(Share 33%)<n>", "Done (<c:128,128,128>done<n>)", "Open (<c:255,255,255>open<n>)", "Taken (<c:0,255,0>here<n>)"}, 4},
        {kJournalNotDone, {"Side <c:RED>(Share 33%)<n>", "Open (<c:255,255,255>open<n>)", "Taken (<c:0,255,0>here<n>)"}, 3},
        {kJournalDone, {"Side <c:RED>(Share 33%)<n>", "Done (<c:128,128,128>done<n>)"}, 2},
        // "all" picked back by a click on its row.
        {kJournalAll,
         {"Side <c:RED>(Share 33%)<n>", "Done (<c:128,128,128>done<n>)", "Open (<c:255,255,255>open<n>)", "Taken (<c:0,255,0>here<n>)"}, 4},
    };
    for (const auto& c : cases) {
        chooseFilter(hand, c.filter);
        ASSERT_EQ(s_questJournal.filter.m_iSelected, c.filter);
        EXPECT_EQ(rowTexts(), c.rows) << c.filter;
        EXPECT_EQ(s_questJournal.scroll.m_iTotal, c.range) << c.filter;
    }
}

TEST_F(QuestJournalTest, NoSideQuestsShowsNoShareAndADoneFilterSpansOneRow) {
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    chooseView(hand, kJournalSideQuests);
    chooseFilter(hand, kJournalDone);
    ASSERT_EQ(s_questJournal.filter.m_iSelected, kJournalDone);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Side <c:RED>(Share 0%)<n>"}));
    EXPECT_EQ(s_questJournal.scroll.m_iTotal, 1);
}

TEST_F(QuestJournalTest, CategoryRangesByFoldAndFilter) {
    quest(0, 0, "A1", 1);
    quest(1, 1, "A2", 1);
    quest(0, 2, "B1", 2);
    quest(0, 3, "Side", 0);
    s_hero.setQuestDone(1, 1);
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    chooseView(hand, kJournalCategories);
    const struct {
        int root, first, second, filter, range;
    } cases[] = {{1, 1, 1, kJournalAll, 6}, {0, 1, 1, kJournalAll, 3}, {1, 0, 1, kJournalAll, 4},
                 {1, 1, 1, kJournalNotDone, 5}, {1, 1, 1, kJournalDone, 4}, {1, 1, 1, kJournalAll, 6}};
    for (const auto& c : cases) {
        // The sub-folders are reached with the root open; the root is folded last.
        foldCategory(hand, 0, 1);
        foldCategory(hand, 1, c.first);
        foldCategory(hand, 2, c.second);
        foldCategory(hand, 0, c.root);
        chooseFilter(hand, c.filter);
        ASSERT_EQ(s_questJournal.filter.m_iSelected, c.filter);
        // The option's click does not reach the folder rows its list covered.
        EXPECT_EQ(std::vector<int>(s_questJournal.categoryExpanded, s_questJournal.categoryExpanded + 3),
                  (std::vector<int>{c.root, c.first, c.second}));
        EXPECT_EQ(s_questJournal.scroll.m_iTotal, c.range) << c.root << c.first << c.second << c.filter;
    }
    EXPECT_EQ(s_questJournal.category1Total, 2);
    EXPECT_EQ(s_questJournal.category1Done, 1);
    EXPECT_EQ(s_questJournal.category2Total, 1);
}

// With the list scrolled past the root folder, the first folder shown is category 1's, and
// its click folds category 1, not the root.
TEST_F(QuestJournalTest, AFolderClickedInAScrolledListFoldsItsOwnCategory) {
    for (int i = 0; i < 4; ++i) quest(1, i, "A", 1);
    for (int i = 0; i < 12; ++i) quest(0, i, "B", 2);
    openQuestJournal();
    const QuestJournal& j = s_questJournal;
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    chooseView(hand, kJournalCategories);
    // The scroll bar's lower arrow (placed by its entry's offset), one row down.
    ButtonRect arrow{};
    ASSERT_EQ(s_questJournal.scroll.m_arrows.GetButtonRect(kScrollArrowDown, &arrow), 1);
    const cBUTTONGROUP& arrows = s_questJournal.scroll.m_arrows;
    const ButtonEntry& down = arrows.m_pEntries[arrows.FindIndex(kScrollArrowDown)];
    hand.click(arrow.left + down.m_iOffsetX, arrow.top + down.m_iOffsetY);
    ASSERT_EQ(j.scroll.m_iPosition, 1);
    hand.frame();  // the rows drawn from the new position
    hand.click(j.list.x0 + 25, j.list.y0 + 14);
    EXPECT_EQ(std::vector<int>(j.categoryExpanded, j.categoryExpanded + 3), (std::vector<int>{1, 0, 1}));
}

TEST_F(QuestJournalTest, ClicksOnSlotsTabsAndFolders) {
    chapter(0, "Dawn", {"1. Arrival"});
    quest(0, 0, "Errand", 0);
    quest(0, 1, "Story", 3, 1, 1);
    s_hero.m_quests[1] = slotWord(0, 0);
    s_hero.m_quests[4] = slotWord(0, 1);
    s_hero.m_chapterProgress[0] = s_hero.m_chapterProgress[1] = 0;
    openQuestJournal();
    const QuestJournal& j = s_questJournal;
    frame(0, 0, false);
    EXPECT_EQ(j.selectedSlot, 1);
    // The second active row holds slot 4, a story quest: the story tab.
    frame(j.originX + 40, j.originY + kH72 + 14 + 20 + 5, true);
    EXPECT_EQ(j.selectedSlot, 4);
    EXPECT_EQ(j.tab, 1);
    // Tab 2 and the story tree's chapter folder.
    const int t = (kW90 - 14) / 3;
    frame(j.originX + 8 + 2 * (t + 2) + 5, j.originY + 6, true);
    ASSERT_EQ(j.tab, 2);
    EXPECT_EQ(s_tabButtons.IsChecked(kJournalStoryTree), 1);
    frame(0, 0, false);
    ASSERT_FALSE(j.chapterRows.empty());
    const JournalHitRect r = j.chapterRows[0].rect;
    frame(r.x0 + 2, r.y0 + 2, true);
    EXPECT_EQ(j.chapterExpanded[0], 0);
    // A slot that is no longer active is dropped, and the first active slot takes its place.
    s_hero.m_quests[4] = 0;
    frame(0, 0, false);
    EXPECT_EQ(j.selectedSlot, 1);
}

TEST_F(QuestJournalTest, TabTwoIsDrawnInTheBoldFaceAndTheHudKeepsItsPlainOne) {
    quest(0, 0, "Errand", 0);
    s_hero.m_quests[0] = slotWord(0, 0);
    openQuestJournal();
    paneltest::DrawnTexts drawn;
    const int hudHeight = hudText().m_iFontHeight;
    drawQuestJournal();
    const int plain = drawn.height("Errand");
    ASSERT_GT(plain, 0) << "tab 0 lists the slot";
    {
        hudtest::RealMouse hand(journalFrame);
        ASSERT_TRUE(hand.ok());
        chooseTab(hand, 2);
        chooseView(hand, kJournalSideQuests);
    }
    drawn.clear();
    drawQuestJournal();
    EXPECT_GT(drawn.height("Errand"), plain) << "the side-quest row is drawn bold";
    EXPECT_EQ(hudText().m_iFontHeight, hudHeight);
}

TEST_F(QuestJournalTest, TheFilterTakesTheMouseOnlyInTheViewsThatDrawIt) {
    quest(0, 0, "Errand", 0);
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    const JournalHitRect d = s_questJournal.dropRect;
    const struct {
        int view;
        bool opens;
    } cases[] = {{kJournalCategories, true}, {kJournalStoryTree, false}, {kJournalSideQuests, true}};
    for (const auto& c : cases) {
        chooseView(hand, c.view);
        hand.click(d.x0 + 5, d.y0 + 5);
        EXPECT_EQ(s_questJournal.filter.m_bOpen != 0, c.opens) << c.view;
        // A second click on the box shuts the list again.
        if (s_questJournal.filter.m_bOpen) hand.click(d.x0 + 5, d.y0 + 5);
        ASSERT_FALSE(s_questJournal.filter.m_bOpen);
    }
}

// In the views that show the filter, each view button takes a click anywhere on it and the
// filter stays shut: the filter's box lies beside the buttons, not over them.
TEST_F(QuestJournalTest, TheViewButtonsTakeTheirClicksBesideTheFilter) {
    quest(0, 0, "Errand", 0);
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    chooseTab(hand, 2);
    const cDROPDOWN& f = s_questJournal.filter;
    for (int from : {kJournalSideQuests, kJournalCategories}) {
        for (int to : {kJournalStoryTree, kJournalSideQuests, kJournalCategories}) {
            ButtonRect r{};
            ASSERT_EQ(s_tabButtons.GetButtonRect(to, &r), 1);
            EXPECT_TRUE(r.right < f.m_iLeft || r.bottom < f.m_iTop || r.top > f.m_iBottom) << to;
            for (const auto& [x, y] : {std::pair{r.left, r.top}, std::pair{r.right, r.bottom}}) {
                chooseView(hand, from);
                hand.click(x, y);
                EXPECT_EQ(s_questJournal.view, to) << from << " to " << to << " at " << x;
                EXPECT_FALSE(f.m_bOpen) << from << " to " << to << " at " << x;
            }
        }
    }
}

TEST_F(QuestJournalTest, TheQuestSlotMessageReopensAnOpenJournalOnTheSlot) {
    chapter(0, "Dawn", {"1. Arrival"});
    quest(0, 0, "Errand", 0);
    quest(0, 1, "Story", 3, 1, 1);
    s_hero.m_quests[0] = slotWord(0, 0);
    s_hero.m_chapterProgress[0] = s_hero.m_chapterProgress[1] = 0;
    nettest::deliverFrame(testkit::makeQuestSlot(3, slotWord(0, 1), 90));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    openQuestJournal();
    {
        hudtest::RealMouse hand(journalFrame);
        ASSERT_TRUE(hand.ok());
        chooseTab(hand, 2);
        foldChapter(hand, 0);
    }
    ASSERT_EQ(s_questJournal.chapterExpanded[0], 0);
    nettest::deliverFrame(testkit::makeQuestSlot(3, slotWord(0, 1, 1), 60));
    ASSERT_EQ(s_currentPanel, kPanelQuestJournal);
    EXPECT_EQ(s_questJournal.chapterExpanded[0], 1);
    EXPECT_EQ(s_questJournal.selectedSlot, 3);
    EXPECT_EQ(s_questJournal.tab, 1);
    EXPECT_EQ(s_hero.m_timers[3], 60);
}

// The give-up button holds the mouse only while the pointer is on it: once the pointer has
// passed over it and left, the mouse is free again for the journal, the HUD and the world.
TEST_F(QuestJournalTest, TheGiveUpButtonLetsTheMouseGoOnceThePointerLeavesIt) {
    quest(0, 9, "Droppable", 0, 0, 0, 0x04);
    s_hero.m_quests[2] = slotWord(0, 9, 3);
    openQuestJournal();
    selectQuestSlot(2);
    ButtonRect giveUp{};
    ASSERT_EQ(s_panelButtons.GetButtonRect(1, &giveUp), 1);
    s_mousePos = {giveUp.left + 2, giveUp.top + 2};
    updateQuestJournal();
    EXPECT_NE(s_hoverOwner, kHoverNone);
    s_mousePos = {giveUp.left - 40, giveUp.top - 40};
    updateQuestJournal();
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

// The quest under the give-up button ends while the pointer rests on the button (the server's
// quest end, or all six slots sent again): the button goes with the quest and so does its
// hold on the mouse, and the journal's tabs take clicks again.
TEST_F(QuestJournalTest, AQuestEndedUnderThePointerLetsTheGiveUpButtonsHoldGo) {
    installPartyLinks();
    quest(1, 2, "Sticky", 0);
    quest(0, 9, "Droppable", 0, 0, 0, 0x04);
    const struct {
        const char* what;
        Frame ending;
    } cases[] = {
        {"the quest's end (0x11cc)", testkit::makeQuestEnd(2, 0)},
        {"the six slots (0x11a0)", testkit::makeQuestSlots({slotWord(1, 2), 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_hero.m_quests[0] = slotWord(1, 2);
        s_hero.m_quests[2] = slotWord(0, 9, 3);
        closeCurrentPanel();
        openQuestJournal();
        hudtest::RealMouse hand(journalFrame);
        ASSERT_TRUE(hand.ok());
        chooseTab(hand, 0);
        selectQuestSlot(2);
        ButtonRect giveUp{};
        ASSERT_EQ(s_panelButtons.GetButtonRect(1, &giveUp), 1);
        hand.moveTo(giveUp.left + 2, giveUp.top + 2);
        ASSERT_NE(s_hoverOwner, kHoverNone) << "the button holds the mouse under the pointer";
        nettest::deliverFrame(c.ending);
        ASSERT_EQ(s_hero.m_quests[2] & 1, 0u);
        hand.frame();
        EXPECT_EQ(s_hoverOwner, kHoverNone);
        chooseTab(hand, 2);
    }
    resetPartyServices();
}

// The give-up button is drawn under the step of tabs 0 and 1 only: in tab 2 the detail box
// covers its place, and a click there neither holds the mouse nor asks to give up the quest
// of the slot the tab does not show.
TEST_F(QuestJournalTest, TheGiveUpButtonActsOnlyInTheTabsThatDrawIt) {
    quest(0, 9, "Droppable", 0, 0, 0, 0x04);
    s_hero.m_quests[2] = slotWord(0, 9, 3);
    openQuestJournal();
    hudtest::RealMouse hand(journalFrame);
    ASSERT_TRUE(hand.ok());
    hand.frame();
    ASSERT_EQ(s_questJournal.selectedSlot, 2);
    ButtonRect giveUp{};
    ASSERT_EQ(s_panelButtons.GetButtonRect(1, &giveUp), 1);
    const int bx = giveUp.left + 2, by = giveUp.top + 2;
    chooseTab(hand, 2);
    hand.moveTo(bx, by);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    hand.click(bx, by);
    EXPECT_EQ(s_messageBox.m_bActive, 0) << "a click in tab 2's detail box asked to give up a quest";
    chooseTab(hand, 0);
    hand.click(bx, by);
    EXPECT_NE(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1025);
}

TEST_F(QuestJournalTest, GivingUpAsksAndSendsTheSlotAndQuest) {
    quest(1, 2, "Sticky", 0);
    quest(0, 9, "Droppable", 0, 0, 0, 0x04);
    s_hero.m_quests[0] = slotWord(1, 2);
    s_hero.m_quests[2] = slotWord(0, 9, 3);
    openQuestJournal();
    ButtonRect giveUp{};
    ASSERT_EQ(s_panelButtons.GetButtonRect(1, &giveUp), 1);
    const int bx = giveUp.left + 2, by = giveUp.top + 2;
    // A quest without the give-up flag takes no click on the button.
    selectQuestSlot(0);
    s_mousePos = {bx, by};
    s_leftPressed = s_leftDown = 1;
    updateQuestJournal();
    s_leftPressed = s_leftDown = 0;
    updateQuestJournal();
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    selectQuestSlot(2);
    s_leftPressed = s_leftDown = 1;
    updateQuestJournal();
    s_leftPressed = s_leftDown = 0;
    updateQuestJournal();
    ASSERT_NE(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1025);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], 1019);
    ASSERT_EQ(sendJournalGiveUp(), 1);
    pumpUntil(server, [&] { return server.countOf(0x106a) == 1; });
    const testkit::ReceivedFrame* f = server.lastOf(0x106a);
    ASSERT_NE(f, nullptr);
    Frame plain = f->plain;
    plain[4] = plain[5] = 0;
    EXPECT_EQ(plain, (Frame{10, 0, 0x6a, 0x10, 0, 0, 2, 0, 9, 0}));
    // An emptied slot sends nothing.
    s_hero.m_quests[2] = 0;
    EXPECT_EQ(sendJournalGiveUp(), 0);
}

// Yes gives up the quest the question asked about, answered through the box with the real
// hand: a quest-slot message that selects another slot while the question is up changes
// nothing, and one that puts another quest into the asked slot makes Yes send nothing. The
// journal built again under the box leaves the mouse with the box.
TEST_F(QuestJournalTest, YesGivesUpTheQuestTheQuestionAskedAbout) {
    quest(0, 3, "Also droppable", 0, 0, 0, 0x04);
    quest(0, 9, "Droppable", 0, 0, 0, 0x04);
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    hudtest::RealMouse hand(hudtest::BoxOverWindow::stepsThenPanels);
    ASSERT_TRUE(hand.ok());
    struct Case {
        const char* what;
        Frame message;  // delivered while the question is up
        int sent;       // 0x106a requests after Yes
    };
    const Case cases[] = {
        {"slot 0 changes its step and is selected", testkit::makeQuestSlot(0, slotWord(0, 3, 1), 0), 1},
        {"slot 2 gets another quest", testkit::makeQuestSlot(2, slotWord(0, 3), 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = server.countOf(0x106a);
        s_hero.m_quests[0] = slotWord(0, 3);
        s_hero.m_quests[2] = slotWord(0, 9, 3);
        if (!isQuestJournalOpen()) openQuestJournal();
        selectQuestSlot(2);
        ButtonRect giveUp{};
        ASSERT_EQ(s_panelButtons.GetButtonRect(1, &giveUp), 1);
        hand.click(giveUp.left + 2, giveUp.top + 2);
        ASSERT_TRUE(s_messageBox.m_bActive);
        hand.frame();
        ASSERT_EQ(s_hoverOwner, kHoverMessageBox);
        nettest::deliverFrame(c.message);
        EXPECT_EQ(s_hoverOwner, kHoverMessageBox) << "the journal built again took the mouse from the box";
        const auto [yesX, yesY] = hudtest::BoxOverWindow::button(0);
        hand.click(yesX, yesY);
        ASSERT_FALSE(s_messageBox.m_bActive);
        // The box's buttons give the mouse back within three frames.
        for (int i = 0; i < 3; ++i) hand.frame();
        pumpRounds(server, 20);
        ASSERT_EQ(server.countOf(0x106a), before + c.sent);
        if (c.sent == 0) continue;
        Frame plain = server.lastOf(0x106a)->plain;
        plain[4] = plain[5] = 0;
        EXPECT_EQ(plain, (Frame{10, 0, 0x6a, 0x10, 0, 0, 2, 0, 9, 0})) << "slot 2 and its quest 9";
    }
}

}  // namespace
