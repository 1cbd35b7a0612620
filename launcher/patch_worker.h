#pragma once
// The patch run: brings the installation from its installed data version to the newest
// one, one numbered archive ("%s%.4d.nux" at the base URL) per version, checked against
// "manifest.txt", unpacked into the install folder, with "patch_progress.ini" written
// after every archive and "version.ini" at the end.
//
// How the launcher page uses it: the page owns one PatchSession. On the patch server's
// reply it fills the inputs (installFolder, baseUrl, currentVersion, latestVersion,
// patchCount, patchesDone, resumeVersion, noPatch; see computePatchSteps), sets the
// download clients' install folder, and starts a thread that calls PatchWorker(session).
// While the worker runs, the window thread may read every atomic field and, under
// textLock, the texts; it shows a pending error (takePendingError) on its next idle tick.
// The run ends with session.launcherState = 5, or without a state change when the
// self-update check stopped it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "launcher/downloader.h"
#include "launcher/patch_worker_manifest.h"

struct PatchSession {
    // --- Inputs, set by the page before the worker starts.
    std::string installFolder;
    std::string baseUrl;  // ends in '/'
    bool noPatch = false;
    std::string launcherPath;  // the running launcher; empty: this program's own path

    // --- Counters, written by the worker, read by the drawing.
    std::atomic<int> currentVersion{0};
    std::atomic<int> latestVersion{0};
    std::atomic<int> patchCount{0};    // archives to apply in this run
    std::atomic<int> patchesDone{0};   // applied by an earlier run (from the progress file)
    std::atomic<int> patchStep{0};     // 1-based step now running
    std::atomic<int> resumeVersion{0}; // NextVersion of the progress file, 0 none
    std::atomic<int> launcherState{6};
    std::atomic<int> filePerMille{0};
    std::atomic<int> extracting{0};
    std::atomic<int64_t> bytesDone{0};
    std::atomic<int> updateSucceeded{0};
    std::atomic<int> startEnabled{0};       // the start button may be pressed
    std::atomic<int> runFailed{0};          // a step failed: the page must not say it completed
    std::atomic<int> noticePending{0};      // the notice should be loaded again
    std::atomic<int> selfUpdateDeferred{0};
    std::atomic<int> applyUpdatePending{0}; // a new launcher is staged
    std::atomic<int> quitAfterError{0};     // end the launcher once the error was shown
    std::atomic<int> statusTextId{-1};      // launcher text index of the status line, -1: statusLine
    std::atomic<int> extractPerMille{-1};   // the archive being unpacked, overall; -1 not known yet
    std::atomic<int> cancelled{0};          // the player quit: stop at once

    // --- Texts, under textLock.
    std::mutex textLock;
    std::string statusLine;
    std::string errorText;
    bool errorPending = false;

    PatchManifest manifest;
    cDOWNLOADER patchClient;     // archives and "launcher.nux"
    cDOWNLOADER manifestClient;  // "manifest.txt"
    cDOWNLOADER selfUpdateClient;// "launcher.txt"

    // --- The page's hooks; empty ones are skipped.
    std::function<void(PatchSession&)> onDownloadProgress;  // after the patch client's progress
    // The self-update check; 1 lets patching go on. Empty: no self-update.
    std::function<int(PatchSession&)> checkSelfUpdate;
    // After each report of the unpacking (extractPerMille is current), on the worker thread;
    // the program leaves it empty (the page takes the counters on its tick), a test acts
    // through it at a chosen point of an archive.
    std::function<void(PatchSession&)> onExtractProgress;

    // The player quits (any thread): the download and the unpacking in progress stop at
    // once and delete what they were writing, and the worker ends without touching
    // "version.ini" or reporting anything. Archives already applied stay applied.
    void cancel();

    // The worker's report: keeps the text for the window thread to show once.
    void reportError(const std::string& text);
    bool takePendingError(std::string& text);
    void setStatus(int textId, const std::string& line = {});
    void resetSession();
};

// On the patch server's reply: patchCount from the versions, patchesDone from a resume
// point that lies inside the new range (otherwise the progress file is deleted).
void computePatchSteps(PatchSession& session);
// Reads the manifest from the base URL into session.manifest; 1 when it has entries.
int readManifest(PatchSession& session);
// The state change that ends every run: records the newest version when the run
// succeeded and enables the start button.
void setLauncherState(PatchSession& session, int state);
// The progress callback of the session's patch client (its owner is the session): the
// counters, then the page's hook.
void onDownloadProgress(cDOWNLOADER* client);
// The whole run, on the worker thread.
void PatchWorker(PatchSession& session);
// Ends the run as a failed one (state 5, the failed-run line, the start button left off
// for the rest of the run): what the worker does when a step fails, and what the page
// does when no worker starts.
void failPatchRun(PatchSession& session);

// Unregisters the worker from the extractor (done by every run's end; for tests).
void resetPatchWorker();

// Launcher text shown while an archive is unpacked.
constexpr int kInstallingTextId = 27;
