/*
 * Puts the game's globals, renderer and clock in a known state before each test and undoes the
 * view, world and renderer changes afterwards. A test hands steps or script text to loadSteps or
 * compileText, which write them to a file and let the player read it back, so the real file path
 * is exercised. It then advances the player with run and checks the drawn result with pixel. The
 * player works on shared globals, so state left over would leak into the next test.
 */
#pragma once
// A game folder for cutscene tests: a four-frame animation of two actions (its frames solid
// 8 x 8 squares standing on their point), a picture set of one 6 x 4 picture, and a screen
// to draw on. The field's view starts at (100, 50); the renderer runs RGB555.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/effects/boss_event.h"
#include "client/effects/cutscene_player.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/script_writers.h"
#include "testkit/temp_dir.h"

namespace cut {

constexpr int kWidth = 320, kHeight = 240;
// Dark grey rather than 0, so that a black fade can be told from a screen nothing was drawn on.
// The two below are pure red and pure green in RGB555.
constexpr uint16_t kBackground = 0x0421;
constexpr uint16_t kSquare = 0x7c00;   // the animation's frames
constexpr uint16_t kPicture = 0x03e0;  // the picture set's one picture
constexpr int kViewX = 100, kViewY = 50;
constexpr int kFrames = 4;
constexpr char kAnim[] = "data/event/boss.sad";
constexpr char kImages[] = "data/event/boss.smi";

class CutsceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock();
        plat::clearRecordedMessageBoxes();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        resetCutsceneGlobals();
        resetBossEvents();
        resetViewGlobals();
        s_hideWorld = 0;
        s_actorManager.reset();
        s_field.viewX = kViewX;
        s_field.viewY = kViewY;
        // The scripts name their files relative to the game folder, so the start folder has to be
        // the temporary one that receives kAnim and kImages below.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        plat::makeFolder(dir.file("data"));
        plat::makeFolder(dir.file("data/event"));
        testkit::writeFile(dir.file(kAnim), testkit::effectAnimFile(testkit::uniformEffectAnim(2, kFrames, 64)));
        testkit::SmiSpec set;
        set.images.push_back({6, 4, std::vector<uint16_t>(24, kPicture), {}});
        testkit::writeFile(dir.file(kImages), testkit::buildImageSetFile(set));
        // The target comes before the clear, which paints into it.
        setRenderTarget(screen.data(), kWidth, kHeight);
        clearScreenToColor(kBackground);
    }
    void TearDown() override {
        resetBossEvents();
        s_hideWorld = 0;
        resetViewGlobals();
        s_field.viewX = s_field.viewY = s_field.viewHalfX = s_field.viewHalfY = 0;
        s_actorManager.reset();
        resetRenderer();
    }

    // Writes the compiled steps and loads them into the player.
    int loadSteps(CutscenePlayer& p, const std::vector<CutsceneStep>& steps, int timeScale = 64) {
        const std::string path = dir.file("script.dat");
        testkit::writeFile(path, testkit::compiledScript(steps, timeScale));
        return p.load(path.c_str());
    }
    // At scale 100 the times stay as the script writes them; at 64 a time of 50 becomes 50 * 64 /
    // 100 = 32 ticks.
    int compileText(CutscenePlayer& p, const std::string& text, int timeScale = 100) {
        const std::string path = dir.file("script.txt");
        testkit::writeFile(path, testkit::Bytes(text.begin(), text.end()));
        return p.compileScript(path.c_str(), timeScale);
    }
    static void run(CutscenePlayer& p, int ticks) {
        for (int i = 0; i < ticks; ++i) p.update();
    }
    uint16_t pixel(int x, int y) const { return screen[static_cast<size_t>(y) * kWidth + x]; }

    testkit::TempDir dir;
    // The renderer gets this buffer's raw pointer in SetUp, so a test must not resize it.
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, kBackground);
};

}  // namespace cut
