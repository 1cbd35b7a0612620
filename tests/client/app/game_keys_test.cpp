// The in-game keys, the popup menu's choices and the two-step target actions against the
// test server on loopback: what each key or chosen id sends (as the server reads it), and
// what it changes in the scene instead. Frames are the test's own clock.
#include "client/app/game_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/app/target_action.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/chest_list.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/hud/item_message_input.h"
#include "client/hud/minimap.h"
#include "client/hud/tracked_quests.h"
#include "client/field/open_panel.h"
#include "client/state/login_session.h"
#include "client/hud/drop_clean_window.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/hero/guild_links.h"
#include "client/net/messages/guild_messages.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/inventory_items.h"
#include "client/panels/name_forms.h"
#include "client/panels/storage2_panel.h"
#include "client/state/config_record.h"
#include "client/state/ground_items.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "testkit/guild_list_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::commandBody;
using testkit::wordsLE;
using testkit::joinFrames;
using testkit::withNameField;

constexpr int kMessageCount = 10001;
constexpr uint16_t kHeroActor = 5, kOtherPlayer = 77, kMonster = 78;

class GameKeys : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetActorTable();
        resetCenterNotice();
        resetChatPane();
        resetMessageBox();
        resetInputDevice();
        s_arcaList.clear();
        resetPlayFrame();
        resetHoverState();
        resetViewGlobals();
        s_clientConfig = ClientConfig{};
        messages.assign(kMessageCount, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessageCount;
        for (const auto& t : texts) messages[static_cast<size_t>(t.first)] = const_cast<char*>(t.second);
        live(kHeroActor, 0, "Wanderer");
        s_pPlayerActor = &s_actors[kHeroActor];
        s_hero.m_actorIndex = kHeroActor;
        std::strcpy(s_hero.m_name, "Wanderer");
        live(kOtherPlayer, 0, "Ash");
        live(kMonster, 2, "Wolf");
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
        setUpChatInput(window, nullptr);
        hideChatInput();
        ASSERT_EQ(setUpPopupMenu(), 1);
        SceneContext& c = s_sceneContext;
        std::strcpy(c.targetName, "Ash");
        c.menuSlot = 3;
        c.questionSlot = 9;
        s_fieldMessageState.answerObjectSlot = 44;
        s_arcaList.currentChest = 70;
    }
    void TearDown() override {
        resetGuildEmblemPanel();
        resetPanelWidgets();
        resetPanelManager();
        resetGuildServices();
        resetFieldMessages();
        releaseChatInput();
        resetChatPane();
        s_popupMenu.Close();
        resetInputDevice();
        resetPlayFrame();
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetCenterNotice();
        resetMessageBox();
        resetHero();
        s_clientConfig = ClientConfig{};
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        NetTest::TearDown();
    }
    static void live(uint16_t id, uint16_t kind, const char* name) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wState = kActorActive;
        a.m_wKind = kind;
        std::strcpy(a.m_szName, name);
    }
    // One frame of the keys with these keys held and these pressed this frame.
    static void keys(std::initializer_list<int> held, std::initializer_list<int> pressedNow = {}) {
        std::memset(s_keyDown, 0, sizeof s_keyDown);
        std::memset(s_keyPressed, 0, sizeof s_keyPressed);
        for (int k : held) s_keyDown[k] = 1;
        for (int k : pressedNow) s_keyDown[k] = s_keyPressed[k] = 1;
        handleGameKeys();
    }
    // What one request of that opcode carried (from offset 6), once it has arrived.
    testkit::Frame bodyOf(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        return testkit::Frame(r->plain.begin() + 6, r->plain.end());
    }
    bool nothingSent() {
        pumpRounds(server, 20);
        return server.received().empty();
    }
    static std::string notice() { return s_centerNotice.shown ? s_centerNotice.text : ""; }
    static std::string boxTextShown() { return s_messageBox.m_bActive ? s_messageBox.m_text : "<no box>"; }

    std::vector<char*> messages;
    const std::vector<std::pair<int, const char*>> texts = {
        {26, "Yes"},         {27, "No"},           {231, "Party"},       {236, "invited %s"},
        {245, "only the leader"}, {313, "Trade"},  {352, "Whisper"},     {380, "Friend"},
        {387, "%s is a friend"}, {425, "Mark"},    {955, "Inspect"},     {565, "respawn here?"},
        {597, "wait %d s"},  {1329, "travel in %d s"}, {859, "reason"},  {1562, "ban"},
        {1564, "why"},       {1563, "mute"},       {858, "monster"},     {1110, "Open"},
        {10000, "check the bag?"}, {234, "whom to invite"}, {314, "whom to trade with"},
        {390, "whom to befriend"}, {407, "which item"}, {475, "whom to recruit"},
        {1004, "on whom"},   {1987, "whom to lead"}, {2166, ""}, {1388, "group"}, {1389, "@%s "},
        {315, "asked %s to trade"}};
    testkit::TestServer server;
};

