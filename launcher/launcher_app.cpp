#include "launcher/launcher_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_set.h"
#include "launcher/framework/text_output.h"
#include "launcher/launcher_globals.h"
#include "launcher/page.h"
#include "launcher/patch_link.h"
#include "launcher/self_update.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"
#include "platform/system_info.h"

fw::cDIBCANVAS s_launcherCanvas;
fw::cSPRITE s_launcherUiSprite;
fw::cSPRITE s_launcherBgSprite;
fw::cSPRITE s_launcherScrollSprite;

namespace {
constexpr uint32_t kLauncherStyle = 0x80880000;
constexpr uint32_t kMsgPaint = 0x000F;
constexpr uintptr_t kKeepAliveTimer = 1000;
constexpr uint32_t kKeepAliveMs = 100;
constexpr int kStartControlId = 1;

void raiseOnRequest(void* context) {
    auto* instance = static_cast<plat::SingleInstance*>(context);
    if (!instance->takeRaiseRequest() || !s_launcherCanvas.m_hWnd) return;
    plat::restoreWindow(s_launcherCanvas.m_hWnd);
    plat::showWindow(s_launcherCanvas.m_hWnd, true);
    plat::raiseWindow(s_launcherCanvas.m_hWnd);
}

unsigned long patchWorkerThread(void* session) {
    PatchWorker(*static_cast<PatchSession*>(session));
    return 0;
}

// The arguments a swapped-in launcher is started with: this launcher's own.
std::vector<std::string> s_launcherArgs;
// The running launcher's own file; empty: this program's path.
std::string s_launcherProgram;

void bindPatchLink() {
    s_patchLink.startWorker = [](cLauncher& page) {
        page.joinPatchWorker();
        PatchSession& session = page.m_patch;
        for (cDOWNLOADER* client : {&session.patchClient, &session.manifestClient, &session.selfUpdateClient})
            client->SetInstallFolder(session.installFolder);
        // The page already shows idle when there is nothing to patch; the worker starts
        // from what the page shows so that the first tick does not flicker to patching.
        session.launcherState = page.m_launcherState.load();
        session.launcherPath = s_launcherProgram;
        session.checkSelfUpdate = checkSelfUpdate;
        session.onDownloadProgress = [&page](PatchSession& s) {
            const cDOWNLOADER& client = s.patchClient;
            DownloadProgress progress;
            progress.url = client.Url();
            progress.received = client.Received();
            progress.total = client.Total();
            progress.perMille = client.PerMille();
            progress.finishedBytes = client.FinishedBytes();
            progress.bytesPerMs = client.Speed();
            page.m_patchStep = s.patchStep.load();
            page.updateProgressTexts(progress);
        };
        // A worker that cannot start ends the run at once, said to the player: the page
        // would otherwise show a patch run, its clock running, that nothing carries on.
        if (!page.m_patchThread.start(patchWorkerThread, &session)) {
            session.reportError("Could not start the update.");
            failPatchRun(session);
        }
    };
    s_patchLink.downloadFile = [](const std::string& url, std::string& file, std::string& error) {
        cDOWNLOADER client;
        client.SetInstallFolder(s_installFolder);
        if (!client.Download(url.c_str(), nullptr, 0, 0, 0, nullptr)) {
            error = client.ErrorText();
            return false;
        }
        file = client.LocalFile();
        return true;
    };
    s_patchLink.cleanUpSelfUpdate = [](cLauncher& page) {
        page.m_patch.installFolder = s_installFolder;
        page.m_patch.launcherPath = s_launcherProgram;
        cleanUpSelfUpdate(page.m_patch);
        page.takePatchMessages();
    };
    s_patchLink.applySelfUpdate = [](cLauncher& page) {
        // The worker staged the launcher as its last act; the swap must not overlap it.
        page.joinPatchWorker();
        PatchSession& session = page.m_patch;
        session.installFolder = s_installFolder;
        session.launcherPath = s_launcherProgram;
        const bool started = applySelfUpdate(session, s_launcherArgs) == 1;
        // A swap that does not happen is said to the player (the apply's own reason when it
        // gave one), and the launcher goes on as if nothing had been staged: a start that
        // held its patch query back for the swap asks the server now, and a run that left
        // the rest to the swap (patches waiting, or nothing to patch) ends as a failed one,
        // or the page would show a run that nothing carries on and a start that stays off.
        if (!started) {
            bool reported = false;
            {
                std::lock_guard<std::mutex> lock(session.textLock);
                reported = session.errorPending;
            }
            if (!reported) session.reportError("The launcher update could not be applied.");
            if (!page.m_patchRunBegun)
                page.queryPatchServer();
            else if (!session.runFailed && !session.updateSucceeded)
                failPatchRun(session);
        }
        page.takePatchMessages();
        return started;
    };
}

bool loadSpriteSet(fw::cSPRITE& sprite, const std::string& folder, const char* name) {
    const std::string path = folder + name;
    if (sprite.Load(path.c_str())) return true;
    showErrorMessage(launcherText(0), "%s not found.\n%s", name, path.c_str());
    return false;
}
}  // namespace

void setLauncherProgram(const std::string& path) { s_launcherProgram = path; }

std::string joinLauncherCommandLine(int argc, char** argv) {
    std::string line = "\"" + std::string(argc > 0 && argv[0] ? argv[0] : "") + "\"";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    return line;
}

