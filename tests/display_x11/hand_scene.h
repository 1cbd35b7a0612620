#pragma once
// A demo-world scene that a hand plays (testkit::FrameDriver), the panels it opens and the
// steps it takes through them: the stage the scene stands in and the frames it has stood
// there, the hand, the pictures it leaves for a person; the client's child that plays it with
// the relay beside the world; and the display fixtures at the scene's screen size.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/skill_window.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/input.h"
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

// The middle of a button the group shows, where it is drawn (with the button's own offset);
// false when the group shows no such button.
inline bool buttonPoint(cBUTTONGROUP& group, int id, int& x, int& y) {
    ButtonRect r{};
    const int index = group.FindIndex(id);
    if (index < 0 || !group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    const ButtonEntry& e = group.m_pEntries[index];
    x = (r.left + r.right) / 2 + e.m_iOffsetX;
    y = (r.top + r.bottom) / 2 + e.m_iOffsetY;
    return true;
}

// The open box asks with `answer` on its first button.
inline bool boxAsks(int answer) { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == answer; }

// The client's clock for a scene (runHandScene's `prepare`): the frames advance the test's
// clock as they pace themselves, and nothing reads the machine's.
inline void useTestClock() { plat::useManualClock(1'000'000); }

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
        steadyAt_ = -2;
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
    // A button the group shows, pressed where it is drawn; false when the group shows no such
    // button.
    bool clickButton(cBUTTONGROUP& group, int id) {
        int x, y;
        if (!buttonPoint(group, id, x, y)) return false;
        clickAt(x, y);
        return true;
    }
    // The entry with this id of the open popup menu, clicked; false when the menu shows none.
    bool clickPopupEntry(int id) {
        for (int i = 0; i < s_popupMenu.m_iCount; ++i)
            if (s_popupMenu.m_pItems[i].id == id) {
                clickAt(s_popupMenu.m_iLeft + 12, s_popupMenu.RowTop(i) + 4);
                return true;
            }
        return false;
    }
    // The open box's button with this id, pressed; false when no box shows it.
    bool clickBoxButton(int id) { return s_messageBox.m_bActive && clickButton(s_messageBox.buttons, id); }
    // The open box's first button, pressed; false when it is not on the screen.
    bool clickBoxYes() { return s_messageBox.m_bActive && clickBoxButton(s_messageBox.m_buttonIds[0]); }
    // The yes of the box that asks with `answer`; false when no box asks it or its yes is not
    // on the screen.
    bool answerYes(int answer) { return boxAsks(answer) && clickBoxButton(answer); }
    // A drag as a hand makes it: the pointer at the start, the button held along six steps.
    void drag(int x0, int y0, int x1, int y1) { hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(4); }
    // The count popup of `kind` asks how many: the hand takes the count it offers with Enter.
    // False, and the scene failed with `why`, when no such popup is open.
    bool acceptCount(int kind, const char* why) {
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != kind) {
            fail(why);
            return false;
        }
        hand().key(plat::kKeyReturn, 0, 2).wait(4);
        return true;
    }
    // The stage has stood `n` frames and the hand has done all it was given.
    bool settled(int n) { return frames >= n && hand().done(); }
    // Asked on each frame on which the stage's awaited state holds: true once it has held `n`
    // frames in a row (the screen shows a state the frame after it came) and the hand is idle.
    bool steady(int n) {
        steadyRun_ = steadyAt_ == frames - 1 ? steadyRun_ + 1 : 1;
        steadyAt_ = frames;
        return steadyRun_ >= n && hand().done();
    }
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
    // `done` as it stands, failing the scene once the stage has waited `answerFrames` for it.
    bool awaited(bool done, const char* why) {
        if (!done) waitFor(why);
        return done;
    }
    // A panel the server opens: true once it is the current panel and the hand has done all
    // it was given; the scene fails once the stage has waited `answerFrames` for it.
    bool serverOpened(int panel, const char* why) { return awaited(s_currentPanel == panel, why) && hand().done(); }
    // The scene's pictures, listed for a person; each must have been written.
    void expectPictures() const { x11test::expectPictures(name_, pictures.data(), static_cast<int>(pictures.size())); }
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
    int steadyAt_ = -2, steadyRun_ = 0;
};

template <typename R>
void centreOf(const R& r, int& x, int& y) {
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}

