#include "engine/display/display_messages.h"

#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "platform/window.h"

bool handleDisplayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case plat::kMsgMouseWheel:
        // Each message overwrites the last; the input update takes it once per frame.
        s_wheelPending = static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16));
        return true;
    case plat::kMsgMove:
    case plat::kMsgSize:
        s_canvas.m_layer.syncPosition();
        return true;
    default:
        return false;
    }
}
