// The page: what start-up refuses, the reply's resume rules, the start button, the exit
// question, the error hand-over from the worker, and the notice.
#include <fstream>

#include "launcher/framework/sprite_set.h"
#include "launcher/notice.h"
#include "platform/fs.h"
#include "launcher/patch_query_reply.h"
#include "launcher_fixture.h"
#include "testkit/patch_server.h"

namespace {

// Drives the global s_launcherPage directly: packets go in through OnPacket, ticks are calls to
// Update, and results are read from its fields, the install folder and the recorded message boxes.
class LauncherPageTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // Init takes this folder from the key store. Tests that call OnPacket or loadNotice
        // without Init need it set here, so that the page works in the temporary installation.
        std::snprintf(s_installFolder, sizeof s_installFolder, "%s", install.c_str());
    }
    void writeProgress(int base, int next) {
        std::ofstream(install + "/patch_progress.ini")
            << "[Patch]\r\nBaseVersion=" << base << "\r\nNextVersion=" << next << "\r\n";
    }
    bool progressExists() const { return plat::fileExists(install + "/patch_progress.ini"); }
    // Builds a reply frame and hands its bytes straight to OnPacket, so no connection is involved.
    // Both numbers are narrowed to 16 bits, so versions must stay within 0 to 65535.
    void reply(int latest, int noPatch, const std::string& url = "") {
        const testkit::Frame r = testkit::buildPatchReply(static_cast<uint16_t>(latest), static_cast<uint16_t>(noPatch),
                                                          url, "");
        s_launcherPage.OnPacket(r.data());
    }
};

// The three steps get further into Init one by one: no key, then a key with a bad folder, then a
// good folder with version 0. Boxes are not cleared in between, so a count of 1 also shows that
// the earlier steps did not raise that box.
TEST_F(LauncherPageTest, StartUpRefusesMissingKeyFolderOrVersionWithItsBox) {
    // No key at all.
    EXPECT_EQ(s_launcherPage.Init(0), 0);
    EXPECT_EQ(boxesWith(launcherText(14)), 1);
    // A key whose folder cannot be entered.
    testkit::registerInstallFolder(kTestProductKey, install + "/missing");
    EXPECT_EQ(s_launcherPage.Init(0), 0);
    EXPECT_EQ(boxesWith(launcherText(15)), 1);
    // A folder without a usable version.
    testkit::writeInstallFolder(install + "/empty", 0);
    testkit::registerInstallFolder(kTestProductKey, install + "/empty");
    EXPECT_EQ(s_launcherPage.Init(0), 0);
    EXPECT_EQ(boxesWith("version.ini is missing or invalid.\nPlease reinstall Dusk Vale."), 1);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, launcherText(0));
}

// The key store's "Path" fills a 1024-byte folder buffer: a value with no room for its end
// is refused with the key's box, never cut into another folder and entered.
TEST_F(LauncherPageTest, StartUpRefusesAPathTooLongForTheFolderBuffer) {
    // A path of 1023 characters plus its terminator fills the 1024 bytes exactly, so it is
    // accepted as a path and fails only because the folder does not exist (box 15). One character
    // more leaves no room for the terminator (box 14).
    struct Case {
        size_t length;
        int box;
    } cases[] = {{1023, 15}, {1024, 14}, {1500, 14}};
    for (const Case& c : cases) {
        plat::clearRecordedMessageBoxes();
        // Put back before each case, because the 1023-character case leaves its own path in the
        // buffer and the last check compares against install.
        std::snprintf(s_installFolder, sizeof s_installFolder, "%s", install.c_str());
        // The folder, one slash and the padding add up to exactly c.length. The subtraction is
        // unsigned, so install must be shorter than the smallest length in the table.
        const std::string path = install + "/" + std::string(c.length - install.size() - 1, 'p');
        testkit::registerInstallFolder(kTestProductKey, path);
        EXPECT_EQ(s_launcherPage.Init(0), 0) << c.length;
        EXPECT_EQ(boxesWith(launcherText(c.box)), 1) << c.length;
        EXPECT_EQ(plat::recordedMessageBoxes().size(), 1u) << c.length;
        // A path that fits stays in the buffer even though Init fails afterwards; one that is
        // refused for its length leaves the former folder untouched.
        EXPECT_EQ(std::string(s_installFolder), c.box == 15 ? path : install) << c.length;
    }
}

