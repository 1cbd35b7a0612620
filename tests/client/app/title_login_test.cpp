// The title's server-list polling and login against the test server on loopback.
#include "client/app/title_mode.h"

#include <cstdio>
#include <cstring>

#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/install_folder.h"
#include "client/app/startup.h"
#include "client/app/text_objects.h"
#include "client/data/sprite_registry.h"
#include "client/hud/count_popup.h"
#include "client/hud/message_box_style.h"
#include "client/data/text_table.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/keystore.h"
#include "platform/opener.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_relay.h"
#include "testkit/ui_sprites.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::TestServer;

// The title's own frames with no window poll, keep-alive, tooltip or pacing: each test sets the
// mouse and keys itself, and every frame runs at once.
void takeTitleFramesBare() {
    s_frameSteps.pollInput = [] {};
    s_frameSteps.tickKeepAlive = [] {};
    s_frameSteps.checkTooltip = [](int, int) {};
    s_frameSteps.pace = [] { return 1; };
    s_gameModeState.currentMode = s_gameModeState.nextMode = kModeTitle;
}

class TitleLogin : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetErrorBox();
        resetTitleMode();
        resetGameModes();
        resetMessageBox();
        resetClientConfig();
        resetTextTables();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(2200, {{63, "wrong password"},
                                                         {30, "in use"},
                                                         {31, "waiting"},
                                                         {135, "refused"},
                                                         {312, "code %d-%d-%d-%d %s"},
                                                         {567, "wait %d"},
                                                         {997, "cannot log in"},
                                                         {2127, "member notice"},
                                                         {2190, "security notice"}});
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
        std::snprintf(s_serverHost, sizeof s_serverHost, "127.0.0.1");
        plat::clearRecordedWebPages();
    }
    void TearDown() override {
        resetTitleMode();
        resetTextTables();
        NetTest::TearDown();
    }
    // Runs the title's network steps (replies, then polling) as its frame does.
    void titleFrame() {
        handleLoginReplies();
        pollServerList();
        preselectLastServer();
    }
    bool pumpTitle(TestServer& server, const std::function<bool()>& done) {
        return pumpUntil(server, [&] {
            titleFrame();
            return done();
        });
    }
    void advance(uint32_t ms) { plat::advanceManualClock(ms * 1000ull); }
    // A list and a connection, with the demo rows or the given ones.
    void fillList(TestServer& server, const std::vector<testkit::DemoServerRow>& rows) {
        world.servers = rows;
        testkit::serveDemoWorld(server, world);
        ASSERT_TRUE(pumpTitle(server, [] { return s_serverCount > 0; }));
    }

    // The title screen entered and running, its pictures in the test folder: the login
    // button is 40 x 20.
    void enterTitleScreen() {
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        ASSERT_EQ(initClientArenas(1 << 20, 4 << 20), 1);
        dir.write("data/interface/keep", "");
        cSPRITE scratch;
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/title.sd"),
                                             std::vector<testkit::SolidFrame>(16, testkit::SolidFrame{40, 20, 0x0200})));
        scratch.Release();
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/titleAnm.sd"), {{800, 600, 0}}));
        scratch.Release();
        s_mainWindow.m_hWnd = window;
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseEnter;
        ASSERT_EQ(updateTitleMode(), 1);
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    }
    void leaveTitleScreen(const std::string& folder) {
        resetTitleMode();
        s_mainWindow.m_hWnd = 0;
        releaseClientArenas();
        plat::setCurrentFolder(folder);
    }

    testkit::TempDir dir;
    testkit::DemoWorld world;
};

TEST_F(TitleLogin, AListOfQuietServersIsNotPolledAgain) {
    TestServer server;
    s_loginServerPort = server.port();
    ASSERT_TRUE(server.listening());
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {"Ember Gate", 0, 1, 0}});
    EXPECT_EQ(s_serverCount, 2);
    EXPECT_STREQ(s_serverList[0].name, "Dusk Vale");
    for (int i = 0; i < 5; ++i) {
        advance(10000);
        for (int r = 0; r < 20; ++r) {
            server.poll(1);
            nettest::pumpClient();
            titleFrame();
        }
    }
    EXPECT_EQ(server.countOf(0x1007), 1);
}

TEST_F(TitleLogin, ABusyServerKeepsTheTenSecondRefresh) {
    TestServer server;
    s_loginServerPort = server.port();
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {"War Field", 3, 1, 0}});
    auto settle = [&] {
        for (int r = 0; r < 30; ++r) {
            server.poll(1);
            nettest::pumpClient();
            titleFrame();
        }
    };
    advance(9999);
    settle();
    EXPECT_EQ(server.countOf(0x1007), 1);
    // One request a refresh, on the connection of the first list, well past the 20 seconds a
    // connect may take.
    for (int requests = 2; requests <= 5; ++requests) {
        SCOPED_TRACE(requests);
        advance(requests == 2 ? 1 : 10000);
        settle();
        EXPECT_EQ(server.countOf(0x1007), requests);
        EXPECT_EQ(s_serverCount, 2);
        EXPECT_EQ(server.connectionCount(), 1);
        EXPECT_TRUE(server.isOpen(0));
    }
}

TEST_F(TitleLogin, AnUnreachableServerIsTriedAgainFiveSecondsAfterEachTry) {
    // Nothing listens: a try is refused at once (its first keep-alive cannot go out), the
    // next one starts 5 seconds later, the list stays empty and the login stays off.
    {
        TestServer closed;
        s_loginServerPort = closed.port();
    }
    std::vector<int> starts;
    for (int second = 0; second < 30; ++second) {
        for (int r = 0; r < 5; ++r) {
            const int before = s_listPolling;
            nettest::pumpClient();
            titleFrame();
            if (!before && s_listPolling) starts.push_back(second);
        }
        advance(1000);
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 5, 10, 15, 20, 25}));
    EXPECT_EQ(s_serverCount, 0);
    EXPECT_EQ(loginAllowed("demo", "demo"), 0);
}

