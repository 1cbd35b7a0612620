// The in-game scene (mode 8) through the real frame, from world entry against the test
// server on loopback, with the real map-loading thread held where the test says.
#include "client/app/in_game_scene.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "client/app/play_frame.h"
#include "client/app/startup.h"
#include "client/data/item_model.h"
#include "client/data/job2_file.h"
#include "client/data/job_table.h"
#include "client/data/map_monster_preload.h"
#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/login_messages.h"
#include "client/state/config_record.h"
#include "client/field/view_globals.h"
#include "client/hud/notice_banner.h"
#include "client/state/guild_info.h"
#include "client/net/messages/party_messages.h"
#include "client/panels/party_info.h"
#include "client/panels/game_menu.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/warehouse.h"
#include "client/state/in_game_seconds.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "engine/ui/tooltip.h"
#include "testkit/map_writer.h"
#include "testkit/party_writers.h"
#include "testkit/sprite_tree.h"
#include "testkit/user_data_writers.h"
#include "testkit/world_writers.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/client/app/thread_gate.h"

namespace {

using testkit::TestServer;

// Holds the map-loading thread at its first step until the test opens it.
ThreadGate* g_gate;
std::vector<std::string> g_notices;

class InGameScene : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        resetInGameScene();
        registerInGameSceneHandlers();
        // The map-change message keeps the next map where the scene reads it.
        installFieldNetServices();
        s_netServices.messageText = messageText;
        g_notices.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            EXPECT_EQ(colour, 0xFFB4B4u);
            g_notices.emplace_back(text);
        };
        // Text table slot 6: eleven grades of each of the six map rules.
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(2200, messages());
        for (int rule = 1; rule <= 6; ++rule)
            for (int grade = 1; grade <= 11; ++grade)
                content.tables[6].push_back("rule " + std::to_string(rule) + " grade " + std::to_string(grade));
        testkit::writeTextDataFolder(dir.path(), content);
        resetTextTables();
        ASSERT_EQ(s_loadTextData.load(), 1);
        std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
        std::snprintf(s_characterName, sizeof s_characterName, "Lantern");
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        testkit::MapFile map;
        map.width = map.height = 40;
        // Rules 2 and 6 of the map at grades 1 and 10.
        map.resistance[1] = 5;
        map.resistance[5] = 150;
        map.name = "Oldharbor";
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[1]Oldharbor.rmd", map);
        // A double-byte character whose second byte reads as a small letter.
        map.name = "Grass\x83\x61land";
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[2]Grassland.rmd", map);
        testkit::makeMapSetFolders(dir.path(), "Grassland");  // the maps' set (0) has no images
        s_loginKey = world.loginKey;
        g_gate = &gate;
        s_mapLoadThreadHook = [] { g_gate->hold(); };
    }
    void TearDown() override {
        gate.release();
        resetInGameScene();
        resetField();
        resetHero();
        g_gate = nullptr;
        FrontEndTest::TearDown();
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        auto m = FrontEndTest::messages();
        m.insert(m.end(), {{55, "entry refused"}, {374, "welcome"}, {467, "entry barred"}, {569, "quit?"},
                           {1166, "server says no"}, {1169, "another map"}});
        return m;
    }

    // The demo world, with the world's answer to the enter request scripted here (none:
    // the demo world's own).
    void serve(TestServer& server, std::function<void(TestServer&, int)> answer) {
        testkit::serveDemoWorld(server, world);
        if (answer)
            server.on(0x1022, [answer](TestServer& s, const testkit::ReceivedFrame& r) { answer(s, r.connection); });
        s_gameServerPort = server.port();
    }
    static void joinComplete(TestServer& s, int connection) {
        s.send(connection, testkit::makeJoinResult(testkit::Join{}));
        s.send(connection, testkit::makeFrame(0x123e, 6));
    }
    // From world entry into the scene, until the held map thread has started.
    void enterUntilTheMapThreadWaits(TestServer& server) {
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
        ASSERT_EQ(s_gameModeState.currentMode, kModeInGame);
        ASSERT_EQ(s_gameModeState.phase, kPhaseEnter);
    }
    void letTheMapThreadFinish() {
        gate.release();
        joinMapLoadThread();
    }
    void joinToPlay(TestServer& server) {
        enterUntilTheMapThreadWaits(server);
        letTheMapThreadFinish();
        ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    }

    ThreadGate gate;
};

