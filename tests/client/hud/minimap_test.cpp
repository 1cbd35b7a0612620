// The minimap's update against the mouse: its buttons keep to the strip even when the sprite
// sets lack their pictures, so a press on the world is the world's, and a press on a button
// acts on release; the tracked-quest list's rows take the mouse while shown. The hunting
// zones: the monsters named in a zone's box and the zone darkened under the pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_placement.h"
#include "client/hud/quest_markers.h"
#include "client/hud/quest_routes.h"
#include "client/hud/status_window.h"
#include "client/hud/tracked_quests.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/login_session.h"
#include "engine/display/input_device.h"
#include "client/hud/minimap_rules.h"
#include "client/hero/title_manager.h"
#include "engine/sprite/tga.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/hud_text_fixture.h"
#include "tests/client/field/world_input_fixture.h"
#include "tests/client/hud/real_mouse.h"

namespace {

class MinimapUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No picture of either sprite set: the demo's interface sets lack the panel buttons.
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_clientConfig.minimapMode = 0;
        resetGameModeState();
        resetPanelState();
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        resetMinimap();
        layoutMinimap();
        mouse(0, 0, false, false);
    }
    void TearDown() override {
        mouse(0, 0, false, false);
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        resetMinimapState();
    }
    static void mouse(int x, int y, bool pressed, bool down) {
        s_mousePos.x = x;
        s_mousePos.y = y;
        s_leftPressed = pressed;
        s_leftDown = down;
    }
    // A press, a held frame and the release at one point, the minimap updated each frame;
    // the hover owner while the button was held.
    static int clickAt(int x, int y) {
        mouse(x, y, true, true);
        updateMinimap();
        mouse(x, y, false, true);
        updateMinimap();
        const int heldOwner = s_hoverOwner;
        mouse(x, y, false, false);
        updateMinimap();
        return heldOwner;
    }
};

TEST_F(MinimapUpdateTest, APressOnTheWorldStaysTheWorlds) {
    // Below the strip and the map area, at the right edge where the buttons sit.
    const MinimapState& m = s_field.minimapState;
    ASSERT_TRUE(m.laidOut());
    for (const int x : {s_screenWidth - 11, s_screenWidth - 60, s_screenWidth - 100}) {
        const int y = m.frameRect.y1 + 120;
        EXPECT_EQ(clickAt(x, y), kHoverNone) << x;
        EXPECT_EQ(s_hoverOwner, kHoverNone);
        EXPECT_EQ(s_buttonCapture, 0) << "the minimap kept the mouse from the other buttons";
        EXPECT_EQ(m.largeViewShown, 0);
        EXPECT_EQ(m.questFilterShown, 0);
        EXPECT_EQ(s_clientConfig.minimapMode, 0);
    }
}

TEST_F(MinimapUpdateTest, APressOnAButtonWithoutPictureActsInItsCell) {
    const MinimapState& m = s_field.minimapState;
    ButtonRect r{};
    ASSERT_TRUE(s_minimapPanelButtons.GetButtonRect(kMinimapLargeView, &r));
    EXPECT_TRUE(m.frameRect.contains(r.left, r.top) && m.frameRect.contains(r.right, r.bottom));
    EXPECT_EQ(clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), kHoverMinimapButtons);
    EXPECT_EQ(m.largeViewShown, 1);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    ASSERT_TRUE(s_minimapSizeButtons.GetButtonRect(kMinimapCollapse, &r));
    clickAt(r.left, r.bottom);
    EXPECT_EQ(s_clientConfig.minimapMode, kMinimapCollapsed);
}

// On a map that asks for the access title, the size a collapsed minimap keeps is held to the
// sizes the title allows, and the expand takes that size: the largest one allowed. A title
// table without the title limits nothing: the collapsed minimap comes back at its own size.
TEST_F(MinimapUpdateTest, ACollapsedMinimapOnAGuardedMapComesBackAtTheLargestAllowedSize) {
    const testkit::Bytes titles = testkit::writeTitleFile(
        {{.id = kMinimapAccessTitle, .name = "Cartographer", .bonuses = {{0, {{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}}}}}});
    const testkit::Bytes otherTitles = testkit::writeTitleFile({{.id = kMinimapAccessTitle + 1, .name = "Other"}});
    const TitleEntry kept = s_hero.m_titles[0];
    struct Case {
        const testkit::Bytes* table;
        int collapsed, expanded;
    };
    for (const Case& c : {Case{&titles, kMinimapCollapsed + 2, 2}, Case{&otherTitles, kMinimapCollapsed + 1, 1}}) {
        SCOPED_TRACE(c.expanded);
        ASSERT_EQ(s_titleManager.loadBytes(c.table->data(), c.table->size()), 1);
        s_hero.m_titles[0] = TitleEntry{kMinimapAccessTitle, 1};
        s_joinResult.flags = 1u << 3;  // the map asks level 1 of the title
        s_clientConfig.minimapMode = 1;
        resetMinimap();
        layoutMinimap();
        ButtonRect r{};
        ASSERT_TRUE(s_minimapSizeButtons.GetButtonRect(kMinimapCollapse, &r));
        clickAt(r.left, r.bottom);
        updateMinimap();
        EXPECT_EQ(s_clientConfig.minimapMode, c.collapsed) << "collapsed";
        ASSERT_TRUE(s_minimapSizeButtons.GetButtonRect(kMinimapCollapse, &r));
        clickAt(r.left, r.bottom);
        EXPECT_EQ(s_clientConfig.minimapMode, c.expanded);
        s_titleManager.clear();
    }
    s_joinResult.flags = 0;
    s_hero.m_titles[0] = kept;
}