TEST_F(GameKeys, MenuChoicesSendTheirRequests) {
    const struct Case {
        int id;
        uint16_t opcode;
        testkit::Frame body;
    } cases[] = {
        {2001, 0x10a0, wordsLE({1})},  // the operator's value 1 passes the chat command's gate
        {2007, 0x10a0, wordsLE({7})},
        {8, 0x107f, wordsLE({0})},
        {9, 0x107f, wordsLE({1})},
        {78, 0x107f, wordsLE({8})},
        {10, 0x1080, wordsLE({0})},
        {79, 0x1080, wordsLE({8})},
        {7, 0x107e, {}},
        {kChestMenuEntry, 0x10af, wordsLE({4, 70, 0})},
        {kDoorMenuEntry, 0x10aa, wordsLE({44, 2})},
        {57, 0x10bf, commandBody(4, {3, 0})},
        {63, 0x10bf, commandBody(4, {3, 6})},
        {72, 0x10bf, commandBody(42, {9, 0})},
        {75, 0x10bf, commandBody(42, {9, 3})},
        {23, 0x1049, withNameField(wordsLE({0}), "Ash")},
        {77, 0x1049, withNameField(wordsLE({2}), "Ash")},
        {6302, 0x1049, withNameField(wordsLE({4}), "Ash")},
        {25, 0x1067, joinFrames(withNameField({}, "Ash"), wordsLE({0, 0}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int before = server.countOf(c.opcode);
        runPopupMenuChoice(c.id);
        EXPECT_EQ(bodyOf(c.opcode, before + 1), c.body);
    }
}

// Asking for a trade, from the menu or by a click on the character, tells the player so over
// the hero; the menu asks only a character in sight.
TEST_F(GameKeys, ATradeAskedIsNoticed) {
    s_actorManager.rebuildActiveList();
    runPopupMenuChoice(22);
    EXPECT_FALSE(bodyOf(0x1050, 1).empty());
    EXPECT_EQ(notice(), "asked Ash to trade");
    resetCenterNotice();
    s_pendingTargetAction = kTargetTrade;
    s_hoveredActor = kOtherPlayer;
    {
        hudtest::RealMouse hand(runPendingTargetAction);
        ASSERT_TRUE(hand.ok());
        hand.click(300, 200);
    }
    EXPECT_FALSE(bodyOf(0x1050, 2).empty());
    EXPECT_EQ(notice(), "asked Ash to trade");
    resetCenterNotice();
    server.clearReceived();
    std::strcpy(s_sceneContext.targetName, "Nobody");
    runPopupMenuChoice(22);
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(notice(), "");
}

// Entry 12 takes the second storage's entry being taken into the empty bag cell under the
// mouse, as the panel's own drop does; without a list it sends nothing.
TEST_F(GameKeys, TheSecondStorageEntryTakesItsEntryIntoTheBagCellUnderTheMouse) {
    resetStorage2Panel();
    s_hero.m_bagSize = 42;
    int ox = 0, oy = 0;
    inventoryItemsOrigin(ox, oy);
    const ItemRect cell = bagCellRect(ox, oy, 3);
    s_mousePos = {(cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2};
    runPopupMenuChoice(12);
    EXPECT_TRUE(nothingSent());

    uint8_t entries[2 * kExchangeEntryBytes] = {7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
    s_exchangeList.set(entries, 2, 0x0321);
    s_storage2Panel.taking = 1;
    const uint32_t check = static_cast<uint32_t>(s_exchangeList.checksum());
    runPopupMenuChoice(12);
    EXPECT_EQ(bodyOf(0x107c, 1), joinFrames(wordsLE({0x0321, 1, 3}), testkit::Frame{uint8_t(check), uint8_t(check >> 8),
                                                                                    uint8_t(check >> 16), uint8_t(check >> 24)}));
    resetStorage2Panel();
}

// Entry 80 on a friend group puts the rename command into the chat with the new name's place
// selected; the command then renames the group the pop-up was opened on and tells the relay.
TEST_F(GameKeys, TheGroupEntryPutsTheRenameCommandAndRenamesItsGroup) {
    testkit::TestServer relay;
    s_agent.setRelayNames("demo", "Wanderer");
    ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
    testkit::Frame accepted = testkit::makeFrame(0x7008, 12);
    writeU16LE(accepted.data() + 6, 2);
    relay.send(0, accepted);
    pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; });
    s_agent.dispatchPackets();
    ASSERT_EQ(s_agent.m_relayUp, 1);

    s_friendList.m_popupGroup = 2;
    runPopupMenuChoice(80);
    EXPECT_STREQ(chatInputText(), "@group ");
    ASSERT_NE(s_chatEdit.Box(0), nullptr);
    EXPECT_EQ(s_chatEdit.Box(0)->Caret(), 7) << "the new name is typed after the command word";
    EXPECT_EQ(runChatCommand("@group Harbour"), 1);
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[2], "Harbour");
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[0], "");
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7004) == 1; }));
    EXPECT_EQ(readU16LE(relay.lastOf(0x7004)->plain.data() + 6), 2);
    s_agent.closeRelay();
    s_friendList = FriendListWindow{};
    s_shownFriendGroup = 0;
}

