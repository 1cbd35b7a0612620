// The client played by the input: the demo data set, the client started in it as the launcher
// starts it (headless), a character joined to the demo map against the test server on
// loopback, and then the input's steps one after another (play_steps.h): pointer moves, presses
// and releases, keys, panels opened by their own openers, server frames through the real
// receive path and dispatch, ticks of the frame, and a lost connection with the way back to the
// next character. Input reaches the client through the window system's queue and is read by
// the frame's own input poll. After every step the rules of play_checks.h must hold; a broken
// rule prints the steps so far and aborts.
//
// The start-up and the join take seconds, so they happen once per process; between inputs the
// client's own steps put it back: the box answered, the open panel closed, and the way back
// whenever the client is not in play. What the server keeps (the hero's bag, say) carries over
// from one input to the next, so a finding is replayed from its input together with the
// steps the fuzzer prints.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/mode_helpers.h"
#include "client/app/startup.h"
#include "client/app/static_construction.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/field/actor.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "client/state/map_load_status.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/scripted_scene.h"
#include "tests/fuzz/play_checks.h"
#include "tests/fuzz/play_steps.h"

namespace {

using namespace playfuzz;

constexpr int kRoadFrames = 3000;  // the way into play gives up after this many frames
constexpr int kMaxSteps = 64;      // steps read from one input
constexpr int kListWaitFrames = 400;  // a list not shown by then is not coming
constexpr int kSettleFrames = 300;  // a walk under way ends within this many frames
constexpr size_t kMaxFrameBytes = 4096;
constexpr int kHudHeight = 100;  // the bar's band at the bottom of the screen

// The keys a player presses: Escape, Tab, Return, Space, the digits, the letters of the
// three rows, F1-F11 and the arrows. F12 (a screenshot file) and Alt (Alt+Tab hides the
// window) are left out.
constexpr int kKeys[] = {0x01, 0x0F, 0x1C, 0x39, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                         0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21,
                         0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x3B, 0x3C,
                         0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, plat::kKeyUp, plat::kKeyLeft,
                         plat::kKeyRight, plat::kKeyDown};

struct Session {
    testkit::TempDir dir;
    testkit::TestServer server;
    testkit::DemoWorld world;
    std::vector<uint16_t> opcodes;                     // numbers with a handler, the relay's left out
    std::map<uint16_t, std::vector<uint8_t>> layouts;  // a real frame of each number seen
    std::vector<int> panels;                           // ids with an opener
    std::string startFolder;  // libFuzzer's: its corpus, seeds and findings are named from it
};

Session& session() {
    static Session* s = new Session;  // never destroyed: the client's threads may outlive exit
    return *s;
}

// ---- The frames as the message loop runs them ----

void pumpWindow() {
    plat::Message m;
    while (plat::peekMessage(m)) plat::dispatchMessage(m);
}

// One frame of the client with the server served before it.
bool frame() {
    Session& s = session();
    s.server.poll(0);
    pumpWindow();
    if (!idleFrame()) return false;
    s.server.poll(0);
    return true;
}

bool inPlay() {
    return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun &&
           s_pPlayerActor != nullptr;
}

// A left click through the window system's queue: the pointer, the press, the release.
bool clickAt(int x, int y) {
    plat::injectMouseMove(s_inputWindow, x, y);
    if (!frame()) return false;
    plat::injectMouseButton(s_inputWindow, 0, true);
    if (!frame()) return false;
    plat::injectMouseButton(s_inputWindow, 0, false);
    return frame();
}

int usedSlots() {
    int used = 0;
    for (int i = 0; i < kCharacterSlots; ++i) used += slotIsUsed(i) ? 1 : 0;
    return used;
}

// A road to play that gave up, with where the client stands: its mode and phase, the box and
// its wait, the character list and the connection.
const char* whereTheRoadStopped(const char* what) {
    static char why[240];
    std::snprintf(why, sizeof why,
                  "%s (mode %d, phase %d, next %d; box %d awaiting %d; list awaited %d, %d rows, row %d; "
                  "connected %d, join step %d)",
                  what, s_gameModeState.currentMode, s_gameModeState.phase, s_gameModeState.nextMode,
                  s_messageBox.m_bActive, s_messageBox.awaitedMessage, s_awaitCharacterList, usedSlots(),
                  s_lastCharacterSlot, modes::agentConnected() ? 1 : 0, s_joinStep);
    return why;
}

// From wherever the client stands to play: a box answered with its first button, the title's
// login as the portal start gives it, Enter on the character list, then world entry and the
// map's loading until the hero stands in the world.
bool roadToPlay() {
    bool loginSent = false;
    int listShown = 0, listMissing = 0, titleQuiet = 0;
    for (int i = 0; i < kRoadFrames; ++i) {
        if (inPlay() && !s_messageBox.m_bActive) return true;
        // The ports are the test server's again: the way back puts the game port back.
        s_loginServerPort = s_gameServerPort = session().server.port();
        const GameModeState& g = s_gameModeState;
        int x, y;
        if (s_messageBox.m_bActive && !s_messageBox.firstFrame && s_messageBox.buttons.m_uCount > 0 &&
            x11test::findBoxButton(x, y)) {
            if (!clickAt(x, y)) return false;
            continue;
        }
        if (g.currentMode != kModeTitle) loginSent = false;
        // A login that went out before the title's connection stood, or whose answer never
        // came, leaves the title as it was: the player logs in again.
        if (g.currentMode == kModeTitle && g.phase == kPhaseRun && !s_messageBox.m_bActive &&
            ++titleQuiet % kListWaitFrames == 0)
            loginSent = false;
        if (!loginSent && g.currentMode == kModeTitle && g.phase == kPhaseRun && s_chosenServerId >= 0) {
            std::snprintf(s_loginAccount, sizeof s_loginAccount, "%s", s_accountName);
            sendTitleLogin(0);
            loginSent = true;
        }
        // Enter as the player presses it: on a selected row. A login answer the server sends
        // into the list marks it stale with no list to follow, and the shown rows still start.
        if (g.currentMode == kModeCharacterSelect && g.phase == kPhaseRun && s_lastCharacterSlot >= 0 &&
            ++listShown % 20 == 5) {
            plat::injectKey(plat::kKeyReturn, true);
            if (!frame()) return false;
            plat::injectKey(plat::kKeyReturn, false);
        }
        // A list the server never sends, or one the input emptied with the delete question,
        // leaves no row to start: the player goes back to the title by its button and logs in
        // again, to a world that has its characters again.
        if (g.currentMode == kModeCharacterSelect && g.phase == kPhaseRun && s_lastCharacterSlot < 0 &&
            !s_messageBox.m_bActive && ++listMissing % kListWaitFrames == 0) {
            if (!s_awaitCharacterList && usedSlots() == 0) testkit::serveDemoWorld(session().server, session().world);
            if (!clickAt(s_layoutOffsetX * 9 / 10 + 534 + 8, s_layoutOffsetY + 525 + 8)) return false;
            continue;
        }
        if (!frame()) return false;
    }
    return inPlay();
}

// ---- The layouts of the frames the server really sends ----

// While the join runs, each handler of the table is reached through a recorder that keeps the
// first frame of its number and calls the handler; afterwards the table is the client's own.
PacketHandler s_realHandlers[kHandlerCount];

template <int I>
void recordThen(const uint8_t* frame) {
    std::vector<uint8_t>& kept = session().layouts[static_cast<uint16_t>(kFirstHandledOpcode + I)];
    if (kept.empty()) kept.assign(frame, frame + readU16LE(frame));
    s_realHandlers[I](frame);
}

template <int... I>
constexpr PacketHandler recorderAt(int index, std::integer_sequence<int, I...>) {
    constexpr PacketHandler all[] = {&recordThen<I>...};
    return all[index];
}
PacketHandler recorder(int index) { return recorderAt(index, std::make_integer_sequence<int, kHandlerCount>{}); }

void recordLayouts(bool on) {
    for (int i = 0; i < kHandlerCount; ++i) {
        const auto opcode = static_cast<uint16_t>(kFirstHandledOpcode + i);
        if (on) {
            s_realHandlers[i] = packetHandler(opcode);
            if (s_realHandlers[i]) setPacketHandler(opcode, recorder(i));
        } else if (packetHandler(opcode) == recorder(i)) {
            setPacketHandler(opcode, s_realHandlers[i]);
        }
    }
}

// ---- Set-up, once per process ----

// The process ends as the client ends: the map thread joined, the systems down, the log
// written and the globals destroyed, before the statics go.
void endClientAtExit() {
    joinMapLoadThread();
    endClient();
    clientShutdown();
    destroyClientGlobals();
}

bool setUp() {
    Session& s = session();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    plat::useManualClock(1'000'000);
    if (!x11test::buildDemoFolder(s.dir.path())) {
        std::fprintf(stderr, "play fuzz: the demo data set could not be made (is dv_build_data built?)\n");
        return false;
    }
    testkit::serveDemoWorld(s.server, s.world);
    char here[4096];
    if (!getcwd(here, sizeof here)) return false;
    s.startFolder = here;
    if (!s.server.listening() || chdir(s.dir.path().c_str()) != 0) return false;
    x11test::registerInstallFolder(s.dir.path());
    char arg0[] = "DuskVale";
    char arg1[] = "--from-launcher";
    char arg2[] = "portal_duskvaleID004demo004demo";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    if (!clientStartup(3, argv)) {
        std::fprintf(stderr, "play fuzz: the client's start-up failed\n");
        return false;
    }
    // The client's crash report would take SIGABRT and the faults from libFuzzer, which then
    // keeps no input of a broken rule: the signals go back to what they were before start-up.
    plat::uninstallCrashHandler();
    std::atexit(endClientAtExit);
    s_loginServerPort = s_gameServerPort = s.server.port();
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
    recordLayouts(true);
    const bool joined = roadToPlay();
    for (int i = 0; joined && i < 60; ++i) frame();
    recordLayouts(false);
    if (!joined) {
        std::fprintf(stderr, "play fuzz: the join did not reach play (mode %d, phase %d)\n",
                     s_gameModeState.currentMode, s_gameModeState.phase);
        return false;
    }
    for (int op = kFirstHandledOpcode; op < kFirstHandledOpcode + kHandlerCount; ++op)
        if (packetHandler(static_cast<uint16_t>(op)) && op != 0x1270) s.opcodes.push_back(static_cast<uint16_t>(op));
    for (int id = 1; id < kPanelCount; ++id)
        if (panelEntryPoints(id).open) s.panels.push_back(id);
    std::fprintf(stderr, "play fuzz: in play; %zu handlers, %zu layouts seen, %zu panels with an opener\n",
                 s.opcodes.size(), s.layouts.size(), s.panels.size());
    return chdir(s.startFolder.c_str()) == 0;
}

// ---- The input ----

struct Reader {
    const uint8_t* p;
    size_t n;
    bool empty() const { return n == 0; }
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    uint16_t u16() {
        const uint16_t lo = byte();
        return static_cast<uint16_t>(lo | byte() << 8);
    }
};

// What the steps did, printed with a broken rule.
std::string s_trace;
void note(const char* format, int a = 0, int b = 0, int c = 0) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b, c);
    s_trace += line;
    s_trace += '\n';
}

