// The actor's animation set, its actions, facing and frame advance, the one-shot reactions
// and the hit test against its body.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/costume_hooks.h"
#include "client/field/view_globals.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"
#include "platform/clock.h"

int s_emptyActionReported = 0;

namespace {

constexpr uint16_t kStatusTransformKey = 192;
// CHero::m_pendingFlags: set while a skill moves the hero's actor; the camera waits for it.
constexpr uint32_t kHeroMovingBit = 0x8;
constexpr int kSkillCastFlags = 410;
constexpr int kSkillHitInterval = 1230;

// The strike series, whirls and charged attacks play their own steps over the caster's
// action: while one of them runs, the action's end does not stop the caster.
bool effectKeepsAction(const cACTOR& a) {
    for (const uint16_t slot : {a.m_wPendingHit, a.m_wSkillSlot}) {
        const int type = slot < kEffectSlotLimit ? s_skillEffectHooks.liveType(slot) : 0xffff;
        if (type == 56 || type == 2 || type == 22 || type == 33 || type == 34) return true;
    }
    return false;
}

// Angles of direction indexes 0..7 of an eight-direction action.
constexpr int kDirectionAngles[8] = {90, 45, 0, 315, 270, 225, 180, 135};

// Hit reaction of the character classes 0..25.
int classHitAction(int job) {
    static const int kByClass[9] = {13, 17, 3, 3, 12, 3, 23, 23, 14};
    if (job >= 0 && job < 9) return kByClass[job];
    if (job >= 9 && job <= 15) return 3;
    return 0;
}

// The set number chosen by the transformation and costume-like status bits, else the motion.
int chooseSetNumber(const cACTOR& a) {
    const uint32_t s3 = a.m_dwStatus[3], s4 = a.m_dwStatus[4];
    // Asked for several times per actor per frame; most actors carry none of these statuses.
    if (!(s3 & 0x20001C00) && !(s4 & 0x3C0000)) return a.m_wMotion;
    if (s3 & 0x20000000) return 204;
    if (s3 & 0x400) return 162;
    if (s3 & 0x800) return 160;
    if (s3 & 0x1000) return 161;
    if (s4 & 0x40000) return 211;
    if (s4 & 0x80000) return 212;
    if (s4 & 0x100000) return 214;
    if (s4 & 0x200000) return 222;
    return a.m_wMotion;
}

// The status entry keyed 192 of a transformation skill: whether its bearer may act. Null
// when the skill or the entry is missing.
const uint8_t* transformActingEntry(uint16_t skill) {
    const SkillRef ref{skill, 0};
    const SkillRecord* r = ref.getRecord();
    return r ? SkillRecord::findStatusEntry(*r, kStatusTransformKey) : nullptr;
}

// A nonzero value of that entry keeps the bearer from acting.
bool transformForbidsActing(uint16_t skill) {
    const uint8_t* e = transformActingEntry(skill);
    return e && readI16LE(e + 2) != 0;
}

void haltActor(cACTOR& a, int clearCast, bool stand);

}  // namespace

// ---- Animation set ----

cANM_BASE* cACTOR::getAnimationSet() {
    m_bTransformed = m_bTransformed ? 1 : 0;
    if (m_wCostume != 0 && !m_bTransformed) {
        // The costume body: a class job's motion variant picks the body kind.
        int variant = 0;
        if (m_wJob < 26 && m_wMotion >= m_wJob * 3 && m_wMotion <= m_wJob * 3 + 2) variant = m_wMotion - m_wJob * 3;
        if (s_costumeHooks.bodyAnimation) {
            cANM_BASE* costume = s_costumeHooks.bodyAnimation(m_wCostume - 1, variant);
            if (hasActions(costume)) return costume;
        }
    }
    cANM_BASE* set = getMonsterSprite(chooseSetNumber(*this));
    if (hasActions(set)) return set;
    loadMonsterBody(m_wMotion, 0);
    return getMonsterSprite(chooseSetNumber(*this));
}

