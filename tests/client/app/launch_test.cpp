#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/app/install_folder.h"
#include "client/app/launcher_handoff.h"
#include "client/app/startup.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/wait.h"

namespace {

constexpr const char* kPrimaryKey = "software\\Fenwick Softworks\\Dusk Vale for Umber";
constexpr const char* kFallbackKey = "software\\Fenwick Softworks\\Dusk Vale";
constexpr const char* kPortalKey = "software\\Fenwick Softworks\\Dusk Vale for japan tessera";

// A stand-in program that writes its working folder and its arguments, one a line, to
// "ran.txt" in the folder it runs in, once that is complete.
void writeRecordingProgram(const testkit::TempDir& dir, const std::string& name) {
    dir.write(name, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > ran.tmp && mv ran.tmp ran.txt\n");
    chmod(dir.file(name).c_str(), 0755);
}

// The stand-in runs on its own: wait for its report.
std::string waitForReport(const testkit::TempDir& dir) {
    testkit::waitUntil([&] { return plat::fileExists(dir.file("ran.txt")); });
    return dir.read("ran.txt");
}

std::string realPath(const std::string& path) {
    char buf[4096];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

TEST(LauncherHandoff, TheTokenIsLookedForAnywhereInTheCommandLine) {
    EXPECT_EQ(startedByLauncher("DuskVale --from-launcher"), 1);
    EXPECT_EQ(startedByLauncher("DuskVale duskvaleID005alice --from-launcher x"), 1);
    EXPECT_EQ(startedByLauncher("DuskVale"), 0);
    EXPECT_EQ(startedByLauncher(nullptr), 0);
}

TEST(LauncherHandoff, WithoutTheTokenStartgateIsStartedInTheClientsFolder) {
    testkit::TempDir dir;
    writeRecordingProgram(dir, "Startgate");
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(startLauncherInstead(plat::toGamePath(dir.file("DuskVale")).c_str()), 0);
    EXPECT_EQ(waitForReport(dir), realPath(dir.path()) + "\n");
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

TEST(LauncherHandoff, AMissingStartgateAsksForAReinstall) {
    testkit::TempDir dir;
    for (bool present : {false, true}) {
        // Present but not a program: it cannot be started either.
        if (present) dir.write("Startgate", "not a program");
        plat::clearRecordedMessageBoxes();
        EXPECT_EQ(startLauncherInstead(plat::toGamePath(dir.file("DuskVale")).c_str()), 1) << "the start failed";
        ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u) << present;
        EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "Startgate.exe not found. Please reinstall.");
        EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "Dusk Vale");
        EXPECT_EQ(plat::recordedMessageBoxes()[0].style & plat::kBoxIconStop, plat::kBoxIconStop);
    }
}

// The built program, copied into a folder of its own and started there without the token:
// it starts the Startgate beside it and ends with 0, or, with none to start, shows its box and
// ends with 1, so that whatever started it sees the failure.
TEST(LauncherHandoff, TheProgramWithoutTheTokenEndsWithAFailureWhenNoStartgateStarts) {
    // The program is built beside the tests' folder: found from this test program, whatever
    // folder an earlier test left current.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string beside(self);
    beside = beside.substr(0, beside.find_last_of('/')) + "/../DuskVale";
    char built[4096];
    ASSERT_NE(realpath(beside.c_str(), built), nullptr) << beside;
    const auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "Startgate beside it" : "no Startgate");
        testkit::TempDir dir;
        const std::string program = dir.file("DuskVale");
        ASSERT_EQ(std::system(("cp " + quoted(built) + " " + quoted(program)).c_str()), 0);
        if (present) writeRecordingProgram(dir, "Startgate");
        // A box without a display is answered at once.
        const int result = std::system(("cd " + quoted(dir.path()) + " && SDL_VIDEODRIVER=dummy " + quoted(program) +
                                        " >/dev/null 2>&1")
                                           .c_str());
        ASSERT_TRUE(WIFEXITED(result));
        EXPECT_EQ(WEXITSTATUS(result), present ? 0 : 1);
        if (present) {
            EXPECT_EQ(waitForReport(dir), realPath(dir.path()) + "\n");
        }
    }
}

