#pragma once
// The minimap's own state, kept beside the map it shows (cFIELD::minimapState): its
// rectangles, the view into the map image, the large view, the quest filter box and the
// command the key handler leaves for the next update. The HUD's minimap fills and draws it;
// the world's picking reads its rectangles so the mouse over the minimap stays off the world.
// Main thread only.
#include <cstdint>

constexpr int32_t kMinimapNotLaidOut = 0xFFFF;

struct MinimapRect {
    int32_t x0 = kMinimapNotLaidOut, y0 = 0, x1 = 0, y1 = 0;
    // Edges included, as the minimap's own tests of the pointer.
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

struct MinimapState {
    MinimapRect minimapRect;  // the map area; x0 = kMinimapNotLaidOut until laid out
    MinimapRect frameRect, innerRect, labelRect;
    // The window into the map image and where the image's top-left lies in it.
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t imageOffsetX = 0, imageOffsetY = 0;
    int32_t largeViewShown = 0, questFilterShown = 0;
    MinimapRect filterRect;
    int32_t largeX = 0, largeY = 0, largeWidth = 0, largeHeight = 0;
    int32_t largeLevel = 20;  // 20 of 32, 32 while carried
    int32_t largeCarried = 0, largeHold = 0, grabX = 0, grabY = 0;
    int32_t largePressOnView = 0;  // the right press held now began on the large view
    int32_t minimapCommand = -1;  // set by the key handler for the next update
    int32_t allowedSizes = 6;     // sizes the hero may use on this map (title 25)
    int32_t accessAllowed = 1;    // the hero's access level reaches the map's requirement

    bool laidOut() const { return minimapRect.x0 != kMinimapNotLaidOut; }
};

// What the world asks of the HUD's minimap; an empty entry answers "not over the minimap".
struct MinimapHooks {
    // 1 with the map point under the pointer (out may be null) while the pointer is over the
    // usable minimap; else 0.
    int (*hitTest)(int* mapX, int* mapY) = nullptr;
    // 1 while the pointer lies over any part the minimap draws (strip, map, quest list, boxes).
    int (*coversPoint)(int x, int y) = nullptr;
    // 1 while the tracked-quest list is shown and the screen point lies on it.
    int (*questListCoversPoint)(int x, int y) = nullptr;
};
extern MinimapHooks s_minimapHooks;

// The map point under the pointer when it lies over the minimap, through the hook.
int minimapPointUnderMouse(int* mapX, int* mapY);
// 1 while the screen point lies over the minimap's drawn parts.
int minimapCoversPoint(int x, int y);
int questListCoversPoint(int x, int y);