TEST_F(InGameScene, TheJoinLoadsTheMapThenAsksToEnterAndPlaysOnceTheWorldSaysSo) {
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    EXPECT_EQ(s_joinStep, kJoinLoadingMap);

    // While the thread loads, nothing is asked of the world.
    settle(server, 30);
    EXPECT_EQ(s_joinStep, kJoinLoadingMap);
    EXPECT_EQ(s_mapLoadStatus.load(), kMapLoadRunning);
    EXPECT_EQ(server.countOf(0x1022), 0);

    letTheMapThreadFinish();
    frame();
    EXPECT_EQ(s_joinStep, kJoinAwaitingWorld);
    // The map the welcome named (the character's last map).
    EXPECT_EQ(s_field.mapNumber, 2);
    EXPECT_STREQ(s_field.name, "GRASS\x83\x61LAND");
    EXPECT_EQ(s_hero.m_awaitCharacterData, 1u);
    EXPECT_EQ(boxText(), "starting");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    EXPECT_EQ(s_messageBox.awaitedMessage, 0x123e);

    // The world answers; the wait box closes by itself and the scene enters the map.
    std::vector<std::pair<int, int>> road;  // (phase, join step) as they change
    ASSERT_TRUE(framesUntil(server, [&] {
        const std::pair<int, int> now{s_gameModeState.phase, s_joinStep};
        if (road.empty() || road.back() != now) road.push_back(now);
        return s_gameModeState.phase == kPhaseRun;
    }));
    // Joined, then at once the entry phase, whose step sends the stand request.
    const std::vector<std::pair<int, int>> expected = {
        {kPhaseFadeIn, kJoinDone}, {kPhaseFadeIn, kJoinStart}, {kPhaseRun, kJoinStart}};
    EXPECT_EQ(road, expected);
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_EQ(server.countOf(0x1022), 1);
    const std::vector<std::string> notices = {"rule 2 grade 1", "rule 6 grade 10"};
    EXPECT_EQ(g_notices, notices);
    settle(server, 5);
    const testkit::ReceivedFrame* stand = server.lastOf(0x1024);
    ASSERT_NE(stand, nullptr);
    ASSERT_EQ(stand->plain.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(stand->plain.begin() + 6, stand->plain.end()), std::vector<uint8_t>(6, 0));
    // The completed join asks once for the guild record: padding, then the u32 1.
    EXPECT_EQ(server.countOf(0x108c), 1);
    const testkit::ReceivedFrame* guild = server.lastOf(0x108c);
    ASSERT_NE(guild, nullptr);
    ASSERT_EQ(guild->plain.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(guild->plain.begin() + 6, guild->plain.end()),
              (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(s_sceneAbandoned, 0);

    // The play frames run on.
    const int before = s_frameCounter;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(s_frameCounter, before + 3);
    EXPECT_EQ(s_gameModeState.phase, kPhaseRun);
    EXPECT_EQ(s_errorCount, 0);
}

// A duel field plays its own music number, though the music list names a track for its map
// number (which any other map would play).
TEST_F(InGameScene, ADuelMapPlaysItsOwnMusicNumberOverTheMusicList) {
    s_clientConfig.musicOn = 0;  // the choice is what is checked, not the sound
    testkit::MapFile map;
    map.width = map.height = 40;
    map.name = "Duel Grounds";
    map.music = 9;
    testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[2]Grassland.rmd", map);
    std::memset(s_soundFx.m_musicTable, 0, sizeof s_soundFx.m_musicTable);
    s_soundFx.m_musicTable[2] = 5;  // the list's track for map 2: 4
    put(std::string("data/bgm/") + kMusicNames[4], {1});
    put(std::string("data/bgm/") + kMusicNames[9], {1});
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    letTheMapThreadFinish();
    frame();
    ASSERT_EQ(s_joinStep, kJoinAwaitingWorld);
    ASSERT_EQ(s_field.mapNumber, 2);
    EXPECT_EQ(std::string(s_musicPath), std::string("data/bgm/") + kMusicNames[9]);
    std::memset(s_soundFx.m_musicTable, 0, sizeof s_soundFx.m_musicTable);
}

// A join on a map whose flag bit 17 is set locks attacks and skills, and the HUD is laid
// out again as the lock changes (the run option set after the map reset shows at once).
TEST_F(InGameScene, AJoinOnAMapWithTheLockFlagLocksAttacksAndLaysTheHudOutAgain) {
    testkit::MapFile map;
    map.width = map.height = 40;
    map.name = "Grass\x83\x61land";
    map.mapFlags = kMapFlagActionLock;
    testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[2]Grassland.rmd", map);
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    ButtonRect r;
    EXPECT_FALSE(s_hudButtons.GetButtonRect(kHudRun, &r));
    s_hero.m_userData.m_wOptionFlags |= 1;
    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    EXPECT_EQ(s_actionLock, 1);
    EXPECT_TRUE(s_hudButtons.GetButtonRect(kHudRun, &r));
    EXPECT_EQ(s_agent.sendAttackTarget(7, 0, 0, 0), 1);
    settle(server, 5);
    EXPECT_EQ(server.countOf(0x1025), 0);
}

// The hero's entry answer naming a map other than the one loaded (a name not beginning
// with "G", no map condition) shows box 1169 and leaves the hero as the first join made it.
TEST_F(InGameScene, AJoinResultForAnotherMapShowsItsBoxAndLeavesTheHero) {
    testkit::MapFile map;
    map.width = map.height = 40;
    map.name = "Pinewood";
    testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[2]Grassland.rmd", map);
    TestServer server;
    serve(server, [](TestServer& s, int connection) {
        testkit::Join j;
        j.mapNumber = 7;
        j.actorIndex = 44;
        s.send(connection, testkit::makeJoinResult(j));
    });
    enterUntilTheMapThreadWaits(server);
    const uint16_t heroActor = s_hero.m_actorIndex;
    const uint16_t heroMap = s_hero.m_mapNumber;
    ASSERT_NE(heroActor, 44);
    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [&] { return boxText() == "another map"; }));
    EXPECT_EQ(s_field.mapNumber, 2);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerServerText);
    EXPECT_EQ(s_sceneAbandoned, 1);
    EXPECT_EQ(s_hero.m_actorIndex, heroActor);
    EXPECT_EQ(s_hero.m_mapNumber, heroMap);
    EXPECT_NE(s_joinResult.mapNumber, 7);
}

