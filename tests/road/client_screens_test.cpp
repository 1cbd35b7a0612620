// The client's screens of the road on the demo data set, played as a person plays them:
// the client loads, the title shows the server list with the remembered account, the
// password is typed into its box and Enter logs in; character select shows the four
// characters, Enter chooses the first; the hero joins Oldharbor and a click on the ground
// walks it; the window is closed. Keys, text and the mouse go in through the window system's
// queue. Every text drawn on the title, character select and the field is recorded: none
// may be a stand-in for a missing table entry, leave the screen or be cut, and none on the
// title may overlap another; the client's log may name no missing file or picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/scene_utils.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/net/messages/login_messages.h"
#include "engine/display/main_window.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/road/demo_install.h"
#include "tests/road/seen_texts.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kLookFrames = 40;  // a screen is looked at this long before the hand acts
constexpr int kWalkCells = 3;

// What the hand does, one step at a time, each when the client shows what it waits for.
enum Step { kAtTitle, kTyped, kAtSelect, kJoining, kWalking, kArrived, kClosed, kFailed };
Step g_step = kAtTitle;
int g_frames = 0;  // frames shown of the current step's screen
int g_walkToX = 0, g_walkToY = 0;
void (*g_realPresent)() = nullptr;
int (*g_realLock)() = nullptr;
std::vector<std::string> g_notes;

bool running(int mode) {
    return s_gameModeState.currentMode == mode && s_gameModeState.phase == kPhaseRun;
}

// The title once its panels have slid in with the fade and the server list is there.
bool titleResting() {
    return running(kModeTitle) && s_serverCount > 0 && titleSlideOffset(0) == 0;
}

plat::WindowId mainWindow() { return s_mainWindow.m_hWnd; }

// A hand on the mouse and the keys, counting the pictures it sees: moves the mouse there
// and holds the button for a few pictures; holds a key as long.
struct Hand {
    int seen = 0;
    int pressAt = -1, releaseAt = -1;
    int keyUpAt = -1, key = 0;
    void click(int x, int y) {
        plat::injectMouseMove(mainWindow(), x, y);
        pressAt = seen + 2;
        releaseAt = seen + 6;
    }
    // Let go a picture later: a key still held when the next screen comes up would act there.
    void press(int keyCode) {
        plat::injectKey(keyCode, true);
        key = keyCode;
        keyUpAt = seen + 1;
    }
    void tick() {
        ++seen;
        if (seen == pressAt) plat::injectMouseButton(mainWindow(), 0, true);
        if (seen == releaseAt) plat::injectMouseButton(mainWindow(), 0, false);
        if (seen == keyUpAt) plat::injectKey(key, false);
    }
};
Hand g_hand;

void fail(const char* why) {
    g_notes.push_back(std::string("step ") + std::to_string(g_step) + ": " + why);
    g_step = kFailed;
}

// Each frame, before it is drawn: the screen its texts belong to.
int labellingLock() {
    roadtest::currentFrame() = s_frameCounter;
    roadtest::currentScreen().clear();
    if (titleResting()) roadtest::currentScreen() = "title";
    if (running(kModeCharacterSelect) && s_lastCharacterSlot >= 0) roadtest::currentScreen() = "character select";
    // The field once its banners rest: a sliding banner passes the screen's edge.
    const auto resting = [](const SlideBanner& b) { return b.state == kBannerHolding || b.state == kBannerIdle; };
    if (running(kModeInGame) && s_pPlayerActor && resting(s_mapTitleBanner) && resting(s_secondBanner))
        roadtest::currentScreen() = "field";
    return g_realLock();
}

