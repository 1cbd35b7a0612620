/*
 * Sends each frame call to one of two presenters, picked by the type given to Init. A frame runs
 * Lock, drawing, Present; Lock raises the shared locked flag, Present drops it, and both clear the
 * shared text context so that it never outlives its frame. Fades and shake go to both presenters
 * whatever the type. Init must succeed before release has anything to undo, since release tests
 * the flag that Init sets last.
 */
#include "engine/display/canvas.h"

#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "platform/presenter.h"

namespace {
int s_canvasInstances = 0;
constexpr uint32_t kUnsupportedMode = 0x8876024E;  // the display has no such mode
}  // namespace

int s_canvasLocked = 0;
CanvasDC* s_textDC = nullptr;
CCanvas s_canvas;

CCanvas::CCanvas() {
    // A second instance is reported but still constructed; the count falls again in the
    // destructor, so canvases that follow one another are accepted.
    if (++s_canvasInstances > 1) {
        showErrorMessage("error in CCanvas::CCanvas()",
                         "%s", "\xc4\xb5\xb9\xf6\xbd\xba\xb8\xa6 \xb5\xce\xb0\xb3 \xc0\xcc\xbb\xf3 "
                         "\xbc\xb3\xc1\xa4\xc7\xcf\xb8\xe9 \xbe\xc8\xb5\xc7\xbf\xe4!!" /* 캔버스를 두개 이상 설정하면 안되요!! */);
    }
}

CCanvas::~CCanvas() {
    release();
    --s_canvasInstances;
}

int CCanvas::Init(plat::WindowId window, int width, int height, int bpp, int fullScreen, int type) {
    // An error already reported earlier stops the set-up before the window or display mode is
    // touched.
    if (hasErrors()) return 0;
    // No Direct3D 8 runtime to look for and no DirectDraw object to make: Linux has neither.
    m_hWnd = window;
    m_iWidth = width;
    m_iHeight = height;
    m_iType = type;
    if (type == kPresenterSurface || type == kPresenterSurfaceVideo) {
        if (!m_ddraw.Init(window, width, height, bpp, fullScreen, type == kPresenterSurfaceVideo)) return 0;
        // CDDraw::Init switches to full screen itself, so here the change is only recorded, for
        // release to undo.
        m_bModeChanged = fullScreen;
    } else {
        if (fullScreen) {
            if (!plat::enterFullscreen(window, width, height)) {
                showErrorMessage("CDDraw::m_lpDD->SetDisplayMode", "%s", directXErrorText(kUnsupportedMode));
                return 0;
            }
            m_bModeChanged = 1;
        }
        // Without its back buffer the canvas could draw nothing; say so rather than go on.
        if (!m_layer.create(window, width, height)) {
            showErrorMessage("error in CCanvas::Init", "%s", "CLayerPresenter::create failed");
            return 0;
        }
    }
    m_bDisplayInit = 1;
    initRenderer();
    return 1;
}

int CCanvas::Lock() {
    int ok;
    if (m_iType == kPresenterLayer) ok = m_layer.lock(1);
    else ok = m_ddraw.lockWork();
    if (!ok) return 0;
    s_canvasLocked = 1;
    // A context left from the last frame has to go: for the layer type getDC refuses a slot that
    // is still filled.
    s_textDC = nullptr;
    return 1;
}

void CCanvas::Present() {
    s_canvasLocked = 0;
    s_textDC = nullptr;
    if (m_iType == kPresenterLayer) m_layer.present();
    else m_ddraw.present();
}

void CCanvas::fadeIn(uint16_t colour, int step) {
    m_layer.fadeIn(colour, step);
    m_ddraw.fadeIn(colour, step);
}

void CCanvas::fadeOut(uint16_t colour, int step) {
    m_layer.fadeOut(colour, step);
    m_ddraw.fadeOut(colour, step);
}

void CCanvas::stopFade() {
    m_layer.stopFade();
    m_ddraw.stopFade();
}

void CCanvas::fadeStep() {
    m_layer.fadeStep();
    m_ddraw.fadeStep();
}

void CCanvas::setFadeLevel(uint16_t colour, int percent) {
    m_layer.setFadeLevel(colour, percent);
    m_ddraw.setFadeLevel(colour, percent);
}

void CCanvas::shake(int dx, int dy) {
    m_layer.shake(dx, dy);
    m_ddraw.shake(dx, dy);
}

int CCanvas::getDC(CanvasDC** slot) {
    if (!slot) return 0;
    if (m_iType != kPresenterLayer) return m_ddraw.getDC(slot);
    // The layer's context is lent, not made: the slot must be empty, and without a back buffer
    // context the slot stays as it was.
    if (*slot || !m_layer.m_pMemDC) return 0;
    *slot = m_layer.m_pMemDC;
    return 1;
}

int CCanvas::releaseDC(CanvasDC* dc) {
    if (m_iType != kPresenterLayer) return m_ddraw.releaseDC(dc);
    // Nothing was unlocked to lend the layer's context, so there is nothing to take back and the
    // answer is 0.
    return 0;
}

void CCanvas::release() {
    // Makes a repeated call harmless, such as the destructor running after an explicit release.
    if (!m_bDisplayInit) return;
    if (m_bModeChanged) plat::leaveFullscreen(m_hWnd);
    m_bModeChanged = 0;
    m_ddraw.release();
    m_layer.release();
    m_bDisplayInit = 0;
}

void resetCanvas() {
    s_canvas.release();
    // The call above returns early if Init never completed, so the layer is released here on its
    // own as well.
    s_canvas.m_layer.release();
    s_canvas.m_layer.m_fade = FadeControl{};
    s_canvas.m_layer.m_bFramePending = 1;
    s_canvas.m_layer.m_uFrameCount = 0;
    s_canvas.m_layer.m_iSkipDivisor = 1;
    s_canvas.m_layer.m_frameStart = 0;
    s_canvas.m_layer.m_timingSum = 0;
    s_canvas.m_layer.m_iTimingCount = 0;
    s_canvas.m_layer.m_lastEvaluation = 0;
    s_canvas.m_layer.m_bShake = 0;
    s_canvas.m_layer.m_iShakeX = s_canvas.m_layer.m_iShakeY = 0;
    s_canvas.m_ddraw.m_fade = FadeControl{};
    s_canvas.m_ddraw.m_bShake = 0;
    s_canvas.m_ddraw.m_iShakeX = s_canvas.m_ddraw.m_iShakeY = 0;
    s_canvas.m_hWnd = 0;
    s_canvas.m_iType = kPresenterLayer;
    s_canvas.m_bModeChanged = 0;
    s_canvasLocked = 0;
    s_textDC = nullptr;
    resetLayerPacing();
}
