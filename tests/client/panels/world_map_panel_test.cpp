// The world map (panel 27): wm_config.csv read into buttons (header skipped, rows 3-5 make
// none, wide screens move them), the openings that fail, destination mode's question and
// the travel request 0x10bb / 0x10c6 byte for byte on loopback, the pin of the info box, the
// quest lines that touch an area, the quest target areas, and the pulse on the test clock.
#include "client/panels/world_map_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/party_info.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/panels/drawn_texts.h"
#include "testkit/wm_config_writer.h"
#include "testkit/world_map_writers.h"
#include "tests/client/panels/panel_open_steps.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/data/quest_record_at.h"

namespace {

using testkit::Frame;
constexpr int kTown = 10, kField = 11, kFar = 12, kLow = 13, kCave1 = 30, kCave2 = 31, kNowhere = 99;

class WorldMapPanelTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetPanelManager();
        resetWorldMapPanel();
        resetWorldMapData();
        resetHoverState();
        resetInputDevice();
        initPanelWidgets();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        messages.assign(2300, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        for (const auto& [n, t] : std::vector<std::pair<int, const char*>>{
                 {1252, "Go to %s?"}, {1967, "Use the stone for %s?"}, {1013, "???"}, {1012, "Dungeons"}, {1018, "Quests"},
                 {1005, "Areas"}, {1006, "Party"}, {1007, "Quests"}, {1011, "Close"}, {1105, "NPC"}, {1103, "Foes"},
                 {1329, "wait %d s"}}) {
            messages[n] = const_cast<char*>(t);
        }
        resetMapList();
        const std::pair<int, const char*> maps[] = {{kTown, "Town"},   {kField, "Field"},      {kFar, "Far"},
                                                    {kCave1, "Cave B1"}, {kCave2, "Cave B2"}, {kLow, "Low"}};
        for (const auto& [map, name] : maps) {
            s_mapList[map].id = static_cast<uint16_t>(map);
            std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
        }
        std::vector<testkit::SolidFrame> frames(80, testkit::SolidFrame{4, 4, 0});
        frames[40] = frames[41] = frames[42] = frames[43] = frames[44] = {60, 20, 0x1111};
        ASSERT_TRUE(testkit::loadSolidSprite(s_worldMapSprite, dir.file("worldMap.sd"), frames));
        writeWorld();
        testkit::writeWorldMapConfigFile(dir.path(), testkit::demoWorldMapConfig());
        resetQuestTables();
        g_questTables[0].allocate(4);
        for (uint32_t& q : s_hero.m_quests) q = 0;
        s_hero.m_mapNumber = kTown;
        s_hero.m_hitCounter = s_hero.m_hitCounter2 = 0;
        installPanelManager();
        connect();
    }
    void TearDown() override {
        resetPanelManager();
        resetWorldMapPanel();
        resetWorldMapData();
        resetQuestTables();
        resetMapList();
        s_worldMapSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
        HeroNetTest::TearDown();
    }
    // Areas: 0 town (10..99), 1 field (200..299), 2 far town at the right edge with the cave.
    // `extra` areas are added after them.
    void writeWorld(const std::vector<testkit::WorldMapAreaRow>& extra = {}) {
        std::vector<testkit::WorldMapAreaRow> areas = {
            {.id = 0, .map = kTown, .code = "Tow", .x0 = 10, .y0 = 10, .x1 = 101, .y1 = 101},
                                     {.id = 1, .map = kField, .code = "Fie", .x0 = 200, .y0 = 10, .x1 = 301, .y1 = 101},
                                     {.id = 2,
                                      .map = kFar,
                                      .code = "Far",
                                      .x0 = 600,
                                      .y0 = 10,
                                      .x1 = 701,
                                      .y1 = 101,
                                      .dungeons = {0, 1, 7, 65535, 0}}};
        areas.insert(areas.end(), extra.begin(), extra.end());
        testkit::writeWorldMapFiles(dir.path(), areas,
                                    {{.id = 0, .maps = {kCave1, kCave2}, .lowLevel = 20, .highLevel = 30},
                                     {.id = 1, .maps = {kNowhere}, .disclosure = 65535}},
                                    {{1, 0, 1, 5, {150, 50}}, {2, 1, 2, 5, {400, 50}}});
    }
    void press(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateWorldMap();
        s_leftPressed = s_leftDown = 0;
    }
    // The mouse comes to the point first, as a player's does, then presses and lets go (at
    // (toX, toY) when given).
    void clickAt(int x, int y, int toX = -1, int toY = -1) {
        s_mousePos = {x, y};
        updateWorldMap();
        s_leftPressed = s_leftDown = 1;
        updateWorldMap();
        s_leftPressed = 0;
        if (toX >= 0) {
            s_mousePos = {toX, toY};
            updateWorldMap();  // moved there with the button held
        }
        s_leftDown = 0;
        updateWorldMap();
    }
    Frame received(uint16_t opcode) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::vector<char*> messages;
    char savedStart[sizeof s_startDir];
};