TEST_F(GameKeys, MenuChoicesThatAskOrWriteInstead) {
    // The hero must still wait after a fight: a centre notice, no request.
    s_hero.m_hitCounter2 = 5;
    runPopupMenuChoice(11);
    EXPECT_EQ(notice(), "wait 5 s");
    runPopupMenuChoice(6);
    EXPECT_FALSE(s_messageBox.m_bActive);
    s_hero.m_hitCounter2 = 0;
    runPopupMenuChoice(6);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerRespawnHere);
    s_messageBox.close();

    // Operator lines go into the chat box with the part to overtype selected.
    runPopupMenuChoice(6000);
    EXPECT_STREQ(chatInputText(), "@ban [0] reason");
    runPopupMenuChoice(6100);
    EXPECT_STREQ(chatInputText(), "@ban [100] reason");
    runPopupMenuChoice(6250);
    EXPECT_STREQ(chatInputText(), "@mute [50] why");
    runPopupMenuChoice(7012);
    EXPECT_STREQ(chatInputText(), "@tameMonster 12");
    runPopupMenuChoice(4005);
    EXPECT_STREQ(chatInputText(), "\\changeMonsterJob   0   5 monster");
    runPopupMenuChoice(24);
    EXPECT_STREQ(chatInputText(), "/Ash ");

    // A friend already: the notice and no invitation; the own name is never invited.
    ASSERT_EQ(s_hero.addFriendEntry("Ash", 0, 1), 0);
    runPopupMenuChoice(25);
    std::strcpy(s_sceneContext.targetName, "Wanderer");
    runPopupMenuChoice(6302);
    // Ids outside every range do nothing.
    for (int id : {4, 5, 83, 999, 2000, 2008, 10001}) runPopupMenuChoice(id);
    EXPECT_TRUE(nothingSent());
}

