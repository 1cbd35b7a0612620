#pragma once
// What the scenes that watch the field share. A show scene: the stage it stands in and the
// frames it has stood there, its failure line, its pictures, the hero's attack request that
// asks the test server for the next stage, and the fixture that forks the client to play it
// and then checks what the server saw. A screen checked once: the title, the character list
// or the field played until its check has a result, and the fixture around it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/net/agent.h"
#include "engine/core/mcu.h"
#include "engine/render/render_target.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/scripted_scene.h"

namespace x11test {

constexpr uint16_t kShowCreature = 300;  // the Marsh Rat, whom the hero's attack requests name
// A show's frames at the most, the frames a stage may take before the scene fails, and the
// frames the character list shows before the player's Enter.
constexpr int kShowFrames = 6000, kShowStageFrames = 900, kShowSelectFrames = 30;
// The field walks the hero on a click only some frames after the hero joined, and the client
// keeps nothing that tells when: a scene's first click on the field waits this long.
constexpr int kFirstClickFrames = 40;

// Each demo skill by its name in the skill table loaded, into its place; false (and a line
// naming it) when one is missing.
inline bool findDemoSkills(std::initializer_list<std::pair<uint16_t*, const char*>> skills) {
    bool all = true;
    for (const auto& [id, name] : skills) {
        *id = findSkillByName(name, 0xffff, 0);
        if (*id != 0xffff) continue;
        std::fprintf(stderr, "no demo skill \"%s\"\n", name);
        all = false;
    }
    return all;
}

// The usual script of a show scene: the stage variable reaches `done` or `failed` within
// `maxFrames`, the character list shows the usual frames, and `hook` runs the step.
template <auto* stage, auto done, auto failed>
SceneScript showScript(void (*step)(), StepHook hook = StepHook::kPresent, int maxFrames = kShowFrames) {
    SceneScript s = stagedScript<stage, done, failed>(step, maxFrames, kShowSelectFrames);
    s.hook = hook;
    return s;
}

// The stage of a show scene lives in the test's own variable, which its script reads.
template <typename Stage>
class ShowScene {
public:
    // `details` adds to the failure's line ("; hero 3 of 5").
    ShowScene(const char* name, Stage& stage, Stage done, Stage failed, int stageLimit,
              std::vector<const char*> pictureNames, std::string (*details)() = nullptr)
        : stageLimit(stageLimit),
          pictures(pictureNames.size()),
          name_(name),
          stage_(stage),
          done_(done),
          failed_(failed),
          details_(details),
          names_(std::move(pictureNames)) {}

    // Once a frame, before the step looks at the stage: false once the scene has ended, or
    // failed because the stage stood longer than its limit, and while the first stage (0)
    // waits for the hero and every one of `others` to stand in the field.
    bool tick(std::initializer_list<uint16_t> others = {}) {
        if (over()) return false;
        if (++frames > stageLimit) fail("the stage took too long");
        if (over()) return false;
        return static_cast<int>(stage_) != 0 || joined(others);
    }
    bool over() const { return stage_ == done_ || stage_ == failed_; }
    void fail(const char* why) {
        std::fprintf(stderr, "%s: %s (stage %d, frame %d%s)\n", name_, why, static_cast<int>(stage_), s_frameCounter,
                     details_ ? details_().c_str() : "");
        stage_ = failed_;
    }
    void next(Stage s) {
        stage_ = s;
        frames = 0;
        pictureTaken = false;
    }
    static bool joined(std::initializer_list<uint16_t> others) {
        if (!s_pPlayerActor) return false;
        for (uint16_t id : others)
            if (!getLiveActor(id)) return false;
        return true;
    }
    // The hero's attack request, which the test server answers with its next stage.
    bool attack(uint16_t target = kShowCreature) {
        if (s_agent.sendAttackTarget(target, 0, 0, 0) == 1) return true;
        fail("the attack request was not sent");
        return false;
    }
    void picture(int n) { testkit::writeRenderTargetPng(pictures.at(static_cast<size_t>(n))); }
    // Picture n, unless the stage has taken its picture already.
    void pictureOnce(int n) {
        if (pictureTaken) return;
        picture(n);
        pictureTaken = true;
    }
    // The pictures' paths, where failure pictures go; "<prefix><name>" when a prefix is given.
    void namePictures(const std::string& prefix = "") {
        for (size_t i = 0; i < names_.size(); ++i) pictures[i] = testkit::failurePngPath(prefix + names_[i]);
    }
    const char* name() const { return name_; }
    // Lists the pictures for a person and expects each to be there.
    void expectPictures() const { x11test::expectPictures(name_, pictures.data(), static_cast<int>(pictures.size())); }

