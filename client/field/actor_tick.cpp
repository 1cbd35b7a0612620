// The per-frame actor tick: derived flags, linked-data requests, the small animations, the
// relevance box, the death and removal countdowns, the action's frames and one walking step.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/cast_checks.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/skill_hit_sound.h"
#include "client/field/view_globals.h"
#include "client/net/messages/login_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/random.h"
#include "engine/render/render_target.h"

namespace {

constexpr int kRelevanceMargin = 400;
constexpr uint16_t kContinuousDamageSkill = 500;

// m_dwStatus[0]
constexpr uint32_t kStatusWobble = 0x2;
constexpr uint32_t kStatusHover = 0x40;
constexpr uint32_t kStatusFrozen = 0x200000;
constexpr uint32_t kStatusWobble2 = 0x2000000;
// m_dwStatus[2]
constexpr uint32_t kStatusMirrorImages = 0x20000000;
constexpr uint32_t kStatusPassenger = 0x40000000;
// m_dwStatus[3]
constexpr uint32_t kStatusTransformSkill = 0x8;
constexpr uint32_t kStatusSpinning = 0x80;
constexpr uint32_t kStatusNoHover = 0x200;
constexpr uint32_t kStatusJob12Stop = 0x800;
constexpr uint32_t kStatusRest = 0x2000;
constexpr uint32_t kStatusTransformed = 0x20001C00;
// m_dwStatus[4]
constexpr uint32_t kStatusAfterimages = 0x400000;

constexpr uint32_t kFlagPendingFlash = 0x800;
// Bit 27 of the flag word the last join result gave for this map keeps every actor of the
// map in play.
constexpr uint32_t kJoinFlagKeepActors = 1u << 27;
// A last join onto a map number above this one (a special map) keeps every actor too.
constexpr uint16_t kLastPlainMap = 2047;

constexpr uint16_t kMotionHover = 258;

int playerIndex() { return s_pPlayerActor ? s_pPlayerActor->m_wId : -1; }

void countDown(uint16_t& value) {
    if (value != 0) --value;
}

bool isHoverAction(const cACTOR& a) {
    return a.m_wMotion == kMotionHover && (a.m_iAction == 12 || a.m_iAction == 13);
}

// Steps 10: the pose that the motion or the job's status bits impose.
void applyStatusPose(cACTOR& a) {
    if (a.m_wMotion == kMotionHover && !(a.m_dwStatus[0] & kStatusHover) && a.m_iAction == kActionHoverStand)
        a.setAction(kActionStand);
    if (a.m_wJob == 12) {
        if (a.m_dwStatus[3] & kStatusRest) {
            if (a.m_iAction != kActionRest) a.setAction(kActionRest);
        } else if (a.m_iAction == kActionRest) {
            a.setAction(kActionStand);
        }
        if ((a.m_dwStatus[3] & kStatusJob12Stop) && a.m_iAction != kActionStand) a.setAction(kActionStand);
    }
}

// Step 4: the details that come with a status bit are asked for once the bit is seen without them.
void requestLinkedData(cACTOR& a) {
    if (!(a.m_dwStatus[2] & kStatusPassenger))
        a.m_wPassenger = 0xffff;
    else if (a.m_wPassenger == 0xffff)
        s_actorManager.queueStatusDetail(a.m_wId, 1);
    if (!(a.m_dwStatus[2] & kStatusMirrorImages))
        a.m_wMirrorImages = 0;
    else if (a.m_wMirrorImages == 0)
        s_actorManager.queueStatusDetail(a.m_wId, 2);
    if (!(a.m_dwStatus[3] & kStatusTransformSkill)) {
        a.m_wTransformSkill = 0xffff;
        // The mark a transformation that stops its bearer puts on the body is that
        // transformation's: after it the actor is no longer open to its own side's attacks.
        a.m_transformAnim[4] &= static_cast<uint16_t>(~1u);
    } else if (a.m_wTransformSkill == 0xffff)
        s_actorManager.queueStatusDetail(a.m_wId, 0);
}

void recordAfterimage(cACTOR& a) {
    if (!(a.m_dwStatus[4] & kStatusAfterimages) || s_frameCounter % 10 != 0) return;
    for (AfterimageEntry& e : a.m_afterimages) {
        if (e.life != 0) continue;
        e.action = static_cast<uint8_t>(a.m_iAction);
        e.direction = static_cast<uint8_t>(a.m_iDirection);
        e.frame = static_cast<uint8_t>(a.m_iFrame);
        e.point = {a.m_iX, a.m_iY};
        e.life = 32;
        return;
    }
}

void stepJumpArc(JumpArc& jump) {
    if (!jump.active) return;
    // The table's angle stays inside it: the arc ends from 180 on, before it is read again.
    jump.lift = static_cast<int32_t>(s_sinTable256[jump.angle % 360] / 256.0 * jump.peak);
    jump.angle = static_cast<uint16_t>(jump.angle + jump.step);
    if (jump.angle >= 180) jump = {0, 0, jump.peak, 0, 0};
}

// Step 23: the frame count of the current action; an action without frames falls back to
// standing. Without a set nothing can be read, and the actor keeps what it has.
void refreshFrameCount(cACTOR& a) {
    cANM_BASE* set = a.getAnimationSet();
    if (!hasActions(set)) return;
    a.m_iFrames = getActionFrames(set, a.m_iAction);
    if (a.m_iFrames == 0) a.setAction(kActionStand);
}

// Step 29: the hit frame's results, then the pending flash on the target. A frame shows for
// as many ticks as its speed gives it, and its hit is dealt on the first of them: on every
// tick it played the hit sound again, printed the emptied hit info's line and dealt the next
// multi-hit entry. The continuous hits keep their own per-tick cursor.
void applyHitFrame(cACTOR& a) {
    const SkillRef skill = a.m_hitInfo.skill;
    const SkillRecord* record = skill.getRecord();
    auto hitSound = [&] { playSkillHitSound(record); };
    cACTOR* target = getLiveActor(a.m_hitInfo.target);
    const bool dealt = a.m_wPendingHit != kContinuousHits && a.m_bHitFrameDealt;
    switch (dealt ? uint16_t{kNoPendingHit} : a.m_wPendingHit) {
    case 0xfffa:
    case 0xfffb:
        hitSound();
        a.applyObjectHitInfo();
        a.m_bHitFrameDealt = 1;
        break;
    case 0xfffe:
        hitSound();
        a.applyOwnHitInfo();
        a.m_bHitFrameDealt = 1;
        break;
    case kContinuousHits:
    case 0xfffd: {
        if (a.m_wPendingHit == 0xfffd) a.m_bHitFrameDealt = 1;
        hitSound();
        // A multi-hit begins with no hit done: its one MP return is still to come.
        if (a.m_bHitsDone == 0) a.m_bMpReturned = 0;
        const int done = std::min<int>(a.m_bHitsDone, kHitTargets - 1);
        if (target) {
            const HitEntry& e = a.m_hitInfo.entries[done];
            applyPendingHit(&a, *target, skill, e, a.m_iDirection, 0, 1);
            if (&a == s_pPlayerActor && !a.m_bMpReturned && e.flags != kHitNoResult && (e.flags & kHitLanded)) {
                s_heroHooks.addMp(skill.getBaseValue());
                a.m_bMpReturned = 1;
            }
        }
        ++a.m_bHitsDone;
        if (a.m_wPendingHit == kContinuousHits && a.m_bHitsDone >= skill.getCappedValue(1))
            a.m_wPendingHit = kNoPendingHit;
        break;
    }
    default: break;
    }
    target = getLiveActor(a.m_hitInfo.target);
    if (!target || !(target->m_dwFlags & kFlagPendingFlash)) return;
    target->m_dwFlags &= ~kFlagPendingFlash;
    static const uint16_t kFlashEffects[5] = {0, 544, 37, 206, 271};
    const int grade = (target->m_dwFlags >> 8) & 7;
    if (grade >= 1 && grade <= 4) target->spawnEffectAt(0, 0, kFlashEffects[grade], target->m_iDirection, 0xffff, 0, 0);
}

bool isBoxKeptMap() {
    return (s_hero.m_joinMapFlags & kJoinFlagKeepActors) != 0 || s_joinResult.mapNumber > kLastPlainMap;
}

void parkActor(cACTOR& a) {
    a.releaseEffects();
    a.stopAction(0);
    a.m_iLinkWord = -1;
    a.m_hitInfo.target = 0xffff;
    a.m_wForcedDir = 0xffff;
    a.m_wOverlayAnim = 0xffff;
    a.m_wExtraEffectId = 0xffff;
    a.m_wAttachSprite = a.m_wAttachDir = 0xffff;
    a.m_wTarget = 0xffff;
    a.m_wOffHandAway = 0;
    a.m_wSpinAngle = 0xffff;
    a.m_wSpeedPct = a.m_wSpeedPct2 = 100;
    s_skillEffectHooks.removeEffect(a.m_wSkillSlot);
    a.m_wSkillSlot = 0xffff;
    a.m_castSkill = {0xffff, 0};
    a.m_wPrevState = a.m_wState;
    a.m_wState = kActorParked;
}

// The hero's mount stays under the riding hero; a mount the table does not hold is asked for.
void carryMount(const cACTOR& rider) {
    const SummonSlot* mount = s_hero.findRideableSummon();
    if (!mount) return;
    if (cACTOR* steed = cast_checks::usable(mount->actor())) {
        steed->setPosition(rider.m_iX, rider.m_iY);
        steed->stopAction(0);
    }
}

// A companion or summon of the hero remembers what it attacks, and forgets a target that
// is gone or dead, or once it walks away.
void followUnitTarget(cACTOR& a) {
    uint16_t remembered = 0xffff;
    if (!s_hero.getUnitTarget(a.m_wId, &remembered)) return;
    if (remembered != 0xffff) {
        const cACTOR* target = getLiveActor(remembered);
        if (!target || target->isDead() || a.m_bMoving) {
            s_hero.setUnitTarget(a.m_wId, 0xffff);
            clearHitInfo(a.m_hitInfo);
        }
    }
    if (a.m_hitInfo.target != 0xffff) s_hero.setUnitTarget(a.m_wId, a.m_hitInfo.target);
}

}  // namespace