TEST_F(GameKeys, KeysSendTheirRequests) {
    s_hoveredActor = kMonster;
    // V and B act on the actor under the mouse only with the hero's permission.
    keys({}, {0x2F});
    keys({}, {0x30});
    EXPECT_TRUE(nothingSent());
    s_hero.m_followUpV = s_hero.m_followUpB = 1;
    keys({}, {0x2F});
    EXPECT_EQ(bodyOf(0x10bf, 1), commandBody(38, {kMonster, 0}));
    keys({}, {0x30});
    EXPECT_EQ(bodyOf(0x10bf, 2), commandBody(38, {kMonster, 1}));

    // I: the inventory check at once, or first a question when the settings ask for one.
    s_clientConfig.flags = 0;
    keys({}, {0x17});
    EXPECT_EQ(bodyOf(0x10bf, 3), commandBody(80, {s_hero.getInventoryChecksum()}));
    s_clientConfig.flags = kConfigAskInventory;
    keys({}, {0x17});
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerAskInventoryCheck);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerKeepInventory);
    s_messageBox.close();

    // Shift + right press of an operator where no player stands: the hero moves there.
    s_hoveredActor = 0xffff;
    s_worldMouseX = 640;
    s_worldMouseY = 320;
    s_rightPressed = 1;
    keys({0x2A});
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x105b), 0) << "not without the operator level";
    s_hero.m_privilege = 2;
    keys({0x2A});
    testkit::Frame move = wordsLE({1, 640, 320});
    move.resize(24, 0);
    EXPECT_EQ(bodyOf(0x105b, 1), move);
    EXPECT_EQ(s_pPlayerActor->m_iX, 640);
}

TEST_F(GameKeys, ShiftRightClickOnAPlayerOpensItsMenu) {
    s_hoveredActor = kOtherPlayer;
    std::strcpy(s_sceneContext.targetName, "");
    s_rightClick = s_rightPressed = 1;
    s_mousePos = {300, 200};
    keys({0x36});
    ASSERT_TRUE(s_popupMenu.m_bOpen);
    ASSERT_EQ(s_popupMenu.m_iCount, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s_popupMenu.m_pItems[i].id, 22 + i);
    EXPECT_STREQ(s_popupMenu.m_pItems[1].text, "Party");
    EXPECT_STREQ(s_sceneContext.targetName, "Ash");
    EXPECT_EQ(s_hoverOwner, kHoverPopupMenu);
    // Not on a monster, nor without Shift.
    s_popupMenu.Close();
    s_hoveredActor = kMonster;
    keys({0x36});
    s_hoveredActor = kOtherPlayer;
    keys({});
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    EXPECT_TRUE(nothingSent());
}

TEST_F(GameKeys, AltHeldLongEnoughKeepsTheLabelsOn) {
    for (const auto& [frames, after] : {std::pair{kAltKeepFrames, kGroundLabelsKept},
                                        std::pair{kAltKeepFrames - 1, kGroundLabelsOff}}) {
        SCOPED_TRACE(frames);
        resetGroundItemList();
        s_groundItems.labelsToggle = kGroundLabelsOff;
        for (int f = 0; f < frames; ++f) {
            keys({0x38});
            ASSERT_EQ(s_groundItems.labelsToggle, kGroundLabelsHeld);
        }
        keys({});
        EXPECT_EQ(s_groundItems.labelsToggle, after);
    }
    // Kept while Alt stays up; a short press after that turns them off again.
    for (int f = 0; f < 300; ++f) keys({});
    EXPECT_EQ(s_groundItems.labelsToggle, kGroundLabelsOff);
    for (int f = 0; f < kAltKeepFrames; ++f) keys({0xB8});
    for (int f = 0; f < 300; ++f) keys({});
    EXPECT_EQ(s_groundItems.labelsToggle, kGroundLabelsKept);
    keys({0x38});
    keys({});
    EXPECT_EQ(s_groundItems.labelsToggle, kGroundLabelsOff);
    // F10 flips the always-on switch alone.
    const int32_t before = s_clientConfig.flags;
    keys({}, {0x44});
    EXPECT_EQ(s_clientConfig.flags, before ^ kConfigGroundLabels);
    keys({}, {0x44});
    EXPECT_EQ(s_clientConfig.flags, before);
}

