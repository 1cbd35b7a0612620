// The way back: what a login's play leaves waiting (a storage confirm, a pet skill raise, an
// item waiting for its target, a count popup, a duel's clock, the server's boost seconds, the
// record block, the costume bag, a held camera pan, the actor carrying the player) is set through its real steps, the connection drops, the lost connection's box
// leads to the title, and the next login through character select plays as the first did:
// panels open and close, the pet tab raises again and a press on the ground is the world's.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/target_action.h"
#include "client/app/title_mode.h"
#include "client/app/client_config.h"
#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/boss_event.h"
#include "client/field/combat_services_install.h"
#include "client/field/duel_timer.h"
#include "client/field/field_list_links.h"
#include "client/field/floating_labels.h"
#include "client/field/iso_geometry.h"
#include "client/field/actor_manager.h"
#include "client/field/view_globals.h"
#include "client/field/weather.h"
#include "client/field/hover_state.h"
#include "client/hud/boost_timers.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_links.h"
#include "client/hud/count_popup.h"
#include "client/hud/event_channel_actions.h"
#include "client/hero/party_links.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/net/messages/field_list_messages.h"
#include "client/net/messages/login_messages.h"
#include "client/hud/hud_keys.h"
#include "client/field/map_list.h"
#include "client/state/world_input.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/warehouse.h"
#include "engine/core/byte_order.h"
#include "client/state/boost_seconds.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "testkit/chat_log_reader.h"
#include "testkit/chat_message_writers.h"
#include "testkit/costume_writers.h"
#include "testkit/data_writers.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/actor_state_writers.h"
#include "testkit/field_event_writers.h"
#include "testkit/event_channel_writers.h"
#include "testkit/field_list_writers.h"
#include "testkit/item_writers.h"
#include "testkit/map_list_writer.h"
#include "testkit/script_writers.h"
#include "testkit/sprite_tree.h"
#include "testkit/test_server_boss.h"
#include "testkit/net_frames.h"
#include "testkit/test_server_shop.h"
#include "testkit/ui_edit_session.h"
#include "testkit/test_server_storage.h"
#include "testkit/unit_event_writers.h"
#include "testkit/ui_sprites.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace {

using testkit::TestServer;

// A salve used on a character: its use waits for the click on one.
constexpr uint16_t kSalve = 600, kSalveSlot = 10;