TEST_F(InGameScene, ALostConnectionDuringTheLoadKeepsItsBoxAndTheThreadStillFinishes) {
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    server.drop(server.lastConnection());
    ASSERT_TRUE(framesUntil(server, [] { return s_agent.m_connectionOpen == 0; }));
    const std::string lost = boxText();
    EXPECT_NE(lost, "<no box>");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    // The thread is still held: the scene waits and touches nothing of the map.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(s_mapLoadStatus.load(), kMapLoadRunning);
    EXPECT_EQ(s_joinStep, kJoinLoadingMap);
    EXPECT_EQ(s_field.mapNumber, -1);

    letTheMapThreadFinish();
    frame();
    EXPECT_EQ(s_mapLoadStatus.load(), kMapLoaded);
    // Nothing is asked of the server that is gone, and the reason stays on the screen.
    EXPECT_EQ(boxText(), lost);
    EXPECT_EQ(server.countOf(0x1022), 0);

    answerBox(kAnswerBackToTitle);
    EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
    EXPECT_EQ(s_sceneAbandoned, 1);
}

// The map thread fills the field while it loads: a message that arrives meanwhile (the
// party's information, whose handler sets the kept door the thread is clearing) waits in the
// queue until the load has reported, so no handler writes what the thread is writing.
TEST_F(InGameScene, AMessageDuringTheMapLoadWaitsUntilTheThreadHasFilledTheField) {
    TestServer server;
    serve(server, nullptr);
    registerPartyMessageHandlers();
    installPartyInfo();
    s_netServices.printSystemMessage = [](const char*, uint32_t) {};  // the party's green lines
    joinToPlay(server);
    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    gate.reached = false;
    gate.open = false;
    ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));

    // The server names the party again while the next map loads.
    testkit::PartyInfoFields party;
    party.name = "Lanterns";
    party.memberCount = 2;
    party.members = {{.name = "Lantern"}, {.name = "Birch"}};
    server.send(server.lastConnection(), testkit::makePartyInfo(party));
    settle(server, 20);
    EXPECT_EQ(s_joinStep, kJoinLoadingMap);
    EXPECT_EQ(g_party.m_memberCount, 0) << "the party's information waits for the load";

    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [] { return g_party.m_memberCount == 2; }));
    EXPECT_EQ(s_field.mapNumber, 1);
    resetPartyInfo();
}

