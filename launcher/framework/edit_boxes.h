#pragma once
// cWND's edit boxes: the engine's edit box (engine/ui/edit_box.h) as a child window of the
// page, in the default GUI font, focused and given its caret by a click. It paints itself
// straight into the window, so the canvas has it paint again after each page it presents.
// Window thread only.
#include <cstdint>

#include "platform/window.h"

namespace fw {

// 0 when the box cannot be made.
plat::WindowId createEditBox(plat::WindowId parent, const char* text, uint32_t style, int x, int y, int width,
                             int height);
// The box's text, or null when it is not an edit box; setting answers whether it is one.
const char* editBoxText(plat::WindowId window);
bool setEditBoxText(plat::WindowId window, const char* text);
// Gives the box the keyboard focus and, with the flag, selects its whole text.
void focusEditBox(plat::WindowId edit, int selectAll);
// The box's selection (start, end), false when it is not an edit box.
bool editBoxSelection(plat::WindowId window, int* start, int* end);
// Has every shown edit box of the top-level window paint itself again.
void paintEditBoxes(plat::WindowId topLevel);

// Tests: every box forgotten.
void resetFrameworkEditBoxes();

}  // namespace fw
