// Press or click, one table over the panels: each row opens a panel through its own entry,
// names a point on one of its buttons or rows and whether the window acts on the press (the
// button going down there) or on a click (the release over the part the press went down on,
// wherever on it), and reads the effect a player sees. Three gestures of a hand on the real
// input device, with every panel's frame (`updatePanels`) run between the steps:
//   - press on the part, release a pixel or two away on it: the effect comes either way;
//   - press on it, release off it: only a window that acts on the press shows the effect;
//   - press off it, release on it: no effect either way.
// The overlay column names what can lie over the part: a popup menu opens where the pointer
// is (a right click in a window or in the world beside it), so one can cover any part. The
// fourth gesture opens it with its entry over the part and presses there: the menu takes the
// press, and its release over the part is no press or click of the window under it.
// A message box can open over any window at any time (a notice from the server), and the
// fifth gesture opens one while the press is held on the part: the press is the box's from
// then on, so neither its release nor the press that answers the box acts under it.
// The hand's frame is the play frame's order: the box's steps, the menu's choice, then every
// panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/app/popup_menu.h"
#include "client/data/book_table.h"
#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/duel_ranking.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/field/unit_event.h"
#include "client/hero/guild_links.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/panels/book_reader.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/friend_list.h"
#include "client/panels/game_menu.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/guild_window.h"
#include "client/panels/help_window.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
#include "client/panels/quest_journal.h"
#include "client/panels/select_list.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_requirements.h"
#include "client/panels/world_map_data.h"
#include "client/panels/world_map_panel.h"
#include "client/state/guild_info.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/fs.h"
#include "testkit/chapter_book_writers.h"
#include "testkit/data_writers.h"
#include "testkit/guild_list_writers.h"
#include "testkit/item_writers.h"
#include "testkit/wm_config_writer.h"
#include "testkit/world_map_writers.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/panels/skill_window_fixture.h"

namespace skillwin {
namespace {

using testkit::WindowSkill;

enum class Acts { kPress, kClick };
enum class Overlay { kNone, kPopupMenu };
// A menu entry whose choice does nothing.
constexpr int kInertMenuEntry = 3000;

struct Point {
    int x, y;
};

struct Row {
    const char* panel;
    std::function<void()> open;  // the panel's data and its opening through its entry
    std::function<Point()> on;   // a point on the button or row (read once the panel is open)
    std::function<Point()> off;  // a point in the window off it
    int button;                  // 0 left, 1 right
    Acts acts;
    std::function<int()> effect;  // what the player sees change
    Overlay overlay = Overlay::kPopupMenu;  // what can lie over the part
};

// The skill window's fixture (hero, skill table, interface frames, loopback server) with the
// frames and texts the other panels of the table draw and hit-test with.
class PressOrClick : public SkillWindowTest {
protected:
    void SetUp() override {
        SkillWindowTest::SetUp();
        std::vector<testkit::SolidFrame> frames(300, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = frames[2] = {40, 20, 0x1111};
        frames[kSkillWindowFrame] = {kWindowWidth, kWindowHeight, 0x0101};
        frames[7] = {kPanelWidth, kWindowHeight, 0x0102};
        frames[15] = frames[16] = {kPanelWidth, 20, 0};
        for (int f = 135; f <= 138; ++f) frames[f] = {kButton, kButton, 0x4000};
        for (int f = 157; f <= 162; ++f) frames[f] = {kButton, kButton, 0x4001};
        for (int f = 29; f <= 31; ++f) frames[f] = {kButton, kButton, 0x4002};
        for (int f : {183, 184, 185, 186}) frames[f] = {120, 24, 0x4444};
        frames[189] = frames[190] = {46, 16, 0x5555};
        frames[261] = frames[267] = {50, 20, 0x2222};
        frames[27] = frames[28] = {16, 16, 0x7C00};  // the panels' close button
        s_interfaceSprite.Release();
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface_all.sd"), frames));
        std::vector<testkit::SolidFrame> frames2 = frames;
        for (int f = 72; f <= 80; ++f) frames2[f] = {4, 20, 0x4208};  // the guild storage's tab pieces
        frames2[90] = {270, 440, 0x0102};                                 // the quest journal's body
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames2));
        initSkillWindowButtons();
        PopupDesc menu;
        menu.frame = &s_frameBox;
        menu.text = &text;
        ASSERT_EQ(s_popupMenu.Init(menu), 1);
        for (int n : {231, 489, 526, 496, 533, 518, 497, 1387, 1606, 1607, 1608, 1609, 1610}) setMessage(n, "entry");
        setMessage(1386, "To %s");
        setMessage(1605, "to %s");
        resetTablePanels();
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetMapList();
        for (int m : {3, 5, 8}) {
            s_mapList[m].id = static_cast<uint16_t>(m);
            std::snprintf(s_mapList[m].name, sizeof s_mapList[m].name, "Map%d", m);
        }
        installPanelManager();
    }
    // Every panel of the table and the data they read, as a fresh client has them.
    static void resetTablePanels() {
        resetGuildInfo();
        resetGuildWindow();
        resetFriendList();
        resetGuildHallLists();
        resetNameForms();
        resetGuildTimetable();
        resetGuildEmblemPanel();
        resetBookReader();
        resetBookTable();
        resetGuildStoragePanel();
        resetQuestJournal();
        resetGameMenu();
        resetHelpWindow();
        resetDuelRanking();
        resetDuelRankingWindow();
        resetWorldMapPanel();
        resetWorldMapData();
        resetQuestTables();
    }
    void TearDown() override {
        closeCurrentPanel();
        s_popupMenu.Release();
        s_interface2Sprite.Release();
        resetTablePanels();
        clearSelectList();
        g_helpText = nullptr;
        s_worldMapSprite.Release();
        s_helpAnim.Release();
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        s_bookSprite.Release();
        resetMapList();
        SkillWindowTest::TearDown();
    }

