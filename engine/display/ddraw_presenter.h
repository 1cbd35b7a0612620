#pragma once
// The second presenter, for presenter types 0 and 1 (the client selects the layer
// presenter): the game draws into a work surface, which is copied (faded and shaken) into
// a back surface that is put into the window, or shown whole in full screen.
#include <cstdint>
#include <vector>

#include "engine/display/canvas_dc.h"
#include "engine/display/fade_blend.h"
#include "platform/window.h"

// One 16-bit surface. The pitch is the width raised to a multiple of 4.
class CSurface {
public:
    int Create(int width, int height);
    void Release();
    bool exists() const { return !m_pixels.empty(); }
    uint16_t* Lock();
    void Unlock();
    // Fills the rectangle (clipped to the surface) with the colour.
    void Fill(const plat::Rect& rect, uint16_t colour);
    // Copies the whole source with its top-left corner at (x, y), clipped to both surfaces.
    void BltFast(int x, int y, const CSurface& src);

    int m_iWidth = 0, m_iHeight = 0;
    int m_iPitch = 0;  // in pixels
    uint16_t* m_pLocked = nullptr;
    std::vector<uint16_t> m_pixels;
};

class CDDraw {
public:
    int Init(plat::WindowId window, int width, int height, int bpp, int fullScreen, int videoMemory);
    int lockWork();
    void present();
    int getDC(CanvasDC** slot);
    int releaseDC(CanvasDC* dc);
    void release();

    void fadeIn(uint16_t colour, int step) { m_fade.fadeIn(colour, step); }
    void fadeOut(uint16_t colour, int step) { m_fade.fadeOut(colour, step); }
    void stopFade() { m_fade.stop(); }
    void setFadeLevel(uint16_t colour, int percent) { m_fade.setLevel(colour, percent); }
    void fadeStep() { m_fade.advance(); }
    void shake(int dx, int dy);
    int isFadeInDone() { return m_fade.takeFadeInDone(); }
    int isFadeOutDone() { return m_fade.takeFadeOutDone(); }

    CSurface m_back, m_primary, m_work;
    int m_iWidth = 0, m_iHeight = 0;
    plat::WindowId m_hWnd = 0;
    int m_bInit = 0;
    int m_bShake = 0;
    int m_iShakeX = 0, m_iShakeY = 0;
    FadeControl m_fade;

private:
    CanvasDC m_dc{};
    void copyToBackSurface();
    void applyFade();
};
