#pragma once
// Where map points land in a picture of the map placed on the screen: the minimap's window
// and the large view share it with the quest markers.
#include <cstdint>
#include <cstdlib>

#include "client/field/field_map.h"
#include "client/field/minimap_state.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"

struct MinimapPlacement {
    int x0, y0;  // the picture's window on the screen
    int ox, oy;  // the picture's point at the window's top-left
    int imageW, imageH;
    int toX(int mapX) const {
        return s_field.pixelWidth > 0 ? x0 - ox + static_cast<int>(static_cast<long long>(mapX) * imageW / s_field.pixelWidth)
                                      : x0;
    }
    int toY(int mapY) const {
        return s_field.pixelHeight > 0
                   ? y0 - oy + static_cast<int>(static_cast<long long>(mapY) * imageH / s_field.pixelHeight)
                   : y0;
    }
};

// A 0xBBGGRR colour as the screen's pixel.
inline uint32_t minimapPixel(uint32_t colour) {
    return packColorRef(colour);
}

// The step of an interface animation's action at the frame counter.
inline int minimapAnimationStep(const cANM& anm, int action) {
    const cANM_ACTION* a = anm.action(action);
    if (!a || a->m_iSteps <= 0) return 0;
    return static_cast<int>((static_cast<long long>(a->m_iSpeed) * s_frameCounter / 64) % a->m_iSteps);
}

// Marks answer the pointer within 5 pixels.
constexpr int kMinimapLabelReach = 5;
inline bool isNearPointer(int x, int y) {
    return std::abs(s_mousePos.x - x) <= kMinimapLabelReach && std::abs(s_mousePos.y - y) <= kMinimapLabelReach;
}
// A hover label names only a mark drawn in the view: one past its edge is clipped away, and
// the pointer beside the minimap would otherwise name what the player cannot see.
inline bool isShownNearPointer(int x, int y, const MinimapRect& view) {
    return view.contains(x, y) && isNearPointer(x, y);
}
