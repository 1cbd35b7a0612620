// Walking over the tile grid: a straight line per walk with a table of 64 step deltas built
// once, one step per tick, the blocking layer and its corner rule, and the server's move and
// stop records. No path search is made; a blocked straight start may try one side step.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/screen_shake.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "platform/clock.h"
#include "engine/core/byte_order.h"

namespace {

// The destination of the last detour that failed, shared by all actors: a walk that keeps
// asking for the same blocked point does not search again every tick.
int s_detourX = -1;
int s_detourY = -1;

constexpr int32_t kSnapDistanceSq = 40000;  // 200 px
constexpr int32_t kCatchUpDistanceSq = 2500;  // 50 px
constexpr int32_t kKeepFacingDistanceSq = 100;  // 10 px
// CHero::m_joinMapFlags: characters' moves catch up like summons'.
constexpr uint32_t kJoinMapShortCatchUp = 0x1;
// The player's actor put back by the server shakes the view a little.
constexpr int kSnapShake = 3;
constexpr int kSnapShakeMs = 500;

// A step of a walk moves the actor but keeps its destination.
void stepTo(cACTOR& a, int x, int y) {
    const int destX = a.m_iDestX, destY = a.m_iDestY;
    const int destCellX = a.m_iDestCellX, destCellY = a.m_iDestCellY;
    a.setPosition(x, y);
    a.m_iDestX = destX;
    a.m_iDestY = destY;
    a.m_iDestCellX = destCellX;
    a.m_iDestCellY = destCellY;
}

// Per axis: stay on the destination, land on it when the first delta reaches it, else step.
int stepAxis(int position, int destination, int firstDelta, int delta) {
    if (position == destination) return position;
    const int64_t reached = static_cast<int64_t>(position) + firstDelta;
    if ((firstDelta > 0 && reached >= destination) || (firstDelta < 0 && reached <= destination)) return destination;
    return position + delta;
}

int isBlockedCell(int cx, int cy) { return s_field.isCellBlocked(cx, cy) != 0; }

}  // namespace

void resetDetourMemory() {
    s_detourX = -1;
    s_detourY = -1;
}

IntPoint cACTOR::nextStep(IntPoint* cell) {
    const IntPoint& first = m_steps[0];
    const IntPoint& step = m_steps[m_iStepIndex & (kWalkSteps - 1)];
    const IntPoint p{stepAxis(m_iX, m_iDestX, first.x, step.x), stepAxis(m_iY, m_iDestY, first.y, step.y)};
    if (cell) *cell = {p.x >> 6, p.y >> 5};
    return p;
}

int cACTOR::checkCell(int cx, int cy) {
    if (cx < 0 || cy < 0 || cx >= s_field.width - 1 || cy >= s_field.height - 1 || isBlockedCell(cx, cy)) return 2;
    if (cx == m_iCellX || cy == m_iCellY) return 0;
    if (std::abs(cx - m_iCellX) + std::abs(cy - m_iCellY) > 2) return 1;
    const int sideY = m_iCellY >= cy ? cy + 1 : cy - 1;
    const int sideX = m_iCellX >= cx ? cx + 1 : cx - 1;
    return isBlockedCell(cx, sideY) || isBlockedCell(sideX, cy) ? 2 : 0;
}

int cACTOR::checkDiagonalPair(int x0, int y0, int x1, int y1) {
    if (isBlockedCell(x0, y0) || isBlockedCell(x1, y1)) return 1;
    if (x0 == x1 || y0 == y1) return 0;
    const int besideRow = isBlockedCell(x1, y0 < y1 ? y1 - 1 : y1 + 1);
    const int besideColumn = isBlockedCell(x0 < x1 ? x1 - 1 : x1 + 1, y1);
    if (s_serverKind12) return besideRow && besideColumn;
    return besideRow || besideColumn;
}

