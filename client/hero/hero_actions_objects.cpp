// What the hero asks of the map object it has walked into: a door's action, a chest, a
// trap, an object of kind 12, the gate. Each request locks the hero's actions for a moment
// and marks the state bit its answer clears.
#include <cstdio>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/map_objects.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"

namespace {

constexpr uint16_t kObjectRequestLock = 16;
constexpr uint16_t kGateRequestLock = 128;
constexpr int kDoorLockLevelAt = 76;
constexpr int kDoorTrapLevelAt = 86;
constexpr uint16_t kDoorStateHeld = 0x100;

// The gate's sub-kinds that pass without the combat test and the box.
constexpr int kGateDirectA = 4, kGateDirectB = 5;
constexpr int kTextGateInCombat = 485;
constexpr int kTextGateBox = 571;
constexpr int kTextGateButton = 42;
constexpr int kAnswerGate = 1059;

enum DoorAction : int { kDoorNone = -1, kDoorPass = 0, kDoorOpen = 1, kDoorUnlock = 3, kDoorKnock = 4, kDoorHolder = 6 };

void beginObjectRequest(CHero& hero) {
    hero.m_actionLock = kObjectRequestLock;
    hero.stopMove(1);
}

void dropEngagement(CHero& hero) {
    if (s_pPlayerActor) s_pPlayerActor->stopAction(1);
    hero.m_moveFlag = 0;
    hero.m_controlledUnit = 0xffff;
}

// 1 when the gate request went out (or the box leads to it), 0 when combat refuses it.
int useGate(CHero& hero, const MapObject& object) {
    const int sub = object.category();
    if (sub != kGateDirectA && sub != kGateDirectB) {
        if (hero.m_hitCounter != 0) {
            char text[256];
            formatMessage(text, sizeof text, kTextGateInCombat, "d", static_cast<int>(hero.m_hitCounter));
            showCenterNotice(text);
            return 0;
        }
        // The gate's context value 4580 is not kept: the message box holds no context.
        if (s_netServices.messageBox) s_netServices.messageBox(netText(kTextGateBox), netText(kTextGateButton), kAnswerGate);
    }
    hero.m_actionLock = kGateRequestLock;
    hero.stopMove(0);
    s_agent.sendStop();
    return 1;
}

}  // namespace

int CHero::doorAction(const MapObject& object) const {
    const uint16_t f = object.state;
    const bool holder = object.hasKeyItem();
    const bool lockFits = hasLockLevel(object.record[kDoorLockLevelAt]);
    const bool trapFits = object.record[kDoorTrapLevelAt] <= m_trapLevel.value;
    if ((f & kObjectStatePassable) && (f & kDoorStateHeld)) return holder ? kDoorHolder : kDoorOpen;
    if ((f & kObjectStatePassable) && holder) return kDoorHolder;
    if ((f & kObjectStateLocked) && !((f & kObjectStateOpen) && lockFits)) return kDoorNone;
    if (!(f & kObjectStateUnlockB) && (f & kObjectStateOpen) && lockFits && trapFits) return kDoorUnlock;
    return (f & kObjectStateUnlockA) ? kDoorPass : kDoorKnock;
}

void CHero::useDoor(const MapObject& object) {
    beginObjectRequest(*this);
    m_stateBits = static_cast<uint16_t>(m_stateBits | kHeroDoorRequest);
    const int action = doorAction(object);
    if (action != kDoorNone) s_agent.sendNpcAnswer(object.slot, static_cast<uint16_t>(action));
}

void CHero::useChest(const MapObject& object) {
    beginObjectRequest(*this);
    dropEngagement(*this);
    m_stateBits = static_cast<uint16_t>(m_stateBits | kHeroChestRequest);
    s_agent.sendNpcOption(object.instance, 0);
}

void CHero::useObjectKind12(const MapObject& object) {
    beginObjectRequest(*this);
    m_stateBits = static_cast<uint16_t>(m_stateBits & ~kHeroObjectNoticeSeen);
    s_agent.sendTargetReached(object.slot);
}

void CHero::useTrap(const MapObject& object) {
    beginObjectRequest(*this);
    dropEngagement(*this);
    m_stateBits = static_cast<uint16_t>(m_stateBits | kHeroTrapRequest);
    s_agent.sendTargetUse(object.slot);
}

namespace heroact {

int useReachedObject(CHero& hero, const MapObject& object) {
    switch (object.kind) {
    case kMapObjectDoor: hero.useDoor(object); return 1;
    case kMapObjectEventArea: hero.useObjectKind12(object); return 1;
    case kMapObjectChest: hero.useChest(object); return 1;
    case kMapObjectSpecialArea: hero.useTrap(object); return 1;
    case kMapObjectMarkedPlace: return useGate(hero, object);
    default: return 1;
    }
}

}  // namespace heroact
