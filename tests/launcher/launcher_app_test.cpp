// Start-up of the whole launcher, headless: command line, key choice, sprite sets, window,
// page, and the loop until the patch server has answered.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/text_log.h"
#include "launcher/framework/sprite_set.h"
#include "launcher_fixture.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/opener.h"
#include "testkit/patch_server.h"
#include "testkit/thread_starts.h"

namespace {

class LauncherAppTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        testkit::writeLauncherSprites(program);
        testkit::registerInstallFolder(kTestProductKey, install);
    }
    std::string folder() const { return program + "/"; }
    // Starts the launcher against a server that has nothing to patch, with `notice` as the
    // local notice, and runs it until the page is idle with its notice loaded and the worker
    // the reply started has ended: nothing it writes can land after the test's own steps.
    void startIdle(const std::string& notice) {
        std::ofstream(install + "/update.txt", std::ios::binary) << notice;
        testkit::writeLauncherIni(program, "127.0.0.1", server.port());
        testkit::servePatchQuery(server, testkit::buildPatchReply(100, 0, "", ""));
        ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 1);
        ASSERT_TRUE(pumpUntil(&server, [] {
            s_launcherCanvas.Idle();
            return s_launcherPage.m_launcherState == kLauncherIdle && s_launcherPage.m_hasNotice;
        }));
        ASSERT_NE(s_launcherPage.m_patchThread.m_hThread, nullptr) << "the reply starts the worker";
        s_launcherPage.joinPatchWorker();
    }
    // The waiting messages, then one idle tick.
    static void tick() {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        s_launcherCanvas.Idle();
    }
    // The mouse goes to (x, y), the left button goes down and up; a tick after each.
    static void click(int x, int y) {
        const plat::WindowId w = s_launcherCanvas.m_hWnd;
        plat::injectMouseMove(w, x, y);
        tick();
        plat::injectMouseButton(w, 0, true);
        tick();
        plat::injectMouseButton(w, 0, false);
        tick();
    }
    uint16_t pixel(int x, int y) const {
        return s_launcherCanvas.m_hDIB[static_cast<size_t>(y) * s_launcherCanvas.m_iWidth + x];
    }
    // The notice box's pixels, to see which lines it shows.
    std::vector<uint16_t> noticePixels() const {
        std::vector<uint16_t> out;
        for (int y = kNoticeY; y < kNoticeY + kNoticeHeight; ++y)
            for (int x = kNoticeX; x < kNoticeX + kNoticeWidth; ++x) out.push_back(pixel(x, y));
        return out;
    }
    testkit::TestServer server;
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
    // Centred on the primary screen.
    const plat::Rect screen = plat::primaryScreenRect(), window = plat::clientRectOnScreen(s_launcherCanvas.m_hWnd);
    ASSERT_GT(screen.width(), testkit::kLauncherWidth);
    EXPECT_EQ(window.left - screen.left, screen.right - window.right + (screen.width() - testkit::kLauncherWidth) % 2);
    EXPECT_EQ(window.top - screen.top, screen.bottom - window.bottom + (screen.height() - testkit::kLauncherHeight) % 2);
    plat::destroyWindow(s_launcherCanvas.m_hWnd);

    // At its end the launcher hands its closing banner to the older engine's debug print,
    // which keeps nothing: the launcher has no log.
    const int records = logRecordCount();
    writeLauncherClosingBanner();
    EXPECT_EQ(logRecordCount(), records);
}

