// Start-up of the whole launcher, headless: command line, key choice, sprite sets, window,
// page, and the loop until the patch server has answered.
#include <set>

#include "launcher/framework/sprite_set.h"
#include "launcher_fixture.h"
#include "platform/fs.h"
#include "testkit/patch_server.h"

namespace {

class LauncherAppTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        testkit::writeLauncherSprites(program);
        testkit::registerInstallFolder(kTestProductKey, install);
    }
    std::string folder() const { return program + "/"; }
};

TEST_F(LauncherAppTest, StartsWithTheWindowOfTheInterfaceSizeAndAsksTheServer) {
    testkit::TestServer server;
    testkit::writeLauncherIni(program, "127.0.0.1", server.port());
    testkit::servePatchQuery(server, testkit::buildPatchReply(100, 0, "", "hello"));
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\" serviceid 12", folder()), 1);
    EXPECT_EQ(s_serviceId, 12);
    EXPECT_NE(s_launcherCanvas.m_hWnd, 0u);
    EXPECT_EQ(s_launcherCanvas.m_iWidth, testkit::kLauncherWidth);
    EXPECT_EQ(s_launcherCanvas.m_iHeight, testkit::kLauncherHeight);
    EXPECT_EQ(s_launcherPage.m_state, fw::kPageActive);
    EXPECT_EQ(std::string(s_installFolder), install);
    // The window procedure carries the socket's events to the page.
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_launcherState == kLauncherIdle;
    }));
    EXPECT_STREQ(s_launcherPage.m_serverMessage, "hello");
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, AMissingSpriteSetEndsStartUpWithItsPath) {
    std::remove((program + "/Launcher/launcher_bg.sd").c_str());
    EXPECT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 0);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "launcher_bg.sd not found.\n" + folder() + "Launcher\\launcher_bg.sd");
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, launcherText(0));
}

TEST_F(LauncherAppTest, APortalInstallationStartedWithoutThePortalEndsSilently) {
    testkit::writeInstallFolder(dir.path() + "/cwd/data", 0);
    dir.write("cwd/data/japanTesSera.dat", "");
    testkit::ScopedCurrentDir here(dir.path() + "/cwd");
    EXPECT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 0);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(s_launcherCanvas.m_hWnd, 0u);
}

TEST(LauncherCommandLine, ChoosesTheKeyForPortalAndTestMode) {
    testkit::TempDir dir;
    plat::setKeyStorePath(dir.file("registry.txt"));
    struct Case {
        const char* line;
        const char* existing;  // a key present under local machine, or null
        const char* key;
        plat::KeyRoot root;
        int portal;
    } cases[] = {
        {"\"x\"", nullptr, "software\\Fenwick Softworks\\Dusk Vale", plat::kRootCurrentUser, 0},
        {"\"x\" tesserajapan a b", "software\\Fenwick Softworks\\Dusk Vale for japan tessera",
         "software\\Fenwick Softworks\\Dusk Vale for japan tessera", plat::kRootLocalMachine, 3},
        {"\"C:\\Launcher(forTest).exe\"", "software\\Fenwick Softworks\\Dusk Vale(test) for Umber",
         "software\\Fenwick Softworks\\Dusk Vale(test) for Umber", plat::kRootLocalMachine, 0},
        {"\"C:\\Launcher(forTest).exe\"", nullptr, "software\\Fenwick Softworks\\Dusk Vale(test)", plat::kRootCurrentUser, 0},
    };
    for (const Case& c : cases) {
        resetLauncherGlobals();
        std::remove(dir.file("registry.txt").c_str());
        if (c.existing) plat::writeString(plat::kRootLocalMachine, c.existing, "Path", "/x");
        ASSERT_EQ(readLauncherCommandLine(c.line), 1);
        chooseProductKey();
        EXPECT_STREQ(s_productKey, c.key) << c.line;
        EXPECT_EQ(s_registryRoot, c.root) << c.line;
        EXPECT_EQ(s_portalMode, c.portal) << c.line;
    }
    resetLauncherGlobals();
}

TEST(LauncherBackground, AlwaysOneOfTheTenFrames) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int frame = pickBackgroundFrame();
        ASSERT_GE(frame, 0);
        ASSERT_LE(frame, 9);
        seen.insert(frame);
    }
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
