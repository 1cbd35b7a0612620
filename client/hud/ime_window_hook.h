#pragma once
// Keeps the input method out of the main window: text is typed only into the edit boxes,
// which handle their compositions themselves. The main window procedure runs the hook
// first for every message.
#include <cstdint>

#include "platform/window.h"

// 1 lets the window procedure go on; 0 ends the message there (the procedure returns 0).
// A composition change or an input-method notice that reaches the main window cancels the
// composition, closes the candidate list and ends there.
int imeWindowHook(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
