/*
 * Builds an off-screen compositor and blends ARGB images through it onto the 16-bit render target.
 * Init makes the hidden window, the device and the two target surfaces in that order, each step
 * relying on the one before; a failed step is logged and Release takes down whatever exists. Draw
 * works only after a complete Init: it clears the target, copies the image in, copies that to the
 * read-back surface and blends from there, pixel by pixel.
 */
#include "engine/display/d3d9_ui.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/render/render_target.h"

namespace {

constexpr uint32_t kGenericFailure = 0x80004005;
constexpr uint32_t kOutOfMemory = 0x8007000E;
constexpr uint32_t kInvalidCall = 0x8876086C;

intptr_t hiddenWindowProc(plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return plat::defaultWindowProc(w, m, wp, lp);
}

// Why a surface of this size cannot be made, or 0.
uint32_t surfaceRefusal(int w, int h) {
    if (w <= 0 || h <= 0 || w > kD3D9UIMaxTarget || h > kD3D9UIMaxTarget) return kInvalidCall;
    return 0;
}

// The caller owns the surface returned. hr is 0 on success; otherwise it tells a refused size from
// a lack of memory.
OffscreenSurface* newSurface(int w, int h, uint32_t& hr) {
    hr = surfaceRefusal(w, h);
    if (hr) return nullptr;
    auto* s = new (std::nothrow) OffscreenSurface;
    // The size has already passed, so a failure here can only be memory. Both the object and its
    // pixels are covered: the first by nothrow, the second by the catch inside create.
    if (!s || !s->create(w, h)) {
        delete s;
        hr = kOutOfMemory;
        return nullptr;
    }
    return s;
}

}  // namespace

