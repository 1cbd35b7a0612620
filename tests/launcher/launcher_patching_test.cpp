// The whole launcher against the local servers: the patch server's reply starts the patch
// worker through the patch link, the page follows it on its ticks, and the start button
// opens once the install folder holds the newest version.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "launcher/version_files.h"
#include "tests/launcher/download_fixture.h"
#include "launcher_fixture.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/sha256.h"
#include "testkit/http_servers.h"
#include "testkit/patch_publisher.h"
#include "testkit/patch_server.h"

namespace {

class LauncherPatchingTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        testkit::writeLauncherSprites(program);
        testkit::registerInstallFolder(kTestProductKey, install);
    }
    // nginx over the published folder (no faster than bytesPerSecond when given) and the
    // patch server answering with latest and its address; false (the caller skips) when
    // nginx is not installed.
    bool startServers(int latest, int bytesPerSecond = 0) {
        web = std::make_unique<testkit::WebServer>(published.path(), bytesPerSecond);
        if (!web->installed()) return false;
        testkit::writeLauncherIni(program, "127.0.0.1", server.port());
        testkit::servePatchQuery(server, testkit::buildPatchReply(static_cast<uint16_t>(latest), 0, web->httpUrl(), ""));
        return true;
    }
    static std::string shownBoxes() {
        std::string texts;
        for (const plat::RecordedBox& b : plat::recordedMessageBoxes()) texts += "[" + b.text + "]";
        return texts;
    }
    testkit::TempDir published;
    std::unique_ptr<testkit::WebServer> web;
    testkit::TestServer server;
};

TEST_F(LauncherPatchingTest, PatchesFrom100To103AndEnablesTheStartButton) {
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101, 102, 103}, 3000));
    if (!startServers(103)) GTEST_SKIP() << "no local web server: " << web->missing();
    ASSERT_TRUE(web->ready()) << web->missing();

    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
    // Ended by the page's own state: the worker runs at its own pace.
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_buttons.IsEnabled(kButtonStart);
    })) << "state " << s_launcherPage.m_launcherState << ", boxes: " << shownBoxes();
    s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is read

    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
    EXPECT_EQ(readInstalledVersion(install, 0), 103);
    EXPECT_EQ(dir.read("game/data/v.txt"), "103");
    EXPECT_FALSE(plat::fileExists(install + "/patch_progress.ini"));
    std::vector<std::string> archives;
    for (const std::string& r : web->requests())
        if (r.find(".nux") != std::string::npos) archives.push_back(r);
    EXPECT_EQ(archives, (std::vector<std::string>{"GET /0101.nux 200", "GET /0102.nux 200", "GET /0103.nux 200"}));
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherPatchingTest, QuittingWhileAnArchiveDownloadsEndsAtOnceAndKeepsTheOldVersion) {
    // Four megabytes at 64 KB a second: a minute unless the quit stops it.
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101, 102}, 4 << 20, 'Q'));
    if (!startServers(102, 65536)) GTEST_SKIP() << "no local web server: " << web->missing();
    ASSERT_TRUE(web->ready()) << web->missing();

    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_patch.patchClient.Received() > 0;
    })) << "state " << s_launcherPage.m_launcherState;
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherPatching);
    EXPECT_TRUE(plat::fileExists(install + "/0101.nux.part"));

    // The player closes the window; the loop ends, and so does the run, with no wait on
    // the launcher's clock.
    const uint32_t quitAt = plat::tickCount();
    plat::postMessage(s_launcherCanvas.m_hWnd, plat::kMsgClose, 0, 0);
    EXPECT_EQ(runLauncherLoop(), 0);
    s_launcherPage.stopPatchRun();
    EXPECT_LT(plat::tickCount() - quitAt, 1000u);
    EXPECT_EQ(s_launcherPage.m_patchThread.m_hThread, nullptr);

    EXPECT_LT(s_launcherPage.m_patch.patchClient.Received(), 4 << 20);
    EXPECT_EQ(readInstalledVersion(install, 0), 100);
    EXPECT_FALSE(plat::fileExists(install + "/patch_progress.ini"));
    EXPECT_EQ(leftoverFiles(install), std::vector<std::string>{});
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherPatchingTest, ARunWhoseStagedLauncherCannotBeAppliedEndsAsAFailedOne) {
    // A new launcher is published; the installed one is there but cannot be run, so the
    // helper that would swap them cannot start.
    std::vector<uint8_t> newLauncher;
    ASSERT_TRUE(plat::readWholeFile("/usr/bin/touch", newLauncher));
    testkit::publishLauncher(published.path(), std::string(newLauncher.begin(), newLauncher.end()));
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101}));
    std::vector<uint8_t> oldLauncher;
    ASSERT_TRUE(plat::readWholeFile("/bin/true", oldLauncher));
    ASSERT_TRUE(plat::writeFileAtomically(install + "/Startgate.exe", oldLauncher.data(), oldLauncher.size()));
    if (!startServers(101)) GTEST_SKIP() << "no local web server: " << web->missing();
    ASSERT_TRUE(web->ready()) << web->missing();

    setLauncherProgram(install + "/Startgate.exe");  // the launcher runs from the installation
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
    ASSERT_TRUE(pumpUntil(&server, [this] {
        s_launcherCanvas.Idle();
        return boxesWith("Could not start the launcher update helper.") == 1;
    })) << "state " << s_launcherPage.m_launcherState << ", boxes: " << shownBoxes();
    s_launcherCanvas.Idle();
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
    EXPECT_EQ(s_launcherPage.m_updateFailed, 1);
    EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
    EXPECT_EQ(readInstalledVersion(install, 0), 100);
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