// A host that cannot be looked up fails the connect itself; the next try also waits its
// five seconds, so the lookup (and its log line) is not made on every frame.
TEST_F(TitleLogin, AHostThatCannotBeFoundIsLookedUpOnceEveryFiveSeconds) {
    s_serverHost[0] = '\0';
    auto lookups = [] {
        int n = 0;
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::strstr(getLogRecord(i), "cannot resolve")) ++n;
        return n;
    };
    const int before = lookups();
    for (int second = 0; second < 30; ++second) {
        for (int r = 0; r < 5; ++r) titleFrame();
        advance(1000);
    }
    EXPECT_EQ(lookups() - before, 6);
    EXPECT_EQ(s_serverCount, 0);
}

TEST_F(TitleLogin, TheLoginButtonWantsAGoodAccountAPasswordAndAList) {
    TestServer server;
    s_loginServerPort = server.port();
    EXPECT_EQ(loginAllowed("demo", "demo"), 0);
    fillList(server, world.servers);
    EXPECT_EQ(loginAllowed("dem", "demo"), 0);
    EXPECT_EQ(loginAllowed("demo", "dem"), 0);
    EXPECT_EQ(loginAllowed("de mo", "demo"), 0);
    EXPECT_EQ(loginAllowed("d.e@m_o", "demo"), 1);
}

TEST_F(TitleLogin, TheRememberedServerIsPreselectedAndLoggedInto) {
    TestServer server;
    s_loginServerPort = server.port();
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "ember gate");
    fillList(server, world.servers);
    EXPECT_EQ(s_chosenServerId, 1);
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    sendTitleLogin(0);
    ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1001) == 1; }));
    const testkit::LoginFields sent = testkit::readLoginFields(server.lastOf(0x1001)->plain);
    EXPECT_EQ(sent.account, "demo");
    EXPECT_EQ(sent.serverName, "ember gate");
    EXPECT_EQ(sent.flags & 2, 0);
}

// A row is chosen by a click: the press on the row and the release over the same row,
// wherever on it. A hand that moves a few pixels between the two still chooses; a press
// taken off to another row chooses nothing. The input is what the device leaves for each
// frame: a release off the pixel of its press is no device click.
TEST_F(TitleLogin, AServerRowIsChosenByAReleaseOverTheRowItsPressBeganOn) {
    TestServer server;
    s_loginServerPort = server.port();
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {"ember gate", 1, 1, 0}});
    std::vector<testkit::SolidFrame> frames(94, testkit::SolidFrame{1, 1, 0});
    frames[93] = {40, 20, 0x0200};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    // A point inside each row, found through the hit test the list shares with its draw.
    InputPoint inRow[2] = {{-1, -1}, {-1, -1}};
    for (int y = 80; y < 300; ++y)
        for (int x = 0; x < 1100; ++x) {
            const int row = hitTestServerRow(x, y);
            if (row >= 0 && row < 2 && inRow[row].x < 0) inRow[row] = {x + 4, y + 4};
        }
    ASSERT_GE(inRow[0].x, 0);
    ASSERT_GE(inRow[1].x, 0);
    const int ember = s_serverList[1].orderKey;
    auto frame = [&](InputPoint at, int down, int pressed) {
        s_mousePos = at;
        s_leftDown = down;
        s_leftPressed = pressed;
        s_leftClick = 0;
        ASSERT_EQ(updateTitleMode(), 1);
    };

    // Pressed on "ember gate", released three pixels further along it.
    s_chosenServerId = -1;
    s_chosenServerName[0] = '\0';
    frame(inRow[1], 1, 1);
    EXPECT_EQ(s_chosenServerId, -1) << "the press alone chooses nothing";
    frame({inRow[1].x + 3, inRow[1].y}, 0, 0);
    EXPECT_EQ(s_chosenServerId, ember);
    EXPECT_STREQ(s_chosenServerName, "ember gate");

    // Pressed on "Dusk Vale", taken off to "ember gate" and released there: nothing changes.
    s_chosenServerId = -1;
    s_chosenServerName[0] = '\0';
    frame(inRow[0], 1, 1);
    frame(inRow[1], 1, 0);
    frame(inRow[1], 0, 0);
    EXPECT_EQ(s_chosenServerId, -1);
    EXPECT_STREQ(s_chosenServerName, "");
    s_mousePos = {0, 0};
    s_interface2Sprite.Release();
}

// The relay belongs to the login: a way to the title that kept it (a server switch whose new
// server refused the join) leaves no relay behind, and the next character's relay login goes
// out with its own names, though the game server names the same relay.
TEST_F(TitleLogin, TheTitleClosesTheRelaySoTheNextCharacterLogsInToItAnew) {
    const std::string before = plat::currentFolder();
    TestServer game, relay;
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    ASSERT_TRUE(connectTo(game));  // the relay speaks only beside a game connection
    s_agent.setRelayNames("demo", "Wanderer");
    ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 12), 1);
    ASSERT_TRUE(pumpUntil(relay, [] {
        s_agent.dispatchPackets();
        return s_agent.m_relayUp == 1;
    }));

    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());
    EXPECT_EQ(s_agent.m_relaySocket.m_connected, 0);

    // The next character's game connection, and its game server naming the same relay.
    ASSERT_TRUE(connectTo(game));
    s_agent.setRelayNames("demo", "Corvin");
    EXPECT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 12), 1);
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 2; }));
    EXPECT_STREQ(reinterpret_cast<const char*>(relay.lastOf(0x7001)->plain.data() + 34), "Corvin");
    s_agent.closeRelay();
    leaveTitleScreen(before);
}