IntRect getRelevanceBox() {
    // The map the screen shows, widened: on the half-size view the screen covers twice its
    // size from twice the half-size origin. A server pan has already placed the view this
    // update, around its point and inside the map's margins, so the shown map is its box too.
    return {screenToWorldX(0) - kRelevanceMargin, screenToWorldY(0) - kRelevanceMargin,
            screenToWorldX(s_renderTarget.width) + kRelevanceMargin,
            screenToWorldY(s_renderTarget.height) + kRelevanceMargin};
}

int cACTOR::updateRelevance() {
    switch (m_wState) {
    case kActorWaitNewInfo:
    case kActorWaitRecord:
    case kActorWaitInfo:
        if (m_wStateTimer != 0 && --m_wStateTimer == 0) {
            const uint16_t state = m_wState;
            m_wState = m_wPrevState;
            m_wPrevState = state;
        }
        return 1;
    case kActorPlaceholder4:
    case kActorPlaceholder:
        if (isPointInRect(getRelevanceBox(), m_iX, m_iY)) requestInfo();
        return 1;
    default:
        break;
    }
    if (isBoxKeptMap() || m_wPinned) return 0;
    if (isPartyMember(m_wId, nullptr) || s_hero.isCompanionActor(m_wId) || s_hero.isSummonActor(m_wId, 0xffff))
        return 0;
    if (isPointInRect(getRelevanceBox(), m_iX, m_iY)) {
        if (m_wState != kActorParked) return 0;
        requestInfo();
        return 1;
    }
    if (m_wState == kActorParked) return 1;
    if (isDead()) {
        m_wDeadTimer = 0;
        if (m_wKind != 0) {
            s_actorManager.removeActor(m_wId, 0);
            return 2;
        }
    }
    parkActor(*this);
    return 1;
}