TEST_F(InGameScene, AMapThatDoesNotLoadGivesTheSceneUpAndLeadsBackToTheTitle) {
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    // A missing file, and a name from the server that would leave the map folder.
    for (const char* name : {"[9]Nowhere.rmd", "..\\..\\[1]Oldharbor.rmd"}) {
        SCOPED_TRACE(name);
        resetMessageBox();
        resetGameModes();
        resetInGameScene();
        s_frameSteps = frontend::testSteps();
        world.welcome.mapText = name;
        gate.release();
        TestServer server;
        serve(server, joinComplete);
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [] { return s_mapLoadStatus.load() == kMapLoadFailed; }));
        settle(server, 3);
        EXPECT_EQ(boxText(), "cannot start");
        EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
        EXPECT_EQ(s_sceneAbandoned, 1);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        EXPECT_EQ(server.countOf(0x1022), 0);
        // The box stays up over the way back; answered, the title comes.
        answerBox(kAnswerBackToTitle);
        s_gameModes[kModeTitle] = {[] { return 1; }, [] {}};
        for (int i = 0; i < 20 && s_gameModeState.currentMode != kModeTitle; ++i) frame();
        EXPECT_EQ(s_gameModeState.currentMode, kModeTitle);
        EXPECT_EQ(s_agent.m_connectionOpen, 0);
        // A scene given up before its join completed keeps nothing of the hero.
        EXPECT_FALSE(std::filesystem::exists(testkit::userFileNativePath(dir.path(), "demo", "demo", "ud8")));
    }
    s_loginAccount[0] = 0;
}

TEST_F(InGameScene, HeroEntryRefusalsShowTheirBoxAndTheJoinWaits) {
    struct Case {
        uint16_t result;
        const char* box;
        int answer;
    } cases[] = {
        {1, "entry refused", kAnswerBackToTitle},
        {2, "cannot start", kAnswerBackToTitle},
        {3, "cannot start", kAnswerBackToTitle},
        {4, "entry barred", kAnswerBackToTitle},
        // The answer's own server-text box stays: the join opens none of its own.
        {5, "server says no", kAnswerServerText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        resetMessageBox();
        resetGameModes();
        resetInGameScene();
        s_frameSteps = frontend::testSteps();
        gate.release();
        TestServer server;
        serve(server, [&c](TestServer& s, int connection) {
            testkit::Join refusal;
            refusal.result = c.result;
            s.send(connection, testkit::makeJoinResult(refusal));
        });
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1022) == 1; }));
        settle(server, 20);
        EXPECT_EQ(boxText(), c.box);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], c.answer);
        EXPECT_EQ(s_joinStep, kJoinAwaitingWorld);
        EXPECT_EQ(s_gameModeState.phase, kPhaseEnter);
        EXPECT_EQ(s_sceneAbandoned, 1);
        // Answered, the box leads back to the title.
        answerBox(c.answer);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        EXPECT_EQ(s_agent.m_connectionOpen, 0);
        joinMapLoadThread();
    }
}