// Each frame, before it is presented: the hand.
void playingPresent() {
    g_hand.tick();
    ++g_frames;
    switch (g_step) {
    case kAtTitle:
        if (!titleResting() || s_chosenServerId < 0) g_frames = 0;
        if (g_frames < kLookFrames) break;
        // The account is remembered; the password goes into its box, then Enter.
        g_hand.click(s_layoutOffsetX + 612 + 20, s_layoutOffsetY + 352 + 6);
        g_step = kTyped;
        g_frames = 0;
        break;
    case kTyped:
        if (g_frames == 10) plat::injectTextInput("demo");
        if (g_frames == 20) g_hand.press(plat::kKeyReturn);
        if (running(kModeCharacterSelect)) g_step = kAtSelect, g_frames = 0;
        if (g_frames > 600) fail("the login did not lead to character select");
        break;
    case kAtSelect:
        if (s_lastCharacterSlot < 0) g_frames = 0;
        if (g_frames == kLookFrames) g_hand.press(plat::kKeyReturn);
        if (running(kModeInGame)) g_step = kJoining, g_frames = 0;
        break;
    case kJoining:
        if (!s_pPlayerActor) g_frames = 0;
        if (g_frames == kLookFrames) {
            const cACTOR& hero = *s_pPlayerActor;
            g_walkToX = hero.m_iX - kWalkCells * 64;
            g_walkToY = hero.m_iY;
            g_hand.click(g_walkToX - s_field.viewX, g_walkToY - s_field.viewY);
            g_step = kWalking;
            g_frames = 0;
        }
        break;
    case kWalking:
        if (g_frames > 20 && s_pPlayerActor && !s_pPlayerActor->m_bMoving &&
            std::abs(s_pPlayerActor->m_iX - g_walkToX) <= 32 && std::abs(s_pPlayerActor->m_iY - g_walkToY) <= 16)
            g_step = kArrived, g_frames = 0;
        if (g_frames > 900) fail("the hero did not arrive");
        break;
    case kArrived:
        // Closed as a window manager closes it when the person clicks the close button.
        if (g_frames == kLookFrames) {
            plat::postMessage(mainWindow(), plat::kMsgClose, 0, 0);
            g_step = kClosed;
        }
        break;
    default: break;
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& folder, uint16_t port, const std::string& report) {
    if (chdir(folder.c_str()) != 0) _exit(100);
    x11test::registerInstallFolder(folder);
    plat::observeDrawnText(roadtest::recordDrawnText);
    char arg0[] = "DuskVale";
    char arg1[] = "--from-launcher";
    char* argv[] = {arg0, arg1, nullptr};
    if (!clientStartup(2, argv)) _exit(101);
    s_loginServerPort = port;
    s_gameServerPort = port;
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = playingPresent;
    g_realLock = s_frameSteps.lock;
    s_frameSteps.lock = labellingLock;
    for (;;) {
        plat::Message msg;
        bool quit = false;
        while (plat::peekMessage(msg)) {
            if (msg.message == plat::kMsgQuit) quit = true;
            else plat::dispatchMessage(msg);
        }
        if (quit || !idleFrame() || g_step == kFailed || s_frameCounter > kMaxFrames) break;
    }
    const Step reached = g_step;
    shutdownClient(0);
    const int code = clientShutdown();
    std::ofstream out(report);
    for (const std::string& n : g_notes) out << n << "\n";
    for (const std::string& p : roadtest::misplacedTexts(roadtest::seenTexts())) out << p << "\n";
    // On the title nothing covers a text. Character select puts its create button over
    // the rows of the empty slots, and on the field names follow the actors.
    std::vector<roadtest::SeenText> title;
    for (const roadtest::SeenText& s : roadtest::seenTexts())
        if (s.screen == "title") title.push_back(s);
    for (const std::string& p : roadtest::overlappingTexts(title)) out << p << "\n";
    for (const char* screen : {"title", "character select", "field"}) {
        bool seen = false;
        for (const roadtest::SeenText& s : roadtest::seenTexts()) seen = seen || s.screen == screen;
        if (!seen) out << "no text seen on the " << screen << "\n";
    }
    out.close();
    _exit(reached == kClosed ? code : 102);
}

TEST(RoadClientScreens, TitleSelectAndFieldShowEveryTextInPlaceAndTheHeroWalks) {
    testkit::TempDir dir;
    const std::string game = dir.file("game");
    ASSERT_TRUE(roadtest::buildDemoInstall(game));
    testkit::TestServer server;
    ASSERT_TRUE(server.listening());
    std::vector<std::string> events;
    testkit::DemoWorld world;
    world.onEvent = [&events](const std::string& line) { events.push_back(line); };
    testkit::serveDemoWorld(server, world);

    const std::string report = dir.file("report.txt");
    const pid_t pid = fork();
    if (pid == 0) runClient(game, server.port(), report);
    const int exitCode = x11test::serveUntilExit(server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dir.read("report.txt"), "");

    auto happened = [&](const std::string& line) {
        for (const std::string& e : events)
            if (e.find(line) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(happened("login of account \"demo\" accepted, 4 characters sent"));
    EXPECT_TRUE(happened("character \"Wanderer\" chosen"));
    EXPECT_TRUE(happened("\"Wanderer\" entered [1]Oldharbor.rmd"));
    // The hero arrived: its last request stands it where its last walk went.
    std::string lastWalk, lastMove;
    for (const std::string& e : events) {
        if (e.find("\"Wanderer\" walks from") == 0) lastWalk = lastMove = e;
        if (e.find("\"Wanderer\" stands at") == 0) lastMove = e;
    }
    ASSERT_NE(lastWalk, "");
    EXPECT_EQ(lastMove.substr(lastMove.find('(')), lastWalk.substr(lastWalk.rfind('(')));
    std::ifstream log(game + "/log.txt");
    for (std::string line; std::getline(log, line);)
        EXPECT_TRUE(line.find("can not") == std::string::npos && line.find("not found") == std::string::npos &&
                    line.find("no preview") == std::string::npos)
            << line;
}

}  // namespace