TEST_F(MinimapUpdateTest, TheMapNameButtonNamesTheMapOrTheGuildHall) {
    static std::vector<std::string> banners;
    banners.clear();
    s_netServices.startTitleBanner = [](const char* text, int top) {
        banners.push_back(std::string(text) + " @" + std::to_string(top));
    };
    std::snprintf(s_field.name, sizeof s_field.name, "Willow Ford");
    ButtonRect r{};
    ASSERT_TRUE(s_minimapSizeButtons.GetButtonRect(kMinimapMapName, &r));
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    s_guildHallFlag = 1;
    std::snprintf(s_guildHallName, sizeof s_guildHallName, "Oakshield");
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(banners, (std::vector<std::string>{"Willow Ford @5", "Guild Hall : Oakshield @5"}));
    resetLoginState();
    resetNetServices();
    s_field.name[0] = '\0';
}

TEST_F(MinimapUpdateTest, ADoorIsMarkedWhileCurrentOrWhileItsKeyIsCarried) {
    constexpr uint16_t kKeyTemplate = 120;  // kind 212, a linked item
    resetItemTables();
    resetHero();
    s_hero.recomputeStats(1, 0, 1);  // the usable bag slots
    itemTemplateTable()[kKeyTemplate].setU16(kTplOptions, 212);
    MapObject door;
    door.slot = 4;
    door.kind = kMapObjectDoor;
    door.keyItem = 77;
    s_field.selectedObject = kNoMapObject;
    EXPECT_FALSE(isMinimapDoorShown(door));
    ItemInstance& key = s_hero.m_bag[3];
    key.setTemplateIndex(kKeyTemplate);
    key.setCount(1);
    writeU32LE(key.b + 10, 77);
    EXPECT_TRUE(isMinimapDoorShown(door)) << "the key is carried";
    door.keyItem = 78;
    EXPECT_FALSE(isMinimapDoorShown(door)) << "a key to another door";
    s_field.selectedObject = 4;
    EXPECT_TRUE(isMinimapDoorShown(door)) << "the field's current door";
    s_field.selectedObject = kNoMapObject;
    resetHero();
    resetItemTables();
}

TEST_F(MinimapUpdateTest, TheQuestListTakesTheMouseWhileShown) {
    const MinimapState& m = s_field.minimapState;
    TrackedQuestState& t = s_trackedQuests;
    installMinimapHooks();
    // A tracked quest: the list draws its rows (the layout reads the hero's quests).
    const uint32_t firstQuest = s_hero.m_quests[0];
    s_hero.m_quests[0] = 1;
    layoutMinimap();
    EXPECT_EQ(t.selectedRow, kAllQuestsRow);
    // Without a map picture the list hangs under the frame, right-aligned with it.
    EXPECT_EQ(t.header.x1, m.frameRect.x1);
    EXPECT_EQ(t.header.y0, m.frameRect.y1 + 2);
    const QuestRowRect row2 = t.rows[2];
    EXPECT_EQ(row2.y0, t.rows[1].y1 + 1);
    EXPECT_EQ(questListCoversPoint(row2.x0, row2.y0), 0) << "a hidden list covers nothing";

    s_field.minimapState.minimapCommand = kMinimapQuestList;  // the N key
    updateMinimap();
    ASSERT_EQ(t.questListShown, 1);
    EXPECT_EQ(questListCoversPoint(row2.x0, row2.y0), 1);
    EXPECT_EQ(questListCoversPoint(row2.x0 - 1, row2.y0), 0);
    EXPECT_EQ(minimapCoversPoint(row2.x1, row2.y1), 1);
    clickAt(row2.x0 + 3, row2.y0 + 1);
    EXPECT_EQ(t.hoveredRow, 2);
    EXPECT_EQ(t.selectedRow, 2);
    mouse(t.header.x0, t.header.y0, false, true);
    updateMinimap();
    EXPECT_EQ(t.listHeaderState, 2) << "pressed while held on it";
    // Rows and header act on a click, with the real hand: a press dragged off the header or
    // onto another row does nothing; the release a pixel away on the pressed row selects it.
    {
        hudtest::RealMouse hand(updateMinimap);
        ASSERT_TRUE(hand.ok());
        hand.press(t.header.x0 + 2, t.header.y0 + 1);
        EXPECT_EQ(t.questListShown, 1) << "nothing on the press";
        hand.releaseAt(row2.x0 + 3, row2.y0 + 1);
        EXPECT_EQ(t.questListShown, 1) << "released off the header";
        EXPECT_EQ(t.selectedRow, 2);
        const QuestRowRect row1 = t.rows[1];
        hand.press(row1.x0 + 3, row1.y0 + 1);
        hand.releaseAt(row2.x0 + 3, row2.y0 + 1);
        EXPECT_EQ(t.selectedRow, 2) << "pressed on row 1, released on row 2";
        hand.press(row1.x0 + 3, row1.y0 + 1);
        hand.releaseAt(row1.x0 + 4, row1.y0 + 2);
        EXPECT_EQ(t.selectedRow, 1);
        hand.click(t.header.x0 + 2, t.header.y0 + 1, t.header.x0 + 3, t.header.y0 + 1);
        EXPECT_EQ(t.questListShown, 0) << "a click on the header closes the list";
    }
    s_minimapHooks = MinimapHooks{};
    s_hero.m_quests[0] = firstQuest;
}