bool OffscreenSurface::create(int w, int h) {
    release();
    if (surfaceRefusal(w, h)) return false;
    try {
        pixels.assign(static_cast<size_t>(w) * h, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set last, so a failed create leaves the width at 0, as release put it.
    width = w;
    return true;
}

void OffscreenSurface::release() {
    pixels.clear();
    // clear alone would keep the capacity; this asks for the memory back.
    pixels.shrink_to_fit();
    width = 0;
}

void logD3D9UI(const char* message, uint32_t hr) {
    FILE* f = std::fopen("d3d9ui.log", "a");
    // A log that cannot be opened loses the message silently; callers go on regardless.
    if (!f) return;
    std::fprintf(f, "%s hr=0x%08X\n", message, hr);
    std::fclose(f);
}

int packRGB16(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    // Each channel is scaled with truncation. For (255, 128, 0), RGB555 gives 31, 15, 0, packed as
    // 0x7DE0; the default 5-6-5 layout gives 31, 31, 0, packed as 0xFBE0.
    switch (s_pixelFormat) {
    case PIXFMT_RGB555: return ((r * 31 / 255) << 10) | ((g * 31 / 255) << 5) | (b * 31 / 255);
    case PIXFMT_BGR565: return ((b * 31 / 255) << 11) | ((g * 63 / 255) << 5) | (r * 31 / 255);
    default: return ((r * 31 / 255) << 11) | ((g * 63 / 255) << 5) | (b * 31 / 255);
    }
}

cD3D9UI::~cD3D9UI() { Release(); }

// Works on a half-built object, since deleting null does nothing. Returns 1 only when a window
// existed and was destroyed, so a second call gives 0.
int cD3D9UI::Release() {
    m_bReady = 0;
    delete m_pSysSurface;
    m_pSysSurface = nullptr;
    // Only an alias of the texture, so it is cleared and not deleted; deleting both would free the
    // same surface twice.
    m_pTargetSurface = nullptr;
    delete m_pTexture;
    m_pTexture = nullptr;
    delete m_pDevice;
    m_pDevice = nullptr;
    if (!m_hWnd) return 0;
    const int result = plat::destroyWindow(m_hWnd) ? 1 : 0;
    m_hWnd = 0;
    return result;
}

int cD3D9UI::CreateHiddenWindow() {
    plat::WindowDesc desc;
    desc.title = "";
    desc.clientWidth = 16;
    desc.clientHeight = 16;
    desc.proc = hiddenWindowProc;
    m_hWnd = plat::createWindow(desc);
    if (!m_hWnd) {
        logD3D9UI("CreateHiddenWindow failed", kGenericFailure);
        return 0;
    }
    return 1;
}

int cD3D9UI::CreateDevice() {
    uint32_t hr = 0;
    // One software device stands for both the hardware and the reference kind.
    m_pDevice = plat::isWindow(m_hWnd) ? newSurface(16, 16, hr) : nullptr;
    if (!m_pDevice) {
        // hr is still 0 when the window was not valid and no surface was attempted; the log then
        // gets the generic code instead of a success value.
        if (!hr) hr = kGenericFailure;
        logD3D9UI("CreateDevice HAL failed", hr);
        logD3D9UI("CreateDevice REF failed", hr);
        return 0;
    }
    return 1;
}

int cD3D9UI::CreateTargets() {
    uint32_t hr = 0;
    m_pTexture = newSurface(m_iWidth, m_iHeight, hr);
    if (!m_pTexture) {
        logD3D9UI("CreateTexture RT failed", hr);
        return 0;
    }
    m_pTargetSurface = m_pTexture;
    m_pSysSurface = newSurface(m_iWidth, m_iHeight, hr);
    if (!m_pSysSurface) {
        logD3D9UI("CreateOffscreenPlainSurface failed", hr);
        // The texture made above stays in place here; Init calls Release, which frees it.
        return 0;
    }
    return 1;
}

int cD3D9UI::Init(int width, int height) {
    // Lets Init be called again with another size without leaking the earlier window and surfaces.
    Release();
    // Each side falls back on its own: Init(0, 300) gives a 512 x 300 target.
    m_iWidth = width < 1 ? kD3D9UIDefaultTarget : width;
    m_iHeight = height < 1 ? kD3D9UIDefaultTarget : height;
    if (!CreateHiddenWindow() || !CreateDevice() || !CreateTargets()) {
        Release();
        return 0;
    }
    m_bReady = 1;
    logD3D9UI("cD3D9UI ready", 0);
    return 1;
}

void cD3D9UI::SetupStates(int w, int h) {
    m_viewWidth = std::min(w, m_iWidth);
    m_viewHeight = std::min(h, m_iHeight);
}

int cD3D9UI::Draw(int x, int y, int w, int h, const uint32_t* pixels) {
    const RenderTarget& rt = s_renderTarget;
    // An image larger than the target is refused, not cropped. The position is free: x and y may
    // be negative or beyond the render target, and the loops below drop the pixels that fall
    // outside.
    if (!m_bReady || !m_pDevice || !pixels || w <= 0 || w > m_iWidth || h <= 0 || h > m_iHeight || !rt.pixels) {
        return 0;
    }
    // The quad maps the image one to one onto the cleared target; blending "one,
    // inverse source alpha" over zero leaves the premultiplied image as it is.
    OffscreenSurface& target = *m_pTargetSurface;
    std::fill(target.pixels.begin(), target.pixels.end(), 0u);
    SetupStates(w, h);
    for (int j = 0; j < m_viewHeight; ++j) {
        // The rows have different pitches: w in the caller's image, the target's full width in the
        // surface.
        std::copy_n(pixels + static_cast<size_t>(j) * w, m_viewWidth, &target.pixels[static_cast<size_t>(j) * target.width]);
    }
    // Both surfaces were made with the same size, so the read-back copy's width still matches
    // after its pixels are replaced.
    m_pSysSurface->pixels = target.pixels;

    const bool is555 = s_pixelFormat == PIXFMT_RGB555;
    const bool isBgr = s_pixelFormat == PIXFMT_BGR565;
    for (int j = 0; j < h; ++j) {
        const int dy = y + j;
        if (dy < 0 || dy >= rt.height) continue;
        for (int k = 0; k < w; ++k) {
            const int dx = x + k;
            if (dx < 0 || dx >= rt.width) continue;
            const uint32_t u = m_pSysSurface->pixels[static_cast<size_t>(j) * m_pSysSurface->width + k];
            const int a = static_cast<int>(u >> 24);
            // A pixel with zero alpha leaves the destination exactly as it was, with no unpack and
            // repack.
            if (a == 0) continue;
            uint16_t& d = rt.pixels[static_cast<size_t>(dy) * rt.width + dx];
            int dr, dg, db;
            if (is555) {
                dr = ((d >> 10) & 31) * 255 / 31;
                dg = ((d >> 5) & 31) * 255 / 31;
                db = (d & 31) * 255 / 31;
            } else {
                const int hi = ((d >> 11) & 31) * 255 / 31, lo = (d & 31) * 255 / 31;
                dg = ((d >> 5) & 63) * 255 / 63;
                dr = isBgr ? lo : hi;
                db = isBgr ? hi : lo;
            }
            const int sr = (u >> 16) & 255, sg = (u >> 8) & 255, sb = u & 255;
            // The source is premultiplied, so it is added unscaled and only the destination is
            // weighted. 0x80800000 over white in RGB565: alpha 128 keeps 127 of each white
            // channel, giving (255, 127, 127), packed as 0xFBEF. packRGB16 clamps sums above 255,
            // which a colour greater than its alpha can produce.
            d = static_cast<uint16_t>(packRGB16(sr + dr * (255 - a) / 255, sg + dg * (255 - a) / 255,
                                                sb + db * (255 - a) / 255));
        }
    }
    return 1;
}