struct StartResult {
    int started = -1;
    int handedOver = -1;
    int windowMade = -1;
    int devPc = -1;
    int version = -1;
    int emptySlots = -1;  // character-list entries marked empty
    int boxes = -1;       // message boxes shown, the closing ones too
    char firstBox[64] = {};
};

// One start-up in a process of its own, in `folder`, with the key store in `folder`.
StartResult startIn(const testkit::TempDir& dir, const std::string& commandTail = "") {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(100);
        plat::setKeyStorePath(dir.file("registry.txt"));
        plat::clearRecordedMessageBoxes();
        std::string line = "DuskVale --from-launcher" + commandTail;
        std::vector<std::string> words;
        size_t at = 0;
        while (at < line.size()) {
            size_t end = line.find(' ', at);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        StartResult r;
        r.started = clientStartup(static_cast<int>(argv.size()), argv.data());
        r.handedOver = s_launcherHandedOver;
        r.windowMade = s_mainWindow.m_hWnd != 0;
        r.devPc = s_isDevPC;
        r.version = s_clientVersion;
        r.emptySlots = 0;
        for (const CharacterEntry& e : s_characterList) r.emptySlots += readU16LE(e.bytes + 20) == 0xFFFF;
        shutdownClient(0);
        clientShutdown();
        r.boxes = static_cast<int>(plat::recordedMessageBoxes().size());
        if (r.boxes > 0) snprintf(r.firstBox, sizeof r.firstBox, "%s", plat::recordedMessageBoxes()[0].text.c_str());
        ssize_t n = write(pipeFds[1], &r, sizeof r);
        _exit(n == sizeof r ? 0 : 1);
    }
    close(pipeFds[1]);
    StartResult r;
    ssize_t n = read(pipeFds[0], &r, sizeof r);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n == sizeof r ? r : StartResult{};
}

class InstallFolder : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setKeyStorePath(dir.file("registry.txt"));
        testkit::writeTextDataFolder(dir.path(), {});
    }
    void setPath(const char* key, const std::string& path, plat::KeyRoot root = plat::kRootCurrentUser) {
        plat::writeString(root, key, "Path", path);
    }
    testkit::TempDir dir;
};

TEST_F(InstallFolder, AMissingKeyOrPathStopsWithTheRegistryMessage) {
    struct Case {
        const char* what;
        const char* path;  // null: no key at all
    } cases[] = {{"no key", nullptr}, {"empty path", ""}};
    for (const Case& c : cases) {
        plat::deleteKey(plat::kRootCurrentUser, kPrimaryKey);
        if (c.path) setPath(kPrimaryKey, c.path);
        const StartResult r = startIn(dir);
        EXPECT_EQ(r.started, 0) << c.what;
        EXPECT_EQ(r.windowMade, 0) << c.what;
        EXPECT_NE(dir.read("result.txt").find("Dusk vale start Error!! - Can not find registry data!"),
                  std::string::npos)
            << c.what;
    }
}

TEST_F(InstallFolder, AFolderThatCannotBeEnteredStopsWithTheFolderMessage) {
    setPath(kPrimaryKey, dir.file("gone"));
    EXPECT_EQ(startIn(dir).started, 0);
    EXPECT_NE(dir.read("result.txt").find("Dusk vale start Error!! - Can not find dusk vale folder!"),
              std::string::npos);
}

TEST_F(InstallFolder, TheFallbackKeyUnderTheMachineIsTheLastPlaceLookedAt) {
    testkit::TempDir install;
    testkit::writeTextDataFolder(install.path(), {});
    install.write("version.ini", "[Version]\nValue=612\n");
    setPath(kFallbackKey, install.path(), plat::kRootLocalMachine);
    plat::writeNumber(plat::kRootLocalMachine, kFallbackKey, "isDevPC", 1);
    const StartResult r = startIn(dir);
    EXPECT_EQ(r.started, 1) << dir.read("result.txt") << install.read("log.txt");
    EXPECT_EQ(r.devPc, 1);
    EXPECT_EQ(r.version, 612);
    // The log goes into the install folder; the result file stays in the start folder.
    EXPECT_NE(install.read("log.txt"), "");
    EXPECT_TRUE(plat::fileExists(dir.file("result.txt")));
}

