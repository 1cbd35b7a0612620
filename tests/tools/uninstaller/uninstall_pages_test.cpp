// Sweepaway's window with its two pages, clicked through with the mouse (SDL's dummy
// driver) on a generated installation.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/engine_flavour.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/text_encoding.h"
#include "testkit/uninstall_install.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_text.h"
#include "tools/uninstaller/uninstall_window.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

using testkit::listTree;

class UninstallPages : public ::testing::Test {
protected:
    void SetUp() override {
        setEngineFlavour(EngineFlavour::Legacy);
        plat::useManualClock();
        resetInputSnapshot();
        plat::resetInput();
        resetUninstallOptions();
        resetUninstallerPlace();
        resetProduct();
        resetRemovalState();
        plat::clearRecordedMessageBoxes();
        s_uninstallerPlace.firstFolder = s_uninstallerPlace.programFolder = "/nowhere";
        s_uninstallerPlace.startFolder = box.root();
        box.makeInstallFolder(game);
        box.registerInstallation(game);
    }
    void TearDown() override {
        closeUninstallerWindow();
        fw::resetTextOutput();
        plat::resetFonts();
    }
    // A press and a release over a page button.
    void clickButton(int x) {
        plat::injectMouseMove(uninstallerWindow(), x + 30, 495 + 10);
        uninstallerWindowStep();
        plat::injectMouseButton(uninstallerWindow(), 0, true);
        uninstallerWindowStep();
        plat::injectMouseButton(uninstallerWindow(), 0, false);
        uninstallerWindowStep();
    }

    testkit::UninstallSandbox box;
    std::string game = box.path("games/Dusk Vale");
};

TEST_F(UninstallPages, NextRemovesTheInstallationAndReportsItDone) {
    ASSERT_TRUE(openUninstallerWindow());
    EXPECT_EQ(s_product.installFolder, game);
    clickButton(530);
    s_uninstallDataPage.WaitForRemoval();
    EXPECT_EQ(s_removal.progressDone.load(), 1);
    EXPECT_FALSE(uninstallerWindowStep()) << "the result box ends the program";
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, uninstallText(9));
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, uninstallText(10));
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, testkit::kSandboxProductKey));
}

TEST_F(UninstallPages, CancelOnTheWelcomePageRemovesNothing) {
    const auto before = listTree(box.root());
    ASSERT_TRUE(openUninstallerWindow());
    clickButton(610);
    EXPECT_FALSE(uninstallerWindowStep());
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(listTree(box.root()), before);
}

TEST_F(UninstallPages, ARefusedFolderIsReportedWithTheRemovalsMessage) {
    box.write("home/version.ini", "[Version]\n");
    s_uninstallOptions.target = box.home();
    const auto before = listTree(box.root());
    ASSERT_TRUE(openUninstallerWindow());
    clickButton(530);
    s_uninstallDataPage.WaitForRemoval();
    EXPECT_FALSE(uninstallerWindowStep());
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, uninstallText(3));
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "refusing to delete unsafe path: " + box.home());
    EXPECT_EQ(listTree(box.root()), before);
}

TEST(UninstallText, TheTextsAreTheShiftJisOfTheirWords) {
    const struct {
        int index;
        const char* words;
    } cases[] = {
        {9, "\xe5\x89\x8a\xe9\x99\xa4\xe5\xae\x8c\xe4\xba\x86"},  // 削除完了
        {7, "\xe5\x89\x8a\xe9\x99\xa4\xe4\xb8\xad\xe6\xad\xa2"},  // 削除中止
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::toUtf8(uninstallText(c.index), 932), c.words) << c.index;
    }
    EXPECT_EQ(uninstallTextWithName(0), "Dusk Vale \x8d\xed\x8f\x9c");
}

}  // namespace