// A press held on a server row when a box comes up is the box's: the frames under the box
// skip the rows, and the release over the row once the box is gone (a wait closed by its
// reply) chooses nothing. Each frame is the client's own, the title its mode.
TEST_F(TitleLogin, APressHeldWhenABoxOpensChoosesNoServer) {
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());
    TestServer server;
    s_loginServerPort = server.port();
    s_lastServerName[0] = '\0';
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {"ember gate", 1, 1, 0}});
    std::vector<testkit::SolidFrame> frames(94, testkit::SolidFrame{1, 1, 0});
    frames[93] = {40, 20, 0x0200};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
    InputPoint ember = {-1, -1};
    for (int y = 80; y < 300 && ember.x < 0; ++y)
        for (int x = 0; x < 1100 && ember.x < 0; ++x)
            if (hitTestServerRow(x, y) == 1) ember = {x + 4, y + 4};
    ASSERT_GE(ember.x, 0);
    static bool replied;
    replied = false;
    const FrameSteps saved = s_frameSteps;
    takeTitleFramesBare();
    s_frameSteps.receiveQueueHolds = [](int) { return replied ? 1 : 0; };
    auto frame = [&](InputPoint at, int down, int pressed) {
        s_mousePos = at;
        s_leftDown = down;
        s_leftPressed = pressed;
        s_leftClick = 0;
        ASSERT_EQ(updateFrame(), 1);
    };

    frame(ember, 1, 1);
    openWaitBox("", "waiting", -1);
    s_messageBox.awaitedMessage = 0x7777;
    frame(ember, 1, 0);
    frame(ember, 1, 0);
    replied = true;
    frame(ember, 1, 0);
    replied = false;
    EXPECT_FALSE(s_messageBox.m_bActive);
    frame({ember.x + 3, ember.y}, 0, 0);
    EXPECT_EQ(s_chosenServerId, -1);
    EXPECT_STREQ(s_chosenServerName, "");

    s_frameSteps = saved;
    s_mousePos = {0, 0};
    s_interface2Sprite.Release();
    leaveTitleScreen(before);
}

// Press or click on the title's buttons, with the login wait box over them: a press held on a
// button when the box opens is the box's, so neither its release under the box nor the
// frames after the box closed click the button. The login goes out by its key (Enter) while
// the mouse is held on the button; the server's reply 0x1101 closes the box. Each frame is
// the client's own, the title its mode, the reply read from the loopback connection.
TEST_F(TitleLogin, PressOrClickATitleButtonHeldThroughTheLoginWaitBox) {
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());
    const int ox = s_layoutOffsetX, oy = s_layoutOffsetY;
    const InputPoint exitButton = {ox + 534 + 10, oy + 524 + 5}, homeButton = {ox + 534 + 10, oy + 461 + 5};
    struct Row {
        const char* what;
        InputPoint on;
        uint32_t reply;      // the login's answer in 0x1101
        bool releaseUnder;   // let go while the box is up, else in the frame the reply closes it
        bool enterWithReply = false;  // Enter again in the frame the reply closes the box
    };
    const Row rows[] = {
        {"Exit, let go under the box, the login refused without a box", exitButton, 3, true},
        {"the home page, let go under the box, the login refused without a box", homeButton, 3, true},
        {"Exit, let go in the frame the accepted login closes the box", exitButton, 0, false},
        {"Enter in the frame the accepted login closes the box", homeButton, 0, false, true},
    };
    const FrameSteps saved = s_frameSteps;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestServer server;
        s_loginServerPort = server.port();
        std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
        testkit::serveDemoWorld(server, world);
        server.on(0x1001, [&](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::makeLoginResult(row.reply, 1, world.loginSeed, ""));
        });
        ASSERT_TRUE(pumpTitle(server, [&] {
            advance(1000);  // the list is asked again once its wait is over
            return s_serverCount > 0 && s_chosenServerId >= 0;
        }));
        // An accepted login puts the login boxes away: each row types into boxes of its own.
        ASSERT_EQ(createLoginBoxes(), 1);
        titleLoginBoxes().SetText(0, "demo");
        titleLoginBoxes().SetText(1, "demo");
        s_frameSteps = saved;
        takeTitleFramesBare();
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
        plat::clearRecordedWebPages();
        auto frame = [&](int down, int pressed, int enter = 0) {
            s_mousePos = row.on;
            s_leftDown = down;
            s_leftPressed = pressed;
            s_leftClick = 0;
            s_keyPressed[plat::kVkReturn] = static_cast<uint8_t>(enter);
            ASSERT_EQ(updateFrame(), 1);
            s_keyPressed[plat::kVkReturn] = 0;
        };

        frame(0, 0);
        frame(1, 1);
        frame(1, 0, 1);  // Enter: the login, while the mouse is held on the button
        ASSERT_TRUE(s_messageBox.m_bActive) << "the login opened no wait box";
        frame(1, 0);
        if (row.releaseUnder) frame(0, 0);
        ASSERT_TRUE(pumpUntil(server, [] { return s_frameSteps.receiveQueueHolds(0x1101) != 0; }));
        frame(0, 0, row.enterWithReply ? 1 : 0);
        EXPECT_FALSE(s_messageBox.m_bActive) << "the reply did not close the box";
        if (row.reply != 0) {
            frame(0, 0);
            frame(0, 0);
        }
        EXPECT_EQ(s_gameModeState.nextMode, row.reply == 0 ? kModeCharacterSelect : kModeTitle);
        pumpRounds(server, 10);
        EXPECT_EQ(server.countOf(0x1001), 1) << "the accepted login was sent again";
        EXPECT_TRUE(plat::recordedWebPages().empty()) << "the home page opened";

        s_agent.disconnect();
        s_agent.reset();
        resetMessageBox();
    }
    s_frameSteps = saved;
    s_mousePos = {0, 0};
    leaveTitleScreen(before);
}