TEST(WorldMapConfig, RowsAfterTheHeaderUntilAnEmptyCell) {
    testkit::TempDir dir;
    const std::string path = dir.file("wm_config.csv");
    const auto read = [&](const std::string& text, std::vector<WorldMapConfigRow>& rows) {
        testkit::writeDataFile(dir.path(), "wm_config.csv", testkit::Bytes(text.begin(), text.end()));
        return readWorldMapConfig(path.c_str(), rows);
    };
    std::vector<testkit::WorldMapConfigRowSpec> specs = testkit::demoWorldMapConfig();
    specs[1].note = "a, \"quoted\" note";
    std::vector<WorldMapConfigRow> rows;
    ASSERT_EQ(read(testkit::writeWorldMapConfig(specs), rows), 1);
    ASSERT_EQ(rows.size(), specs.size());
    EXPECT_EQ(rows[1].x, 92);
    EXPECT_EQ(rows[1].frames[3], 43);
    EXPECT_EQ(rows[6].captionX, 6);
    EXPECT_EQ(rows[6].captionY, 6);
    // An empty cell ends the table and drops the row it was in.
    std::string cut = testkit::writeWorldMapConfig(specs);
    cut.replace(cut.find("760,560"), 3, "");
    ASSERT_EQ(read(cut, rows), 1);
    EXPECT_EQ(rows.size(), 6u);
    ASSERT_EQ(read("x,y,a,b,c,d,e,f,g", rows), 1);
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(read(testkit::writeWorldMapConfig(specs), rows), 1);
    EXPECT_EQ(readWorldMapConfig(dir.file("missing.csv").c_str(), rows), 0);
    EXPECT_TRUE(rows.empty());
}

TEST(WorldMapNames, MarkersAndDungeonNames) {
    const std::pair<int, int> markers[] = {{0, 1}, {15, 16}, {16, 58}, {17, 59}, {18, 60}, {25, 60}, {26, 0}, {-1, 0}};
    for (const auto& [job, frame] : markers) EXPECT_EQ(jobMarkerFrame(job), frame) << job;
    resetMapList();
    const std::pair<const char*, const char*> names[] = {
        {"Cave B1", "Cave "}, {"Cave B12", "Cave "}, {"Tower 2F", "Tower "}, {"Tower 12F", "Tower "}, {"Plain", "Plain"}};
    for (size_t i = 0; i < std::size(names); ++i) {
        s_mapList[i].id = static_cast<uint16_t>(i);
        std::snprintf(s_mapList[i].name, sizeof s_mapList[i].name, "%s", names[i].first);
        EXPECT_EQ(dungeonName(static_cast<int>(i)), names[i].second);
    }
    resetMapList();
}