class WayBack : public frontend::LoopbackWorldTest {
protected:
    WayBack() {
        for (testkit::DemoCarried& c : world.carried)
            if (c.character == "Wanderer") c.items.push_back({kSalveSlot, testkit::itemOf(kSalve, 1)});
    }
    void SetUp() override {
        LoopbackWorldTest::SetUp();
        resetItemTables();
        testkit::putItemTemplate(kSalve, {.id = kSalve, .name = "Salve", .flags = 1u << 6, .jobMask = 0xFFFFFFFF});
        put("data/interface/select_avatar.sd", testkit::tinySpriteFile(11, 0x07E0));
        put("data/interface/light.sad", testkit::tinyAnimationFile(0xFFE0));
        testkit::writeMapListFiles(dir.path(), {{1, "Oldharbor"}, {2, "Grassland"}});
        ASSERT_EQ(loadMapList(), 1);
        // The title's pictures, read again at each entry.
        cSPRITE scratch;
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/title.sd"),
                                             std::vector<testkit::SolidFrame>(16, testkit::SolidFrame{1, 1, 0})));
        scratch.Release();
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/titleAnm.sd"),
                                             {{8, 8, 0}, {8, 8, 0}}));
        scratch.Release();
        // The panels' buttons take their size from the interface set, the panels their
        // rectangle from its background (frame 7).
        std::vector<testkit::SolidFrame> frames(240, testkit::SolidFrame{20, 20, 0});
        frames[7] = {262, 480, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        // The skill table read at start-up holds the demo pets' skills.
        testkit::RawSkillFile skills;
        for (const testkit::Bytes& image : testkit::demoPetSkillImages()) {
            const uint16_t id = readU16LE(image.data());
            if (skills.records.size() <= id) skills.records.resize(id + 1u, testkit::Bytes(kSkillRecordSize, 0));
            skills.records[id] = image;
            skills.records[id].resize(kSkillRecordSize, 0);
            ++skills.recordCount;
        }
        testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writeRawSkillFile(skills));
        ASSERT_EQ(loadSkillTable(dir.file("data/skill2.dat").c_str()), 1);
        // The settings show the pet tab beside the inventory.
        s_clientConfig.flags |= kConfigMiniPetTab;
        resetPanelManager();
        resetStoragePanel();
        resetMiniPetTab();
        installPanelManager();
        installInventoryPanel();
        installMiniPetTab();
        // The unit events, the camera pan and the floating labels reach the field and the HUD.
        installCombatServices();
        installEventChannelActions();
        installFieldListServices();
        // The costume bag arrives as the real start-up registers it.
        registerCostumeHandlers();
    }
    void TearDown() override {
        resetCombatServices();
        resetEventChannelServices();
        resetFieldListServices();
        resetFloatingLabels();
        resetDuelTimer();
        resetBoostSeconds();
        resetItemTables();
        resetStoragePanel();
        resetMiniPetTab();
        resetPanelManager();
        resetSkillTable();
        s_interfaceSprite.Release();
        LoopbackWorldTest::TearDown();
    }

    // Logged in (the title's login answered), the first character chosen with Enter, through
    // world entry into the play frames on the harbour.
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(enterSelect(server));
        s_keyReleased[plat::kKeyReturn] = 1;
        frame();
        s_keyReleased[plat::kKeyReturn] = 0;
        ASSERT_TRUE(framesUntil(server, [] {
            return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
        }));
        ASSERT_NE(s_pPlayerActor, nullptr);
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        std::vector<std::pair<int, std::string>> m = LoopbackWorldTest::messages();
        m.emplace_back(338, "REPORT");
        return m;
    }
    void pressKey(int key) {
        s_keyPressed[key] = 1;
        frame();
        s_keyPressed[key] = 0;
        frame();
    }
    // The pet skill raises (command 37 of request 0x10bf) the server has read.
    int raises() const {
        int n = 0;
        for (const testkit::ReceivedFrame& r : server.received())
            if (r.opcode == 0x10bf && r.plain.size() >= 8 && readU16LE(r.plain.data() + 6) == kPetCommandRaiseSkill) ++n;
        return n;
    }
    // F3 opens the inventory with the pet tab; a click on the first pet skill's raise.
    void raiseFirstPetSkill() {
        pressKey(kKeyF2 + 1);  // the key after the status window's
        ASSERT_EQ(s_currentPanel, kPanelInventory);
        const InputPoint raise = buttonAt(s_panelListButtons, 0);
        click(raise.x, raise.y);
    }
    // A storage visit opened by the server, and a press held on its stored gold.
    void holdStoredGold(testkit::StorageScript& storage) {
        testkit::openStorageVisit(server, server.lastConnection(), storage);
        ASSERT_TRUE(framesUntil(server, [] { return s_currentPanel == kPanelStorage; }));
        const StoragePanel& p = s_storagePanel;
        s_mousePos = {p.x0 + 20, p.y1 - 30};
        s_leftPressed = s_leftDown = 1;
        frame();
    }
    // A storage visit opened by the server, and a click on its confirm, which waits for a
    // result the server never sends.
    void confirmStorageVisit(testkit::StorageScript& storage) {
        testkit::openStorageVisit(server, server.lastConnection(), storage);
        ASSERT_TRUE(framesUntil(server, [] { return s_currentPanel == kPanelStorage; }));
        const InputPoint confirm = buttonAt(s_itemPanelButtons, 1);
        click(confirm.x, confirm.y);
        ASSERT_EQ(s_storagePanel.confirmPending, 1);
    }
    // Back to the title through the lost connection's box.
    void loseTheConnection() {
        server.drop(server.lastConnection());
        ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_agent.m_connectionOpen == 0; }));
        answerBox(kAnswerBackToTitle);
        ASSERT_TRUE(framesUntil(server, [] {
            return s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun;
        }));
    }
    // The label requests (0x10bd) the server has read.
    int labelRequests() const {
        int n = 0;
        for (const testkit::ReceivedFrame& r : server.received()) n += r.opcode == 0x10bd ? 1 : 0;
        return n;
    }
    // A floating label four tiles east of the hero, and a click on its foot.
    void clickALabelBesideTheHero() {
        const int x = s_pPlayerActor->m_iX + 256, y = s_pPlayerActor->m_iY;
        server.send(server.lastConnection(), testkit::makeLabel({.id = 5, .x = static_cast<uint16_t>(x),
                                                                 .y = static_cast<uint16_t>(y), .title = ""}));
        ASSERT_TRUE(framesUntil(server, [] {
            for (const FloatingLabel& l : s_floatingLabels.entries)
                if (l.id == 5) return true;
            return false;
        }));
        click(worldToScreenX(x), worldToScreenY(y) - 5);
        settle(server, 3);
    }
    // The left-top corner of the button of a group that answers id.
    static InputPoint buttonAt(const cBUTTONGROUP& group, int id) {
        for (int i = 0; i < group.m_uCount; ++i)
            if (group.m_pEntries[i].m_iId == id) return {group.m_pEntries[i].m_iLeft + 2, group.m_pEntries[i].m_iTop + 2};
        ADD_FAILURE() << "no button answers " << id;
        return {-1, -1};
    }
};