// A hidden server (status bit 10) reaches the list without its name and so takes no place:
// the server after it stands, and is chosen, in the place right below the one before it,
// and a click where a third row would stand chooses no server the player cannot see.
TEST_F(TitleLogin, AHiddenServerTakesNoPlaceAndCannotBeChosen) {
    TestServer server;
    s_loginServerPort = server.port();
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {"veiled", 0x401, 1, 0}, {"ember gate", 1, 2, 0}});
    ASSERT_EQ(s_serverCount, 3);
    std::vector<testkit::SolidFrame> frames(94, testkit::SolidFrame{1, 1, 0});
    frames[93] = {40, 20, 0x0200};
    const int pitch = 20 + 2;  // the row bar's height and two
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    InputPoint first = {-1, -1};
    bool hiddenHit = false;
    for (int y = 80; y < 300; ++y)
        for (int x = 0; x < 1100; ++x) {
            const int row = hitTestServerRow(x, y);
            if (row == 1) hiddenHit = true;
            if (row == 0 && first.x < 0) first = {x + 4, y + 4};
        }
    ASSERT_GE(first.x, 0);
    EXPECT_FALSE(hiddenHit);
    auto click = [&](InputPoint at) {
        s_chosenServerId = -1;
        s_chosenServerName[0] = '\0';
        for (const int down : {1, 0}) {
            s_mousePos = at;
            s_leftDown = down;
            s_leftPressed = down;
            s_leftClick = 0;
            ASSERT_EQ(updateTitleMode(), 1);
        }
    };
    click({first.x, first.y + pitch});
    EXPECT_EQ(s_chosenServerId, 2);
    EXPECT_STREQ(s_chosenServerName, "ember gate");
    click({first.x, first.y + 2 * pitch});
    EXPECT_STREQ(s_chosenServerName, "");
    EXPECT_NE(s_chosenServerId, 1) << "the hidden server";
    s_mousePos = {0, 0};
    s_interface2Sprite.Release();
}

// With no server remembered and none clicked, a row whose name the list cleared (a hidden
// server, one under maintenance) is not taken for the empty name: the login button says it
// cannot log in instead of sending a login for a server the player never saw.
TEST_F(TitleLogin, WithNoServerChosenANamelessRowIsNotLoggedInto) {
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());

    TestServer server;
    s_loginServerPort = server.port();
    s_lastServerName[0] = '\0';
    fillList(server, {{"veiled", 0x401, 0, 0}, {"Dusk Vale", 1, 1, 0}});
    titleLoginBoxes().SetText(0, "demo");
    titleLoginBoxes().SetText(1, "demo");
    ASSERT_EQ(updateTitleMode(), 1);
    EXPECT_EQ(s_chosenServerId, -1);
    s_keyPressed[plat::kVkReturn] = 1;  // the login button's key
    ASSERT_EQ(updateTitleMode(), 1);
    s_keyPressed[plat::kVkReturn] = 0;
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "cannot log in");
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x1001), 0);

    leaveTitleScreen(before);
}

// A portal login makes no login boxes: the account the login sends, and the one kept once
// it is accepted, is the one the command line brought.
TEST_F(TitleLogin, APortalLoginSendsTheCommandLinesAccount) {
    world.account = "alice";
    world.password = "s3cr3t!!";
    parseLaunchCommandLine("DuskVale.exe portal_duskvaleID005alice008s3cr3t!! --from-launcher",
                           "DUSKVALE.EXE PORTAL_DUSKVALEID005ALICE008S3CR3T!! --FROM-LAUNCHER");
    ASSERT_EQ(s_portalLogin, 1);
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());

    TestServer server;
    s_loginServerPort = server.port();
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
    fillList(server, world.servers);
    ASSERT_EQ(updateTitleMode(), 1);
    // The login button stands at (534, 461) of the layout; a press and a release on it.
    const InputPoint onLogin = {s_layoutOffsetX + 534 + 5, s_layoutOffsetY + 461 + 5};
    for (const int down : {1, 0}) {
        s_mousePos = onLogin;
        s_leftDown = s_leftPressed = down;
        s_leftClick = 0;
        ASSERT_EQ(updateTitleMode(), 1);
    }
    s_mousePos = {0, 0};
    ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1001) == 1; }));
    const testkit::LoginFields sent = testkit::readLoginFields(server.lastOf(0x1001)->plain);
    EXPECT_EQ(sent.account, "alice");
    EXPECT_EQ(sent.password, "s3cr3t!!");
    ASSERT_TRUE(pumpTitle(server, [] { return s_gameModeState.nextMode == kModeCharacterSelect || s_messageBox.m_bActive; }));
    EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect) << s_messageBox.m_text;
    EXPECT_STREQ(s_accountName, "alice");

    leaveTitleScreen(before);
    resetCommandLine();
}

