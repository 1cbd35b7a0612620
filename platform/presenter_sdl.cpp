/*
 * Keeps one 32-bit picture per top-level window and a table of layers, and joins them in memory
 * before a streaming texture carries the result to the screen. Fills and blits change only the
 * window's surface; present, run by a flush or by a change to a shown layer, copies that surface,
 * lays the shown layers over it and uploads it. Surfaces are made and resized by screenOf on use,
 * the renderer at the first present. The tables are plain globals without a lock, so calls must
 * not overlap between threads.
 */
#include "platform/presenter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <time.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/clock.h"
#include "platform/sdl_video.h"

namespace plat {
namespace {

// Mode means SDL switched the display mode, Desktop that a frameless window covers an unchanged
// desktop. leaveFullscreen has to undo each in its own way.
enum class Fullscreen { Off, Mode, Desktop };

// Holds raw SDL handles and has no destructor, so releaseScreen must run before an entry is
// erased.
struct Screen {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Size the texture was made with; when it differs from width and height, ensureRenderer makes
    // a new texture.
    int texWidth = 0, texHeight = 0;
    int width = 0, height = 0;      // client size the surfaces have
    std::vector<uint32_t> surface;  // the window's own picture
    // Kept apart from surface so that hiding or moving a layer uncovers the window's own pixels
    // without a repaint.
    std::vector<uint32_t> shown;    // surface + visible layers, as last presented
    bool presented = false;
    uint64_t frames = 0;
    Fullscreen fullscreen = Fullscreen::Off;
    Rect windowedRect{};  // where the window was before full screen
};

// The size is fixed at creation and pixels holds exactly width * height values without padding;
// updateLayer copies by that size.
struct Layer {
    WindowId owner = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool visible = false;
    // A screen point, not a client one: present subtracts the window's client origin each time.
    int screenX = 0, screenY = 0;
};

// Never destroyed, like the window table: a global canvas releases its layers from an exit
// handler, which may run after static destruction began.
std::map<WindowId, Screen>& g_screens = *new std::map<WindowId, Screen>;
// Ordered by id, so where layers overlap, the one created later is drawn on top.
std::map<LayerId, Layer>& g_layers = *new std::map<LayerId, Layer>;
// Not set back by resetPresenter, so an id from before a reset cannot name a newer layer.
LayerId g_nextLayer = 1;
double g_forcedHz = 0;

// The window's surfaces, sized to its client area (contents kept where they overlap).
Screen* screenOf(WindowId window) {
    if (!isWindow(window) || isChildWindow(window) || !sdl::osWindow(window)) return nullptr;
    // A first use inserts an empty 0 x 0 entry, which the size test below then allocates.
    Screen& s = g_screens[window];
    const Rect client = clientRect(window);
    if (s.width != client.width() || s.height != client.height()) {
        std::vector<uint32_t> resized(static_cast<size_t>(client.width()) * client.height(), 0);
        // Rows are copied one at a time because the pitch changes with the width. Going from 4 x 3
        // to 6 x 2, rows 0 and 1 keep their 4 pixels and gain 2 black ones, and row 2 is dropped.
        for (int y = 0; y < std::min(s.height, client.height()); ++y) {
            std::memcpy(&resized[static_cast<size_t>(y) * client.width()], &s.surface[static_cast<size_t>(y) * s.width],
                        sizeof(uint32_t) * std::min(s.width, client.width()));
        }
        s.surface.swap(resized);
        s.width = client.width();
        s.height = client.height();
    }
    // Map entries do not move when others are added, so the pointer holds until this window's
    // entry is erased.
    return &s;
}

bool ensureRenderer(WindowId window, Screen& s) {
    SDL_Window* os = sdl::osWindow(window);
    if (!os) return false;
    if (!s.renderer) {
        // Set before the texture is made, since SDL reads the hint then; it keeps pixel edges hard
        // when the picture is scaled.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        s.renderer = SDL_CreateRenderer(os, -1, 0);
        if (!s.renderer) s.renderer = SDL_CreateRenderer(os, -1, SDL_RENDERER_SOFTWARE);
        if (!s.renderer) return false;
    }
    if (!s.texture || s.texWidth != s.width || s.texHeight != s.height) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        // This SDL format is 32 bits per pixel with an unused top byte, which matches 0x00RRGGBB,
        // so rows upload without conversion.
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
        if (!s.texture) return false;
        s.texWidth = s.width;
        s.texHeight = s.height;
        // SDL scales and centres this size in the real window: 640 x 480 on 1920 x 1080 is scaled
        // by 2.25 to 1440 x 1080, with a 240-pixel bar on each side.
        SDL_RenderSetLogicalSize(s.renderer, s.width, s.height);
    }
    return true;
}

// The texture goes first because it belongs to the renderer. Clearing the handles lets
// ensureRenderer build them again.
void releaseScreen(Screen& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.texture = nullptr;
    s.renderer = nullptr;
}

// Spans of row y in [x0, x1) not covered by any excluded rectangle.
template <typename Fn>
void forEachOpenSpan(int y, int x0, int x1, const Rect* excluded, int count, Fn fn) {
    // For [0, 100) with [20, 40) and [30, 60) excluded: fn gets (0, 20), x then jumps to 40 and to
    // 60, and fn gets (60, 100). The rectangles may overlap and come in any order.
    int x = x0;
    while (x < x1) {
        int spanEnd = x1;
        bool covered = false;
        for (int i = 0; i < count; ++i) {
            const Rect& r = excluded[i];
            // Skipping rectangles that end at or before x means a covering one always moves x to
            // the right, so the loop ends.
            if (y < r.top || y >= r.bottom || r.right <= x || r.left >= x1 || r.empty()) continue;
            if (r.left <= x) {
                covered = true;
                x = std::max(x, r.right);
                break;
            }
            spanEnd = std::min(spanEnd, r.left);
        }
        // The scan starts over, since a rectangle earlier in the list may cover the new x.
        if (covered) continue;
        fn(x, spanEnd);
        x = spanEnd;
    }
}

// Composes the window's picture with its shown layers and puts it on the screen.
bool present(WindowId window) {
    Screen* s = screenOf(window);
    if (!s || s->width <= 0 || s->height <= 0) return false;
    s->shown = s->surface;
    if (!isMinimised(window)) {
        const Rect origin = clientRectOnScreen(window);
        for (auto& [id, layer] : g_layers) {
            if (layer.owner != window || !layer.visible) continue;
            // With the client origin at x = 100, a 30-pixel-wide layer at screen x = 90 gives ox =
            // -10: client columns 0 to 19 are drawn from layer columns 10 to 29.
            const int ox = layer.screenX - origin.left, oy = layer.screenY - origin.top;
            const int x0 = std::max(0, ox), x1 = std::min(s->width, ox + layer.width);
            const int y0 = std::max(0, oy), y1 = std::min(s->height, oy + layer.height);
            for (int y = y0; y < y1; ++y) {
                // A layer wholly to one side has x1 <= x0; the byte count below would turn a
                // negative width into a huge one.
                if (x1 <= x0) break;
                std::memcpy(&s->shown[static_cast<size_t>(y) * s->width + x0],
                            &layer.pixels[static_cast<size_t>(y - oy) * layer.width + (x0 - ox)],
                            sizeof(uint32_t) * (x1 - x0));
            }
        }
    }
    // Recorded before the renderer is tried, so the composed picture can be read back even when no
    // renderer can be made.
    s->presented = true;
    ++s->frames;
    if (!ensureRenderer(window, *s)) return false;
    SDL_UpdateTexture(s->texture, nullptr, s->shown.data(), s->width * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(s->renderer, 0, 0, 0, 255);
    // Paints the bars around a scaled picture black, as the copy covers only the picture's own
    // area.
    SDL_RenderClear(s->renderer);
    SDL_RenderCopy(s->renderer, s->texture, nullptr, nullptr);
    SDL_RenderPresent(s->renderer);
    return true;
}

// One row. Every frame goes through here whole, and in the checked build each memory access
// and each step of a pointer is checked, so the row moves in wide loads and stores through
// pointers that step once a block of eight pixels: one 16-byte load and one 32-byte store,
// converted in SSE2's lanes on x86-64 and by the one-pixel rule elsewhere (where the
// compiler may widen it itself); the pixels left over take the one-pixel rule.
void convertRow(const uint16_t* in, uint32_t* out, int width) {
    constexpr int kBlock = 8;
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(31);
    const uint16_t* from = in;
    uint32_t* to = out;
    for (int i = width / kBlock; i > 0; --i) {
        // Neither row need be aligned: unaligned loads, and the stores through memcpy.
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // The mask drops whatever lies above the channel, including the unused bit 15.
        const __m128i r = _mm_and_si128(_mm_srli_epi16(p, 10), five);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), five);
        const __m128i b = _mm_and_si128(p, five);
        // Each channel widened in its 16-bit lane: c << 3 | c >> 2, at most 255.
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);  // the low half of each pixel
        // Interleaving puts gb in the low half and r8 in the high half of each 32-bit pixel. For
        // 0x7C00, gb is 0 and r8 is 255, giving 0x00FF0000.
        const __m128i eight[2] = {_mm_unpacklo_epi16(gb, r8), _mm_unpackhi_epi16(gb, r8)};
        std::memcpy(to, eight, sizeof eight);
        from += kBlock;
        to += kBlock;
    }
