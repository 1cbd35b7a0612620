/*
 * Limits the view to a window around the player by drawing the world into an off-screen picture
 * and copying only that window back. beginLimitedSight stores the window in s_sightWindow, which
 * endLimitedSight reuses, so the pair must enclose one frame's world drawing.
 */
#include "client/app/limited_sight.h"

#include <algorithm>

#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/primitives.h"

namespace {

constexpr uint32_t kSightStateFirst = 0x400;
constexpr uint32_t kSightStatesSecond = 0x02 | 0x04 | 0x08 | 0x10 | 0x20;
constexpr int kSightHalfWidth = 150, kSightHalfHeight = 75;
constexpr int kSightGradeLimit = 4;

OffscreenTarget s_sightPicture;
ClipRect s_sightWindow{};

}  // namespace

int isSightLimited() {
    const cACTOR* p = s_pPlayerActor;
    // The null test comes first, so beginLimitedSight may use the actor once this function answers
    // 1.
    if (!p || p->m_wDisplayGrade >= kSightGradeLimit) return 0;
    return (p->m_dwStatus[0] & kSightStateFirst) || (p->m_dwStatus[1] & kSightStatesSecond) ? 1 : 0;
}

int beginLimitedSight() {
    if (!isSightLimited()) return 0;
    const int x = worldToScreenX(s_pPlayerActor->m_iX), y = worldToScreenY(s_pPlayerActor->m_iY);
    const ClipRect screen = wholeTargetRect();
    // Near an edge the window shrinks instead of shifting: a player at (100, 50) gets 0 to 250
    // across and 0 to 125 down.
    s_sightWindow = {std::max(screen.left, x - kSightHalfWidth), std::max(screen.top, y - kSightHalfHeight),
                     std::min(screen.right, x + kSightHalfWidth), std::min(screen.bottom, y + kSightHalfHeight)};
    return s_sightPicture.begin(s_sightWindow);
}

void endLimitedSight() {
    if (!s_sightPicture.active()) return;
    // The picture must stop being the target before the clear, or the clear would wipe the world
    // just drawn.
    s_sightPicture.end();
    clearScreen();
    // The shaped sight masks are in no sprite set the client loads, so the window comes back
    // as a rectangle.
    s_sightPicture.copyTo(s_sightWindow);
}

void resetLimitedSight() {
    s_sightPicture.release();
    s_sightWindow = {};
}