    int frames = 0;
    int stageLimit;
    bool pictureTaken = false;
    std::vector<std::string> pictures;

private:
    const char* name_;
    Stage& stage_;
    Stage done_, failed_;
    std::string (*details_)();
    std::vector<const char*> names_;
};

// The demo world on a display, where a show scene is played: the test serves the world and
// its show, then plays the client's script.
// What hits of `amount` take off a bar that stood at `before`: never its last point, since only
// the server decides a death. The hero's bar can stand low in a show: its first recompute at the
// join holds it to the maximum known before the equipment's bonuses arrive.
inline int64_t barFall(int64_t before, int64_t amount) { return std::min<int64_t>(amount, before - 1); }

class ShowOnDisplay : public DemoWorldOnDisplay {
protected:
    using DemoWorldOnDisplay::DemoWorldOnDisplay;

    // The folder's skill table, and each demo skill by its name into its place: the server
    // names the demo skills by the ids the demo skill file gives them, and the scene's child
    // has them from the test.
    void loadDemoSkills(std::initializer_list<std::pair<uint16_t*, const char*>> skills) {
        resetSkillTable();
        // Back in the test's own folder after: the scene's folder is gone once the test ends.
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
        ASSERT_TRUE(findDemoSkills(skills));
    }
    // Forks the client's child to play `script` and serves until it ends (`each` after every
    // poll, where given); the child's exit code, -1 when it did not exit.
    int play(const SceneScript& script, const std::function<void()>& each = {}) {
        return playScriptedScene(xvfb->display(), dir.path(), server, script, each);
    }
    // Serves the demo world and the test server's show of `stages` stages with the scene's
    // skills, and plays it.
    template <typename Stage, typename Skills>
    void playShow(ShowScene<Stage>& show, const SceneScript& script,
                  void (*serve)(testkit::TestServer&, const testkit::DemoWorld&, const Skills&), const Skills& skills,
                  int stages) {
        testkit::serveDemoWorld(server, world);
        serve(server, world, skills);
        playShow(show, script, stages);
    }
    // Plays a show of `stages` stages: every stage was asked for by one attack request, the
    // pictures are there and the client passed.
    template <typename Stage>
    void playShow(ShowScene<Stage>& show, const SceneScript& script, int stages) {
        show.namePictures();
        const int exitCode = play(script);
        EXPECT_EQ(countRequests(server, 0x1025), stages) << "the attack requests the server saw";
        show.expectPictures();
        EXPECT_EQ(exitCode, 0);
    }

