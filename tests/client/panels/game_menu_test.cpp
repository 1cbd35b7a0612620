// The game menu (panel 8) on loopback: its tabs, check boxes and radio choice flipping the
// settings record (and the server's options byte for byte), the volume buttons and bars on
// frames the test counts, the dead hero's buttons and requests, and every way of leaving.
#include "client/panels/game_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/unit_event.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/panels/drawn_texts.h"

namespace {

using testkit::Frame;
constexpr int kBodyW = 270, kBodyH = 478, kTopH = 17;

struct ModeRequest {
    int mode, phase, fade;
};
std::vector<ModeRequest> s_modeRequests;

class GameMenuTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetPanelManager();
        resetGameMenu();
        resetInputDevice();
        resetHoverState();
        resetCenterNotice();
        resetEventChannels();
        s_eventFlag0 = s_eventFlag1 = 0;
        initPanelWidgets();
        s_clientConfig = ClientConfig{};
        // No group of an earlier test keeps the mouse.
        s_buttonCapture = s_buttonCaptureBeat = 0;
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetX = s_layoutOffsetY = 0;
        s_serverKind3 = 0;
        s_battle.active = 0;
        messages.assign(2300, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        messages[461] = const_cast<char*>("Wait %d");
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[7] = {kBodyW, kBodyH, 0};
        frames[13] = {kBodyW, kTopH, 0};
        for (int f = 183; f <= 186; ++f) frames[f] = {200, 24, 0x1111};
        for (int f = 187; f <= 190; ++f) frames[f] = {14, 14, 0x2222};
        for (int f = 135; f <= 142; ++f) frames[f] = {10, 10, 0x3333};
        frames[191] = {200, 10, 0x4444};
        frames[192] = {111, 10, 0x5555};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        s_hudButtons.Release();
        s_hudButtons.Init(&s_interfaceSprite, 40, 2, 0, 0);
        s_hudButtons.AddButton("", 32, 0, 0, 0, 0, 0, 0, kNoFrame, nullptr);
        installPanelManager();
        s_modeRequests.clear();
        s_gameMenuHooks.requestGameMode = [](int m, int p, int f) { s_modeRequests.push_back({m, p, f}); };
        connect();
    }
    void TearDown() override {
        resetPanelManager();
        resetGameMenu();
        s_hudButtons.Release();
        s_interfaceSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_clientConfig = ClientConfig{};
        s_serverKind3 = 0;
        s_battle.active = 0;
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
        HeroNetTest::TearDown();
    }
    static ButtonRect rectOf(cBUTTONGROUP& g, int id) {
        ButtonRect r{};
        EXPECT_EQ(g.GetButtonRect(id, &r), 1) << id;
        return r;
    }
    // The mouse comes to the entry's centre (a frame), presses (a frame) and lets go (a frame):
    // a group keeps the mouse while it rests on the entry it released.
    static void click(cBUTTONGROUP& g, int id) {
        const ButtonRect r = rectOf(g, id);
        s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        updateGameMenu();
        s_leftPressed = s_leftDown = 1;
        updateGameMenu();
        s_leftPressed = s_leftDown = 0;
        updateGameMenu();
    }
    static void hold(int x, int y, int frames) {
        s_mousePos = {x, y};
        updateGameMenu();
        s_pressPos = s_mousePos;  // as the input device keeps the press's point
        s_leftPressed = s_leftDown = 1;
        for (int i = 0; i < frames; ++i) {
            updateGameMenu();
            s_leftPressed = 0;
        }
        s_leftDown = 0;
        updateGameMenu();
    }
    static bool visible(cBUTTONGROUP& g, int id) { return g.IsVisible(id) != 0; }
    static bool enabled(cBUTTONGROUP& g, int id) { return g.IsEnabled(id) != 0; }
    Frame received(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        if (server.countOf(opcode) < count) return {};
        Frame f = server.lastOf(opcode)->plain;
        f[4] = f[5] = 0;
        return f;
    }
    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages;
    testkit::TempDir dir;
};