// The chosen name keeps 17 characters, as the login's field does: a server whose name is
// longer stays chosen after the list is looked at again, and its login is sent.
TEST_F(TitleLogin, AServerWithALongNameStaysChosenAndIsLoggedInto) {
    TestServer server;
    s_loginServerPort = server.port();
    const char* longName = "Gloaming Watchtower West";
    fillList(server, {{"Dusk Vale", 1, 0, 0}, {longName, 1, 1, 0}});
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "%.17s", longName);
    titleFrame();
    EXPECT_EQ(s_chosenServerId, 1);
    titleFrame();
    EXPECT_EQ(s_chosenServerId, 1) << "the next look at the list keeps it";
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    sendTitleLogin(0);
    ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1001) == 1; }));
    EXPECT_EQ(testkit::readLoginFields(server.lastOf(0x1001)->plain).serverName, "Gloaming Watchtow");
    EXPECT_EQ(s_chosenServerId, 1);
}

// The server is told the data version the install's "version.ini" holds, the one the
// title shows: after a patch to 103 the login says 103.
TEST_F(TitleLogin, TheLoginCarriesTheVersionOfTheInstallsVersionFile) {
    const int before = s_clientVersion;
    plat::setKeyStorePath(dir.file("registry.txt"));
    plat::writeString(plat::kRootCurrentUser, "software\\Fenwick Softworks\\Dusk Vale for Umber", "Path", dir.path());
    dir.write("version.ini", "[Version]\r\nValue=103\r\n");
    ASSERT_EQ(readInstallFolder(), 1);
    TestServer server;
    s_loginServerPort = server.port();
    fillList(server, world.servers);
    std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "Dusk Vale");
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    sendTitleLogin(0);
    ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1001) == 1; }));
    EXPECT_EQ(testkit::readLoginFields(server.lastOf(0x1001)->plain).clientVersion, 103);
    s_clientVersion = before;
    resetInstallFolder();
}

// A notice's one button answers its own place, which the title's answers leave alone.
constexpr int kNoticeAnswer = 1;

struct ReplyCase {
    uint32_t result;
    const char* text;
    int first, second;
    int entersSelect;
};

TEST_F(TitleLogin, EachLoginReplyGetsItsAnswer) {
    const ReplyCase cases[] = {
        {0, nullptr, -1, -1, 1},
        {7, nullptr, -1, -1, 1},
        {1, "wrong password", kNoticeAnswer, -1, 0},
        // A question's second button only closes: it keeps its own id.
        {2, "in use", kAnswerLoginAnyway, 2, 0},
        {3, nullptr, -1, -1, 0},
        {4, "refused", kNoticeAnswer, -1, 0},
        {6, "member notice", kAnswerMemberSite, kAnswerAcceptNotice, 0},
        {8, "security notice", kAnswerSecurityPage, kAnswerQuit, 0},
        {12345678, "code 12-34-56-78 maintenance", kNoticeAnswer, -1, 0},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.result);
        TestServer server;
        s_loginServerPort = server.port();
        testkit::serveDemoWorld(server, world);
        server.on(0x1001, [&](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::makeLoginResult(c.result, 1, world.loginSeed, "maintenance"));
        });
        resetTitleMode();
        resetGameModes();
        resetMessageBox();
        s_loginServerPort = server.port();
        ASSERT_TRUE(pumpTitle(server, [] { return s_serverCount > 0; }));
        s_chosenServerId = 0;
        std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "Dusk Vale");
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
        sendTitleLogin(0);
        ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1001) == 1; }));
        ASSERT_TRUE(pumpTitle(server, [&] {
            return s_messageBox.m_bActive || s_gameModeState.nextMode == kModeCharacterSelect || c.result == 3;
        }));
        if (c.text) {
            EXPECT_TRUE(s_messageBox.m_bActive);
            EXPECT_STREQ(s_messageBox.m_text, c.text);
            EXPECT_EQ(s_messageBox.m_buttonIds[0], c.first);
            EXPECT_EQ(s_messageBox.m_buttonIds[1], c.second);
            EXPECT_EQ(s_messageBox.buttonCount, c.second == -1 ? 1 : 2) << "a question has two buttons";
        }
        EXPECT_EQ(s_gameModeState.nextMode == kModeCharacterSelect, c.entersSelect == 1);
        if (c.entersSelect) {
            EXPECT_STREQ(s_lastServerName, "Dusk Vale");
            EXPECT_STREQ(s_accountName, "demo");
        }
        s_agent.disconnect();
        s_agent.reset();
    }
}

// A login answer cut short (6 to 15 bytes) is no answer, whatever its first bytes say: nobody
// is logged in and no box opens; the login goes on waiting, and the whole answer decides.
TEST_F(TitleLogin, ALoginAnswerCutShortLogsNobodyIn) {
    TestServer server;
    s_loginServerPort = server.port();
    testkit::serveDemoWorld(server, world);
    ASSERT_TRUE(pumpTitle(server, [] { return s_serverCount > 0; }));
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    for (size_t length = 6; length < 16; ++length) {
        for (uint32_t result : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << length << " bytes, result " << result);
            resetTextLogs();
            server.send(server.lastConnection(),
                        testkit::cutFrame(testkit::makeLoginResult(result, 1, world.loginSeed), length));
            ASSERT_TRUE(pumpTitle(server, [&] { return logContains("is shorter than") && s_agent.m_queue.count() == 0; }));
            EXPECT_NE(s_gameModeState.nextMode, kModeCharacterSelect);
            EXPECT_FALSE(s_messageBox.m_bActive);
        }
    }
    server.send(server.lastConnection(), testkit::makeLoginResult(1, 1, world.loginSeed));
    ASSERT_TRUE(pumpTitle(server, [] { return s_messageBox.m_bActive != 0; }));
    EXPECT_STREQ(s_messageBox.m_text, "wrong password");
    EXPECT_NE(s_gameModeState.nextMode, kModeCharacterSelect);
}