int cACTOR::isPathBlocked(int x0, int y0, int x1, int y1) {
    if (isBlockedCell(x0 >> 6, y0 >> 5)) return 1;
    // Lines along the map's border band are left to checkCell, which refuses the edge cells.
    const int right = s_field.pixelWidth - 64, bottom = s_field.pixelHeight - 32;
    if (x0 >= right || x1 >= right || x0 <= 64 || x1 <= 64) return 0;
    if (y0 >= bottom || y1 >= bottom || y0 <= 32 || y1 <= 32) return 0;
    if (x0 == x1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            if (isBlockedCell(x0 >> 6, y >> 5)) return 1;
        return 0;
    }
    if (y0 == y1) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            if (isBlockedCell(x >> 6, y0 >> 5)) return 1;
        return 0;
    }
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, x = x0, y = y0;
    int cellX = x >> 6, cellY = y >> 5;
    while (x != x1 || y != y1) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        const int cx = x >> 6, cy = y >> 5;
        if (cx == cellX && cy == cellY) continue;
        if (checkDiagonalPair(cellX, cellY, cx, cy)) return 1;
        cellX = cx;
        cellY = cy;
    }
    return 0;
}

int cACTOR::setDestination(int x, int y) {
    m_iDestX = x;
    m_iDestY = y;
    m_iDestCellX = x >> 6;
    m_iDestCellY = y >> 5;
    m_iAngle = calcDirection360(m_iX, m_iY, x, y, 2);
    m_iMoveAngleFlat = calcDirection360(m_iX, m_iY, x, y, 1);
    splitMove(m_steps, m_iWalkSpeed, m_iAngle, kWalkSteps);
    m_iStepIndex = 0;
    // A shallow line whose minor axis rounds to nothing would never close that axis.
    if (m_steps[0].x == 0 && x != m_iX) m_steps[0].x = x > m_iX ? 1 : -1;
    if (m_steps[0].y == 0 && y != m_iY) m_steps[0].y = y > m_iY ? 1 : -1;

    IntPoint cell;
    const IntPoint p = nextStep(&cell);
    const int check = checkCell(cell.x, cell.y);
    if (check == 2) return 0;
    if (check == 1 && isPathBlocked(m_iX, m_iY, p.x, p.y)) return 0;
    m_bDetour = 0;
    return 1;
}

int cACTOR::tryDetour(int x, int y) {
    if (x == m_iX || y == m_iY) return 0;
    if (m_bDetour && x == s_detourX && y == s_detourY) return 0;
    if (setDestination(m_iX + (x > m_iX ? 64 : -64), m_iY)) return 1;
    if (setDestination(m_iX, m_iY + (y > m_iY ? 32 : -32))) return 1;
    s_detourX = x;
    s_detourY = y;
    m_bDetour = 1;
    return 0;
}

int cACTOR::walkTo(int x, int y, int tryDetourStep, int stopAtDest, int keepAction) {
    if (isDisabled(0)) {
        stopAction(1);
        return 0;
    }
    if (x == m_iX && y == m_iY) return 0;
    m_bStopAtDest = stopAtDest;
    if (m_iWalkSpeed == 0) m_iWalkSpeed = getActionStepValue(getAnimationSet(), m_bRunMode ? kActionRun : kActionWalk);
    // Without a speed the step table is all but empty and the walk would never arrive.
    if (m_iWalkSpeed <= 0) return 0;
    if (!setDestination(x, y)) {
        if (!tryDetourStep || !tryDetour(x, y)) return 0;
    }
    const IntPoint first = nextStep(nullptr);
    if (first.x == m_iDestX && first.y == m_iDestY) return 0;
    if (!keepAction) {
        m_bActionHeld = 0;
        if (m_wJob == 12 && (m_dwStatus[3] & 0x2000))
            setAction(kActionRest);
        else
            setAction(m_bRunMode ? kActionRun : kActionWalk);
    }
    // The hero keeps only the move flag of its own walk requests (CHero::moveTo), so a walk
    // started here leaves the hero record alone.
    m_bMoving = 1;
    return 1;
}

int cACTOR::moveStep() {
    if (!m_bMoving) return 0;
    IntPoint cell;
    const IntPoint p = nextStep(&cell);
    const int check = checkCell(cell.x, cell.y);
    if (check == 2 || (check == 1 && isPathBlocked(m_iX, m_iY, p.x, p.y))) {
        if (m_bStopAtDest) setPosition(m_iDestX, m_iDestY);
        stopAction(1);
        return 0;
    }
    const int reach = m_iWalkSpeed / 64 + 3;
    if (static_cast<int64_t>(getIsoDistanceSq(m_iX, m_iY, m_iDestX, m_iDestY)) + 5 <= static_cast<int64_t>(reach) * reach)
        stepTo(*this, m_iDestX, m_iDestY);
    else
        stepTo(*this, p.x, p.y);
    m_iStepIndex = (m_iStepIndex + 1) % kWalkSteps;
    if (m_iX == m_iDestX && m_iY == m_iDestY) {
        if (m_wMoveKind >= 3 && m_wMoveKind <= 5)
            m_bMoving = 0;
        else
            stopAction(0);
    }
    return 1;
}