TEST_F(GameMenuTest, OpensAtTheRightEdgeAndKeepsItsTab) {
    openGameMenu();
    ASSERT_EQ(s_currentPanel, kPanelGameMenu);
    EXPECT_EQ(s_gameMenu.m_x, 800 - kBodyW);
    EXPECT_EQ(s_gameMenu.m_y, kTopH);
    EXPECT_EQ(s_panelRect[3], kTopH + kBodyH);
    EXPECT_EQ(s_hudButtons.IsChecked(32), 1);
    click(s_tabButtons, 2);
    EXPECT_EQ(s_gameMenuTab, 2);
    EXPECT_TRUE(visible(s_checkButtons, 24));
    EXPECT_FALSE(visible(s_checkButtons, 8));
    // Clicking the current tab builds the same page again.
    click(s_tabButtons, 2);
    EXPECT_EQ(s_gameMenuTab, 2);
    openGameMenu();  // the toolbar again: the menu closes
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_hudButtons.IsChecked(32), 0);
    openGameMenu();
    EXPECT_EQ(s_tabButtons.IsChecked(2), 1);
    EXPECT_TRUE(visible(s_checkButtons, 25));
}

TEST_F(GameMenuTest, EachCheckBoxFlipsItsSetting) {
    ClientConfig& c = s_clientConfig;
    const auto bit = [&](uint32_t b) { return (static_cast<uint32_t>(c.flags) & b) != 0; };
    const std::vector<std::tuple<int, int, std::function<bool()>>> rows = {
        {0, 8, [&] { return c.translucentPanels != 0; }}, {0, 9, [&] { return bit(0x1); }},
        {0, 10, [&] { return c.showTooltips != 0; }},     {0, 19, [&] { return c.translucentChat != 0; }},
        {0, 20, [&] { return c.gameOption20 != 0; }},     {0, 26, [&] { return !bit(0x8); }},
        {0, 30, [&] { return bit(0x1000); }},             {0, 31, [&] { return bit(0x2000); }},
        {0, 34, [&] { return bit(0x8000); }},             {1, 6, [&] { return c.musicOn != 0; }},
        {1, 7, [&] { return c.soundEffectsOn != 0; }},    {1, 29, [&] { return bit(0x800); }},
        {2, 22, [&] { return c.chatOption22 != 0; }},     {2, 23, [&] { return c.chatOption23 != 0; }},
        {2, 27, [&] { return !bit(0x20); }},              {2, 35, [&] { return bit(0x10000); }},
    };
    const int32_t option33 = c.gameOption33 = 1;
    openGameMenu();
    for (const auto& [tab, id, checked] : rows) {
        if (s_gameMenuTab != tab) click(s_tabButtons, tab);
        const bool before = checked();
        EXPECT_EQ(s_checkButtons.IsChecked(id) != 0, before) << id;
        click(s_checkButtons, id);
        EXPECT_NE(checked(), before) << id;
        EXPECT_EQ(s_checkButtons.IsChecked(id) != 0, checked()) << id;
    }
    EXPECT_EQ(c.gameOption33, option33);
    // The four-way choice of tab 0.
    click(s_tabButtons, 0);
    click(s_panelTabGroup, 13);
    EXPECT_EQ(c.gameOptionChoice, 2);
}

TEST_F(GameMenuTest, TheServerKeptOptionsGoOutByteForByte) {
    s_hero.m_optionBits = 0x0100;
    openGameMenu();
    click(s_tabButtons, 2);
    click(s_checkButtons, 25);
    EXPECT_EQ(s_hero.m_optionBits, 0x4100);
    EXPECT_EQ(received(0x1069, 1), (Frame{8, 0, 0x69, 0x10, 0, 0, 2, 0}));
    click(s_checkButtons, 24);
    EXPECT_EQ(received(0x1069, 2), (Frame{8, 0, 0x69, 0x10, 0, 0, 3, 0}));
}