#else
    const uint16_t* from = in;
    uint32_t* to = out;
    for (int i = width / kBlock; i > 0; --i) {
        uint16_t narrow[kBlock];
        uint32_t wide[kBlock];
        std::memcpy(narrow, from, sizeof narrow);
        for (int k = 0; k < kBlock; ++k) wide[k] = xrgbFromRgb555(narrow[k]);
        std::memcpy(to, wide, sizeof wide);
        from += kBlock;
        to += kBlock;
    }
#endif
    // The blocks end at the last multiple of 8: for width 21 they convert pixels 0 to 15 and this
    // loop 16 to 20.
    for (int x = width / kBlock * kBlock; x < width; ++x) out[x] = xrgbFromRgb555(in[x]);
}

// Shared clipping for both pixel formats; convert receives a source pointer, a surface pointer and
// a pixel count for each open span.
template <typename Pixel, typename ConvertSpan>
bool blitGeneric(WindowId window, int dx, int dy, int width, int height, const Pixel* src, int srcPitch, int srcWidth,
                 int srcHeight, const Rect* excluded, int excludedCount, ConvertSpan convert) {
    Screen* s = screenOf(window);
    if (!s || !src || srcPitch < srcWidth) return false;
    width = std::min(width, srcWidth);
    height = std::min(height, srcHeight);
    const int x0 = std::max(0, dx), x1 = std::min(s->width, dx + width);
    const int y0 = std::max(0, dy), y1 = std::min(s->height, dy + height);
    for (int y = y0; y < y1; ++y) {
        // Subtracting dy here and dx below keeps the source lined up after clipping: with dx = -5
        // the first visible column comes from source column 5.
        const Pixel* row = src + static_cast<size_t>(y - dy) * srcPitch;
        uint32_t* out = &s->surface[static_cast<size_t>(y) * s->width];
        forEachOpenSpan(y, x0, x1, excluded, excludedCount,
                        [&](int a, int b) { convert(row + (a - dx), out + a, b - a); });
    }
    return true;
}

}  // namespace

