/*
 * Holds the actor table and moves its slots between empty, waiting for server data, live and
 * vanishing. A reset zeroes the whole record and then writes the "none" marks, because 0 is a
 * valid index for many fields. The request methods first offer the id to the actor manager's lists
 * and change the state only when a list takes it. Other code should reach an actor by id through
 * getLiveActor, which filters out empty and placeholder slots.
 */
#include "client/field/actor.h"

#include <cstring>
#include <strings.h>

#include "client/field/actor_manager.h"

cACTOR s_actors[kActorCount];
cACTOR s_previewActors[kPreviewActorCount];
cACTOR* s_pPlayerActor = nullptr;
cACTOR* s_pCarrierActor = nullptr;

// Leaves info.skill as it was, so a caller that needs no skill there has to set the id itself.
void clearHitInfo(HitInfo& info) {
    info.target = kNoActor;
    for (HitEntry& e : info.entries) {
        e.damage = 0;
        e.second = 0;
        e.flags = kHitNoResult;
        e.extra = 0;
    }
}

cACTOR::cACTOR() {
    m_hitInfo.skill.id = 0xffff;
    clearHitInfo(m_hitInfo);
    m_castSkill = {0xffff, 0};
    m_castTarget[0] = kNoActor;
    m_castTarget[1] = 0;
    m_followCamera = cCameraSpring();
    m_receivedHit.skill.id = 0xffff;
    clearHitInfo(m_receivedHit);
    resetActor();
}

void cACTOR::clearOrbiters() {
    for (Orbiter& o : m_orbiters) {
        o.kind = 0xffff;
        o.key = 0xFFFFFFFF;
        o.position = {0, 0};
        o.angleOffset = 0;
    }
    m_iOrbiterCount = 0;
}

void cACTOR::clearRecord() {
    // Wipes every member, the camera spring included, so this works only while the record holds
    // plain data. A new field whose empty value is not 0 needs its own line below.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_wId = m_wMapNpcSlot = m_wBodyVariant = m_wRidePose = 0xffff;
    m_wLookItem0 = m_wLookEffect = m_wLookItem1 = m_wLookSpare = m_wLookItem2 = m_wLookGrade = 0xffff;
    m_wOverlayAnim = m_wExtraEffectId = m_wForcedDir = m_wLeader = m_wPassenger = 0xffff;
    m_wTransformSkill = m_wAuraTimer = m_wBurstFrame = m_wTitleIcon = 0xffff;
    m_wTrailId = m_wMarkSprite = 0xffff;
    m_wAuraEffect = 0xffff;  // no revival aura: a new actor shows the waiting aura at once
    m_wEffectSlot2 = 0xffff;
    clearAnimState(m_releaseLayer);
    for (uint16_t& id : m_wTrailGroupId) id = 0xffff;
    m_hitInfo.target = kNoActor;
    m_wWidthPct = m_wHeightPct = 100;
    m_wSpinAngle = 0xffff;
    // The first wobble's kind 0 is a real kind, the second's none is 0xffff: a record that
    // sets only the first wobble must not find a second one of kind 0.
    m_wSpinKind2 = 0xffff;
    m_wAimAngle = 0xffff;
    m_iLinkWord = -1;
    m_dwFlags = 0x10;
    clearHitInfo(m_hitInfo);
    clearOrbiters();
}

void cACTOR::resetActor() {
    clearRecord();
    // clearRecord leaves these at 0, which would read as effect 0. The ids are dropped here
    // without ending their effects, which is why releaseSlot calls releaseEffects first.
    for (uint16_t& id : m_wEffectIds) id = 0xffff;
    m_wExtraEffectId = 0xffff;
    m_wPendingHit = m_wSkillSlot = m_wDisplayMark = 0xffff;
    m_castSkill = {0xffff, 0};
    m_wSpeedPct = m_wSpeedPct2 = 100;
    m_wMiniPetLeft = m_wMiniPetRight = kMiniPetNone;
    m_wSpinAngle = 0xffff;
    m_wAttachSprite = m_wAttachDir = 0xffff;
    m_iDirection = 0;
    m_wCarried = 0xffff;
    // The follower image's spring, set as the world camera's reset sets its own.
    m_followCamera.setMode(2);
    m_followCamera.setMass(180);
    m_followCamera.setDamping(0.45f);
    m_followCamera.setStiffness(80.0f);
    m_followCamera.setAngleDivisor(5.0f);
    m_followCamera.setAngleDamping(0.3f);
    m_followCamera.setAngleStiffness(1.5f);
}