TEST_F(LauncherAppTest, TheNoticeScrollsWithItsBarsArrowsTrackAndThumb) {
    std::string notice;
    for (int i = 1; i <= 40; ++i) notice += "Notice line " + std::to_string(i) + "\r\n";
    startIdle(notice);
    cSCROLLBAR& bar = s_launcherPage.m_scrollBar;
    const int visible = kNoticeHeight / (fw::s_text.lineHeight + 2);
    EXPECT_GE(bar.m_iTotal, 40);
    EXPECT_EQ(bar.m_iVisible, visible);
    EXPECT_EQ(bar.m_iPosition, 0);
    s_launcherCanvas.Redraw();
    const std::vector<uint16_t> top = noticePixels();

    const int x = kNoticeScrollX + testkit::kScrollBarWidth / 2;
    const int trackStart = kNoticeScrollY + testkit::kScrollBarWidth;
    click(x, kNoticeScrollY + 5);  // the up arrow at the top: nothing above
    EXPECT_EQ(bar.m_iPosition, 0);
    click(x, trackStart + bar.m_iTrackLength + 2 * testkit::kScrollThumbCap + 5);  // the down arrow
    EXPECT_EQ(bar.m_iPosition, 1);
    click(x, trackStart + bar.m_iTrackLength - 2);  // the track below the thumb: a page
    EXPECT_EQ(bar.m_iPosition, visible);
    s_launcherCanvas.Redraw();
    EXPECT_NE(noticePixels(), top) << "the notice shows later lines";

    // The thumb dragged far below the bar's end: the last lines.
    const plat::WindowId w = s_launcherCanvas.m_hWnd;
    const int thumbY = trackStart + bar.ThumbOffset() + testkit::kScrollThumbCap + 2;
    plat::injectMouseMove(w, x, thumbY);
    tick();
    plat::injectMouseButton(w, 0, true);
    tick();
    plat::injectMouseMove(w, x, thumbY + 300);
    tick();
    plat::injectMouseButton(w, 0, false);
    tick();
    EXPECT_EQ(bar.m_iPosition, bar.m_iTotal - visible);

    // Drawn at the end of the track, its body stretched over the whole thumb length.
    s_launcherCanvas.Redraw();
    const int length = bar.ThumbLength();
    ASSERT_GT(length, testkit::kScrollThumbBody);
    // The last row of the body; the stretch is by a whole percentage, so that row itself
    // may stay uncovered.
    const int bodyEnd = trackStart + bar.m_iTrackLength - 1 + testkit::kScrollThumbCap;
    const uint16_t body = pixel(x, bodyEnd - 1), tail = pixel(x, bodyEnd + 1);
    EXPECT_EQ(body, pixel(x, bodyEnd - length + 1));
    EXPECT_NE(body, tail);
    EXPECT_EQ(tail, pixel(x, bodyEnd + testkit::kScrollThumbCap));
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, TheNoticeBoxFrameIsABlendedOutlineWhoseCornersBlendTwice) {
    startIdle("notice");
    s_launcherCanvas.Redraw();
    // Over one flat background: the frame's sides are alike, its corners stronger, and
    // the box inside only tinted.
    const uint16_t top = pixel(300, 2), left = pixel(184, 100), inside = pixel(650, 240);
    EXPECT_EQ(top, pixel(301, 265));
    EXPECT_EQ(top, left);
    EXPECT_EQ(left, pixel(717, 100));
    EXPECT_NE(top, inside);
    for (const auto& [x, y] : {std::pair{184, 2}, std::pair{717, 2}, std::pair{184, 265}, std::pair{717, 265}})
        EXPECT_NE(pixel(x, y), top) << x << "," << y;
    EXPECT_EQ(pixel(184, 2), pixel(717, 265));
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, TheHomepageButtonOpensTheConfiguredPageWithTheDesktopsOpener) {
    // The opener: a program that writes down what it was asked to open.
    const std::string opener = dir.file("opener"), opened = dir.file("opened.txt");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > \"" << opened << ".part\" && mv \""
                          << opened << ".part\" \"" << opened << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    plat::useDesktopOpener(opener);
    // A page beside the patches, as the demo installation names it.
    std::ofstream(program + "/launcher.ini", std::ios::binary)
        << "[Server]\r\nHost=127.0.0.1\r\nPort=" << server.port() << "\r\n[Launcher]\r\nHomepage=homepage.html\r\n";
    testkit::servePatchQuery(server, testkit::buildPatchReply(100, 0, "http://127.0.0.1:9/dv", ""));
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 1);
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_launcherState == kLauncherIdle;
    }));
    // The worker the reply started may still be ending: joined before the opener forks, whose
    // child would otherwise carry a thread nobody joins.
    s_launcherPage.joinPatchWorker();
    click(200, 355);
    EXPECT_TRUE(testkit::waitUntil([&] { return plat::fileExists(opened); }));
    std::ifstream in(opened);
    const std::string asked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(asked, "1:http://127.0.0.1:9/dv/homepage.html");
    plat::useDesktopOpener("");
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

