#pragma once
// Putting the game's pictures on the screen. Each top-level window shows one 32-bit
// picture the size of its client area (pixels 0x00RRGGBB, top row first), built from:
//  - the window surface, which blits and fills paint (what the window itself shows), and
//  - layers: pictures owned by the window that, while shown, lie over its client area at
//    the screen position of their last update and let all input fall through to it.
// Each change reaches the screen through a streaming texture when it is updated or
// flushed. Headless runs (SDL's dummy or offscreen driver) take the same road; tests read
// the last presented picture back.
//
// Also here: full screen at the game's layout size, the display's refresh timing for
// frame pacing, and the 16-to-32-bit conversion of the game's back buffer.
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {

// 0x0RRRRRGGGGGBBBBB -> 0x00RRGGBB, each 5-bit channel widened so 31 becomes 255.
inline uint32_t xrgbFromRgb555(uint16_t p) {
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}
// Converts a width x height block; pitches are in pixels.
void convertRgb555ToXrgb(const uint16_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height);

// Window surface. Rectangles are in client coordinates; `excluded` areas are left as they
// are (the child windows' rectangles). All clip to the client area and the source.
bool fillWindowRect(WindowId window, const Rect& rect, uint32_t xrgb, const Rect* excluded = nullptr,
                    int excludedCount = 0);
// Copies srcWidth x srcHeight pixels (pitch in pixels) to (dx, dy), at most width x height.
bool blitToWindow(WindowId window, int dx, int dy, int width, int height, const uint32_t* src, int srcPitch,
                  int srcWidth, int srcHeight, const Rect* excluded = nullptr, int excludedCount = 0);
bool blitToWindow555(WindowId window, int dx, int dy, int width, int height, const uint16_t* src, int srcPitch,
                     int srcWidth, int srcHeight, const Rect* excluded = nullptr, int excludedCount = 0);
// Puts the window's current picture on the screen.
bool flushWindow(WindowId window);

// Layers. 0 = none; ids are not reused.
using LayerId = uint32_t;
// A hidden layer of width x height black pixels owned by the top-level window.
LayerId createLayer(WindowId owner, int width, int height);
bool destroyLayer(LayerId layer);
bool isLayer(LayerId layer);
bool showLayer(LayerId layer, bool show);
bool isLayerVisible(LayerId layer);
// Moves the layer's top-left corner to the screen point (a shown layer is redrawn there).
bool moveLayer(LayerId layer, int screenX, int screenY);
// Copies width x height pixels (pitch = width) into the layer, places it at the screen
// point and puts it on the screen. False when the owner is gone or minimised.
bool updateLayer(LayerId layer, int screenX, int screenY, const uint32_t* pixels);

// Full screen at width x height: the display mode is changed when the display has that
// mode, otherwise the window covers the desktop and the picture is scaled to fit with
// its proportions kept. The client area stays width x height for the program.
bool enterFullscreen(WindowId window, int width, int height);
// Back to a window and the desktop's own mode.
bool leaveFullscreen(WindowId window);
bool isFullscreen(WindowId window);

// Refresh timing in plat::perfCounter ticks: the period and the time of the latest refresh
// (not after now). From the display mode's refresh rate (60 Hz when the display does not
// say) on a grid anchored at counter 0.
struct RefreshTiming {
    int64_t period;
    int64_t lastRefresh;
};
bool queryRefreshTiming(WindowId window, RefreshTiming& out);
// Waits for the next refresh (the compositor's flush).
void waitForCompositor(WindowId window);
// Tests: report this rate instead of the display's (0 = the display's own again).
void forceRefreshRate(double hz);
// Sleeps until plat::perfCounter reaches target; under the manual clock it advances it.
void sleepUntilCounter(uint64_t target);

// The picture last put on the screen for the window (client size), and how many times
// one was put there. False when nothing was presented yet.
bool readPresentedFrame(WindowId window, std::vector<uint32_t>& pixels, int& width, int& height);
uint64_t presentedFrameCount(WindowId window);

// Tests: drops every layer and every window's surfaces, and the forced refresh rate.
void resetPresenter();

}  // namespace plat