// Bag cell `slot` of the open inventory on the screen.
inline ItemRect bagCell(int slot) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    return bagCellRect(ox, oy, slot);
}

// The first bag cell holding an item of this template; -1 when none does.
inline int bagCellOf(uint16_t templateIndex) {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->templateIndex() == templateIndex) return c;
    return -1;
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
struct SystemLines {
    std::vector<std::string> seen;
    bool tell = false;
    void (*realPrint)(const char*, uint32_t) = nullptr;
};
inline SystemLines& systemLines() {
    static SystemLines lines;
    return lines;
}
}  // namespace detail

// In the client's child, once it has started: the system lines the client prints are seen on
// their way to the log, kept and, with `tell`, each written to stderr for a failing run's
// account.
inline void watchSystemLines(bool tell) {
    detail::SystemLines& l = detail::systemLines();
    l.tell = tell;
    l.realPrint = s_netServices.printSystemMessage;
    s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
        detail::SystemLines& seen = detail::systemLines();
        seen.seen.emplace_back(text ? text : "");
        if (seen.tell) std::fprintf(stderr, "system line \"%s\" (frame %d)\n", seen.seen.back().c_str(), s_frameCounter);
        if (seen.realPrint) seen.realPrint(text, colour);
    };
}
// The last system line the client printed (with watchSystemLines on).
inline std::string lastSystemLine() {
    const std::vector<std::string>& seen = detail::systemLines().seen;
    return seen.empty() ? std::string() : seen.back();
}
// The client printed this system line (with watchSystemLines on).
inline bool printedSystemLine(const std::string& line) {
    const std::vector<std::string>& seen = detail::systemLines().seen;
    return std::find(seen.begin(), seen.end(), line) != seen.end();
}

// The client's child of a hand scene: `prepare` first where given, the step in the input
// poll, the hand's moves into each frame's input after the real poll, and the client asking
// the relay (which keeps the hero's slots) on the port the test gives (0: a world without
// one) before the script's own start.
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
        if (detail::sceneRelayPort()) s_relayServerPort = detail::sceneRelayPort();
        if (detail::sceneStarted()) detail::sceneStarted()();
    };
    runScriptedScene(display, folder, port, script);
}

// The demo world with its relay beside it, as a hand scene meets it: `change` changes the
// world before the server takes it; a test adds to the server's script before it plays.
struct RelayedWorld {
    testkit::TestServer relay;
    testkit::DemoWorld world;
    testkit::DemoRelayState* relayState = nullptr;  // what the relay heard and keeps

    explicit RelayedWorld(testkit::TestServer& server, void (*change)(testkit::DemoWorld&) = nullptr) {
        relayState = &testkit::serveDemoRelay(relay, testkit::demoRelay());
        world.relayAddress = "127.0.0.1";
        if (change) change(world);
        testkit::serveDemoWorld(server, world);
    }
};

// The demo world alone, as a scene meets it that needs no relay: `change` changes the world
// before the server takes it.
struct ServedWorld {
    testkit::DemoWorld world;

    explicit ServedWorld(testkit::TestServer& server, void (*change)(testkit::DemoWorld&) = nullptr) {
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
    // world and the relay until it ends; the child's exit code, -1 when it did not exit. Once
    // the child has ended, the server reads what the client sent before it closed, so a
    // scene's last frames need not wait for its last request to be read.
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
        server.poll(10);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same in a world served without a relay.
    int play(ServedWorld&, const SceneScript& script, void (*prepare)() = nullptr) { return play(script, prepare); }
    int play(const SceneScript& script, void (*prepare)() = nullptr) {
        const pid_t pid = fork();
        if (pid == 0) runHandScene(xvfb->display(), dir.path(), server.port(), 0, script, prepare);
        const int code = serveUntilExit(server, pid);
        server.poll(10);
        return code;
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

// A scene's test at both screen sizes: the suites `suite` (800 x 600) and `suite`Large
// (1219 x 897), each running the file's `runScene(t)`.
#define X11_SCENE_AT_BOTH_SIZES(suite, test)          \
    using suite = x11test::SmallScene;                \
    using suite##Large = x11test::LargeScene;         \
    TEST_F(suite, test) { runScene(*this); }          \
    TEST_F(suite##Large, test) { runScene(*this); }

}  // namespace x11test