// A name typed into the guild form's box is the form's, as a line typed into the chat is the
// chat's: its letters, signs and Tab are no game keys while the box takes the typing, and they
// are again once the form is gone.
TEST_F(GameKeys, KeysTypedIntoTheNameFormAreTheForms) {
    installGuildServices();
    installNameForms();
    plat::showWindow(window, true);  // as the start-up shows its main window
    setUpNameChoiceForm(window, nullptr);
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo"}));
    ASSERT_TRUE(isNameChoiceFormOpen());
    s_clientConfig.flags = 0;  // I sends the inventory check at once
    s_hero.m_followUpV = 1;
    s_hoveredActor = kMonster;
    s_hero.m_guildId = 4;
    setChatMode(0);
    const uint16_t page = s_hero.m_userData.m_wQuickSlotPage;
    const int paneSize = chatPaneSize();
    // Z, Tab, I, M, N, O, '/', ',', '=', '-', ']', '[', V
    for (int key : {0x2C, 0x0F, 0x17, 0x32, 0x31, 0x18, 0x35, 0x33, 0x0D, 0x0C, 0x1B, 0x1A, 0x2F}) {
        SCOPED_TRACE(key);
        keys({}, {key});
        EXPECT_EQ(s_field.minimapState.minimapCommand, kMinimapCommandNone);
    }
    EXPECT_EQ(s_chatMode, 0);
    EXPECT_EQ(chatPaneSize(), paneSize);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, page);
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_TRUE(nothingSent());

    closeNameChoiceForm();
    keys({}, {0x35});
    EXPECT_EQ(s_chatMode, 1);
    resetNameForms();
    resetFormPanelHooks();
}

// An item drag that is still held once the button is up lands where the pointer is (over the
// world: the discard question) and the hold is gone; while the drop-clean window is open the
// keys leave everything alone, the hold included.
TEST_F(GameKeys, AnItemStillHeldIsDroppedWhereThePointerIs) {
    s_hero.m_bagSize = 42;
    s_hero.m_bag[3].setTemplateIndex(5);
    s_hero.m_bag[3].setCount(2);
    s_draggedItemSlot = 3;
    s_hoverOwner = kHoverItemDrag;
    s_mousePos = {200, 200};
    s_leftDown = 1;
    keys({});
    EXPECT_EQ(s_draggedItemSlot, 3) << "held while the button is";
    EXPECT_FALSE(s_messageBox.m_bActive);

    s_leftDown = 0;
    s_dropCleanWindow.open = 1;
    const int32_t flags = s_clientConfig.flags;
    keys({}, {0x44});
    EXPECT_EQ(s_draggedItemSlot, 3);
    EXPECT_EQ(s_clientConfig.flags, flags) << "F10 goes to the window";
    s_dropCleanWindow.open = 0;

    keys({});
    EXPECT_EQ(s_draggedItemSlot, kInventoryNoSlot);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerDiscardItem);
    EXPECT_EQ(s_pendingDiscardSlot, 3);
}

TEST_F(GameKeys, EscapeEndsTheFirstThingThatIsPending) {
    ASSERT_EQ(openChatInput(1, -1), 0);
    s_pendingTargetAction = kTargetTrade;
    s_hoverOwner = kHoverPopupMenu;
    addFieldMarker(3, 10, 10, 5, 0, 0);
    keys({}, {0x01});
    EXPECT_EQ(s_pendingTargetAction, 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_FALSE(s_fieldMarkers[0].used()) << "the markers go with every Escape";
    EXPECT_TRUE(isChatInputOpen()) << "only the action ended";
    s_pPlayerActor->m_wSpeechTimer = 40;
    keys({}, {0x01});
    EXPECT_EQ(s_pPlayerActor->m_wSpeechTimer, 0);
    EXPECT_TRUE(isChatInputOpen());
    keys({}, {0x01});
    EXPECT_FALSE(isChatInputOpen());
}

// The emblem editor refuses every other close, so Escape is the player's way out of it: the
// editor closes, nothing goes to the server, and the game menu does not open in its place.
// No close button left by the panel before stands over it.
TEST_F(GameKeys, EscapeLeavesTheEmblemEditorWithoutSending) {
    installGuildServices();
    installGuildEmblemPanel();
    initPanelWidgets();  // as the start-up does
    buildPanelCloseButton();  // as the panel open before the editor left it
    ASSERT_GT(s_panelCloseButton.m_uCount, 0);
    nettest::deliverFrame(testkit::makeGuildEmblemOpen());
    ASSERT_TRUE(isGuildEmblemOpen());
    EXPECT_EQ(s_panelCloseButton.m_uCount, 0) << "a close button over the editor would close nothing";
    EXPECT_EQ(closeCurrentPanel(), 1) << "no other close reaches the editor";
    keys({}, {0x01});
    EXPECT_FALSE(isGuildEmblemOpen());
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_TRUE(nothingSent());
}

// Once the emblem is sent, the server's answer ends the editor: it clears the guild's
// emblem request (without it the guild window asks for an emblem again) and shows the
// result box. Escape while the answer is on its way leaves the editor to it.
TEST_F(GameKeys, EscapeWaitsForTheAnswerToASentEmblem) {
    constexpr uint32_t kEmblemRequest = 0x10000;
    installGuildServices();
    installGuildEmblemPanel();
    initPanelWidgets();
    nettest::deliverFrame(testkit::makeGuildEmblemOpen());
    ASSERT_TRUE(isGuildEmblemOpen());
    s_hero.m_packedFlags |= kEmblemRequest;
    runSceneAnswer(kEmblemSubmitAnswer);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1088) >= 1; }));
    keys({}, {0x01});
    EXPECT_TRUE(isGuildEmblemOpen()) << "the answer is on its way";
    GuildMarkResultRecord result;
    result.mark[0] = 0x05;
    nettest::deliverFrame(testkit::makeGuildMarkResult(result));
    EXPECT_FALSE(isGuildEmblemOpen());
    EXPECT_EQ(s_hero.m_packedFlags & kEmblemRequest, 0u) << "the guild window must not ask for an emblem again";
    EXPECT_EQ(s_messageBox.m_bActive, 1) << "the result box";
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