// A page beside the patches, pressed while the server has not told where they lie (here:
// a server that takes the query and never answers): there is no address to open, and the
// player is told so instead of nothing happening.
TEST_F(LauncherAppTest, AHomepageWithoutItsAddressYetIsShownInTheBox) {
    std::ofstream(program + "/launcher.ini", std::ios::binary)
        << "[Server]\r\nHost=127.0.0.1\r\nPort=" << server.port() << "\r\n[Launcher]\r\nHomepage=homepage.html\r\n";
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 1);
    ASSERT_TRUE(pumpUntil(&server, [&] {
        s_launcherCanvas.Idle();
        return server.connectionCount() == 1;
    }));
    plat::clearRecordedMessageBoxes();
    click(200, 355);
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherAsking);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, launcherText(0));
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "Could not open the homepage.\nhomepage.html");
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, EveryStepThatFailsIsShownInItsBox) {
    // An installation without its programs and a desktop whose opener cannot be started.
    const std::string noOpener = dir.file("no-opener");
    plat::useDesktopOpener(noOpener);
    std::ofstream(program + "/launcher.ini", std::ios::binary)
        << "[Server]\r\nHost=127.0.0.1\r\nPort=" << server.port()
        << "\r\n[Launcher]\r\nHomepage=http://127.0.0.1:9/home.html\r\n";
    testkit::servePatchQuery(server, testkit::buildPatchReply(100, 0, "", ""));
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 1);
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_buttons.IsEnabled(kButtonStart);
    }));
    s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is read
    const std::string native = plat::nativePath(install);
    struct Case {
        const char* step;
        int x, y;
        std::string box;
    } cases[] = {
        {"start the game", 526, 355, "Could not start the game.\n" + native + "/Dusk Vale.exe"},
        {"start the settings program", 463, 378, "Could not start the settings program.\n" + native + "/Tunebench.exe"},
        {"open the install folder", 463, 355, "Could not open the install folder.\n" + native},
        {"open the homepage", 200, 355, "Could not open the homepage.\nhttp://127.0.0.1:9/home.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        plat::clearRecordedMessageBoxes();
        click(c.x, c.y);
        std::vector<std::string> shown;
        for (const plat::RecordedBox& b : plat::recordedMessageBoxes()) {
            shown.push_back(b.text);
            EXPECT_EQ(b.caption, launcherText(0));
        }
        EXPECT_EQ(shown, std::vector<std::string>{c.box});
    }
    plat::useDesktopOpener("");
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, WhileTheMouseButtonIsHeldOnlyTheButtonPressedLightsUp) {
    startIdle("notice");
    ASSERT_TRUE(pumpUntil(&server, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_buttons.IsEnabled(kButtonStart);
    }));
    const plat::WindowId w = s_launcherCanvas.m_hWnd;
    const auto startButton = [] {
        for (const fw::PageButton& b : s_launcherPage.m_buttons.buttons())
            if (b.id == kButtonStart) return b;
        return fw::PageButton{};
    };
    struct Case {
        const char* where;
        int x, y;  // where the press begins
    } cases[] = {{"on the folder button", 463, 355}, {"outside every button", 300, 385}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        plat::injectMouseMove(w, c.x, c.y);
        tick();
        plat::injectMouseButton(w, 0, true);
        tick();
        plat::injectMouseMove(w, 526, 355);  // held, over the start button
        tick();
        EXPECT_FALSE(startButton().isHover);
        EXPECT_FALSE(startButton().isPressed);
        plat::injectMouseButton(w, 0, false);
        tick();
        EXPECT_TRUE(startButton().isHover) << "once let go, the button under the mouse lights up";
        plat::injectMouseMove(w, c.x, c.y);
        tick();
    }
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << "no press ended in a click";
    plat::destroyWindow(w);
}