int cACTOR::computeMotion() {
    m_wMotionVariant = 0;
    const int job = m_wJob;
    int motion;
    if (job <= 25)
        motion = job * 3;
    else if (job >= 51 && job <= 62)
        motion = 86 + 3 * ((job - 51) / 3) + (job - 51) % 3;
    else if (job == 63 || job == 64)
        motion = job + 35;
    else if (job >= 65 && job <= 67)
        motion = 78 + (job - 65);
    else if (job >= 68 && job <= 70)
        motion = 81 + (job - 68);
    else if (job >= 71 && job <= 73)
        motion = 84 + (job - 71);
    else if (job >= 74 && job <= 76)
        motion = 100;
    else {
        motion = job;
        if (job >= 261 && m_wJobEntry < kJob2TableSize)
            m_wMotionVariant = static_cast<uint16_t>(g_job2Table.entries[m_wJobEntry].bodyVariation);
    }
    if (motion < 78) {
        if (m_wLookItem2 != 0xffff && m_wLookItem2 < kItemTemplateCapacity)
            motion += itemTemplateTable()[m_wLookItem2].motionOffset();
        switch (motion) {
            case 21: motion = 18; break;
            case 22: motion = 19; break;
            case 23: motion = 20; break;
            case 31: case 33: case 34: motion = 30; break;
            case 35: motion = 32; break;
            default: break;
        }
    }
    m_wMotion = static_cast<uint16_t>(motion);
    return m_wMotion;
}

void cACTOR::stepTransformSprite() {
    if (m_wTransformSkill == 0xffff) return;
    const SkillRecord* skill = SkillRef{m_wTransformSkill, 0}.getRecord();
    const cANM_BASE* sprite = skill ? s_effectSpriteTable.getSprite(skill->u16(kSkillTransformSprite)) : nullptr;
    if (!hasActions(sprite)) return;
    uint16_t& timer = m_transformAnim[0];
    uint16_t& action = m_transformAnim[1];
    uint16_t& subFrame = m_transformAnim[2];
    uint16_t& frame = m_transformAnim[3];
    if (transformForbidsActing(m_wTransformSkill)) m_transformAnim[4] |= 1;
    if (timer != 0) --timer;
    // The start may ask for an action the sprite does not have; it plays the last one.
    const int shown = std::min<int>(action, sprite->m_iActionCount - 1);
    subFrame = static_cast<uint16_t>(subFrame + getActionDelay(sprite, shown));
    if (subFrame < 64) return;
    subFrame = static_cast<uint16_t>(subFrame - 64);
    if (++frame < getActionFrames(sprite, shown)) return;
    action = static_cast<uint16_t>(std::min(1, sprite->m_iActionCount - 1));
    frame = subFrame = 0;
}

int cACTOR::isDisabled(int light) {
    uint32_t mask = 0x80 | 0x8000 | 0x40000 | 0x1000000;
    if (!light) mask |= 0x800000;
    if (m_dwStatus[0] & mask) return 1;
    return m_wTransformSkill != 0xffff && transformForbidsActing(m_wTransformSkill);
}

int cACTOR::isIncapacitated() {
    if (m_dwStatus[3] & ((1u << 2) | (1u << 8))) return 1;
    const uint32_t held = (1u << 5) | (1u << 7) | (1u << 12) | (1u << 15) | (1u << 18) | (1u << 23) | (1u << 24);
    if (m_dwStatus[0] & held) return 1;
    if (!(m_dwStatus[3] & (1u << 3))) return 0;
    // Transformed: only a transformation whose entry allows acting lets the body move.
    if (m_wTransformSkill == 0xffff) return 1;
    const uint8_t* e = transformActingEntry(m_wTransformSkill);
    return !e || readI16LE(e + 2) != 0 ? 1 : 0;
}

// ---- Actions ----