    // The hero in guild 9 as its master, with members {name, rank}.
    static void joinGuild(std::vector<std::tuple<const char*, int>> members) {
        s_hero.m_guildId = 9;
        s_hero.m_guildRank = 6;
        g_guild.m_wGuildId = 9;
        std::vector<uint8_t> bytes(21 * members.size(), 0);
        for (size_t i = 0; i < members.size(); ++i) {
            GuildMember m{};
            std::snprintf(m.name, sizeof m.name, "%s", std::get<0>(members[i]));
            m.info = static_cast<uint16_t>((std::get<1>(members[i]) << 12) | 3);
            m.state = 0x8000 | 50;
            m.write(bytes.data() + 21 * i);
        }
        g_guild.addMemberChunk(0, bytes.data(), static_cast<int>(members.size()));
        s_hero.m_pendingFlags &= ~1u;
    }
    static void addFriend(int n, const char* name, int group) {
        FriendEntry& f = s_hero.m_userData.m_friends[n];
        std::strcpy(f.m_szName, name);
        f.m_wFlags = static_cast<uint16_t>(1 | (group << 1) | (3 << 5));
    }
    static Point centreOf(cBUTTONGROUP& g, int id) {
        ButtonRect r{};
        EXPECT_EQ(g.GetButtonRect(id, &r), 1) << id;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A book of two chapters (book 1, template 7) in bag slot 3, and the reader's pictures.
    void carryBook() {
        std::vector<testkit::SolidFrame> frames(20, testkit::SolidFrame{20, 20, 0x0210});
        ASSERT_TRUE(testkit::loadSolidSprite(s_bookSprite, dir.file("book.sd"), frames));
        testkit::TemplateSpec t;
        t.id = 7;
        t.name = "Book";
        t.kind = kBookItemKind;
        t.jobMask = 0xFFFFFFFF;
        itemTemplateTable()[7] = testkit::itemTemplate(t);
        if (g_itemTemplateCount <= 7) g_itemTemplateCount = 8;
        g_bookTable.count = 2;
        BookRecord& r = g_bookTable.books[1];
        std::memset(&r, 0, sizeof r);
        writeU16LE(r.b, 2);
        std::snprintf(reinterpret_cast<char*>(r.b + 4), 62, "%s", "Tides");
        for (int c = 0; c < 2; ++c) {
            writeU32LE(r.step(c), 3);
            std::snprintf(reinterpret_cast<char*>(r.step(c) + 4), 88, "%s", c ? "Reef" : "Shore");
        }
        ItemInstance item = testkit::makeItem(testkit::itemOf(7, 1));
        item.setWord(6, 1);
        *s_hero.getItem(3, 0, 1) = item;
        setUpBookReader(&text, &text, &text, &text, &text);
    }
    // Two areas of the world map (a town, and a field at 200..301 x 10..101), its buttons'
    // pictures and the hero in the town.
    void writeWorldMap() {
        std::vector<testkit::SolidFrame> frames(80, testkit::SolidFrame{4, 4, 0});
        for (int f = 40; f <= 44; ++f) frames[f] = {60, 20, 0x1111};
        ASSERT_TRUE(testkit::loadSolidSprite(s_worldMapSprite, dir.file("worldMap.sd"), frames));
        s_mapList[3].id = 3;
        s_mapList[5].id = 5;
        testkit::writeWorldMapFiles(dir.path(),
                                    {{.id = 0, .map = 3, .code = "Tow", .x0 = 10, .y0 = 10, .x1 = 101, .y1 = 101},
                                     {.id = 1, .map = 5, .code = "Fie", .x0 = 200, .y0 = 10, .x1 = 301, .y1 = 101}},
                                    {}, {{1, 0, 1, 5, {150, 50}}});
        testkit::writeWorldMapConfigFile(dir.path(), testkit::demoWorldMapConfig());
        g_questTables[0].allocate(4);
        for (uint32_t& q : s_hero.m_quests) q = 0;
        s_hero.m_mapNumber = 3;
    }
    // The middle of the screen part that `partAt` gives `part` for.
    static Point partPoint(int (*partAt)(int, int), int part) {
        int left = 9999, top = 9999, right = -1, bottom = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; x += 2)
                if (partAt(x, y) == part) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_GE(right, 0) << "no part " << part;
        return {(left + right) / 2, (top + bottom) / 2};
    }
    static int friendRowY(int r) { return s_friendList.m_y + 8 + 19 * r + 6; }
    // The middle of row `row` of a list whose hit test is `rowAt`, on the column x.
    static Point rowPoint(int x, int (*rowAt)(int, int), int row) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 600; ++y)
            if (rowAt(x, y) == row) {
                if (top < 0) top = y;
                bottom = y;
            }
        EXPECT_GE(top, 0) << "no row " << row;
        return {x, (top + bottom) / 2};
    }

    // Nothing open, nothing holding the mouse, no pop-up: the state every gesture starts from.
    static void settle() {
        // The panels that refuse the shared close go through their own: their buttons' close,
        // the server's result for the name form.
        closeGuildTimetable();
        closeGuildEmblem();
        closeNameChoiceForm();
        closeCurrentPanel();
        s_popupMenu.Close();
        s_hoverOwner = kHoverNone;
        resetButtonCapture();
    }

    std::vector<Row> rows() {
        return {
            {"guild window, a member row (right)",
             [] {
                 joinGuild({{"Mira", 6}, {"Ash", 1}, {"Bo", 3}});
                 openGuildWindow();
                 refreshGuildWindow(kGuildPageMembers, 0);
             },
             [] { return Point{s_guildWindow.m_x + 100, s_guildWindow.m_y + 80 + 18}; },
             [] { return Point{s_guildWindow.m_x + 100, s_guildWindow.m_y + 80 + 18 * 8}; }, 1, Acts::kClick,
             [] { return s_popupMenu.m_iCount; }},
            {"guild window, the member page's tab",
             [] {
                 joinGuild({{"Mira", 6}});
                 openGuildWindow();
                 refreshGuildWindow(kGuildPageInfo, 0);
             },
             [] { return centreOf(s_guildWindow.m_tabs, kGuildPageMembers); },
             [] { return Point{s_guildWindow.m_x + 100, s_guildWindow.m_y + 300}; }, 0, Acts::kClick,
             [] { return s_guildWindow.m_page; }},
            {"friend list, a friend row (right)",
             [] {
                 addFriend(0, "Ann", 2);
                 s_hero.m_userData.m_bGroupOpen[2] = 1;
                 openFriendList();
             },
             [] { return Point{s_friendList.m_x + 60, friendRowY(1)}; },
             [] { return Point{s_friendList.m_x + 60, friendRowY(1) + 80}; }, 1, Acts::kClick,
             [] { return s_popupMenu.m_iCount; }},
            {"friend list, a group header",
             [] {
                 addFriend(0, "Ann", 2);
                 s_hero.m_userData.m_bGroupOpen[2] = 0;
                 openFriendList();
             },
             [] { return Point{s_friendList.m_x + 60, friendRowY(0)}; },
             [] { return Point{s_friendList.m_x + 60, friendRowY(0) + 80}; }, 0, Acts::kPress,
             [] { return static_cast<int>(s_hero.m_userData.m_bGroupOpen[2]); }},
            {"skill window, the other page's tab",
             [] { openSkillWindow(); },
             [] { return centreOf(s_skillWindow.m_pageTabs, 1); },
             [this] { return Point{windowX() + 150, 300}; }, 0, Acts::kClick,
             [] { return s_skillWindow.page; }},
            {"skill window, a skill slot (right)",
             [this] {
                 give(0, WindowSkill{.id = 422, .name = "Leaf", .tier = 2, .needs = {{420, 5}}}, 0);
                 give(1, WindowSkill{.id = 420, .name = "Root", .tier = 1}, 2);
                 openSkillWindow();
             },
             [this] { return Point{windowX() + 9 + 12, 48 + 12}; },
             [this] { return Point{windowX() + 150, 400}; }, 1, Acts::kPress,
             [] { return s_skillRequirements.rowCount; }},
            {"guild hall list, a hall row",
             [] {
                 const std::vector<uint8_t> list = testkit::hallListBytes({{"Amber", 3, 1, 0x0102}, {"Keep", 2, 0, 0x0304}});
                 openGuildHallList(list.data(), static_cast<uint32_t>(list.size()), 2);
             },
             [] { return rowPoint(s_guildHallList.rect.x + 40, guildHallRowAt, 1); },
             [] { return Point{s_guildHallList.rect.x + 40, s_guildHallList.rect.top + 200}; }, 0, Acts::kClick,
             [] { return s_guildHallList.selected; }},
            {"map choice list, a map row",
             [] {
                 const testkit::Frame f = testkit::makeMapChoiceList({3, 5, 8});
                 openMapChoiceList(f.data() + 8, static_cast<uint32_t>(f.size() - 8), 3);
             },
             [] { return rowPoint(s_mapChoiceList.rect.x + 40, mapChoiceRowAt, 1); },
             [] { return Point{s_mapChoiceList.rect.x + 40, s_mapChoiceList.rect.top + 300}; }, 0, Acts::kClick,
             [] { return s_mapChoiceList.selected; }},
            {"travel map list, a map row",
             [] {
                 const uint16_t maps[] = {3, 5, 8};
                 openMapTravelList(maps, 3);
             },
             [] { return rowPoint(s_mapTravelList.rect.x + 40, mapTravelRowAt, 1); },
             [] { return Point{s_mapTravelList.rect.x + 40, s_mapTravelList.rect.top + 300}; }, 0, Acts::kClick,
             [] { return s_mapTravelList.selected; }},
            {"name form, a name row",
             [] {
                 const testkit::Frame f = testkit::makeNameChoices({"", "Aldo", "Maren"});
                 openNameChoiceForm(f.data() + 6, static_cast<uint32_t>(f.size() - 6));
             },
             [] { return rowPoint(s_screenWidth - 20, nameChoiceRowAt, 2); },
             [] { return Point{s_screenWidth - 20, s_nameChoiceForm.y + 400}; }, 0, Acts::kClick,
             [] { return static_cast<int>(s_nameChoiceForm.selected); }},
            {"guild timetable, a block of the left column",
             [] {
                 openGuildTimetable(20, 0, 60, 3);
                 s_hero.m_pendingFlags &= ~kPendingGuildRequest;  // the block's table came
             },
             [] { return Point{s_screenWidth / 3 + 40, 62 + 17 + 8}; },
             [] { return Point{s_screenWidth / 3 + 40, 300}; }, 0, Acts::kClick,
             [] { return s_guildTimetable.selectedBlock; }},
            {"guild emblem editor, a page row",
             [] { openGuildEmblem(); },
             [] { return Point{s_screenWidth / 3 + 12 + 100, 258 + 19}; },
             [] { return Point{s_screenWidth / 3 + 12 + 100, 560}; }, 0, Acts::kClick,
             [] { return s_guildEmblemPanel.page; }},
            {"book reader, a chapter row of the index",
             [this] {
                 carryBook();
                 ASSERT_NE(openBookReader(3), 0);
             },
             [] { return partPoint([](int x, int y) { return bookIndexRowAt(2, x, y); }, 1); },
             [] { return Point{400, 100}; }, 0, Acts::kClick,
             [] { return s_bookReader.reading; }},
            {"guild storage, a page tab",
             [] {
                 s_hero.m_guildId = 9;
                 openGuildStorage(nullptr, 0);
             },
             [] { return partPoint([](int x, int y) { return static_cast<int>(guildStorageTabAt(x, y)); }, 2); },
             [] { return Point{s_guildStoragePanel.x + 100, s_guildStoragePanel.top + 300}; }, 0, Acts::kClick,
             [] { return s_guildStoragePanel.page; }},
            {"guild storage, a page tab (right, the master's menu)",
             [] {
                 joinGuild({{"Mira", 6}});
                 openGuildStorage(nullptr, 0);
             },
             [] { return partPoint([](int x, int y) { return static_cast<int>(guildStorageTabAt(x, y)); }, 2); },
             [] { return Point{s_guildStoragePanel.x + 100, s_guildStoragePanel.top + 300}; }, 1, Acts::kClick,
             [] { return s_popupMenu.m_iCount; }},
            {"quest journal, the third tab",
             [] { openQuestJournal(); },
             [] {
                 const int t = (270 - 14) / 3;
                 return Point{s_questJournal.originX + 8 + 2 * (t + 2) + t / 2, s_questJournal.originY + 4 + 10};
             },
             [] { return Point{s_questJournal.originX + 100, s_questJournal.originY + 300}; }, 0, Acts::kClick,
             [] { return s_questJournal.tab; }},
            {"game menu, the second tab",
             [] { openGameMenu(); },
             [] { return centreOf(s_tabButtons, 1); },
             [] { return Point{s_screenWidth - 100, 560}; }, 0, Acts::kClick,
             [] { return s_gameMenuTab; }},
            {"the panels' close button (over the friend list)",
             [] { openFriendList(); },
             [] { return centreOf(s_panelCloseButton, 0); },
             [] { return Point{s_friendList.m_x + 60, 300}; }, 0, Acts::kClick,
             [] { return s_currentPanel == kPanelFriendList ? 1 : 0; }},
            {"select list, a pickable row",
             [] {
                 clearSelectList();
                 addSelectListRow("first", 11, -1, 0, -1);
                 addSelectListRow("second", 12, 2, 0, -1);
                 openSelectList(1, 0, 1);
             },
             // Rows 16 pixels apart below the title bar (frame 72 of the second set, 20 high) + 6.
             [] { return Point{s_selectList.x + 40, s_selectList.y + 20 + 6 + 16 + 6}; },
             [] { return Point{s_selectList.x + 40, s_selectList.y + 300}; }, 0, Acts::kPress,
             [] { return getFirstSelectedRow(); }},
            {"help window, the second tab",
             [this] {
                 testkit::writeDataFile(dir.path(), "data/interface/game/help.sad", testkit::oneFrameAnimation(20, 20, 0x001F));
                 help = testkit::helpTabsText({{"abcdefg", "first"}, {"abcdefghij", "second"}});
                 g_helpText = help.data();
                 setUpHelpWindow(&text);
                 ASSERT_EQ(openHelp(), 1);
             },
             [] { return centreOf(s_panelTabGroup, 1); },
             [] { return Point{400, 300}; }, 0, Acts::kClick,
             [] { return s_helpWindow.selectedTab; }},
            {"skill requirement list, a row's raise button",
             [this] {
                 give(0, WindowSkill{.id = 420, .name = "Root", .tier = 1}, 2);
                 give(2, WindowSkill{.id = 422, .name = "Leaf", .tier = 2, .needs = {{420, 5}}}, 0);
                 plat::advanceManualClock(1000);  // past the gap between two raises
                 openSkillWindow();
                 openSkillRequirements(2);
                 updatePanels();  // the frame that places the rows' buttons
             },
             [] { return centreOf(s_skillRequirements.m_raiseButtons, 0); },
             [] { return Point{s_skillRequirements.x + 100, s_skillRequirements.y + 300}; }, 0, Acts::kClick,
             [this] {
                 pumpRounds(server, 10);
                 return server.countOf(0x1037);
             }},
            {"duel ranking, the second tab",
             [this] {
                 const int32_t counts[3] = {1, 1, 0};
                 const std::vector<testkit::DuelRowSpec> rows[3] = {{{"Aldo", 1, 1200, {}}}, {{"Maren", 3, 40, {}}}, {}};
                 const std::vector<uint8_t> file = testkit::duelRankingFile(counts, rows);
                 plat::makeFolder(dir.path() + "/data");
                 ASSERT_TRUE(plat::writeFileAtomically(dir.path() + "/data/duelRanking.dat", file.data(), file.size()));
                 UnitEventRecord e;
                 e.subCode = 197;
                 onUnitEvent(e);
             },
             [] { return centreOf(s_panelTabGroup, 1); },
             [] { return Point{s_duelRankingWindow.x0 + 100, s_duelRankingWindow.y0 + 250}; }, 0, Acts::kClick,
             [] { return s_duelRankingWindow.tab; }},
            {"world map, an area (the info box's pin)",
             [this] {
                 writeWorldMap();
                 ASSERT_EQ(openWorldMap(0, -1), 1);
             },
             [] { return Point{250, 50}; },
             [] { return Point{150, 300}; }, 0, Acts::kClick,
             [] { return s_worldMap.pinned; }},
            {"world map, the party tab",
             [this] {
                 writeWorldMap();
                 ASSERT_EQ(openWorldMap(0, -1), 1);
             },
             [] { return centreOf(s_worldMap.tabs, kWorldMapTabParty); },
             [] { return Point{150, 300}; }, 0, Acts::kClick,
             [] { return s_worldMap.selectedTab; }},
        };
    }

    cTEXT text;
    char savedStart[sizeof s_startDir];
    std::string help;
};