[[noreturn]] void broken(const char* rule) {
    std::fprintf(stderr, "play fuzz: %s\nsteps:\n%s", rule, s_trace.c_str());
    std::abort();
}

// A point of a region: 0 the world above the HUD, 1 the HUD bar, 2 the open panel (the world
// when none is open).
void pointIn(Reader& in, int& x, int& y) {
    const int region = in.byte() % 3;
    const uint32_t fx = in.u16(), fy = in.u16();
    int left = 0, top = 0, right = s_screenWidth, bottom = s_screenHeight - kHudHeight;
    if (region == 1) {
        top = bottom;
        bottom = s_screenHeight;
    } else if (region == 2 && (s_panelRect[2] > s_panelRect[0])) {
        left = s_panelRect[0];
        top = s_panelRect[1];
        right = s_panelRect[2] + 1;
        bottom = s_panelRect[3] + 1;
    }
    x = left + static_cast<int>(fx * static_cast<uint32_t>(right - left) / 65536u);
    y = top + static_cast<int>(fy * static_cast<uint32_t>(bottom - top) / 65536u);
}

void moveStep(Reader& in) {
    int x, y;
    pointIn(in, x, y);
    note("move %d %d", x, y);
    plat::injectMouseMove(s_inputWindow, x, y);
    frame();
}