void cACTOR::setAction(int action) {
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set) || action < 0 || action >= set->m_iActionCount) return;

    const bool resting = (m_dwStatus[3] & 0x2000) != 0;
    const bool hover = m_wMotion == 258 && (m_dwStatus[0] & 0x40);
    int a = resting ? kActionRest : action;
    if (hover && a >= 0 && a <= 2) a = kActionHoverStand;
    if (m_bTransformed && a != 0 && a != 1) a = kActionStand;

    bool keepDirection = false;
    if (m_wRidePose != 0xffff) {
        const int p = m_wRidePose;
        if (a == 0 || a == 1) {
            a = 3 * p + 12;
            keepDirection = true;
        } else if (a == 2) {
            a = 3 * p + 13;
        } else if (a >= kActionFirstAttack) {
            a = 3 * p + 14;
        } else {
            return;  // guard, change and death poses have no riding form
        }
    }
    if (isDisabled(0)) return;

    m_iFrameSpeed = getActionDelay(set, a);
    if (m_dwStatus[4] & 0x2000) m_iFrameSpeed *= 2;
    m_castSkill = {0xffff, 0};

    if (hover && a == kActionHoverStand) keepDirection = true;
    if ((a == 0 || a == 1) && (m_iAction == 0 || m_iAction == 1)) keepDirection = true;
    if (m_wJob == 12 && resting && a == kActionRest) keepDirection = true;

    if (a == m_iAction) {
        if (keepDirection) {
            m_iDirections = getActionDirections(set, a);
            m_iDirection = angleToDirection(m_iAngle, m_iDirections);
        }
        m_iFrames = getActionFrames(set, a);
        return;
    }

    const int newFrames = getActionFrames(set, a);
    if ((keepDirection && m_iFrames >= 2) || (m_dwStatus[3] & 0x2800)) {
        const int oldFrames = std::max(1, m_iFrames);
        if (oldFrames != newFrames)
            m_iFrame = std::max(0, std::min((m_iFrame * 100 / oldFrames) * newFrames / 100, newFrames - 1));
    } else {
        m_iFrame = 0;
    }

    m_iAction = a;
    m_iDirections = getActionDirections(set, a);
    m_iFrames = newFrames;
    m_bHitFrameDealt = 0;
    if (m_iDirections == 0) {
        if (!s_emptyActionReported) {
            s_emptyActionReported = 1;
            char text[256];
            std::snprintf(text, sizeof text, "%s/%s - %d,%d,%d,%d", s_field.fileName, m_szName, m_wJob, a,
                          m_iDirections, m_iFrames);
            s_agent.sendClientReport(text);
        }
        writeLog("actor %d: action %d of set %d has no directions", m_wId, a, m_wMotion);
        // The plain stand, as it is: a stop through setAction would ask again for the rest,
        // hover or ride pose that has just failed, and fail again without end.
        m_iAction = kActionStand;
        m_iDirections = getActionDirections(set, kActionStand);
        m_iFrames = getActionFrames(set, kActionStand);
        m_iFrame = 0;
        haltActor(*this, 0, false);
        return;
    }

    m_iDirection = angleToDirection(m_iAngle, m_iDirections);
    const uint8_t flags = getFrameFlags(set, m_iAction, m_iFrame);
    if (flags & kFrameCue) m_bCueFrame = 1;
    if (flags & kFrameHit) m_bHitFrame = 1;
    if (m_wPendingDir != 0) {
        setDirection(m_wPendingDir - 1, 0);
        m_wPendingDir = 0;
    }
}

void cACTOR::startAction(int x, int y, int action, int angle) {
    if (isDisabled(0)) return;
    if (m_iAction == kActionChangeOut && action != kActionChangeIn) return;
    if (action == 0xffff) return;
    cANM_BASE* set = getAnimationSet();
    if (action >= kActionFirstAttack) {
        // The local player's party takes the action: a carrier of the player that fights
        // with it (flag 0x40), or one of the hero's companions and summons.
        if (carriesPlayerIntoCombat(*this) || s_hero.isCompanionActor(m_wId) || s_hero.isSummonActor(m_wId, 0xffff))
            s_hero.m_lastCombatMs = plat::tickCount();
    }
    if (action == kActionFirstDefault || action == kActionSecondDefault)
        action = getDefaultAction(set, action - kActionFirstDefault);
    setAction(action);
    const bool fighting = (m_wJob == 10 || m_wJob == 11) ? ((action >= 8 && action <= 11) || action == 14)
                                                          : action >= kActionFirstAttack;
    if (fighting) m_wCombatTimer = 960;
    if (x != m_iX || y != m_iY) {
        m_iAngle = calcDirection360(m_iX, m_iY, x, y, 2);
        m_iDirection = angleToDirection(m_iAngle, m_iDirections);
    }
    if (angle != 0xffff) m_iAngle = angle;
    const uint8_t flags = getFrameFlags(set, m_iAction, m_iFrame);
    m_bHitFrame = (flags & kFrameHit) ? 1 : 0;
    m_bCueFrame = (flags & kFrameCue) ? 1 : 0;
    // A creature with a voice of its own is heard only near the view.
    if (m_wKind == 2 && m_wMotion >= 201 && m_wMotion <= 250 && action >= kActionFirstAttack &&
        isPointInRect(s_worldViewRect, m_iX, m_iY))
        s_soundFx.PlayMonsterVoice(m_wMotion - 201);
}