// The box a message item opens waits for that item's line only while it is open: after
// Escape the next line typed is an ordinary chat line, not the item's message.
TEST_F(GameKeys, EscapeEndsTheWaitForAnItemsMessage) {
    constexpr uint16_t kLetterTpl = 40;
    installItemMessageInput();
    installUnitEventServices();
    itemTemplateTable()[kLetterTpl] = testkit::itemTemplate({.id = kLetterTpl, .name = "Letter", .kind = 1, .moreOptionCodes = {307}});
    s_hero.m_bagSize = 10;
    s_hero.m_bag[2] = testkit::makeItem({.templateIndex = kLetterTpl, .count = 1});
    ASSERT_EQ(s_hero.useItem(2), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10c7) == 1; }));
    // The server allows the message item: the typing line opens with its preset.
    nettest::deliverFrame(testkit::makeUnitEvent(215, {}));
    ASSERT_TRUE(isChatInputOpen());
    server.clearReceived();
    s_agent.setItemRequestPending(0);
    keys({}, {0x01});
    ASSERT_FALSE(isChatInputOpen());

    plat::advanceManualClock(10'000'000);
    s_keyPressed[plat::kKeyReturn] = 1;
    updateChatPane();
    ASSERT_TRUE(isChatInputOpen());
    setChatInputText("hi");
    updateChatPane();
    s_keyPressed[plat::kKeyReturn] = 0;
    ASSERT_FALSE(s_messageBox.m_bActive) << "no question about sending with the item";
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1029) == 1; }));
    EXPECT_EQ(server.countOf(0x10c7), 0);
    resetCombatServices();
    resetItemTables();
}

// A minimap key acts in the frame it is pressed in, also while the pointer rests on the HUD
// bar (which holds the mouse word then), and never later: pressed under an open panel it is
// gone, not played when the panel closes.
TEST_F(GameKeys, AMinimapKeyActsInItsOwnFrameOrNotAtAll) {
    constexpr int kN = 0x31;
    resetPanelState();
    resetMinimap();
    layoutMinimap();
    s_hoverOwner = kHoverHudBar;  // the bar takes the word while the pointer is on it
    keys({}, {kN});
    updateMinimap();
    EXPECT_EQ(s_trackedQuests.questListShown, 1);
    keys({}, {kN});
    updateMinimap();
    EXPECT_EQ(s_trackedQuests.questListShown, 0);

    s_hoverOwner = kHoverNone;
    ASSERT_EQ(openPanel(1), 1);  // the inventory, as its opener takes the screen
    keys({}, {kN});
    updateMinimap();
    keys({});
    endPanel(1);
    updateMinimap();
    EXPECT_EQ(s_trackedQuests.questListShown, 0) << "the key pressed under the panel is gone";
    resetMinimapState();
}

