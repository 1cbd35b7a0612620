#pragma once
// The text of the bar's tooltip under the pointer, without scheduling the box.
#include <cstddef>
#include <cstdint>

#include "client/hud/hud_bar.h"

struct HudTip {
    bool shown;
    HudRect rect;     // the area the tip belongs to
    uint32_t colour;  // the text colour (a Windows colour value)
    const uint16_t* image = nullptr;  // a picture shown in the box, or none
};
HudTip hudTooltipText(char* out, size_t size);