// ---- Facing ----

void cACTOR::setDirection(int index, int force) {
    if (!force && isDisabled(0)) return;
    cANM_BASE* set = getAnimationSet();
    const int n = getActionDirections(set, m_iAction);
    if (n < 1 || index < 0 || index >= n) return;
    m_iDirection = index;
    // Beyond the eight named directions the sectors of angleToDirection are walked backwards.
    m_iAngle = index < 8 ? kDirectionAngles[index] : ((90 - index * 360 / n) % 360 + 360) % 360;
}

int cACTOR::directionTo(int x, int y, int store) {
    if (x == m_iX && y == m_iY) return std::min(m_iDirection, m_iDirections);
    const int angle = calcDirection360(m_iX, m_iY, x, y, 2);
    if (store) m_iAngle = angle;
    return angleToDirection(angle, m_iDirections);
}

int cACTOR::directionFromAngle(int angle, int store) {
    if (store) m_iAngle = angle;
    return angleToDirection(angle, m_iDirections);
}

int cACTOR::directionBetween(int x0, int y0, int x1, int y1, int store) {
    if (x0 == x1 && y0 == y1) return m_iDirection;
    const int angle = calcDirection360(x0, y0, x1, y1, 2);
    if (store) m_iAngle = angle;
    return angleToDirection(angle, m_iDirections);
}

int cACTOR::getDirections(int action) { return getActionDirections(getAnimationSet(), action); }

void cACTOR::getBodyCentre(IntPoint* out) {
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) {
        *out = {0, 0};
        return;
    }
    const IntRect box = getBodyBox(set);
    const int width = std::abs(box.right - box.left), height = std::abs(box.bottom - box.top);
    *out = {box.left + (width + 1) / 2 + m_iX, box.top + (height + 1) / 2 + m_iY};
}

// ---- Frame advance ----

