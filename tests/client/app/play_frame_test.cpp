// The play frame's order, the cursor chosen for what lies under the mouse, and the field
// markers' motion and lifetime.
#include "client/app/play_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/client_cursors.h"
#include "client/app/in_game_scene.h"
#include "client/app/scene_utils.h"
#include "client/app/play_overlays.h"
#include "client/app/text_objects.h"
#include "engine/ui/text.h"
#include "engine/ui/button_group.h"
#include "client/data/text_table.h"
#include "client/field/actor_manager.h"
#include "client/app/popup_menu.h"
#include "client/app/target_action.h"
#include "client/app/world_entry.h"
#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/map_markers.h"
#include "client/field/hover_state.h"
#include "client/field/map_objects.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/costume_shop.h"
#include "client/hud/system_log.h"
#include "client/field/center_notice.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/panel_manager.h"
#include "client/data/quest_table.h"
#include "engine/core/error_box.h"
#include "testkit/chapter_book_writers.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hud/hud_bar.h"
#include "client/hud/minimap.h"
#include "client/field/minimap_state.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/ui/tooltip.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/sprite/animation.h"
#include "platform/clock.h"
#include "platform/cursor_picture.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/hud/box_over_window.h"
#include "testkit/actor_fixtures.h"
#include "testkit/ui_sprites.h"
#include "client/panels/party_window.h"
#include "client/panels/panel_widgets.h"
#include "client/state/ground_items.h"
#include "client/hud/count_popup.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/inventory_panel.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/state/world_input.h"
#include "testkit/npc_shop_writers.h"
#include "client/data/item_model.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/keyed_text.h"
#include "testkit/drop_clean_writers.h"
#include "client/field/hud_cover_hooks.h"
#include "client/field/ground_item_hooks.h"
#include "client/hud/ground_items.h"
#include "client/field/field_messages.h"
#include "client/field/field_map.h"
#include "testkit/picture_writers.h"
#include "testkit/item_writers.h"

namespace {

std::vector<std::string> g_steps;

class PlayFrame : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock();
        resetGameModes();
        resetMessageBox();
        resetInGameScene();
        resetActorTable();
        resetViewGlobals();
        resetAgent();
        resetCanvas();
        // The HUD bar's draw may tell the relay of a cleared ability: no earlier test's hooks.
        resetNetServices();
        resetHud();
        g_steps.clear();
        s_playStepRecorder = [](const char* step) { g_steps.emplace_back(step); };
        // Each of the client's cursors its own picture, none set yet.
        resetSceneUtils();
        const uint32_t pixel = 0xFF000000u;
        for (plat::CursorPicture& c : s_cursors) c = plat::createCursorPicture(&pixel, 1, 1, 0, 0);
        s_gameModeState.currentMode = s_gameModeState.nextMode = kModeInGame;
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    }
    void TearDown() override {
        releaseClientCursors();
        plat::resetCursorPictures();
        resetSceneUtils();
        // Mode 8 left behind would turn a later test's shutdown into the quit question.
        resetGameModes();
        resetHud();
        resetInGameScene();
        resetActorTable();
        resetViewGlobals();
        plat::useSystemClock();
    }
    cACTOR& liveActor(uint16_t id, uint16_t side, uint16_t kind, uint32_t flags = 0) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wState = kActorActive;
        a.m_wSide = side;
        a.m_wKind = kind;
        a.m_dwFlags = flags;
        a.m_wTransformSkill = 0xFFFF;
        a.m_wDisplayMark = 0;
        std::snprintf(a.m_szName, sizeof a.m_szName, "Lantern");
        return a;
    }
    // The name of the cursor the window system was given last; "" while it is hidden.
    static const char* shownCursor() {
        const plat::CursorPicture shown = plat::currentCursorPicture();
        if (shown == 0) return "";
        for (int i = 0; i < kClientCursorCount; ++i)
            if (s_cursors[i] == shown) return kClientCursorNames[i];
        return "(not a client cursor)";
    }
};

TEST_F(PlayFrame, AFrameRunsItsStepsInOrderAndTheDrawPutsTheBannerLast) {
    s_pPlayerActor = &liveActor(1, 1, 0);
    EXPECT_EQ(updatePlayFrame(), 1);
    // Frame 0 is even: the effects take their step.
    const std::vector<std::string> update = {"target action", "chat input",  "popup menu",    "box answer",
                                             "dispatch",      "game keys",   "system log",    "field lists",
                                             "panels",        "banners",     "world",         "clear received",
                                             "effects",       "cursor",      "request lists", "field markers"};
    EXPECT_EQ(g_steps, update);

    // Blocked input is dropped first.
    g_steps.clear();
    s_inputBlocked = 1;
    updatePlayFrame();
    ASSERT_FALSE(g_steps.empty());
    EXPECT_EQ(g_steps.front(), "clear input");

    // The draw: the play view in phases 1-2, nothing of it while the scene is given up.
    g_steps.clear();
    EXPECT_EQ(drawInGameScene(), 1);
    const std::vector<std::string> draw = {"draw ground",     "draw depth pass", "draw weather",
                                           "draw hud bar",    "draw panels",     "draw system log",
                                           "draw popup menu", "draw held item",
                                           "draw title banner", "draw target hint", "draw field markers"};
    EXPECT_EQ(g_steps, draw);
    g_steps.clear();
    s_sceneAbandoned = 1;
    drawInGameScene();
    EXPECT_TRUE(g_steps.empty());
}

TEST_F(PlayFrame, ABoxClosesThePopupMenuAndCancelsThePendingActionInItsFrame) {
    ASSERT_EQ(setUpPopupMenu(), 1);
    s_popupMenu.Open(10, 10);
    s_popupMenu.AddItem(kDoorMenuEntry, "Open");
    s_pPlayerActor = &liveActor(1, 1, 0);
    liveActor(11, 2, 0);
    s_hoveredActor = 11;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "NORMAL_CURSOR") << "an open menu keeps the normal cursor over an enemy";
    s_pendingTargetAction = kTargetTrade;
    s_messageBox.open("", "question", "yes");
    updatePlayFrame();
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    EXPECT_EQ(s_pendingTargetAction, 0);
    s_popupMenu.Release();
}

TEST_F(PlayFrame, ALostConnectionOpensItsBoxInsteadOfTheDispatch) {
    s_agent.m_isEventDisconnect = 1;
    updatePlayFrame();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    for (const std::string& s : g_steps) EXPECT_NE(s, "dispatch");
    EXPECT_EQ(s_agent.m_isEventDisconnect, 0);
}

TEST_F(PlayFrame, ACharacterWithAFailingNameIsSentBackAndTheFrameStops) {
    cACTOR& hero = liveActor(1, 1, 0);
    s_pPlayerActor = &hero;
    std::snprintf(hero.m_szName, sizeof hero.m_szName, "dummy!!");
    s_agent.m_connectionOpen = 1;
    updatePlayFrame();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
    EXPECT_EQ(g_steps.back(), "effects");
    // Not again while the box is up, nor once the scene is on its way out.
    g_steps.clear();
    updatePlayFrame();
    EXPECT_EQ(g_steps.back(), "field markers");
    s_messageBox.close();
    s_gameModeState.nextPhase = kPhaseFadeOut;
    g_steps.clear();
    updatePlayFrame();
    EXPECT_EQ(g_steps.back(), "field markers");
}

TEST_F(PlayFrame, TheCursorFollowsWhatLiesUnderTheMouse) {
    cACTOR& hero = liveActor(1, 1, 0);
    s_pPlayerActor = &hero;
    liveActor(10, 1, 1, 0x10);  // a speaking NPC
    liveActor(11, 2, 0);        // a character of the other side
    liveActor(12, 1, 0);        // one of ours
    liveActor(13, 2, 2, 0x10);  // a monster of the other side, even with the talk flag
    liveActor(14, 3, 3, 0x10);  // a kind above 2 that talks
    liveActor(15, 1, 1);        // an NPC that does not talk
    struct Case {
        const char* what;
        uint16_t hovered;
        int box, blocked, transformed;
        const char* cursor;
    } cases[] = {
        {"nothing", kNoActor, 0, 0, 0, "NORMAL_CURSOR"},
        {"talking NPC", 10, 0, 0, 0, "DIALOG"},
        {"enemy character", 11, 0, 0, 0, "ATTACK"},
        {"own side", 12, 0, 0, 0, "NORMAL_CURSOR"},
        {"enemy monster", 13, 0, 0, 0, "ATTACK"},
        {"kind 3 talking", 14, 0, 0, 0, "DIALOG"},
        {"silent NPC", 15, 0, 0, 0, "NORMAL_CURSOR"},
        {"free slot", 99, 0, 0, 0, "NORMAL_CURSOR"},
        {"own actor", 1, 0, 0, 0, "NORMAL_CURSOR"},
        {"own actor transformed", 1, 0, 0, 1, "ATTACK"},
        {"box over an enemy", 11, 1, 0, 0, "NORMAL_CURSOR"},
        {"blocked input over an enemy", 11, 0, 1, 0, "EVENT"},
        {"box and blocked input", 11, 1, 1, 0, "NORMAL_CURSOR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_hoveredActor = c.hovered;
        s_messageBox.m_bActive = c.box;
        s_inputBlocked = c.blocked;
        hero.m_wTransformSkill = c.transformed ? 7 : 0xFFFF;
        updateCursorShape();
        EXPECT_STREQ(shownCursor(), c.cursor);
    }
    // One's own character shows the attack cursor only where a press on it attacks: bit 0 of
    // its transformation flags, not its guild entry (0xffff for a hero without a guild).
    s_messageBox.m_bActive = 0;
    s_inputBlocked = 0;
    s_hoveredActor = 1;
    hero.m_wTransformSkill = 0xFFFF;
    const struct {
        const char* what;
        uint16_t guildEntry, transformFlags;
        const char* cursor;
    } own[] = {{"no guild", 0xFFFF, 0, "NORMAL_CURSOR"},
               {"guild entry 1", 1, 0, "NORMAL_CURSOR"},
               {"open to its own side", 0xFFFF, 1, "ATTACK"}};
    for (const auto& c : own) {
        SCOPED_TRACE(c.what);
        hero.m_wDisplayMark = c.guildEntry;
        hero.m_transformAnim[4] = c.transformFlags;
        updateCursorShape();
        EXPECT_STREQ(shownCursor(), c.cursor);
    }
    // The title sets its own cursor through the same word: the play's first choice after it
    // goes to the system even when the play chose it last before the title.
    setCursorOnce(clientCursor("NORMAL_CURSOR"));
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "ATTACK");
}

