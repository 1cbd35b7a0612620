#pragma once
// cWNDSPLITTER: a bar between two panes that the mouse drags. It is a child window of its
// own class with a raised edge; pressed, it captures the mouse and shows a dotted
// rectangle of its size where it would go (kept 40 pixels inside its parent), and let go,
// it moves there: up and down when its orientation is nonzero, else left and right.
// Window thread only.
#include <cstdint>

#include "launcher/framework/wnd.h"
#include "platform/input.h"

namespace fw {

constexpr int kSplitterNone = 0xFFFF;
constexpr int kSplitterMargin = 40;

class cWNDSPLITTER : public cWND {
public:
    cWNDSPLITTER() = default;
    ~cWNDSPLITTER() override { Destroy(); }

    // cWND::Init with the class name as class and title, style 0xC0000000 and the
    // splitter's procedure; the cursor "CURSOR_HORZ_SPLIT" (orientation nonzero) or
    // "CURSOR_VERT_SPLIT" from the instance.
    int CreateSplitter(const char* className, plat::WindowId parent, void* instance, const RECT& rect, int orientation);

    int m_iOrientation = 0;
    plat::Cursor m_hCursor = plat::Cursor::Arrow;
    bool m_bHasCursor = false;
    int m_iDragX = kSplitterNone, m_iDragY = kSplitterNone;  // the last tracked point, on the screen
    int m_bDragging = 0;
};

intptr_t splitterProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace fw
