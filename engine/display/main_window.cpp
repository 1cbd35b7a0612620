/*
 * Wraps one platform window and one font, each held as an id where 0 means none. Init creates the
 * window and stores its id, the short setters pass that id on, and Destroy gives both back.
 */
#include "engine/display/main_window.h"

#include <cerrno>
#include <cstdio>

#include "engine/core/error_box.h"

cWND::~cWND() { Destroy(); }

int cWND::Init(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y, int width,
               int height, plat::WindowId parent, void* menu, void* instance, void* param, int showCmd,
               plat::WindowProc proc) {
    if (!className || !*className || !proc) {
        showMessage("Error in cWND::Init", "Regist class failed");
        return 0;
    }
    std::snprintf(m_szClassName, sizeof m_szClassName, "%s", className);

    plat::WindowDesc desc;
    desc.title = title ? title : "";
    // The visible bit is taken out so that showCmd alone decides, through Show below, whether the
    // window appears.
    desc.style = style & ~plat::kWindowVisible;
    desc.x = x;
    desc.y = y;
    desc.clientWidth = width;
    desc.clientHeight = height;
    desc.parent = parent;
    desc.proc = proc;
    desc.userData = param;
    // Cleared so that the number shown on failure is not left over from an earlier call.
    errno = 0;
    m_hWnd = plat::createWindow(desc);
    if (!m_hWnd) {
        showErrorMessage("asd", "%d", errno);
        showErrorMessage("Error in cWND::Init", "Create window failed");
        return 0;
    }
    Show(showCmd);
    return 1;
}

// Zeroing the ids lets the destructor run after an explicit Destroy without releasing anything
// twice.
void cWND::Destroy() {
    if (m_hWnd) plat::destroyWindow(m_hWnd);
    m_hWnd = 0;
    if (m_hFont) plat::destroyFont(m_hFont);
    m_hFont = 0;
}

void cWND::SetFont(int width, int height, int weight, const char* face) {
    // Size and face count only while there is no font: SetFont(8, 16, ...) after SetDefaultFont
    // hands over the 6 by 12 font again.
    if (!m_hFont) {
        plat::FontRequest request;
        request.face = face ? face : "";
        request.width = width;
        request.height = height;
        request.weight = weight;
        m_hFont = plat::createFont(request);
    }
    if (m_hFont) plat::sendMessage(m_hWnd, plat::kMsgSetFont, m_hFont, 1);
}

void cWND::SetDefaultFont() { SetFont(6, 12, 400, "\xb5\xb8\xbf\xf2\xc3\xbc" /* 돋움체 */); }

void cWND::Enable(bool enable) { plat::enableWindow(m_hWnd, enable); }

void cWND::Show(int showCmd) { plat::showWindow(m_hWnd, showCmd != kShowHide); }

void cWND::Move(int x, int y, int width, int height) {
    plat::moveWindow(m_hWnd, x, y);
    // A zero or negative size moves the window and keeps its client size.
    if (width > 0 && height > 0) plat::resizeClient(m_hWnd, width, height);
}

void cWND::SetProc(plat::WindowProc proc) { plat::setWindowProc(m_hWnd, proc); }

void cWND::SetStyle(uint32_t style) { plat::setWindowStyle(m_hWnd, style); }

void cWND::SetParent(plat::WindowId parent) { plat::setParentWindow(m_hWnd, parent); }