void cACTOR::advanceFrame() {
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) return;
    stepMiniPets();
    stepTrailRecords();

    if (m_iSubFrame >= 64) {
        const int shown = m_iFrame;
        m_iSubFrame -= 64;
        ++m_iFrame;
        if (m_wHoldOnCue && m_iFrame < m_iFrames && (getFrameFlags(set, m_iAction, m_iFrame - 1) & kFrameCue))
            --m_iFrame;
        // A frame taken anew deals its hit; one held on its cue has dealt it already.
        if (m_iFrame != shown) m_bHitFrameDealt = 0;
    }

    if (m_wPendingHit == kContinuousHits) {
        ++m_bHitCursor;
        if (m_iFrame >= m_iFrames) m_iFrame = std::max(0, m_iFrames - 1);
        const SkillRecord* skill = m_hitInfo.skill.getRecord();
        if (skill && m_hitInfo.skill.getCappedValue(0) >= 1) {
            // A hit interval of 0 or less would never leave the cursor; then only the cursor
            // itself is looked at.
            const int interval = skill->i16(kSkillHitInterval);
            for (int pos = m_bHitCursor; pos >= 0; pos -= interval) {
                if (pos >= m_iFrames) {
                    m_bHitFrame = 0;
                } else if (getFrameFlags(set, m_iAction, pos) & kFrameHit) {
                    m_bHitFrame = 1;
                    break;
                }
                if (interval <= 0) break;
            }
        }
    } else {
        if (m_iFrame >= m_iFrames) {
            if (m_wSkillSlot >= 256) m_wScriptedPose = 0;
        }
        // A wandering area the actor casts holds its release pose while the area roams (the
        // area restarts the action itself).
        const bool kept = m_iFrame >= m_iFrames && m_wPendingHit < kEffectSlotLimit &&
                          s_skillEffectHooks.keepsOwnerAction(m_wPendingHit);
        if (m_iFrame >= m_iFrames && !kept) {
            if (m_bActionHeld && isDead()) {
                if ((m_dwFlags & 0x20) || (m_wKind != 0 && m_wSummonLike == 0)) m_wDeadTimer = 320;
                if (isSummonedKind()) m_wDeadTimer = m_wDeathStyle ? 128 : 1792;
                m_iFrame = std::max(0, m_iFrames - 1);
                return;
            }
            if (m_bActionHeld) {
                const int ended = m_iAction;
                m_bActionHeld = 0;
                m_bActionDone = 1;
                m_bHitsDone = 0;
                m_wCastFlags = 0;
                if (ended == kActionChangeOut) {
                    applyPendingLook();
                } else if (!effectKeepsAction(*this)) {
                    stopAction(0);
                }
            }
            m_iFrame = 0;
            if (m_wRepeat != 0 && --m_wRepeat == 0) stopAction(0);
        }
        const uint8_t flags = getFrameFlags(set, m_iAction, m_iFrame);
        m_bHitFrame = (flags & kFrameHit) ? 1 : 0;
        m_bCueFrame = (flags & kFrameCue) ? 1 : 0;
        if (m_bCueFrame) {
            const uint32_t s3 = m_dwStatus[3];
            if (s3 & 0x400) s_soundFx.Play("Rabbit Run.wav");
            if (s3 & 0x800) s_soundFx.Play("pumb.wav");
            if ((s3 & 0x1000) && randomInt(100) < 15) s_soundFx.Play("Kiss of Princess_hit.wav");
        }
    }

    if (m_iAction == kActionStand && m_iFrame == 0 && m_iSubFrame == 0 && hasIdlePause(set)) {
        if (randomInt(1000) == 0) m_iSubFrame += m_iFrameSpeed;
    } else {
        m_iSubFrame += m_iFrameSpeed;
    }
}

void cACTOR::advanceAnimation() {
    if (m_iSubFrame >= 64) {
        m_iSubFrame -= 64;
        ++m_iFrame;
    }
    if (m_iFrame >= m_iFrames) {
        if (m_bActionHeld) {
            m_bActionHeld = 0;
            stopAction(0);
        }
        m_iFrame = 0;
    }
    m_iSubFrame += m_iFrameSpeed;
}

// ---- One-shot reactions ----

void cACTOR::playHitReaction(int attacker, int holdTicks) {
    if (isDead() || m_iAction == kActionChangeOut) return;
    stopAction(0);
    int x = m_iX, y = m_iY;
    if (attacker != kNoActor) {
        if (const cACTOR* a = getLiveActor(attacker)) {
            x = a->m_iX;
            y = a->m_iY;
        } else {
            s_actorManager.queueActorRequest(attacker);
        }
    }
    const int hit = m_wKind == 0 ? classHitAction(m_wJob) : kActionCreatureHit;
    startAction(x, y, hit, 0xffff);
    m_bActionHeld = 1;
    m_wHoldTicks = static_cast<uint16_t>(holdTicks);
    m_wStunTicks = std::max<uint16_t>(m_wStunTicks, static_cast<uint16_t>(holdTicks));
}

void cACTOR::playGuard() {
    if (isDead() || m_iAction == kActionChangeOut) return;
    if (const SkillRecord* r = m_castSkill.getRecord(); r && (r->b[kSkillCastFlags] & 0x4)) return;
    stopAction(0);
    startAction(m_iX, m_iY, kActionGuard, 0xffff);
    m_bActionHeld = 1;
}

void cACTOR::warpTo(int x, int y, int frozen) {
    setPosition(x, y);
    stopAction(0);
    startAction(m_iX, m_iY, frozen ? kActionFrozen : kActionStand, 0xffff);
    if (!frozen && this == s_pPlayerActor) s_hero.m_releaseFrame = static_cast<uint32_t>(s_frameCounter);
}

