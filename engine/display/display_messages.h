#pragma once
// The display's and the input's share of the main window procedure: the wheel delta for
// the next input update, and the layer following the window when it moves or changes
// size. The procedure calls this first; true means the message was one of these.
#include <cstdint>

bool handleDisplayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