void cACTOR::releaseSlot() {
    // Must come before the reset, which overwrites the effect ids that this call needs.
    releaseEffects();
    resetActor();
}

namespace {

// Offers the actor to one request list; the waiting state starts only when the list took it.
int enterWaitingState(cACTOR& actor, uint16_t state, int accepted) {
    // The queue call has already run as the caller's argument, so a refusal leaves state, timer
    // and status words untouched. An accepted request from an active actor returns 0 as well, its
    // old state being kActorActive, so a 0 alone does not tell the two apart.
    if (!accepted) return 0;
    const int old = actor.m_wState;
    actor.m_wPrevState = actor.m_wState;
    actor.m_wState = state;
    actor.m_wStateTimer = kWaitTicks;
    for (uint32_t& word : actor.m_dwStatus) word = 0;
    return old;
}

bool isWaiting(uint16_t state) {
    return state == kActorWaitNewInfo || state == kActorWaitRecord || state == kActorWaitInfo;
}

}  // namespace

int cACTOR::requestNewInfo() {
    if (isWaiting(m_wState)) return m_wState;
    return enterWaitingState(*this, kActorWaitNewInfo, s_actorManager.queueNewCharacterInfo(m_wId));
}

int cACTOR::requestRecord() {
    if (isWaiting(m_wState)) return m_wState;
    return enterWaitingState(*this, kActorWaitRecord, s_actorManager.queueRecordRequest(m_wId));
}

int cACTOR::requestInfo() {
    // Unlike the other two requests this one does not stop at kActorWaitRecord: an actor waiting
    // for its record can still go over to kActorWaitInfo, with m_wPrevState then 2 and a fresh
    // timer.
    if (m_wState == kActorWaitNewInfo || m_wState == kActorWaitInfo) return m_wState;
    return enterWaitingState(*this, kActorWaitInfo, s_actorManager.queueActorRequest(m_wId));
}

int cACTOR::isSummonedKind() const { return (m_wJob >= 51 && m_wJob <= 62) || (m_wJob >= 65 && m_wJob <= 76); }

void cACTOR::setPendingDirection(int direction) { m_wPendingDir = static_cast<uint16_t>(direction); }

void cACTOR::setRepeat(int count) { m_wRepeat = static_cast<uint16_t>(count); }

void cACTOR::jumpToLastFrame() {
    m_iFrame = m_iFrames > 0 ? m_iFrames - 1 : 0;
    m_iSubFrame = 0;
}

int cACTOR::checkVanishTimer() {
    // 0xffff is no vanish at all: counting it down would make every actor a vanishing one.
    if (m_wVanishTimer == 0 || m_wVanishTimer == 0xfffe || m_wVanishTimer == 0xffff) return 1;
    // The post-decrement keeps the old value: a timer of 2 drops to 1 and the call returns 1, the
    // next call finds 1, removes the actor and returns 0. After a 0 the caller must stop working
    // on this actor.
    const uint16_t before = m_wVanishTimer--;
    if (before == 1) {
        s_actorManager.removeActor(m_wId, 0);
        return 0;
    }
    return 1;
}

int isInvalidCharacterName(const cACTOR& actor) {
    // The name field may fill all its 18 bytes without a terminator, so the comparisons run on a
    // copy one byte longer that is closed by hand.
    char name[kActorNameSize + 1];
    std::memcpy(name, actor.m_szName, kActorNameSize);
    name[kActorNameSize] = 0;
    if (strcasecmp(name, "EMPTY") == 0 || strcasecmp(name, "dummy!!") == 0) return 1;
    // Testing name[i + 1] as well ends the scan before the last byte, so an empty or one-byte name
    // has no pair to test.
    for (int i = 0; name[i] && name[i + 1]; ++i)
        if (static_cast<unsigned char>(name[i]) == 0xA1 && static_cast<unsigned char>(name[i + 1]) == 0xA1) return 1;
    return 0;
}

cACTOR* getLiveActor(int id) {
    // The range test also turns away kNoActor, 65535 against a table of 2048, so stored ids can be
    // passed in unchecked. Waiting and parked actors still count as live.
    if (id < 0 || id >= kActorCount) return nullptr;
    cACTOR& a = s_actors[id];
    if (a.m_wId == 0xffff || a.m_wState == kActorPlaceholder) return nullptr;
    return &a;
}

void resetActorTable() {
    // Calls resetActor and not releaseSlot, so effects still attached to the actors are forgotten,
    // not released.
    for (cACTOR& a : s_actors) a.resetActor();
    for (cACTOR& a : s_previewActors) a.resetActor();
    s_pPlayerActor = nullptr;
    s_pCarrierActor = nullptr;
}
