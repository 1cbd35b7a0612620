#pragma once
// The presenter the client selects: a 16-bit back buffer that each frame is converted
// into a 32-bit layer lying over the main window's client area (input falls through it to
// the main window). While a child window (an edit box) is visible, frames are copied into
// the main window itself, around the child windows, so those stay usable. It also paces
// frames to the display's refresh, fades the picture and shakes it.
#include <cstdint>
#include <vector>

#include "engine/display/canvas_dc.h"
#include "engine/display/fade_blend.h"
#include "platform/presenter.h"
#include "platform/window.h"

// Windows that must stay visible over the picture (the edit boxes add and remove
// themselves). Entries may be 0 or stale. The list is never destroyed: boxes that live to the
// program's end (the chat line's) take themselves off it from their own destructors.
extern std::vector<plat::WindowId>& s_childWindows;

// Refresh pacing, in plat::perfCounter ticks; 0 until known.
extern int64_t s_vblankPeriod;
extern int64_t s_nextVblank;

class CLayerPresenter {
public:
    CLayerPresenter();
    // Creates the presenter for the window at once.
    CLayerPresenter(plat::WindowId window, int minWidth, int minHeight);
    ~CLayerPresenter();
    CLayerPresenter(const CLayerPresenter&) = delete;
    CLayerPresenter& operator=(const CLayerPresenter&) = delete;

    int create(plat::WindowId window, int minWidth, int minHeight);
    // The layer alone (create makes it too).
    int createLayerWindow();
    void release();

    int lock(int on);
    int present();
    // 1 = skip this frame's update and drawing.
    int beginFrame();
    void syncPosition();
    // 1 when it waited for a known refresh, 0 when it only flushed.
    int waitForVblank();
    void applyFade();

    void fadeIn(uint16_t colour, int step);
    void fadeOut(uint16_t colour, int step);
    void stopFade();
    void setFadeLevel(uint16_t colour, int percent);
    void fadeStep();
    void shake(int dx, int dy);
    int isFadeInDone();
    int isFadeOutDone();

    plat::WindowId m_hWnd = 0;
    CanvasDC* m_pMemDC = nullptr;  // set while locked
    uint16_t* m_pBits = nullptr;   // back buffer, m_iWidth x m_iHeight, top row first
    std::vector<uint16_t> m_backBuffer;
    plat::Rect m_clientRect{};
    int m_bLocked = 0;
    int m_bShake = 0;
    int m_iShakeX = 0, m_iShakeY = 0;
    FadeControl m_fade;
    int m_iWidth = 0, m_iHeight = 0;  // width a multiple of 4
    std::vector<uint32_t> m_layerBits;  // the 32-bit layer picture
    plat::LayerId m_layer = 0;
    int m_bHideToggle = 0;
    int m_bFramePending = 1;
    uint32_t m_uFrameCount = 0;
    int m_iSkipDivisor = 1;
    int64_t m_frameStart = 0;
    int64_t m_timingSum = 0;
    int m_iTimingCount = 0;
    int64_t m_lastEvaluation = 0;

private:
    CanvasDC m_dc{};
    void windowBlit(const std::vector<plat::Rect>& excluded);
    void evaluateSkipDivisor(int64_t now);
};

// Tests: the pacing state and the child-window list back to their start.
void resetLayerPacing();
