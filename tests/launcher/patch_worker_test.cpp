/*
 * Runs PatchWorker against a local web server and temporary install folders, then judges the run
 * by what it leaves behind: the error text, the session's flags, the files on disk and the
 * server's request log. A test publishes archives and a manifest, prepares the install folder and
 * only then builds its session, because the resume point is read from that folder while the
 * session is built. The progress file is moved on after each applied archive and version.ini is
 * written at the end, so many checks compare the two. Two further tests call the step computation
 * and the manifest parser directly, without a server.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/nux.h"
#include "launcher/patch_worker.h"
#include "launcher/version_files.h"
#include "platform/fs.h"
#include "platform/profile_reader.h"
#include "tests/launcher/download_fixture.h"

namespace {

class PatchWorkerTest : public DownloadTest {
protected:
    // Needs the web server running for its address, and any progress file already in place.
    std::unique_ptr<PatchSession> session(int current, int latest) {
        auto s = std::make_unique<PatchSession>();
        s->installFolder = install.path();
        s->baseUrl = web->httpUrl();
        s->currentVersion = current;
        s->latestVersion = latest;
        // The resume point belongs to a base version, so the current version is passed along.
        s->resumeVersion = readProgressFile(install.path(), current);
        for (cDOWNLOADER* c : {&s->patchClient, &s->manifestClient, &s->selfUpdateClient})
            c->SetInstallFolder(install.path());
        // Has to come last, since it works from the versions and the folder set above. It also
        // deletes a progress file that no longer applies.
        computePatchSteps(*s);
        return s;
    }
    // Leaves out the manifest request, so the result shows archives only, each as method, path and
    // status. Retries appear as repeated entries.
    std::vector<std::string> archiveRequests() const {
        std::vector<std::string> out;
        for (const std::string& r : web->requests())
            if (r.find(".nux") != std::string::npos) out.push_back(r);
        return out;
    }
    // The text stays empty if the run left no error, which is how the tests recognise a run
    // without failure.
    std::string pendingError(PatchSession& s) {
        std::string text;
        s.takePendingError(text);
        return text;
    }
    // Yields 0 when the file or the entry is missing, so 0 means that no archive has been applied
    // yet.
    int progressNext() const {
        char text[16];
        plat::readProfileString(install.file("patch_progress.ini"), "Patch", "NextVersion", "0", text, sizeof text);
        return std::atoi(text);
    }
    void installVersion(int v) { install.write("version.ini", "[Version]\r\nValue=" + std::to_string(v) + "\r\n"); }
};

}  // namespace

TEST_F(PatchWorkerTest, ArchivesAreFetchedCheckedUnpackedAndRecordedInOrder) {
    const auto patches = testkit::publishPatches(published.path(), {101, 102, 103}, 3000);
    testkit::writeManifest(published.path(), patches);
    START_WEB_OR_SKIP();
    installVersion(100);
    auto s = session(100, 103);
    ASSERT_EQ(s->patchCount, 3);
    std::vector<int> progressSeen;  // NextVersion when each archive has arrived
    std::vector<int64_t> bytesSeen, bytesSent;  // the bytes received so far, as the files line shows them
    int64_t sum = 0;
    // Pushes the running total, not the single size: the entry for 102 is the size of 101 plus the
    // size of 102.
    for (const auto& p : patches) bytesSent.push_back(sum += static_cast<int64_t>(p.archive.size()));
    s->onDownloadProgress = [&](PatchSession& p) {
        // 1000 per mille means that the archive has arrived in full but has not been applied. The
        // lists compared below have three entries, so this must be reported just once per archive.
        if (p.patchClient.PerMille() != 1000) return;
        progressSeen.push_back(progressNext());
        bytesSeen.push_back(p.bytesDone);
    };
    PatchWorker(*s);
    EXPECT_EQ(pendingError(*s), "");
    EXPECT_EQ(s->launcherState, 5);
    EXPECT_EQ(s->updateSucceeded, 1);
    EXPECT_EQ(s->startEnabled, 1);
    EXPECT_EQ(s->noticePending, 1);
    // When 101 arrives there is no progress file yet. When 102 arrives, 101 has been applied and
    // the file says 102, and so on.
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 102, 103}));
    // Each archive counts once, also while it is unpacked.
    EXPECT_EQ(bytesSeen, bytesSent);
    EXPECT_EQ(s->bytesDone, sum);
    EXPECT_EQ(archiveRequests(), (std::vector<std::string>{"GET /0101.nux 200", "GET /0102.nux 200", "GET /0103.nux 200"}));
    EXPECT_EQ(readInstalledVersion(install.path(), 0), 103);
    EXPECT_EQ(s->currentVersion, 103);
    EXPECT_FALSE(plat::fileExists(install.file("patch_progress.ini")));
    for (int v : {101, 102, 103}) {
        EXPECT_EQ(install.read("patch" + std::to_string(v) + ".txt"), "version " + std::to_string(v) + "\n");
        // Archives are deleted once unpacked. Their names are the version padded to four digits,
        // as in 0101.nux.
        EXPECT_FALSE(plat::fileExists(install.file("0" + std::to_string(v) + ".nux")));
    }
    // Each archive brings its own copy of this file, so 103 proves that they were unpacked in
    // ascending order.
    EXPECT_EQ(install.read("data/v.txt"), "103");
}

TEST_F(PatchWorkerTest, ARunKilledAfterTheSecondArchiveResumesAtTheThird) {
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101, 102, 103}, 3000));
    START_WEB_OR_SKIP();
    installVersion(100);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process ends abruptly once the third archive has arrived, before anything
        // of it is applied: nothing of the run gets to clean up.
        auto s = session(100, 103);
        // _exit skips destructors and exit handlers, which is what makes this like a killed
        // process. It also keeps the child from running on into the rest of the test program.
        s->onDownloadProgress = [](PatchSession& p) {
            if (p.patchStep == 3 && p.patchClient.PerMille() == 1000) _exit(0);
        };
        PatchWorker(*s);
        // Reached only if the third archive never arrived in full; the parent sees the status 1
        // and fails the test.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // version.ini still names the old version although 101 and 102 are applied. Only the progress
    // file knows about them.
    EXPECT_EQ(readInstalledVersion(install.path(), 0), 100);
    EXPECT_EQ(progressNext(), 103);
    EXPECT_FALSE(plat::fileExists(install.file("patch103.txt")));

    // The server's log covers both runs, so the second one is measured by what it adds.
    const size_t servedBefore = archiveRequests().size();
    auto s = session(100, 103);
    // Resuming at 103 from base 100 leaves 101 and 102 behind: two done.
    EXPECT_EQ(s->patchesDone, 2);
    std::vector<int> steps;
    s->onDownloadProgress = [&](PatchSession& p) {
        if (p.patchClient.PerMille() == 1000) steps.push_back(p.patchStep);
    };
    PatchWorker(*s);
    EXPECT_EQ(pendingError(*s), "");
    // Steps are counted over the whole range from 100 to 103, so the resumed run starts at step 3
    // and not at 1.
    EXPECT_EQ(steps, std::vector<int>{3});
    const auto served = archiveRequests();
    ASSERT_EQ(served.size(), servedBefore + 1);
    EXPECT_EQ(served.back(), "GET /0103.nux 200");
    EXPECT_EQ(readInstalledVersion(install.path(), 0), 103);
    EXPECT_EQ(install.read("patch103.txt"), "version 103\n");
    EXPECT_FALSE(plat::fileExists(install.file("patch_progress.ini")));
}

TEST_F(PatchWorkerTest, FailuresStopTheRunWithTheirTextAndKeepWhatWasApplied) {
    struct Case {
        const char* name;
        std::vector<int> published;
        // Manifest lines for archives that are not published, which is how the manifest can name
        // 103 while the server has no such file.
        std::string manifestExtra;
        bool wrongHash;
        int64_t freeSpace;  // -2: real
        std::string error;
        std::vector<std::string> archives;
        int progressNext;
    };
    const int64_t mb = 1048576;
    // A failed download or a wrong hash is tried three times before the run stops. A version
    // missing from the manifest and a full disk are found before the first archive is requested,
    // so their lists are empty.
    const Case cases[] = {
        {"missing archive", {101, 102}, "103 5000 " + std::string(64, 'b') + "\r\n", false, -2,
         "Could not download 0103.nux.\nThe patch server returned HTTP 404.",
         {"GET /0101.nux 200", "GET /0102.nux 200", "GET /0103.nux 404", "GET /0103.nux 404", "GET /0103.nux 404"},
         103},
        {"wrong hash", {101, 102, 103}, "", true, -2,
         "Could not download 0101.nux.\nThe patch SHA-256 does not match. Please try again.",
         {"GET /0101.nux 200", "GET /0101.nux 200", "GET /0101.nux 200"}, 0},
        {"version missing", {101, 103}, "", false, -2, "The patch manifest does not contain version 102.", {}, 0},
        {"disk full", {101, 102, 103}, "", false, 500 * mb, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir root, folder;
        auto patches = testkit::publishPatches(root.path(), c.published, 1000);
        // Only the manifest entry is changed. The archive itself is intact, so the download
        // succeeds and the comparison fails.
        if (c.wrongHash) patches[0].sha256 = std::string(64, 'c');
        testkit::writeManifest(root.path(), patches, c.manifestExtra);
        testkit::WebServer server(root.path());
        if (!server.installed()) GTEST_SKIP() << server.missing();
        ASSERT_TRUE(server.ready()) << server.missing();
        // The override holds for the whole process and is taken back at the end of the loop body.
        // The skip above comes before it, so leaving there sets nothing.
        plat::overrideFreeDiskSpace(c.freeSpace);
        folder.write("version.ini", "[Version]\r\nValue=100\r\n");
        PatchSession s;
        s.installFolder = folder.path();
        s.baseUrl = server.httpUrl();
        s.currentVersion = 100;
        s.latestVersion = 103;
        for (cDOWNLOADER* d : {&s.patchClient, &s.manifestClient, &s.selfUpdateClient}) d->SetInstallFolder(folder.path());
        computePatchSteps(s);
        PatchWorker(s);
        std::string error;
        s.takePendingError(error);
        // The required space depends on the archive sizes, so this text is computed instead of
        // listed. It is twice the sum of archives plus 256 MB: with archives this small about 512
        // MB, just above the 500 MB on offer.
        if (c.freeSpace >= 0) {
            int64_t sum = 0;
            for (const auto& p : patches) sum += static_cast<int64_t>(p.archive.size());
            EXPECT_EQ(error, "Not enough free disk space.\nRequired: about " +
                                 std::to_string(2 * (sum + 268435456) / mb) + " MB");
        } else {
            EXPECT_EQ(error, c.error);
        }
        std::vector<std::string> archives;
        for (const std::string& r : server.requests())
            if (r.find(".nux") != std::string::npos) archives.push_back(r);
        EXPECT_EQ(archives, c.archives);
        EXPECT_EQ(s.launcherState, 5);
        EXPECT_EQ(s.updateSucceeded, 0);
        EXPECT_EQ(s.startEnabled, 0);
        EXPECT_EQ(s.runFailed, 1);  // the page's idle line says the update failed
        // This holds even where 101 and 102 were applied before the failure; there only the
        // progress file has moved on, to 103.
        EXPECT_EQ(readInstalledVersion(folder.path(), 0), 100);
        char next[16];
        plat::readProfileString(folder.file("patch_progress.ini"), "Patch", "NextVersion", "0", next, sizeof next);
        EXPECT_EQ(std::atoi(next), c.progressNext);
        EXPECT_FALSE(plat::fileExists(folder.file("0101.nux.part")));
        plat::resetDiskSpaceOverride();
    }
}

TEST_F(PatchWorkerTest, AManifestWithSizesBeyondReasonIsRefusedBeforeAnyDownload) {
    const std::string h(64, 'a');
    const std::string maxSize = std::to_string(INT64_MAX);
    struct Case {
        const char* name;
        std::string manifest;
        int latest;
    };
    // In the second case each size is 2 to the power of 62, which fits by itself, but two of them
    // make 2 to the power of 63, one more than a signed 64-bit number can hold. The third is 2 to
    // the power of 40 plus one.
    const Case cases[] = {
        {"the largest size", "101 " + maxSize + " " + h + "\r\n", 101},
        {"sizes whose sum passes 64 bits", "101 4611686018427387904 " + h + "\r\n102 4611686018427387904 " + h + "\r\n",
         102},
        {"just past a terabyte", "101 1099511627777 " + h + "\r\n", 101},
    };
    START_WEB_OR_SKIP();
    // A disk with room for anything: only the manifest's sizes decide.
    plat::overrideFreeDiskSpace(INT64_MAX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        published.write("manifest.txt", c.manifest);
        installVersion(100);
        auto s = session(100, c.latest);
        PatchWorker(*s);
        // One size out of range makes the whole manifest invalid, instead of that entry being
        // passed over.
        EXPECT_EQ(pendingError(*s), "The patch manifest is empty or invalid.");
        EXPECT_EQ(s->launcherState, 5);
        EXPECT_EQ(s->runFailed, 1);
        EXPECT_EQ(s->startEnabled, 0);
        // The server is shared by the cases, so the log has to stay free of archives through all
        // of them.
        EXPECT_EQ(archiveRequests(), std::vector<std::string>{});
        EXPECT_EQ(readInstalledVersion(install.path(), 0), 100);
    }
}

TEST_F(PatchWorkerTest, TheGameRunningFromTheInstallFolderBlocksPatching) {
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101}));
    START_WEB_OR_SKIP();
    installVersion(100);
    testkit::TempDir elsewhere;
    for (testkit::TempDir* where : {&elsewhere, &install}) {
        // A harmless program under the game's name: what tells the two processes apart is the
        // folder their executable lies in.
        std::filesystem::copy_file("/bin/sleep", where->file("Dusk Vale.exe"));
    }
    {
        testkit::ChildProcess other;
        ASSERT_TRUE(other.start({elsewhere.file("Dusk Vale.exe"), "600"}));
        testkit::ChildProcess game;
        ASSERT_TRUE(game.start({install.file("Dusk Vale.exe"), "600"}));
        auto s = session(100, 101);
        PatchWorker(*s);
        EXPECT_EQ(pendingError(*s), "Dusk Vale is running.\nPlease close the game before updating.");
        // The session was built with one patch to apply; the worker sets the count back to 0 when
        // it finds the game running.
        EXPECT_EQ(s->patchCount, 0);
        EXPECT_EQ(s->startEnabled, 0);
        // The check comes before any network access, so not even the manifest is asked for.
        EXPECT_TRUE(web->requests().empty());

        game.stop();
        // A new session, because the first one carries the flags of its blocked run.
        auto again = session(100, 101);  // the copy in another folder keeps running
        PatchWorker(*again);
        EXPECT_EQ(pendingError(*again), "");
        EXPECT_EQ(readInstalledVersion(install.path(), 0), 101);
    }
}

TEST_F(PatchWorkerTest, NothingToApplyLeavesTheVersionFileAlone) {
    START_WEB_OR_SKIP();
    installVersion(103);
    // The base version 100 does not match the installed 103, so this resume point belongs to an
    // update that is over.
    install.write("patch_progress.ini", "[Patch]\r\nBaseVersion=100\r\nNextVersion=102\r\n");
    auto s = session(103, 103);
    EXPECT_FALSE(plat::fileExists(install.file("patch_progress.ini")));  // stale resume point
    PatchWorker(*s);
    EXPECT_EQ(s->startEnabled, 1);
    EXPECT_TRUE(web->requests().empty());
    EXPECT_EQ(install.read("version.ini"), "[Version]\r\nValue=103\r\n");
}

TEST_F(PatchWorkerTest, AVersionFileThatCannotBeWrittenKeepsTheStartButtonOff) {
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101}));
    START_WEB_OR_SKIP();
    // A directory under that name makes writing the file fail, while everything else in the folder
    // can still be written.
    std::filesystem::create_directory(install.file("version.ini"));
    auto s = session(100, 101);
    PatchWorker(*s);
    EXPECT_EQ(pendingError(*s), "Could not update version.ini.");
    EXPECT_EQ(s->updateSucceeded, 0);
    EXPECT_EQ(s->startEnabled, 0);
    EXPECT_EQ(install.read("patch101.txt"), "version 101\n");
    // The progress file is kept and points one past the last version. A later run can then count
    // 101 as done and has only the version file left to write.
    EXPECT_EQ(progressNext(), 102);
}

TEST(PatchSteps, AResumePointCountsOnlyInsideTheNewRange) {
    struct Case { int current, latest, resume, count, done; bool fileKept; };
    // Valid resume points run from the first new version to one past the latest, and the patches
    // done are resume - current - 1. So 102 gives 1, and 104 gives 3, with all applied. 105 lies
    // outside: nothing counts as done and the file is deleted, as it is when there is nothing to
    // update.
    const Case cases[] = {
        {100, 103, 102, 3, 1, true},
        {100, 103, 104, 3, 3, true},
        {100, 103, 105, 3, 0, false},
        {100, 100, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resume);
        testkit::TempDir folder;
        // The row without a resume point still gets a file, so that its deletion can be seen.
        writeProgressFile(folder.path(), c.current, c.resume > 0 ? c.resume : 102);
        PatchSession s;
        s.installFolder = folder.path();
        s.currentVersion = c.current;
        s.latestVersion = c.latest;
        s.resumeVersion = c.resume;
        computePatchSteps(s);
        EXPECT_EQ(s.patchCount, c.count);
        EXPECT_EQ(s.patchesDone, c.done);
        EXPECT_EQ(plat::fileExists(folder.file("patch_progress.ini")), c.fileKept);
    }
}

TEST(PatchManifestText, KeepsOnlyWellFormedEntries) {
    const std::string h(64, 'a');
    const std::string H(64, 'A');
    const std::string text = "# list\r\n"
                             "   # indented comment\r\n"
                             "\r\n"
                             "101 1000 " + h + "\r\n"
                             "\t102 2000 " + H + " trailing\r\n"
                             "103 3000 " + h.substr(0, 63) + "\r\n"
                             "0 5 " + h + "\r\n"
                             "104 -5 " + h + "\r\n"
                             "104 x " + h + "\r\n"
                             "101 9999 " + h + "\r\n"
                             "105 99999999999 " + h;
    PatchManifest m;
    // The four are 101, 102, the second 101 and 105: a repeated version is stored, but find
    // returns the first. Dropped are the hash of 63 digits, version 0, the negative size and the
    // size that is no number.
    ASSERT_EQ(parseManifest(text.data(), text.size(), m), 4);
    EXPECT_EQ(m.find(101)->size, 1000);  // the first entry of a version counts
    // The hash was given in capitals and is stored in small letters.
    EXPECT_STREQ(m.find(102)->sha256, h.c_str());
    EXPECT_EQ(m.find(103), nullptr);
    EXPECT_EQ(m.find(104), nullptr);
    EXPECT_EQ(m.find(105)->size, 99999999999LL);

    std::string many;
    for (int v = 1; v <= 300; ++v) many += std::to_string(v) + " 1 " + h + "\n";
    // The list holds at most 256 entries, and further lines are dropped without an error. The four
    // entries of the first parse are gone, or the last one would not be version 256.
    ASSERT_EQ(parseManifest(many.data(), many.size(), m), 256);
    EXPECT_EQ(m.entries[255].version, 256);
}

TEST_F(PatchWorkerTest, AQuitStopsTheRunWhereItIsAndTheOldVersionStays) {
    // Stored archives with 300 KB of padding: the extractor reports after every 100 KB.
    testkit::writeManifest(published.path(), testkit::publishPatches(published.path(), {101, 102, 103}, 300000, 'Q'));
    START_WEB_OR_SKIP();
    struct Case {
        const char* name;
        bool whileUnpacking;  // else when the second archive has just arrived
    } cases[] = {{"archive arrived", false}, {"unpacking", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir folder;
        folder.write("version.ini", "[Version]\r\nValue=100\r\n");
        auto s = session(100, 103);
        // session() set everything up for the shared install folder, so the session and its three
        // downloaders have to be moved to this case's own folder. Otherwise the second case would
        // find the files of the first.
        s->installFolder = folder.path();
        for (cDOWNLOADER* d : {&s->patchClient, &s->manifestClient, &s->selfUpdateClient}) d->SetInstallFolder(folder.path());
        // Stays -1 if the quit never happened, which the check for more than 0 below then reports.
        int perMilleAtQuit = -1;
        if (c.whileUnpacking) {
            s->onExtractProgress = [&](PatchSession& p) {
                const NUX_PROGRESS* x = cNUX::Progress();
                // Strictly between 0 and the file's size, so the quit falls in the middle of a
                // file. The test for cancelled keeps a later report from overwriting the value
                // noted at the quit.
                if (p.patchStep == 2 && !p.cancelled && x->fileDone > 0 && x->fileDone < x->fileSize) {
                    perMilleAtQuit = p.extractPerMille;
                    p.cancel();
                }
            };
        } else {
            s->onDownloadProgress = [](PatchSession& p) {
                if (p.patchStep == 2 && p.patchClient.PerMille() == 1000) p.cancel();
            };
        }
        PatchWorker(*s);
        EXPECT_EQ(pendingError(*s), "") << "a quit is no failure to show";
        EXPECT_EQ(s->launcherState, 6) << "the run ends without its closing state change";
        EXPECT_EQ(s->startEnabled, 0);
        EXPECT_EQ(readInstalledVersion(folder.path(), 0), 100);
        char next[16];
        plat::readProfileString(folder.file("patch_progress.ini"), "Patch", "NextVersion", "0", next, sizeof next);
        EXPECT_EQ(std::atoi(next), 102) << "the first archive stays applied, the second is to do";
        EXPECT_EQ(folder.read("pad101.bin").size(), 300000u);
        // In the unpacking case part of this file may have been written; a quit must not leave it
        // behind.
        EXPECT_FALSE(plat::fileExists(folder.file("pad102.bin")));
        EXPECT_EQ(leftoverFiles(folder.path()), std::vector<std::string>{});
        if (c.whileUnpacking) {
            EXPECT_GT(perMilleAtQuit, 0);
            EXPECT_LT(perMilleAtQuit, 1000);
        } else {
            EXPECT_FALSE(plat::fileExists(folder.file("patch102.txt"))) << "nothing of it is unpacked";
        }
    }
    for (const std::string& r : archiveRequests()) EXPECT_EQ(r.find("0103"), std::string::npos) << r;
}