// Login answer 5 asks for the second password in the count popup, typed into the login
// group's third box; OK sends it as 0x1012 and the server's 0x1112 decides; Cancel sends
// nothing. Either way the account and password boxes take the keyboard again.
class SecondPassword : public TitleLogin {
protected:
    void SetUp() override {
        TitleLogin::SetUp();
        resetCountPopup();
        std::vector<testkit::SolidFrame> frames(191, testkit::SolidFrame{1, 1, 0});
        for (int f : {3, 4, 5}) frames[f] = {30, 16, 0x7FFF};  // OK and Cancel
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        buildCountPopup(nullptr, window);
        s_mainWindow.m_hWnd = window;
        s_screenWidth = 800;
        s_screenHeight = 600;
        ASSERT_EQ(createLoginBoxes(), 1);
        titleLoginBoxes().Show(0);
    }
    void TearDown() override {
        resetCountPopup();
        s_interfaceSprite.Release();
        resetInputDevice();
        plat::resetInput();
        s_mainWindow.m_hWnd = 0;
        TitleLogin::TearDown();
    }
    static bool enabled(int box) { return plat::isWindowEnabled(titleLoginBoxes().Box(box)->m_hWnd); }
    static std::string textOf(int box) {
        char text[kEditTextSize] = "";
        titleLoginBoxes().GetText(box, text, sizeof text);
        return text;
    }
    // The login answered 5 on a served list; the popup is up.
    void askedForIt(TestServer& server, uint32_t stepAnswer) {
        testkit::serveDemoWorld(server, world);
        server.on(0x1001, [&](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::makeLoginResult(5, 1, world.loginSeed));
        });
        server.on(0x1012, [stepAnswer](TestServer& s, const testkit::ReceivedFrame& r) {
            testkit::Frame answer = testkit::makeFrame(0x1112, 10);
            writeU32LE(answer.data() + 6, stepAnswer);
            s.send(r.connection, answer);
        });
        s_loginServerPort = server.port();
        ASSERT_TRUE(pumpTitle(server, [] { return s_serverCount > 0; }));
        s_chosenServerId = 0;
        std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "Dusk Vale");
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
        sendTitleLogin(0);
        ASSERT_TRUE(pumpTitle(server, [] { return s_countPopup.isOpen(); }));
    }
    // The key goes down on the keyboard and is read by the frame's input update, with the
    // input devices released as the title keeps them.
    static void typeAndPress(const char* typed, int key) {
        cEDITBOX* box = titleLoginBoxes().Box(2);
        for (const char* p = typed; *p; ++p) plat::sendMessage(box->m_hWnd, plat::kMsgChar, static_cast<uint8_t>(*p), 0);
        cINPDEV::ReleaseDevices();
        plat::injectKey(key, true);
        nettest::pumpClient();
        cINPDEV::Update();
        stepSecondPassword();
        plat::injectKey(key, false);
        nettest::pumpClient();
        cINPDEV::Update();
    }
    void expectPutAway() {
        EXPECT_FALSE(s_countPopup.isOpen());
        EXPECT_TRUE(enabled(0));
        EXPECT_TRUE(enabled(1));
        EXPECT_FALSE(enabled(2));
        EXPECT_EQ(textOf(2), "") << "the typed second password does not stay behind";
        EXPECT_TRUE(titleLoginBoxes().Box(0)->HasFocus());
    }
};

// Tab steps between the account and password boxes only: the third box, waiting out of
// sight, never takes the caret (and with it what the player types). While it is lent out,
// Tab leaves the resting boxes alone.
TEST_F(SecondPassword, TabNeverReachesABoxThatRests) {
    cEDITBOX_GROUP& boxes = titleLoginBoxes();
    boxes.SetFocus(1, 0);
    boxes.Update(0, 0, 0, 1, 0);
    EXPECT_TRUE(boxes.Box(0)->HasFocus()) << "from the password box Tab goes round to the account box";
    boxes.Update(0, 0, 0, 1, 0);
    EXPECT_TRUE(boxes.Box(1)->HasFocus());

    TestServer server;
    askedForIt(server, 0);
    ASSERT_TRUE(boxes.Box(2)->HasFocus());
    boxes.Update(0, 0, 0, 1, 0);
    EXPECT_FALSE(boxes.Box(0)->HasFocus());
    EXPECT_FALSE(boxes.Box(1)->HasFocus());
    s_agent.disconnect();
    s_agent.reset();
}

TEST_F(SecondPassword, OkSendsTheTypedEntryAndTheAnswerDecides) {
    struct Case {
        uint32_t stepAnswer;
        bool entersSelect;
        const char* box;
        int key;  // the Enter that confirms it
    };
    for (const Case& c : {Case{0, true, nullptr, plat::kKeyReturn}, Case{1, false, "wrong password", plat::kKeyPadEnter},
                          Case{3, false, "wrong password", plat::kKeyReturn}}) {
        SCOPED_TRACE(c.stepAnswer);
        TestServer server;
        resetTitleMode();
        resetGameModes();
        resetMessageBox();
        ASSERT_EQ(createLoginBoxes(), 1);
        titleLoginBoxes().Show(0);
        askedForIt(server, c.stepAnswer);
        EXPECT_EQ(s_countPopup.m_iKind, kCountFrontEndKind);
        EXPECT_EQ(s_countPopup.m_pBox, &titleLoginBoxes());
        EXPECT_EQ(s_countPopup.m_iBoxIndex, 2);
        EXPECT_FALSE(enabled(0));
        EXPECT_FALSE(enabled(1));
        EXPECT_TRUE(titleLoginBoxes().Box(2)->HasFocus());
        EXPECT_FALSE(s_messageBox.m_bActive) << "no longer taken for a wrong password";

        typeAndPress("2468", c.key);
        expectPutAway();
        ASSERT_TRUE(pumpTitle(server, [&] { return server.countOf(0x1012) == 1; }));
        const testkit::Frame& sent = server.lastOf(0x1012)->plain;
        ASSERT_EQ(sent.size(), 18u);
        EXPECT_EQ(readU16LE(sent.data()), 18);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + 6), 12), std::string("2468\0\0\0\0\0\0\0\0", 12));
        ASSERT_TRUE(pumpTitle(server, [] { return s_messageBox.m_bActive || s_gameModeState.nextMode == kModeCharacterSelect; }));
        EXPECT_EQ(s_gameModeState.nextMode == kModeCharacterSelect, c.entersSelect);
        if (c.box) { EXPECT_STREQ(s_messageBox.m_text, c.box); }
        s_agent.disconnect();
        s_agent.reset();
    }
}