// Another launcher's swap holds the update lock (taken just now), so a staged launcher
// cannot be swapped in: one staged by an earlier run and found at the start, or one a run
// with nothing to patch staged. Either way the player is told and the launcher goes on as
// if nothing had been staged: the start asks the patch server it held back (and nothing
// is left to patch), or the run ends as a failed one.
TEST_F(LauncherPatchingTest, AStagedLauncherThatCannotBeSwappedInIsToldAndTheLauncherGoesOn) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile("/usr/bin/touch", bytes));
    const std::string newLauncher(bytes.begin(), bytes.end());
    ASSERT_TRUE(plat::readWholeFile("/bin/true", bytes));
    dir.write("game/Startgate.exe", std::string(bytes.begin(), bytes.end()));
    if (!startServers(100)) GTEST_SKIP() << "no local web server: " << web->missing();
    ASSERT_TRUE(web->ready()) << web->missing();
    for (const bool stagedBefore : {true, false}) {
        SCOPED_TRACE(stagedBefore ? "staged before the start" : "staged by a run with nothing to patch");
        if (stagedBefore) {
            dir.write("game/Startgate.new.exe", newLauncher);
            dir.write("game/Startgate.new.sha256", plat::sha256Hex(newLauncher.data(), newLauncher.size()) + "\r\n");
        } else {
            plat::removeFile(install + "/Startgate.new.exe");
            plat::removeFile(install + "/Startgate.new.sha256");
            testkit::publishLauncher(published.path(), newLauncher);
        }
        dir.write("game/~dv_upd.lock", "");
        std::filesystem::last_write_time(install + "/~dv_upd.lock",
                                         std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                             std::chrono::seconds(plat::calendarTime()))));
        plat::clearRecordedMessageBoxes();
        server.clearReceived();
        setLauncherProgram(install + "/Startgate.exe");
        ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
        ASSERT_TRUE(pumpUntil(&server, [] {
            s_launcherCanvas.Idle();
            return s_launcherPage.m_updateFailed || s_launcherPage.m_buttons.IsEnabled(kButtonStart);
        })) << "state " << s_launcherPage.m_launcherState << ", boxes: " << shownBoxes();
        s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is read
        s_launcherCanvas.Idle();
        EXPECT_EQ(shownBoxes(), "[The launcher update could not be applied.]");
        EXPECT_EQ(server.countOf(0x1007), 1) << "the patch server was asked";
        EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
        EXPECT_EQ(s_launcherPage.m_updateFailed, stagedBefore ? 0 : 1);
        EXPECT_EQ(s_launcherPage.m_buttons.IsEnabled(kButtonStart), stagedBefore);
        EXPECT_EQ(readInstalledVersion(install, 0), 100);
        plat::destroyWindow(s_launcherCanvas.m_hWnd);
        resetLauncherPage();
        resetLauncherApp();
    }
}

// The profile's host takes no connection and gives no answer within the connect time-out:
// the fallback text named in "launcher.ini" is fetched, and the query goes to the host it
// names, on the profile's port.
TEST_F(LauncherPatchingTest, ASilentHostTurnsTheQueryToTheHostTheFallbackTextNames) {
    published.write("fallback.txt", "\"127.0.0.1\"\r\n");
    if (!startServers(100)) GTEST_SKIP() << "no local web server: " << web->missing();
    ASSERT_TRUE(web->ready()) << web->missing();
    // The patch server listens on 127.0.0.1 only: 127.0.0.2 refuses the connection.
    dir.write("bin/launcher.ini", "[Server]\r\nHost=127.0.0.2\r\nPort=" + std::to_string(server.port()) +
                                      "\r\nFallback=" + web->httpUrl() + "fallback.txt\r\n");

    // The patch server's time-out passes on the test's own clock.
    plat::useManualClock(1'000'000);
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
    s_launcherCanvas.Idle();
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherAsking);
    plat::sleepMs(20'001);
    // Ends with the reply taken, or with the cannot-connect box of a fallback that failed.
    EXPECT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_launcherState != kLauncherAsking || !plat::recordedMessageBoxes().empty();
    }));
    EXPECT_EQ(shownBoxes(), "");
    EXPECT_NE(s_launcherPage.m_launcherState, kLauncherAsking);
    EXPECT_EQ(server.countOf(0x1007), 1);
    EXPECT_EQ(s_launcherPage.m_connectAttempts, 2);
    const std::vector<std::string> served = web->requests();
    EXPECT_NE(std::find(served.begin(), served.end(), "GET /fallback.txt 200"), served.end());
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
    plat::useSystemClock();
}

}  // namespace