void cACTOR::updateTimedEffects() {
    if (m_wBlink != 0) {
        m_wBlink = static_cast<uint16_t>(m_wBlink + 2);
        if (m_wBlink >= 200) m_wBlink = 0;
    }
    if (m_wSpinAngle < 360) {
        if (m_wSpinDelay != 0) {
            --m_wSpinDelay;
        } else {
            m_wSpinAngle = static_cast<uint16_t>(m_wSpinAngle + 2);
            if (m_wSpinAngle >= 360) m_wSpinAngle = 0;
        }
    }
    updateEffects();

    const bool frozen = (m_dwStatus[0] & kStatusFrozen) != 0;
    if (frozen != (m_iAction == kActionFrozen)) {
        setPosition(m_iX, m_iY);
        stopAction(0);
        setAction(frozen ? kActionFrozen : kActionStand);
        if (!frozen && this == s_pPlayerActor) s_hero.m_releaseFrame = static_cast<uint32_t>(s_frameCounter);
    }

    if ((m_dwStatus[0] & kStatusWobble) && m_wSpinAngle == 0xffff) {
        m_wSpinKind = 0;
        m_wSpinAngle = static_cast<uint16_t>(randomInt(360));
        m_wSpinDelay = 0;
    }
    if ((m_dwStatus[0] & kStatusWobble2) && m_wMotion != 252 && m_wSpinAngle == 0xffff) {
        m_wSpinKind2 = 0;
        m_wSpinAngle = static_cast<uint16_t>(randomInt(360));
        m_wSpinDelay = 0;
    }

    m_wFloatOffset = 0;
    if (((m_dwStatus[0] & kStatusHover) || isHoverAction(*this)) && !isDead() && !(m_dwStatus[3] & kStatusNoHover)) {
        if (m_wMotion == kMotionHover)
            m_wFloatOffset = m_iAction == 9 ? 0 : 80;
        else
            m_wFloatOffset = static_cast<uint16_t>(s_cosTable256[3 * (s_frameCounter % 120)] * 5 / 256 + 20);
    }
}

