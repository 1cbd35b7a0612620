// Startgate on the demo installation and the demo patches, as the road runs it: the
// launcher's pictures come from the data builder (every frame the page asks for exists),
// it asks the patch server, downloads, checks and unpacks 101-103 from a real web server,
// records 103 and opens its start button, with every text of its page in place. With a
// wrong hash in the manifest it stops at the first patch with its message, says that the
// update failed, and the installation stays at 100.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/framework/sprite_set.h"
#include "launcher/version_files.h"
#include "platform/fs.h"
#include "testkit/http_servers.h"
#include "testkit/patch_server.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/road/demo_install.h"
#include "tests/road/seen_texts.h"

namespace {

class RoadLauncher : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The launcher is installed in the game folder, beside its pictures.
        program = install;
        ASSERT_TRUE(roadtest::buildDemoInstall(install));
        testkit::registerInstallFolder(kTestProductKey, install);
        ASSERT_TRUE(databuild::publishDemoPatches(published.path(), demoSourceFolder()));
        roadtest::seenTexts().clear();
        plat::observeDrawnText(roadtest::recordDrawnText);
    }
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        roadtest::currentScreen().clear();
        LauncherTest::TearDown();
    }

    // Starts the launcher against the published folder and plays its ticks until the
    // patching has ended (the page is idle again), recording the page's texts.
    bool patch(testkit::WebServer& web, testkit::TestServer& server) {
        // The demo installation's own "launcher.ini", pointed at this run's patch server.
        std::string ini = dir.read("game/launcher.ini");
        const std::string demoPort = "Port=" + std::to_string(testkit::kDemoPatchPort);
        const size_t port = ini.find(demoPort);
        if (port == std::string::npos) return false;
        ini.replace(port, demoPort.size(), "Port=" + std::to_string(server.port()));
        dir.write("game/launcher.ini", ini);
        testkit::servePatchQuery(server, testkit::buildPatchReply(103, 0, web.httpUrl(), "All worlds are open."));
        if (launcherAppInit("\"/opt/Startgate\"", program + "/") != 1) return false;
        roadtest::currentScreen() = "launcher page";
        bool patching = false;
        // Ended by the page's own state: the worker runs at its own pace.
        pumpUntil(&server, [&] {
            ++roadtest::currentFrame();
            s_launcherCanvas.Idle();
            patching = patching || s_launcherPage.m_launcherState == kLauncherPatching;
            // The end: the start button opened, or the worker's error was shown.
            return patching && s_launcherPage.m_launcherState == kLauncherIdle &&
                   (s_launcherPage.m_buttons.IsEnabled(kButtonStart) || !plat::recordedMessageBoxes().empty());
        });
        s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is read
        return patching && s_launcherPage.m_launcherState == kLauncherIdle;
    }

    // A few more ticks, so that what the worker left is drawn and shown.
    void settle(testkit::TestServer& server) {
        for (int i = 0; i < 5; ++i) {
            int turns = 0;
            pumpUntil(&server, [&turns] { return ++turns > 120; });
            ++roadtest::currentFrame();
            s_launcherCanvas.Idle();
        }
    }

    testkit::TempDir published;
};

TEST_F(RoadLauncher, PatchesTheDemoInstallationTo103WithEveryPictureAndTextInPlace) {
    // A slow line, so that the page draws its progress while the patches arrive.
    testkit::WebServer web(published.path(), 2000);
    if (!web.ready()) GTEST_SKIP() << "no local web server: " << web.missing();
    testkit::TestServer server;
    ASSERT_TRUE(patch(web, server));
    settle(server);

    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(readInstalledVersion(install, 0), 103);
    EXPECT_TRUE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
    EXPECT_EQ(dir.read("game/update.txt"), published.read("update.txt"));
    // The homepage button's page is one the web server serves.
    EXPECT_EQ(s_launcherPage.homepageAddress(), web.httpUrl() + "homepage.html");
    EXPECT_FALSE(published.read("homepage.html").empty());
    // Every frame the page draws is in its picture sets, as a picture of its own.
    const uint16_t window[2] = {static_cast<uint16_t>(s_launcherCanvas.m_iWidth),
                                static_cast<uint16_t>(s_launcherCanvas.m_iHeight)};
    EXPECT_EQ(window[0], 720);
    EXPECT_EQ(window[1], 400);
    std::vector<int> frames = {0, 1, 2};
    for (const fw::PageButton& b : s_launcherPage.m_buttons.buttons())
        frames.insert(frames.end(), {b.normal, b.hover, b.pressed, b.disabled});
    for (int frame : frames) {
        uint16_t w = 0, h = 0;
        EXPECT_TRUE(s_launcherUiSprite.GetFrameSize(frame, &w, &h) && w > 1 && h > 1) << "interface frame " << frame;
    }
    for (int frame = 0; frame < 10; ++frame) {
        uint16_t w = 0, h = 0;
        EXPECT_TRUE(s_launcherBgSprite.GetFrameSize(frame, &w, &h) && w == window[0] && h == window[1])
            << "background " << frame;
    }
    // The page showed its progress and its end, every text inside the window and apart.
    bool progress = false, done = false;
    for (const roadtest::SeenText& s : roadtest::seenTexts()) {
        progress = progress || s.text.find("files(") != std::string::npos;
        done = done || s.text == launcherText(23);
    }
    EXPECT_TRUE(progress);
    EXPECT_TRUE(done);
    EXPECT_EQ(roadtest::joinLines(roadtest::misplacedTexts(roadtest::seenTexts())), "");
    EXPECT_EQ(roadtest::joinLines(roadtest::overlappingTexts(roadtest::seenTexts())), "");
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(RoadLauncher, AWrongHashStopsAtTheFirstPatchWithItsMessageAndKeeps100) {
    // The manifest's hash of 0101.nux, every digit turned.
    std::string manifest = published.read("manifest.txt");
    const size_t line = manifest.find("\n101 ");
    ASSERT_NE(line, std::string::npos);
    const size_t hash = manifest.find(' ', manifest.find(' ', line + 1) + 1) + 1;
    for (size_t i = hash; i < hash + 64; ++i) manifest[i] = manifest[i] == '0' ? '1' : '0';
    published.write("manifest.txt", manifest);
    testkit::WebServer web(published.path());
    if (!web.ready()) GTEST_SKIP() << "no local web server: " << web.missing();
    testkit::TestServer server;
    ASSERT_TRUE(patch(web, server));
    settle(server);

    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, launcherText(0));
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text.rfind("Could not download 0101.nux.", 0), 0u)
        << plat::recordedMessageBoxes()[0].text;
    EXPECT_EQ(readInstalledVersion(install, 0), 100);
    EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
    // Behind the box the page says that the update failed, never that it completed.
    bool failed = false;
    for (const roadtest::SeenText& s : roadtest::seenTexts()) {
        EXPECT_NE(s.text, launcherText(23));
        failed = failed || s.text == launcherText(kUpdateFailedTextId);
    }
    EXPECT_TRUE(failed);
    for (const std::string& r : web.requests()) EXPECT_EQ(r.find("/0102.nux"), std::string::npos) << r;
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

}  // namespace
