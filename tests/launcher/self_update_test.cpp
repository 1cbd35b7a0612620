/*
 * Runs the launcher's self-update against real files and real processes, from the published
 * package to the swapped program. A check downloads and stages the new launcher, applying starts a
 * helper, and the helper's finishing step swaps the staged program in or restores the old one. The
 * steps share nothing but files in the install folder: the staged program and its hash, the lock,
 * the rejected program and the error text. Each new session therefore plays a fresh start of the
 * launcher. System programs such as sleep and true stand in for launchers, because their arguments
 * decide whether they stay up or end at once.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>

#include "launcher/patch_worker.h"
#include "launcher/self_update.h"
#include "platform/fs.h"
#include "platform/path_guard.h"
#include "platform/process_query.h"
#include "platform/sha256.h"
#include "testkit/wait.h"
#include "tests/launcher/download_fixture.h"

namespace {

std::string readFile(const std::string& path) {
    // Bytes are copied as they are, zeros included, so whole programs can be compared and hashed
    // as strings.
    std::vector<uint8_t> bytes;
    plat::readWholeFile(path, bytes);
    return {bytes.begin(), bytes.end()};
}

// A program that records that it ran: it makes the file its argument names.
std::string touchProgram() { return readFile("/usr/bin/touch"); }

// Waits for another process to make a file.
bool waitForFile(const std::string& path) {
    return testkit::waitUntil([&] { return plat::fileExists(path); });
}

class SelfUpdateTest : public DownloadTest {
protected:
    // The base set-up comes first because the install folder is written to right after it. The old
    // launcher's bytes are kept so that a test can prove Startgate.exe was left alone.
    void SetUp() override {
        DownloadTest::SetUp();
        oldLauncher = readFile("/bin/true");
        install.write("Startgate.exe", oldLauncher);
    }
    // Current and latest version are both 100, so no data patch waits and a test sees the launcher
    // update alone; a test that wants patches raises latestVersion itself. The base URL stays
    // empty until the test has started its web server, so a session that needs downloads must be
    // made after that.
    std::unique_ptr<PatchSession> session() {
        auto s = std::make_unique<PatchSession>();
        s->installFolder = install.path();
        s->baseUrl = web ? web->httpUrl() : "";
        s->launcherPath = install.file("Startgate.exe");
        s->currentVersion = 100;
        s->latestVersion = 100;
        for (cDOWNLOADER* c : {&s->patchClient, &s->manifestClient, &s->selfUpdateClient})
            c->SetInstallFolder(install.path());
        return s;
    }
    // The text stays empty when no error is pending, so comparing the result with "" checks that
    // nothing was reported.
    static std::string takeError(PatchSession& s) {
        std::string text;
        s.takePendingError(text);
        return text;
    }
    std::string oldLauncher;
};

}  // namespace

TEST_F(SelfUpdateTest, APublishedLauncherIsStagedAndHandedToTheHelper) {
    const std::string program = touchProgram();
    testkit::publishLauncher(published.path(), program);
    START_WEB_OR_SKIP();
    auto s = session();
    // The worker reaches the launcher check through this callback on the session. Tests that call
    // checkSelfUpdate directly leave it unset.
    s->checkSelfUpdate = checkSelfUpdate;
    // The launcher's download moves the progress lines as one step of one.
    std::vector<std::string> reports;
    s->onDownloadProgress = [&reports](PatchSession& p) {
        reports.push_back(std::string(p.patchClient.Url()) + " " + std::to_string(p.patchStep) + "/" +
                          std::to_string(p.patchCount) + " " + std::to_string(p.filePerMille));
    };
    PatchWorker(*s);
    EXPECT_EQ(takeError(*s), "");
    // This must be an assertion that ends the test, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), web->httpUrl() + "launcher.nux 1/1 1000");
    EXPECT_EQ(s->applyUpdatePending, 1);
    EXPECT_EQ(s->launcherState, 6);  // the worker stopped without a state change
    // Staging leaves three traces: the unpacked program beside the installed one, its SHA-256 as
    // hex text ending in CR LF, and no downloaded package.
    EXPECT_EQ(readFile(install.file("Startgate.new.exe")), program);
    EXPECT_EQ(readFile(install.file("Startgate.new.sha256")), plat::sha256Hex(program.data(), program.size()) + "\r\n");
    EXPECT_FALSE(plat::fileExists(install.file("launcher.nux")));

    // The next start finds it staged and valid.
    auto next = session();
    // The new session starts with nothing but the files on disk, so the pending flag here comes
    // from the staged program matching its recorded hash.
    cleanUpSelfUpdate(*next);
    EXPECT_EQ(next->applyUpdatePending, 1);

    // Applying hands the swap to the helper: the launcher's own program, started with the
    // old launcher's id and arguments, while the staged program waits for it.
    install.write("Startgate.exe", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/helper args\"\n");
    std::filesystem::permissions(install.file("Startgate.exe"), std::filesystem::perms::owner_all);
    ASSERT_EQ(applySelfUpdate(*next, {"serviceid", "7"}), 1) << takeError(*next);
    ASSERT_TRUE(waitForFile(install.file("helper args")));
    // The shell creates the output file before echo fills it, so the file's existence is not
    // enough and its contents are polled as well. The id expected in them is this test's own, as
    // the test plays the old launcher.
    EXPECT_TRUE(testkit::waitUntil([&] {
        return readFile(install.file("helper args")) ==
               "--finish-update " + std::to_string(plat::processId()) + " serviceid 7\n";
    })) << readFile(install.file("helper args"));
    EXPECT_EQ(readFile(install.file("Startgate.new.exe")), program);
    EXPECT_TRUE(plat::fileExists(install.file("~dv_upd.lock")));
    EXPECT_EQ(takeError(*next), "");
}

TEST_F(SelfUpdateTest, TheHelperSwapsInANewLauncherThatStaysUp) {
    // With the argument "600" sleep runs for ten minutes, far longer than the helper watches it,
    // so it counts as a launcher that stays up.
    const std::string program = readFile("/bin/sleep");
    install.write("Startgate.new.exe", program);
    install.write("Startgate.new.sha256", plat::sha256Hex(program.data(), program.size()) + "\r\n");
    install.write("~dv_upd.lock", "");
    uint32_t started = 0;
    EXPECT_EQ(finishSelfUpdate(install.path(), "Startgate.exe", 0, {"600"}, plat::sleepMs, &started), 0);
    EXPECT_TRUE(plat::isProcessRunning(started));
    // The check for 0 matters: kill with process id 0 would signal the test's whole process group.
    if (started) kill(static_cast<pid_t>(started), SIGKILL);
    EXPECT_EQ(readFile(install.file("Startgate.exe")), program);
    // After a good swap neither the working files nor the backup of the old launcher may remain,
    // and no error text may wait for the next start.
    for (const char* gone : {"Startgate.new.exe", "Startgate.new.sha256", "Startgate.old.exe", "~dv_upd.lock",
                             "Startgate.failed.exe", "launcher_update_error.txt"})
        EXPECT_FALSE(plat::fileExists(install.file(gone))) << gone;
}

// The recorded hash belongs to one program and the staged file is another, as if it had been
// exchanged after staging. The helper must hash the file again before the swap: it returns 1,
// starts nothing new, drops the staged pair and leaves the error text for the next start.
TEST_F(SelfUpdateTest, AStagedLauncherChangedAfterItsCheckIsNeverMovedIn) {
    const std::string old = readFile("/bin/sleep");
    // The installed program is sleep, so the argument "0" lets it end at once if the helper starts
    // it again.
    install.write("Startgate.exe", old);
    std::filesystem::permissions(install.file("Startgate.exe"), std::filesystem::perms::owner_all);
    const std::string checked = readFile("/bin/true");
    install.write("Startgate.new.sha256", plat::sha256Hex(checked.data(), checked.size()) + "\r\n");
    install.write("Startgate.new.exe", readFile("/bin/false"));
    install.write("~dv_upd.lock", "");
    uint32_t started = 0;
    EXPECT_EQ(finishSelfUpdate(install.path(), "Startgate.exe", 0, {"0"}, [](uint32_t) {}, &started), 1);
    EXPECT_EQ(started, 0u) << "nothing new was started";
    EXPECT_EQ(readFile(install.file("Startgate.exe")), old);
    EXPECT_EQ(readFile(install.file("launcher_update_error.txt")),
              "Launcher update failed. The previous launcher was restored.\r\n");
    for (const char* gone : {"Startgate.new.exe", "Startgate.new.sha256", "~dv_upd.lock"})
        EXPECT_FALSE(plat::fileExists(install.file(gone))) << gone;
}

TEST_F(SelfUpdateTest, ANewLauncherThatDoesNotStayUpIsReplacedByTheOldOneAndItsErrorShownOnce) {
    struct Case {
        const char* name;
        std::string program;
    };
    // The first program starts and ends immediately; the second is never a running process. The
    // "\x7f" is a literal of its own because the E of "ELF" is a hex digit and would otherwise
    // become part of the escape.
    const Case cases[] = {
        {"exits at once", readFile("/bin/true")},
        // An image header that passes the checks but nothing the system can start.
        {"cannot start", "\x7f" "ELF" + std::string(60, '\0') + "not a program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = readFile("/bin/sleep");
        // Put in place by a rename: the previous case's restored launcher may still run
        // from the old file, which cannot be opened for writing while it does.
        ASSERT_TRUE(plat::writeFileAtomically(install.file("Startgate.exe"), old.data(), old.size()));
        // The rename put a new file in place, so the right to execute has to be granted again in
        // each round.
        std::filesystem::permissions(install.file("Startgate.exe"), std::filesystem::perms::owner_all);
        install.write("Startgate.new.exe", c.program);
        install.write("Startgate.new.sha256", plat::sha256Hex(c.program.data(), c.program.size()) + "\r\n");
        install.write("~dv_upd.lock", "");
        uint32_t started = 0;
        // The five seconds pass once the new launcher has ended (the clock is the test's).
        auto wait = [&started](uint32_t ms) {
            // The id is captured by reference because finishSelfUpdate writes it while it runs; a
            // copy would still be 0. Waiting for the process to end before the long sleep keeps a
            // slow machine from making a dying launcher look alive.
            if (ms >= 5000) { EXPECT_TRUE(testkit::waitUntil([&] { return !plat::isProcessRunning(started); })); }
            plat::sleepMs(ms);
        };
        EXPECT_EQ(finishSelfUpdate(install.path(), "Startgate.exe", 0, {"0"}, wait, &started), 1);
        EXPECT_EQ(readFile(install.file("Startgate.exe")), old);
        // The rejected program is kept under its own name, while the staged pair, the backup and
        // the lock are gone.
        EXPECT_EQ(readFile(install.file("Startgate.failed.exe")), c.program);
        EXPECT_EQ(readFile(install.file("launcher_update_error.txt")),
                  "Launcher update failed. The previous launcher was restored.\r\n");
        for (const char* gone : {"Startgate.new.exe", "Startgate.new.sha256", "Startgate.old.exe", "~dv_upd.lock"})
            EXPECT_FALSE(plat::fileExists(install.file(gone))) << gone;

        // The next start shows the line once and ends; the one after shows nothing.
        auto next = session();
        cleanUpSelfUpdate(*next);
        EXPECT_EQ(takeError(*next), "Launcher update failed. The previous launcher was restored.\r\n");
        EXPECT_EQ(next->quitAfterError, 1);
        EXPECT_EQ(next->applyUpdatePending, 0);
        EXPECT_EQ(readFile(install.file("Startgate.failed.exe")), c.program) << "kept while its line is shown";
        auto after = session();
        cleanUpSelfUpdate(*after);
        EXPECT_EQ(takeError(*after), "");
        EXPECT_EQ(after->quitAfterError, 0);
        EXPECT_FALSE(plat::fileExists(install.file("Startgate.failed.exe")));
    }
}

TEST_F(SelfUpdateTest, ChecksThatStopOrSkipTheUpdate) {
    const std::string program = touchProgram();
    // A result of 0 comes with an error, while 1 lets the run go on, either because nothing is to
    // be done or because the update is put off. For example, the session's data version is 100, so
    // a required 101 defers the update without an error.
    struct Case {
        const char* name;
        std::string exeSha;
        int64_t exeSize;
        int minDataVersion;
        int result;
        std::string error;
        bool deferred;
    };
    const Case cases[] = {
        {"wrong hash", std::string(64, 'd'), -1, 0, 0, "The downloaded launcher has a wrong SHA-256.", false},
        {"wrong size", "", 5, 0, 0, "The downloaded launcher has a wrong size.", false},
        {"current already", plat::sha256Hex(oldLauncher.data(), oldLauncher.size()), -1, 0, 1, "", false},
        {"data too old", "", -1, 101, 1, "", true},
    };
    testkit::publishLauncher(published.path(), program);
    START_WEB_OR_SKIP();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::publishLauncher(published.path(), program, c.minDataVersion, c.exeSha, c.exeSize);
        auto s = session();
        EXPECT_EQ(checkSelfUpdate(*s), c.result);
        EXPECT_EQ(takeError(*s), c.error);
        EXPECT_EQ(s->selfUpdateDeferred, c.deferred ? 1 : 0);
        EXPECT_EQ(s->applyUpdatePending, 0);
        // Whatever the outcome, nothing is staged and the installed launcher keeps its bytes.
        EXPECT_FALSE(plat::fileExists(install.file("Startgate.new.exe")));
        EXPECT_EQ(readFile(install.file("Startgate.exe")), oldLauncher);
    }
}

TEST_F(SelfUpdateTest, AFailedLauncherUpdateEndsThePatchRunAsAFailedOne) {
    // Patches wait (state 6), and the published launcher does not pass its check.
    testkit::publishLauncher(published.path(), touchProgram(), 0, std::string(64, 'd'));
    START_WEB_OR_SKIP();
    install.write("version.ini", "[Version]\r\nValue=100\r\n");
    auto s = session();
    s->latestVersion = 102;
    // The steps come from the gap between the versions, so latestVersion must be set first: from
    // 100 to 102 makes two, 101 and 102.
    computePatchSteps(*s);
    ASSERT_EQ(s->patchCount, 2);
    s->launcherState = 6;
    s->checkSelfUpdate = checkSelfUpdate;
    PatchWorker(*s);
    EXPECT_EQ(takeError(*s), "The downloaded launcher has a wrong SHA-256.");
    // Not a patch run that goes on: the page leaves its progress display for the failed
    // run's line, and the start stays off.
    EXPECT_EQ(s->launcherState, 5);
    EXPECT_EQ(s->runFailed, 1);
    EXPECT_EQ(s->startEnabled, 0);
    // The launcher check comes before the patches. Its failure leaves the local version at 100,
    // and the first patch, 0101.nux, is never asked for.
    EXPECT_EQ(readFile(install.file("version.ini")), "[Version]\r\nValue=100\r\n");
    for (const std::string& r : web->requests()) EXPECT_EQ(r.find("0101.nux"), std::string::npos) << r;
}

TEST_F(SelfUpdateTest, OnlyTheInstalledLauncherUpdatesItself) {
    testkit::publishLauncher(published.path(), touchProgram());
    START_WEB_OR_SKIP();
    testkit::TempDir elsewhere;
    elsewhere.write("Startgate.exe", oldLauncher);
    install.write("Startgate.failed.exe", "kept");
    auto s = session();
    // The same program lies in another folder, so its path alone tells it from the installed
    // launcher. The check then returns 1 without a single request, clean-up leaves the install
    // folder's files alone, and only applying reports an error.
    s->launcherPath = elsewhere.file("Startgate.exe");
    EXPECT_EQ(checkSelfUpdate(*s), 1);
    cleanUpSelfUpdate(*s);
    EXPECT_TRUE(web->requests().empty());
    EXPECT_TRUE(plat::fileExists(install.file("Startgate.failed.exe")));
    EXPECT_EQ(applySelfUpdate(*s, {}), 0);
    EXPECT_EQ(takeError(*s), "Launcher update is only allowed from the installed launcher.");
}

TEST_F(SelfUpdateTest, StartUpRemovesLeftoversAndShowsASwapFailureOnce) {
    install.write("Startgate.new.exe", touchProgram());
    // This is not the staged program's hash, so the pair is removed instead of being marked as
    // pending.
    install.write("Startgate.new.sha256", std::string(64, 'e') + "\r\n");
    install.write("~dv_upd_77.cmd", "old helper");
    install.write("launcher_update_error.txt", "Launcher update failed. The previous launcher was restored.\r\n");
    auto s = session();
    cleanUpSelfUpdate(*s);
    EXPECT_EQ(s->applyUpdatePending, 0);
    for (const char* gone : {"Startgate.new.exe", "Startgate.new.sha256", "~dv_upd_77.cmd", "launcher_update_error.txt"})
        EXPECT_FALSE(plat::fileExists(install.file(gone))) << gone;
    EXPECT_EQ(takeError(*s), "Launcher update failed. The previous launcher was restored.\r\n");
    EXPECT_EQ(s->quitAfterError, 1);
}

TEST_F(SelfUpdateTest, ASecondApplyWhileAHelperRunsDoesNothing) {
    const std::string program = touchProgram();
    install.write("Startgate.new.exe", program);
    install.write("Startgate.new.sha256", plat::sha256Hex(program.data(), program.size()) + "\r\n");
    install.write("~dv_upd.lock", "");
    plat::useSystemClock();
    auto s = session();
    // The existing lock means a helper is at work. Applying returns 0 as a refusal does, but with
    // no error text, and the staged program stays for that helper.
    EXPECT_EQ(applySelfUpdate(*s, {}), 0);
    EXPECT_EQ(takeError(*s), "");
    EXPECT_EQ(readFile(install.file("Startgate.exe")), oldLauncher);
    EXPECT_TRUE(plat::fileExists(install.file("Startgate.new.exe")));
}