void cACTOR::die(int flag, int style) {
    s_hero.setUnitTarget(m_wId, 0xffff);
    clearHitInfo(m_hitInfo);
    if (isDead()) return;
    if (m_wVanishTimer != 0xffff) {
        m_wVanishTimer = 64;
        return;
    }
    // The client knows only the mount the hero rides: the first summon of kind 0.
    if (this == s_pPlayerActor && m_wRidePose != 0xffff) {
        if (const SummonSlot* mount = s_hero.findRideableSummon())
            if (cACTOR* steed = getLiveActor(mount->actor())) steed->m_wRidden = 0;
    }
    m_wRidePose = 0xffff;
    for (uint32_t& word : m_dwStatus) word = 0;
    // The transformation lives in those words: the death below is no longer bent to a stand.
    m_bTransformed = 0;
    setHP(0);
    m_wMount = 0;
    m_wAttachSprite = 0xffff;
    s_skillEffectHooks.stopEffect(m_wSkillSlot);
    m_wSkillSlot = 0xffff;
    m_wTarget = 0xffff;
    if (this == s_pPlayerActor) s_heroHooks.clearDependentState();
    stopAction(1);
    if (m_wKind != 0 && m_wKind != 2) {
        m_wDeadTimer = 128;
        return;
    }
    setAction(kActionDeath);
    m_bActionHeld = 1;
    if (flag) {
        jumpToLastFrame();
    } else if (m_wKind == 2 && m_wMotion >= 201 && m_wMotion <= 250 && isPointInRect(s_worldViewRect, m_iX, m_iY)) {
        s_soundFx.PlayMonsterDeath(m_wMotion - 201);
    }
    m_wDeadTimer = 0xffff;
    m_wDeathStyle = static_cast<uint16_t>(style);
    m_wSpinKind = m_wSpinKind2 = 0xffff;
}

// ---- Queries ----

int cACTOR::isPointOnBody(int px, int py) {
    if (m_wMotion >= 281 && m_wMotion <= 284) return 0;
    // For the two updates after the special attack of motion 255, its companion bodies are
    // out of reach of the mouse.
    if ((m_wMotion == 254 || m_wMotion == 256) && s_actorManager.m_specialMotionFrames != 0) return 0;
    if (m_dwFlags & 0x4) return 0;
    if (m_dwStatus[3] & 0x4000) return 0;
    if (m_wKind != 0 && m_wKind != 2 && !(m_dwFlags & 0x10)) return 0;
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) return 0;
    // The point is in map pixels while the body's scale is the drawn one: the half-size
    // view halves it, so it is doubled back; the player's double-size targeting doubles it
    // once more.
    const int64_t viewScale = (s_halfScaleView ? 2 : 1) * (s_clientConfig.doubleTargetSize ? 2 : 1);
    const int64_t sx = m_wWidthPct * viewScale, sy = m_wHeightPct * viewScale;
    const IntRect box = getHitBox(set);
    const int64_t dx = static_cast<int64_t>(px) - m_iX, dy = static_cast<int64_t>(py) - m_iY;
    if (dx >= box.left * sx / 100 && dx <= box.right * sx / 100 && dy >= box.top * sy / 100 &&
        dy <= box.bottom * sy / 100)
        return 1;
    // A lifted body is drawn above its feet: the point is tried again lowered by the lift.
    const int lift = getLiftHeight(0);
    if (lift == 0) return 0;
    const int64_t ly = dy + lift;
    return dx >= box.left && dx <= box.right && ly >= box.top && ly <= box.bottom ? 1 : 0;
}

int cACTOR::isHitFrame(int action, int frame) {
    return (getFrameFlags(getAnimationSet(), action, frame) & kFrameHit) ? 1 : 0;
}

int cACTOR::isCueFrame(int action, int frame) {
    return (getFrameFlags(getAnimationSet(), action, frame) & kFrameCue) ? 1 : 0;
}

void cACTOR::setFrameSpeedFor(int ticks, int speed) {
    if (ticks <= 0) {
        writeLog("actor %d: frame speed over %d ticks refused", m_wId, ticks);
        return;
    }
    m_iFrameSpeed = speed * (m_iFrames * 100 / ticks) / 100;
}

void cACTOR::turnRandomly() { m_iAngle = (m_iAngle + (randomInt(2) ? 45 : 315)) % 360; }

// ---- Movement that ends an action ----