// While the message box holds the mouse, a click on a quest filter toggle under it is the
// box's: the toggle keeps its state and the owner word stays the box's.
TEST_F(MinimapUpdateTest, AClickTheMessageBoxHoldsLeavesTheFilterToggles) {
    testkit::TempDir dir;
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    s_field.minimapState.minimapCommand = kMinimapQuestFilter;  // the O key
    updateMinimap();
    ASSERT_EQ(s_field.minimapState.questFilterShown, 1);
    ButtonRect toggle{};
    ASSERT_EQ(s_minimapQuestFilter.GetButtonRect(0, &toggle), 1);
    ASSERT_EQ(s_minimapQuestFilter.IsChecked(0), 1);
    openNoticeBox("", "a notice", -1);
    hudtest::RealMouse hand([] {
        hudtest::BoxOverWindow::steps();
        updateMinimap();
    });
    ASSERT_TRUE(hand.ok());
    hand.click(toggle.left + 2, toggle.top + 2);
    EXPECT_EQ(s_minimapQuestFilter.IsChecked(0), 1);
    EXPECT_EQ(s_hoverOwner, kHoverMessageBox);
}

// The tracked-quest rows take the size of frame 17 of the interface set, also when it is
// smaller than the rows' own size for a set that lacks it.
TEST_F(MinimapUpdateTest, TheQuestRowsTakeTheSizeOfTheirFrame) {
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(18, testkit::SolidFrame{4, 4, 0x7fff});
    frames[17] = {120, 14, 0x7fff};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    resetMinimap();
    layoutMinimap();
    const TrackedQuestState& t = s_trackedQuests;
    for (int i = 0; i <= kTrackedQuestRows; ++i) {
        EXPECT_EQ(t.rows[i].x1 - t.rows[i].x0 + 1, 120) << "row " << i;
        EXPECT_EQ(t.rows[i].y1 - t.rows[i].y0 + 1, 14) << "row " << i;
    }
    EXPECT_EQ(t.header.x1 - t.header.x0 + 1, 120);
    s_interfaceSprite.Release();
}

TEST_F(MinimapUpdateTest, APressOnTheMapWalksWhileTheButtonStaysDown) {
    testkit::TempDir dir;
    const std::vector<uint16_t> pixels(40 * 20, 0x1234);
    const std::string path = dir.file("map.tga");
    ASSERT_TRUE(cTGA::Save(path.c_str(), pixels.data(), 40, 20, 1));
    setFieldSize(40, 40);
    if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
    ASSERT_TRUE(s_field.minimap->Load(path.c_str(), 1));
    resetMinimap();
    layoutMinimap();
    const MinimapRect& area = s_field.minimapState.innerRect;
    const int x = (area.x0 + area.x1) / 2, y = (area.y0 + area.y1) / 2;
    int mapX = -1, mapY = -1, underX = 0, underY = 0;
    mouse(x, y, true, true);
    ASSERT_EQ(hitTestMinimap(&underX, &underY), 1);
    EXPECT_EQ(minimapWalkTarget(&mapX, &mapY), 1);
    EXPECT_EQ(mapX, underX);
    EXPECT_EQ(mapY, underY);
    // The hero steps on every fourth frame: the walk must outlast the press's own frame.
    for (int frame = 1; frame <= 3; ++frame) {
        mouse(x, y, false, true);
        EXPECT_EQ(minimapWalkTarget(&mapX, &mapY), 1) << "held frame " << frame;
    }
    mouse(x, y, false, false);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 0) << "released";
    mouse(x, y, false, true);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 0) << "down without a press of its own";

    // A press on the world dragged over the map stays the world's.
    mouse(10, 500, true, true);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 0);
    mouse(x, y, false, true);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 0);
    // A press on the map dragged off it walks nowhere while off.
    mouse(x, y, true, true);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 1);
    mouse(10, 500, false, true);
    EXPECT_EQ(minimapWalkTarget(nullptr, nullptr), 0);
    resetField();
}

