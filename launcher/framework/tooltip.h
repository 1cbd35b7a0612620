#pragma once
// Tooltip windows: a window owned by another that holds tools (an id, a rectangle in the
// owner's client coordinates and a text) and follows the mouse over its owner by itself.
// When the mouse rests on a tool for the initial delay the tip appears below the cursor, a
// box of the info colours with the tool's text; it goes when the mouse leaves the tool,
// on a click, or after the pop-up time. Moving from one tool to another while a tip shows
// brings the other tip after the reshow delay. cWNDTOOLTIP is the framework's wrapper of
// one such window with one tool record. Window thread only.
#include <cstdint>
#include <string>

#include "launcher/framework/control_host.h"
#include "platform/window.h"

namespace fw {

// The tool record: size 48, flags 16 (the tip follows the tool's mouse by itself), owner,
// id, rectangle in the owner's client coordinates, instance, text.
struct TOOLINFO {
    uint32_t cbSize = 48;
    uint32_t uFlags = 16;
    plat::WindowId hwnd = 0;
    uintptr_t uId = 0;
    RECT rect{};
    void* hinst = nullptr;
    const char* lpszText = nullptr;
};

enum TooltipDelay : int { kTooltipReshow = 1, kTooltipAutoPop = 2, kTooltipInitial = 3 };
constexpr int kTooltipDefaultInitialMs = 500, kTooltipDefaultReshowMs = 100, kTooltipDefaultAutoPopMs = 5000;

// A hidden tooltip window for the owner; 0 when the owner is not a window.
plat::WindowId createTooltipWindow(plat::WindowId owner);
bool isTooltipWindow(plat::WindowId tip);
// The record's text is copied; a tool with the same owner and id is replaced.
bool addTool(plat::WindowId tip, const TOOLINFO& tool);
bool setToolText(plat::WindowId tip, plat::WindowId owner, uintptr_t id, const char* text);
bool deleteTool(plat::WindowId tip, plat::WindowId owner, uintptr_t id);
int toolCount(plat::WindowId tip);
// The tool's rectangle and text; false when the tip has no such tool.
bool findTool(plat::WindowId tip, plat::WindowId owner, uintptr_t id, RECT* rect, std::string* text);
void setTooltipDelay(plat::WindowId tip, int which, int ms);
int tooltipDelay(plat::WindowId tip, int which);
// The text of the tip on the screen, or null when none shows.
const char* shownTooltipText(plat::WindowId tip);
// Lets every tooltip of the top-level window follow the mouse (top-level client coordinates).
void relayTooltipMouse(plat::WindowId topLevel, int x, int y, bool leftDown);

class cWNDTOOLTIP {
public:
    cWNDTOOLTIP() = default;
    ~cWNDTOOLTIP() { Destroy(); }
    cWNDTOOLTIP(const cWNDTOOLTIP&) = delete;
    cWNDTOOLTIP& operator=(const cWNDTOOLTIP&) = delete;

    // The tooltip window for the owner (the old one destroyed first).
    int Create(plat::WindowId owner);
    // Corners in any order.
    int AddTool(int id, const RECT& rect, const char* text);
    // The other window's rectangle, seen from the owner.
    int AddTool(int id, plat::WindowId window, const char* text);
    int AddTool(int id, int left, int top, int right, int bottom, const char* text);
    int SetText(int id, const char* text);
    int DeleteTool(int id = 0);
    void SetInitialDelay(int ms);
    void SetReshowDelay(int ms);
    // The first call makes the window and one tool over the owner's client area with a
    // 10 ms initial delay; later calls only replace that tool's text.
    int Update(plat::WindowId owner, const char* text);
    void Destroy();

    plat::WindowId m_hTip = 0;
    plat::WindowId m_hOwner = 0;
    TOOLINFO m_ti;
};

// The one-tool tip of cWNDBUTTON and cWNDTOOLTIP::Update: a new window owned by the owner
// whose tool 0 covers the owner's client area, shown after 10 ms. Returns the window.
plat::WindowId makeOwnerTooltip(plat::WindowId owner, const char* text, TOOLINFO& record);

// Tests: every tooltip forgotten.
void resetTooltips();

}  // namespace fw
