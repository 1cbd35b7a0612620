#include "client/field/actor_manager.h"

#include <cstring>

#include "client/field/actor.h"
#include "client/field/hero_hooks.h"
#include "client/field/minimap_state.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"

// The spring first: the controller's constructor sets it up.
cCameraSpring s_cameraSpring;
cActorManager s_actorManager;

// The mini-pets' idle voice: event type 6 after this many quiet world updates.
constexpr uint16_t kPetIdleVoiceUpdates = 960;
constexpr int kPetIdleVoice = 6;

int StatusDetailBatch::add(int id, int kind) {
    if (wait != 0 || count >= kStatusBatchSize || id < 0 || id >= kActorRequestIdLimit) return 0;
    for (int i = 0; i < count; ++i)
        if (pairs[i][0] == id) return 0;
    pairs[count][0] = static_cast<uint16_t>(id);
    pairs[count][1] = static_cast<uint16_t>(kind);
    ++count;
    return 1;
}

cActorManager::cActorManager() {
    clearMarkedNames();
    // The rest of reset: the actor table lives in another file, whose construction order
    // against this one is not fixed; its slots and the player actor start reset anyway.
    resetOwnState();
}

void cActorManager::init() { reset(); }

void cActorManager::reset() {
    // Ignored names last one map: the next map, or the next character, starts with none.
    clearMarkedNames();
    resetOwnState();
    // The pointer is the one mark of the player's actor here; the hero keeps its index.
    s_pPlayerActor = nullptr;
    // The carrier is a slot released below: the player would be moved to where it stood.
    s_pCarrierActor = nullptr;
    // A pan of the old map or login owns the view and the world's mouse until it runs out.
    s_panActive = 0;
    m_pan.frames = m_pan.hold = 0;
    for (cACTOR& a : s_actors) a.releaseSlot();
}

void cActorManager::resetOwnState() {
    m_cameraGlide.stop();
    m_minimapTarget[0] = m_minimapTarget[1] = -1;
    m_cameraEaseFrames = 0;
    m_specialMotionFrames = 0;
    m_characterCursor = 0;
    m_newCharQueue.clear();
    m_recordQueue.clear();
    m_infoQueue.clear();
    for (uint16_t& c : m_eventCounters) c = 0;
    m_pingCount = 0;
    m_pingFrames = 0;
    m_activeCount = 0;
    m_lastHoverReport = 0;
    m_followedActor = 0xffff;
    std::memset(m_newCharQueue.ids, 0xff, sizeof m_newCharQueue.ids);
    std::memset(m_infoQueue.ids, 0xff, sizeof m_infoQueue.ids);
    s_cameraSpring.setMode(0);
    s_cameraSpring.setMass(10);
    s_cameraSpring.setDamping(0.1f);
    s_cameraSpring.setStiffness(7.5f);
    s_cameraSpring.setAngleDivisor(5.0f);
    s_cameraSpring.setAngleDamping(0.3f);
    s_cameraSpring.setAngleStiffness(1.5f);
    s_cameraSpring.setTarget(-1, -1);
    // The status-detail batch keeps its count and wait: ids asked for before the map
    // change are still answered.
}

void cActorManager::update() {
    if (!s_pPlayerActor) return;

    // A pet speaks up after 960 quiet updates; every fight of the hero starts the count again.
    if (++s_hero.m_petVoiceCounter >= kPetIdleVoiceUpdates) {
        s_hero.m_petVoiceCounter = 0;
        s_heroHooks.playMiniPetSound(kPetIdleVoice, s_hero.chooseSpeakingMiniPet(), 0);
    }
    // The hero carried by another actor (its leash) stands where the carrier stands.
    if (const cACTOR* carrier = s_hero.m_leashActorId != 0xffff ? getLiveActor(s_hero.m_leashActorId) : nullptr) {
        s_pPlayerActor->setPosition(carrier->m_iX, carrier->m_iY);
        s_pPlayerActor->m_dwStatus[3] |= 0x4000;
    }

    // The open panel stands at the right edge: the world's input ends where it begins.
    m_inputBox[0] = 0;
    m_inputBox[1] = 0;
    m_inputBox[2] = s_screenWidth - (s_panelRect[2] - s_panelRect[0]);
    m_inputBox[3] = s_screenHeight;
    m_cameraGlide.update();
    // Over the minimap the world takes no input: the input box becomes an empty one.
    if (minimapPointUnderMouse(nullptr, nullptr)) {
        m_inputBox[0] = m_inputBox[1] = -100000;
        m_inputBox[2] = m_inputBox[3] = -100001;
    }

    // The hero's per-frame bookkeeping; the scripted pan's count belongs to the camera.
    s_heroHooks.updateEachFrame();
    countDownPan();

    if (m_pingFrames != 0 && --m_pingFrames == 0) m_pingCount = 0;
    if (s_hero.m_drawRequestWait) --s_hero.m_drawRequestWait;

    if (s_panActive) stepScriptedPan();

    updateHoverAndClicks();

    m_markedTally[0] = m_markedTally[1] = 0;
    if (m_specialMotionFrames != 0) --m_specialMotionFrames;

    for (int i = 0; i < m_activeCount;) {
        const int id = m_activeList[i];
        cACTOR& a = s_actors[id];
        if (s_hero.m_privilege >= 3 && a.m_wDisplayGrade < 4 && !(a.m_dwFlags & 2))
            ++m_markedTally[(a.m_dwFlags & 1) ? 0 : 1];
        // A tick that removes its actor rebuilds the list, so the same position then holds
        // the next actor and is processed again.
        if (tickActor(a) && i < m_activeCount && m_activeList[i] == id) ++i;
    }

    flushNewCharacterInfo();
    flushRecordRequests();
    flushActorInfo();
    flushStatusDetails();

    if (!s_panActive) updateFollowCamera();
}

void resetActorManager() {
    cActorManager& m = s_actorManager;
    m.clearMarkedNames();
    m.m_statusQueue = StatusDetailBatch{};
    m.m_inputBox[0] = m.m_inputBox[1] = m.m_inputBox[2] = m.m_inputBox[3] = 0;
    m.m_lastFocus[0] = m.m_lastFocus[1] = 0;
    m.m_pan = CameraPan{};
    m.m_markedTally[0] = m.m_markedTally[1] = 0;
    s_cameraSpring = cCameraSpring();
    m.resetOwnState();
}
