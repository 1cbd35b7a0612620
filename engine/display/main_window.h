#pragma once
// A window of the program with a given client size: the main window, and the small
// windows other parts make. Styles are the platform's window style bits.
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"

enum : int { kShowHide = 0, kShowNormal = 1 };

class cWND {
public:
    ~cWND();

    // Creates the window with exactly width x height client pixels at (x, y) and shows it
    // with the show command. menu, instance and param are kept for callers' symmetry.
    int Init(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y, int width,
             int height, plat::WindowId parent, void* menu, void* instance, void* param, int showCmd,
             plat::WindowProc proc);
    void Destroy();
    void Enable(bool enable);
    void Show(int showCmd);
    void Move(int x, int y, int width, int height);
    void SetProc(plat::WindowProc proc);
    void SetStyle(uint32_t style);
    void SetParent(plat::WindowId parent);
    // Makes the window's font once (Korean character set, the face) and hands it to the
    // window; later calls hand the same font again.
    void SetFont(int width, int height, int weight, const char* face);
    // 12 pixels high, 6 wide, weight 400, the engine's own face.
    void SetDefaultFont();

    plat::WindowId m_hWnd = 0;
    char m_szClassName[64] = {};
    plat::FontId m_hFont = 0;
};
