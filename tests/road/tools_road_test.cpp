// The two small programs beside the game, on the demo installation: Tunebench's dialog and
// Sweepaway's pages show every text inside their window, none over another.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_flavour.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/uninstall_install.h"
#include "tests/road/demo_install.h"
#include "tests/road/seen_texts.h"
#include "tools/settings/config_window.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_window.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

// The recorded texts, the screen label, the clock, the input and the fonts are shared by the whole
// process, so each test starts from a reset and hands back a reset state.
class RoadTools : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock();
        resetInputSnapshot();
        plat::resetInput();
        roadtest::seenTexts().clear();
        plat::observeDrawnText(roadtest::recordDrawnText);
    }
    void TearDown() override {
        // The observer is removed first, so nothing the following resets do can reach the
        // recording.
        plat::observeDrawnText(nullptr);
        roadtest::currentScreen().clear();
        fw::resetTextOutput();
        plat::resetFonts();
        plat::useSystemClock();
        resetEngineFlavour();
    }
    // Covers everything recorded since SetUp, so call it after the last step. The offenders are
    // joined into one string and compared with "", which makes a failure print them.
    void expectEveryTextApartAndInside() {
        EXPECT_EQ(roadtest::joinLines(roadtest::misplacedTexts(roadtest::seenTexts())), "");
        EXPECT_EQ(roadtest::joinLines(roadtest::overlappingTexts(roadtest::seenTexts())), "");
    }
};

TEST_F(RoadTools, TunebenchShowsItsLabelsBesideTheirExplanations) {
    setEngineFlavour(EngineFlavour::Settings);
    testkit::TempDir dir;
    ASSERT_TRUE(roadtest::buildDemoInstall(dir.path()));
    ConfigDialogWindow dialog;
    ASSERT_TRUE(dialog.open(dir.path()));
    // Label and frame number are set before the step that draws, because each recorded text
    // carries the screen it was seen on.
    roadtest::currentScreen() = "Tunebench";
    ++roadtest::currentFrame();
    dialog.step();
    dialog.close();
    // An empty recording would pass both layout checks, so this lower bound proves that the dialog
    // drew its texts.
    EXPECT_GE(roadtest::seenTexts().size(), 14u);  // two group boxes, nine labels, the explanations
    expectEveryTextApartAndInside();
}

TEST_F(RoadTools, SweepawayShowsBothPagesWithEveryTextInPlace) {
    setEngineFlavour(EngineFlavour::Legacy);
    plat::clearRecordedMessageBoxes();
    testkit::UninstallSandbox box;
    const std::string game = box.path("games/Dusk Vale");
    ASSERT_TRUE(roadtest::buildDemoInstall(game));
    box.registerInstallation(game);
    // These resets come before the folders are filled in below; resetting the place afterwards
    // would undo them.
    resetUninstallOptions();
    resetUninstallerPlace();
    resetProduct();
    resetRemovalState();
    s_uninstallerPlace.firstFolder = s_uninstallerPlace.programFolder = "/nowhere";
    s_uninstallerPlace.startFolder = box.root();
    ASSERT_TRUE(openUninstallerWindow());
    roadtest::currentScreen() = "Sweepaway welcome";
    ++roadtest::currentFrame();
    uninstallerWindowStep();
    // Next: the removal page shows its progress until the removal reports.
    plat::injectMouseMove(uninstallerWindow(), 530 + 30, 495 + 10);
    // Move, press and release are each followed by a step of their own, so the window meets them
    // one after another. The pointer is at (560, 505), 30 right of and 10 below (530, 495).
    uninstallerWindowStep();
    plat::injectMouseButton(uninstallerWindow(), 0, true);
    uninstallerWindowStep();
    plat::injectMouseButton(uninstallerWindow(), 0, false);
    // The release is injected but not yet handled. Changing the label now files whatever the next
    // step draws under the removal page.
    roadtest::currentScreen() = "Sweepaway removal";
    for (int i = 0; i < 3; ++i) {
        ++roadtest::currentFrame();
        uninstallerWindowStep();
    }
    // Three frames of the page are recorded before this wait. The loop after it then steps the
    // window until it reports its end by returning false.
    s_uninstallDataPage.WaitForRemoval();
    ++roadtest::currentFrame();
    while (uninstallerWindowStep()) ++roadtest::currentFrame();
    closeUninstallerWindow();
    // Both labels must have at least one text, or a page that drew nothing would pass the layout
    // checks unnoticed.
    bool welcome = false, removal = false;
    for (const roadtest::SeenText& s : roadtest::seenTexts()) {
        welcome = welcome || s.screen == "Sweepaway welcome";
        removal = removal || s.screen == "Sweepaway removal";
    }
    EXPECT_TRUE(welcome);
    EXPECT_TRUE(removal);
    expectEveryTextApartAndInside();
}

}  // namespace
