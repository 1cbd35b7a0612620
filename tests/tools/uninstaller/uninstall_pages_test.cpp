// Sweepaway's window with its two pages, clicked through with the mouse (SDL's dummy
// driver) on a generated installation.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/text_encoding.h"
#include "testkit/file_modes.h"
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
    // The window opened, "next" clicked, the removal waited for and its result box shown:
    // true when that box ended the program.
    bool removeThroughThePages() {
        if (!openUninstallerWindow()) return false;
        clickButton(530);
        s_uninstallDataPage.WaitForRemoval();
        return !uninstallerWindowStep();
    }

    testkit::UninstallSandbox box;
    std::string game = box.path("games/Dusk Vale");
};

// The frames a page is made of, drawn by the test itself into a picture of the window's
// size: what the window must show wherever the page prints no text.
struct Layer {
    int x, y, frame, scaleX;
};
std::vector<uint16_t> expectedPicture(const std::vector<Layer>& layers, int width, int height) {
    std::vector<uint16_t> picture(static_cast<size_t>(fw::dibWidthFor(width)) * height, 0);
    fw::cDRAW::SetTarget(picture.data(), fw::dibWidthFor(width), height);
    for (const Layer& l : layers) s_uninstallSprite.Put(l.x, l.y, l.frame, l.scaleX, 100, 7, 32);
    return picture;
}

// Pixels that differ between the canvas's last frame and the picture outside the rows of
// text (given as y ranges).
int differences(const std::vector<uint16_t>& picture, const std::vector<std::pair<int, int>>& textRows) {
    const fw::cUNINSTALLCANVAS* canvas = uninstallerCanvas();
    int wrong = 0;
    for (int y = 0; y < canvas->m_iHeight; ++y) {
        bool text = false;
        for (const auto& [top, bottom] : textRows) text |= y >= top && y <= bottom;
        if (text) continue;
        for (int x = 0; x < canvas->m_iWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * canvas->m_iWidth + x;
            wrong += canvas->m_hDIB[i] != picture[i];
        }
    }
    return wrong;
}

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
    EXPECT_EQ(plat::recordedMessageBoxes()[0].style, 0x40040u) << "the engine's information box";
    EXPECT_EQ(plat::recordedMessageBoxes()[0].codePage, 932);
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, testkit::kSandboxProductKey));
}

TEST_F(UninstallPages, EachTurnHandsOnOneWaitingMessageAndAQuitEndsTheLoopWithItsCode) {
    ASSERT_TRUE(openUninstallerWindow());
    plat::postMessage(uninstallerWindow(), plat::kMsgUser + 40, 0, 0);
    plat::postMessage(uninstallerWindow(), plat::kMsgUser + 40, 0, 0);
    plat::postQuitMessage(7);
    EXPECT_TRUE(uninstallerWindowStep()) << "the quit waits behind the messages posted before it";
    int turns = 1;
    while (uninstallerWindowStep() && turns < 100) ++turns;
    EXPECT_GE(turns, 2) << "one turn for each posted message";
    EXPECT_EQ(finishUninstallerWindow(), 7);
}

TEST_F(UninstallPages, CancelOnTheWelcomePageRemovesNothing) {
    const auto before = listTree(box.root());
    ASSERT_TRUE(openUninstallerWindow());
    clickButton(610);
    EXPECT_FALSE(uninstallerWindowStep());
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(listTree(box.root()), before);
}