TEST_F(InGameScene, TheNextWorldOnTheSameServerJoinsAgainOnTheSameConnection) {
    TestServer server;
    serve(server, nullptr);
    joinToPlay(server);
    const int connections = server.connectionCount();
    EXPECT_EQ(s_field.mapNumber, 2);

    // The scene's three event timer values, which every join's start clears.
    s_joinStepWords[0] = s_joinStepWords[1] = s_joinStepWords[2] = 9;
    // The map change names the next map and no other server; 0x11e4 sends the player on.
    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_worldChangePending == 1; }));
    EXPECT_NE(isAnyWindowOpen(), 0);
    EXPECT_EQ(s_gameModeState.nextMode, kModeInGame);
    // Leave (the connection stays), then a new join: the map is loaded again.
    gate.reached = false;
    gate.open = false;
    ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
    EXPECT_EQ(s_gameModeState.phase, kPhaseEnter);
    EXPECT_EQ(s_worldChangePending, 0);
    EXPECT_EQ(s_joinStepWords[0] | s_joinStepWords[1] | s_joinStepWords[2], 0u);
    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    EXPECT_EQ(server.countOf(0x1022), 2);
    EXPECT_EQ(server.connectionCount(), connections);
    EXPECT_EQ(s_agent.m_connectionOpen, 1);
    EXPECT_EQ(s_serverMoveFlag, 0);
    EXPECT_EQ(s_field.mapNumber, 1);
}

TEST_F(InGameScene, LeavingAfterTheJoinSavesTheHerosRecordIntoItsSlot) {
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    s_lastCharacterSlot = 2;
    TestServer server;
    serve(server, nullptr);
    joinToPlay(server);
    // The scene's own handlers only: the names the character data would bring are set here.
    std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "demo");
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Lantern");
    s_hero.m_userData.m_wOptionFlags |= 2;  // the HUD toggle: nothing repairs it away
    const UserDataRecord played = s_hero.m_userData;
    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    gate.reached = false;
    gate.open = false;
    ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
    const UserDataRecord e = testkit::emptyUserRecord();
    const std::vector<uint8_t> expected =
        testkit::makeUserFile({"demo", "Lantern", 0x12345678, 4, {{e, {}}, {e, {}}, {played, {}}, {e, {}}}});
    const std::string saved = dir.read("data/user/demo/demo.ud8");
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), expected);
    letTheMapThreadFinish();
    s_loginAccount[0] = 0;
    s_lastCharacterSlot = 0;
}

TEST_F(InGameScene, TheNextWorldOnAnotherServerGoesThroughWorldEntryAsAMove) {
    TestServer server;
    serve(server, joinComplete);
    joinToPlay(server);
    s_gameServerHost[0] = '\0';

    // The map change names the server the next world is on; 0x11e4 sends the player there.
    testkit::MapChange change;
    change.serverHost = "127.0.0.1";
    change.mapText = "[1]Oldharbor.rmd";
    server.send(server.lastConnection(), testkit::makeMapChange(change));
    server.send(server.lastConnection(), testkit::makeFrame(0x11e4, 6));
    ASSERT_TRUE(framesUntil(server, [] { return s_worldChangePending == 1; }));
    EXPECT_EQ(s_gameModeState.nextMode, kModeWorldEntry);
    EXPECT_EQ(s_serverMoveFlag, 1);
    EXPECT_STREQ(s_gameServerHost, "127.0.0.1");
    // World entry connects anew and says that this is a move.
    ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1021) == 2; }));
    EXPECT_EQ(readU16LE(server.lastOf(0x1021)->wire.data() + 6), 1);
}

// A party invitation in play: the server's request opens the box, the player's click on Yes
// goes through the frame's box step and the scene's answer, and the inviter hears 0x104a
// (answer 1, no option bit) with its own name.
TEST_F(InGameScene, YesToAPartyInvitationAnswersTheInviter) {
    TestServer server;
    serve(server, joinComplete);
    registerPartyMessageHandlers();
    installPartyInfo();
    joinToPlay(server);
    server.send(server.lastConnection(), testkit::makePartyRequest(0, "Birch", 2, 31));
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive != 0; }));
    ASSERT_EQ(s_messageBox.m_buttonIds[0], 1012);
    EXPECT_EQ(server.countOf(0x104a), 0);
    answerBox(1012);
    ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x104a) == 1; }));
    const testkit::Frame& sent = server.lastOf(0x104a)->plain;
    ASSERT_EQ(sent.size(), 28u);
    EXPECT_EQ(readU16LE(sent.data() + 6), 0) << "no option bit";
    EXPECT_EQ(readU16LE(sent.data() + 8), 1) << "accepted";
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.data() + 10), "Birch");
    resetPartyInfo();
}

