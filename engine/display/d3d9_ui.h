#pragma once
// The status window's off-screen compositor: a device on a small hidden window with a
// render-target picture and a read-back copy, which can draw a 32-bit ARGB image and blend
// the result over the 16-bit render target. The device is our own software one. The
// client only sets it up and releases it; set-up steps and failures go to "d3d9ui.log".
#include <cstdint>
#include <vector>

#include "platform/window.h"

// The stand-in for the device's surfaces: width x height 0xAARRGGBB pixels.
struct OffscreenSurface {
    int width = 0;  // the row pitch; the height is pixels.size() / width
    std::vector<uint32_t> pixels;
    // False when the size is beyond what the device takes or memory is short.
    bool create(int w, int h);
    void release();
};

constexpr int kD3D9UIMaxTarget = 4096;   // largest target side the device accepts
constexpr int kD3D9UIDefaultTarget = 512;

class cD3D9UI {
public:
    cD3D9UI() = default;
    ~cD3D9UI();
    cD3D9UI(const cD3D9UI&) = delete;
    cD3D9UI& operator=(const cD3D9UI&) = delete;

    int Init(int width, int height);
    int Release();
    // pixels: h rows of w premultiplied ARGB values.
    int Draw(int x, int y, int w, int h, const uint32_t* pixels);
    void SetupStates(int w, int h);
    int CreateHiddenWindow();
    int CreateDevice();
    int CreateTargets();

    plat::WindowId m_hWnd = 0;
    OffscreenSurface* m_pDevice = nullptr;    // the device's 16 x 16 back buffer
    OffscreenSurface* m_pTexture = nullptr;   // render target
    OffscreenSurface* m_pTargetSurface = nullptr;  // its level 0 (the same pixels)
    OffscreenSurface* m_pSysSurface = nullptr;     // read-back copy
    int m_iWidth = 0, m_iHeight = 0;
    int m_bReady = 0;

private:
    int m_viewWidth = 0, m_viewHeight = 0;  // the quad's viewport and scissor
};

// Appends "<message> hr=0x%08X\n" to "d3d9ui.log" in the current folder.
void logD3D9UI(const char* message, uint32_t hr);
// Clamped to 0..255 per channel and packed for the current pixel format.
int packRGB16(int r, int g, int b);
