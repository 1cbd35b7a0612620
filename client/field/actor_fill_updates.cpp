// Actors refreshed from the compact records of the batch messages. They carry no name and
// no hit points of their own; the handler says whether a unit is moved smoothly (the place
// rule) or put on its position.
#include "client/field/actor_fill.h"
#include "client/state/hero.h"
#include "client/state/map_load_status.h"

void cACTOR::fillFromCharacterUpdate(const CompactCharacterRecord& r, int smooth) {
    // While a join runs the look waits: the join's own records bring the hero's.
    if (isLocalPlayer(*this) && r.job != m_wJob && s_joinStep == kJoinStart) applyPendingLook();
    takeCharacterFields(*this, r);
    if (m_iMaxHP < 1) m_iMaxHP = kUnknownHitPoints;
    if (r.dead) {
        setHP(0);
    } else {
        if (isDead()) {
            m_wDeadTimer = 0;
            setAction(kActionStand);
        }
        if (m_iHP == 0) setHP(kUnknownHitPoints);
    }
    enterActiveState(*this);
    if (m_iHP < 1) {
        die(1, 0);
        setPosition(r.x, r.y);
    } else {
        placeFromUpdate(*this, r.x, r.y, r.restDirection, smooth, false);
        applyFrozenState(*this, r.x, r.y, r.restDirection);
    }
    validateAppearance();
    // A corpse does not ride: a pose would stand it up in action 2; none lets go of an old one.
    if (m_iHP >= 1 || r.pose == 0) takeRidePose(*this, r.pose);
    m_wMapNpcSlot = 0xffff;
}

void cACTOR::fillFromCreatureUpdate(const CompactCreatureRecord& r, int smooth) {
    if (m_wId == kNoActor && r.dead) return;
    takeCreatureFields(*this, r);
    if (m_iMaxHP == 0) m_iMaxHP = kUnknownHitPoints;
    if (r.dead)
        setHP(0);
    else if (m_iHP == 0)
        setHP(kUnknownHitPoints);
    enterActiveState(*this);
    if (m_iHP > 0)
        placeFromUpdate(*this, r.x, r.y, r.direction, smooth, false);
    else if (isDead())
        setPosition(r.x, r.y);
    validateAppearance();
    m_wMapNpcSlot = r.mapNpcSlot;
}

void cACTOR::fillFromShortUpdate(const CompactShortRecord& r, int smooth) {
    takeShortFields(*this, r);
    placeFromUpdate(*this, r.x, r.y, r.restDirection, smooth, true);
    validateAppearance();
}