// A chapter opened over an enemy: no cursor while the scene hides it, then the normal one
// over its pages, never the enemy's.
TEST_F(PlayFrame, AnOpenChapterSceneShowsTheNormalCursorOverWhatLiesUnderIt) {
    cACTOR& hero = liveActor(1, 1, 0);
    s_pPlayerActor = &hero;
    liveActor(11, 2, 0);  // a character of the other side
    testkit::TempDir dir;
    char savedStart[sizeof s_startDir];
    std::memcpy(savedStart, s_startDir, sizeof s_startDir);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    testkit::writeDataFile(dir.path(), "data/interface/game/main_quest_image_japan.sad",
                           testkit::chapterImageFile(1, 40, 30));
    testkit::writeDataFile(dir.path(), "data/interface/game/main_quest.sd",
                           testkit::solidSpriteSet(14, {{8, 8}}, 0x0210));
    resetChapterScene();
    g_chapterManager.reset();
    const testkit::Bytes chapter = testkit::chapterRecord("Quiet", "", "");
    std::memcpy(g_chapterManager.m_chapters[0], chapter.data(), chapter.size());
    g_chapterManager.m_count = 1;
    s_canvas.m_iType = kPresenterLayer;
    s_canvas.m_layer.m_fade = FadeControl{};
    plat::useManualClock(1'000'000'000);

    s_hoveredActor = 11;
    updateCursorShape();
    ASSERT_STREQ(shownCursor(), "ATTACK");
    ASSERT_EQ(openChapterOpening(0), 1);
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "") << "hidden while the scene hides it";
    uint16_t fade[4] = {};
    for (int i = 0; i < 4000 && chapterSceneHidesCursor(); ++i) {
        updateChapterScene();
        s_canvas.fadeStep();
        s_canvas.m_layer.m_fade.apply(fade, 4, true);
        plat::advanceManualClock(16'000);
    }
    ASSERT_EQ(isChapterSceneOpen(), 1);
    ASSERT_EQ(chapterSceneHidesCursor(), 0);
    s_hoveredActor = 11;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "NORMAL_CURSOR");

    resetChapterScene();
    resetPanelManager();
    g_chapterManager.reset();
    s_canvas.m_layer.m_fade = FadeControl{};
    std::memcpy(s_startDir, savedStart, sizeof s_startDir);
}

TEST_F(PlayFrame, MapObjectsTrapsAndSignsUnderTheMouseChooseTheirCursor) {
    s_pPlayerActor = &liveActor(1, 1, 0);
    resetField();
    resetHero();
    s_arcaList.clear();
    resetHoverState();
    uint8_t record[kMapObjectRecordSize] = {};
    ASSERT_EQ(s_field.insertMapObject(4, record, false), 1);
    MapObject& o = s_field.mapObjects[4];
    constexpr uint16_t open = kObjectStateOpen, noTrap = kObjectStateUnlockB, pass = kObjectStatePassable,
                       markA = kObjectStateUnlockA;
    struct Case {
        const char* what;
        uint16_t kind, state, keyItem, word62, triggered;
        const char* cursor;
    } cases[] = {
        {"door that can be opened trapped", kMapObjectDoor, open, 0, 0, 0, "DISARM"},
        {"locked door", kMapObjectDoor, open | noTrap, 0, 0, 0, "UNLOCK"},
        {"passable door", kMapObjectDoor, open | noTrap | pass, 0, 0, 0, "OPEN_DOOR"},
        {"door with mark A, closed", kMapObjectDoor, open | noTrap | markA, 5, 0, 0, "OPEN_DOOR"},
        {"passage with its key item", kMapObjectDoor, open | noTrap | markA | pass, 5, 0, 0, "MOVE_FIELD"},
        {"passage without key item", kMapObjectDoor, open | noTrap | markA | pass, 0xffff, 0, 0, "OPEN_DOOR"},
        {"door out of the lock's reach", kMapObjectDoor, 0, 0, 0, 0, "NORMAL_CURSOR"},
        {"event area with a caption", kMapObjectEventArea, 0, 0, 1, 0, "DIALOG"},
        {"event area without", kMapObjectEventArea, 0, 0, 2, 0, "VIEW"},
        {"sprung trap object", kMapObjectSpecialArea, 0, 0, 0, 1, "DISARM"},
        {"trap object not sprung", kMapObjectSpecialArea, 0, 0, 0, 0, "NORMAL_CURSOR"},
        {"portal", kMapObjectPortal, 0, 0, 0, 0, "NORMAL_CURSOR"},
    };
    s_hoveredMapObject = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.kind = c.kind;
        o.state = c.state;
        o.keyItem = c.keyItem;
        o.dateWords[0] = c.word62;
        o.triggered = c.triggered;
        updateCursorShape();
        EXPECT_STREQ(shownCursor(), c.cursor);
    }

    // Chests by their list entry: locked, plain, opened.
    s_arcaList.add(9, 300, 300, 0);
    ChestEntry* chest = s_arcaList.find(9);
    ASSERT_NE(chest, nullptr);
    s_hoveredMapObject = chest->mapObject;
    const struct {
        uint16_t flags;
        const char* cursor;
    } chests[] = {{kChestMarked, "UNLOCK"}, {0, "OPEN_BOX"}, {kChestOpened, "NORMAL_CURSOR"}};
    for (const auto& c : chests) {
        chest->flags = c.flags;
        updateCursorShape();
        EXPECT_STREQ(shownCursor(), c.cursor) << c.flags;
    }

    // A hover index without a live object is dropped and the cursor stays.
    s_hoveredMapObject = 4;
    o.kind = kMapObjectEventArea;
    updateCursorShape();
    ASSERT_STREQ(shownCursor(), "VIEW");
    o.slot = kNoMapObject;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "VIEW");
    EXPECT_EQ(s_hoveredMapObject, kNoMapObject);
    s_hoveredMapObject = 600;
    updateCursorShape();
    EXPECT_EQ(s_hoveredMapObject, kNoMapObject);

    // A sign to talk at, then a trap, come before the map objects; a ground item before both.
    s_hoveredMapObject = chest->mapObject;
    s_hoveredTrap = 3;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "DISARM");
    s_fieldObjects.selectedFieldObject = 2;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "POINT_DIALOG");
    s_hoveredGroundItem = 1;
    updateCursorShape();
    EXPECT_STREQ(shownCursor(), "PICK");
    resetFieldObjects();
    resetHoverState();
    s_arcaList.clear();
    resetField();
}

