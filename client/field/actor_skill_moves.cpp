// Skill moves that take over an actor's tick: looping casts, the charge (with its orb form
// and arcs), the leap and plain scripted walks; and the revival burst's end.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/combat_effects.h"
#include "client/field/heal_effects.h"
#include "client/field/hero_hooks.h"
#include "client/field/screen_shake.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/sprite_effect_pool.h"
#include "client/state/hero.h"
#include "engine/core/fixed_math.h"

namespace {

// Skill record words.
constexpr int kSpeedWordAt = 18;
constexpr int kMoveFlagsAt = 88;

// Move flags.
constexpr uint32_t kMoveLoopsToCue = 0x4;
constexpr uint32_t kMoveLoopsAction = 0x10;
constexpr uint32_t kMoveSkipsFirstFrame = 0x4000000;

constexpr uint16_t kOrbEffectType = 48;
constexpr uint16_t kLoopingEffectType = 62;

// A leap of this length or more rises the full height.
constexpr int kLeapFullLength = 320;
constexpr int kLeapFullHeight = 160;
// A charge that ends (or cannot start) against something shakes the view this much.
constexpr int kShakeStrength = 3;
constexpr int kShakeMs = 500;
constexpr int kChargeHoldTicks = 31;

enum : uint16_t {
    kChargeNone = 0,
    kChargeRunAction = 1,
    kChargeHeld = 2,
    kChargeCounting = 3,
    kChargeWalk = 4,
    kChargeLoopWalk = 5,
    kChargeOrb = 6,
    kChargeFinish = 8,
    kArcStart = 9,
    kArcFlight = 10,
    kArcRise = 11,
};

enum : uint16_t { kLeapIdle = 0, kLeapAction = 1, kLeapCue = 2, kLeapFlight = 3, kLeapLanding = 4 };

uint32_t moveFlags(uint16_t skillId) {
    const SkillRecord* r = SkillRef{skillId, 1}.getRecord();
    return r ? r->u32(kMoveFlagsAt) : 0;
}

int straightDistance(int x0, int y0, int x1, int y1) {
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int sin256(int degrees) { return s_sinTable256[((degrees % 360) + 360) % 360]; }

bool isPlayer(const cACTOR& a) { return &a == s_pPlayerActor; }

// Frames advance by sub-frames of 1/64; true when the action ran past its last frame.
// The launch-frame flag follows the frames as the normal tick keeps it (set in the tick a
// flagged frame is entered), since the skill effects of a caster in a move wait on it.
bool stepSubFrame(cACTOR& a) {
    a.m_bCueFrame = 0;
    if (a.m_iSubFrame >= 64) {
        a.m_iSubFrame -= 64;
        ++a.m_iFrame;
        if (a.m_iFrame < a.m_iFrames && a.isCueFrame(a.m_iAction, a.m_iFrame)) a.m_bCueFrame = 1;
    }
    return a.m_iFrame >= a.m_iFrames;
}

void loopAction(cACTOR& a) {
    if (stepSubFrame(a)) a.m_iFrame = 0;
    a.m_iSubFrame += a.m_iFrameSpeed;
}

// The first cue frame of the current action from `from` on, or -1.
int firstCueFrame(cACTOR& a, int from) {
    for (int f = std::max(0, from); f < a.m_iFrames; ++f)
        if (a.isCueFrame(a.m_iAction, f)) return f;
    return -1;
}

// The walk toward (x, y) at the skill's speed; the actor's own speed is kept for later walks.
int walkAtSkillSpeed(cACTOR& a, int x, int y, uint16_t skillId, int stopAtDest) {
    const SkillRecord* r = SkillRef{skillId, 1}.getRecord();
    const int32_t own = a.m_iWalkSpeed;
    if (r) a.m_iWalkSpeed = r->u16(kSpeedWordAt);
    const int started = a.walkTo(x, y, 1, stopAtDest, 1);
    a.m_iWalkSpeed = own;
    return started;
}

void shakeAt(const cACTOR& a) { s_screenShakePool.add(a.m_iX, a.m_iY, kShakeStrength, kShakeMs, 0); }

void stopPlayerMove(const cACTOR& a) {
    if (isPlayer(a)) s_heroHooks.stopMove(1);
}

// The walk of a charge or an arc has ended: the player stands, the landing may shake, and
// what is left of the action plays out. The hero's stop ends its walk only: the skill effect
// that started the charge waits for this end to strike (its arrival kept it), so the stop
// does not end that effect with the walk.
void finishChargeWalk(cACTOR& a, uint16_t shake) {
    const uint16_t pending = a.m_wPendingHit;
    const bool keepsEffect = pending < kEffectSlotLimit;
    if (keepsEffect) a.m_wPendingHit = kNoPendingHit;
    stopPlayerMove(a);
    if (keepsEffect) a.m_wPendingHit = pending;
    if (shake) shakeAt(a);
    a.m_wSkillMoveState = kChargeFinish;
}

// One walking step of the charge; the shake flag is read first, since an arrival stops the
// actor and clears the move's words with it.
void chargeStep(cACTOR& a) {
    const uint16_t shake = a.m_wSkillMoveShake;
    a.moveStep();
    if (!a.m_bMoving) finishChargeWalk(a, shake);
}

void endLeap(cACTOR& a) {
    a.m_bActionHeld = 0;
    a.endSkillMove();
    a.m_iFrame = 0;
    a.m_wLeapState = kLeapIdle;
}

void runLeap(cACTOR& a) {
    switch (a.m_wLeapState) {
    case kLeapLanding:
        // The landing pose plays on a frame a tick; past its last frame the move ends as the
        // cast's does. The leap's effects take the idle state for landed too, and none of them
        // ends the move: held here, the actor would keep the pose and walk no more.
        if (a.m_iFrame + 1 < a.m_iFrames) {
            ++a.m_iFrame;
            break;
        }
        endLeap(a);
        return;
    case kLeapAction:
    case kLeapCue:
        if (stepSubFrame(a)) {
            endLeap(a);
            return;
        }
        if (a.m_wLeapState == kLeapAction && a.isCueFrame(a.m_iAction, a.m_iFrame)) a.m_wLeapState = kLeapCue;
        a.m_iSubFrame += a.m_iFrameSpeed;
        break;
    case kLeapFlight: {
        if (!a.m_bMoving) {
            endLeap(a);
            return;
        }
        a.moveStep();
        const int total = a.m_wSkillMoveDistance;
        // A leap of no length has nowhere to rise.
        if (total > 0) {
            const int left = std::min(straightDistance(a.m_iX, a.m_iY, a.m_iDestX, a.m_iDestY), total);
            const int64_t height = std::min<int64_t>(kLeapFullHeight, int64_t{total} * kLeapFullHeight / kLeapFullLength);
            a.m_iSkillMoveLift = static_cast<int32_t>(height * sin256((total - left) * 180 / total) / 256);
        } else {
            a.m_iSkillMoveLift = 0;
        }
        if (!a.m_bMoving) a.m_wLeapState = kLeapLanding;
        break;
    }
    default: break;
    }
}

void runArcFlight(cACTOR& a) {
    const int total = a.m_wSkillMoveDistance;
    const int left = straightDistance(a.m_iX, a.m_iY, a.m_iDestX, a.m_iDestY);
    const int fallen = total > 0 ? std::clamp((total - left) * 90 / total, 0, 90) : 90;
    a.m_iSkillMoveLift = a.m_wSkillMoveHeight * sin256(90 + fallen) / 256;
    // Each tick the walk is planned again, a little faster than the one before, from the
    // move's own speed (the actor's walking pace would slow the flight after its first tick).
    const SkillRecord* r = SkillRef{a.m_wSkillMoveSkill, 1}.getRecord();
    const int32_t own = a.m_iWalkSpeed;
    const int32_t base = r && r->u16(kSpeedWordAt) ? r->u16(kSpeedWordAt) : own;
    a.m_iWalkSpeed = base + int32_t{a.m_wSkillMoveSpeedStep} * a.m_wSkillMoveTicks;
    a.setDestination(a.m_iDestX, a.m_iDestY);
    a.m_iWalkSpeed = own;
    const uint16_t ticks = a.m_wSkillMoveTicks;
    chargeStep(a);
    if (a.m_wMoveKind == 2) a.m_wSkillMoveTicks = static_cast<uint16_t>(ticks + 1);
}

// 0 when no move ran (nothing else happens then), 1 when the tick's bookkeeping follows,
// 2 when the move is held and nothing at all advances.
int runCharge(cACTOR& a) {
    const uint16_t state = a.m_wSkillMoveState;
    const uint32_t flags = moveFlags(a.m_wSkillMoveSkill);
    switch (state) {
    case kChargeNone: return 0;
    case kChargeHeld: return 2;
    case kChargeCounting:
        if (++a.m_wSkillMoveTicks >= kChargeHoldTicks) a.stopAction(0);
        return 1;
    case kArcStart:
        a.m_wSkillMoveTicks = 0;
        a.m_iSkillMoveLift = a.m_wSkillMoveHeight;
        a.m_iFrame = a.m_wSkillMoveScale;
        a.m_wSkillMoveDistance =
            static_cast<uint16_t>(std::min(straightDistance(a.m_iX, a.m_iY, a.m_iDestX, a.m_iDestY), 0xffff));
        a.m_wSkillMoveState = kArcFlight;
        return 1;
    case kArcFlight:
        runArcFlight(a);
        return 1;
    case kArcRise: {
        const int angle = std::min(90, a.m_wSkillMoveTicks * 21 / 10);
        a.m_iSkillMoveLift = a.m_wSkillMoveHeight * sin256(angle) / 256;
        a.m_iFrame = a.m_wSkillMoveScale * angle / 90;
        ++a.m_wSkillMoveTicks;
        return 1;
    }
    default: break;
    }

    if (state == kChargeRunAction || state == kChargeLoopWalk || state == kChargeFinish) {
        if (stepSubFrame(a)) {
            if (state == kChargeLoopWalk) {
                a.m_iFrame = 1;
            } else {
                a.m_bActionHeld = 0;
                a.stopAction(0);
                return 1;
            }
        }
        if (state == kChargeRunAction && (flags & kMoveLoopsToCue) && a.isCueFrame(a.m_iAction, a.m_iFrame)) {
            --a.m_iFrame;
            a.m_wSkillMoveState = kChargeCounting;
        }
        a.m_iSubFrame += a.m_iFrameSpeed;
    }
    if (state == kChargeWalk || state == kChargeLoopWalk || state == kChargeOrb) {
        if (flags & kMoveLoopsToCue) {
            if (stepSubFrame(a)) a.m_iFrame = std::max(0, firstCueFrame(a, 0));
            a.m_iSubFrame += a.m_iFrameSpeed;
        }
        s_spriteEffectPools[0].add(a.m_iX, a.m_iY, static_cast<uint16_t>(combatHeaderEffect(kChargeDustSlot)), 0, 0,
                                   a.m_iDirection, 0, 0, kSpriteNoKey, 100, 0);
        chargeStep(a);
    }
    return 1;
}

}  // namespace

void cACTOR::startSkillMove(int x, int y, const SkillRef& skill, int shake, int startFrame) {
    const SkillRecord* r = skill.getRecord();
    const uint32_t flags = r ? r->u32(kMoveFlagsAt) : 0;
    if (m_wMoveKind != 0) m_iFrame = startFrame + ((flags & kMoveSkipsFirstFrame) ? 1 : 0);
    if (!walkAtSkillSpeed(*this, x, y, skill.id, 0)) {
        setPosition(x, y);
        stopAction(0);
        if (shake) shakeAt(*this);
        return;
    }
    m_wSkillMoveSkill = skill.id;
    m_wSkillMoveShake = static_cast<uint16_t>(shake ? 1 : 0);
    m_wSkillMoveState = m_wSkillMoveArc ? kArcStart : kChargeWalk;
    if (r && r->effectType() == kOrbEffectType) {
        m_wSkillMoveState = kChargeOrb;
        spawnEffect(1, static_cast<uint16_t>(combatHeaderEffect(kOrbArrivalSlot)), 0xffff, 100, 100);
    }
    if ((flags & kMoveLoopsAction) || (r && r->effectType() == kLoopingEffectType)) m_wSkillMoveState = kChargeLoopWalk;
}

void cACTOR::leapTo(int x, int y, uint16_t skillId) {
    if (m_wLeapState != kLeapCue) {
        const int cue = firstCueFrame(*this, m_iFrame);
        if (cue >= 0) m_iFrame = cue;
    }
    const int total = straightDistance(m_iX, m_iY, x, y);
    walkAtSkillSpeed(*this, x, y, skillId, 1);
    // The hero keeps no leap lock, so a leap of the player's actor releases nothing there.
    m_wSkillMoveDistance = static_cast<uint16_t>(std::min(total, 0xffff));
    m_wLeapState = kLeapFlight;
}

void cACTOR::endSkillMove() {
    m_wMoveKind = 0;
    stopAction(0);
    stopPlayerMove(*this);
}

void cACTOR::runSkillMove() {
    switch (m_wMoveKind) {
    case 1: loopAction(*this); break;
    case 2: {
        const int ran = runCharge(*this);
        if (ran != 1) return;
        break;
    }
    case 3: runLeap(*this); break;
    case 4:
        loopAction(*this);
        moveStep();
        break;
    case 5: moveStep(); break;
    default: return;
    }
    updateAfterimages();
    updateTimedEffects();
}

void cACTOR::stepRevivalBurst() {
    if (m_wBurstFrame == 0xffff) return;
    ++m_wBurstFrame;
    const cANM_BASE* burst = s_effectSpriteTable.getSprite(combatHeaderEffect(kRevivalAuraSlot));
    const int frames = getActionFrames(burst, 2);
    // A burst whose action never advances still ends before its counter would read as none.
    const bool ended = int64_t{m_wBurstFrame} * getActionDelay(burst, 0) / 64 >= frames || m_wBurstFrame == 0xfffe;
    if (!ended) return;
    m_wBurstFrame = 0xffff;
    refill(0);
}