void cACTOR::stopIfBusy() {
    if (m_wPendingHit != kNoPendingHit || m_wLeader != 0xffff) stopAction(1);
}

void cACTOR::applyMoveRecord(const uint8_t* msg) {
    const int startX = readU16LE(msg + 8), startY = readU16LE(msg + 10);
    const int destX = readU16LE(msg + 12), destY = readU16LE(msg + 14);
    const uint16_t word = readU16LE(msg + 16);
    const int speed = word >> 2;

    stopIfBusy();
    m_dwStatus[0] &= ~0x80u;
    if (isDead()) {
        requestInfo();
        return;
    }
    if (m_iX == destX && m_iY == destY) {
        stopAction(1);
        return;
    }
    if (speed == 0 || (m_dwStatus[0] & 0x20) || isDisabled(0)) {
        m_iWalkSpeed = 0;
        walkTo(destX, destY, 0, 0, 0);
        return;
    }
    m_iWalkSpeed = speed;
    m_bRunMode = word & 1;
    // Summons catch up over half the distance; characters too while bit 0 of the map flags
    // of the last join result is set.
    const bool shortCatchUp = isSummonedKind() || (m_wKind == 2 && m_wSummonLike) ||
                              (m_wKind == 0 && (s_hero.m_joinMapFlags & kJoinMapShortCatchUp));
    const int divisor = shortCatchUp ? 4 : 2;
    IntPoint catchUp{startX, startY};
    moveByDirectionIso(&catchUp, calcDirection360(startX, startY, destX, destY, 2), 2 * speed / divisor);
    const int32_t fromStart = getIsoDistanceSq(m_iX, m_iY, startX, startY);
    if (fromStart >= kSnapDistanceSq) {
        setPosition(startX, startY);
        stopAction(1);
    } else if (fromStart >= kCatchUpDistanceSq) {
        m_iWalkSpeed = getIsoDistance(m_iX, m_iY, catchUp.x, catchUp.y) / 2 * divisor;
    }
    const int oldDirection = m_iDirection, oldAngle = m_iAngle;
    walkTo(destX, destY, 0, 0, 0);
    if (m_wKind != 0) m_wForcedDir = 0xffff;
    if (word & 2) {
        const int turn = std::abs(m_iDirection - oldDirection);
        if (turn <= 1 || (m_iDirections == 8 && turn == 7)) {
            m_iDirection = oldDirection;
            m_iAngle = oldAngle;
        }
    }
    if (carriesPlayerIntoCombat(*this)) s_hero.m_lastCombatMs = plat::tickCount();
}

void cACTOR::applyStopRecord(const uint8_t* msg) {
    const uint16_t word = readU16LE(msg + 6);
    if (word & 0x800) return;
    const int direction = (word >> 12) & 7;
    const int x = readU16LE(msg + 8), y = readU16LE(msg + 10);

    stopIfBusy();
    s_hero.setUnitTarget(m_wId, 0xffff);
    if (isDead()) return;
    if (this == s_pPlayerActor) {
        // The server has answered the hero's last move request, as the speed message says.
        s_hero.m_moveAwaitingAnswer = 0;
        if (word & 0x8000) {
            setPosition(x, y);
            stopAction(1);
            setDirection(direction, 0);
            s_screenShakePool.add(x, y, kSnapShake, kSnapShakeMs, 0);
        }
        return;
    }
    const int32_t distanceSq = getIsoDistanceSq(m_iX, m_iY, x, y);
    if (distanceSq >= kSnapDistanceSq) {
        setPosition(x, y);
        stopAction(1);
        setDirection(direction, 0);
        return;
    }
    const int oldDirection = m_iDirection, oldAngle = m_iAngle;
    m_iWalkSpeed = getIsoDistance(m_iX, m_iY, x, y) * 8;
    m_wForcedDir = static_cast<uint16_t>(direction);
    if (walkTo(x, y, 0, 1, 0)) {
        if (distanceSq < kKeepFacingDistanceSq) {
            m_iDirection = oldDirection;
            m_iAngle = oldAngle;
        }
        return;
    }
    setPosition(x, y);
    stopAction(1);
}