TEST_F(LauncherPageTest, StartUpKeepsAResumePointOnlyForTheInstalledVersion) {
    testkit::registerInstallFolder(kTestProductKey, install);
    testkit::TestServer server;
    testkit::writeLauncherIni(program, "127.0.0.1", server.port());
    s_launcherPage.m_programFolder = program + "/";
    // The installed version is 100. Base 100 with next 102 means patch 101 is already applied, so
    // it is kept; next 101 is where a fresh run begins anyway, and base 99 belongs to another
    // version. A dropped point also loses its file.
    struct Case {
        int base, next;
        int resume;
    } cases[] = {{100, 102, 102}, {100, 101, 0}, {99, 103, 0}};
    for (const Case& c : cases) {
        writeProgress(c.base, c.next);
        ASSERT_EQ(s_launcherPage.Init(makeWindow()), 1);
        EXPECT_EQ(s_launcherPage.m_currentVersion, 100);
        EXPECT_EQ(s_launcherPage.m_resumeVersion, c.resume) << c.base << " " << c.next;
        EXPECT_EQ(progressExists(), c.resume != 0);
        EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherAsking);
        EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
    }
}

TEST_F(LauncherPageTest, ReplyDecidesTheWorkAndTheResumePoint) {
    // The count is latest minus current, never below 0, and 0 in no-patch mode. The number done is
    // resume minus current minus 1: with 100 installed, 102 gives 1 and 104 gives 3, the whole
    // count. 105 would give 4 of 3, so the run starts from 0 and the file is dropped.
    struct Case {
        int resume, latest, noPatch;
        int count, done, state;
        bool progressKept;
    } cases[] = {
        {0, 103, 0, 3, 0, kLauncherPatching, false},
        {102, 103, 0, 3, 1, kLauncherPatching, true},
        {104, 103, 0, 3, 3, kLauncherPatching, true},   // every archive applied, version not yet written
        {105, 103, 0, 3, 0, kLauncherPatching, false},  // outside the new range
        {102, 100, 0, 0, 0, kLauncherIdle, false},      // nothing to do: the file goes
        {102, 103, 1, 0, 0, kLauncherIdle, true},       // no-patch mode leaves it alone
        {0, 90, 0, 0, 0, kLauncherIdle, false},
        {0, 101, 1, 0, 0, kLauncherIdle, false},
    };
    for (const Case& c : cases) {
        s_launcherPage.m_currentVersion = 100;
        s_launcherPage.m_resumeVersion = c.resume;
        std::remove((install + "/patch_progress.ini").c_str());
        // With resume 0 no file is written, so a false progressKept in those rows means that the
        // reply created none.
        if (c.resume) writeProgress(100, c.resume);
        // The address is sent without its final slash; the page must add it, since file names are
        // appended directly to m_baseUrl.
        reply(c.latest, c.noPatch, "http://h/p");
        EXPECT_EQ(s_launcherPage.m_patchCount, c.count) << c.resume << " " << c.latest;
        EXPECT_EQ(s_launcherPage.m_patch.patchesDone, c.done) << c.resume << " " << c.latest;
        EXPECT_EQ(s_launcherPage.m_launcherState, c.state) << c.resume << " " << c.latest;
        EXPECT_EQ(progressExists(), c.progressKept) << c.resume << " " << c.latest;
        EXPECT_STREQ(s_launcherPage.m_baseUrl, "http://h/p/");
    }
}

TEST_F(LauncherPageTest, StartButtonOnlyAfterASuccessfulRunOutsideNoPatchMode) {
    s_launcherPage.m_buttons.Init(nullptr, 20, 0);
    s_launcherPage.m_buttons.AddButton(kButtonStart, 516, 348, 3, 4, 4, 0xFFFF, 5);
    s_launcherPage.m_buttons.DisableButton(kButtonStart);
    s_launcherPage.m_currentVersion = 100;
    // Latest equals installed, so there is nothing to patch and the page goes idle at once. Idle
    // alone must not open the button.
    reply(100, 0);
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
    EXPECT_EQ(s_launcherPage.Update(), 1);
    EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));  // the worker has not finished
    // Setting the flag changes nothing by itself; the next Update sees it and enables the button.
    s_launcherPage.m_updateSucceeded = 1;
    s_launcherPage.Update();
    EXPECT_TRUE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));

    s_launcherPage.m_buttons.DisableButton(kButtonStart);
    // The test leaves m_updateSucceeded as it was, and only the no-patch flag differs from the
    // reply above, yet the button has to stay closed.
    reply(100, 1);
    s_launcherPage.Update();
    EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
}