// A press belongs to where it began: one begun on the sound check box, or beside the menu,
// and held over the volume buttons and the bars they sit on sets no volume there.
TEST_F(GameMenuTest, AVolumeButtonStepsOnlyForAPressBegunOnIt) {
    s_clientConfig.musicVolume = 500;
    s_clientConfig.effectVolume = 500;
    const int32_t soundOn = s_clientConfig.soundEffectsOn;
    openGameMenu();
    click(s_tabButtons, 1);
    const ButtonRect box = rectOf(s_checkButtons, 7), down = rectOf(s_menuButtons, kMenuSoundDown);
    const ButtonRect up = rectOf(s_menuButtons, kMenuMusicUp);
    const struct {
        int x, y;
    } starts[] = {{box.left + 2, box.top + 2}, {s_gameMenu.m_x - 20, s_gameMenu.m_y + 40}};
    for (const auto& start : starts) {
        s_mousePos = {start.x, start.y};
        s_pressPos = s_mousePos;
        s_leftPressed = s_leftDown = 1;
        updateGameMenu();
        s_leftPressed = 0;
        for (const ButtonRect& r : {down, up}) {
            s_mousePos = {r.left + 2, r.top + 2};
            for (int i = 0; i < 6; ++i) updateGameMenu();
        }
        s_leftDown = 0;
        updateGameMenu();
    }
    EXPECT_EQ(s_clientConfig.effectVolume, 500);
    EXPECT_EQ(s_clientConfig.musicVolume, 500);
    EXPECT_EQ(s_clientConfig.soundEffectsOn, soundOn) << "the check box flipped";
}

TEST_F(GameMenuTest, VolumeButtonsStepEveryHeldFrameWithinTheirRange) {
    s_clientConfig.musicVolume = 980;
    s_clientConfig.effectVolume = 12;
    openGameMenu();
    click(s_tabButtons, 1);
    const ButtonRect up = rectOf(s_menuButtons, kMenuMusicUp), down = rectOf(s_menuButtons, kMenuSoundDown);
    hold(up.left + 2, up.top + 2, 3);
    EXPECT_EQ(s_clientConfig.musicVolume, 995);
    hold(up.left + 2, up.top + 2, 5);
    EXPECT_EQ(s_clientConfig.musicVolume, 1000);
    hold(down.left + 2, down.top + 2, 4);
    EXPECT_EQ(s_clientConfig.effectVolume, 0);
    // With the music off its buttons do nothing.
    s_clientConfig.musicOn = 0;
    updateGameMenu();
    EXPECT_FALSE(enabled(s_menuButtons, kMenuMusicDown));
    const ButtonRect musicDown = rectOf(s_menuButtons, kMenuMusicDown);
    hold(musicDown.left + 2, musicDown.top + 2, 3);
    EXPECT_EQ(s_clientConfig.musicVolume, 1000);
}

TEST_F(GameMenuTest, DraggingOnABarSetsItsVolume) {
    openGameMenu();
    click(s_tabButtons, 1);
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    const struct {
        int dx, expected;
    } cases[] = {{133, 0}, {244, 1000}, {188, 55 * 1000 / 111}};
    for (const auto& c : cases) {
        hold(x + c.dx, y + 178 + 3, 1);
        EXPECT_EQ(s_clientConfig.musicVolume, c.expected) << c.dx;
        // The sound bar takes the mouse from y + 200, six pixels under where it is drawn.
        s_clientConfig.effectVolume = 7;
        hold(x + c.dx, y + 196, 1);
        EXPECT_EQ(s_clientConfig.effectVolume, 7);
        hold(x + c.dx, y + 202, 1);
        EXPECT_EQ(s_clientConfig.effectVolume, c.expected) << c.dx;
    }
}

TEST_F(GameMenuTest, ADeadHeroGetsTheReviveChoices) {
    s_pPlayerActor->m_wDeadTimer = 1;
    ItemTemplate& t = itemfix::makeTemplate(9, 41);
    itemfix::setOption(t, 0, 151, 0, 0);
    s_hero.m_bag[4] = itemfix::makeItem(9);
    updatePanels();  // the menu forces itself open
    ASSERT_EQ(s_currentPanel, kPanelGameMenu);
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);
    EXPECT_TRUE(visible(s_menuButtons, kMenuUseRevivalItem));
    EXPECT_FALSE(visible(s_menuButtons, kMenuServerSelect));
    EXPECT_EQ(rectOf(s_menuButtons, kMenuQuit).top, s_gameMenu.m_y + 98);
    updateGameMenu();
    EXPECT_TRUE(enabled(s_menuButtons, kMenuUseRevivalItem));
    EXPECT_FALSE(enabled(s_menuButtons, kMenuUseHealItem));
    // Without the escape flag the revive goes out at once.
    click(s_menuButtons, kMenuRevive);
    EXPECT_EQ(received(0x104f, 1), (Frame{8, 0, 0x4f, 0x10, 0, 0, 0, 0}));
    // With it the player is asked first.
    s_eventFlag0 = 1;
    click(s_menuButtons, kMenuRevive);
    EXPECT_TRUE(s_messageBox.m_bActive);
    // The map's revive flag puts button 28 in place of 0.
    s_hero.m_joinMapFlags = 1u << 29;
    updateGameMenu();
    EXPECT_TRUE(visible(s_menuButtons, kMenuSpecialRevive));
    EXPECT_FALSE(visible(s_menuButtons, kMenuRevive));
}