namespace sdl {

void presenterOnWindowGone(WindowId window) {
    // erase hands back the next entry, which keeps the iterator valid while layers are removed.
    for (auto it = g_layers.begin(); it != g_layers.end();) {
        it = it->second.owner == window ? g_layers.erase(it) : std::next(it);
    }
    auto it = g_screens.find(window);
    if (it == g_screens.end()) return;
    releaseScreen(it->second);
    g_screens.erase(it);
}

// In full screen the OS window may be larger than the client area that the surfaces are sized to.
bool presenterHoldsClientSize(WindowId window) { return isFullscreen(window); }

void presenterOnResize(WindowId window) {
    // The surfaces follow the client size the next time they are used.
}

}  // namespace sdl


void convertRgb555ToXrgb(const uint16_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height) {
    for (int y = 0; y < height; ++y)
        convertRow(src + static_cast<size_t>(y) * srcPitch, dst + static_cast<size_t>(y) * dstPitch, width);
}

// An empty rectangle, or one wholly outside the client area, paints nothing and still returns
// true.
bool fillWindowRect(WindowId window, const Rect& rect, uint32_t xrgb, const Rect* excluded, int excludedCount) {
    Screen* s = screenOf(window);
    if (!s) return false;
    const int x0 = std::max(0, rect.left), x1 = std::min(s->width, rect.right);
    const int y0 = std::max(0, rect.top), y1 = std::min(s->height, rect.bottom);
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = &s->surface[static_cast<size_t>(y) * s->width];
        forEachOpenSpan(y, x0, x1, excluded, excludedCount, [&](int a, int b) { std::fill(out + a, out + b, xrgb); });
    }
    return true;
}

bool blitToWindow(WindowId window, int dx, int dy, int width, int height, const uint32_t* src, int srcPitch,
                  int srcWidth, int srcHeight, const Rect* excluded, int excludedCount) {
    return blitGeneric(window, dx, dy, width, height, src, srcPitch, srcWidth, srcHeight, excluded, excludedCount,
                       [](const uint32_t* in, uint32_t* out, int n) {
                           // Clears the unused top byte, so pixels read back compare as plain
                           // 0x00RRGGBB.
                           for (int i = 0; i < n; ++i) out[i] = in[i] & 0xFFFFFFu;
                       });
}