TEST_F(LauncherPageTest, ExitAsksOnlyWhilePatching) {
    testkit::writeLauncherSprites(program);
    fw::cSPRITE ui;
    ASSERT_TRUE(ui.Load((program + "/Launcher/launcher_ui.sd").c_str()));
    s_launcherPage.m_buttons.Init(&ui, 20, 0);
    s_launcherPage.m_buttons.AddButton(kButtonExit, 662, 348, 15, 16, 16, 0xFFFF, 17);
    // A click takes two ticks, press and release, and acts on the release. The press tick must
    // return 1; the lambda returns the release tick's result, where 0 ends the launcher. The point
    // lies 8 by 7 pixels inside the button's corner at 662, 348.
    auto click = [] {
        s_input.mouseX = 670;
        s_input.mouseY = 355;
        s_input.leftPressed = s_input.leftDown = 1;
        EXPECT_EQ(s_launcherPage.Update(), 1);
        s_input.leftPressed = s_input.leftDown = 0;
        return s_launcherPage.Update();
    };
    s_launcherPage.m_launcherState = kLauncherPatching;
    plat::presetMessageBoxAnswer(plat::kAnswerNo);
    EXPECT_EQ(click(), 1);
    EXPECT_EQ(boxesWith(launcherText(3)), 1);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, launcherText(2));
    EXPECT_EQ(plat::recordedMessageBoxes().back().style, 0x40024u);  // the topmost question
    EXPECT_EQ(plat::recordedMessageBoxes().back().codePage, 932);
    plat::presetMessageBoxAnswer(plat::kAnswerYes);
    EXPECT_EQ(click(), 0);
    s_launcherPage.m_launcherState = kLauncherIdle;
    EXPECT_EQ(click(), 0);
    // One question for the No and one for the Yes. The idle exit in between added none, so the
    // count is still 2.
    EXPECT_EQ(boxesWith(launcherText(3)), 2);
    // A press that leaves the button before the release is no click.
    s_input.mouseX = 670;
    s_input.mouseY = 355;
    s_input.leftPressed = s_input.leftDown = 1;
    s_launcherPage.Update();
    // The state is still idle, where a completed click would return 0, so the 1 below proves that
    // the release at x 10 was not taken as one.
    s_input.mouseX = 10;
    s_input.leftPressed = s_input.leftDown = 0;
    EXPECT_EQ(s_launcherPage.Update(), 1);
}

TEST_F(LauncherPageTest, WorkerErrorsAreShownOnceOnTheNextTick) {
    s_launcherPage.m_launcherState = kLauncherIdle;
    // reportError only stores the formatted text; the box appears in the following Update, and the
    // second Update must not show it again.
    s_launcherPage.reportError("SHA-256 mismatch: %s", "patch0101.nux");
    EXPECT_EQ(s_launcherPage.Update(), 1);
    EXPECT_EQ(s_launcherPage.Update(), 1);
    EXPECT_EQ(boxesWith("SHA-256 mismatch: patch0101.nux"), 1);
    // With this flag set, the tick that shows the error also returns 0 and so ends the launcher.
    s_launcherPage.m_quitAfterError = 1;
    s_launcherPage.reportError("stop");
    EXPECT_EQ(s_launcherPage.Update(), 0);
}

