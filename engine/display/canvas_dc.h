#pragma once
// The drawing context that text output borrows from the display: the locked back buffer.
#include <cstdint>

struct CanvasDC {
    uint16_t* pixels;
    int32_t width;  // pixels per row, also the pitch
    int32_t height;
};