// Keys pressed while the filter box holds the mouse show in their own frame: a size is laid
// out at once and the strip's buttons follow the views they open. The large view the player
// put aside stays there: only the first layout after a map reset centres it.
TEST_F(MinimapUpdateTest, KeysWhileTheFilterBoxHoldsTheMouseShowAtOnceAndLeaveTheLargeViewWherePut) {
    testkit::TempDir dir;
    const std::vector<uint16_t> pixels(256 * 128, 0x1234);
    const std::string path = dir.file("map.tga");
    ASSERT_TRUE(cTGA::Save(path.c_str(), pixels.data(), 256, 128, 1));
    setFieldSize(40, 40);
    if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
    ASSERT_TRUE(s_field.minimap->Load(path.c_str(), 1));
    resetMinimap();
    MinimapState& m = s_field.minimapState;
    {
        hudtest::RealMouse hand(updateMinimap);
        ASSERT_TRUE(hand.ok());
        hand.frame();
        ASSERT_TRUE(m.laidOut());
        const int centredX = m.largeX, centredY = m.largeY;
        m.minimapCommand = kMinimapLargeView;  // the J key
        hand.frame();
        ASSERT_EQ(m.largeViewShown, 1);
        hand.press(m.largeX + 20, m.largeY + 20, 1);
        for (int i = 0; i < 30 && !m.largeCarried; ++i) hand.frame();
        ASSERT_EQ(m.largeCarried, 1);
        hand.releaseAt(s_mousePos.x, s_mousePos.y, 1);
        hand.press(60, 300, 1);
        hand.releaseAt(60, 300, 1);
        ASSERT_EQ(m.largeCarried, 0);
        const int putX = m.largeX, putY = m.largeY;
        ASSERT_NE(putX, centredX);
        ASSERT_NE(putY, centredY);

        m.minimapCommand = kMinimapQuestFilter;  // the O key
        hand.frame();
        ASSERT_EQ(m.questFilterShown, 1);
        hand.moveTo((m.filterRect.x0 + m.filterRect.x1) / 2, m.filterRect.y1 - 2);
        ASSERT_EQ(s_hoverOwner, kHoverQuestFilter);
        const int heightBefore = m.innerRect.height();
        m.minimapCommand = kMinimapCommandGrow;  // the + key
        hand.frame();
        EXPECT_EQ(s_clientConfig.minimapMode, 1);
        ASSERT_TRUE(m.laidOut()) << "the new size is drawn in the frame of its key";
        EXPECT_GT(m.innerRect.height(), heightBefore);
        hand.frame();
        EXPECT_EQ(m.largeX, putX);
        EXPECT_EQ(m.largeY, putY);

        // The normal frame of the large view's button: 290 (pressed) while the view is open.
        auto largeViewFrame = []() -> int {
            for (int i = 0; i < s_minimapPanelButtons.m_uCount; ++i)
                if (s_minimapPanelButtons.m_pEntries[i].m_iId == kMinimapLargeView)
                    return s_minimapPanelButtons.m_pEntries[i].m_frameNormal;
            return -1;
        };
        EXPECT_EQ(largeViewFrame(), 290);
        hand.moveTo((m.filterRect.x0 + m.filterRect.x1) / 2, m.filterRect.y1 - 2);  // the box moved down
        ASSERT_EQ(s_hoverOwner, kHoverQuestFilter);
        m.minimapCommand = kMinimapLargeView;  // the J key
        hand.frame();
        ASSERT_EQ(m.largeViewShown, 0);
        EXPECT_EQ(largeViewFrame(), 289);
    }
    resetField();
}

