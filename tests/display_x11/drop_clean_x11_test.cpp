// The loot filter window on a real X display, from the demo data set, in the demo world: the
// window opens over the field with its wording from "dropclean_text.dat", a click on a row
// hides that item template and writes the active profile's "DC.dat" at once (the file the
// ground-item list re-reads), the loot of that template lying around the hero vanishes
// within the list's re-check of the profile file, the profile starts as "Default" with
// "DC\\active.txt" written, and pictures of the window and of the ground are left for a
// person to look at. Frames are the clock. Skips itself when Xvfb or the demo data builder
// is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/hud/drop_clean_profiles.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/keyed_text.h"
#include "client/state/ground_items.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
// The ground list re-reads the profile every 65th tick; a few frames more for the draw.
constexpr int kRecheckFrames = 65 + 5;
constexpr int kVisibleRows = 20;

enum Stage { kWaiting, kOpened, kClicked, kPicture, kVanish, kDone, kFailed };
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("drop-clean", g_stage, kFailed, 0);
int g_template = -1;
x11test::MouseHand g_hand;
// The window with the hidden row, then the ground without the row's loot.
std::string g_pictures[2];
std::string& g_picture = g_pictures[0];
std::string& g_groundPicture = g_pictures[1];

// Ground items of the template still lying; `shown` counts only those the filter lets show.
int lyingOf(int templateIndex, bool shown) {
    int n = 0;
    for (const GroundItem& item : s_groundItems.slots)
        if (item.live() && item.templateIndex == templateIndex && (!shown || !s_groundItems.isHidden(item))) ++n;
    return n;
}

// The first listed row whose template lies on the ground, -1 when none does.
int rowOfLyingTemplate() {
    const DropCleanWindow& w = s_dropCleanWindow;
    for (int r = 0; r < w.rowCount && r < kVisibleRows; ++r)
        if (w.rows[r] != kGroundMoneyTemplate && lyingOf(w.rows[r], false) > 0) return r;
    return -1;
}

// The byte of the template in the active profile's file, as a reader finds it on disk.
int fileFlag(int templateIndex) {
    std::vector<uint8_t> flags(kDropCleanFlagCapacity, 0);
    const int got = readProfileFile(s_dropCleanProfiles.m_current, flags.data(), kDropCleanFlagCapacity);
    return got > templateIndex ? flags[templateIndex] : -1;
}

void stepStage() {
    g_scene.count();
    DropCleanWindow& w = s_dropCleanWindow;
    switch (g_stage) {
    case kWaiting: {
        if (g_scene.frames < kSettleFrames || s_groundItems.liveCount == 0) return;
        openDropCleanWindow();
        if (!isDropCleanWindowOpen()) return g_scene.fail("the window did not open");
        if (std::string(findDropCleanText("DROP_CLEAN")).empty()) return g_scene.fail("the keyed texts were not loaded");
        if (std::string(s_dropCleanProfiles.m_current) != "Default") return g_scene.fail("the first profile is not Default");
        if (w.rowCount == 0) return g_scene.fail("the first category lists no item");
        const int row = rowOfLyingTemplate();
        if (row < 0) return g_scene.fail("no listed template lies on the ground");
        g_template = w.rows[row];
        if (s_dropCleanProfiles.m_flags[g_template] != 0) return g_scene.fail("a fresh profile hides an item");
        if (lyingOf(g_template, true) == 0) return g_scene.fail("the loot of the template is not shown before the click");
        // Rows start 102 pixels below the title strip.
        g_hand.click(w.x + 40, w.y + w.titleHeight + 102 + row * kDropCleanRowHeight + 8, 2);
        return g_scene.next(kOpened);
    }
    case kOpened:
        if (g_scene.frames < 4) return;
        if (s_dropCleanProfiles.m_flags[g_template] != 1) return g_scene.fail("the click did not hide the row's template");
        if (fileFlag(g_template) != 1) return g_scene.fail("the profile file does not hide the template");
        // Rest the pointer over the second row so that the picture shows the hover too.
        g_hand.x = w.x + 300;
        g_hand.y = w.y + w.titleHeight + 102 + 28;
        return g_scene.next(kClicked);
    case kClicked:
        if (g_scene.frames < 3) return;
        if (!testkit::writeRenderTargetPng(g_picture)) return g_scene.fail("the picture could not be written");
        return g_scene.next(kPicture);
    case kPicture:
        closeDropCleanWindow();
        if (isDropCleanWindowOpen()) return g_scene.fail("the window did not close");
        return g_scene.next(kVanish);
    case kVanish:
        if (lyingOf(g_template, false) == 0) return g_scene.fail("the hidden template's loot was taken off the ground");
        if (lyingOf(g_template, true) > 0) {
            if (g_scene.frames > kRecheckFrames) return g_scene.fail("the hidden template's loot still shows after the re-check");
            return;
        }
        if (g_scene.frames < 3) return;  // let a frame draw the ground without it
        if (!testkit::writeRenderTargetPng(g_groundPicture)) return g_scene.fail("the ground picture could not be written");
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The scene as the client's child plays it.
x11test::SceneScript sceneScript() {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.input = [] {
        if (g_stage != kWaiting) g_hand.apply();
    };
    return script;
}

using X11DropClean = x11test::DemoWorldOnDisplay;

TEST_F(X11DropClean, TheWindowHidesATemplateWritesTheActiveProfileAndItsLootVanishes) {
    testkit::DemoWorld world;
    world.dropLootOnEntry = true;
    testkit::serveDemoWorld(server, world);
    g_picture = testkit::failurePngPath("drop-clean-window");
    g_groundPicture = testkit::failurePngPath("drop-clean-ground");
    const int exitCode = x11test::playScriptedScene(xvfb->display(), dir.path(), server, sceneScript());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dir.read("DC/active.txt"), "Default");
    x11test::expectPictures("drop-clean", g_pictures, 2);
}

}  // namespace