TEST_F(WorldMapPanelTest, OpeningBuildsTheButtonsOrFails) {
    paneltest::holdOpenStepWords();
    ASSERT_EQ(openWorldMap(0, -1), 1);
    paneltest::expectOpenStepsRan();
    EXPECT_EQ(s_currentPanel, kPanelWorldMap);
    EXPECT_EQ(s_fullScreenPanel, 1);
    cBUTTONGROUP& g = s_worldMap.tabs;
    for (int id : {1000, 1001, 1002, 1006}) EXPECT_NE(g.FindIndex(id), 0xFFFF) << id;
    for (int id : {1003, 1004, 1005}) EXPECT_EQ(g.FindIndex(id), 0xFFFF) << id;
    EXPECT_EQ(g.IsChecked(1000), 1);
    EXPECT_EQ(s_worldMap.selectedTab, kWorldMapNoTab);
    EXPECT_EQ(s_worldMapData.heroArea, 0);
    closeCurrentPanel();
    EXPECT_EQ(s_fullScreenPanel, 0);

    // The large layout moves every button right and the close button down.
    s_screenWidth = 1219;
    s_screenHeight = 897;
    ASSERT_EQ(openWorldMap(1, 4), 1);
    ButtonRect r{};
    ASSERT_EQ(g.GetButtonRect(1000, &r), 1);
    EXPECT_EQ(r.left, 10 + 419);
    ASSERT_EQ(g.GetButtonRect(1006, &r), 1);
    EXPECT_EQ(r.top, 560 + 297);
    EXPECT_EQ(s_worldMap.tabView.x1, 1219 - 1219 * 100 / 1600);
    // Destination mode: only the area tab.
    EXPECT_EQ(g.IsVisible(1001), 0);
    EXPECT_EQ(g.IsVisible(1002), 0);
    EXPECT_EQ(s_worldMap.selectedTab, kWorldMapTabAreas);
    closeCurrentPanel();
    s_screenWidth = 800;
    s_screenHeight = 600;

    // No wm_config.csv: the opening fails and leaves no panel open behind its answer.
    std::remove(dir.file("data/interface/game/wm_config.csv").c_str());
    EXPECT_EQ(openWorldMap(0, -1), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_fullScreenPanel, 0);
    // A missing table opens nothing at all.
    std::remove(dir.file("data/interface/game/wm_road.csv").c_str());
    EXPECT_EQ(openWorldMap(0, -1), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

// The map covers the screen and shows no close button: a click where the last panel's button
// stood, in the map's top-right corner, leaves the map open.
TEST_F(WorldMapPanelTest, TheLastPanelsCloseButtonDoesNotCloseTheMap) {
    panelEntryPoints(kPanelFriendList).open();
    ASSERT_EQ(s_currentPanel, kPanelFriendList);
    ButtonRect r{};
    ASSERT_EQ(s_panelCloseButton.GetButtonRect(0, &r), 1);
    closeCurrentPanel();
    ASSERT_EQ(openWorldMap(0, -1), 1);
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    updatePanels();
    s_leftPressed = s_leftDown = 1;
    updatePanels();
    s_leftPressed = s_leftDown = 0;
    updatePanels();
    EXPECT_EQ(s_currentPanel, kPanelWorldMap);
    EXPECT_EQ(s_fullScreenPanel, 1);
    closeCurrentPanel();
}

TEST_F(WorldMapPanelTest, DestinationPressAsksAndTheAnswerTravels) {
    ASSERT_EQ(openWorldMap(1, -1), 1);
    // The hero's own area asks nothing.
    press(50, 50);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    press(250, 50);
    ASSERT_NE(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kWorldMapTravelAnswer);
    EXPECT_EQ(s_worldMap.destinationMap, kField);
    EXPECT_EQ(s_worldMapData.route.count, 2);
    s_messageBox.close();
    answerWorldMapTravel();
    // The answered question does not come back.
    s_mousePos = {5, 590};
    updateWorldMap();
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(received(0x10bb), (Frame{12, 0, 0xbb, 0x10, 0, 0, kField, 0, 0xff, 0xff, 0xff, 0xff}));
    // A travel item's slot goes out in the same request.
    s_worldMap.itemSlot = 7;
    answerWorldMapTravel();
    pumpUntil(server, [&] { return server.countOf(0x10bb) >= 2; });
    EXPECT_EQ(received(0x10bb), (Frame{12, 0, 0xbb, 0x10, 0, 0, kField, 0, 7, 0, 0, 0}));
    // Within ten seconds of a fight (both combat counters at 10) the answer only tells how long
    // to wait, and nothing goes out.
    s_hero.m_hitCounter = s_hero.m_hitCounter2 = 10;
    s_centerNotice = CenterNotice{};
    answerWorldMapTravel();
    EXPECT_TRUE(s_centerNotice.shown);
    EXPECT_STREQ(s_centerNotice.text, "wait 10 s");
    pumpRounds(server, 5);
    EXPECT_EQ(server.countOf(0x10c6), 0);
    EXPECT_EQ(server.countOf(0x10bb), 2);
    s_hero.m_hitCounter = s_hero.m_hitCounter2 = 0;
}

// In destination mode a click on the area tab's button closes the tab; an area pressed then
// asks nothing, and opening the tab again asks nothing for it either.
TEST_F(WorldMapPanelTest, AnAreaPressedWhileTheAreaTabIsClosedIsNotAskedLater) {
    ASSERT_EQ(openWorldMap(1, 4), 1);
    clickAt(40, 434);
    ASSERT_EQ(s_worldMap.selectedTab, kWorldMapNoTab);
    clickAt(250, 50);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_worldMapData.selectedArea, 1) << "the press still chooses the area and its route";
    clickAt(40, 434);
    ASSERT_EQ(s_worldMap.selectedTab, kWorldMapTabAreas);
    s_mousePos = {400, 300};
    updateWorldMap();
    updateWorldMap();
    EXPECT_EQ(s_messageBox.m_bActive, 0);
}

// The tab buttons (y 424-444) and the shown tab view (y 450-595) lie over an area reaching
// from y 420 to 560: a press on them presses no area there, in either mode. Where no button
// stands, or the tab view is not shown, the area takes the press.
TEST_F(WorldMapPanelTest, ThePressesOfTheTabsAreNotTheAreasBeneath) {
    writeWorld({{.id = 3, .map = kLow, .code = "Low", .x0 = 100, .y0 = 420, .x1 = 301, .y1 = 561}});
    // Destination mode: the area tab is open and its view shown.
    ASSERT_EQ(openWorldMap(1, -1), 1);
    clickAt(250, 500);
    EXPECT_EQ(s_messageBox.m_bActive, 0) << "a press inside the tab view";
    EXPECT_EQ(s_worldMapData.selectedArea, 0);
    clickAt(120, 434);  // where the hidden party button would stand
    EXPECT_NE(s_messageBox.m_bActive, 0) << "no usable button there";
    s_messageBox.close();
    closeWorldMap();

    // View mode: the quest button and the quest tab's view neither move the selection nor pin.
    ASSERT_EQ(openWorldMap(0, -1), 1);
    clickAt(200, 434);
    ASSERT_EQ(s_worldMap.selectedTab, kWorldMapTabQuests);
    clickAt(250, 500);
    EXPECT_EQ(s_worldMapData.selectedArea, 0);
    EXPECT_EQ(s_worldMap.pinned, 0);
    // The tab closed, the same place is the area's.
    clickAt(200, 434);
    ASSERT_EQ(s_worldMap.selectedTab, kWorldMapNoTab);
    EXPECT_EQ(s_worldMapData.selectedArea, 0);
    clickAt(250, 500);
    EXPECT_EQ(s_worldMapData.selectedArea, 3);
    EXPECT_EQ(s_worldMap.pinned, 1);
    EXPECT_EQ(s_worldMap.pinnedArea, 3);
}

TEST_F(WorldMapPanelTest, AClickPinsTheInfoBoxAndTheNextUnpinsIt) {
    ASSERT_EQ(openWorldMap(0, -1), 1);
    s_mousePos = {250, 50};
    updateWorldMap();
    EXPECT_NE(std::string(s_worldMap.infoTitle).find("Field"), std::string::npos);
    clickAt(250, 50);
    EXPECT_EQ(s_worldMap.pinned, 1);
    EXPECT_EQ(s_worldMap.pinnedArea, 1);
    // Moving over another area keeps the pinned box.
    s_mousePos = {50, 50};
    updateWorldMap();
    EXPECT_NE(std::string(s_worldMap.infoTitle).find("Field"), std::string::npos);
    clickAt(50, 50);
    EXPECT_EQ(s_worldMap.pinned, 0);
    EXPECT_NE(std::string(s_worldMap.infoTitle).find("Town"), std::string::npos);
    // A click on empty ground leaves it unpinned.
    clickAt(150, 300);
    EXPECT_EQ(s_worldMap.pinned, 0);
    // The click is the release over the area the press went down on, wherever on it: a hand
    // that moves a few pixels still pins; one released over another area does not.
    clickAt(250, 50, 253, 52);
    EXPECT_EQ(s_worldMap.pinned, 1);
    EXPECT_EQ(s_worldMap.pinnedArea, 1);
    clickAt(250, 50, 50, 50);
    EXPECT_EQ(s_worldMap.pinned, 1) << "released over another area";
}

TEST_F(WorldMapPanelTest, PartyLinesAreHitWhereTheyAreDrawn) {
    resetPartyInfo();
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", "Hero");
    const char* const names[] = {"Ann", "Hero", "Bob"};
    g_party.m_memberCount = 3;
    for (int i = 0; i < 3; ++i) std::snprintf(g_party.m_members[i].m_name, sizeof g_party.m_members[i].m_name, "%s", names[i]);
    ASSERT_EQ(openWorldMap(0, -1), 1);
    s_worldMap.selectedTab = kWorldMapTabParty;
    // The hero is not listed: Ann's line is drawn from y0 + 32, Bob's from y0 + 47.
    const int y0 = s_worldMap.tabView.y0;
    const struct {
        int y, line;
    } cases[] = {{y0 + 31, -1}, {y0 + 32, 0}, {y0 + 46, 0}, {y0 + 47, 1}, {y0 + 61, 1}, {y0 + 62, -1}};
    for (const auto& c : cases) {
        s_mousePos = {100, c.y};
        updateWorldMap();
        EXPECT_EQ(s_worldMap.hoveredPartyLine, c.line) << "y0 + " << c.y - y0;
    }
    // No press yet: the first listed member is selected; a press selects the hovered one.
    EXPECT_EQ(s_worldMap.selectedPartyLine, 0);
    press(100, y0 + 50);
    EXPECT_EQ(s_worldMap.selectedPartyLine, 1);
    // The selected line lies on the lists' one highlight colour.
    surface->clear(0);
    drawWorldMap();
    const uint16_t shown = surface->at(50, y0 + 47);
    fillRect(0, 0, 0, 0, 0);
    halfFillRect(listHighlightColour(), 0, 0, 0, 0);
    EXPECT_EQ(shown, surface->at(0, 0)) << surface->savePng("world-map-highlight");
    resetPartyInfo();
}

// On the quest tab the selected line is yellow and bold, the hovered one yellow only: the bold
// name lays more yellow pixels than the same name hovered.
TEST_F(WorldMapPanelTest, TheSelectedQuestLineIsBold) {
    for (uint32_t i : {0u, 1u})
        std::snprintf(reinterpret_cast<char*>(questAt(0, static_cast<uint32_t>(i)).b + 2), 64, "Errand");
    s_hero.m_quests[0] = 1u | (1u << 3);
    s_hero.m_quests[3] = 1u | (1u << 7);
    ASSERT_EQ(openWorldMap(0, -1), 1);
    s_worldMap.selectedTab = kWorldMapTabQuests;
    const int y0 = s_worldMap.tabView.y0;
    press(100, y0 + 35);
    s_mousePos = {100, y0 + 50};
    updateWorldMap();
    ASSERT_EQ(s_worldMap.selectedQuestLine, 0);
    ASSERT_EQ(s_worldMap.hoveredQuestLine, 1);
    paneltest::DrawnTexts drawn;
    drawWorldMap();
    // The bold face is the 13-pixel one, the list's own the 12-pixel one.
    EXPECT_EQ(drawn.heights("Errand"), (std::vector<int>{13, 12}));
}

TEST_F(WorldMapPanelTest, TheInfoBoxListsDungeonsAndTheQuestsLeadingThere) {
    QuestRecord& touching = questAt(0, 0u);
    std::snprintf(reinterpret_cast<char*>(touching.b + 2), 64, "Hunt");
    touching.scripts[1].fields = {kCave2};
    touching.scripts[1].monsters = {{kFar, -1, "Bat"}};
    QuestRecord& elsewhere = questAt(0, 1u);
    std::snprintf(reinterpret_cast<char*>(elsewhere.b + 2), 64, "Walk");
    elsewhere.scripts[0].fields = {kField};
    s_hero.m_quests[0] = 1u | (1u << 3);
    s_hero.m_quests[3] = 1u | (1u << 7);
    ASSERT_EQ(openWorldMap(0, -1), 1);
    s_mousePos = {650, 50};
    updateWorldMap();
    const std::string info = s_worldMap.infoText;
    EXPECT_NE(info.find("Cave  (Lv <c:LTGREEN>20<n>~<c:LTGREEN>30<n>)"), std::string::npos) << info;
    EXPECT_NE(info.find("???\n???\n"), std::string::npos) << "undisclosed, then the end marker";
    EXPECT_EQ(s_worldMap.lineTitles[0], "<c:WHITE>Hunt<n>\n");
    EXPECT_NE(s_worldMap.lineDetails[0].find("Bat"), std::string::npos);
    EXPECT_EQ(s_worldMap.lineTitles[3], "Walk\n");
    EXPECT_TRUE(s_worldMap.lineDetails[3].empty());
    // Close to the right edge the box and its lines stand left of the area.
    EXPECT_EQ(s_worldMap.infoX, 600 - 235);
    EXPECT_EQ(s_worldMap.lineRects[0].x1, 600 - 10);
    EXPECT_EQ(s_worldMap.lineRects[1].x0, -1);
}

TEST_F(WorldMapPanelTest, QuestTargetAreasEachOnce) {
    QuestRecord& q = questAt(0, 2u);
    q.scripts[0].fields = {kCave2, kFar, 98, 98, kField};  // map 98 lies in no area
    s_hero.m_quests[5] = 1u | (2u << 7);
    ASSERT_EQ(openWorldMap(0, -1), 1);
    EXPECT_EQ(s_worldMap.questAreas, (std::vector<int>{2, -1, 1}));
}

// A map that lies in no area is marked nowhere and leads nowhere: not on the area of the map
// the hero stands on (whose file code names the town). A member's marker, the selected
// quest's target marks and the info box's quest lines alike.
TEST_F(WorldMapPanelTest, AMapInNoAreaIsMarkedNowhere) {
    constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0;
    constexpr int kMemberJob = 5, kMemberMarker = 6, kFoeMark = 54;
    std::vector<testkit::SolidFrame> frames(80, testkit::SolidFrame{4, 4, 0});
    frames[40] = frames[41] = frames[42] = frames[43] = frames[44] = {60, 20, 0x1111};
    frames[kMemberMarker] = {8, 8, kRed};
    ASSERT_TRUE(testkit::loadSolidSprite(s_worldMapSprite, dir.file("worldMap.sd"), frames));
    std::vector<testkit::SolidFrame> marks(60, testkit::SolidFrame{4, 4, 0});
    marks[kFoeMark] = {8, 8, kGreen};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), marks));
    std::snprintf(s_field.fileName, sizeof s_field.fileName, "%s", "Tow01");
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", "Hero");
    plat::useManualClock(6'000'000'000ull);  // every blink shown
    QuestRecord& hunt = questAt(0, 0u);
    std::snprintf(reinterpret_cast<char*>(hunt.b + 2), 64, "Hunt");
    QuestRecord& trip = questAt(0, 1u);
    std::snprintf(reinterpret_cast<char*>(trip.b + 2), 64, "Trip");
    constexpr int kNoArea = 98;
    const struct {
        const char* what;
        int map;
        bool atTown, atField;
        bool ghostListed, wolfListed, tripTouchesTown;
    } cases[] = {
        {"a map in no area", kNoArea, false, false, false, false, false},
        {"the field", kField, false, true, true, false, false},
        {"the town", kTown, true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetPartyInfo();
        g_party.m_memberCount = 1;
        std::snprintf(g_party.m_members[0].m_name, sizeof g_party.m_members[0].m_name, "%s", "Bob");
        g_party.m_members[0].m_job = kMemberJob;
        g_party.m_members[0].m_value40 = static_cast<uint16_t>(c.map);
        const uint16_t number = static_cast<uint16_t>(c.map);
        hunt.scripts[0].fields = {kTown};
        hunt.scripts[0].npcs = {{number, -1, "Ghost"}};
        hunt.scripts[0].monsters = {{number, -1, "Wolf"}};
        trip.scripts[0].fields = {number};
        trip.scripts[0].npcs = {{kField, -1, "Guide"}};
        s_hero.m_quests[0] = 1u;
        s_hero.m_quests[1] = 1u | (1u << 7);
        ASSERT_EQ(openWorldMap(0, -1), 1);
        // Whether the colour shows inside the area starting at x (the town at 10, the field at 200).
        auto shows = [&](uint16_t colour, int x0) {
            for (int y = 10; y <= 101; ++y)
                for (int x = x0; x <= x0 + 91; ++x)
                    if (surface->at(x, y) == colour) return true;
            return false;
        };
        // The party tab: Bob's marker.
        s_worldMap.selectedTab = kWorldMapTabParty;
        surface->clear(0);
        drawWorldMap();
        EXPECT_EQ(shows(kRed, 10), c.atTown) << "the member's marker on the town";
        EXPECT_EQ(shows(kRed, 200), c.atField) << "the member's marker on the field";
        // The quest tab: the selected quest's foe mark.
        s_worldMap.selectedTab = kWorldMapTabQuests;
        press(100, s_worldMap.tabView.y0 + 35);
        ASSERT_EQ(s_worldMap.selectedQuestLine, 0);
        surface->clear(0);
        drawWorldMap();
        EXPECT_EQ(shows(kGreen, 10), c.atTown) << "the foe mark on the town";
        EXPECT_EQ(shows(kGreen, 200), c.atField) << "the foe mark on the field";
        // The info box over the town.
        s_worldMap.selectedTab = 0xFFFF;
        s_mousePos = {50, 50};
        updateWorldMap();
        EXPECT_EQ(s_worldMap.lineDetails[0].find("Ghost") != std::string::npos, c.ghostListed) << s_worldMap.lineDetails[0];
        EXPECT_EQ(s_worldMap.lineDetails[0].find("Wolf") != std::string::npos, c.wolfListed) << s_worldMap.lineDetails[0];
        EXPECT_EQ(s_worldMap.lineTitles[1] == "<c:WHITE>Trip<n>\n", c.tripTouchesTown) << s_worldMap.lineTitles[1];
        closeWorldMap();
    }
    s_interface2Sprite.Release();
    resetPartyInfo();
    s_field.fileName[0] = '\0';
}

// The quest tab places the client where the journal names it: at the quest's client map, the
// first entry of step 0's list, whichever step runs. The running step's client NPC number
// (here the town's number) is no map: it marks nothing and hides no client line.
TEST_F(WorldMapPanelTest, TheQuestTabPlacesTheClientAtTheQuestsClientMap) {
    constexpr uint16_t kBlue = 0x001F;
    constexpr int kClientMark = 52;
    std::vector<testkit::SolidFrame> marks(60, testkit::SolidFrame{4, 4, 0});
    marks[kClientMark] = {8, 8, kBlue};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), marks));
    cTEXT tipText;
    tipText.SetFont(0, 1);
    testkit::useBareFrameBox(&tipText);
    plat::useManualClock(6'000'000'000ull);  // every blink shown
    QuestRecord& q = questAt(0, 0u);
    std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "Errand");
    q.scripts[1].clientNpc = kTown;
    q.scripts[1].clientText = "Ask Mara";
    const struct {
        const char* what;
        std::vector<uint16_t> stepZeroList;
        bool markedOnField, lineTipNamesClient;
    } cases[] = {
        {"step 0's list opens with the field", {kField}, true, false},
        {"step 0's list is empty", {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        q.scripts[0].fields = c.stepZeroList;
        s_hero.m_quests[0] = 1u | (1u << 3);  // quest 0, step 1
        ASSERT_EQ(openWorldMap(0, -1), 1);
        s_worldMap.selectedTab = kWorldMapTabQuests;
        const int lineY = s_worldMap.tabView.y0 + 35;
        press(100, lineY);
        ASSERT_EQ(s_worldMap.selectedQuestLine, 0);
        surface->clear(0);
        drawWorldMap();
        EXPECT_EQ(surface->count(200, 10, 302, 102, kBlue) > 0, c.markedOnField) << "the client mark on the field";
        EXPECT_EQ(surface->count(10, 10, 102, 102, kBlue), 0) << "no client mark on the town";
        // The hovered line's tip names the client only when the quest names no client map.
        s_frameBox.Clear();
        updateWorldMap();
        ASSERT_NE(s_frameBox.m_pszText, nullptr);
        EXPECT_EQ(std::string(s_frameBox.m_pszText).find("Ask Mara") != std::string::npos, c.lineTipNamesClient)
            << s_frameBox.m_pszText;
        // Over the field the area's tip names the client when the field is its map.
        s_mousePos = {250, 50};
        updateWorldMap();
        updateWorldMap();
        const std::string& areaTip = s_worldMap.areaTip;
        EXPECT_EQ(areaTip.find("Ask Mara") != std::string::npos, c.markedOnField) << areaTip;
        closeWorldMap();
    }
    s_interface2Sprite.Release();
    resetFrameBox();
}

TEST_F(WorldMapPanelTest, TheHerosAreaPulsesOnTheClock) {
    ASSERT_EQ(openWorldMap(0, -1), 1);
    const uint16_t grey = 0x2108;  // 8 in each channel
    auto insideAt = [&](uint32_t t) {
        surface->clear(grey);
        s_worldMapData.draw(t, nullptr, 0);
        return surface->at(50, 50);
    };
    // t 0: pulse 0, 140 %; t 1000: pulse 200, 340 %; the field is neither lit nor routed: 120 %.
    EXPECT_EQ(insideAt(0) & 0x1F, 8 * 140 / 100);
    EXPECT_EQ(insideAt(1000) & 0x1F, 8 * 340 / 100);
    EXPECT_EQ(insideAt(2000) & 0x1F, 8 * 140 / 100);
    surface->clear(grey);
    s_worldMapData.draw(0, nullptr, 0);
    EXPECT_EQ(surface->at(250, 50) & 0x1F, 8 * 120 / 100);
}

}  // namespace
