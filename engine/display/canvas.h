#pragma once
// The one display object: it owns the back buffer every drawing routine writes into,
// chooses how finished frames reach the screen (the layer presenter, type 2, is what the
// client uses; the surface presenter serves types 0 and 1), and offers the frame calls:
// lock, present, fades and shake.
#include <cstdint>

#include "engine/display/canvas_dc.h"
#include "engine/display/ddraw_presenter.h"
#include "engine/display/layer_presenter.h"
#include "platform/window.h"

enum : int {
    kPresenterSurface = 0,       // surface presenter
    kPresenterSurfaceVideo = 1,  // surface presenter, work surface in video memory in full screen
    kPresenterLayer = 2,         // layer presenter (the client's choice)
};

class CCanvas {
public:
    CCanvas();
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    int Init(plat::WindowId window, int width, int height, int bpp, int fullScreen, int type);
    int Lock();
    void Present();
    void fadeIn(uint16_t colour, int step);
    void fadeOut(uint16_t colour, int step);
    void stopFade();
    void fadeStep();
    void setFadeLevel(uint16_t colour, int percent);
    void shake(int dx, int dy);
    // Type 2: 0 when the slot already holds a context, else the locked back buffer's.
    int getDC(CanvasDC** slot);
    int releaseDC(CanvasDC* dc);
    void release();

    CLayerPresenter m_layer;
    CDDraw m_ddraw;
    plat::WindowId m_hWnd = 0;
    int m_iWidth = 0, m_iHeight = 0;
    int m_bDisplayInit = 0;
    int m_iType = kPresenterLayer;
    int m_bModeChanged = 0;  // the display mode was changed for full screen
};

extern CCanvas s_canvas;
// 1 between Lock and Present.
extern int s_canvasLocked;
// The context text output draws into; Lock and Present clear it.
extern CanvasDC* s_textDC;

// Tests: releases the canvas and clears the flags.
void resetCanvas();
