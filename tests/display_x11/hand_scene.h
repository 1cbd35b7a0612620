#pragma once
// A demo-world scene that a hand plays (testkit::FrameDriver), the panels it opens and the
// steps it takes through them: the stage the scene stands in and the frames it has stood
// there, the hand, the pictures it leaves for a person; the client's child that plays it with
// the relay beside the world; and the display fixtures at the scene's screen size.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/field/open_panel.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/skill_window.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace x11test {

// The hand of the scene being played: the client's child plays one scene only.
inline testkit::FrameDriver*& sceneHand() {
    static testkit::FrameDriver* hand = nullptr;
    return hand;
}

// The scene's stage lives in the test's own variable, which its script reads.
template <typename Stage>
class HandScene {
public:
    // `details` adds to the failure's line (", what 3").
    HandScene(const char* name, Stage& stage, Stage failed, int pictureCount, std::string (*details)() = nullptr)
        : pictures(static_cast<size_t>(pictureCount)), details_(details), name_(name), stage_(stage), failed_(failed) {}

    // Once a frame, before the step looks at the stage.
    void count() { ++frames; }
    void fail(const char* why) {
        std::fprintf(stderr, "%s scene: %s (stage %d, frame %d, panel %d%s)\n", name_, why, static_cast<int>(stage_),
                     s_frameCounter, s_currentPanel, details_ ? details_().c_str() : "");
        stage_ = failed_;
    }
    void next(Stage s) {
        stage_ = s;
        frames = 0;
    }
    testkit::FrameDriver& hand() {
        if (!hand_) {
            hand_ = std::make_unique<testkit::FrameDriver>(s_inputWindow);
            sceneHand() = hand_.get();
        }
        return *hand_;
    }
    // A click as a hand gives it: the pointer there, the button held three frames.
    void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(4); }
    // The stage has stood `n` frames and the hand has done all it was given.
    bool settled(int n) { return frames >= n && hand().done(); }
    // The screen as it stands, into picture n; a picture that cannot be written fails the scene.
    bool picture(int n) {
        if (testkit::writeRenderTargetPng(pictures[static_cast<size_t>(n)])) return true;
        fail("the picture could not be written");
        return false;
    }
    // An answer still awaited: the scene fails once the stage has waited `answerFrames`.
    void waitFor(const char* why) {
        if (frames > answerFrames) fail(why);
    }
    // The pictures' paths: "<prefix>-<size>-<name>" where failure pictures go.
    void namePictures(const char* size, const std::string& prefix, std::initializer_list<const char*> names) {
        size_t i = 0;
        for (const char* n : names) pictures.at(i++) = testkit::failurePngPath(prefix + "-" + size + "-" + n);
    }

    int frames = 0;
    int answerFrames = 600;
    std::vector<std::string> pictures;

private:
    std::string (*details_)();
    const char* name_;
    Stage& stage_;
    Stage failed_;
    std::unique_ptr<testkit::FrameDriver> hand_;
};

template <typename R>
void centreOf(const R& r, int& x, int& y) {
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}

// Where the skill window shows a slot of its page, in the grid or in the text list.
inline bool skillSlotPoint(int slot, int& x, int& y) {
    uint16_t listed[52];
    const int count = collectListedSkillSlots(s_skillWindow.page, listed);
    const SkillWindow& w = s_skillWindow;
    for (int i = 0; i < count; ++i) {
        if (listed[i] != slot) continue;
        if (s_clientConfig.skillPanelOption) {
            if (i >= kSkillGridCells) return false;
            x = w.x + 9 + 125 * (i % 2) + 19;
            y = w.y + 48 + 43 * (i / 2) + 18;
        } else {
            if (i >= kSkillListRows) return false;
            x = w.x + 18;
            y = w.y + 47 + 17 * i + 8;
        }
        return true;
    }
    return false;
}

namespace detail {
inline uint16_t& sceneRelayPort() {
    static uint16_t port = 0;
    return port;
}
inline void (*&sceneStarted())() {
    static void (*started)() = nullptr;
    return started;
}
}  // namespace detail

// The client's child of a hand scene: `prepare` first where given, the step in the input
// poll, the hand's moves into each frame's input after the real poll, and the client asking
// the relay (which keeps the hero's slots) on the port the test gives before the script's
// own start.
[[noreturn]] inline void runHandScene(const std::string& display, const std::string& folder, uint16_t port,
                                      uint16_t relayPort, SceneScript script, void (*prepare)()) {
    if (prepare) prepare();
    script.hook = StepHook::kPoll;
    script.input = [] {
        if (sceneHand()) sceneHand()->step();
    };
    detail::sceneRelayPort() = relayPort;
    detail::sceneStarted() = script.started;
    script.started = [] {
        s_relayServerPort = detail::sceneRelayPort();
        if (detail::sceneStarted()) detail::sceneStarted()();
    };
    runScriptedScene(display, folder, port, script);
}

// The demo world with its relay beside it, as a hand scene meets it: `change` changes the
// world before the server takes it; a test adds to the server's script before it plays.
struct RelayedWorld {
    testkit::TestServer relay;
    testkit::DemoWorld world;

    explicit RelayedWorld(testkit::TestServer& server, void (*change)(testkit::DemoWorld&) = nullptr) {
        testkit::serveDemoRelay(relay, testkit::demoRelay());
        world.relayAddress = "127.0.0.1";
        if (change) change(world);
        testkit::serveDemoWorld(server, world);
    }
};

// The display, the demo folder and the game server of a scene at one screen size, open to
// the scene's own functions; at 1219 x 897 the client is set to the large layout.
template <int width, int height>
class DemoWorldScene : public DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

    DemoWorldScene() : DemoWorldOnDisplay(width, height) {}
    void SetUp() override {
        DemoWorldOnDisplay::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && width == 1219) chooseLargeLayout(dir.path());
    }
    // The size in the pictures' names.
    static const char* size() { return width == 1219 ? "1219" : "800"; }

    // Forks the client's child to play `script` in the world (after `prepare`) and serves the
    // world and the relay until it ends; the child's exit code, -1 when it did not exit.
    int play(RelayedWorld& w, const SceneScript& script, void (*prepare)() = nullptr) {
        if (!w.relay.listening()) {
            ADD_FAILURE() << "the relay does not listen";
            return -1;
        }
        const pid_t pid = fork();
        if (pid == 0) runHandScene(xvfb->display(), dir.path(), server.port(), w.relay.port(), script, prepare);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            server.poll(2);
            w.relay.poll(2);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The session that entered the world; null when none did.
    const testkit::DemoSession* enteredSession() const {
        for (const auto& [connection, s] : server.demoSessions)
            if (s.entered) return &s;
        return nullptr;
    }
};

using SmallScene = DemoWorldScene<800, 600>;
using LargeScene = DemoWorldScene<1219, 897>;

}  // namespace x11test