bool blitToWindow555(WindowId window, int dx, int dy, int width, int height, const uint16_t* src, int srcPitch,
                     int srcWidth, int srcHeight, const Rect* excluded, int excludedCount) {
    return blitGeneric(window, dx, dy, width, height, src, srcPitch, srcWidth, srcHeight, excluded, excludedCount,
                       convertRow);
}

bool flushWindow(WindowId window) { return present(window); }

LayerId createLayer(WindowId owner, int width, int height) {
    // The owner check also creates the owner's surfaces. The size limit caps one layer at 16384 *
    // 16384 * 4 bytes, which is 1 GiB.
    if (!screenOf(owner) || width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    Layer layer;
    layer.owner = owner;
    layer.width = width;
    layer.height = height;
    layer.pixels.assign(static_cast<size_t>(width) * height, 0);
    const LayerId id = g_nextLayer++;
    g_layers[id] = std::move(layer);
    return id;
}

bool destroyLayer(LayerId layer) {
    auto it = g_layers.find(layer);
    if (it == g_layers.end()) return false;
    // Both values are taken before erase ends the iterator's life; the redraw must come after it,
    // or the layer would be drawn once more.
    const WindowId owner = it->second.owner;
    const bool wasVisible = it->second.visible;
    g_layers.erase(it);
    if (wasVisible) present(owner);
    return true;
}

bool isLayer(LayerId layer) { return g_layers.count(layer) != 0; }

bool moveLayer(LayerId layer, int screenX, int screenY) {
    auto it = g_layers.find(layer);
    if (it == g_layers.end()) return false;
    // An unchanged position costs no frame, so the presented count stays as it was.
    if (it->second.screenX == screenX && it->second.screenY == screenY) return true;
    it->second.screenX = screenX;
    it->second.screenY = screenY;
    if (it->second.visible) present(it->second.owner);
    return true;
}

bool showLayer(LayerId layer, bool show) {
    auto it = g_layers.find(layer);
    if (it == g_layers.end()) return false;
    if (it->second.visible == show) return true;
    it->second.visible = show;
    present(it->second.owner);
    return true;
}

bool isLayerVisible(LayerId layer) {
    auto it = g_layers.find(layer);
    return it != g_layers.end() && it->second.visible;
}

// The caller must supply the layer's full width * height pixels; the length cannot be checked
// here. A hidden layer stores them too, and the window is then presented without it.
bool updateLayer(LayerId layer, int screenX, int screenY, const uint32_t* pixels) {
    auto it = g_layers.find(layer);
    if (it == g_layers.end() || !pixels || !isWindow(it->second.owner) || isMinimised(it->second.owner)) return false;
    std::memcpy(it->second.pixels.data(), pixels, it->second.pixels.size() * sizeof(uint32_t));
    it->second.screenX = screenX;
    it->second.screenY = screenY;
    return present(it->second.owner);
}

bool enterFullscreen(WindowId window, int width, int height) {
    SDL_Window* os = sdl::osWindow(window);
    if (!os || width <= 0 || height <= 0) return false;
    Screen* s = screenOf(window);
    if (!s) return false;
    // Taken only when coming from a window, so a second call with another size keeps the original
    // place.
    if (s->fullscreen == Fullscreen::Off) s->windowedRect = clientRectOnScreen(window);
    resizeClient(window, width, height);
    // SDL returns -1 when it cannot tell the display, and display 0 is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(os));
    bool exact = false;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n && !exact; ++i) {
        SDL_DisplayMode m;
        exact = SDL_GetDisplayMode(display, i, &m) == 0 && m.w == width && m.h == height;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    if (exact) {
        // Format and refresh rate stay zero, leaving their choice to SDL; the loop above only
        // established that the size exists.
        SDL_DisplayMode want{}, mode{};
        want.w = width;
        want.h = height;
        if (!SDL_GetClosestDisplayMode(display, &want, &mode)) return false;
        if (SDL_SetWindowDisplayMode(os, &mode) != 0) return false;
        if (SDL_SetWindowFullscreen(os, SDL_WINDOW_FULLSCREEN) != 0) return false;
        s->fullscreen = Fullscreen::Mode;
    } else {
        // The desktop keeps its mode: a frameless window covers it and the picture is
        // scaled. Unlike the window manager's full-screen state this also holds where no
        // window manager runs.
        s->fullscreen = Fullscreen::Desktop;
        SDL_SetWindowBordered(os, SDL_FALSE);
        SDL_SetWindowPosition(os, bounds.x, bounds.y);
        SDL_SetWindowSize(os, bounds.w, bounds.h);
        SDL_RaiseWindow(os);
    }
    moveWindow(window, bounds.x, bounds.y);
    return true;
}

bool leaveFullscreen(WindowId window) {
    SDL_Window* os = sdl::osWindow(window);
    Screen* s = screenOf(window);
    if (!os || !s) return false;
    // On failure the state stays Mode, so the call can be repeated.
    if (s->fullscreen == Fullscreen::Mode && SDL_SetWindowFullscreen(os, 0) != 0) return false;
    if (s->fullscreen == Fullscreen::Desktop) {
        SDL_SetWindowBordered(os, (windowStyle(window) & kWindowBorderless) ? SDL_FALSE : SDL_TRUE);
    }
    const bool was = s->fullscreen != Fullscreen::Off;
    // Cleared before the window is resized, so presenterHoldsClientSize already answers false by
    // then.
    s->fullscreen = Fullscreen::Off;
    if (was) {
        // The size is the current client size; only the corner comes from windowedRect.
        SDL_SetWindowSize(os, s->width, s->height);
        moveWindow(window, s->windowedRect.left, s->windowedRect.top);
    }
    return true;
}

bool isFullscreen(WindowId window) {
    // Looks the window up without creating an entry, unlike screenOf.
    auto it = g_screens.find(window);
    return it != g_screens.end() && it->second.fullscreen != Fullscreen::Off;
}

bool queryRefreshTiming(WindowId window, RefreshTiming& out) {
    double hz = g_forcedHz;
    if (hz <= 0) {
        hz = 60;  // what a display that does not say is assumed to run at
        if (sdl::ensureVideo()) {
            SDL_Window* os = sdl::osWindow(topLevelWindow(window));
            const int display = os ? std::max(0, SDL_GetWindowDisplayIndex(os)) : 0;
            SDL_DisplayMode m;
            if (SDL_GetCurrentDisplayMode(display, &m) == 0 && m.refresh_rate > 0) hz = m.refresh_rate;
        }
    }
    const int64_t period = std::llround(static_cast<double>(perfFrequency()) / hz);
    // A very high rate rounds the period to 0, which would be divided by below.
    if (period <= 0) return false;
    const int64_t now = static_cast<int64_t>(perfCounter());
    out.period = period;
    // Rounds down to the grid: with 1000000 ticks a second at 60 Hz the period is 16667, and at
    // counter 50000 the latest refresh is 33334.
    out.lastRefresh = now / period * period;
    return true;
}

void waitForCompositor(WindowId window) {
    RefreshTiming t;
    // Called exactly on a refresh, this waits a whole period, because that refresh counts as the
    // latest one.
    if (queryRefreshTiming(window, t)) sleepUntilCounter(static_cast<uint64_t>(t.lastRefresh + t.period));
}

void forceRefreshRate(double hz) { g_forcedHz = hz; }

void sleepUntilCounter(uint64_t target) {
    const uint64_t freq = perfFrequency();
    for (;;) {
        const uint64_t now = perfCounter();
        if (now >= target) return;
        // Rounded up so that a short remainder never becomes a zero wait: 15 ticks at 10 MHz give
        // 2 microseconds. Under the manual clock a zero step would loop forever.
        const uint64_t us = ((target - now) * 1000000u + freq - 1) / freq;
        if (manualClockActive()) {
            advanceManualClock(us);
            continue;
        }
        // The nanosecond part must stay below one second, so 2500000 microseconds become 2 s and
        // 500000000 ns.
        timespec ts{static_cast<time_t>(us / 1000000u), static_cast<long>((us % 1000000u) * 1000u)};
        // A signal can end the sleep early; the loop reads the counter again and sleeps for the
        // rest.
        nanosleep(&ts, nullptr);
    }
}

bool readPresentedFrame(WindowId window, std::vector<uint32_t>& pixels, int& width, int& height) {
    auto it = g_screens.find(window);
    // An entry exists as soon as a surface is used, so the flag tells whether anything was
    // composed yet.
    if (it == g_screens.end() || !it->second.presented) return false;
    pixels = it->second.shown;
    width = static_cast<int>(it->second.shown.size() / std::max(1, it->second.height));
    height = it->second.height;
    return true;
}

uint64_t presentedFrameCount(WindowId window) {
    auto it = g_screens.find(window);
    return it == g_screens.end() ? 0 : it->second.frames;
}

void resetPresenter() {
    // The SDL objects must be released before clear drops the only handles to them.
    for (auto& [id, s] : g_screens) releaseScreen(s);
    g_screens.clear();
    g_layers.clear();
    g_forcedHz = 0;
}

}  // namespace plat