TEST_F(WayBack, WordsLeftWaitingByALostConnectionDoNotHoldTheNextLogin) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);

    // A pet skill raise goes out and waits for the pet update that ends it, which this
    // server never sends.
    const TestServer::Handler commands = server.handlerFor(0x10bf);
    server.on(0x10bf, [commands](TestServer& s, const testkit::ReceivedFrame& r) {
        if (r.plain.size() >= 8 && readU16LE(r.plain.data() + 6) == kPetCommandRaiseSkill) return;
        if (commands) commands(s, r);
    });
    ASSERT_NO_FATAL_FAILURE(raiseFirstPetSkill());
    ASSERT_EQ(s_miniPetTab.raisePending, 1);

    // The storage's confirm goes out and waits for a result the server never sends.
    testkit::StorageScript storage;
    ASSERT_NO_FATAL_FAILURE(confirmStorageVisit(storage));

    // The salve chosen from the item menu waits for the character it is used on.
    ASSERT_TRUE(framesUntil(server, [] {
        const ItemInstance* item = s_hero.getItem(kSalveSlot, 0, 1);
        return item && item->templateIndex() == kSalve;
    }));
    s_sceneContext.menuSlot = kSalveSlot;
    runPopupMenuChoice(1);
    ASSERT_NE(pendingTargetBits(), 0);

    // The server's boost seconds, the character's record block (battle record and second
    // balance) and a camera pan held far longer than the way back takes.
    server.send(server.lastConnection(), testkit::makeUnitEvent(49, {300}));
    server.send(server.lastConnection(), testkit::makeDemoRecordBlock());
    server.send(server.lastConnection(), testkit::makeCameraPan(12, 20, 30, 60000));
    ASSERT_TRUE(framesUntil(server, [] { return boostSecondsLeft(kBoost200) > 0 && s_hero.secondBalance() != 0; }));
    // The hero rides one of the others.
    server.send(server.lastConnection(), testkit::makeActorLink(1, world.others[0].index));
    ASSERT_TRUE(framesUntil(server, [this] { return s_pPlayerActor->m_iX != world.heroX; }));
    // The character's costume bag, with a costume worn.
    server.send(server.lastConnection(),
                testkit::makeCostumeBag({.count = 1, .items = {testkit::kDemoCostumeFirstTemplate},
                                         .worn = {testkit::kDemoCostumeFirstTemplate, 0xffff}}));
    ASSERT_TRUE(framesUntil(server, [] { return s_costumeBag.count == 1; }));
    // A duel's clock opens its box and counts.
    server.send(server.lastConnection(), testkit::makeUnitEvent(193, {0, 3}));
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerDuelBox; }));

    // All still wait as the connection drops; its box leads back to the title.
    ASSERT_EQ(s_miniPetTab.raisePending, 1);
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    EXPECT_EQ(pendingTargetBits(), 0) << "no item waits for its target at the title";
    EXPECT_EQ(s_costumeBag.count, 0) << "the costume bag was the last character's";
    EXPECT_EQ(s_costumeBag.getItem(0), kNoCostumeItem);
    EXPECT_EQ(s_costumeBag.getWornItem(kCostumeWornMain), kNoCostumeItem);

    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(boostSecondsLeft(kBoost200), 0) << "the boost was the last login's";
    EXPECT_EQ(s_hero.secondBalance(), 0u) << "the record block was the last character's";
    EXPECT_EQ(s_hero.requestRecordBlock(), 1) << "the new character asks for its own record block";
    settle(server, 3);
    EXPECT_EQ(s_pPlayerActor->m_iX, world.heroX) << "the hero stands where it entered, carried by no one";
    EXPECT_EQ(s_pPlayerActor->m_iY, world.heroY);
    // Escape with nothing open opens the game menu, and Escape again closes it.
    settle(server, 3);
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    // The pet tab raises again.
    settle(server, 3);
    const int before = raises();
    ASSERT_NO_FATAL_FAILURE(raiseFirstPetSkill());
    settle(server, 3);
    EXPECT_EQ(raises(), before + 1);
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    // A press on the ground east of the hero is the world's: the walk takes the mouse toward
    // the pressed point (this folder has no body sprites, so the hero has no pace to go at).
    s_mousePos = {s_screenWidth / 2 + 160, s_screenHeight / 2};
    s_leftPressed = s_leftDown = 1;
    frame();
    s_leftPressed = s_leftDown = 0;
    EXPECT_EQ(s_hoverOwner, kHoverGroundWalk);
    EXPECT_EQ(s_hero.m_enterValues[0], static_cast<uint32_t>(s_worldMouseX));
    EXPECT_EQ(s_hero.m_enterValues[1], static_cast<uint32_t>(s_worldMouseY));
    frame();

    // A count popup open as the connection drops: the stored gold dragged onto the bag asks
    // how much. The title lends the popup out only for its second password.
    ASSERT_NO_FATAL_FAILURE(holdStoredGold(storage));
    const StoragePanel& p = s_storagePanel;
    s_leftPressed = 0;
    s_mousePos = {p.x1 + 100, p.y0 + 300};
    frame();
    s_leftDown = 0;
    frame();
    ASSERT_TRUE(s_countPopup.isOpen());
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    EXPECT_FALSE(s_countPopup.isOpen());

    // The guild name form open as the connection drops: its edit box goes with the scene.
    // Its edit box needs a main window, which this folder's frames do not open.
    std::unique_ptr<testkit::EditSession> edits = testkit::openHeadlessEditSession();
    ASSERT_TRUE(edits->ok());
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    // The duel cut off by the first drop never ended: a duel of a later login opens its own
    // clock box.
    server.send(server.lastConnection(), testkit::makeUnitEvent(193, {0, 3}));
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerDuelBox; }));
    answerBox(kAnswerDuelBox);
    // The scene's entry put the form in the main window; here it lives in the headless one.
    setUpNameChoiceForm(edits->main(), &edits->font);
    server.send(server.lastConnection(), testkit::makeFrame(0x11ca, 6 + 2 * kNameChoiceNameSize));
    ASSERT_TRUE(framesUntil(server, [] { return s_currentPanel == kPanelNameChoiceForm; }));
    ASSERT_NE(s_nameChoiceForm.edit.m_bVisible, 0);
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    EXPECT_EQ(s_nameChoiceForm.edit.m_bVisible, 0) << "no edit box of the play stands on the title";
    resetNameForms();
    testkit::closeHeadlessEditSession(edits);
}