TEST_F(GameKeys, ChatChannelsPagesAndTabs) {
    // Ctrl held with a digit selects the page on every frame it stays held.
    keys({0x1D, 0x04});
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 2);
    s_hero.m_userData.m_wQuickSlotPage = 7;
    keys({0x9D, 0x04, 0x05});
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 2) << "the first held digit wins";
    // Ctrl+S selects channel 1; '/' steps past the guild channel without a guild.
    keys({0x1D}, {0x1F});
    EXPECT_EQ(s_chatMode, 1);
    s_hero.m_guildId = 0xffff;
    keys({}, {0x35});
    EXPECT_EQ(s_chatMode, 3);
    keys({}, {0x35});
    EXPECT_EQ(s_chatMode, 0);
    // ',' and '.' make the pane larger and smaller through sizes 0-6, as its size buttons do:
    // the pane is laid out again at the new size, and a hidden pane is shown first.
    setUpChat();
    chatPaneSize() = 6;
    layoutChatPane(1);
    const TextRect largest = s_chatTextRect;
    keys({}, {0x33});
    EXPECT_EQ(chatPaneSize(), 0);
    const TextRect smallest = s_chatTextRect;
    EXPECT_GT(smallest.top, largest.top) << "laid out at size 0";
    keys({}, {0x34});
    EXPECT_EQ(chatPaneSize(), 6);
    EXPECT_EQ(s_chatTextRect.top, largest.top);
    toggleChatPaneHidden();
    ASSERT_TRUE(isChatPaneHidden());
    keys({}, {0x33});
    EXPECT_EQ(chatPaneSize(), 0) << "shown, one size up";
    EXPECT_EQ(s_chatTextRect.top, smallest.top);
    EXPECT_EQ(s_chatSizeButtons.m_pEntries[s_chatSizeButtons.FindIndex(2)].m_frameNormal, 165) << "the hide button shows hide again";

    // A prefix typed alone with its blank switches the channel and empties the box.
    s_hero.m_guildId = 4;
    ASSERT_EQ(openChatInput(1, -1), 0);
    for (const auto& [typed, channel, kept] :
         {std::tuple{"/P ", 1, ""}, std::tuple{"/g ", 2, ""}, std::tuple{"/p", 2, "/p"},
          std::tuple{"/w x", 2, "/w x"}, std::tuple{"/a  ", 2, "/a  "}}) {
        SCOPED_TRACE(typed);
        setChatInputText(typed);
        keys({0x39});
        EXPECT_EQ(s_chatMode, channel);
        EXPECT_STREQ(chatInputText(), kept);
    }
}

// In a '/' line Up puts the next whisper partner in the box and Down the previous one, from
// the partners the whispers that showed left (list Ann, Bo, Cy; the cursor on Ann).
TEST_F(GameKeys, UpAndDownInASlashLineStepThroughTheWhisperPartners) {
    s_chosenServerId = 4;
    setChatMode(3);  // the whisper tab: whispers show and leave their senders
    for (const char* name : {"Ann", "Bo", "Cy"}) onChatMessage(1u << 22 | 0x7ff, name, "psst", 0);
    ASSERT_EQ(openChatInput(1, -1), 0);
    setChatInputText("/");
    std::vector<std::string> offered;
    for (int key : {0xC8, 0xC8, 0xD0, 0xD0}) {
        keys({}, {key});
        offered.push_back(chatInputText());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"/Ann ", "/Bo ", "/Cy ", "/Bo "}));
    hideChatInput();
    s_chosenServerId = 0;
}

// An operator's "\\" line steps through the other players' names with Up and Down, from
// the world's one search cursor: Up after Down finds the same player again.
TEST_F(GameKeys, UpAndDownStepTheOperatorLineThroughThePlayersAround) {
    s_hero.m_privilege = 2;
    live(100, 0, "Birch");
    live(300, 0, "Cedar");
    s_actorManager.m_characterCursor = 0;  // as a map change leaves it
    ASSERT_EQ(openChatInput(1, -1), 0);
    setChatInputText("\\goto x");
    keys({}, {0xD0});
    EXPECT_STREQ(chatInputText(), "\\goto Birch");
    keys({}, {0xD0});
    EXPECT_STREQ(chatInputText(), "\\goto Cedar");
    keys({}, {0xC8});
    EXPECT_STREQ(chatInputText(), "\\goto Cedar");
    keys({}, {0xC8});
    EXPECT_STREQ(chatInputText(), "\\goto Birch");
    hideChatInput();
}