    testkit::DemoWorld world;  // what the test serves
};

// A screen the client's child checks once: `check` runs before each present until it sets
// `result` (1 passed, 2 failed), and the frames stop there.
struct ScreenCheck {
    int result = 0;
    std::string picture;
    void (*check)() = nullptr;
    void (*realPresent)() = nullptr;
    void (*realPoll)() = nullptr;
};

inline ScreenCheck& screenCheck() {
    static ScreenCheck c;
    return c;
}

namespace detail {
inline void checkingPresent() {
    ScreenCheck& c = screenCheck();
    if (!c.result) c.check();
    c.realPresent();
}
inline bool checkPending(int maxFrames) { return !screenCheck().result && s_frameCounter < maxFrames; }
}  // namespace detail

// The check's verdict once `passed` holds, or on its `last` frame: the picture and the
// result; false while the check still waits.
inline bool screenVerdict(bool passed, bool last) {
    if (!passed && !last) return false;
    testkit::writeRenderTargetPng(screenCheck().picture);
    screenCheck().result = passed ? 1 : 2;
    return true;
}

// Puts the check in front of the real present.
inline void checkBeforePresent(void (*check)()) {
    ScreenCheck& c = screenCheck();
    c.check = check;
    c.realPresent = s_frameSteps.present;
    s_frameSteps.present = detail::checkingPresent;
}

// The child's end once the check has a result: the client's own code when it passed, 102
// otherwise. A client in the world ends itself, as a close during play would only ask the
// quit question.
[[noreturn]] inline void endScreenCheck(bool inWorld) {
    if (inWorld) {
        joinMapLoadThread();
        endClient();
    } else {
        shutdownClient(0);
    }
    const int code = clientShutdown();
    _exit(screenCheck().result == 1 ? code : 102);
}

// The client's child straight on the title (the loading mode has its own tests): `load`
// loads what the loading mode would have given the title; `check` runs before each present
// for at most `maxFrames` frames.
[[noreturn]] inline void runTitleCheck(const std::string& display, const std::string& folder, uint16_t port,
                                       bool (*load)(), void (*check)(), int maxFrames) {
    startClientOn(display, folder);
    s_loginServerPort = port;
    // In place of the loading mode: its arenas and the sets it loads.
    if (!initClientArenas(kStaticArenaSize, kDataArenaSize)) _exit(103);
    if (!load()) _exit(103);
    s_gameModeState.currentMode = kModeTitle;
    s_gameModeState.phase = kPhaseEnter;
    s_gameModeState.nextPhase = kPhaseEnter;
    checkBeforePresent(check);
    while (detail::checkPending(maxFrames)) {
        plat::Message msg;
        while (plat::peekMessage(msg)) plat::dispatchMessage(msg);
        if (!idleFrame()) break;
    }
    endScreenCheck(false);
}

// The client's child logging in as the demo account (the title needs no typing) and, after
// the character list has shown `selectFrames` frames, entering with the first character (0:
// it stays on the list); `check` runs before each present for at most `maxFrames` frames.
[[noreturn]] inline void runLoginCheck(const std::string& display, const std::string& folder, uint16_t port,
                                       int selectFrames, void (*check)(), int maxFrames) {
    static EnterOnCharacterList enter{0};
    enter = EnterOnCharacterList{selectFrames};
    ScreenCheck& c = screenCheck();
    c.check = check;
    startDemoClient(
        display, folder, port, detail::checkingPresent, &c.realPresent,
        [] {
            screenCheck().realPoll();
            enter.poll();
        },
        &c.realPoll);
    playWithDemoLogin([maxFrames] { return detail::checkPending(maxFrames); });
    std::fprintf(stderr, "ended in mode %d phase %d, frame %d\n", s_gameModeState.currentMode, s_gameModeState.phase,
                 s_frameCounter);
    endScreenCheck(s_gameModeState.currentMode == kModeInGame);
}

// Pixels in the box that are not the cleared background.
inline int drawnPixels(int left, int top, int right, int bottom) {
    const RenderTarget& t = s_renderTarget;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (x >= 0 && y >= 0 && x < t.width && y < t.height && t.pixels[y * t.width + x] != 0) ++n;
    return n;
}

// The demo world on a display, where a screen is checked once: the picture's path by its
// name, the client's child forked and the server served until it ends; the exit code is
// expected 0 and the picture there.
class ScreenOnDisplay : public DemoWorldOnDisplay {
protected:
    // The title, its sets loaded by `load` (see runTitleCheck).
    void checkTitle(const char* scene, const char* picture, bool (*load)(), void (*check)(), int maxFrames) {
        checkScreen(scene, picture, [&](const std::string& display, const std::string& folder, uint16_t port) {
            runTitleCheck(display, folder, port, load, check, maxFrames);
        });
    }
    // The login's way on (see runLoginCheck).
    void checkLogin(const char* scene, const char* picture, int selectFrames, void (*check)(), int maxFrames) {
        checkScreen(scene, picture, [&](const std::string& display, const std::string& folder, uint16_t port) {
            runLoginCheck(display, folder, port, selectFrames, check, maxFrames);
        });
    }

private:
    void checkScreen(const char* scene, const char* picture,
                     const std::function<void(const std::string&, const std::string&, uint16_t)>& run) {
        const testkit::DemoWorld world;
        testkit::serveDemoWorld(server, world);
        screenCheck().picture = testkit::failurePngPath(picture);
        const pid_t pid = fork();
        if (pid == 0) {
            run(xvfb->display(), dir.path(), server.port());
            _exit(104);  // the run ends the child itself
        }
        EXPECT_EQ(serveUntilExit(server, pid), 0);
        expectPictures(scene, &screenCheck().picture, 1);
    }
};

}  // namespace x11test
