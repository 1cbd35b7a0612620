// The page host of both programs' canvases.
#include "launcher/framework/page_frame.h"

#include "engine/core/input_snapshot.h"
#include "launcher/framework/control_host.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/sprite_set.h"
#include "platform/clock.h"
#include "platform/push_button.h"

namespace fw {

// Tick count of the last timed redraw, one value for all cDIBCANVAS objects.
uint32_t s_lastRedrawTime = 0;

namespace {
constexpr uint32_t kRedrawIntervalMs = 100;

void drawDecoration(cSPRITE* sprite, int frame) {
    if (sprite) sprite->Put(0, 0, frame, 100, 100, 7, 32, 0);
}

// A tick's input: the snapshot, and the mouse for the window's own controls.
void takeTickInput(plat::WindowId window) {
    // Has to come first: both calls below read s_input.
    takeInputSnapshot();
    plat::feedPushButtonMouse(window, s_input.mouseX, s_input.mouseY, s_input.leftDown != 0);
    feedControlMouse(window, s_input.mouseX, s_input.mouseY, s_input.leftDown != 0);
}
}  // namespace

// Only announces the change. The current page is told to leave and stays current until it sets its
// own m_state to kPageLeaving, which may take several ticks of Update.
void cDIBCANVAS::SetNextPage(cCommonFrame* page) {
    if (m_pPage) m_pPage->Leave();
    m_pNextPage = page;
}

void cDIBCANVAS::SwitchPage() {
    // Without a current page nothing is switched, so the first page cannot come in this way. The
    // new page's m_state is not set here; that is left to the page.
    if (!m_pNextPage || !m_pPage || m_pPage->m_state != kPageLeaving) return;
    m_pPage = m_pNextPage;
    m_pNextPage = nullptr;
    m_pPage->Enter(m_hEnterWnd);
}

int cDIBCANVAS::Idle() {
    takeTickInput(m_hWnd);
    // The answer is the old page's even when the page changes below; with no page it is 1, which
    // keeps the program running.
    const int result = m_pPage ? m_pPage->Update() : 1;
    // A page change asked for in Update takes effect in the same tick, even on the last one.
    SwitchPage();
    const uint32_t now = plat::tickCount();
    // Draws only after more than 100 ms: with the last redraw at 5000, a tick at 5100 is skipped
    // and one at 5101 draws.
    if (now > s_lastRedrawTime + kRedrawIntervalMs) {
        s_lastRedrawTime = now;
        Redraw();
    }
    return result;
}

void cDIBCANVAS::Redraw() {
    if (!BeginDraw()) return;
    drawDecoration(m_pBackgroundSprite, m_pBackgroundFrame ? *m_pBackgroundFrame : 0);
    drawDecoration(m_pInterfaceSprite, 0);
    if (m_pPage) m_pPage->Draw();
    Present();
}

void cDIBCANVAS::OnPacket(const void* message) {
    if (m_pPage) m_pPage->OnPacket(message);
}

void cDIBCANVAS::SocketEvent(uintptr_t wParam, intptr_t lParam) {
    if (m_pPage) m_pPage->SocketEvent(wParam, lParam);
}

void cUNINSTALLCANVAS::SetNextPage(uninstaller::cCommonFrame* page) {
    if (m_pUninstallPage) m_pUninstallPage->Leave();
    m_pUninstallNextPage = page;
}

void cUNINSTALLCANVAS::SwitchPage() {
    if (!m_pUninstallNextPage || !m_pUninstallPage || m_pUninstallPage->m_state != kPageLeaving) return;
    m_pUninstallPage = m_pUninstallNextPage;
    m_pUninstallNextPage = nullptr;
    m_pUninstallPage->Enter();
}

// Unlike cDIBCANVAS, this canvas redraws on each tick, with no interval.
int cUNINSTALLCANVAS::Idle() {
    takeTickInput(m_hWnd);
    const int result = m_pUninstallPage ? m_pUninstallPage->Update() : 1;
    SwitchPage();
    Redraw();
    return result;
}

void cUNINSTALLCANVAS::Redraw() {
    if (!BeginDraw()) return;
    drawDecoration(m_pSprite, 0);
    if (m_pUninstallPage) m_pUninstallPage->Draw();
    Present();
}

// Returns 1 for a message dealt with here and 0 for one left to the caller; *result is zeroed in
// both cases.
int cUNINSTALLCANVAS::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result) {
    if (result) *result = 0;
    switch (message) {
    case plat::kMsgActivate:
        // A zero low word means the window is being deactivated, which needs no redraw.
        if ((wParam & 0xFFFF) != 0) Redraw();
        return 1;
    case kMsgPaint: Redraw(); return 1;
    case plat::kMsgClose: plat::postQuitMessage(0); return 1;
    case plat::kMsgCreate:
    case plat::kMsgTimer: return 1;
    default: return 0;
    }
}

void resetPageHost() { s_lastRedrawTime = 0; }

}  // namespace fw