void pressStep(Reader& in) {
    const uint8_t b = in.byte();
    const int button = b & 1;
    const int held = 1 + (b >> 1 & 7);
    const int moves = b >> 4 & 3;
    note("press %d held %d moves %d", button, held, moves);
    plat::injectMouseButton(s_inputWindow, button, true);
    frame();
    for (int i = 0; i < moves; ++i) {
        int x, y;
        pointIn(in, x, y);
        note("  drag to %d %d", x, y);
        plat::injectMouseMove(s_inputWindow, x, y);
        frame();
    }
    for (int i = 1; i < held; ++i) frame();
    plat::injectMouseButton(s_inputWindow, button, false);
    frame();
    if (const char* why = dragAfterRelease()) broken(why);
}

void keyStep(Reader& in) {
    const uint8_t b = in.byte();
    const int key = kKeys[(b & 0x3f) % (sizeof kKeys / sizeof kKeys[0])];
    const int modifier = b & 0x80 ? plat::kKeyLeftControl : b & 0x40 ? plat::kKeyLeftShift : 0;
    note("key 0x%02x with 0x%02x", key, modifier);
    if (modifier) plat::injectKey(modifier, true);
    plat::injectKey(key, true);
    frame();
    plat::injectKey(key, false);
    if (modifier) plat::injectKey(modifier, false);
    frame();
}

