#pragma once
// cLauncher: the one page of the launcher window. It reads the installation's folder and
// version, asks the patch server for the newest version, hands the work to the patch
// worker, and shows the newest version, the notice, the buttons and the progress.
//
// Threads: Init, Update, Draw, OnPacket and SocketEvent run on the window thread. The patch
// worker writes only m_patch (and the download line texts under m_textLock through
// updateProgressTexts); Update copies the worker's state into the page's fields on every
// tick once a run was begun, so drawing and the buttons see one consistent picture.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/thread.h"
#include "engine/ui/scroll_bar.h"
#include "launcher/framework/page_frame.h"
#include "launcher/framework/page_buttons.h"
#include "launcher/patch_query.h"
#include "launcher/patch_worker.h"

namespace fw {
class cDIBCANVAS;
class cSPRITE;
class cWNDBUTTON;
}  // namespace fw

enum LauncherState : int { kLauncherIdle = 5, kLauncherPatching = 6, kLauncherAsking = 7 };
enum LauncherButtonId : int { kButtonHomepage = 0, kButtonExit = 1, kButtonStart = 2, kButtonFolder = 3, kButtonSettings = 4 };

constexpr int kMaxNoticeBytes = 30720;
constexpr int kNoticeX = 202, kNoticeY = 68, kNoticeWidth = 486, kNoticeHeight = 196;
constexpr int kNoticeScrollX = 696, kNoticeScrollY = 68, kNoticeScrollLength = 196;
// The frames of "launcher_scrollbar.sd" the notice's scroll bar is made of: up arrow
// normal, hover, pressed (0..2), down arrow (3..5), thumb head, body, tail (6..8) and the
// same while the mouse is on the thumb (9..11). The body is stretched to the thumb length.
extern const int kNoticeScrollFrames[14];

// A download's progress as the worker reports it to the page.
struct DownloadProgress {
    std::string url;
    int64_t received = 0;
    int64_t total = 0;
    int perMille = 0;
    int64_t finishedBytes = 0;  // the sum of the downloads finished before this one
    int64_t bytesPerMs = 0;     // average speed
};

class cLauncher : public fw::cCommonFrame {
public:
    ~cLauncher() override { stopPatchRun(); }
    void Enter(plat::WindowId window) override;
    void Leave() override;
    int Init(plat::WindowId window) override;
    int Update() override;
    void SocketEvent(uintptr_t wParam, intptr_t lParam) override;
    void Draw() override;
    void OnPacket(const void* message) override;

    int queryPatchServer();
    int fetchFallbackHost();
    void loadNotice();
    void reportError(const char* format, ...);
    void updateProgressTexts(const DownloadProgress& progress);
    void drawProgress();
    // The parts of Draw: the box with the newest version, the server's message and the
    // notice; and the state line of the idle (5) and the asking (7) state.
    void drawNoticeArea();
    void drawIdleStateLine();
    void drawAskingStateLine();
    // Waits for the worker thread started through the patch link, if any.
    void joinPatchWorker();
    // The player quits: the patch run stops at once (the download and the unpacking in
    // progress end and delete what they were writing) and its thread is joined.
    void stopPatchRun();
    // Takes the patching half's one-off messages from m_patch on the window thread: the
    // pending error (shown once on the next tick), the notice reload, the staged launcher
    // and the quit after an error.
    void takePatchMessages();

    // Where the page's pictures and its off-screen start control come from (start-up).
    fw::cSPRITE* m_uiSprite = nullptr;
    fw::cSPRITE* m_scrollSprite = nullptr;
    fw::cWNDBUTTON* m_startControl = nullptr;
    // The window that hosts the page: the patch server's replies reach the page through it.
    fw::cDIBCANVAS* m_host = nullptr;
    // The folder of the running program, with a trailing separator ("launcher.ini").
    std::string m_programFolder;
    // "Homepage" of "launcher.ini": a whole web address, or a page beside the patches
    // (relative to the base URL of the patch server's reply).
    std::string m_homepageUrl;
    // What the homepage button opens; empty while a relative page has no base URL yet.
    std::string homepageAddress() const;

    std::atomic<int> m_launcherState{kLauncherAsking};
    std::mutex m_textLock;
    char m_statusLine[256] = {};
    char m_elapsedLine[128] = {};
    char m_filesLine[256] = {};
    char m_currentFileLine[256] = {};
    char m_speedLine[128] = {};
    uint32_t m_replyTime = 0;
    std::atomic<int64_t> m_bytesDone{0};

    std::string m_noticeText;  // empty: no notice
    bool m_hasNotice = false;
    // Its range counts the notice's wrapped lines; its position is the first line shown.
    cSCROLLBAR m_scrollBar;
    std::atomic<int> m_noticePending{0};
    std::atomic<int> m_firstDrawDone{0};
    char m_serverMessage[kPatchSlotSize] = {};

    char m_baseUrl[512] = {};
    int m_currentVersion = 0;
    int m_latestVersion = 0;
    int m_noPatch = 0;
    std::atomic<int> m_patchCount{0};
    std::atomic<int> m_patchStep{0};
    int m_resumeVersion = 0;

    char m_errorText[512] = {};
    std::atomic<int> m_errorPending{0};
    std::atomic<int> m_quitAfterError{0};
    std::atomic<int> m_applyUpdatePending{0};
    std::atomic<int> m_filePerMille{0};
    std::atomic<int> m_extracting{0};
    std::atomic<int> m_extractPerMille{-1};  // the archive being unpacked; -1 unknown
    std::atomic<int> m_updateSucceeded{0};
    std::atomic<int> m_updateFailed{0};  // the worker's run failed: the idle line says so
    int m_connectAttempts = 0;

    plat::WindowId m_window = 0;
    cAGENT m_agent;
    fw::cBUTTONGROUP m_buttons;

    // The patch run's shared state and its thread (started by s_patchLink.startWorker).
    PatchSession m_patch;
    cTHREAD m_patchThread;
    // A run was handed to the patching half: from then on the page shows the session's
    // state, also when no thread could be started and the run ended at once as failed.
    bool m_patchRunBegun = false;

private:
    void clearFields();
    void takeWorkerState();
    // "launcher.ini" beside the program; empty (no file read) without a program folder.
    std::string launcherIni() const;
    // The host a downloaded fallback text named; empty until one did.
    std::string m_fallbackHost;
};

extern cLauncher s_launcherPage;
void resetLauncherPage();