TEST_F(GameMenuTest, LeavingAsksThenGoesAtOnceOrThroughTheServer) {
    // During the combat cool-down only the notice shows.
    s_hero.m_hitCounter = 4;
    requestLeaveGame(kLeaveQuit, 0, 0);
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_centerNotice.text, "Wait 4");
    s_hero.m_hitCounter = 0;
    requestLeaveGame(kLeaveToServerSelect, 0, 0);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1094);
    s_messageBox.close();
    // A map of the server's: the leave is asked for, the kind kept.
    s_hero.m_mapNumber = 2048;
    s_hero.m_leaveState = 0xffff;
    requestLeaveGame(kLeaveQuit, 1, 0);
    EXPECT_EQ(received(0x1065, 1), (Frame{8, 0, 0x65, 0x10, 0, 0, 2, 0}));
    EXPECT_EQ(s_hero.m_leaveKind, kLeaveQuit);
    EXPECT_TRUE(s_modeRequests.empty());
    // A countdown runs: the player is asked whether to leave at once.
    s_hero.m_leaveState = 10;
    requestLeaveGame(kLeaveToServerSelect, 1, 0);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1096);
    s_messageBox.close();
    // Unit event 23 ends the countdown with the kept kind, at once.
    UnitEventRecord e{};
    e.subCode = 23;
    onUnitEvent(e);
    ASSERT_EQ(s_modeRequests.size(), 1u);
    EXPECT_EQ(s_modeRequests[0].mode, 11);
    EXPECT_EQ(s_modeRequests[0].phase, 3);
    EXPECT_EQ(s_modeRequests[0].fade, 2);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
}

TEST_F(GameMenuTest, AnOrdinaryMapLeavesAtOnce) {
    s_hero.m_mapNumber = 12;
    s_hero.m_eventCounters[1] = 9;
    openGameMenu();
    requestLeaveGame(kLeaveToServerSelect, 1, 0);
    ASSERT_EQ(s_modeRequests.size(), 1u);
    EXPECT_EQ(s_modeRequests[0].mode, 3);
    EXPECT_EQ(s_hero.m_eventCounters[1], 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    // On a kind-3 server during a field battle the server must agree.
    s_modeRequests.clear();
    ASSERT_TRUE(connectTo(server));
    s_serverKind3 = 1;
    s_battle.active = 1;
    s_hero.m_leaveState = 0xffff;
    requestLeaveGame(kLeaveToServerSelect, 1, 0);
    EXPECT_EQ(received(0x1065, 1), (Frame{8, 0, 0x65, 0x10, 0, 0, 0, 0}));
    EXPECT_TRUE(s_modeRequests.empty());
}

// The radio caption is a panel text: it prints with the main text object start-up hands the
// panels, whatever face that object has.
TEST_F(GameMenuTest, TheRadioCaptionPrintsWithThePanelsMainText) {
    messages[277] = const_cast<char*>("RadioCaption");
    cTEXT main;
    main.SetFont(2, 1);
    setUpPanelTexts(&main, &main);
    openGameMenu();
    ASSERT_EQ(s_gameMenuTab, 0);
    paneltest::DrawnTexts drawn;
    drawGameMenu();
    EXPECT_EQ(drawn.height("RadioCaption"), 11) << "the main text's face, 11 pixels";
    setUpPanelTexts(nullptr, nullptr);
}

}  // namespace