void panelStep(Reader& in) {
    const Session& s = session();
    // The byte names the panel when it has an opener; otherwise it counts among those that do.
    const uint8_t b = in.byte();
    const int id = b < kPanelCount && panelEntryPoints(b).open ? b : s.panels[b % s.panels.size()];
    note("panel %d", id);
    panelEntryPoints(id).open();
    frame();
}

// The frame the step describes: its number, then its bytes by the length mode.
std::vector<uint8_t> describedFrame(Reader& in) {
    const Session& s = session();
    uint16_t opcode = in.u16();
    if (!packetHandler(opcode) || opcode == 0x1270) opcode = s.opcodes[opcode % s.opcodes.size()];
    const uint8_t mode = in.byte() % 4;
    const auto seen = s.layouts.find(opcode);
    std::vector<uint8_t> f;
    if (mode == kLengthFree || seen == s.layouts.end()) {
        f.assign(4 + in.u16() % (kMaxFrameBytes - 4), 0);
        for (size_t i = 4; i < f.size() && !in.empty(); ++i) f[i] = in.byte();
    } else {
        f = seen->second;
        if (mode == kLengthShort && f.size() > 4) f.pop_back();
        if (mode == kLengthOverlay) {
            for (size_t i = 4 + in.byte() % 64; i < f.size() && !in.empty(); ++i) f[i] = in.byte();
        } else {
            // A few bytes changed in place: an offset and a value each.
            for (int k = in.byte() % 4; k > 0; --k) {
                const size_t at = 4 + in.u16() % (f.size() > 4 ? f.size() - 4 : 1);
                const uint8_t v = in.byte();
                if (at < f.size()) f[at] = v;
            }
        }
    }
    if (f.size() < 4) f.resize(4, 0);
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    writeU16LE(f.data() + 2, opcode);
    return f;
}

void frameStep(Reader& in) {
    const std::vector<uint8_t> f = describedFrame(in);
    note("frame 0x%04x of %d bytes", readU16LE(f.data() + 2), static_cast<int>(f.size()));
    const ReplyCodes before = replyCodes();
    s_agent.takeReceived(f.data(), static_cast<uint32_t>(f.size()));
    frame();
    if (const char* why = refusedFrameLeftATrace(f.data(), readU16LE(f.data() + 2), before)) broken(why);
}

void ticksStep(Reader& in) {
    const int n = 1 + in.byte() % 16;
    note("ticks %d", n);
    for (int i = 0; i < n; ++i) frame();
}

void lostStep() {
    Session& s = session();
    note("lost connection");
    s.server.drop(s.server.lastConnection());
    // The client notices the loss in its own time: its box, or play left.
    for (int i = 0; i < kSettleFrames && inPlay() && !s_messageBox.m_bActive; ++i) frame();
    if (!roadToPlay()) broken(whereTheRoadStopped("the way back did not reach play again"));
}