// The minimap shows beside the help window and under no other panel; the large view puts the
// field control's marked point 50 pixels left of and 14 above it, struck twice, a pixel apart.
TEST_F(MinimapUpdateTest, TheMinimapDrawsBesideTheHelpWindowAndTheLargeViewMarksItsPointAside) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    testkit::TempDir dir;
    const std::vector<uint16_t> pixels(256 * 128, 0x1234);
    const std::string path = dir.file("map.tga");
    ASSERT_TRUE(cTGA::Save(path.c_str(), pixels.data(), 256, 128, 1));
    setFieldSize(40, 40);  // 2560 x 1280 map pixels: a tenth of them on the picture
    if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
    ASSERT_TRUE(s_field.minimap->Load(path.c_str(), 1));
    resetMinimap();
    layoutMinimap();
    const MinimapRect& area = s_field.minimapState.innerRect;
    const struct {
        int panel;
        bool shown;
    } panels[] = {{kPanelNone, true}, {29, true}, {1, false}};
    for (const auto& c : panels) {
        surface.clear(0);
        resetPanelState();
        if (c.panel != kPanelNone) {
            ASSERT_EQ(openPanel(c.panel), 1);
        }
        drawMinimap();
        EXPECT_EQ(surface.countNot(area.x0, area.y0, area.x1, area.y1, 0) > 0, c.shown) << "panel " << c.panel;
    }
    resetPanelState();

    constexpr uint16_t kRed = 0x7C00;
    std::vector<testkit::SolidFrame> frames(90, testkit::SolidFrame{1, 1, 0});
    for (int f = 56; f <= 65; ++f) frames[static_cast<size_t>(f)] = {3, 3, kRed};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
    MinimapState& m = s_field.minimapState;
    m.largeViewShown = 1;
    m.largeX = m.largeY = 100;
    m.largeWidth = 256;
    m.largeHeight = 128;
    s_actorManager.m_minimapTarget[0] = 1280;
    s_actorManager.m_minimapTarget[1] = 640;
    s_frameCounter = 0;
    surface.clear(0);
    drawLargeMapView();
    // The point lies at (228, 164) on the screen: the two 3 x 3 frames from (178, 150) and
    // (177, 149) cover 14 pixels, and nothing red lies at the point itself.
    EXPECT_EQ(surface.count(100, 100, 356, 228, kRed), 14);
    EXPECT_EQ(surface.count(177, 149, 181, 153, kRed), 14);
    s_actorManager.m_minimapTarget[0] = s_actorManager.m_minimapTarget[1] = -1;
    s_interface2Sprite.Release();
    resetField();
}



// The hover labels of the places on the minimap: every portal and opened door within reach
// of the pointer gets one, in object order, in a box kept inside the screen.
class MinimapPlaceLabels : public hudtest::HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        setMessage(1165, "Sealed door");
        resetMapList();
        for (const auto& [map, name] : {std::pair{101, "map101Harbor"}, std::pair{102, "map102Cove"},
                                        std::pair{103, "map103Fen"}}) {
            s_mapList[map].id = static_cast<uint16_t>(map);
            std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
        }
        s_field.clearMapObjects();
        s_field.pixelWidth = s_field.pixelHeight = 2000;  // a tenth in the picture below
        resetItemTables();
        s_hero.recomputeStats(1, 0, 1);                   // the usable bag slots
        itemTemplateTable()[kKeyTemplate].setU16(kTplOptions, 212);  // a linked item
        ItemInstance& key = s_hero.m_bag[3];
        key.setTemplateIndex(kKeyTemplate);
        key.setCount(1);
        writeU32LE(key.b + 10, kCarriedKey);
        s_mousePos = {50, 50};
    }
    void TearDown() override {
        s_field.clearMapObjects();
        resetField();
        resetMapList();
        resetItemTables();
        s_worldMapSearch = WorldMapSearch{};
        s_serverKind12 = 0;
        HudTextTest::TearDown();
    }
    // An object of that kind and type byte centred on the map point (x, y).
    static MapObject& place(int kind, const char* name, int x, int y, uint8_t type = 0) {
        const int slot = s_field.activeCount;
        MapObject& o = s_field.mapObjects[slot];
        o.slot = static_cast<uint16_t>(slot);
        o.kind = static_cast<uint16_t>(kind);
        o.categoryDirection = type;
        o.left = o.right = x;
        o.top = o.bottom = y;
        std::snprintf(o.name, sizeof o.name, "%s", name);
        s_field.activeList[s_field.activeCount++] = o.slot;
        return o;
    }
    static MapObject& door(uint16_t key, int x, int y) {
        MapObject& o = place(kMapObjectDoor, "D", x, y);
        o.keyItem = key;
        return o;
    }
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        const MinimapPlacement picture{0, 0, 0, 0, 200, 200};
        for (const MinimapSpotLabel& l : minimapObjectLabels(picture, MinimapRect{0, 0, 199, 199}))
            out.push_back(l.text);
        return out;
    }
    static constexpr uint16_t kKeyTemplate = 120;
    static constexpr uint32_t kCarriedKey = 77;
};

