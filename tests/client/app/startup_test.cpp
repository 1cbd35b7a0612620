#include "client/app/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/field/field_map.h"
#include "client/app/text_objects.h"
#include "client/panels/game_menu.h"
#include "client/panels/panel_texts.h"
#include "engine/core/error_box.h"
#include "engine/ui/button_group.h"
#include "platform/keystore.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"

namespace {

// The start-up installs process-wide hooks and fixes the start folder, so each run gets a
// process of its own.
// errorBoxFirst: an error box is counted before the start-up runs, so the start-up ends with a
// non-zero error count (after every step, the settings read and the window made).
int runClientIn(const std::string& folder, std::string installFolder = "", bool errorBoxFirst = false) {
    if (installFolder.empty()) installFolder = folder;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(100);
        if (errorBoxFirst) showErrorMessage("Error", "a box shown while the client starts");
        // The install folder comes from the key store.
        plat::setKeyStorePath(folder + "/registry.txt");
        plat::writeString(plat::kRootCurrentUser, "software\\Fenwick Softworks\\Dusk Vale for Umber", "Path",
                          installFolder);
        char arg0[] = "DuskVale";
        char arg1[] = "--from-launcher";
        char* argv[] = {arg0, arg1, nullptr};
        clientStartup(2, argv);
        // What the desktop may do with the screen while the client's window is up, and after;
        // and whether the panels print with the client's own main and second text objects.
        std::string saver = plat::screenSaverAllowed() ? "allowed" : "held";
        const bool panelTexts = &panelMainText() == &s_mainText && &panelSecondText() == &s_secondText;
        shutdownClient(0);
        const int code = clientShutdown();
        saver += plat::screenSaverAllowed() ? " allowed" : " held";
        saver += panelTexts ? " panel-texts" : " hud-text";
        std::FILE* f = std::fopen("saver.txt", "w");
        if (f) {
            std::fputs(saver.c_str(), f);
            std::fclose(f);
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The log's build date is in the compiler's time-stamp form, day of the week first.
TEST(ClientStartup, TheBuildStampNamesTheDayOfTheWeek) {
    const struct {
        const char* date;
        const char* stamp;
    } cases[] = {{"Dec 16 2026", "Wed Dec 16 22:20:44 2026"},
                 {"Jan  1 2000", "Sat Jan  1 22:20:44 2000"},
                 {"Feb 29 2024", "Thu Feb 29 22:20:44 2024"},
                 {"Mar  1 2100", "Mon Mar  1 22:20:44 2100"}};
    for (const auto& c : cases) {
        char stamp[64];
        formatBuildStamp(c.date, "22:20:44", stamp, sizeof stamp);
        EXPECT_STREQ(stamp, c.stamp) << c.date;
    }
}

TEST(ClientStartup, ACleanRunLeavesAnEmptyResultFileAndTheLogBanners) {
    testkit::TempDir dir;
    testkit::writeTextDataFolder(dir.path(), {});
    dir.write("result.txt", "stale line from the last run\n");
    ASSERT_EQ(runClientIn(dir.path()), 0);

    EXPECT_EQ(dir.read("result.txt"), "");
    EXPECT_EQ(dir.read("saver.txt"), "held allowed panel-texts") << "no screen saver while the client's window is up";
    const std::string log = dir.read("log.txt");
    const std::string separator = "//" + std::string(104, '=') + "\r\n";
    EXPECT_EQ(log.rfind(separator, 0), 0u);
    ASSERT_GT(log.size(), 2 * separator.size());
    EXPECT_EQ(log.substr(log.size() - separator.size()), separator);
    for (const char* line : {"Application Begin Time ", "Current Time ", "[version 0.0540] [date:",
                             "************* Application Started at [", "Total Memory : ", "Avail Memory : ",
                             "************* Application Closed  at ["})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The log's header names the data version the install's "version.ini" holds, as the
// loading mode's line does: after a patch to 103 neither says the built-in 540.
TEST(ClientStartup, TheLogHeaderNamesTheVersionOfTheInstallsVersionFile) {
    testkit::TempDir dir;
    testkit::writeTextDataFolder(dir.path(), {});
    dir.write("version.ini", "[Version]\r\nValue=103\r\n");
    ASSERT_EQ(runClientIn(dir.path()), 0);
    const std::string log = dir.read("log.txt");
    // The header stands first, under the two time lines.
    const size_t header = log.find("[version ");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(log.substr(header, 23), "[version 0.0103] [date:") << log.substr(0, 400);
}

TEST(ClientStartup, AStartFolderNamedReleaseIsLeftForItsParent) {
    testkit::TempDir dir;
    dir.write("Release/keep", "");
    testkit::writeTextDataFolder(dir.path(), {});
    ASSERT_EQ(runClientIn(dir.file("Release"), dir.path()), 0);
    EXPECT_NE(dir.read("log.txt"), "");
    EXPECT_EQ(dir.read("Release/log.txt"), "");
}

}  // namespace

namespace {

TEST(ClientStartup, AStartUpThatFailsLeavesTheSettingsAlone) {
    // Without the text tables it stops before the settings are read; with an error box counted
    // it stops at its last step, after they were read.
    for (bool texts : {false, true}) {
        SCOPED_TRACE(texts);
        testkit::TempDir dir;
        if (texts) testkit::writeTextDataFolder(dir.path(), {});
        dir.write("config.cfg", "player's own settings");
        const int code = runClientIn(dir.path(), "", texts);
        EXPECT_NE(code, -1);
        if (texts) { EXPECT_EQ(code, 1); }  // the error count ended it
        EXPECT_EQ(dir.read("config.cfg"), "player's own settings");
    }
}

// A window the system will not make is reported by the window's own box alone; the start-up
// adds none of its own and ends. The run needs a process whose video never started, so the
// test runs itself again as a fresh program with a video driver that does not exist.
TEST(ClientStartup, AWindowThatCannotBeMadeShowsOnlyTheWindowsBox) {
    constexpr const char* kRunFolder = "DV_NO_WINDOW_RUN_FOLDER";
    if (const char* folder = std::getenv(kRunFolder)) _exit(runClientIn(folder));
    testkit::TempDir dir;
    testkit::writeTextDataFolder(dir.path(), {});
    const pid_t pid = fork();
    if (pid == 0) {
        // The program starts in a folder that exists (an earlier test may have removed ours).
        if (chdir(dir.path().c_str()) != 0) _exit(100);
        setenv(kRunFolder, dir.path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        execl("/proc/self/exe", "test_client_app",
              "--gtest_filter=ClientStartup.AWindowThatCannotBeMadeShowsOnlyTheWindowsBox", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string result = dir.read("result.txt");
    EXPECT_NE(result.find("Create window failed"), std::string::npos) << result;
    EXPECT_EQ(result.find("can not create the main window"), std::string::npos) << result;
}

}  // namespace

namespace {

// The shutdown lets go of the map the last scene loaded and of the shared menu buttons.
TEST(ClientStartup, TheShutdownReleasesTheMapAndTheMenuButtons) {
    testkit::TempDir dir;
    testkit::writeTextDataFolder(dir.path(), {});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(100);
        plat::setKeyStorePath(dir.file("registry.txt"));
        plat::writeString(plat::kRootCurrentUser, "software\\Fenwick Softworks\\Dusk Vale for Umber", "Path",
                          dir.path());
        char arg0[] = "DuskVale";
        char arg1[] = "--from-launcher";
        char* argv[] = {arg0, arg1, nullptr};
        if (!clientStartup(2, argv)) _exit(101);
        s_field.loadedMapSet = 3;
        s_menuButtons.InitPlain(4, 0, 0);
        endClient();
        const int released[2] = {s_field.loadedMapSet == -1, s_menuButtons.m_pEntries == nullptr};
        clientShutdown();
        _exit(write(fds[1], released, sizeof released) == sizeof released ? 0 : 102);
    }
    close(fds[1]);
    int released[2] = {-1, -1};
    const ssize_t n = read(fds[0], released, sizeof released);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof released));
    EXPECT_EQ(released[0], 1) << "the map";
    EXPECT_EQ(released[1], 1) << "the menu buttons";
}

}  // namespace