TEST_F(InGameScene, TheQuitQuestionAndAServerTextGiveTheirDialogIds) {
    openQuitConfirmation();
    EXPECT_EQ(boxText(), "quit?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerQuitGame);
    resetMessageBox();
    popupServerText("closing for the night");
    EXPECT_EQ(boxText(), "closing for the night");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerServerText);
    EXPECT_EQ(s_sceneAbandoned, 1);
}

// A close of the window during play asks first; the player's yes leaves for the exit mode,
// and the client runs on until then.
TEST_F(InGameScene, ClosingTheWindowDuringPlayAsksBeforeTheClientEnds) {
    TestServer server;
    serve(server, joinComplete);
    joinToPlay(server);
    s_gameMenuHooks.requestGameMode = requestGameMode;
    s_running = 1;
    shutdownClient(0);
    EXPECT_EQ(s_running, 1);
    EXPECT_EQ(boxText(), "quit?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerQuitGame);
    answerBox(kAnswerQuitGame);
    EXPECT_EQ(s_gameModeState.nextMode, kModeExit);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
    s_running = 0;
    s_gameMenuHooks.requestGameMode = nullptr;
}

// A close of the window while the scene fades out for a map change: the question holds the
// leave, and the player's yes still quits rather than joining the next map.
TEST_F(InGameScene, ClosingTheWindowWhileTheSceneFadesOutStillQuitsOnYes) {
    TestServer server;
    serve(server, nullptr);
    joinToPlay(server);
    s_gameMenuHooks.requestGameMode = requestGameMode;
    s_running = 1;
    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseFadeOut; }));
    shutdownClient(0);
    EXPECT_EQ(boxText(), "quit?");
    answerBox(kAnswerQuitGame);
    EXPECT_EQ(s_gameModeState.nextMode, kModeExit);
    s_running = 0;
    s_gameMenuHooks.requestGameMode = nullptr;
}

// The first join after the select takes the sound effects and the tooltips from the settings
// and greets the player on servers of kinds 1 and 2; later joins leave what the player has
// switched since and greet no more.
TEST_F(InGameScene, TheFirstJoinTakesTheSettingsAndGreetsOnWelcomingServers) {
    struct Case {
        int kind, sound, tips;
        bool welcome;
    } cases[] = {{1, 1, 0, true}, {2, 0, 1, true}, {3, 1, 1, false}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        s_serverKind = c.kind;
        s_clientConfig.soundEffectsOn = c.sound;
        s_clientConfig.showTooltips = static_cast<uint16_t>(c.tips);
        s_soundFx.m_on = !c.sound;
        s_frameBox.setEnable(!c.tips);
        s_firstJoinAfterSelect = 1;
        resetMapScene();
        EXPECT_EQ(s_soundFx.m_on, c.sound);
        EXPECT_EQ(s_frameBox.m_bEnabled, c.tips);
        EXPECT_EQ(s_noticeBanner.startTime != kNoBanner, c.welcome);
        if (c.welcome) {
            EXPECT_STREQ(s_noticeBanner.text, "welcome");
            EXPECT_EQ(s_noticeBanner.seconds, 30);
        }
    }
    s_serverKind = 1;
    s_clientConfig.soundEffectsOn = 1;
    s_soundFx.m_on = 0;
    resetMapScene();
    EXPECT_EQ(s_soundFx.m_on, 0);
    EXPECT_EQ(s_noticeBanner.startTime, kNoBanner);
    s_serverKind = 0;
    s_soundFx.m_on = 0;
}