// The field's lists run before the HUD bar and the panels take the frame's press, and what
// they see under the mouse is what the world's picking left. A chest near the hero whose box
// reaches under the bar stays hovered when the pointer moves onto the bar (or a box opens
// over it), and a field label stands under the bar as well: the press there is neither the
// chest's (its menu stays shut) nor the label's (no text request).
TEST_F(PlayFrame, APressTheBarOrABoxTakesIsNoPressOnTheChestOrTheLabelUnderIt) {
    ASSERT_EQ(setUpPopupMenu(), 1);
    const auto savedHudInput = s_panelSteps.hudInput;
    s_panelSteps.hudInput = updateHudInput;
    resetField();
    resetHero();
    s_arcaList.clear();
    resetFloatingLabels();
    resetHoverState();
    cACTOR& hero = liveActor(1, 1, 0);
    hero.setPosition(400, 520);
    s_pPlayerActor = &hero;
    // The view at the map's origin: the chest's box runs from y 436 to 532, under the bar
    // that starts at y 516; the label's foot stands under the bar, its board (the 20 pixels
    // above the foot) holds the pointer there. A second label stands in the open field.
    s_arcaList.add(4, 420, 500, 0);
    const uint16_t chestObject = s_arcaList.find(4)->mapObject;
    ASSERT_TRUE(s_floatingLabels.set(7, 420, 530, 0, 0, false, "Well").stored);
    ASSERT_TRUE(s_floatingLabels.set(8, 250, 470, 0, 0, false, "Gate").stored);
    const auto frame = [](int x, int y, int pressed) {
        s_mousePos = {x, y};
        if (pressed) s_leftClickPos = {x, y};
        s_leftPressed = s_leftDown = pressed;
        updatePlayFrame();
        s_leftPressed = s_leftDown = 0;
        updatePlayFrame();
    };
    // The label's click is its text request: the wait flag goes up with the message.
    const auto labelClicked = [] { return s_floatingLabels.blinkFlag != 0; };
    const struct Case {
        const char* what;
        bool onBar;  // else a box opens over the chest
    } cases[] = {{"pointer moved onto the bar", true}, {"box opened over the chest", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_arcaList.currentChest = 0xffff;
        s_floatingLabels.blinkFlag = 0;
        frame(420, 480, 0);
        ASSERT_EQ(s_field.hoverObject, chestObject) << "the world's picking hovers the chest";
        if (c.onBar) {
            frame(420, 525, 0);
            ASSERT_EQ(s_hoverOwner, kHoverHudBar);
            frame(420, 525, 1);
        } else {
            s_messageBox.open("", "question", "yes");
            frame(420, 480, 1);
            resetMessageBox();
        }
        EXPECT_FALSE(s_popupMenu.m_bOpen);
        EXPECT_EQ(s_arcaList.currentChest, 0xffff);
        EXPECT_FALSE(labelClicked());
        s_mousePos = {420, 300};
        updatePlayFrame();
    }
    // The minimap's strip stands over the field at the screen's top right: a label under it
    // takes no press there either.
    installMinimapHooks();
    ASSERT_TRUE(s_floatingLabels.set(9, 795, 12, 0, 0, false, "Pier").stored);
    s_floatingLabels.blinkFlag = 0;
    frame(795, 5, 0);
    ASSERT_EQ(minimapCoversScreenPoint(795, 5), 1);
    frame(795, 5, 1);
    EXPECT_FALSE(labelClicked()) << "the label under the minimap";
    s_floatingLabels.remove(9);
    // Nor one under the open panel at the right edge (the party window, 270 x 478).
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(330, testkit::SolidFrame{1, 1, 0});
    frames[7] = {270, 478, 0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    openPartyWindow();
    ASSERT_EQ(isPointInPanel(795, 300), 1);
    ASSERT_TRUE(s_floatingLabels.set(9, 795, 310, 0, 0, false, "Pier").stored);
    frame(795, 300, 0);
    frame(795, 300, 1);
    EXPECT_FALSE(labelClicked()) << "the label under the open panel";
    s_floatingLabels.remove(9);
    resetPanelState();
    resetPartyWindow();
    s_interfaceSprite.Release();
    s_minimapHooks = MinimapHooks{};
    // Off the bar, with nothing over them, the same press opens the chest's menu and clicks
    // the label.
    frame(420, 480, 0);
    frame(420, 480, 1);
    EXPECT_TRUE(s_popupMenu.m_bOpen);
    EXPECT_EQ(s_arcaList.currentChest, 4);
    s_popupMenu.Release();
    s_popupMenu.Close();
    frame(250, 460, 0);
    frame(250, 460, 1);
    EXPECT_TRUE(labelClicked());
    s_panelSteps.hudInput = savedHudInput;
    resetFloatingLabels();
    resetHoverState();
    s_arcaList.clear();
    resetField();
}

// The minimap's strip at the top right and the open panel at the right edge stand over the
// field: a sign or a passage marker drawn under them is neither pointed at nor clicked there
// (no brightened sign, no map name, no visit request, no travel question); the same sign and
// marker in the open field take the pointer and the press.
TEST_F(PlayFrame, TheMinimapAndTheOpenPanelKeepThePointerAndThePressOffSignsAndMarkers) {
    resetField();
    resetHero();
    resetHoverState();
    resetFieldObjects();
    resetMapMarkers();
    cACTOR& hero = liveActor(1, 1, 0);
    hero.setPosition(100, 560);
    s_pPlayerActor = &hero;
    installMinimapHooks();
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(330, testkit::SolidFrame{1, 1, 0});
    frames[7] = {270, 478, 0};  // the party window, 270 x 478 at the right edge
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    const auto frame = [](int x, int y, int pressed) {
        s_mousePos = {x, y};
        if (pressed) s_leftClickPos = {x, y};
        s_leftPressed = s_leftDown = pressed;
        updatePlayFrame();
    };
    const auto release = [] {
        s_leftPressed = s_leftDown = 0;
        updatePlayFrame();
    };
    // A sign's board stands 80 to 108 pixels over its foot, a marker's area 140 over its own.
    const auto placeSign = [](int x, int y) {
        FieldObjectRecord r;
        r.indexAndKind = 3;
        r.flags = kFieldObjectNoOwner;
        r.x = static_cast<uint16_t>(x);
        r.y = static_cast<uint16_t>(y + 90);
        s_fieldObjects.set(r, "");
    };
    const auto placeMarker = [](int x, int y) { s_mapMarkers.set(2, 1, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y + 70), 0); };
    struct Thing {
        const char* what;
        std::function<void(int, int)> place;
        std::function<bool()> pointedAt, clicked;
    } things[] = {
        {"a sign", placeSign, [] { return s_fieldObjects.selectedFieldObject != 0xffff; },
         [] { return s_fieldObjects.busy != 0; }},
        {"a passage marker", placeMarker, [] { return s_mapMarkers.hovered != 0xffff; },
         [] { return s_mapMarkers.confirmed != 0xffff || s_messageBox.m_bActive; }},
    };
    struct Cover {
        const char* what;
        int x, y;
        std::function<bool()> open;
    } covers[] = {
        // The minimap lays itself out in its first update.
        {"the minimap", 795, 5,
         [] {
             s_mousePos = {795, 5};
             updatePlayFrame();
             return minimapCoversScreenPoint(795, 5) == 1;
         }},
        {"the open panel", 795, 300,
         [] {
             openPartyWindow();
             return isPointInPanel(795, 300) == 1;
         }},
        {"nothing (the open field)", 420, 300, [] { return true; }},
    };
    for (const Cover& c : covers) {
        ASSERT_TRUE(c.open()) << c.what;
        for (const Thing& t : things) {
            SCOPED_TRACE(std::string(t.what) + " under " + c.what);
            t.place(c.x, c.y);
            const bool covered = c.x != 420;
            frame(c.x, c.y, 0);
            EXPECT_EQ(t.pointedAt(), !covered);
            frame(c.x, c.y, 1);
            EXPECT_EQ(t.clicked(), !covered);
            release();
            resetMessageBox();
            resetFieldObjects();
            resetMapMarkers();
            resetHoverState();
        }
        resetPanelState();
        resetPartyWindow();
    }
    s_interfaceSprite.Release();
    s_minimapHooks = MinimapHooks{};
    resetField();
}

// Ctrl reaches the world through the game keys' step: held there, it keeps a press off the
// chest under the pointer; pressed while the drop-clean window takes the keys, it is the
// window's, and the same press opens the chest's menu.
TEST_F(PlayFrame, CtrlTheGameKeysSawKeepsAPressOffTheChest) {
    ASSERT_EQ(setUpPopupMenu(), 1);
    resetField();
    resetHero();
    s_arcaList.clear();
    resetHoverState();
    resetSceneContext();
    resetDropCleanWindow();
    cACTOR& hero = liveActor(1, 1, 0);
    hero.setPosition(400, 520);
    s_pPlayerActor = &hero;
    s_arcaList.add(4, 420, 500, 0);
    const auto press = [](bool ctrl) {
        s_keyDown[plat::kKeyLeftControl] = ctrl ? 1 : 0;
        s_mousePos = s_leftClickPos = {420, 480};
        updatePlayFrame();
        s_leftPressed = s_leftDown = 1;
        updatePlayFrame();
        s_leftPressed = s_leftDown = 0;
        updatePlayFrame();
    };
    press(true);
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    EXPECT_EQ(s_arcaList.currentChest, 0xffff);

    press(false);
    ASSERT_TRUE(s_popupMenu.m_bOpen) << "without Ctrl the press opens the chest's menu";
    s_popupMenu.Release();
    s_arcaList.currentChest = 0xffff;

    s_dropCleanWindow.open = 1;
    press(true);
    EXPECT_TRUE(s_popupMenu.m_bOpen);
    EXPECT_EQ(s_arcaList.currentChest, 4);
    s_popupMenu.Release();
    s_keyDown[plat::kKeyLeftControl] = 0;
    resetDropCleanWindow();
    resetHoverState();
    s_arcaList.clear();
    resetField();
}

TEST_F(PlayFrame, TheServerBadgeBlinksWhereTheEmptySystemLogWouldStand) {
    s_pPlayerActor = &liveActor(1, 1, 0);
    resetSystemLog();
    struct Case {
        const char* what;
        int kind, observer, logLine;
        uint32_t frame;
        bool shown;
    } cases[] = {
        {"kind 1", 1, 0, 0, 0, true},
        {"kind 2, last lit frame", 2, 0, 0, 95, true},
        {"dark part of the blink", 2, 0, 0, 96, false},
        {"dark, last frame", 1, 0, 0, 127, false},
        {"lit again", 1, 0, 0, 128 + 10, true},
        {"kind 0", 0, 0, 0, 0, false},
        {"kind 3", 3, 0, 0, 0, false},
        {"observer view", 1, 1, 0, 0, false},
        {"the log shows a line", 1, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_serverKind = c.kind;
        s_observerView = c.observer;
        s_frameCounter = c.frame;
        s_systemLog.m_iCount = c.logLine;
        g_steps.clear();
        drawWorldAndHud();
        bool drawn = false;
        for (const std::string& step : g_steps) drawn = drawn || step == "draw server badge";
        EXPECT_EQ(drawn, c.shown);
    }
    s_systemLog.m_iCount = 0;
    s_serverKind = 0;
    s_observerView = 0;
}

TEST_F(PlayFrame, TheMapObjectsEffectsStepOnEvenFramesOnly) {
    s_pPlayerActor = &liveActor(1, 1, 0);
    resetField();
    uint8_t record[kMapObjectRecordSize] = {};
    ASSERT_EQ(s_field.insertMapObject(3, record, false), 1);
    s_field.mapObjects[3].effects.init(kMapObjectEffectCount);
    const uint16_t id = s_effectManager.spawnPopup(0, 0, kWordMiss, 0, 0, 0);
    ASSERT_EQ(s_field.mapObjects[3].effects.add(id), id);
    for (uint32_t frame : {1u, 2u, 3u, 4u, 5u}) {
        s_frameCounter = frame;
        updatePlayFrame();
    }
    // Frames 2 and 4 of the five.
    ASSERT_NE(s_effectManager.entry(id), nullptr);
    EXPECT_EQ(s_effectManager.entry(id)->life, kNumberLife - 2);
    // The map scene's reset empties the object's list before the pool.
    resetMapScene();
    EXPECT_EQ(s_field.mapObjects[3].effects.ids[0], kNoEffect);
    EXPECT_EQ(s_effectManager.liveCount(), 0);
    resetField();
}

// One frame's marker motion: the play frame's own run, and on the first frame of a second
// the hero's per-second step runs it once more.
void markerFrame(bool newSecond) {
    s_secondTick = newSecond ? 1 : 0;
    updateFieldMarkers();
    if (newSecond) updateFieldMarkers();
}

TEST_F(PlayFrame, AMarkerOfThreeSecondsGoesOnTheSecondTickAndOneOfNoneStays) {
    ASSERT_EQ(addFieldMarker(4, 100, 200, 3, kMarkerMotionVertical, 20), 1);
    ASSERT_EQ(addFieldMarker(5, 300, 400, 0, kMarkerMotionHorizontal, 20), 1);
    markerFrame(false);
    EXPECT_TRUE(s_fieldMarkers[0].used());
    markerFrame(true);
    for (int i = 0; i < 30; ++i) markerFrame(false);
    EXPECT_TRUE(s_fieldMarkers[0].used());
    markerFrame(true);
    EXPECT_FALSE(s_fieldMarkers[0].used());
    // Lifetime 0 lasts far past any map event.
    for (int second = 0; second < 5000; ++second) markerFrame(true);
    EXPECT_TRUE(s_fieldMarkers[1].used());
    EXPECT_EQ(removeFieldMarker(5, 300, 400), 1);
    EXPECT_EQ(removeFieldMarker(5, 300, 400), 0);
}

TEST_F(PlayFrame, MarkersSwingOnTheSineAndAFullTableDropsTheNewOne) {
    addFieldMarker(4, 100, 200, 10, kMarkerMotionVertical, 20);
    addFieldMarker(4, 100, 200, 10, kMarkerMotionHorizontal, 20);
    addFieldMarker(4, 100, 200, 10, 0, 20);
    markerFrame(false);  // phase 0: half the amplitude
    EXPECT_EQ(s_fieldMarkers[0].m_iY, 210);
    EXPECT_EQ(s_fieldMarkers[1].m_iX, 110);
    EXPECT_EQ(s_fieldMarkers[2].m_iX, 100);
    EXPECT_EQ(s_fieldMarkers[2].m_iY, 200);
    for (int i = 0; i < 18; ++i) markerFrame(false);  // phase 18: 90 degrees
    EXPECT_EQ(s_fieldMarkers[0].m_iY, 220);
    EXPECT_EQ(s_fieldMarkers[0].m_iX, 100);

    for (int i = 3; i < kFieldMarkerCount; ++i) EXPECT_EQ(addFieldMarker(6, i, i, 5, 0, 0), 1);
    EXPECT_EQ(addFieldMarker(7, 1, 1, 5, 0, 0), 0);

    // The scene's sine table.
    const int start[] = {0, 4, 8, 13, 17, 22};
    for (int d = 0; d < 6; ++d) EXPECT_EQ(sceneSine(d), start[d]) << d;
    for (int d = 88; d <= 92; ++d) EXPECT_EQ(sceneSine(d), 256) << d;
    for (int d = 268; d <= 272; ++d) EXPECT_EQ(sceneSine(d), -256) << d;
}

// A marker's frame names an effect of the effect table: the effect's first frame stands on
// the marker's drawn place on the screen, moving with it; a freed marker or an effect the
// table does not hold draws nothing.
TEST_F(PlayFrame, MarkersDrawTheirEffectAtTheirPlace) {
    constexpr uint16_t kMarkerColour = 0x7C1F, kBackground = 0;
    testkit::TempDir dir;
    testkit::UiSurface surface(200, 200);
    surface.clear(kBackground);
    testkit::writeDataFile(dir.path(), "marker.sad",
                           testkit::effectAnimationFile({{testkit::buildRleFrame16(6, 6, 3, 3, std::vector<uint16_t>(36, kMarkerColour))}},
                                                        64, false));
    cANM marker;
    ASSERT_EQ(marker.Load((dir.path() + "/marker.sad").c_str(), 1), 1);
    writeI32LE(s_effectSpriteTable.m_header, 10);
    s_effectSprites[9] = &marker;
    ASSERT_EQ(addFieldMarker(9, 50, 60, 0, kMarkerMotionVertical, 20), 1);
    ASSERT_EQ(addFieldMarker(12, 150, 60, 0, 0, 0), 1);  // past the table's count
    drawFieldMarkers();
    EXPECT_EQ(surface.at(50, 60), kMarkerColour);
    EXPECT_EQ(surface.count(0, 0, 200, 200, kMarkerColour), 36);
    EXPECT_EQ(surface.at(150, 60), kBackground);
    markerFrame(false);  // half the amplitude down
    surface.clear(kBackground);
    drawFieldMarkers();
    EXPECT_EQ(surface.at(50, 70), kMarkerColour);
    EXPECT_EQ(surface.at(50, 60), kBackground);
    clearFieldMarkers();
    surface.clear(kBackground);
    drawFieldMarkers();
    EXPECT_EQ(surface.count(0, 0, 200, 200, kMarkerColour), 0);
    s_effectSprites[9] = nullptr;
    writeI32LE(s_effectSpriteTable.m_header, 0);
    testkit::resetUiState();
}

// The world map and the guide stand in place of the world and the HUD, but the frame still
// ends as every play frame does: an empty Enter shuts the chat box, a pending hide request is
// carried out, and the centre notice (the travel wait's, for one) shows over the panel.
TEST_F(PlayFrame, APanelInPlaceOfTheWorldStillEndsTheFrameWithTheChatBoxAndTheNotice) {
    static std::vector<std::string> drawn;
    plat::setHeadless(true);
    plat::WindowDesc d;
    d.title = "play";
    d.clientWidth = 320;
    d.clientHeight = 180;
    d.proc = plat::defaultWindowProc;
    const plat::WindowId window = plat::createWindow(d);
    ASSERT_NE(window, 0u);
    setUpChatInput(window, nullptr);
    testkit::UiSurface surface(320, 180);
    testkit::useCellFontSlots();
    const int savedWidth = s_screenWidth, savedHeight = s_screenHeight;
    s_screenWidth = surface.width();
    s_screenHeight = surface.height();
    plat::observeDrawnText([](const plat::DrawnText& t) { drawn.emplace_back(t.text, static_cast<size_t>(t.length)); });
    s_pPlayerActor = &liveActor(1, 1, 0);
    struct Case {
        const char* what;
        int panel, fullScreen;
        bool byEnter;  // else by the hide request
    } cases[] = {{"world map, Enter", kPanelWorldMap, 1, true},
                 {"world map, hide request", kPanelWorldMap, 1, false},
                 {"guide, Enter", kPanelGuideWindow, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPanelState();
        ASSERT_EQ(openPanel(c.panel), 1);
        s_fullScreenPanel = c.fullScreen;
        ASSERT_EQ(openChatInput(1, -1), 0);
        if (c.byEnter) {
            EXPECT_EQ(enterChatLine(""), 1);
        } else {
            s_closeChatInput = 1;
        }
        showCenterNotice("wait 12 seconds");
        drawn.clear();
        drawInGameScene();
        EXPECT_FALSE(isChatInputOpen());
        EXPECT_EQ(s_closeChatInput, 0);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), "wait 12 seconds"), drawn.end());
    }
    plat::observeDrawnText(nullptr);
    resetPanelState();
    s_fullScreenPanel = 0;
    resetCenterNotice();
    releaseChatInput();
    s_screenWidth = savedWidth;
    s_screenHeight = savedHeight;
    testkit::resetUiState();
    plat::resetWindows();
}

