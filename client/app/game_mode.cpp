#include "client/app/game_mode.h"

#include "engine/display/canvas.h"

namespace {

// The fade level's step per frame of every fade a mode change starts.
constexpr int kModeFadeStep = 2;

int currentFadeKind() {
    return s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.m_fade.mode : s_canvas.m_ddraw.m_fade.mode;
}

int takeFadeInDone() {
    return s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.isFadeInDone() : s_canvas.m_ddraw.isFadeInDone();
}

}  // namespace

int canvasFadeOutDone() {
    return s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.isFadeOutDone() : s_canvas.m_ddraw.isFadeOutDone();
}

namespace {

// A fade that has reached its end is stopped; one still running is left alone.
void settleFinishedFade() {
    const int kind = currentFadeKind();
    if (kind == kFadeIn && takeFadeInDone()) s_canvas.stopFade();
    if (kind == kFadeOut && canvasFadeOutDone()) s_canvas.stopFade();
}

void startFade(int fade) {
    if (fade == kFadeOut) s_canvas.fadeOut(0, kModeFadeStep);
    else if (fade == kFadeIn) s_canvas.fadeIn(0, kModeFadeStep);
    else settleFinishedFade();
}

}  // namespace

int canvasFadeKind() { return currentFadeKind(); }

void requestGameMode(int mode, int nextPhase, int fade) {
    GameModeState& s = s_gameModeState;
    if (nextPhase != kKeepPhase) {
        s.nextPhase = nextPhase;
        settleFinishedFade();
    }
    s.nextMode = mode;
    s.previousMode = s.currentMode;
    startFade(fade);
}

void setSubState(int phase, int fade) {
    s_gameModeState.nextPhase = phase;
    startFade(fade);
}