// The guild record and the hero's per-connection state belong to the connection: the first
// join after the select clears them, a map change on the same connection keeps them.
TEST_F(InGameScene, OnlyTheFirstJoinClearsTheGuildRecordAndTheHerosConnectionState) {
    auto fill = [] {
        g_guild.m_wGuildId = 77;
        std::strcpy(g_guild.m_szGuildName, "Lamplighters");
        s_hero.m_itemTarget = 12;
    };
    fill();
    s_firstJoinAfterSelect = 0;
    resetMapScene();
    EXPECT_EQ(g_guild.m_wGuildId, 77);
    EXPECT_STREQ(g_guild.m_szGuildName, "Lamplighters");
    EXPECT_EQ(s_hero.m_itemTarget, 12u);
    EXPECT_EQ(s_hero.m_awaitCharacterData, 1u);  // asked for again at every join

    s_firstJoinAfterSelect = 1;
    resetMapScene();
    EXPECT_EQ(g_guild.m_wGuildId, kNoGuild);
    EXPECT_STREQ(g_guild.m_szGuildName, "");
    EXPECT_EQ(s_hero.m_itemTarget, 0xffffu);
    EXPECT_EQ(s_firstJoinAfterSelect, 0);
}

// The item variant names the server sent belong to the map left: every map reset empties them.
TEST_F(InGameScene, TheMapResetEmptiesTheItemVariantNames) {
    for (int first : {0, 1}) {
        setItemVariantName(0, "Amber");
        setItemVariantName(255, "Jet");
        s_firstJoinAfterSelect = first;
        resetMapScene();
        EXPECT_STREQ(g_itemVariantNames[0], "") << first;
        EXPECT_STREQ(g_itemVariantNames[255], "") << first;
    }
}

// A storage visit cut off by the map change leaves the inventory showing the hero's own
// items from the reset on, not the warehouse's copies.
TEST_F(InGameScene, TheMapResetPointsTheInventoryAtTheHero) {
    s_inventory.equipView = s_warehouse.equip;
    s_inventory.bagView = s_warehouse.bag;
    s_inventory.goldView = &s_warehouse.carriedGold;
    resetMapScene();
    EXPECT_EQ(s_inventory.equipView, s_hero.m_equip);
    EXPECT_EQ(s_inventory.bagView, s_hero.m_bag);
    EXPECT_EQ(s_inventory.goldView, &s_hero.m_gold);
}

// A chat box left open when the last map ended is shut by the reset, whichever join it is:
// it would stand over the loading screen and take the keys on the new field.
TEST_F(InGameScene, TheMapResetShutsAnOpenChatBox) {
    setUpChatInput(window, nullptr);
    for (int first : {0, 1}) {
        ASSERT_EQ(openChatInput(1, -1), 0);
        s_firstJoinAfterSelect = first;
        resetMapScene();
        EXPECT_FALSE(isChatInputOpen()) << first;
    }
    releaseChatInput();
}

// The first join after the select empties the arenas the last join's monster bodies were
// loaded into; a rejoin of the same map loads them again rather than keep bodies that point
// into the emptied arena, and until then none is drawn from it.
TEST_F(InGameScene, TheFirstJoinAfterTheSelectLoadsTheSameMapsBodiesAgain) {
    resetSpriteRegistry();
    resetJob2Table();
    testkit::writeSpriteTree(dir.path());
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    Job2Entry& kind = g_job2Table.entries[5 + kJob2IndexBase];
    kind.ownKind = static_cast<uint16_t>(5 + kJob2IndexBase);
    kind.bodySprite = 210;  // a body loaded per map
    g_job2Table.monsters.assign(256, 0xffff);
    g_job2Table.monsters[0] = 5;
    g_job2Table.monsterCount = 1;
    auto loaded = [] {
        const cANM_BASE* s = getMonsterSprite(210);
        return s && s->m_pActions;
    };
    ASSERT_EQ(preloadMapMonsterSprites(1, &s_mcuBodyImage), 1);
    ASSERT_TRUE(loaded());

    s_firstJoinAfterSelect = 1;
    resetMapScene();
    EXPECT_FALSE(loaded()) << "nothing is drawn from the emptied arena";
    ASSERT_EQ(preloadMapMonsterSprites(1, &s_mcuBodyImage), 1);
    EXPECT_TRUE(loaded());
    EXPECT_GT(s_mcuBodyImage.getUsedSize(), 0u) << "loaded into the arena again";
    resetSpriteRegistry();
    resetJob2Table();
}