void cACTOR::updateContinuousDamage() {
    ContinuousDamage& c = m_continuousDamage;
    if (c.remaining == 0) return;
    if (isDead()) {
        c.clock = 0;
        c.shown = 0;
        return;
    }
    cANM_BASE* set = getAnimationSet();
    const int frames = getActionFrames(set, c.action);
    if (frames <= 0) {
        c = {0, c.amount, c.duration, 0, c.action, 0};
        return;
    }
    // A duration of 0 ends a pass every tick.
    c.clock = c.duration ? c.clock + frames * (1.0f / 64) * 1000 / c.duration : static_cast<float>(frames);
    int hitPoint = static_cast<int>(frames * 0.6);
    // The hit frame is the motion's own body's, whatever look (a costume, a transformation)
    // the actor wears now.
    const cANM_BASE* body = getMonsterSprite(m_wMotion);
    for (int f = 0; f < frames; ++f) {
        if (getFrameFlags(body, c.action, f) & kFrameHit) {
            hitPoint = f;
            break;
        }
    }
    if (c.clock >= hitPoint && !c.shown) {
        applyHit(nullptr, SkillRef{kContinuousDamageSkill, 1}, HitEntry{c.amount, 0, kHitLanded, 0}, m_iDirection, 1,
                 0);
        c.shown = 1;
    }
    if (c.clock >= frames) {
        c.clock = 0;
        --c.remaining;
        c.shown = 0;
    }
}

