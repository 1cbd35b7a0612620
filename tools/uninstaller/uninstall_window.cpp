#include "tools/uninstaller/uninstall_window.h"

#include <memory>

#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/push_button.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_text.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

constexpr int kWindowWidth = 700, kWindowHeight = 530;

std::unique_ptr<fw::cUNINSTALLCANVAS> s_canvas;
int s_quitCode = 0;
bool s_ended = false;

intptr_t uninstallerWndProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgCommand) {
        s_pageCommand = static_cast<int>(wp & 0xFFFF);
        return 0;
    }
    intptr_t result = 0;
    if (s_canvas && s_canvas->HandleMessage(msg, wp, lp, &result)) return result;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

}  // namespace

plat::WindowId uninstallerWindow() { return s_canvas ? s_canvas->m_hWnd : 0; }

bool openUninstallerWindow() {
    fw::cDRAW::Init();
    fw::createTextFont(6, 12, "MS Gothic", 400);
    s_canvas = std::make_unique<fw::cUNINSTALLCANVAS>();
    const std::string title = uninstallTextWithName(0);
    if (!s_canvas->Create(0, "DuskValeUninstall", title.c_str(), 0x80880000, 40, 40, kWindowWidth, kWindowHeight, 0,
                          nullptr, nullptr, nullptr, 1, uninstallerWndProc)) {
        s_canvas.reset();
        return false;
    }
    initInput(s_canvas->m_hWnd);
    const UninstallerPlace& p = s_uninstallerPlace;
    lookupProductRegistry(s_uninstallOptions, uninstallDatPath(s_uninstallOptions, p.startFolder), p.firstFolder,
                          p.programFolder, s_product);
    setPageCanvas(s_canvas.get());
    s_canvas->m_pUninstallPage = &s_welcomePage;
    s_welcomePage.Init();
    s_ended = false;
    s_quitCode = 0;
    s_canvas->Redraw();
    return true;
}

bool uninstallerWindowStep() {
    if (!s_canvas || s_ended) return false;
    plat::Message m;
    while (plat::peekMessage(m)) {
        if (m.message == plat::kMsgQuit) {
            s_quitCode = static_cast<int>(m.wParam);
            s_ended = true;
            return false;
        }
        plat::dispatchMessage(m);
    }
    if (!s_canvas->Idle()) s_ended = true;
    return !s_ended;
}

void closeUninstallerWindow() {
    s_uninstallDataPage.WaitForRemoval();
    setPageCanvas(nullptr);
    if (s_canvas) s_canvas->Destroy();
    s_canvas.reset();
    fw::deleteUIFont();
}

int runUninstallerWindow() {
    if (!openUninstallerWindow()) return 1;
    while (uninstallerWindowStep()) plat::sleepMs(1);
    closeUninstallerWindow();
    return s_quitCode;
}
