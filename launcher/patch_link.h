#pragma once
// Where the launcher page hands over to the patching half of the program: the download
// client, the patch worker with its version bookkeeping, and the self-update. Each entry is
// set once at start-up by that half; the page calls an entry only when it is set, and an
// unset entry behaves as the comment beside it says (the step is simply not available).
#include <functional>
#include <string>

class cLauncher;

struct PatchLink {
    // Starts the worker thread (cLauncher::m_patchThread) that brings the install folder
    // from m_currentVersion to m_latestVersion (and checks for a new launcher) on the
    // page's m_patch, whose inputs OnPacket has filled. The page copies the worker's state
    // on its ticks. Unset: no worker runs; the page stays in its state and the start button
    // stays disabled.
    std::function<void(cLauncher& page)> startWorker;
    // Downloads url whole (no expected size, no checksum) into a temporary file whose path
    // goes to `file`; true on success, else false with the reason in `error`. Used for
    // "update.txt" and the fallback host text. Unset: every download fails.
    std::function<bool(const std::string& url, std::string& file, std::string& error)> downloadFile;
    // Removes what an earlier self-update left in the install folder (run at every start).
    std::function<void(cLauncher& page)> cleanUpSelfUpdate;
    // Swaps in a staged launcher; true when the new launcher was started and this one must
    // end. Unset: false.
    std::function<bool(cLauncher& page)> applySelfUpdate;
};

extern PatchLink s_patchLink;
void resetPatchLink();