// A map change ends what waited on the map it leaves: the floating label's click wait (the
// first label click of the new map asks at once) and a held camera pan (the new map's world
// takes a press on the ground).
TEST_F(WayBack, AMapChangeEndsTheLabelWaitAndTheCameraPanOfTheMapItLeaves) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    ASSERT_NO_FATAL_FAILURE(clickALabelBesideTheHero());
    ASSERT_EQ(labelRequests(), 1);
    server.send(server.lastConnection(), testkit::makeCameraPan(12, 20, 30, 60000));
    ASSERT_TRUE(framesUntil(server, [] { return s_panActive != 0; }));

    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase != kPhaseRun; }));
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
    }));
    settle(server, 3);
    ASSERT_NO_FATAL_FAILURE(clickALabelBesideTheHero());
    EXPECT_EQ(labelRequests(), 2) << "the first label click of the new map asks for its text";
    s_mousePos = {s_screenWidth / 2 + 160, s_screenHeight / 2};
    s_leftPressed = s_leftDown = 1;
    frame();
    s_leftPressed = s_leftDown = 0;
    EXPECT_EQ(s_hoverOwner, kHoverGroundWalk) << "no pan of the old map holds the world";
    frame();
}

// An operator watching a field battle sees it in the battle's own view (the whole screen
// height, no world picks and clicks, no minimap): the view is the battle's map's, and the
// next map and the next login start without it.
class OperatorWayBack : public WayBack {
protected:
    OperatorWayBack() { world.join.flags = 4u << 10; }  // privilege 4
};