TEST_F(InstallFolder, ATextIsDevPcIsIgnored) {
    setPath(kPrimaryKey, dir.path());
    plat::writeString(plat::kRootCurrentUser, kPrimaryKey, "isDevPC", "1");
    const StartResult r = startIn(dir);
    EXPECT_EQ(r.started, 1) << dir.read("result.txt") << dir.read("log.txt");
    EXPECT_EQ(r.devPc, 0);
    EXPECT_EQ(r.version, 540);
    // No character is listed before the login server sends the list.
    EXPECT_EQ(r.emptySlots, 6);
}

TEST_F(InstallFolder, ThePortalMarkerLeavesOnlyThePortalKey) {
    dir.write("data/japanTesSera.dat", "");
    setPath(kPrimaryKey, dir.path());
    EXPECT_EQ(startIn(dir).started, 0);
    setPath(kPortalKey, dir.path(), plat::kRootLocalMachine);
    EXPECT_EQ(startIn(dir).started, 1);
}

TEST_F(InstallFolder, ALeftBehindLauncherReplacementIsSwappedInAndStarted) {
    setPath(kPrimaryKey, dir.path());
    dir.write("Launcher.exe", "old launcher");
    writeRecordingProgram(dir, "Launcher.exe_");
    dir.write("Dusk Vale(forTest).exe", "test build");
    const StartResult r = startIn(dir, " x duskvaleID005alice008s3cr3t!! Quillock12345");
    EXPECT_EQ(r.started, 0);
    EXPECT_EQ(r.handedOver, 1);
    EXPECT_EQ(r.windowMade, 0);
    EXPECT_EQ(r.boxes, 0);
    EXPECT_EQ(waitForReport(dir), realPath(dir.path()) + "\nduskvaleID005alice008s3cr3t!!\nQuillock12345\n");
    EXPECT_FALSE(plat::fileExists(dir.file("Launcher.exe_")));
    EXPECT_NE(dir.read("Launcher.exe"), "old launcher");
    EXPECT_FALSE(plat::fileExists(dir.file("Dusk Vale(forTest).exe")));
}

// A replacement that cannot be run is no hand-over: the start fails (main then ends with 1)
// and the player is told, where the client used to end silently as if the launcher ran.
TEST_F(InstallFolder, ALauncherReplacementThatCannotBeStartedIsAFailedStart) {
    setPath(kPrimaryKey, dir.path());
    dir.write("Launcher.exe_", "not a program");
    const StartResult r = startIn(dir, " x duskvaleID005alice008s3cr3t!!");
    EXPECT_EQ(r.started, 0);
    EXPECT_EQ(r.handedOver, 0);
    EXPECT_EQ(r.windowMade, 0);
    EXPECT_EQ(r.boxes, 1);
    EXPECT_STREQ(r.firstBox, "Can not start Launcher.exe!");
    EXPECT_NE(dir.read("result.txt").find("Can not start Launcher.exe!"), std::string::npos);
}

TEST_F(InstallFolder, APortalTokenTakesPrecedenceAndNoTokenPassesNoArguments) {
    setPath(kPrimaryKey, dir.path());
    struct Case {
        const char* tail;
        const char* args;
    } cases[] = {{" portal_duskvaleID005alice008s3cr3t!! z", "portal_duskvaleID005alice008s3cr3t!!\nz\n"},
                 {"", ""}};
    for (const Case& c : cases) {
        plat::removeFile(dir.file("ran.txt"));
        writeRecordingProgram(dir, "Launcher.exe_");
        EXPECT_EQ(startIn(dir, c.tail).handedOver, 1);
        EXPECT_EQ(waitForReport(dir), realPath(dir.path()) + "\n" + c.args) << c.tail;
    }
}

}  // namespace