void cACTOR::stopAction(int clearCast) { haltActor(*this, clearCast, true); }

namespace {

// A stop; stand false leaves a live actor on the action it is on.
void haltActor(cACTOR& a, int clearCast, bool stand) {
    if (a.m_iAction == kActionChangeOut) return;
    if (a.m_wLeader != 0xffff) {
        if (cACTOR* leader = getLiveActor(a.m_wLeader))
            leader->m_wPassenger = 0xffff;
        else
            s_actorManager.queueActorRequest(a.m_wLeader);
        a.m_wLeader = 0xffff;
    }
    if (!a.isDisabled(0)) a.m_bActionHeld = 0;
    if (a.m_wForcedDir != 0xffff) a.setDirection(a.m_wForcedDir, 0);

    a.m_wMoveKind = 0;
    a.m_wSkillMoveState = 0;
    a.m_wLeapState = 0;
    a.m_wSkillMoveSkill = a.m_wSkillMoveDistance = a.m_wSkillMoveHeight = a.m_wSkillMoveTicks = a.m_wSkillMoveScale = 0;
    a.m_wSkillMoveShake = a.m_wSkillMoveSpeedStep = a.m_wSkillMoveArc = 0;
    a.m_iSkillMoveLift = 0;
    a.m_bMoving = 0;
    a.m_bDetour = 0;
    a.m_iStepIndex = 0;
    a.m_wCastFlags = 0;
    a.m_bHeld = 0;
    a.m_wHoldTicks = 0;
    a.m_wHoldOnCue = 0;
    a.m_iLinkWord = -1;
    // The hero's pending bit 3 holds the camera while the actor is moved by a skill (a
    // whirl); a stop gives the camera back.
    if (&a == s_pPlayerActor) s_hero.m_pendingFlags &= ~kHeroMovingBit;
    if (a.m_wOverlayAnim != 0xffff) {
        a.m_bOverlayAction = 2;
        a.m_bOverlayFrame = 0;
        a.m_wOverlaySubFrame = 0;
    }
    a.m_iDestX = a.m_iX;
    a.m_iDestY = a.m_iY;
    a.m_iDestCellX = a.m_iCellX;
    a.m_iDestCellY = a.m_iCellY;

    if (a.m_bAfterimageMode) a.m_bAfterimageMode = 1;
    // A skill's trail leaves the afterimages at their plain settings.
    if (a.m_wSkillTargetCount) {
        a.setAfterimage(1, 12, 20, 1, 0);
        if (a.m_wTrailId == 0xffff) a.m_wSkillTargetCount = 0;
    }
    if (a.m_wTrailImageCount) {
        a.setAfterimage(1, 12, 20, 1, 0);
        if (a.m_wTrailGroupId[0] == 0xffff) a.m_wTrailImageCount = 0;
    }

    if (clearCast) {
        if (a.m_wPendingHit != kNoPendingHit) {
            if (a.m_wPendingHit < kEffectSlotLimit) s_skillEffectHooks.stopEffect(a.m_wPendingHit);
            a.m_wPendingHit = kNoPendingHit;
        }
        a.m_castSkill = {0xffff, 0};
    }

    if (a.isDead())
        a.m_bActionHeld = 1;
    else if (stand)
        a.setAction(kActionStand);
    a.m_wForcedDir = 0xffff;
}

}  // namespace

void cACTOR::setPosition(int x, int y) {
    const int64_t dx = static_cast<int64_t>(x) - m_iX, dy = static_cast<int64_t>(y) - m_iY;
    m_iX = x;
    m_iY = y;
    m_iCellX = x >> 6;
    m_iCellY = y >> 5;
    m_iDestX = x;
    m_iDestY = y;
    m_iDestCellX = m_iCellX;
    m_iDestCellY = m_iCellY;
    if (m_wPassenger == 0xffff || m_wPassenger >= kActorCount) return;
    cACTOR* passenger = getLiveActor(m_wPassenger);
    if (!passenger) {
        s_actorManager.queueActorRequest(m_wPassenger);
        return;
    }
    if (passenger == this) return;
    passenger->m_iX = static_cast<int32_t>(passenger->m_iX + dx);
    passenger->m_iY = static_cast<int32_t>(passenger->m_iY + dy);
}