// The whole road on the title's own frames: Enter logs in, the server asks for the second
// password, and Enter, with the entry typed, answers the popup. That Enter is the popup's
// alone: the login button under it, whose key Enter also is, does not send the login again.
TEST_F(SecondPassword, EnterAnswersThePopupAndOnlyThePopup) {
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());
    TestServer server;
    s_loginServerPort = server.port();
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
    testkit::serveDemoWorld(server, world);
    server.on(0x1001, [&](TestServer& s, const testkit::ReceivedFrame& r) {
        s.send(r.connection, testkit::makeLoginResult(5, 1, world.loginSeed));
    });
    server.on(0x1012, [](TestServer& s, const testkit::ReceivedFrame& r) {
        testkit::Frame answer = testkit::makeFrame(0x1112, 10);
        writeU32LE(answer.data() + 6, 1);
        s.send(r.connection, answer);
    });
    ASSERT_TRUE(pumpTitle(server, [&] {
        advance(1000);
        return s_serverCount > 0 && s_chosenServerId >= 0;
    }));
    titleLoginBoxes().SetText(0, "demo");
    titleLoginBoxes().SetText(1, "demo");
    const FrameSteps saved = s_frameSteps;
    takeTitleFramesBare();
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    // The title's keys are virtual-key codes: its input devices are released.
    auto frame = [](int enter) {
        s_keyPressed[plat::kVkReturn] = static_cast<uint8_t>(enter);
        ASSERT_EQ(updateFrame(), 1);
        s_keyPressed[plat::kVkReturn] = 0;
    };

    frame(1);
    ASSERT_TRUE(pumpUntil(server, [] { return s_frameSteps.receiveQueueHolds(0x1101) != 0; }));
    frame(0);
    ASSERT_TRUE(s_countPopup.isOpen()) << "answer 5 opened no popup";
    cEDITBOX* entry = titleLoginBoxes().Box(2);
    for (const char* p = "2468"; *p; ++p) plat::sendMessage(entry->m_hWnd, plat::kMsgChar, static_cast<uint8_t>(*p), 0);
    frame(1);
    EXPECT_FALSE(s_countPopup.isOpen()) << "Enter left the popup open";
    frame(0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1012) == 1; })) << "Enter sent no second password";
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1001), 1) << "the popup's Enter also pressed the login button";

    s_agent.disconnect();
    s_agent.reset();
    s_frameSteps = saved;
    leaveTitleScreen(before);
}

TEST_F(SecondPassword, CancelSendsNothing) {
    TestServer server;
    askedForIt(server, 0);
    ButtonRect r{};
    ASSERT_TRUE(s_countPopup.m_buttons.GetButtonRect(kCountCancel, &r));
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    s_leftPressed = s_leftDown = 1;
    stepSecondPassword();
    s_leftPressed = s_leftDown = 0;
    stepSecondPassword();
    expectPutAway();
    for (int i = 0; i < 20; ++i) {
        server.poll(1);
        nettest::pumpClient();
        titleFrame();
    }
    EXPECT_EQ(server.countOf(0x1012), 0);
    EXPECT_NE(s_gameModeState.nextMode, kModeCharacterSelect);
}

TEST_F(TitleLogin, LoggingInAnywaySendsTheForceFlagAndCountsDown) {
    TestServer server;
    s_loginServerPort = server.port();
    fillList(server, world.servers);
    s_chosenServerId = 0;
    std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "Dusk Vale");
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    s_boxWasActive = 1;
    s_messageBox.m_iResult = kAnswerLoginAnyway;
    EXPECT_EQ(handleTitleBoxAnswers(), 0);
    EXPECT_STREQ(s_messageBox.m_text, "wait 15");
    EXPECT_EQ(s_messageBox.buttonCount, 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1001) == 1; }));
    EXPECT_EQ(testkit::readLoginFields(server.lastOf(0x1001)->plain).flags & 2, 2);
    EXPECT_EQ(s_loginRetryDeadline, plat::tickCount() + kForcedLoginWaitMs);
}