int tickActor(cACTOR& a) {
    a.m_bTransformed = (a.m_dwStatus[3] & kStatusTransformed) ? 1 : 0;
    if (a.m_wMotion == 255 && a.m_iAction == 8) s_actorManager.m_specialMotionFrames = 2;
    if (s_frameCounter % 2 == 0) a.m_followCamera.step();
    requestLinkedData(a);
    a.applyDueDelayedHits();
    a.updateOrbiters();
    if (a.m_wMiniPetLeft < kMiniPetNone) a.followWithMiniPet(&a.m_miniPetPos[0], (a.m_iAngle + 90) % 360);
    if (a.m_wMiniPetRight < kMiniPetNone) a.followWithMiniPet(&a.m_miniPetPos[1], (a.m_iAngle + 270) % 360);

    if (a.m_wRidden) {
        a.updateTimedEffects();
        return 1;
    }
    countDown(a.m_wCombatTimer);
    applyStatusPose(a);

    if (a.m_wAuraTimer != 0xffff) {
        if (a.m_wAuraTimer == 1)
            a.m_wAuraTimer = a.m_wBurstFrame = 0xffff;
        else
            countDown(a.m_wAuraTimer);
    }
    a.stepRevivalBurst();

    if ((a.m_wKind == 0 || a.m_wKind == 2) && a.m_wDeadTimer != 0 && a.m_iAction != kActionDeath) {
        a.setAction(kActionDeath);
        a.m_bActionHeld = 1;
    }
    if (&a == s_pPlayerActor && a.m_wRidePose != 0xffff) carryMount(a);
    // The actor drawing keeps no word that the tick would clear here.
    recordAfterimage(a);
    if ((a.m_dwStatus[3] & kStatusSpinning) && s_frameCounter % 4 == 0 && a.m_iDirections > 0)
        a.m_iDirection = (a.m_iDirection + 1) % a.m_iDirections;
    stepJumpArc(a.m_jump);
    followUnitTarget(a);

    if (!a.checkVanishTimer()) return 0;
    if (s_pPlayerActor && a.m_wCarried == s_pPlayerActor->m_wId && &a != s_pPlayerActor)
        s_pPlayerActor->setPosition(a.m_iX, a.m_iY);

    if (a.m_wId != playerIndex()) {
        const int relevance = a.updateRelevance();
        if (relevance == 2) return 0;
        if (relevance == 1) return 1;
    }
    if (a.m_bHeld) return 1;
    countDown(a.m_wSpeechTimer);
    countDown(a.m_wStunTicks);
    refreshFrameCount(a);
    a.stepOverlayAnimation();
    a.stepReleaseLayer();

    if (a.m_wMoveKind >= 1 && a.m_wMoveKind <= 5) {
        a.runSkillMove();
        return 1;
    }
    if (a.m_wDeadTimer != 0 && a.m_wDeadTimer != 0xffff) {
        const uint16_t id = a.m_wId;
        if (--a.m_wDeadTimer == 0) s_actorManager.removeActor(id, 0);
        if (s_actors[id].m_wId == 0xffff) return 0;
        a.updateTimedEffects();
        return 1;
    }
    if (a.m_wHoldTicks != 0) {
        if (s_fourthFrame) --a.m_wHoldTicks;
        return 1;
    }

    a.m_bActionDone = 0;
    a.m_bCueFrame = a.m_bHitFrame = 0;
    if (!a.isDisabled(1) && a.m_wLeader == 0xffff) a.advanceFrame();
    a.updateContinuousDamage();
    a.stepTransformSprite();
    if (a.m_bHitFrame) applyHitFrame(a);
    a.updateAfterimages();
    a.updateTimedEffects();

    if (s_pCarrierActor && s_pPlayerActor && a.m_wId == playerIndex())
        s_pPlayerActor->setPosition(s_pCarrierActor->m_iX, s_pCarrierActor->m_iY);
    if (a.m_bMoving) {
        if (a.isIncapacitated()) a.stopAction(1);
        else a.moveStep();
    }
    return 1;
}