// Pointer moves alone: the client settles first (a walk under way ends, what the server had
// to say is handled, a timed state such as a cast runs out: frames until the hero stands, the
// server has heard nothing and the digest has not changed for a few of them), then the moves
// may change nothing the digest covers and send nothing but look-ups.
void movesStep(Reader& in, int count) {
    Session& s = session();
    auto walking = [] { return (s_pPlayerActor && s_pPlayerActor->m_bMoving) || s_hero.m_moveFlag; };
    for (int i = 0, quiet = 0; i < kSettleFrames && (quiet < 4 || walking()); ++i) {
        const size_t heard = s.server.received().size();
        const PlayDigest was = playDigest();
        frame();
        quiet = s.server.received().size() == heard && !digestChange(was, playDigest()) ? quiet + 1 : 0;
    }
    // A walk still under way when the settle ends moves the hero and sends its own steps
    // whatever the pointer does: such moves are not checked.
    const bool playing = inPlay() && !walking();
    const PlayDigest before = playDigest();
    const size_t sent = s.server.received().size();
    for (int i = 0; i < count; ++i) moveStep(in);
    s.server.poll(0);
    // Out of play the title and character select ask the server on their own clocks.
    if (!playing || !inPlay()) return;
    if (const char* what = digestChange(before, playDigest())) {
        static char why[160];
        std::snprintf(why, sizeof why, "pointer moves alone changed %s", what);
        broken(why);
    }
    const auto& received = s.server.received();
    for (size_t i = sent; i < received.size(); ++i)
        if (!lookUpRequest(received[i].opcode)) {
            static char why[80];
            std::snprintf(why, sizeof why, "pointer moves alone sent request 0x%04x", received[i].opcode);
            broken(why);
        }
}

void checkAfterStep(int panelBefore, size_t sentBefore) {
    Session& s = session();
    s.server.poll(0);
    if (const char* why = panelGrabWithoutPanel()) broken(why);
    if (const char* why = holdWithoutOwner()) broken(why);
    if (const char* why = mouseOwnerWithoutOwner()) broken(why);
    if (const char* why = selectedSlotWithoutOwner()) broken(why);
    const auto& received = s.server.received();
    for (size_t i = sentBefore; i < received.size(); ++i)
        if (const char* why = requestForClosedWindow(received[i].opcode, panelBefore, s_currentPanel)) broken(why);
}

// After each input: the box answered and the open panel closed by the client's own steps;
// the way back when the client is not in play.
void backToPlay() {
    Session& s = session();
    for (int i = 0; i < 8 && (s_messageBox.m_bActive || s_currentPanel != kPanelNone); ++i) {
        int x, y;
        if (s_messageBox.m_bActive && !s_messageBox.firstFrame && x11test::findBoxButton(x, y)) clickAt(x, y);
        else if (s_currentPanel != kPanelNone) closeCurrentPanel();
        frame();
    }
    // The steps are this input's, which left the client where it stands.
    if (!inPlay() && !roadToPlay()) broken(whereTheRoadStopped("the client did not come back to play"));
    s.server.clearReceived();
}

}  // namespace

// One client plays every input of the process, and what it allocates for one input (a new
// connection, a map, a panel's pictures) is freed by a later one, so libFuzzer's check that an
// input frees what it allocated would only see the session grow: the leak check is off here.
extern "C" int __lsan_is_turned_off() { return 1; }

// The start-up and the join before the first input, outside any input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!setUp()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = session();
    // The client plays in its game folder; libFuzzer reads and writes in its own between inputs.
    if (chdir(s.dir.path().c_str()) != 0) std::abort();
    s_trace.clear();
    Reader in{data, size};
    for (int step = 0; step < kMaxSteps && !in.empty(); ++step) {
        const int panelBefore = s_currentPanel;
        const size_t sentBefore = s.server.received().size();
        const int kind = in.byte() % kPlayKindSpan;
        if (kind < kStepPress) movesStep(in, 1);
        else if (kind < kStepKey) pressStep(in);
        else if (kind < kStepPanel) keyStep(in);
        else if (kind < kStepFrame) panelStep(in);
        else if (kind < kStepTicks) frameStep(in);
        else if (kind < kStepLost) ticksStep(in);
        else if (kind == kStepLost) lostStep();
        else movesStep(in, 1 + in.byte() % 4);
        checkAfterStep(panelBefore, sentBefore);
    }
    // The way back belongs to the input that left play, so that libFuzzer keeps that one.
    backToPlay();
    if (chdir(s.startFolder.c_str()) != 0) std::abort();
    return 0;
}
