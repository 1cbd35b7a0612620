/*
 * Turns the active presenter's fade level into panel offsets.
 */
#include "client/app/slide_in.h"

#include "engine/display/canvas.h"

int slideFadeLevel() {
    const FadeControl& f = s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.m_fade : s_canvas.m_ddraw.m_fade;
    if (f.mode == 0) return kFadeLevels;
    return f.level < 0 ? 0 : f.level > kFadeLevels ? kFadeLevels : f.level;
}

// Level 8 with distance 100 gives 24 * 100 / 32 = 75.
int slideOffset(int distance) { return (kFadeLevels - slideFadeLevel()) * distance / kFadeLevels; }
