/*
 * Owns the uninstaller's window from opening to exit code. Opening loads the sprites, creates the
 * canvas, shows the welcome page and looks up the product; each step then handles at most one
 * message and gives the canvas one idle tick, until a quit message or a page ends the loop.
 * Finishing either closes everything in order or, if the removal is still running, ends the
 * process on the spot. The canvas pointer, the exit code and the ended flag are shared by all
 * these functions and the window procedure.
 */
#include "tools/uninstaller/uninstall_window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_set.h"
#include "launcher/framework/text_output.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_text.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

constexpr uintptr_t kKeepAliveTimer = 1000;
constexpr uint32_t kKeepAliveMs = 100;
// What the uninstaller's error box sends its main window after putting the text on the
// clipboard.
constexpr uint32_t kMsgErrorCopied = plat::kMsgUser + 2;

std::unique_ptr<fw::cUNINSTALLCANVAS> s_canvas;
int s_quitCode = 0;
bool s_ended = false;

intptr_t uninstallerWndProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    intptr_t result = 0;
    // The canvas gets each message first. What it does not handle, and whatever arrives while
    // there is no canvas, gets the default treatment.
    if (s_canvas && s_canvas->HandleMessage(msg, wp, lp, &result)) return result;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// The uninstaller's error box also hands its text to the clipboard and tells the main
// window; without a main window it shows nothing.
bool copyErrorToClipboard(const char*, const char* text) {
    const plat::WindowId window = uninstallerWindow();
    if (!window) return false;
    plat::setClipboardText(std::string(text) + "\n");
    plat::sendMessage(window, kMsgErrorCopied, 0, 0);
    return true;
}

}  // namespace

plat::WindowId uninstallerWindow() { return s_canvas ? s_canvas->m_hWnd : 0; }

fw::cUNINSTALLCANVAS* uninstallerCanvas() { return s_canvas.get(); }

void useUninstallerErrorBox() { setErrorBoxHook(copyErrorToClipboard); }

bool openUninstallerWindow() {
    fw::cDRAW::Init();
    if (!loadUninstallSprite()) return false;
    fw::createTextFont(6, 12, "MS Gothic", 400);
    s_canvas = std::make_unique<fw::cUNINSTALLCANVAS>();
    // The pages hold a plain pointer to the canvas, so it is set as soon as the canvas exists and
    // cleared before the canvas is destroyed, here on failure and in closeUninstallerWindow.
    setPageCanvas(s_canvas.get());
    s_canvas->m_pUninstallPage = &s_welcomePage;
    s_pageButtons.Init(&s_uninstallSprite, 20, 0);
    s_welcomePage.Init();
    uint16_t width = 0, height = 0;
    s_uninstallSprite.GetFrameSize(0, &width, &height);
    const plat::Rect screen = plat::primaryScreenRect();
    const std::string title = uninstallTextWithName(0);
    // Centred on the primary screen: with a screen 1920 wide starting at 0 and a frame 800 wide, x
    // is (1920 - 800) / 2 = 560.
    if (!s_canvas->Create(0, "DuskValeUninstall", title.c_str(), 0x80880000, screen.left + (screen.width() - width) / 2,
                          screen.top + (screen.height() - height) / 2, width, height, 0, nullptr, nullptr, nullptr, 1,
                          uninstallerWndProc)) {
        setPageCanvas(nullptr);
        s_canvas.reset();
        return false;
    }
    s_canvas->m_pSprite = &s_uninstallSprite;
    initInput(s_canvas->m_hWnd);
    const UninstallerPlace& p = s_uninstallerPlace;
    // Fills s_product, which the removal page and its thread read, so it has to be done before the
    // user can press next.
    lookupProductRegistry(s_uninstallOptions, uninstallDatPath(s_uninstallOptions, p.startFolder), p.firstFolder,
                          p.programFolder, s_product);
    s_ended = false;
    s_quitCode = 0;
    s_canvas->Redraw();
    plat::setTimer(s_canvas->m_hWnd, kKeepAliveTimer, kKeepAliveMs);
    return true;
}

bool uninstallerWindowStep() {
    if (!s_canvas || s_ended) return false;
    // One waiting message per turn, as the launcher's loop does.
    plat::Message m;
    if (plat::peekMessage(m)) {
        if (m.message == plat::kMsgQuit) {
            // Only a quit message sets the exit code. When a page ends the program, the code stays
            // 0 from the opening.
            s_quitCode = static_cast<int>(m.wParam);
            s_ended = true;
            return false;
        }
        plat::dispatchMessage(m);
    }
    // The idle tick runs whether or not a message was waiting, so the pages keep updating without
    // input.
    if (!s_canvas->Idle()) s_ended = true;
    return !s_ended;
}

void closeUninstallerWindow() {
    // The thread is joined before anything is torn down. The sprite set goes after the canvas and
    // the buttons because both were given its address.
    s_uninstallDataPage.WaitForRemoval();
    setPageCanvas(nullptr);
    if (s_canvas) s_canvas->Destroy();
    s_canvas.reset();
    s_pageButtons.Reset();
    s_uninstallSprite.Release();
    fw::deleteUIFont();
}

int finishUninstallerWindow() {
    // Cancelled and confirmed while the removal runs: the process ends here, and the
    // removal with it wherever it is (a copy still deletes itself first).
    if (s_uninstallDataPage.RemovalRunning()) {
        // The removal thread makes this call only at its own end, which it will not reach here.
        if (s_uninstallOptions.selfCopy) scheduleSelfDelete();
        // _Exit runs no destructors, and that matters: the removal page's destructor would wait
        // for the very thread being abandoned. It need not write out buffered output either, hence
        // the flush.
        std::fflush(nullptr);
        std::_Exit(s_quitCode);
    }
    closeUninstallerWindow();
    return s_quitCode;
}

int runUninstallerWindow() {
    if (!openUninstallerWindow()) return 1;
    while (uninstallerWindowStep()) plat::sleepMs(1);
    return finishUninstallerWindow();
}
