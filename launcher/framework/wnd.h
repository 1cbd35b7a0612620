#pragma once
// cWND: the framework's wrapper of one window: a top-level window with a registered class
// name (Init), or a push button inside it (CreateButton), its handle, parent, instance and
// rectangles, and the operations the programs use on it. Window classes are names this
// module registers; a name can be registered once until the window that holds it goes.
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace fw {

struct RECT {
    int32_t left, top, right, bottom;
};

// The window's client rectangle (0, 0, width, height), or its client area on the screen.
void storeClientRect(plat::WindowId window, RECT* out);
void storeWindowRect(plat::WindowId window, RECT* out);

class cWND {
public:
    cWND() = default;
    virtual ~cWND();
    cWND(const cWND&) = delete;
    cWND& operator=(const cWND&) = delete;

    // Width and height are the client size; the show command 0 creates it hidden.
    int Init(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y, int width,
             int height, plat::WindowId parent, void* menu, void* instance, void* param, int showCommand,
             plat::WindowProc proc);
    int CreateButton(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                     int width, int height);
    void Destroy();
    void SetHandle(plat::WindowId window) { m_hWnd = window; }
    int Subclass(plat::WindowProc proc);
    void Enable();
    void Disable();
    int SetFont(uint32_t font);
    int Move(int x, int y, int width, int height, int repaint);
    int Move(const RECT& rect, int repaint);
    // The window's text into a shared 1024-byte buffer (null when there is no window).
    const char* GetText();
    int GetTextNumber();
    void RefreshRects();

    RECT m_rcClient{};
    RECT m_rcWindow{};
    plat::WindowId m_hWnd = 0;
    plat::WindowId m_hParent = 0;
    const char* m_pClassName = nullptr;  // points into m_className while registered
    void* m_hInstance = nullptr;
    uint32_t m_dwStyle = 0;

private:
    std::string m_className;
};

// The launcher's "Start" button is one.
class cWNDBUTTON : public cWND {};

// Tests: forgets the registered class names.
void resetWindowClasses();

}  // namespace fw
