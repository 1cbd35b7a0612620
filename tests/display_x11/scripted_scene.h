#pragma once
// A demo-world scene that the test scripts stage by stage. In the client's child process the
// scene's step runs on each frame of the running in-game scene until the scene has passed or
// failed or its frames run out; a hand on the mouse clicks where the step asks. Afterwards the
// parent counts the requests the server saw and lists the pictures left for a person.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_login.h"

namespace x11test {

// Where the step runs: in the present, after the frame's input and update; or in the input
// poll, which runs on every frame even where the frame timer skips a present on a loaded
// machine (a scene that must see each frame's effects steps there).
enum class StepHook { kPresent, kPoll };

struct SceneScript {
    void (*step)() = nullptr;        // the scene's next move
    int (*stage)() = nullptr;        // for the closing line
    bool (*finished)() = nullptr;    // passed or failed
    bool (*passed)() = nullptr;
    int maxFrames = 0;
    int selectFrames = 0;            // frames the character list shows before the Enter
    StepHook hook = StepHook::kPresent;
    void (*input)() = nullptr;       // the test's own mouse or keys, after the real poll
    void (*started)() = nullptr;     // frame steps the test puts in once the client has started
    void (*prepare)() = nullptr;     // before the client starts (the test's clock, say)
};

// The mouse of a scene: a click holds the button for a few frames, as a hand does (the
// field starts a walk on a held button's fourth frame), and the pointer rests where it
// was last put. `hold` keeps the button down until the step lets go.
struct MouseHand {
    int x = 0, y = 0;
    bool press = false;
    bool hold = false;
    int held = 0;

    void pressHere(int frames) {
        press = true;
        held = frames;
    }
    void click(int px, int py, int frames) {
        x = px;
        y = py;
        pressHere(frames);
    }
    // Into the frame's input, after the real poll.
    void apply() {
        s_leftPressed = press ? 1 : 0;
        press = false;
        s_leftDown = hold || held > 0 ? 1 : 0;
        if (held > 0) --held;
        s_mousePos = {x, y};
    }
};

// The keyboard of a scene: keys and typed text go through the window system's queue, the
// road a real keyboard and input method take, so they reach the window with the focus (an
// open edit box) and the frame's key state. A key is let go a frame after it went down, as
// both edges must reach the frame's input on their own frames.
struct KeyHand {
    int keys[2] = {0, 0};  // down now, with the modifier first
    int downFrames = 0;

    void press(int keyCode, int modifier = 0) {
        if (modifier) plat::injectKey(modifier, true);
        plat::injectKey(keyCode, true);
        keys[0] = modifier;
        keys[1] = keyCode;
        downFrames = 2;
    }
    void type(const char* utf8) { plat::injectTextInput(utf8); }
    bool idle() const { return downFrames == 0; }
    // Once per frame, after the real poll.
    void apply() {
        if (downFrames == 0 || --downFrames > 0) return;
        for (int k = 1; k >= 0; --k)
            if (keys[k]) plat::injectKey(keys[k], false);
        keys[0] = keys[1] = 0;
    }
};

namespace detail {

struct SceneHooks {
    SceneScript script;
    EnterOnCharacterList enter{0};
    void (*realPresent)() = nullptr;
    void (*realPoll)() = nullptr;
};

inline SceneHooks& sceneHooks() {
    static SceneHooks hooks;
    return hooks;
}

// Play, or the entered map while a box that came on the way in holds the switch to play:
// the player answers that box before play starts, so the scene must be able to click it.
inline bool gameRunning() {
    const GameModeState& s = s_gameModeState;
    if (s.currentMode != kModeInGame) return false;
    return s.phase == kPhaseRun || (s.phase == kPhaseFadeIn && s.nextPhase == kPhaseRun && s_messageBox.m_bActive);
}

inline void scenePoll() {
    SceneHooks& h = sceneHooks();
    h.realPoll();
    h.enter.poll();
    if (h.script.input) h.script.input();
    if (h.script.hook == StepHook::kPoll && gameRunning()) h.script.step();
}

inline void scenePresent() {
    SceneHooks& h = sceneHooks();
    if (h.script.hook == StepHook::kPresent && gameRunning()) h.script.step();
    h.realPresent();
}

}  // namespace detail

// The usual script: the scene's stage variable reaches `done` or `failed`.
template <auto* stage, auto done, auto failed>
SceneScript stagedScript(void (*step)(), int maxFrames, int selectFrames) {
    SceneScript s;
    s.step = step;
    s.stage = [] { return static_cast<int>(*stage); };
    s.finished = [] { return *stage == done || *stage == failed; };
    s.passed = [] { return *stage == done; };
    s.maxFrames = maxFrames;
    s.selectFrames = selectFrames;
    return s;
}

// The client's child: logs in as the demo account, plays the scene and exits with the
// client's own code when the scene passed, 102 when it failed or ran out of frames.
[[noreturn]] inline void runScriptedScene(const std::string& display, const std::string& folder, uint16_t port,
                                          const SceneScript& script) {
    detail::SceneHooks& h = detail::sceneHooks();
    h.script = script;
    h.enter = EnterOnCharacterList{script.selectFrames};
    if (script.prepare) script.prepare();
    startDemoClient(display, folder, port, detail::scenePresent, &h.realPresent, detail::scenePoll, &h.realPoll);
    if (script.started) script.started();
    playWithDemoLogin([] {
        const SceneScript& s = detail::sceneHooks().script;
        return !s.finished() && s_frameCounter < s.maxFrames;
    });
    std::fprintf(stderr, "ended in stage %d, mode %d, frame %d\n", script.stage(), s_gameModeState.currentMode,
                 s_frameCounter);
    joinMapLoadThread();
    // The scene ends the client itself: a close during play would only ask the quit question.
    endClient();
    const int code = clientShutdown();
    _exit(script.passed() ? code : 102);
}

// Forks the client's child to play `script` from the demo folder against the game server, and
// serves the server until the child ends (`each` after every poll, where given); the child's
// exit code, -1 when it did not exit.
inline int playScriptedScene(const std::string& display, const std::string& folder, testkit::TestServer& server,
                             const SceneScript& script, const std::function<void()>& each = {}) {
    const pid_t pid = fork();
    if (pid == 0) runScriptedScene(display, folder, server.port(), script);
    if (!each) return serveUntilExit(server, pid);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        server.poll(5);
        each();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A point on the open box's first button.
inline bool findBoxButton(int& x, int& y) {
    const TextRect& r = s_messageBox.rect;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.GetIdAt(px, py) == s_messageBox.m_buttonIds[0]) {
                x = px;
                y = py;
                return true;
            }
    return false;
}

// The requests with this number the server saw.
inline int countRequests(const testkit::TestServer& server, uint16_t opcode) {
    int n = 0;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode) ++n;
    return n;
}

// Lists the scene's pictures for a person and expects each to be there.
inline void expectPictures(const char* scene, const std::string* paths, int count) {
    for (int i = 0; i < count; ++i) {
        std::printf("%s picture: %s\n", scene, paths[i].c_str());
        EXPECT_TRUE(plat::fileExists(paths[i])) << paths[i];
    }
}

}  // namespace x11test