TEST_F(PressOrClick, EachPanelActsOnThePressOrOnTheClickItsRuleNames) {
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    hudtest::RealMouse hand([] {
        hudtest::BoxOverWindow::steps();
        handlePopupMenuChoice();
        updatePanels();
    });
    ASSERT_TRUE(hand.ok());
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.panel);
        const auto gesture = [&](const char* what, bool onFirst, bool onLast, bool expected) {
            SCOPED_TRACE(what);
            settle();
            row.open();
            ASSERT_NE(s_currentPanel, kPanelNone) << "the panel did not open";
            const Point on = row.on(), off = row.off();
            const Point from = onFirst ? on : off;
            const Point to = onLast ? Point{on.x + 2, on.y + 1} : off;
            hand.moveTo(from.x, from.y);
            const int before = row.effect();
            hand.press(from.x, from.y, row.button);
            hand.releaseAt(to.x, to.y, row.button);
            hand.frame();
            EXPECT_EQ(row.effect() != before, expected) << "effect " << before << " -> " << row.effect();
        };
        const bool press = row.acts == Acts::kPress;
        gesture("press and release on it", true, true, true);
        gesture("press on it, release off it", true, false, press);
        gesture("press off it, release on it", false, true, false);
        // A press belongs to where it began: begun on the world beside the panel or on the HUD
        // bar below the play field, then moved onto the part and let go there, it is no press
        // or click of the part.
        const Point world{4, 4}, hud{4, s_playfieldHeight + 10};
        for (const auto& [what, from] : {std::pair<const char*, Point>{"press begun on the world", world},
                                         std::pair<const char*, Point>{"press begun on the HUD bar", hud}}) {
            SCOPED_TRACE(what);
            settle();
            row.open();
            ASSERT_NE(s_currentPanel, kPanelNone) << "the panel did not open";
            // A panel over the whole screen (the book reader) leaves no world to press on.
            if (isPointInPanel(from.x, from.y)) continue;
            const Point on = row.on();
            hand.moveTo(from.x, from.y);
            const int before = row.effect();
            hand.press(from.x, from.y, row.button);
            hand.moveTo((from.x + on.x) / 2, (from.y + on.y) / 2);
            hand.moveTo(on.x, on.y);
            hand.releaseAt(on.x + 2, on.y + 1, row.button);
            hand.frame();
            EXPECT_EQ(row.effect(), before) << "the part acted on a press begun elsewhere";
        }
        {
            SCOPED_TRACE("a box opens while the press is held, the release is on it");
            settle();
            row.open();
            ASSERT_NE(s_currentPanel, kPanelNone) << "the panel did not open";
            const Point on = row.on();
            hand.moveTo(on.x, on.y);
            hand.press(on.x, on.y, row.button);
            const int pressed = row.effect();  // a window that acts on the press has acted
            openNoticeBox("", "a notice", -1);
            for (int i = 0; i < 3; ++i) hand.frame();
            hand.releaseAt(on.x + 2, on.y + 1, row.button);
            const auto [okX, okY] = hudtest::BoxOverWindow::button(0);
            hand.click(okX, okY);
            ASSERT_FALSE(s_messageBox.m_bActive) << "the box was not answered";
            hand.moveTo(on.x, on.y);
            hand.frame();
            EXPECT_EQ(row.effect(), pressed) << "the window under the box acted";
        }
        if (row.overlay != Overlay::kPopupMenu) continue;
        SCOPED_TRACE("a popup menu's entry over it takes the press, the release is on it");
        settle();
        row.open();
        ASSERT_NE(s_currentPanel, kPanelNone) << "the panel did not open";
        const Point on = row.on();
        const int before = row.effect();
        // The entry's row is the text's height; the menu is as wide as its widest entry.
        s_popupMenu.Open(on.x - 2, on.y - text.m_iFontHeight / 2);
        s_popupMenu.AddItem(kInertMenuEntry, "entry over the part");
        s_popupMenu.Draw();
        ASSERT_TRUE(on.x <= s_popupMenu.m_iRight && on.y >= s_popupMenu.m_iTop && on.y <= s_popupMenu.m_iBottom);
        hand.moveTo(on.x, on.y);
        hand.press(on.x, on.y, row.button);
        EXPECT_FALSE(s_popupMenu.m_bOpen) << "the menu did not take the press";
        hand.releaseAt(on.x + 2, on.y + 1, row.button);
        hand.frame();
        EXPECT_EQ(row.effect(), before) << "the window under the menu acted";
    }
}

}  // namespace
}  // namespace skillwin