TEST_F(UninstallPages, CancelAndYesDuringTheRemovalEndTheProgramWhereverTheRemovalIs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The removal's first step reads the desktop's folder list, which never comes: it
    // waits there for good.
    std::filesystem::create_directories(box.path("home/.config"));
    ASSERT_EQ(mkfifo(box.path("home/.config/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            if (!openUninstallerWindow()) std::_Exit(2);
            clickButton(530);  // next: the removal starts
            plat::presetMessageBoxAnswer(plat::kAnswerYes);
            clickButton(610);  // cancel, and Yes to the question
            if (plat::recordedMessageBoxes().empty() || plat::recordedMessageBoxes()[0].style != 0x40024u ||
                plat::recordedMessageBoxes()[0].codePage != 932)
                std::_Exit(3);
            finishUninstallerWindow();
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UninstallPages, ARefusedFolderIsReportedWithTheRemovalsMessage) {
    box.write("home/version.ini", "[Version]\n");
    s_uninstallOptions.target = box.home();
    const auto before = listTree(box.root());
    ASSERT_TRUE(removeThroughThePages());
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, uninstallText(3));
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "refusing to delete unsafe path: " + box.home());
    // The refused folder stays; the shortcuts and keys, which the removal still tried, are gone.
    EXPECT_EQ(testkit::withoutShortcutsAndKeys(listTree(box.root())), testkit::withoutShortcutsAndKeys(before));
    EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir"}));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, testkit::kSandboxProductKey));
}

// What the player is told when a part of the removal stays: the result box under text 3
// names the first item that stayed and why, whichever step it was.
TEST_F(UninstallPages, EachPartThatStaysIsNamedInTheResultBox) {
    const auto denied = [](const std::string& path) {
        return "cannot delete " + path + " (error " + std::to_string(EACCES) + ": " + std::strerror(EACCES) + ")";
    };
    const struct {
        const char* name;
        std::string readOnly;  // a folder made read-only before the removal
        std::string text;
    } cases[] = {
        {"the installation's parent", box.path("games"), denied(game)},
        {"the desktop", box.desktop(), denied(box.desktop() + "/DUSK VALE.desktop")},
        {"the program menu", box.programs(), denied(box.programs() + "/DUSK VALE.desktop")},
        {"the key store's folder", box.path("home/.config/duskvale"), "could not remove every registry key or shortcut"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        box.makeInstallFolder(game);
        box.registerInstallation(game);
        resetRemovalState();
        plat::clearRecordedMessageBoxes();
        ASSERT_EQ(chmod(k.readOnly.c_str(), 0555), 0);
        {
            testkit::ModesApply modes;  // the removal's thread, started inside, inherits it
            ASSERT_TRUE(removeThroughThePages());
        }
        ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, uninstallText(3));
        EXPECT_EQ(plat::recordedMessageBoxes()[0].text, k.text);
        closeUninstallerWindow();
        chmod(k.readOnly.c_str(), 0755);
    }
}

// The folder's name is a file-system name (UTF-8); the box shows game text, so the name
// reaches the player in the box's code page.
TEST_F(UninstallPages, AFolderNameInTheRemovalsMessageIsShownAsGameText) {
    box.write("games/\xe3\x83\x80\xe3\x82\xb9\xe3\x82\xaf/readme.txt", "no installation");  // ダスク
    s_uninstallOptions.target = box.path("games/\xe3\x83\x80\xe3\x82\xb9\xe3\x82\xaf");
    ASSERT_TRUE(openUninstallerWindow());
    clickButton(530);
    s_uninstallDataPage.WaitForRemoval();
    EXPECT_FALSE(uninstallerWindowStep());
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].codePage, 932);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text,
              "refusing to delete unsafe path: " + box.path("games/\x83\x5f\x83\x58\x83\x4e"));  // ダスク
}

// The key store holds game text, as the launcher and the client read it: a "Path" and a
// "Title" with Japanese names name the folder and the desktop entries that the file system
// keeps in UTF-8.
TEST_F(UninstallPages, TheKeyStoresPathAndTitleAreGameText) {
    const std::string utf8 = "\xe3\x83\x80\xe3\x82\xb9\xe3\x82\xaf";  // ダスク
    const std::string gameText = "\x83\x5f\x83\x58\x83\x4e";              // ダスク
    const std::string folder = box.path("games/" + utf8);
    box.makeInstallFolder(folder);
    box.registerInstallation(folder, utf8);  // the desktop entries are named in UTF-8
    std::string path;
    ASSERT_TRUE(plat::readString(plat::kRootCurrentUser, testkit::kSandboxProductKey, "Path", path));
    EXPECT_EQ(path, box.path("games/" + gameText));
    ASSERT_TRUE(openUninstallerWindow());
    EXPECT_EQ(s_product.installFolder, folder);
    clickButton(530);
    s_uninstallDataPage.WaitForRemoval();
    EXPECT_FALSE(uninstallerWindowStep());
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, uninstallText(10)) << plat::recordedMessageBoxes()[0].text;
    EXPECT_EQ(access(folder.c_str(), F_OK), -1);
    EXPECT_EQ(access((box.desktop() + "/" + utf8 + ".desktop").c_str(), F_OK), -1);
}