// The forced login's 15-second wait owns only its own box. The server answers the forced
// login with a box of its own: that box keeps its text and buttons past the wait's end. A
// login accepted within the wait leaves no wait behind for the next title visit, whose login
// wait box keeps its text and stays up. Each frame is the client's own, the replies read from
// the loopback connection.
TEST_F(TitleLogin, TheForcedLoginsWaitLeavesOtherBoxesAlone) {
    const std::string before = plat::currentFolder();
    ASSERT_NO_FATAL_FAILURE(enterTitleScreen());
    struct Row {
        const char* what;
        uint32_t forcedReply;  // the answer to the login sent with the force flag
        int answer;            // the button then pressed on the reply's box, 0 none
        const char* text;      // the box up once the wait is over (null: none)
        int first, second;
    };
    const Row rows[] = {
        {"in use again: the question stays", 2, 0, "in use", kAnswerLoginAnyway, 2},
        {"the second password: its popup replaces the wait", 5, 0, nullptr, -1, -1},
        // Last: the accepted login puts the login boxes away; the title is entered again.
        {"the notice accepted: the next visit's login wait stays", 6, kAnswerAcceptNotice, "waiting", kAnswerCancelLogin,
         -1},
    };
    // The box's buttons stand side by side, as the loader sets the box up: a question's
    // second button can be pressed.
    std::vector<testkit::SolidFrame> frames(280, testkit::SolidFrame{1, 1, 0});
    for (int f : {3, 4, 5}) frames[f] = {30, 16, 0x7FFF};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    const FrameSteps saved = s_frameSteps;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(setUpClientMessageBox(&s_mainText), 1);
        TestServer server;
        s_loginServerPort = server.port();
        std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
        testkit::serveDemoWorld(server, world);
        int logins = 0;
        server.on(0x1001, [&](TestServer& s, const testkit::ReceivedFrame& r) {
            // The first login finds the account in use; a later visit's login is never answered.
            if (++logins <= 2)
                s.send(r.connection, testkit::makeLoginResult(logins == 1 ? 2 : row.forcedReply, 1, world.loginSeed, ""));
        });
        auto listServed = [&] {
            ASSERT_TRUE(pumpTitle(server, [&] {
                advance(1000);  // the list is asked again once its wait is over
                return s_serverCount > 0 && s_chosenServerId >= 0;
            }));
            titleLoginBoxes().SetText(0, "demo");
            titleLoginBoxes().SetText(1, "demo");
        };
        listServed();
        s_frameSteps = saved;
        takeTitleFramesBare();
        s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
        auto frame = [&](int enter = 0) {
            s_keyPressed[plat::kVkReturn] = static_cast<uint8_t>(enter);
            ASSERT_EQ(updateFrame(), 1);
            s_keyPressed[plat::kVkReturn] = 0;
        };
        auto replyFrame = [&] {
            ASSERT_TRUE(pumpUntil(server, [] { return s_frameSteps.receiveQueueHolds(0x1101) != 0; }));
            frame();
        };
        // Presses the box's button answering `id`, a frame down and a frame up.
        auto press = [&](int id) {
            const cBUTTONGROUP& b = s_messageBox.buttons;
            for (int i = 0; i < b.m_uCount; ++i)
                if (b.m_pEntries[i].m_iId == id) s_mousePos = {b.m_pEntries[i].m_iLeft, b.m_pEntries[i].m_iTop};
            s_leftPressed = s_leftDown = 1;
            frame();
            s_leftPressed = s_leftDown = 0;
            frame();
            s_mousePos = {0, 0};
        };

        frame(1);  // Enter: the login
        replyFrame();
        ASSERT_STREQ(s_messageBox.m_text, "in use");
        frame();
        press(kAnswerLoginAnyway);
        ASSERT_TRUE(s_messageBox.m_bActive);
        ASSERT_STREQ(s_messageBox.m_text, "wait 15");
        replyFrame();
        frame();
        if (row.answer) {
            press(row.answer);
            EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect);
            // The title entered again, well within the wait, and a login sent from it.
            s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseEnter;
            ASSERT_EQ(updateTitleMode(), 1);
            s_gameModeState.currentMode = s_gameModeState.nextMode = kModeTitle;
            s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
            listServed();
            frame(1);
            ASSERT_STREQ(s_messageBox.m_text, "waiting");
            ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1001) == 3; }));
        }
        // Within the wait and past its end.
        for (const uint32_t later : {0u, 16000u}) {
            SCOPED_TRACE(later);
            advance(later);
            for (int i = 0; i < 3; ++i) frame();
            if (row.text) {
                EXPECT_TRUE(s_messageBox.m_bActive);
                EXPECT_STREQ(s_messageBox.m_text, row.text);
                EXPECT_EQ(s_messageBox.m_buttonIds[0], row.first);
                EXPECT_EQ(s_messageBox.m_buttonIds[1], row.second);
            } else {
                EXPECT_FALSE(s_messageBox.m_bActive) << s_messageBox.m_text;
                EXPECT_TRUE(s_countPopup.isOpen());
            }
        }

        s_countPopup.close();
        s_agent.disconnect();
        s_agent.reset();
        resetMessageBox();
    }
    s_frameSteps = saved;
    s_interfaceSprite.Release();
    leaveTitleScreen(before);
}

TEST_F(TitleLogin, BoxAnswersOpenTheMemberSiteOrQuit) {
    s_boxWasActive = 1;
    s_messageBox.m_iResult = 0;
    EXPECT_EQ(handleTitleBoxAnswers(), 1);
    s_messageBox.m_iResult = kAnswerMemberSite;
    EXPECT_EQ(handleTitleBoxAnswers(), 0);
    s_messageBox.m_iResult = kAnswerSecurityPage;
    handleTitleBoxAnswers();
    ASSERT_EQ(plat::recordedWebPages().size(), 2u);
    EXPECT_EQ(plat::recordedWebPages()[0], std::string(kMemberSiteAddress) + "/member/index.asp");
    EXPECT_EQ(plat::recordedWebPages()[1], std::string(kMemberSiteAddress) + "/security");
    s_messageBox.m_iResult = kAnswerQuit;
    handleTitleBoxAnswers();
    EXPECT_EQ(s_gameModeState.nextMode, kModeExit);
}

}  // namespace