int launcherAppInit(const char* commandLine, const std::string& programFolder) {
    if (!readLauncherCommandLine(commandLine)) return 0;
    chooseProductKey();
    fw::cDRAW::Init();
    fw::createUIFonts();

    const std::string spriteFolder = programFolder + "Launcher\\";
    if (!loadSpriteSet(s_launcherUiSprite, spriteFolder, "launcher_ui.sd") ||
        !loadSpriteSet(s_launcherBgSprite, spriteFolder, "launcher_bg.sd") ||
        !loadSpriteSet(s_launcherScrollSprite, spriteFolder, "launcher_scrollbar.sd"))
        return 0;
    for (const char* old : {"launcher_ui.sd", "launcher_bg.sd", "launcher_scrollbar.sd"})
        plat::removeFile(programFolder + old);

    plat::crtSrand(plat::tickCount());
    s_backgroundFrame = pickBackgroundFrame();

    uint16_t width = 0, height = 0;
    s_launcherUiSprite.GetFrameSize(0, &width, &height);
    const plat::Rect screen = plat::primaryScreenRect();
    if (!s_launcherCanvas.Create(0, "APFDV", launcherText(12), kLauncherStyle, screen.left + (screen.width() - width) / 2,
                                 screen.top + (screen.height() - height) / 2, width, height, 0, nullptr, nullptr,
                                 nullptr, 1, launcherWndProc))
        return 0;
    s_launcherCanvas.m_pBackgroundSprite = &s_launcherBgSprite;
    s_launcherCanvas.m_pBackgroundFrame = &s_backgroundFrame;
    s_launcherCanvas.m_pInterfaceSprite = &s_launcherUiSprite;
    s_launcherCanvas.m_startButton.CreateButton("Start", s_launcherCanvas.m_hWnd, nullptr, 0, kStartControlId, -10000,
                                                0, 60, 30);
    s_launcherCanvas.m_startButton.Disable();

    cLauncher& page = s_launcherPage;
    page.m_uiSprite = &s_launcherUiSprite;
    page.m_scrollSprite = &s_launcherScrollSprite;
    page.m_startControl = &s_launcherCanvas.m_startButton;
    page.m_host = &s_launcherCanvas;
    page.m_programFolder = programFolder;
    page.m_homepageUrl = readHomepageAddress(programFolder + "launcher.ini");
    s_launcherCanvas.m_pPage = &page;
    s_launcherCanvas.m_hEnterWnd = s_launcherCanvas.m_hWnd;
    page.m_buttons.Init(&s_launcherUiSprite, 20, 0);
    bindPatchLink();
    if (!page.Init(s_launcherCanvas.m_hWnd)) return 0;

    initInput(s_launcherCanvas.m_hWnd);
    s_launcherCanvas.Redraw();
    plat::setTimer(s_launcherCanvas.m_hWnd, kKeepAliveTimer, kKeepAliveMs);
    return 1;
}

intptr_t launcherWndProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case plat::kMsgActivate:
        if ((wParam & 0xFFFF) != 0) s_launcherCanvas.Redraw();
        return 0;
    case kMsgPaint: s_launcherCanvas.Redraw(); return 0;
    case plat::kMsgCreate:
    case plat::kMsgTimer: return 0;
    case plat::kMsgClose: plat::postQuitMessage(0); return 0;
    case plat::kMsgSocket: s_launcherCanvas.SocketEvent(wParam, lParam); return 0;
    default: return plat::defaultWindowProc(window, message, wParam, lParam);
    }
}

int runLauncherLoop() {
    plat::Message message{};
    for (;;) {
        plat::sleepMs(1);
        if (plat::peekMessage(message)) {
            if (message.message == plat::kMsgQuit) break;
            plat::dispatchMessage(message);
        }
        if (!s_launcherCanvas.Idle()) break;
    }
    return static_cast<int>(message.wParam);
}

int LauncherMain(int argc, char** argv) {
    // The self-update's helper: this program started by the launcher it replaces.
    if (argc >= 3 && std::string(argv[1]) == kFinishUpdateArg) {
        const std::string self = plat::nativePath(plat::executablePath());
        const size_t slash = self.rfind('/');
        return finishSelfUpdate(self.substr(0, slash), self.substr(slash + 1),
                                static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                std::vector<std::string>(argv + 3, argv + argc), plat::sleepMs);
    }
    plat::SingleInstance instance;
    if (instance.claim(plat::defaultInstanceFolder(), kLauncherInstanceName) == plat::SingleInstance::kAlreadyRunning)
        return 0;
    plat::addMessagePoller(raiseOnRequest, &instance);
    std::string folder = plat::executablePath();
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    const std::string commandLine = joinLauncherCommandLine(argc, argv);
    s_launcherArgs.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    int code = 0;
    if (launcherAppInit(commandLine.c_str(), folder)) code = runLauncherLoop();
    s_launcherPage.stopPatchRun();
    writeLauncherClosingBanner();
    plat::removeMessagePoller(raiseOnRequest, &instance);
    // The window goes while the window system it lives in is still there: the platform's
    // globals may be destroyed before the canvas's at exit.
    s_launcherCanvas.Destroy();
    return code;
}

void writeLauncherClosingBanner() {
    const plat::LocalTime t = plat::localTime();
    char now[16];
    std::snprintf(now, sizeof now, "%.2d:%.2d:%.2d", t.hour, t.minute, t.second);
    // The older engine's debug print: these programs keep no log, so it writes nothing.
    debugPrint("\n************* Application Closed  at [%s] ************* \n", now);
}

void resetLauncherApp() {
    s_launcherCanvas.Destroy();
    s_launcherCanvas.m_hWnd = 0;
    s_launcherCanvas.m_pPage = nullptr;
    s_launcherCanvas.m_pBackgroundSprite = s_launcherCanvas.m_pInterfaceSprite = nullptr;
    s_launcherArgs.clear();
    s_launcherProgram.clear();
}