// Letting Space go ends the pick-up: the items the server refused may be asked for again.
TEST_F(GameKeys, ReleasingSpaceEmptiesTheAutoLootIgnoreList) {
    s_hero.m_autoLootIgnore[0] = 7;
    s_hero.m_resetValue = 1;
    keys({0x39});
    EXPECT_EQ(s_hero.m_resetValue, 1u);
    std::memset(s_keyDown, 0, sizeof s_keyDown);
    std::memset(s_keyPressed, 0, sizeof s_keyPressed);
    s_keyReleased[0x39] = 1;
    handleGameKeys();
    s_keyReleased[0x39] = 0;
    EXPECT_EQ(s_hero.m_resetValue, 0u);
}

// The action's click is the release over the place the press went down on (the character
// there, else the open ground), wherever on it; the world's picking is stood in for by Ash
// standing left of x 400.
TEST_F(GameKeys, APendingActionWaitsForItsCharacterAndEndsOnTheClick) {
    hudtest::RealMouse hand([] {
        s_hoveredActor = s_mousePos.x < 400 ? kOtherPlayer : 0xffff;
        runPendingTargetAction();
    });
    ASSERT_TRUE(hand.ok());
    // A click with no character under the mouse keeps an invitation waiting, as do a press on
    // the character released off it and a press off it released on it.
    s_pendingTargetAction = kTargetGuildInvite;
    hand.click(500, 200);
    hand.click(300, 200, 500, 200);
    hand.click(500, 200, 300, 200);
    EXPECT_EQ(s_pendingTargetAction, kTargetGuildInvite);
    EXPECT_EQ(server.countOf(0x1070), 0);
    // On the character it is sent and ends, though the hand moved a pixel.
    s_hoverOwner = kHoverActorAction;
    hand.click(300, 200, 301, 200);
    EXPECT_EQ(bodyOf(0x1070, 1), wordsLE({kOtherPlayer}));
    EXPECT_EQ(s_pendingTargetAction, 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // The party invitation takes the clicked character's name; the press alone does nothing.
    s_pendingTargetAction = kTargetPartyInvite;
    hand.press(300, 200);
    EXPECT_EQ(s_pendingTargetAction, kTargetPartyInvite);
    hand.releaseAt(300, 200);
    EXPECT_EQ(bodyOf(0x1049, 1), withNameField(wordsLE({0}), "Ash"));
    // A press made before the action began is not its click.
    hand.press(300, 200);
    s_pendingTargetAction = kTargetFriend;
    hand.releaseAt(300, 200);
    EXPECT_EQ(s_pendingTargetAction, kTargetFriend);
    // A right click only cancels, a few pixels of drift or not; a right press alone does not.
    hand.press(500, 200, 1);
    EXPECT_EQ(s_pendingTargetAction, kTargetFriend);
    hand.releaseAt(520, 210, 1);
    EXPECT_EQ(s_pendingTargetAction, 0);
    EXPECT_EQ(server.countOf(0x1067), 0);
}

TEST_F(GameKeys, TheHintBoxTextFollowsTheFirstSetBit) {
    const struct {
        int bits;
        int text;
    } cases[] = {
        {0, 0},
        {kTargetLeaderInvite | kTargetPartyInvite, 1987},
        {kTargetPartyInvite | kTargetTrade, 234},
        {kTargetTrade | kTargetFriend, 314},
        {kTargetFriend | kTargetItemOnSlot, 390},
        {kTargetItemOnSlot, 407},
        {kTargetItemOnSlotHint, 407},
        {kTargetGuildInvite | kTargetItemOnActor, 475},
        {kTargetItemOnActor | kTargetItemOnActor2, 1004},
        {kTargetItemOnActor2, 2166},
        {0x40, 0},
        {0x400, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(targetHintMessage(c.bits), c.text) << std::hex << c.bits;
    // The frame's blue pulses from 0 to its peak and back within 90 frames.
    EXPECT_EQ(targetHintBlue(0), 0);
    EXPECT_GE(targetHintBlue(45), 254);
    EXPECT_EQ(targetHintBlue(90), 0);
}

}  // namespace