TEST_F(LauncherAppTest, TheUnpackingProgressOfTheWorkerIsShownOnThePage) {
    startIdle("notice");
    // What the worker publishes while it unpacks the first of two archives, half done.
    PatchSession& work = s_launcherPage.m_patch;
    work.launcherState = kLauncherPatching;
    work.patchCount = 2;
    work.patchStep = 1;
    work.bytesDone = 3 * 1048576 + 524288;
    work.extracting = 1;
    work.extractPerMille = 500;
    work.setStatus(kInstallingTextId);
    EXPECT_EQ(s_launcherPage.Update(), 1);
    s_launcherCanvas.Redraw();
    EXPECT_STREQ(s_launcherPage.m_statusLine, launcherText(27));
    EXPECT_EQ(std::string(s_launcherPage.m_filesLine), std::string(launcherText(30)) + "... 1/2 files(3.50MB Received)");
    // The file bar (frame 2) is half of its 400 pixels, the overall bar (frame 1) a quarter.
    const uint16_t fileBar = pixel(203, 317), overallBar = pixel(203, 307);
    EXPECT_EQ(pixel(203 + 199, 317), fileBar);
    EXPECT_NE(pixel(203 + 201, 317), fileBar);
    EXPECT_EQ(pixel(203 + 99, 307), overallBar);
    EXPECT_NE(pixel(203 + 101, 307), overallBar);
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
}

TEST_F(LauncherAppTest, APatchRunWhoseWorkerCannotStartIsShownAsAFailedRun) {
    testkit::writeLauncherIni(program, "127.0.0.1", server.port());
    testkit::servePatchQuery(server, testkit::buildPatchReply(103, 0, "http://127.0.0.1:1/", ""));
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 1);
    {
        testkit::RefusedThreadStarts refused;
        ASSERT_TRUE(refused.active());
        ASSERT_TRUE(pumpUntil(&server, [] {
            s_launcherCanvas.Idle();
            return s_launcherPage.m_latestVersion == 103;
        }));
        EXPECT_EQ(s_launcherPage.m_patchThread.m_hThread, nullptr);
    }
    tick();
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
    EXPECT_EQ(s_launcherPage.m_updateFailed, 1) << "the idle line says the update failed";
    EXPECT_FALSE(s_launcherPage.m_buttons.IsEnabled(kButtonStart));
    // No clock runs on the page.
    const std::string elapsed = s_launcherPage.m_elapsedLine;
    plat::advanceManualClock(5'000'000);
    tick();
    EXPECT_EQ(s_launcherPage.m_elapsedLine, elapsed);
    // Exit leaves without asking whether to cancel a run.
    const plat::WindowId w = s_launcherCanvas.m_hWnd;
    plat::injectMouseMove(w, 670, 355);
    tick();
    plat::injectMouseButton(w, 0, true);
    tick();
    plat::injectMouseButton(w, 0, false);
    plat::Message m;
    while (plat::peekMessage(m)) plat::dispatchMessage(m);
    EXPECT_EQ(s_launcherCanvas.Idle(), 0);
    EXPECT_EQ(boxesWith(launcherText(3)), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "Could not start the update.");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, launcherText(0));
    plat::destroyWindow(w);
}

TEST_F(LauncherAppTest, AMissingSpriteSetEndsStartUpWithItsPath) {
    std::remove((program + "/Launcher/launcher_bg.sd").c_str());
    resetErrorBox();
    EXPECT_EQ(launcherAppInit("\"/opt/Startgate\"", folder()), 0);
    EXPECT_EQ(s_errorCount, 1) << "the engine's error box, which counts";
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().style, 0x40010u);
    EXPECT_EQ(plat::recordedMessageBoxes().back().codePage, 932);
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
