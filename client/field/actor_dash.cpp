// A dash: the actor is put on the end point at once and a trail of fading afterimages is
// laid back along the way it came, so the jump reads as fast movement.
#include <algorithm>
#include <cmath>

#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "client/field/screen_shake.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr int kTrailSpacing = 20;  // pixels between two afterimages
constexpr int kTrailLife = 32;
// The flash of a dash: a short shake felt around the end point.
constexpr int kFlashShake = 3;
constexpr int kFlashShakeMs = 500;
constexpr int kFlashShakeRadius = 100;

// dx squared + dy squared, held to the same bound as the isometric measure so that far
// points cannot overflow.
int32_t plainDistanceSq(int x0, int y0, int x1, int y1) {
    const int dx = x0 - x1, dy = y0 - y1;
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return kIsoDistanceFar;
    return dx * dx + dy * dy;
}

}  // namespace

void cACTOR::dashTo(int x, int y, uint16_t skillId, int flash, int keepMoving) {
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(plainDistanceSq(m_iX, m_iY, x, y))));
    const int back = calcDirection360(x, y, m_iX, m_iY, 1);
    int direction = m_iDirection;
    if (keepMoving) {
        const bool moved = x != m_iX || y != m_iY;
        if (moved) m_iAngle = calcDirection360(m_iX, m_iY, x, y, 2);
        setPosition(x, y);
        const int directions = getDirections(m_iAction);
        direction = moved ? angleToDirection(m_iAngle, directions) : std::min(m_iDirection, std::max(directions - 1, 0));
    } else {
        setPosition(x, y);
        stopAction(1);
        direction = m_iDirection;
    }
    spawnSkillEffect(skillId);
    // The hero record keeps no dash point: its dash word (CHero::kDashTarget) would hold the
    // hero's walking and skills while it named a target, so a dash does not store one.
    setAfterimage(1, 12, 32, 1, 2);
    const int images = std::min(kAfterimageCount, distance / kTrailSpacing);
    for (int i = 0; i < images; ++i) {
        IntPoint p{x, y};
        moveByDirection(&p, back, kTrailSpacing * i);
        addAfterimage(i, p, m_iAction, direction, m_iFrame, kTrailLife - i);
    }
    if (flash) s_screenShakePool.add(x, y, kFlashShake, kFlashShakeMs, kFlashShakeRadius);
}
