#pragma once
// cDIBCANVAS: the main window of the launcher and of the uninstaller with its 16-bit
// top-down RGB555 back buffer of the client size (the width rounded up to a multiple of 4;
// the extra columns are drawn into but never shown). Locking makes the buffer the
// renderer's target and the text output's surface; presenting copies it to the window and
// unlocks, so every frame locks again. The page host (page_frame.h) lives on it too.
#include <cstdint>
#include <vector>

#include "launcher/framework/page_frame.h"
#include "launcher/framework/wnd.h"
#include "platform/font.h"

namespace fw {

class cSPRITE;

// The width rule of the back buffer.
inline int dibWidthFor(int clientWidth) { return clientWidth % 4 ? clientWidth / 4 * 4 + 4 : clientWidth; }

class cDIBCANVAS {
public:
    cDIBCANVAS() = default;
    explicit cDIBCANVAS(plat::WindowId window);
    ~cDIBCANVAS();
    cDIBCANVAS(const cDIBCANVAS&) = delete;
    cDIBCANVAS& operator=(const cDIBCANVAS&) = delete;

    int Create(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y, int width,
               int height, plat::WindowId parent, void* menu, void* instance, void* param, int showCommand,
               plat::WindowProc proc);
    int AttachWindow(plat::WindowId window, plat::WindowProc proc);
    int Attach(plat::WindowId window);
    int Lock(int on);
    int BeginDraw();
    int Present();
    int PresentRect(int x, int y, int width, int height);
    void Release();
    int SetClientSize(int width, int height, int repaint);
    // x, y, width and height in the record, as cWND::Move takes them.
    int Move(const RECT& place, int repaint);
    void Destroy();

    // Page host of the launcher (page_frame.cpp).
    void SetNextPage(cCommonFrame* page);
    void SwitchPage();
    int Idle();
    void Redraw();
    void OnPacket(const void* message);
    void SocketEvent(uintptr_t wParam, intptr_t lParam);

    plat::WindowId m_hWnd = 0;
    const plat::GlyphTarget* m_hMemDC = nullptr;  // the text surface while locked
    uint16_t* m_pPixels = nullptr;
    std::vector<uint16_t> m_hDIB;                 // empty when released
    int32_t m_bLocked = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    cWND m_wnd;
    cWNDBUTTON m_startButton;  // the launcher's "Start"; the uninstaller leaves it empty

    // Page-host fields.
    cCommonFrame* m_pPage = nullptr;
    cCommonFrame* m_pNextPage = nullptr;
    plat::WindowId m_hEnterWnd = 0;
    // What the launcher's redraw puts under the page: a frame of its background set, then
    // frame 0 of its interface set (set by the launcher's start-up). The frame is read at every
    // redraw from the launcher's own word, which the start-up points this at; none draws 0.
    cSPRITE* m_pBackgroundSprite = nullptr;
    const int* m_pBackgroundFrame = nullptr;
    cSPRITE* m_pInterfaceSprite = nullptr;

private:
    int present(int x, int y, int width, int height);
    plat::GlyphTarget m_surface{};
};

// The uninstaller's canvas: its own page interface, a redraw on every idle tick and on
// activation and paint, frame 0 of its sprite set under the page.
class cUNINSTALLCANVAS : public cDIBCANVAS {
public:
    void SetNextPage(uninstaller::cCommonFrame* page);
    void SwitchPage();
    int Idle();
    void Redraw();
    // What the uninstaller's window procedure does with a message; 1 when it handled it.
    int HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

    uninstaller::cCommonFrame* m_pUninstallPage = nullptr;
    uninstaller::cCommonFrame* m_pUninstallNextPage = nullptr;
    cSPRITE* m_pSprite = nullptr;
};

// When the launcher redrew last (tick count), shared by its idle ticks.
extern uint32_t s_lastRedrawTime;
void resetPageHost();

}  // namespace fw
