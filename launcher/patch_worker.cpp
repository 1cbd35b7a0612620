/*
 * Brings an installation up to date one numbered archive at a time. computePatchSteps first turns
 * the versions and the resume point into a count of steps; PatchWorker then runs the self-update
 * check, reads the manifest, checks the disk space, and downloads, unpacks and records each
 * archive in turn. A finished or failed run ends in setLauncherState with state 5, which alone
 * writes the new version, while a cancelled run just returns. The threads share the PatchSession:
 * its counters are atomic and its texts are guarded by textLock.
 */
#include "launcher/patch_worker.h"

#include <cstdio>
#include <vector>

#include "engine/core/nux.h"
#include "launcher/version_files.h"
#include "platform/clock.h"
#include "platform/disk_space.h"
#include "platform/fs.h"
#include "platform/process_query.h"

namespace {

constexpr int64_t kSpareBytes = 268435456;  // 256 MB
constexpr int kDownloadAttempts = 3;
constexpr uint32_t kRetryWaitMs = 2000;
// Room for the base URL with a file name: "manifest.txt" has 12 characters and its NUL makes 13,
// so readManifest accepts a base of at most 562 characters.
constexpr size_t kMaxBaseUrl = 576;
constexpr const char* kInvalidManifest = "The patch manifest is empty or invalid.";

// The extractor reports to a plain function; the session it belongs to is the one whose
// worker is running (one per launcher run).
std::atomic<PatchSession*> s_extractSession{nullptr};

// Runs inside cNUX::Extract, which knows no session; the session is loaded once, so a concurrent
// reset cannot turn it null halfway through.
void onExtractProgress(NUX_PROGRESS* progress) {
    PatchSession* session = s_extractSession.load();
    if (!session) return;
    session->extractPerMille = static_cast<int>(progress->overallPerMille.load());
    // The extractor clears its cancel flag when it starts; a quit that came just before
    // is passed on here, at its first report.
    if (session->cancelled) cNUX::Cancel();
    if (session->onExtractProgress) session->onExtractProgress(*session);
}

// Drops trailing slashes but keeps a lone "/", which would otherwise become an empty path.
std::string nativeFolder(const std::string& folder) {
    std::string native = plat::nativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

// The client's path is needed by both file calls, so it is cleared last.
void deleteDownloaded(cDOWNLOADER& client) {
    plat::setReadOnly(client.LocalFile(), false);
    plat::removeFile(client.LocalFile());
    client.ClearLocalFile();
}

// Unregisters the extractor's callback whichever way the run ends, so that it never
// reaches a session that is gone.
struct ExtractRegistration {
    // The session is stored before the callback is registered, so the first report already finds
    // it.
    explicit ExtractRegistration(PatchSession& session) {
        s_extractSession = &session;
        cNUX::SetCallback(onExtractProgress);
    }
    ~ExtractRegistration() { resetPatchWorker(); }
};

void failRun(PatchSession& session) { failPatchRun(session); }

}  // namespace

// updateSucceeded has to be 0 before state 5 is set: setLauncherState would otherwise record the
// newest version and enable the start button.
void failPatchRun(PatchSession& session) {
    session.updateSucceeded = 0;
    session.runFailed = 1;
    setLauncherState(session, 5);
}

// Needs the client's owner to be set, as PatchWorker does before its first download; without one
// the report is dropped.
void onDownloadProgress(cDOWNLOADER* client) {
    auto* session = static_cast<PatchSession*>(client->owner);
    if (!session) return;
    session->filePerMille = client->PerMille();
    // Adding the finished bytes to those of the current file keeps the figure growing from one
    // archive to the next.
    session->bytesDone = client->FinishedBytes() + client->Received();
    if (session->onDownloadProgress) session->onDownloadProgress(*session);
}

// The flag is raised before the clients are stopped, so a worker whose download returns early
// already sees the quit and neither retries nor reports a failure.
void PatchSession::cancel() {
    cancelled = 1;
    for (cDOWNLOADER* client : {&patchClient, &manifestClient, &selfUpdateClient}) client->Cancel();
    if (extracting) cNUX::Cancel();
}

void PatchSession::reportError(const std::string& text) {
    // After a quit nobody is left to read it, and a stopped step is no failure to show.
    if (cancelled) return;
    std::lock_guard<std::mutex> lock(textLock);
    // There is one slot: a second error replaces one that has not been taken yet. Texts are cut to
    // 511 characters.
    errorText = text.substr(0, 511);
    errorPending = true;
}

bool PatchSession::takePendingError(std::string& text) {
    std::lock_guard<std::mutex> lock(textLock);
    if (!errorPending) return false;
    // Lowering the flag under the same lock hands each text out once; without a pending error the
    // caller's string stays untouched.
    errorPending = false;
    text = errorText;
    return true;
}

// Both values change under one lock so that a reader never pairs a new id with an old line. An id
// without a line also empties the previous line.
void PatchSession::setStatus(int textId, const std::string& line) {
    std::lock_guard<std::mutex> lock(textLock);
    statusTextId = textId;
    statusLine = line;
}

// Must not run beside a worker: the folder, the URL, the hooks and the manifest have no lock. The
// hooks are emptied too, so they have to be set again afterwards.
void PatchSession::resetSession() {
    installFolder.clear();
    baseUrl.clear();
    noPatch = false;
    launcherPath.clear();
    currentVersion = latestVersion = patchCount = patchesDone = patchStep = resumeVersion = 0;
    launcherState = 6;
    filePerMille = extracting = 0;
    bytesDone = 0;
    updateSucceeded = startEnabled = runFailed = noticePending = selfUpdateDeferred = applyUpdatePending = quitAfterError = 0;
    statusTextId = -1;
    extractPerMille = -1;
    cancelled = 0;
    {
        std::lock_guard<std::mutex> lock(textLock);
        statusLine.clear();
        errorText.clear();
        errorPending = false;
    }
    // Resetting the count is enough, since find looks no further than it.
    manifest.count = 0;
    patchClient.ResetStats();
    manifestClient.ResetStats();
    selfUpdateClient.ResetStats();
    onDownloadProgress = nullptr;
    checkSelfUpdate = nullptr;
    onExtractProgress = nullptr;
}

void resetPatchWorker() {
    // The exchange makes a second call harmless: the callback is removed only when a session was
    // registered.
    if (s_extractSession.exchange(nullptr)) cNUX::SetCallback(nullptr);
}

// With version 10 installed, 15 the newest and a resume point of 13, patchCount is 5 and
// patchesDone is 2 (11 and 12), so the worker goes on with 13. With noPatch there are no steps and
// the progress file is left alone.
void computePatchSteps(PatchSession& session) {
    const int current = session.currentVersion;
    const int latest = session.latestVersion;
    session.patchesDone = 0;
    session.patchCount = latest > current ? latest - current : 0;
    if (session.noPatch) {
        session.patchCount = 0;
        return;
    }
    if (session.patchCount == 0) {
        deleteProgressFile(session.installFolder);
        session.resumeVersion = 0;
        return;
    }
    const int resume = session.resumeVersion;
    if (resume <= 0) return;
    // A resume point of latest + 1 is accepted: all archives are in place and only the version is
    // still to be recorded. One at current + 1 or lower saves no step, so it is dropped like one
    // beyond the range.
    if (resume > current + 1 && resume <= latest + 1 && resume - current - 1 <= session.patchCount) {
        session.patchesDone = resume - current - 1;
    } else {
        deleteProgressFile(session.installFolder);
        session.resumeVersion = 0;
    }
}

int readManifest(PatchSession& session) {
    session.manifest.count = 0;
    if (session.baseUrl.empty() || session.baseUrl.size() + 13 >= kMaxBaseUrl) return 0;
    cDOWNLOADER& client = session.manifestClient;
    if (!client.Download((session.baseUrl + "manifest.txt").c_str(), nullptr, 0, 0, 0, nullptr)) {
        session.reportError(std::string("Could not download the patch manifest.\n") + client.ErrorText());
        return 0;
    }
    std::vector<uint8_t> text;
    const bool read = plat::readWholeFile(client.LocalFile(), text);
    // Deleted before the result of the read is looked at, so the temporary file goes on both
    // paths.
    deleteDownloaded(client);
    if (!read) {
        session.reportError("Could not open the patch manifest.");
        return 0;
    }
    if (parseManifest(reinterpret_cast<const char*>(text.data()), text.size(), session.manifest) == 0) {
        session.reportError(kInvalidManifest);
        return 0;
    }
    return 1;
}

void setLauncherState(PatchSession& session, int state) {
    session.launcherState = state;
    if (state != 5 || session.noPatch) return;
    const int latest = session.latestVersion;
    // The version is recorded before the progress file is deleted. If recording fails, the file
    // still names latest + 1, and the next run skips the archives and only tries to record again.
    if (session.updateSucceeded && session.currentVersion < latest) {
        if (recordInstalledVersion(session.installFolder, latest)) {
            session.currentVersion = latest;
            deleteProgressFile(session.installFolder);
            session.resumeVersion = 0;
            session.patchesDone = 0;
            if (session.patchCount > 0) session.noticePending = 1;
        } else {
            // Cleared so that the check below leaves the start button off.
            session.updateSucceeded = 0;
            session.runFailed = 1;
            session.reportError("Could not update version.ini.");
        }
    }
    if (session.updateSucceeded) session.startEnabled = 1;
}

// Expects computePatchSteps to have set patchCount and patchesDone. Each wait or long step is
// followed by a look at cancelled, which ends the run without a state change.
void PatchWorker(PatchSession& session) {
    session.patchClient.owner = &session;
    session.patchClient.RestartClock();
    session.bytesDone = 0;
    session.runFailed = 0;
    {
        std::lock_guard<std::mutex> lock(session.textLock);
        session.errorPending = false;
        session.errorText.clear();
    }
    if (session.checkSelfUpdate && !session.checkSelfUpdate(session)) {
        // A staged launcher is the window thread's to apply, and the launcher then ends. A
        // check that failed ends the run as a failed one: left as it was, the page would go
        // on showing a patch run, its clock running, that nothing carries on.
        if (!session.applyUpdatePending && !session.cancelled) failRun(session);
        return;
    }
    if (session.cancelled) return;

    const int count = session.patchCount;
    const int done = session.patchesDone;
    // When an earlier run applied every archive, done equals count and the run goes straight to
    // recording the version.
    if (count > 0 && done < count) {
        if (plat::isProgramRunningFrom("Dusk Vale.exe", session.installFolder) == plat::ProcessQuery::Running) {
            session.reportError("Dusk Vale is running.\nPlease close the game before updating.");
            session.patchCount = 0;
            failRun(session);
            return;
        }
        if (!readManifest(session)) {
            if (!session.cancelled) failRun(session);
            return;
        }
        const int current = session.currentVersion;
        int64_t sum = 0;
        // All entries are checked before the first download, so a gap in the manifest ends the run
        // while the installation is still unchanged.
        for (int i = done + 1; i <= count; ++i) {
            const ManifestEntry* entry = session.manifest.find(current + i);
            if (!entry) {
                char text[96];
                std::snprintf(text, sizeof text, "The patch manifest does not contain version %d.", current + i);
                session.reportError(text);
                failRun(session);
                return;
            }
            // Bounded sizes keep the sum and the space asked for below inside 64 bits.
            if (entry->size > kMaxPatchBytes) {
                session.reportError(kInvalidManifest);
                failRun(session);
                return;
            }
            sum += entry->size;
        }
        // Archives of 100 MB together ask for 2 * (100 + 256) = 712 MB.
        const int64_t required = 2 * (sum + kSpareBytes);
        const int64_t space = plat::freeDiskSpace(session.installFolder);
        // A negative figure means the free space is not known, and the run goes on without this
        // check.
        if (space >= 0 && space < required) {
            char text[96];
            std::snprintf(text, sizeof text, "Not enough free disk space.\nRequired: about %lld MB",
                          static_cast<long long>(required / 1048576));
            session.reportError(text);
            failRun(session);
            return;
        }
        ExtractRegistration registration(session);
        session.patchStep = done;
        const std::string destination = nativeFolder(session.installFolder);
        for (int i = done + 1; i <= count && !session.cancelled; ++i) {
            // Counting starts from the steps already done: with patchesDone 2 the first archive
            // here is step 3.
            session.patchStep = session.patchStep + 1;
            const int version = current + i;
            const ManifestEntry* entry = session.manifest.find(version);
            char name[32];
            // Padded to at least four digits: version 13 gives "0013.nux".
            std::snprintf(name, sizeof name, "%.4d.nux", version);
            const std::string url = session.baseUrl + name;
            cDOWNLOADER& client = session.patchClient;
            session.filePerMille = 0;
            int ok = 0;
            for (int attempt = 1; attempt <= kDownloadAttempts && !ok && !session.cancelled; ++attempt) {
                // The size travels as two 32-bit halves: 5368709120 bytes (5 GB) become low
                // 1073741824 and high 1.
                ok = client.Download(url.c_str(), onDownloadProgress, 0, static_cast<uint32_t>(entry->size),
                                     static_cast<int32_t>(entry->size >> 32), entry->sha256);
                // No wait follows the last attempt, so a file that fails three times costs two
                // waits of two seconds.
                if (!ok && attempt < kDownloadAttempts && !session.cancelled) plat::sleepMs(kRetryWaitMs);
            }
            if (session.cancelled) {
                // Also a quit that came while the last bytes arrived: nothing is unpacked.
                if (ok) deleteDownloaded(client);
                return;
            }
            if (!ok) {
                char text[640];
                std::snprintf(text, sizeof text, "Could not download %04d.nux.\n%s", version, client.ErrorText());
                session.reportError(text);
                failRun(session);
                return;
            }
            session.filePerMille = 1000;
            // Reset before extracting is raised, so the drawing does not show the previous
            // archive's figure for this one.
            session.extractPerMille = -1;
            session.extracting = 1;
            session.setStatus(kInstallingTextId);
            // Kept as a copy because deleteDownloaded clears the client's path and the error text
            // below still needs it.
            const std::string archive = client.LocalFile();
            const int extracted = cNUX::Extract(plat::nativePath(archive).c_str(), destination.c_str(), nullptr, nullptr);
            deleteDownloaded(client);
            session.extracting = 0;
            // A stopped unpacking has removed the file it was writing; the files before it
            // are whole, and "patch_progress.ini" still points at this archive.
            if (session.cancelled) return;
            if (!extracted) {
                session.reportError("Could not extract the patch file.\n" + archive);
                failRun(session);
                return;
            }
            // Written only after the whole archive is unpacked, so an interrupted one is applied
            // again. Going from 10, the file names 14 after archive 13.
            if (writeProgressFile(session.installFolder, current, version + 1)) session.resumeVersion = version + 1;
        }
        if (session.cancelled) return;
    }
    session.updateSucceeded = 1;
    setLauncherState(session, 5);
    // The data is now at the newest version, so a launcher that was held back for needing newer
    // data can be staged. updateSucceeded is read again because recording the version may have
    // cleared it.
    if (session.updateSucceeded && session.selfUpdateDeferred && session.checkSelfUpdate) {
        session.selfUpdateDeferred = 0;
        session.checkSelfUpdate(session);
    }
}