TEST_F(OperatorWayBack, AnOperatorsBattleViewEndsWithTheMapAndThePlay) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    ASSERT_EQ(s_hero.m_privilege, 4);
    const auto watchABattle = [this] {
        server.send(server.lastConnection(), testkit::makeBattleTeams("Lions", "Wolves", 3, 4, 0));
        ASSERT_TRUE(framesUntil(server, [] { return s_observerView == 1; }));
        ASSERT_EQ(s_operatorView, 1);
        ASSERT_EQ(s_fullViewHeight, 1);
    };
    const auto noBattleView = [] { return s_observerView == 0 && s_operatorView == 0 && s_fullViewHeight == 0; };
    ASSERT_NO_FATAL_FAILURE(watchABattle());
    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase != kPhaseRun; }));
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
    }));
    EXPECT_TRUE(noBattleView()) << "the next map";

    ASSERT_NO_FATAL_FAILURE(watchABattle());
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_TRUE(noBattleView()) << "the next login";
}

// Snow falls on the harbour; Quill waits on Frostfield, where none falls. The hero stands in
// the same place on both maps, so the flakes still falling when the connection drops would
// keep falling over Frostfield's screen unless the next login starts without them.
class SnowyWayBack : public WayBack {
protected:
    testkit::MapFile harbour() const override {
        testkit::MapFile map = WayBack::harbour();
        map.weather = 2;  // snow
        return map;
    }
    void SetUp() override {
        // The weather draws its rain pictures; none is loaded here, and none an earlier test
        // left behind in an arena it has given back.
        for (cANM& a : s_rainAnims) a.Release();
        WayBack::SetUp();
        testkit::MapFile frost;
        frost.width = frost.height = 40;
        frost.name = "Frostfield";
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[3]Frostfield.rmd", frost);
    }
    static int fallingFlakes() {
        int n = 0;
        for (const cSnow& s : s_field.snow) n += s.alive ? 1 : 0;
        return n;
    }
    // Frames with the world's weather drawn as the world draw draws it: the flakes move
    // only there.
    void drawnFrames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            const bool playing = s_gameModeState.phase == kPhaseRun;
            drawServerWeather(playing);
            drawMapWeather(playing);
        }
    }
};

TEST_F(SnowyWayBack, TheSnowOfTheLastLoginDoesNotFallOnTheNextLoginsMap) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(drawnFrames(3));
    ASSERT_GT(fallingFlakes(), 0) << "snow falls on the harbour";
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());

    ASSERT_NO_FATAL_FAILURE(enterSelect(server));
    for (int tries = 0; tries < 8 && std::strcmp(s_characterList[s_lastCharacterSlot].name(), "Quill") != 0; ++tries) {
        s_keyReleased[plat::kKeyDown] = 1;
        frame();
        s_keyReleased[plat::kKeyDown] = 0;
    }
    ASSERT_STREQ(s_characterList[s_lastCharacterSlot].name(), "Quill");
    s_keyReleased[plat::kKeyReturn] = 1;
    frame();
    s_keyReleased[plat::kKeyReturn] = 0;
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
    }));
    ASSERT_EQ(s_field.mapNumber, 3);
    ASSERT_NO_FATAL_FAILURE(drawnFrames(2));
    EXPECT_EQ(fallingFlakes(), 0) << "no snow falls on Frostfield";
}