TEST_F(UninstallPages, ThePagesAreDrawnFromTheCompiledInPictures) {
    ASSERT_TRUE(openUninstallerWindow());
    const fw::cUNINSTALLCANVAS* canvas = uninstallerCanvas();
    uint16_t width = 0, height = 0;
    s_uninstallSprite.GetFrameSize(0, &width, &height);
    EXPECT_EQ(plat::clientRect(uninstallerWindow()).width(), width);
    EXPECT_EQ(plat::clientRect(uninstallerWindow()).height(), height);
    uninstallerWindowStep();
    // The welcome page: background, "next" and "cancel"; its two texts between.
    EXPECT_EQ(differences(expectedPicture({{0, 0, 0, 100}, {530, 495, 1, 100}, {610, 495, 4, 100}}, width, height),
                          {{200, 330}}),
              0);

    // "next" pressed: its pressed picture one pixel right and down.
    plat::injectMouseMove(uninstallerWindow(), 560, 505);
    uninstallerWindowStep();
    plat::injectMouseButton(uninstallerWindow(), 0, true);
    uninstallerWindowStep();
    EXPECT_EQ(differences(expectedPicture({{0, 0, 0, 100}, {531, 496, 3, 100}, {610, 495, 4, 100}}, width, height),
                          {{200, 330}}),
              0);
    plat::injectMouseButton(uninstallerWindow(), 0, false);
    uninstallerWindowStep();

    // The removal page: the two fields, the bar empty until the removal is done, then full.
    s_uninstallDataPage.WaitForRemoval();
    const std::vector<std::pair<int, int>> textRows = {{408, 424}, {461, 477}};
    for (int done : {0, 1}) {
        s_removal.progressDone = done;
        const_cast<fw::cUNINSTALLCANVAS*>(canvas)->Redraw();
        EXPECT_EQ(differences(expectedPicture({{0, 0, 0, 100},
                                               {610, 495, 4, 100},
                                               {190, 412, kFrameField, 100},
                                               {190, 465, kFrameField, 100},
                                               {191, 439, kFrameBarBack, 100},
                                               {191, 439, kFrameBarFill, done * 100}},
                                              width, height),
                              textRows),
                  0)
            << "done " << done;
    }
}

TEST_F(UninstallPages, TheErrorBoxAlsoPutsItsTextOnTheClipboardAndTellsTheWindow) {
    resetErrorBox();
    useUninstallerErrorBox();
    plat::setClipboardText("before");
    showErrorMessage("Error", "no window yet (%d)", 1);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << "without a main window nothing is shown";
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_EQ(plat::clipboardText(), "before");

    ASSERT_TRUE(openUninstallerWindow());
    static int s_told = 0;
    static plat::WindowProc s_pageProc = nullptr;
    s_told = 0;
    s_pageProc = plat::windowProc(uninstallerWindow());
    plat::setWindowProc(uninstallerWindow(), [](plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (m == plat::kMsgUser + 2) ++s_told;
        return s_pageProc(w, m, wp, lp);
    });
    showErrorMessage("Error", "cannot delete %s", "x.dat");
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "cannot delete x.dat");
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_EQ(plat::clipboardText(), "cannot delete x.dat\n");
    EXPECT_EQ(s_told, 1);
    setErrorBoxHook(nullptr);
    resetErrorBox();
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