TEST_F(PlayFrame, OnlyTheBoxAndAWorldChangeCountAsOpenWindowsSoFar) {
    EXPECT_EQ(isAnyWindowOpen(), 0);
    s_messageBox.m_bActive = 1;
    s_worldChangePending = 1;
    EXPECT_EQ(isAnyWindowOpen(), 2);
}

}  // namespace

namespace {

// A rectangle of screen pixels, both edges inside.
struct ScreenBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    bool holds(InputPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    ScreenBox meet(const ScreenBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Inside by four pixels where it is wide enough: a point a hand would press.
    InputPoint inner() const { return {std::min(x0 + 4, (x0 + x1) / 2), (y0 + y1) / 2}; }
};

// One press, one action, over the play frame's own list of overlays and everything a press of
// its own lands on: each overlay is opened, through what opens it in play, with the entry it is
// picked by lying over one thing of each kind, and the press and release on that entry run
// through the real input device and the client's real frame (the box's update, the play frame,
// then the draw of the menu between frames, as the frame's draw does). The entry does what it
// does, and the thing under it sees neither the press nor the release: no action of its own, no
// walk, no pick, no panel or bar button.
class PlayFrameOverlays : public PlayFrame {
protected:
    void SetUp() override {
        PlayFrame::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        s_mainText.SetFont(0, 1);
        // The interface set: the panels' close button (frames 27, 28) at 16 x 16, the count
        // popup's frame (143) and its buttons (3-5).
        std::vector<testkit::SolidFrame> frames(300, testkit::SolidFrame{1, 1, 0});
        frames[27] = frames[28] = {16, 16, 0x7C00};
        frames[143] = {200, 95, 0x0010};
        for (int f : {3, 4, 5}) frames[f] = {30, 16, 0x7FFF};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        initPanelWidgets();
        initPanelScrollBars();
        // What the start-up installs: the count popup's results taken by the inventory's step,
        // the open popup and the NPC talk counted as open windows.
        installPanelManager();
        installInventoryPanel();
        installCountPopupHooks();
        installDropCleanHooks();
        resetNpcDialog();
        // The drop-clean window's templates, texts and profile folder; its rows draw the item
        // icons, which an earlier loader's test may have left on an arena it gave back.
        s_itemIcons.Release();
        resetItemTables();
        const char* names[] = {"Short Sword", "Hunting Bow", "Healing Potion", "Iron Ore"};
        const uint16_t classes[] = {18, 20, 34, 36};
        for (uint16_t i = 0; i < 4; ++i) {
            testkit::TemplateSpec form;
            form.id = i;
            form.name = names[i];
            form.itemClass = classes[i];
            itemTemplateTable()[i] = testkit::itemTemplate(form);
        }
        // A ground item's template: field shape frame 1, 20 x 20.
        testkit::TemplateSpec pebble;
        pebble.id = kPebble;
        pebble.name = "Pebble";
        itemTemplateTable()[kPebble] = testkit::itemTemplate(pebble);
        itemTemplateTable()[kPebble].setU16(148, 1);
        g_itemTemplateCount = kPebble + 1;
        ASSERT_TRUE(testkit::loadSolidSprite(s_itemFieldShapeSprite, dir.file("field.sd"), {{1, 1, 0}, {20, 20, 0x03E0}}));
        installGroundItemHooks();
        // A door's picture: object image 1, 120 x 120 of one colour around its anchor.
        testkit::SpriteBody door;
        door.bitsPerPixel = 8;
        door.palette.assign(256, 0);
        door.palette[1] = 0x7FE0;
        door.frames = {testkit::buildRleFrame8(120, 120, 60, 60, std::vector<uint8_t>(120 * 120, 1), uint8_t{0})};
        testkit::writeDataFile(dir.path(), "door.rso", testkit::buildObjectFile({.body = door, .objectValue = 1u}));
        doorImagePath = dir.path() + "/door.rso";
        const std::string textPath = dir.file("dropclean_text.dat");
        ASSERT_TRUE(testkit::writeKeyedTextFile(textPath, testkit::demoDropCleanTexts()));
        loadDropCleanTexts(textPath.c_str());
        resetDropCleanProfiles();
        setDropCleanFolder(dir.path() + "/DC");
        resetDropCleanWindow();
        // The box's look; the client's frame then runs the play frame again.
        box = std::make_unique<hudtest::BoxOverWindow>(dir);
        ASSERT_TRUE(box->ok());
        s_gameModeState.currentMode = s_gameModeState.nextMode = kModeInGame;
        ASSERT_EQ(setUpPopupMenu(), 1);
        savedHudInput = s_panelSteps.hudInput;
        s_panelSteps.hudInput = updateHudInput;
        resetField();
        resetHero();
        s_arcaList.clear();
        resetFloatingLabels();
        resetHoverState();
        resetSceneContext();
        s_actorManager.clearMarkedNames();
        s_actorManager.m_inputBox[2] = 800;
        s_actorManager.m_inputBox[3] = 600;
        messages.assign(1200, nullptr);
        for (int n : {313, 231, 352, 380, 425, 955, 1110}) messages[static_cast<size_t>(n)] = const_cast<char*>("Entry");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_popupMenu.Close();
        s_popupMenu.Release();
        s_actorManager.clearMarkedNames();
        resetNpcDialog();
        resetCountPopup();
        releaseChatInput();
        resetChatPane();
        closeDropCleanWindow();
        resetDropCleanWindow();
        resetDropCleanProfiles();
        s_dropCleanTexts.clear();
        resetGroundItemList();
        resetGroundItemHooks();
        s_itemFieldShapeSprite.Release();
        resetItemTables();
        s_windowOpenHooks = WindowOpenHooks{};
        s_hudBarHooks = HudBarHooks{};
        s_hudCoverHooks = HudCoverHooks{};
        resetPanelManager();
        s_panelSteps.hudInput = savedHudInput;
        resetPartyWindow();
        resetMessageBox();
        box.reset();
        resetSceneContext();
        resetFloatingLabels();
        resetHoverState();
        s_arcaList.clear();
        resetField();
        resetInputDevice();
        resetPanelWidgets();
        s_interfaceSprite.Release();
        surface.reset();
        testkit::resetUiState();
        PlayFrame::TearDown();
    }
    // The client's frame: the box's update, the play frame, then the scene's draw.
    static void frameAndDraw() {
        updateFrame();
        drawInGameScene();
    }
    // A chest whose box holds the screen point (x, y) at the view's origin, with the hero
    // standing within reach of it.
    uint16_t chestUnder(int x, int y) {
        cACTOR& hero = liveActor(1, 1, 0);
        hero.setPosition(x - 20, y + 40);
        s_pPlayerActor = &hero;
        s_hero.m_side = 1;
        s_arcaList.add(4, x, y + 20, 0);
        return s_arcaList.find(4)->mapObject;
    }
    // An actor with the test body whose box (20 x 40 above the feet) holds the point.
    cACTOR& bodyUnder(uint16_t id, InputPoint p, uint16_t side, uint16_t kind, uint32_t flags = 0) {
        cACTOR& a = liveActor(id, side, kind, flags);
        a.m_wJob = a.m_wMotion = kBody;
        a.m_wVanishTimer = 0xffff;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(p.x, p.y + 30);
        s_actorManager.rebuildActiveList();
        return a;
    }
    // What the world took of the press: a map object's click, an actor's action, a pick-up, a
    // walk, a trap's use.
    // A map object the world holds from the press that opened the overlay (the door's own
    // press, until its menu lets the mouse go) is no new pick.
    static bool worldTookPress(uint32_t openersLock = kNoMapObject) {
        const int o = s_hoverOwner;
        const bool newLock = s_field.hoverLock != kNoMapObject && s_field.hoverLock != openersLock;
        return newLock || o == kHoverMapObject || o == kHoverActorAction ||
               o == kHoverGroundWalk || o == kHoverGroundItem || o == kHoverTrap || s_hero.m_moveFlag != 0;
    }

    // The box a press on the open menu's row lands in.
    static ScreenBox menuRow(int row) {
        const int top = s_popupMenu.RowTop(row), height = s_popupMenu.m_desc.text->m_iFontHeight;
        return ScreenBox{s_popupMenu.m_iLeft + 2, top + 1, s_popupMenu.m_iRight - 3, top + height - 2};
    }
    // The player menu on another player "Ash" standing at p: Shift and a right click on him.
    void openAshsMenu(InputPoint p) {
        bodyUnder(20, p, 1, 0);
        std::snprintf(s_actors[20].m_szName, sizeof s_actors[20].m_szName, "Ash");
        mouse().moveTo(p.x, p.y);
        plat::injectKey(plat::kKeyLeftShift, true);
        mouse().click(p.x, p.y, 1);
        plat::injectKey(plat::kKeyLeftShift, false);
        mouse().frame();
    }

    // The hand of the running test, for its openers.
    static hudtest::RealMouse& mouse() { return *s_mouse; }
    static inline hudtest::RealMouse* s_mouse = nullptr;
    static constexpr int kBody = 150;
    static constexpr uint16_t kPebble = 4;
    std::string doorImagePath;
    // A closed door whose box (and picture) holds the point, the hero standing inside its box
    // (the door's menu opens for a hero at the door), as a map's door record and object give it.
    int doorUnder(InputPoint p) {
        if (s_field.objects.objectImages.slot(1).Load(doorImagePath.c_str(), 1) != 1) return -1;
        s_field.objects.objectImages.slot(1).m_scale = static_cast<uint16_t>(s_imageScale);
        s_field.doorCount = 1;
        s_field.doors[0] = DoorRecord{};
        s_field.doors[0].x = static_cast<uint16_t>(p.x / 64);
        s_field.doors[0].y = static_cast<uint16_t>(p.y / 32);
        s_field.doors[0].image = 1;
        uint8_t r[kMapObjectRecordSize] = {};
        writeI32LE(r + 2, p.x - 40);
        writeI32LE(r + 6, p.y - 40);
        writeI32LE(r + 10, p.x + 40);
        writeI32LE(r + 14, p.y + 40);
        writeU16LE(r + 18, kMapObjectDoor);
        const int slot = s_field.addMapObject(r);
        if (slot < 0) return -1;
        MapObject& o = s_field.mapObjects[slot];
        o.doors[0] = 0;
        o.keyItem = 0xffff;
        o.state = 0;
        cACTOR& hero = liveActor(1, 1, 0);
        hero.setPosition(p.x + 30, p.y + 30);
        s_pPlayerActor = &hero;
        return slot;
    }

    testkit::TempDir dir;
    testkit::InstalledBody body{dir, kBody, testkit::uniformBodySet(8, 4)};
    std::unique_ptr<hudtest::BoxOverWindow> box;
    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages;
    decltype(s_panelSteps.hudInput) savedHudInput = nullptr;
};

// A window the chat pane lies under takes the presses over it: the chat pane's buttons under
// the drop-clean window or the costume shop are not pressed through them. With the window
// closed, the same press is the pane's.
TEST_F(PlayFrameOverlays, APressOnAWindowOverTheChatPaneIsNoPressOfThePane) {
    hudtest::RealMouse hand(frameAndDraw);
    ASSERT_TRUE(hand.ok());
    setUpDropCleanWindow(hand.window(), &s_mainText, nullptr);
    const struct {
        const char* window;
        void (*open)();
        int panel;
    } windows[] = {
        {"the drop-clean window", openDropCleanWindow, kDropCleanPanel},
        {"the costume shop", openCostumeShop, kCostumeShopPanel},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        resetChatPane();
        chatPaneSize() = 0;
        setUpChat();
        s_chatText.SetFont(0, 1);
        w.open();
        hand.moveTo(10, 10);
        ASSERT_EQ(s_currentPanel, w.panel);
        // A size button of the pane that the window lies over.
        InputPoint p{-1, -1};
        for (int i = 0; i < s_chatSizeButtons.m_uCount && p.x < 0; ++i) {
            ButtonRect r{};
            if (s_chatSizeButtons.GetButtonRect(s_chatSizeButtons.m_pEntries[i].m_iId, &r) != 1) continue;
            const InputPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            if (isPointInPanel(c.x, c.y)) p = c;
        }
        ASSERT_GE(p.x, 0) << "the window lies over one of the pane's size buttons";
        const int size = chatPaneSize();
        hand.moveTo(p.x, p.y);
        hand.click(p.x, p.y);
        hand.frame();
        EXPECT_EQ(chatPaneSize(), size) << "the press on the window sized the pane under it";
        closeCurrentPanel();
        hand.moveTo(10, 10);
        ASSERT_EQ(s_currentPanel, kPanelNone);
        hand.moveTo(p.x, p.y);
        hand.click(p.x, p.y);
        hand.frame();
        EXPECT_NE(chatPaneSize(), size) << "with the window closed the press is the pane's";
    }
    resetChatPane();
    chatPaneSize() = 0;
}

// The press that opens a door's menu for a hero standing at the door is the menu's: the door
// is used through the menu's entry, not also by the same press as a map-object click.
TEST_F(PlayFrameOverlays, ThePressThatOpensADoorsMenuDoesNotAlsoUseTheDoor) {
    ASSERT_TRUE(body.loaded());
    hudtest::RealMouse hand(frameAndDraw);
    ASSERT_TRUE(hand.ok());
    s_hero.m_side = 1;
    constexpr InputPoint kDoorAt{300, 240};
    ASSERT_GE(doorUnder(kDoorAt), 0);
    hand.moveTo(kDoorAt.x, kDoorAt.y);
    hand.press(kDoorAt.x, kDoorAt.y);
    ASSERT_TRUE(isPopupMenuOpen());
    EXPECT_EQ(s_hero.m_stateBits & kHeroDoorRequest, 0) << "a door request beside the menu";
    EXPECT_EQ(s_field.hoverLock, kNoMapObject);
    EXPECT_EQ(s_hero.m_moveFlag, 0) << "nor a walk";
    hand.releaseAt(kDoorAt.x, kDoorAt.y);
    hand.frame();
    EXPECT_EQ(s_hero.m_stateBits & kHeroDoorRequest, 0);
    EXPECT_TRUE(isPopupMenuOpen()) << "the menu waits for its entry";
}

TEST_F(PlayFrameOverlays, APressThatPicksAnOverlaysEntryIsNoPressOnWhatLiesUnderIt) {
    ASSERT_TRUE(body.loaded());
    hudtest::RealMouse hand(frameAndDraw);
    ASSERT_TRUE(hand.ok());
    s_mouse = &hand;
    // The loader's count popup step, on the main window.
    ASSERT_EQ(buildCountPopup(&s_mainText, hand.window()), 1);
    setUpDropCleanWindow(hand.window(), &s_mainText, nullptr);
    // The point where the menus opened at the pointer are opened, in the open field.
    constexpr InputPoint kOpenAt{300, 240};

    // The things a press lands on. `place` puts one under the point (a thing of the world
    // stands wherever it is put) or sets up one that stands where it stands, and gives the
    // screen box its press lands in; `acted` says the press was its own.
    struct Target {
        const char* name;
        std::function<ScreenBox(InputPoint)> place;
        std::function<bool()> acted;
        bool fixed;  // it stands where it stands: the overlay is opened over it
        std::function<bool()> stands = [] { return true; };
    };
    const auto at = [](InputPoint p) { return ScreenBox{p.x, p.y, p.x, p.y}; };
    const Target targets[] = {
        {"a chest",
         [&](InputPoint p) {
             chestUnder(p.x, p.y);
             return at(p);
         },
         [] { return isPopupMenuOpen() && s_arcaList.currentChest == 4; }, false},
        {"a door",
         [&](InputPoint p) {
             doorUnder(p);
             return at(p);
         },
         [] { return isPopupMenuOpen() && s_popupMenu.m_iCount == 1 && s_popupMenu.m_pItems[0].id == kDoorMenuEntry; },
         false},
        {"an actor of the other side",
         [&](InputPoint p) {
             bodyUnder(11, p, 2, 0);
             return at(p);
         },
         [] { return s_hero.m_pendingTargetActor == 11; }, false},
        {"an NPC",
         [&](InputPoint p) {
             bodyUnder(12, p, 0, 1, 0x10);
             return at(p);
         },
         [] { return s_hero.m_pendingTargetActor == 12; }, false},
        {"a field label",
         [&](InputPoint p) {
             s_floatingLabels.set(7, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y + 5), 0, 0, false, "Well");
             return at(p);
         },
         [] { return s_floatingLabels.blinkFlag != 0; }, false},
        {"a ground item",
         [&](InputPoint p) {
             GroundItem g;
             g.id = 9;
             g.templateIndex = kPebble;
             g.amount = 1;
             g.x = p.x;
             g.y = p.y;
             s_groundItems.addItem(g);
             return at(p);
         },
         [] { return s_groundItems.selected != kNoGroundItem || s_hoverOwner == kHoverGroundItem; }, false},
        {"the HUD bar's drop-clean switch",
         [](InputPoint) {
             HudRect r;
             getDropCleanRect(&r);
             return ScreenBox{r.x0, r.y0, r.x1, r.y1};
         },
         [] { return s_groundItems.filterOn != 1; }, true},
        {"the open panel's close button",
         [](InputPoint) {
             openPartyWindow();
             ButtonRect r{};
             if (s_currentPanel != kPanelPartyWindow || s_panelCloseButton.GetButtonRect(0, &r) != 1) return ScreenBox{};
             return ScreenBox{r.left, r.top, r.right - 1, r.bottom - 1};
         },
         [] { return s_currentPanel == kPanelNone; }, true, [] { return s_currentPanel == kPanelPartyWindow; }},
    };

    // Each overlay's ways to open. `open` leaves the overlay up (a frame drawn), opened at the
    // point where the pointer opens it (the menus; the others stand where they stand), and
    // gives the box of the entry to pick (empty when it did not open); `done` says the entry
    // did what it does.
    struct Way {
        const char* what;
        std::function<ScreenBox(InputPoint)> open;
        std::function<bool()> done;
        const char* opensOver = nullptr;  // the thing whose own press opens it (the chest's, the door's menu)
    };
    std::map<std::string, std::vector<Way>> ways;
    ways["message box"] = {
        {"a notice's button",
         [](InputPoint) {
             s_messageBox.open("", "notice", "OK");
             mouse().frame();
             ButtonRect r{};
             if (!s_messageBox.m_bActive || s_messageBox.buttons.GetButtonRect(s_messageBox.buttons.m_pEntries[0].m_iId, &r) != 1)
                 return ScreenBox{};
             return ScreenBox{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
         },
         [] { return !s_messageBox.m_bActive; }},
    };
    // The menus of the field, of another player and of a sender's line in the chat pane. The
    // same menu opened by the panels over themselves (the item menu, the inventory's service
    // entry, the title page, the friend list, the party and guild windows, the guild storage)
    // is not opened here.
    ways["popup menu"] = {
        {"the chest's menu: Open",
         [&](InputPoint p) {
             chestUnder(p.x, p.y);
             mouse().click(p.x, p.y);
             return isPopupMenuOpen() ? menuRow(0) : ScreenBox{};
         },
         [] { return s_arcaList.currentChest == 4; }, "a chest"},
        {"the door's menu: Open",
         [&](InputPoint p) {
             doorUnder(p);
             mouse().click(p.x, p.y);
             return isPopupMenuOpen() ? menuRow(0) : ScreenBox{};
         },
         // The entry's answer goes to the server (none listens here): the pick closes the menu.
         [] { return !isPopupMenuOpen(); }, "a door"},
        {"the chat pane's sender menu (Shift and a right click on a player's line): Whisper",
         [&](InputPoint) {
             setUpChatInput(mouse().window(), &s_mainText);
             onChatMessage(static_cast<uint32_t>(kChatNormal) << 22 | 0x7ff, "Ann", "hi", 0);
             mouse().frame();
             const int x = s_chatTextRect.left + 20;
             int y = s_chatTextRect.top;
             for (; y <= s_chatTextRect.bottom; ++y) {
                 const int line = s_chatLog.HitTest(x, y);
                 if (line >= 0 && std::strcmp(s_chatLog.GetColumn(line, 1), "Ann") == 0) break;
             }
             if (y > s_chatTextRect.bottom) return ScreenBox{};
             mouse().moveTo(x, y + 2);
             plat::injectKey(plat::kKeyLeftShift, true);
             mouse().click(x, y + 2, 1);
             plat::injectKey(plat::kKeyLeftShift, false);
             mouse().frame();
             return isPopupMenuOpen() ? menuRow(1) : ScreenBox{};
         },
         // The whisper entry starts a line to the sender.
         [] { return isChatInputOpen() != 0; }},
        {"the player menu (Shift and a right click on a player): Mark",
         [&](InputPoint p) {
             openAshsMenu(p);
             return isPopupMenuOpen() ? menuRow(4) : ScreenBox{};
         },
         [] { return s_actorManager.isMarkedName("Ash") != 0; }},
    };
    ways["chat line"] = {
        {"a press on the open line",
         [](InputPoint) {
             setUpChatInput(mouse().window(), &s_mainText);
             openChatInput(1, -1);
             mouse().frame();
             const int x = s_screenWidth - kChatBoxRightInset, y = s_screenHeight - kChatBoxBottomInset;
             return isChatInputOpen() ? ScreenBox{x + 10, y + 2, x + 40, y + 8} : ScreenBox{};
         },
         [] { return isChatInputOpen() != 0; }},
    };
    ways["count popup"] = {
        {"the drop's count (opened where the item menu's drop opens it): Cancel",
         [](InputPoint p) {
             s_countPopup.open(p.x, p.y, 0, nullptr, 2, 100, 0xFFFF, nullptr);
             mouse().frame();
             ButtonRect r{};
             if (!s_countPopup.isOpen() || s_countPopup.m_buttons.GetButtonRect(kCountCancel, &r) != 1) return ScreenBox{};
             return ScreenBox{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
         },
         [] { return !s_countPopup.isOpen(); }},
    };
    ways["NPC talk"] = {
        {"a talk without answers in its window: a press closes it",
         [&](InputPoint) {
             cACTOR& speaker = bodyUnder(30, {40, 400}, 0, 1, 0x10);
             speaker.m_wVanishTimer = 0xffff;
             NpcDialogRecord r{};
             if (!decodeNpcDialog(testkit::makeNpcDialog(30, kNpcValueNone, 7, 1, "Well met", {}).data(), r))
                 return ScreenBox{};
             onNpcDialog(r);
             mouse().frame();
             if (!isNpcDialogShown() || s_npcDialog.m_layoutHeight == -1) return ScreenBox{};
             const NpcDialogRect& b = s_npcDialog.m_boxRect;
             const int shift = s_npcDialog.m_shiftX;
             return ScreenBox{b.left + shift + 2, b.top + 2, b.right + shift - 3, b.bottom - 3};
         },
         [] { return !isNpcDialogShown(); }},
    };
    // The drop-clean window's lists: opened by a click on their button; the entry is a row of
    // the open list, which it selects.
    const auto listRow = [](const DropDownList& l, int index) {
        ScreenBox b{l.m_iX + 2, 0, l.m_iX + l.m_iWidth - 3, -1};
        for (int y = l.m_iY; y < l.m_iY + (kDropDownRows + 2) * kDropDownRowHeight; ++y) {
            if (l.entryAt(l.m_iX + 4, y) != index) continue;
            if (b.empty()) b.y0 = y;
            b.y1 = y;
        }
        return b;
    };
    static int chosenCategory = -1;
    ways["drop-down list"] = {
        {"the drop-clean window's category list: its last row",
         [&](InputPoint) {
             openDropCleanWindow();
             const DropDownList& l = s_dropCleanWindow.categoryList;
             if (!isDropCleanWindowOpen()) return ScreenBox{};
             mouse().click(l.m_iX + 10, l.m_iY + 5);
             if (!l.m_bOpen) return ScreenBox{};
             chosenCategory = l.m_iFirstShown + l.shownRows() - 1;
             return listRow(l, chosenCategory);
         },
         [] {
             const DropDownList& l = s_dropCleanWindow.categoryList;
             return !l.m_bOpen && l.m_iSelected == chosenCategory;
         }},
    };
    // The drop-clean window's search: a letter typed into its box lists the names holding it
    // over the rows; the entry is the last result, which highlights its row. Where the results
    // stand is found once by the hover of the pointer moved down from the box.
    static int chosenResult = -1;
    static ScreenBox lastResult;
    ways["search results"] = {
        {"the drop-clean window's results: the last one",
         [&](InputPoint) {
             openDropCleanWindow();
             const DropCleanWindow& dw = s_dropCleanWindow;
             cEDITBOX* box = s_dropCleanWindow.searchBox.Box(0);
             if (!isDropCleanWindowOpen() || !box) return ScreenBox{};
             plat::sendMessage(box->m_hWnd, plat::kMsgChar, 'o', 0);
             mouse().frame();
             if (!dw.resultsShown || dw.resultCount < 2) return ScreenBox{};
             const int last = dw.resultCount - 1;
             chosenResult = dw.results[last];
             if (lastResult.empty()) {
                 const int x = box->m_iLeft + 20;
                 for (int y = box->m_iBottom; y < box->m_iBottom + (last + 2) * kDropCleanRowHeight; ++y) {
                     mouse().moveTo(x, y);
                     if (dw.hoveredResult != last) continue;
                     if (lastResult.empty()) lastResult = {box->m_iLeft + 2, y, box->m_iLeft + 60, y};
                     lastResult.y1 = y;
                 }
                 mouse().moveTo(10, 10);
             }
             return dw.resultsShown ? lastResult : ScreenBox{};
         },
         [] { return !s_dropCleanWindow.resultsShown && s_dropCleanWindow.highlighted == chosenResult; }},
    };
    // Overlays of the list this table does not open, each with the reason.
    const std::map<std::string, std::string> notOpenedHere = {};
    // Cells that cannot occur: the overlay's entry never lies over that thing.
    const std::map<std::pair<std::string, std::string>, std::string> cannotOccur = {
        {{"message box, a notice's button", "the HUD bar's drop-clean switch"},
         "the box stands in the middle of the screen, its button row well above the bar"},
        {{"message box, a notice's button", "the open panel's close button"},
         "the box stands in the middle of the screen, the close button in the top right corner"},
        {{"popup menu, the player menu (Shift and a right click on a player): Mark", "the open panel's close button"},
         "Mark is the fifth row under the pointer that opens the menu, and the close button stands in "
         "the screen's top 16 pixels"},
        {{"popup menu, the chat pane's sender menu (Shift and a right click on a player's line): Whisper",
          "the HUD bar's drop-clean switch"},
         "the menu opens over the chat pane at the bottom left, the switch stands at the bar's right end"},
        {{"popup menu, the chat pane's sender menu (Shift and a right click on a player's line): Whisper",
          "the open panel's close button"},
         "the menu opens over the chat pane at the bottom left, the close button in the top right corner"},
        {{"count popup, the drop's count (opened where the item menu's drop opens it): Cancel",
          "the open panel's close button"},
         "the popup is kept on the screen with its Cancel button 68 pixels under its top edge, and the close "
         "button stands in the screen's top 16 pixels"},
        {{"NPC talk, a talk without answers in its window: a press closes it", "the HUD bar's drop-clean switch"},
         "the talk's window ends above the bar"},
        {{"NPC talk, a talk without answers in its window: a press closes it", "the open panel's close button"},
         "opening the talk closes the open panel"},
        {{"drop-down list, the drop-clean window's category list: its last row", "the HUD bar's drop-clean switch"},
         "the lists hang from the top of the drop-clean window, far above the bar"},
        {{"drop-down list, the drop-clean window's category list: its last row", "the open panel's close button"},
         "the drop-clean window is a panel itself: opening it closes the open one (the window's own test "
         "drives its lists over its own buttons and rows)"},
        {{"search results, the drop-clean window's results: the last one", "the HUD bar's drop-clean switch"},
         "the results hang under the window's search box, far above the bar"},
        {{"search results, the drop-clean window's results: the last one", "the open panel's close button"},
         "the drop-clean window is a panel itself: opening it closes the open one (the window's own test "
         "drives its results over its own rows)"},
        {{"chat line, a press on the open line", "the HUD bar's drop-clean switch"},
         "the line stands at the bottom left, the switch at the bar's right end"},
        {{"chat line, a press on the open line", "the open panel's close button"},
         "the line stands at the bottom left, the close button in the top right corner"},
    };

    const auto freshWorld = [&] {
        s_popupMenu.Close();
        releaseChatInput();
        resetChatPane();
        setUpChat();
        s_chatText.SetFont(0, 1);
        s_countPopup.close();
        resetNpcDialog();
        closeDropCleanWindow();
        s_messageBox.close();
        s_messageBox.m_iResult = 0;
        resetPanelState();
        resetPartyWindow();
        s_arcaList.clear();
        resetFloatingLabels();
        resetField();
        resetHero();
        resetHoverState();
        resetActorTable();
        s_actorManager.rebuildActiveList();
        s_actorManager.clearMarkedNames();
        resetGroundItemList();
        cACTOR& hero = liveActor(1, 1, 0);
        hero.setPosition(60, 60);
        s_pPlayerActor = &hero;
        s_hero.m_side = 1;
        hand.moveTo(10, 10);
        hand.frame();
    };

    // Each thing takes a press of its own where nothing lies over it.
    for (const Target& t : targets) {
        SCOPED_TRACE(std::string(t.name) + ", nothing over it");
        freshWorld();
        const ScreenBox b = t.place(kOpenAt);
        ASSERT_FALSE(b.empty());
        const InputPoint p = b.inner();
        hand.press(p.x, p.y);
        bool acted = t.acted();
        // The switch stands mostly above the bar's top line, over the field: its press is no
        // walk to the ground under it. (The close button stands inside the panel, whose
        // rectangle keeps the world off it; this fixture's panel has no size.)
        const bool overField = std::strcmp(t.name, "the HUD bar's drop-clean switch") == 0;
        if (overField) { EXPECT_FALSE(worldTookPress()) << "the press"; }
        hand.releaseAt(p.x, p.y);
        acted = acted || t.acted();
        if (overField) { EXPECT_FALSE(worldTookPress()) << "the release"; }
        hand.frame();
        EXPECT_TRUE(acted || t.acted());
    }

    for (int i = 0; i < kPlayOverlayCount; ++i) {
        const std::string name = kPlayOverlays[i].name;
        if (notOpenedHere.count(name)) continue;
        ASSERT_TRUE(ways.count(name)) << "no way to open the overlay " << name;
        for (const Way& w : ways[name]) {
            for (const Target& t : targets) {
                SCOPED_TRACE(name + ", " + w.what + ", over " + t.name);
                const bool itsOwn = w.opensOver && std::strcmp(t.name, w.opensOver) == 0;
                // Where the entry lies, and the thing under it. A thing that stands where it
                // stands has the overlay opened so that the entry's box reaches over it.
                freshWorld();
                InputPoint openAt = kOpenAt;
                ScreenBox entry = w.open(openAt);
                ASSERT_FALSE(entry.empty()) << "the overlay opens";
                ScreenBox under;
                if (t.fixed) {
                    freshWorld();
                    under = t.place(kOpenAt);
                    ASSERT_FALSE(under.empty());
                    // The pointer that opens a menu moves with the entry onto the thing.
                    const InputPoint goal = under.inner(), from = entry.inner();
                    openAt = {openAt.x + goal.x - from.x, openAt.y + goal.y - from.y};
                    // The thing first, then the overlay over it: an overlay whose opening puts
                    // the thing away never lies over it.
                    freshWorld();
                    t.place(kOpenAt);
                    entry = w.open(openAt);
                    if (!t.stands()) entry = ScreenBox{};
                }
                const auto declared = cannotOccur.find({name + ", " + w.what, t.name});
                const ScreenBox both = t.fixed ? entry.meet(under) : entry;
                if (declared != cannotOccur.end()) {
                    EXPECT_TRUE(both.empty()) << "named as a cell that cannot occur (" << declared->second
                                              << "), yet the entry lies over the thing";
                    continue;
                }
                ASSERT_FALSE(both.empty()) << "the entry never lies over the thing: name the cell";
                const InputPoint p = t.fixed ? both.inner() : InputPoint{entry.x1 - 4, (entry.y0 + entry.y1) / 2};
                freshWorld();
                if (!t.fixed && !itsOwn) t.place(p);
                if (t.fixed) t.place(kOpenAt);
                hand.moveTo(p.x, p.y);
                const ScreenBox again = w.open(openAt);
                const int panel = s_currentPanel;
                ASSERT_TRUE(again.holds(p)) << "the entry opens where it lay";
                const uint32_t openersLock = w.opensOver ? s_field.hoverLock : kNoMapObject;
                ASSERT_FALSE(worldTookPress(openersLock));
                ASSERT_FALSE(t.acted() && !w.opensOver);
                hand.press(p.x, p.y);
                EXPECT_FALSE(worldTookPress(openersLock)) << "the press";
                if (!itsOwn) { EXPECT_FALSE(t.acted()) << "the press"; }
                hand.releaseAt(p.x, p.y);
                EXPECT_FALSE(worldTookPress(openersLock)) << "the release";
                if (!itsOwn) { EXPECT_FALSE(t.acted()) << "the release"; }
                hand.frame();
                EXPECT_TRUE(w.done());
                EXPECT_FALSE(worldTookPress());
                EXPECT_FALSE(isPopupMenuOpen()) << "no menu left or opened by what lies under it";
                if (!itsOwn) { EXPECT_FALSE(t.acted()); }
                if (!t.fixed || std::strcmp(t.name, "the open panel's close button") != 0) {
                    EXPECT_EQ(s_currentPanel, panel) << "no panel opened or closed";
                }
            }
        }
    }
    freshWorld();
    s_mouse = nullptr;
}

// A key the open menu takes is the menu's for the whole frame: Escape only closes the menu
// (no panel closes, the game menu does not open) and Return only takes the entry under the
// pointer (the chat line, whose step runs before the menu's, does not open). Once the menu is
// gone the same keys are the game's again.
TEST_F(PlayFrameOverlays, AKeyTheOpenMenuTakesIsNoKeyOfAnyOtherStep) {
    ASSERT_TRUE(body.loaded());
    hudtest::RealMouse hand(frameAndDraw);
    ASSERT_TRUE(hand.ok());
    s_mouse = &hand;
    setUpChatInput(hand.window(), &s_mainText);
    constexpr InputPoint kAsh{300, 240};
    const auto tap = [&](int key) {
        plat::injectKey(key, true);
        hand.frame();
        plat::injectKey(key, false);
        hand.frame();
    };
    struct Case {
        const char* what;
        int key;
        int panel;          // open under the menu
        bool pointOnMark;   // the pointer rests on the menu's Mark row
        bool marked;        // Ash is marked afterwards
        int panelAfterNextEscape;
    };
    const Case cases[] = {
        {"Escape, nothing open", plat::kKeyEscape, kPanelNone, false, false, kPanelGameMenu},
        {"Escape over the open inventory", plat::kKeyEscape, kPanelInventory, false, false, kPanelNone},
        {"Return on Mark", plat::kKeyReturn, kPanelNone, true, true, kPanelGameMenu},
        {"keypad Enter on Mark", plat::kKeyPadEnter, kPanelNone, true, true, kPanelGameMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_popupMenu.Close();
        hideChatInput();
        closeCurrentPanel();
        resetHoverState();
        resetActorTable();
        s_actorManager.clearMarkedNames();
        cACTOR& hero = liveActor(1, 1, 0);
        hero.setPosition(60, 60);
        s_pPlayerActor = &hero;
        s_hero.m_side = 1;
        hand.moveTo(10, 10);
        if (c.panel == kPanelInventory) openInventory();
        ASSERT_EQ(s_currentPanel, c.panel);
        openAshsMenu(kAsh);
        ASSERT_TRUE(isPopupMenuOpen());
        if (c.pointOnMark) hand.moveTo(menuRow(4).inner().x, menuRow(4).inner().y);
        tap(c.key);
        EXPECT_FALSE(isPopupMenuOpen());
        EXPECT_EQ(s_currentPanel, c.panel) << "no panel closed or opened";
        EXPECT_FALSE(isChatInputOpen()) << "no chat line opened";
        EXPECT_EQ(s_actorManager.isMarkedName("Ash") != 0, c.marked);
        hand.moveTo(10, 10);
        tap(plat::kKeyEscape);
        EXPECT_EQ(s_currentPanel, c.panelAfterNextEscape) << "the next Escape is the game's";
    }
    closeCurrentPanel();
    s_mouse = nullptr;
}

}  // namespace
