// The hero's part of the world clicks: the pending target chosen by a press on an actor,
// the approach to a pressed map object, the use of a placed trap, and the lock and trap
// questions the clicks and the door states ask. The attack and skill requests the pending
// target leads to are in hero_actions_attack.cpp, the map objects' in hero_actions_objects.cpp.
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kTrapUseCommand = 11;
constexpr uint32_t kTrapUsePause = 64;  // frames between two requests to use a trap
constexpr int64_t kFarAway = 0x7ffffff;
constexpr int kDoorLockLevelAt = 76;
constexpr int kDoorTrapLevelAt = 86;
constexpr int kTrapObjectLevelAt = 64;

}  // namespace

void CHero::setPendingTarget(int actor, int slot, int value) {
    // A held unit that is not the new target is let go (0x102b).
    if (m_controlledUnit != actor) releaseControlledUnit();
    m_pendingTargetActor = static_cast<uint16_t>(actor);
    m_pendingSkillSlot = static_cast<uint16_t>(slot);
    m_pendingValue = static_cast<uint16_t>(value);
}

int CHero::approachMapObject() {
    if (!isMoveAllowed()) return 0;
    if (m_actionLock != 0 || !(m_stateBits & kHeroApproachArmed)) return 1;
    const uint32_t slot = s_field.hoverLock;
    cACTOR* actor = s_pPlayerActor;
    if (slot >= static_cast<uint32_t>(kMapObjectCapacity) || s_field.mapObjects[slot].slot == kNoMapObject || !actor ||
        actor->isDead())
        return 0;
    const MapObject& object = s_field.mapObjects[slot];
    if (mapObjectContains(object, actor->m_iX, actor->m_iY, true)) {
        m_stateBits = static_cast<uint16_t>(m_stateBits & ~kHeroApproachArmed);
        return heroact::useReachedObject(*this, object);
    }
    moveTo(object.left + (object.right - object.left) / 2, object.top + (object.bottom - object.top) / 2);
    return 1;
}

int CHero::useFieldMarker() {
    TrapInstanceList& list = s_trapInstances;
    const int n = list.hovered;
    if (n == 0xffff || !s_leftDown) return 0;
    const TrapInstance* trap = list.getEntry(n);
    cACTOR* actor = s_pPlayerActor;
    if (!trap || !actor) return 0;
    list.clicked = n;
    const int64_t r = actor->getRadius(0);  // the body's own radius, unscaled
    const int64_t dx = static_cast<int64_t>(trap->x) - actor->m_iX, dy = 2 * (static_cast<int64_t>(trap->y) - actor->m_iY);
    const int64_t d = dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766 ? kFarAway : dx * dx + dy * dy;
    const int64_t reach = trap->radius + r + 100;
    if (d > reach * reach) {
        moveTo(trap->x, trap->y);
        return 1;
    }
    if (static_cast<uint32_t>(s_frameCounter) - m_lastActionTick < kTrapUsePause) return 0;
    stopMove(1);
    s_agent.sendCommand(kTrapUseCommand, static_cast<uint16_t>(n));
    m_lastActionTick = static_cast<uint32_t>(s_frameCounter);
    return 1;
}

int CHero::canUnlockDoor(const MapObject& object) const {
    return (object.state & kObjectStateOpen) && hasLockLevel(object.record[kDoorLockLevelAt]) ? 1 : 0;
}

int CHero::canOpenTrappedDoor(const MapObject& object) const {
    return (object.state & kObjectStateOpen) && !(object.state & kObjectStateUnlockB) &&
                   hasLockLevel(object.record[kDoorLockLevelAt]) && object.record[kDoorTrapLevelAt] <= m_trapLevel.value
               ? 1
               : 0;
}

int CHero::canDisarmTrap(const MapObject& object) const {
    return object.triggered != 0 && readU16LE(object.record + kTrapObjectLevelAt) <= m_trapLevel.value ? 1 : 0;
}