TEST_F(MinimapPlaceLabels, EveryPlaceUnderThePointerIsNamed) {
    place(kMapObjectMarkedPlace, "P101", 500, 500);        // at the pointer
    place(kMapObjectMarkedPlace, "P102", 540, 460);        // 4 pixels right and up
    door(kCarriedKey, 460, 540);                            // its key is carried
    door(78, 500, 500);                                     // a key the hero lacks
    place(kMapObjectMarkedPlace, "P103", 500, 500, 56);     // type bytes 56-63 are never named
    place(kMapObjectMarkedPlace, "P103", 560, 500);         // 6 pixels off
    MapObject& hidden = place(kMapObjectMarkedPlace, "P103", 500, 500);
    hidden.flags = 0xF000;
    EXPECT_EQ(texts(), (std::vector<std::string>{"Harbor", "Cove", "Sealed door"}));
    s_serverKind12 = 1;  // a privileged account sees hidden places
    EXPECT_EQ(texts(), (std::vector<std::string>{"Harbor", "Cove", "Sealed door", "Fen"}));
}

TEST_F(MinimapPlaceLabels, APortalWithItsLevelRangeIsTheLastLabel) {
    place(kMapObjectMarkedPlace, "P101", 500, 500);
    place(kMapObjectMarkedPlace, "P102", 500, 500);
    door(kCarriedKey, 500, 500);
    s_worldMapSearch.neighbourLevelRange = [](int, const char* name, int* low, int* high) {
        *low = 12;
        *high = 20;
        return std::strcmp(name, "Cove") == 0 ? 1 : 0;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Harbor", "Cove\nLv<c:LTGREEN>12<n>~<c:LTGREEN>20<n>"}));
    // A portal of type 8-63 asks for no range.
    s_field.mapObjects[1].categoryDirection = 8;
    EXPECT_EQ(texts(), (std::vector<std::string>{"Harbor", "Cove", "Sealed door"}));
    // Unreadable world-map tables end the labels where they stand.
    s_worldMapSearch.neighbourLevelRange = [](int, const char*, int*, int*) { return -1; };
    EXPECT_TRUE(texts().empty());
}

// The large view draws its doors at its blend level like everything else on it: blended at
// 20 of 32 while it rests, opaque while it is carried.
TEST_F(MinimapPlaceLabels, TheLargeViewDrawsDoorsAtItsBlendLevel) {
    constexpr uint16_t kDoorInk = 0x03E0, kPortalInk = 0x7C00;
    std::vector<testkit::SolidFrame> frames(7, testkit::SolidFrame{1, 1, 0});
    frames[6] = {3, 3, kDoorInk};
    frames[2] = {3, 3, kPortalInk};  // a portal of type 0
    ASSERT_TRUE(testkit::loadSolidAnimation(s_etcAnim, dir.file("etc_anm.sad"), frames));
    const std::vector<uint16_t> pixels(200 * 100, 0x1234);
    const std::string path = dir.file("map.tga");
    ASSERT_TRUE(cTGA::Save(path.c_str(), pixels.data(), 200, 100, 1));
    if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
    ASSERT_TRUE(s_field.minimap->Load(path.c_str(), 1));
    door(kCarriedKey, 500, 500);
    place(kMapObjectMarkedPlace, "P101", 1000, 500);
    MinimapState& m = s_field.minimapState;
    m.largeViewShown = 1;
    m.largeX = m.largeY = 10;
    m.largeWidth = 200;
    m.largeHeight = 100;
    for (const auto& [level, drawn] : {std::pair{20, 0}, std::pair{32, 9}}) {
        m.largeLevel = level;
        surface->clear(0);
        drawLargeMapView();
        EXPECT_EQ(surface->count(10, 10, 210, 110, kDoorInk), drawn) << "door, level " << level;
        EXPECT_EQ(surface->count(10, 10, 210, 110, kPortalInk), drawn) << "portal, level " << level;
    }
    s_etcAnim.Release();
}

TEST_F(MinimapPlaceLabels, ThePlaceBoxStaysAboveItsSpotAndInsideTheScreen) {
    // A short text: one line, 10 wider than the text, its bottom 6 pixels above the spot.
    MinimapSpotBox b = minimapSpotLabelBox(text, 400, 100, "MM");
    EXPECT_EQ(b.x1 - b.x0, text.GetWidth("MM") + 10);
    EXPECT_EQ((b.x0 + b.x1) / 2, 400);
    EXPECT_EQ(b.y1, 94);
    EXPECT_EQ(b.y1 - b.y0, text.GetHeight(b.wrapWidth, "MM") + 10);
    // A long text near the top-right corner: 100 wide, wrapped inside, 4 pixels from the edge,
    // its top at y 5.
    const std::string wide(30, 'M');
    const std::string words = wide.substr(0, 10) + " " + wide.substr(0, 10) + " " + wide.substr(0, 10);
    b = minimapSpotLabelBox(text, 798, 8, words.c_str());
    EXPECT_EQ(b.x1 - b.x0, 100);
    EXPECT_EQ(b.x1, 800 - 4);
    EXPECT_EQ(b.wrapWidth, 90);
    EXPECT_EQ(b.y0, 5);
    EXPECT_GT(text.CountLines(b.wrapWidth, words.c_str(), 0), 1);
    EXPECT_EQ(b.y1 - b.y0, text.GetHeight(90, words.c_str()) + 10);
    b = minimapSpotLabelBox(text, 1, 100, words.c_str());
    EXPECT_EQ(b.x0, 4);
}

// The minimap's step and the world's after it, on an 800 x 600 screen with the minimap shown.
class MinimapOverTheWorld : public worldinput::WorldInput {
protected:
    void SetUp() override {
        WorldInput::SetUp();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_clientConfig.minimapMode = 0;
        resetPanelState();
    }
    void TearDown() override {
        resetMinimapState();
        WorldInput::TearDown();
    }
    // One frame of the two steps in their play order, the mouse as the test set it.
    static void minimapThenWorld() {
        updateMinimap();
        s_actorManager.updateHoverAndClicks();
    }
};

// The right presses that pick up and put down the large view are the view's: the world update
// after the minimap's uses no ability at the ground under it. Off the view the press still
// reaches the ground.
class LargeViewOverTheWorld : public MinimapOverTheWorld {
protected:
    void SetUp() override {
        MinimapOverTheWorld::SetUp();
        const std::vector<uint16_t> pixels(256 * 128, 0x1234);
        const std::string path = dir.file("map.tga");
        ASSERT_TRUE(cTGA::Save(path.c_str(), pixels.data(), 256, 128, 1));
        if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
        ASSERT_TRUE(s_field.minimap->Load(path.c_str(), 1));
        resetMinimap();
        installed = s_heroHooks;
        s_pointUses = 0;
        s_heroHooks.useSkillAtPoint = [](int, int, int) { return ++s_pointUses; };
        s_hero.m_abilities[2] = 6;  // the right button's ability
    }
    void TearDown() override {
        s_heroHooks = installed;
        MinimapOverTheWorld::TearDown();
    }
    // One frame, the right button as given.
    static void frame(int x, int y, bool rightDown, bool rightPressed = false) {
        mouseAt(x, y);
        buttons(false, false, rightDown, rightPressed);
        minimapThenWorld();
    }
    testkit::TempDir dir;
    HeroHooks installed;
    static inline int s_pointUses = 0;
};

TEST_F(LargeViewOverTheWorld, ThePressesThatMoveItUseNoAbilityAtTheGroundUnderIt) {
    MinimapState& m = s_field.minimapState;
    frame(10, 500, false);
    m.minimapCommand = kMinimapLargeView;  // the J key
    frame(10, 500, false);
    ASSERT_EQ(m.largeViewShown, 1);
    const int x = m.largeX + 20, y = m.largeY + 100;
    frame(x, y, false, true);
    for (int f = 0; f < 30 && !m.largeCarried; ++f) frame(x, y, true);
    ASSERT_EQ(m.largeCarried, 1);
    frame(x, y, false);
    frame(x - 5, y + 5, false, true);
    EXPECT_EQ(m.largeCarried, 0);
    frame(x - 5, y + 5, false);
    EXPECT_EQ(s_pointUses, 0) << "the pick-up and the put-down used the right button's ability";
    frame(10, 500, false, true);
    EXPECT_EQ(s_pointUses, 1) << "off the view the press is the world's";
}

// The large view is picked up only by a right press begun on it, and a view hidden while
// carried is let go: shown again it lies where it was, not stuck to the pointer.
TEST_F(LargeViewOverTheWorld, OnlyAPressBegunOnItPicksItUpAndHidingItLetsItGo) {
    MinimapState& m = s_field.minimapState;
    frame(10, 500, false);
    m.minimapCommand = kMinimapLargeView;  // the J key
    frame(10, 500, false);
    ASSERT_EQ(m.largeViewShown, 1);
    const int x = m.largeX + 20, y = m.largeY + 100;
    // Begun on the world, held and moved over the view.
    frame(10, 500, true, true);
    for (int f = 0; f < 40; ++f) frame(x, y, true);
    EXPECT_EQ(m.largeCarried, 0) << "a press begun on the world picked the view up";
    frame(x, y, false);

    frame(x, y, true, true);
    for (int f = 0; f < 30 && !m.largeCarried; ++f) frame(x, y, true);
    ASSERT_EQ(m.largeCarried, 1);
    frame(x, y, false);
    m.minimapCommand = kMinimapLargeView;  // hidden while carried
    frame(x + 40, y, false);
    ASSERT_EQ(m.largeViewShown, 0);
    m.minimapCommand = kMinimapLargeView;  // shown again
    frame(x + 80, y, false);
    ASSERT_EQ(m.largeViewShown, 1);
    const int placedX = m.largeX;
    frame(x + 120, y, false);
    EXPECT_EQ(m.largeCarried, 0);
    EXPECT_EQ(m.largeX, placedX) << "the view followed the pointer after it was hidden";
}

// The tracked-quest list keeps a press from the world only where it stands: with tracked
// quests over its header and rows, without them over the small box at its header. The rows
// it does not draw then neither take the press nor hide the actor under them.
class QuestListOverTheWorld : public MinimapOverTheWorld {
protected:
    void SetUp() override {
        MinimapOverTheWorld::SetUp();
        installMinimapHooks();
    }
    void TearDown() override {
        s_minimapHooks = MinimapHooks{};
        MinimapOverTheWorld::TearDown();
    }
    // One frame, the left button pressed or up.
    static void frame(int x, int y, bool pressed) {
        mouseAt(x, y);
        buttons(pressed, pressed);
        minimapThenWorld();
    }
};

TEST_F(QuestListOverTheWorld, APressReachesTheActorUnderRowsTheListDoesNotDraw) {
    constexpr uint16_t kEnemy = 5;
    struct Case {
        const char* name;
        uint32_t questWord;  // the hero's first quest slot; bit 0 = active
        bool onHeader;
        bool listTakes;
    };
    const Case cases[] = {
        {"a row while no quest is tracked", 0, false, false},
        {"a row while a quest is tracked", 1, false, true},
        {"the header while no quest is tracked", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_hero.m_quests[0] = c.questWord;
        resetMinimap();
        frame(10, 500, false);  // the first update lays the minimap out and reads the quests
        s_field.minimapState.minimapCommand = kMinimapQuestList;  // the N key
        frame(10, 500, false);
        const TrackedQuestState& t = s_trackedQuests;
        ASSERT_EQ(t.questListShown, 1);
        const QuestRowRect r = c.onHeader ? t.header : t.rows[3];
        const int x = r.x0 + 10, y = r.y0 + 2;
        actor(kEnemy, x, y + 20, 0, worldinput::kOtherSide);
        frame(x, y, true);
        EXPECT_EQ(s_hoveredActor, c.listTakes ? 0xffff : kEnemy);
        EXPECT_EQ(s_hero.m_pendingTargetActor, c.listTakes ? 0xffff : kEnemy);
        frame(x, y, false);
        // A click on a drawn row selects it; a row the list does not draw is none to select.
        EXPECT_EQ(t.selectedRow, c.listTakes && !c.onHeader ? 3 : kAllQuestsRow);
    }
}

// A side panel the window count leaves out (the status window) hides the minimap and its
// tracked-quest rows: what is not drawn keeps nothing from the world, so the actor under the
// minimap's frame or under a tracked row is hovered and taken by the press. With no panel
// open both keep the press.
TEST_F(QuestListOverTheWorld, APanelHidesTheMinimapAndItsRowsFromTheMouse) {
    constexpr uint16_t kEnemy = 5;
    s_hero.m_quests[0] = 1;
    resetMinimap();
    frame(10, 500, false);
    s_field.minimapState.minimapCommand = kMinimapQuestList;  // the N key
    frame(10, 500, false);
    const TrackedQuestState& t = s_trackedQuests;
    ASSERT_EQ(t.questListShown, 1);
    const MinimapRect& f = s_field.minimapState.frameRect;
    const struct {
        const char* name;
        int x, y;
    } places[] = {
        {"the minimap's frame", (f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2},
        {"a tracked-quest row", t.rows[3].x0 + 10, t.rows[3].y0 + 2},
    };
    for (const auto& p : places) {
        for (const bool panelOpen : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (panelOpen ? ", the status window open" : ", no panel"));
            if (panelOpen) {
                ASSERT_EQ(openPanel(kStatusPanel), 1);
                setPanelRect(0, 560, 40, 600);
            }
            resetActorTable();
            s_pPlayerActor = &actor(worldinput::kPlayer, 400, 300, 0, worldinput::kHeroSide);
            frame(10, 500, false);  // the pointer away: nothing hovered
            actor(kEnemy, p.x, p.y + 20, 0, worldinput::kOtherSide);
            s_hero.m_pendingTargetActor = 0xffff;
            frame(p.x, p.y, true);
            EXPECT_EQ(s_hoveredActor, panelOpen ? kEnemy : 0xffff);
            EXPECT_EQ(s_hero.m_pendingTargetActor, panelOpen ? kEnemy : 0xffff);
            frame(p.x, p.y, false);
            endPanel(kStatusPanel);
            setPanelRect(0, 0, 0, 0);
        }
    }
}

}  // namespace