// The status details the actors' status words ask for go out in batches, each batch waiting
// out the last. What the last login queued names the actors of its own connection: the next
// login starts with no request queued and none to wait for.
TEST_F(WayBack, TheStatusDetailsAskedForByALoginEndWithIt) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    // One of the others carries a passenger the client does not know yet.
    ActorStatusRecord status;
    status.actor = world.others[0].index;
    status.statusWords[2] = 0x40000000u;
    server.send(server.lastConnection(), testkit::makeActorStatus(status));
    const StatusDetailBatch& batch = s_actorManager.m_statusQueue;
    ASSERT_TRUE(framesUntil(server, [&] { return batch.count != 0 || batch.wait != 0; }));
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    EXPECT_EQ(batch.count, 0);
    EXPECT_EQ(batch.wait, 0);
}

// A box drops what the mouse held: the stored gold held as a friend's invitation comes up is
// let go, so the press and release that answer the box take no gold where its button stands.
TEST_F(WayBack, ABoxLetsGoOfTheStorageGrab) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    testkit::StorageScript storage;
    ASSERT_NO_FATAL_FAILURE(holdStoredGold(storage));
    const StoragePanel& p = s_storagePanel;
    s_leftPressed = 0;  // still held
    ASSERT_NE(p.grabbed, kStorageGrabNone);
    server.send(server.lastConnection(), testkit::makeFriendInvitation("Bram"));
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive; }));
    frame();
    EXPECT_EQ(p.grabbed, kStorageGrabNone) << "the box let go of the held gold";
    s_leftDown = 0;
    answerBox(kAnswerFriendInviteRefuse);
    settle(server, 3);
    EXPECT_FALSE(s_countPopup.isOpen()) << "the answer's release asked how much gold to take";
}

// A map change while the storage's confirm waits: the map ends the visit with its confirm, and
// the panels open and close again on the new map.
TEST_F(WayBack, AMapChangeDuringAStorageConfirmLeavesThePanelsFreeToClose) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    testkit::StorageScript storage;
    ASSERT_NO_FATAL_FAILURE(confirmStorageVisit(storage));

    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase != kPhaseRun; }));
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
    }));
    settle(server, 3);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelNone) << "the game menu closes";
}

// A panel the player's close would keep (the boss scene plays over the drop-clean window) ends
// with the map it was open on: the new map's keys are the game's, and the window opens again.
TEST_F(WayBack, APanelUnderABossSceneEndsThroughItsCloseWhenTheMapChanges) {
    std::unique_ptr<testkit::EditSession> edits = testkit::openHeadlessEditSession();
    ASSERT_TRUE(edits->ok());
    installBossEventHooks();
    // The sage's scene, which runs until something stops it.
    put("data/event/bme_sage.dat", testkit::compiledScript({testkit::cutStep(0, {testkit::cutDrawMap(1)})}, 64));
    // The inventory's button row takes its size from the second interface set, and the
    // drop-clean button its own group and size from the drop-clean pictures.
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"),
                                         std::vector<testkit::SolidFrame>(240, testkit::SolidFrame{20, 20, 0})));
    ASSERT_TRUE(testkit::loadSolidSprite(s_dropCleanSprite, dir.file("dropclean.sd"),
                                         std::vector<testkit::SolidFrame>(4, testkit::SolidFrame{20, 20, 0})));
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    // The scene's entry put the window's boxes in the main window; here it is the headless one.
    setUpDropCleanWindow(edits->main(), &edits->font, &edits->font);
    pressKey(kKeyF2 + 1);
    ASSERT_EQ(s_currentPanel, kPanelInventory);
    const InputPoint dropClean = buttonAt(s_dropCleanButtons, kInventoryButtonDropClean);
    click(dropClean.x, dropClean.y);
    ASSERT_EQ(s_currentPanel, kDropCleanPanel);
    ASSERT_EQ(isDropCleanWindowOpen(), 1);
    ASSERT_TRUE(testkit::sendBossEvent(server, server.lastConnection()));
    ASSERT_TRUE(framesUntil(server, [] { return s_bossEventPlayer.playing(); }));

    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase != kPhaseRun; }));
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
    }));
    settle(server, 3);
    EXPECT_EQ(isDropCleanWindowOpen(), 0);
    EXPECT_EQ(s_dropCleanWindow.searchBox.m_bVisible, 0) << "no box of the window stands on the new map";
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelGameMenu) << "the keys are the game's again";
    pressKey(plat::kKeyEscape);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    pressKey(kKeyF2 + 1);
    click(dropClean.x, dropClean.y);
    EXPECT_EQ(isDropCleanWindowOpen(), 1) << "the window opens again";

    closeDropCleanWindow();
    resetDropCleanWindow();
    resetBossEvents();
    s_interface2Sprite.Release();
    s_dropCleanSprite.Release();
    testkit::closeHeadlessEditSession(edits);
}