// The index book's job copies come once, with the job table's load: a map load leaves them.
TEST_F(InGameScene, AMapLoadKeepsTheJobRecordsTheIndexBookWasGiven) {
    resetJob2Table();
    uint8_t record[kJob2RecordSize];
    prepareJob2Record(record);
    for (int i = 0; i < 2; ++i) addIndexBookJobRecord(record, 2);
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    letTheMapThreadFinish();
    ASSERT_EQ(s_mapLoadStatus.load(), kMapLoaded);
    EXPECT_EQ(g_indexBookJobCount, 2);
    EXPECT_EQ(g_indexBookJobRecords.size(), static_cast<size_t>(2 * kJob2RecordSize));
    resetJob2Table();
}

TEST_F(InGameScene, AnObserverIsToldNoneOfTheMapsRules) {
    s_observerView = 1;
    TestServer server;
    serve(server, joinComplete);
    joinToPlay(server);
    EXPECT_TRUE(g_notices.empty());
    s_observerView = 0;
}

// The seconds in the field start again on the first scene frame after the title showed; the
// hero's second tick counts them, and later frames and joins leave them running.
TEST_F(InGameScene, TheSecondsInTheFieldStartOnTheFirstFrameAfterTheTitle) {
    s_inGameSeconds = 500;
    s_inGameSecondsStarted = 0;
    TestServer server;
    serve(server, joinComplete);
    joinToPlay(server);
    EXPECT_EQ(s_inGameSecondsStarted, 1);
    EXPECT_LT(s_inGameSeconds, 500u);
    s_inGameSeconds = 42;
    frame();
    EXPECT_GE(s_inGameSeconds, 42u) << "started once only";
    const uint32_t before = s_inGameSeconds;
    s_hero.tickSecond();
    EXPECT_EQ(s_inGameSeconds, before + 1);
    // A title frame clears the start, whatever its phase does.
    s_gameModeState.phase = kPhaseLeave;
    s_gameModes[kModeTitle].update();
    EXPECT_EQ(s_inGameSecondsStarted, 0);
    resetInGameSeconds();
}

TEST_F(InGameScene, AnOpenBoxHoldsTheMouseUntilItIsGone) {
    openQuitConfirmation();
    EXPECT_EQ(s_messageBox.buttonCount, 2) << "the question's two captions";
    s_hoverOwner = kHoverNone;
    s_boxWasActive = 1;
    handleMessageBoxAnswer();
    EXPECT_EQ(s_hoverOwner, kHoverMessageBox);
    s_messageBox.close();
    s_boxWasActive = 0;
    handleMessageBoxAnswer();
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    s_hoverOwner = kHoverPopupMenu;
    handleMessageBoxAnswer();
    EXPECT_EQ(s_hoverOwner, kHoverPopupMenu) << "another part's hold is left alone";
}

}  // namespace

// A box the world opens while the scene enters the map (an invitation at the entry) holds the
// switch to play; the map is entered once meanwhile, and play begins once the box is gone.
// The join's wait box is closed by the join's answer, in the frame that turns to the fade-in:
// the box's hold on the mouse goes with it in the next frame, not one frame into play.
TEST_F(InGameScene, TheJoinsWaitBoxLetsTheMouseGoInTheFadeIn) {
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseFadeIn; }));
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    frame();
    EXPECT_NE(s_hoverOwner, kHoverMessageBox);
}

TEST_F(InGameScene, ABoxOpenedWhileEnteringHoldsPlayWithoutEnteringAgain) {
    TestServer server;
    serve(server, joinComplete);
    enterUntilTheMapThreadWaits(server);
    letTheMapThreadFinish();
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseFadeIn; }));
    openQuestionBox("", "join?", -1);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(s_gameModeState.phase, kPhaseFadeIn);
    EXPECT_GE(s_frameCounter, 4);
    settle(server, 5);
    EXPECT_EQ(server.countOf(0x1024), 1);
    s_messageBox.close();
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    settle(server, 5);
    EXPECT_EQ(server.countOf(0x1024), 1);
}