TEST_F(LauncherPageTest, NoticeComesFromTheServerCopyUnlessItIsAWebPage) {
    fw::createUIFonts();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadNotice reads it.
    std::ofstream(install + "/update.txt") << "local notice";
    std::string served;
    // The download seam: serves `served` as the fetched file.
    s_patchLink.downloadFile = [&](const std::string& url, std::string& file, std::string&) {
        EXPECT_EQ(url, "http://h/p/update.txt");
        file = dir.file("fetched.tmp");
        std::ofstream(file, std::ios::binary) << served;
        return true;
    };
    s_launcherPage.loadNotice();  // no base URL yet: the local copy
    EXPECT_EQ(s_launcherPage.m_noticeText, "local notice");

    // Written straight into the field, past OnPacket, so the final slash has to be given here.
    std::snprintf(s_launcherPage.m_baseUrl, sizeof s_launcherPage.m_baseUrl, "http://h/p/");
    served = "<!DOCTYPE html><p>error</p>";
    s_launcherPage.loadNotice();
    EXPECT_EQ(s_launcherPage.m_noticeText, "local notice");
    EXPECT_EQ(dir.read("game/update.txt"), "local notice");
    EXPECT_FALSE(plat::fileExists(dir.file("fetched.tmp")));

    served = "server notice\nline two";
    s_launcherPage.loadNotice();
    // An accepted notice is shown and also replaces the local copy, which makes it the text to
    // fall back on when a later download is refused.
    EXPECT_EQ(s_launcherPage.m_noticeText, served);
    EXPECT_EQ(dir.read("game/update.txt"), served);
    EXPECT_GE(s_launcherPage.m_scrollBar.m_iTotal, 2);

    // One byte over the limit refuses the download as a whole. The local copy shown instead is now
    // the last accepted server notice, no longer the first local text.
    served = std::string(kMaxNoticeBytes + 1, 'a');  // too long to be a notice
    s_launcherPage.loadNotice();
    EXPECT_EQ(s_launcherPage.m_noticeText, "server notice\nline two");
}

TEST_F(LauncherPageTest, ALongLocalNoticeIsCutAndAMissingOneLeavesOneScrollLine) {
    fw::createUIFonts();
    s_launcherPage.loadNotice();
    EXPECT_FALSE(s_launcherPage.m_hasNotice);
    EXPECT_EQ(s_launcherPage.m_scrollBar.m_iTotal, 1);
    // Unlike a download, a local file over the limit is still used: its first kMaxNoticeBytes are
    // shown and the other 50 dropped.
    std::ofstream(install + "/update.txt") << std::string(kMaxNoticeBytes + 50, 'b');
    s_launcherPage.loadNotice();
    EXPECT_EQ(s_launcherPage.m_noticeText.size(), static_cast<size_t>(kMaxNoticeBytes));
    // The tag counts even when it is not at the start, but it must be complete within the given
    // length: the four characters of the second call are not enough.
    EXPECT_TRUE(looksLikeWebPage("x<html>", 7));
    EXPECT_FALSE(looksLikeWebPage("<htm", 4));
}

TEST_F(LauncherPageTest, DownloadLinesNameTheFileItsSizesAndTheSpeed) {
    s_launcherPage.m_currentVersion = 100;
    reply(102, 0);  // two patches to apply
    s_launcherPage.m_patchStep = 1;
    DownloadProgress progress;
    progress.url = "http://host/dv/0101.nux";
    // 1.5 times 1048576 bytes, shown as 1.50MB of 3.00MB.
    progress.received = 1048576 + 524288;
    progress.total = 3 * 1048576;
    const std::string speed = std::string(launcherText(6)) + " : ";
    // Before the point stands bytesPerMs itself; after it, the last three digits of bytesPerMs *
    // 1000 / 1024 in whole numbers. For 1500 that is 1464, hence 464; for 2048 it is 2000, hence
    // 000. Zero is written without a point.
    const struct {
        int64_t bytesPerMs;
        std::string line;
    } cases[] = {
        {0, speed + "0 KB/Sec"},
        {1, speed + "1.000 KB/Sec"},     // 976 bytes a second: below one kilobyte
        {700, speed + "700.683 KB/Sec"},  // 683 KB/s
        {1500, speed + "1500.464 KB/Sec"},
        {2048, speed + "2048.000 KB/Sec"},  // 2000 KB/s
    };
    for (const auto& c : cases) {
        progress.bytesPerMs = c.bytesPerMs;
        s_launcherPage.updateProgressTexts(progress);
        EXPECT_EQ(std::string(s_launcherPage.m_speedLine), c.line) << c.bytesPerMs;
    }
    // Checked once after the loop, because the sizes, the name and the step are the same in all
    // the speed cases. The name is what follows the last slash of the URL.
    EXPECT_STREQ(s_launcherPage.m_currentFileLine, "0101.nux(1.50MB/3.00MB)");
    EXPECT_EQ(std::string(s_launcherPage.m_filesLine), std::string(launcherText(4)) + "... 1/2 files(1.50MB Received)");
}

}  // namespace