// A report still running when the player goes back to the title is the leaving player's:
// its log is written on the way out, under that account and character.
TEST_F(WayBack, AReportStillRunningIsWrittenUnderTheNamesOfThePlayerWhoLeaves) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    ASSERT_EQ(runChatCommand("@REPORT"), 1);
    server.drop(server.lastConnection());
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_agent.m_connectionOpen == 0; }));
    answerBox(kAnswerBackToTitle);
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun;
    }));
    std::vector<std::string> logs;
    if (std::filesystem::exists(dir.file("REPORT")))
        for (const auto& e : std::filesystem::directory_iterator(dir.file("REPORT"))) logs.push_back(e.path().filename().string());
    ASSERT_EQ(logs.size(), 1u) << "written at the way back, not at the next login or the exit";
    EXPECT_EQ(logs[0].rfind("REPORT[" + world.account + "] ", 0), 0u) << logs[0];
    testkit::ChatLog log;
    std::string error;
    ASSERT_TRUE(testkit::readChatLog(dir.file("REPORT/" + logs[0]), log, error)) << error;
    EXPECT_EQ(log.account, world.account);
    EXPECT_EQ(log.character, "Wanderer");
}

// What the play leaves on the screen and in the tooltip box goes with it: a chat line being
// typed as the connection drops, and Shift held as the lost connection's box comes up and let
// go under it. The title stands without the chat box, and its row tips show; the next
// character's chat box opens empty.
TEST_F(WayBack, TheChatBoxAndAShiftLetGoUnderTheLastBoxEndWithThePlay) {
    std::unique_ptr<testkit::EditSession> edits = testkit::openHeadlessEditSession();
    ASSERT_TRUE(edits->ok());
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    // The scene's entry put the chat box in the main window; here it is the headless one.
    setUpChatInput(edits->main(), &edits->font);
    pressKey(plat::kKeyReturn);
    ASSERT_EQ(isChatInputOpen(), 1);
    // A whisper sent leaves its addressee in the box for the next line.
    ASSERT_EQ(enterChatLine("/Rowan hello"), 1);
    ASSERT_STREQ(chatInputText(), "/Rowan ");
    s_keyDown[plat::kKeyLeftShift] = 1;
    frame();
    server.drop(server.lastConnection());
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_agent.m_connectionOpen == 0; }));
    s_keyDown[plat::kKeyLeftShift] = 0;
    answerBox(kAnswerBackToTitle);
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun;
    }));
    EXPECT_EQ(isChatInputOpen(), 0) << "no chat box of the play stands on the title";
    EXPECT_NE(s_frameBox.m_bEnabled, 0) << "the title's row tips show";
    // The next character's first Enter opens an empty box, not the last one's unsent line.
    ASSERT_NO_FATAL_FAILURE(logIn());
    settle(server, 3);
    pressKey(plat::kKeyReturn);
    ASSERT_EQ(isChatInputOpen(), 1);
    EXPECT_STREQ(chatInputText(), "");

    releaseChatInput();
    testkit::closeHeadlessEditSession(edits);
}

}  // namespace
