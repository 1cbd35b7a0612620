// Type 11, a burst that plays at the caster's attack speed; type 12, a burst whose hit lands
// on the caster's second marked frame; type 13, a burst after whose second marked frame the
// caster dashes and strikes where the dash ends.
#include <algorithm>

#include "client/effects/caster_bursts.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/movement_attacks.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"

namespace {

enum : uint16_t { kPhaseFirstMark = 0, kPhaseSecondMark = 1, kPhaseDash = 2 };

// The impact animation set up at the start; without the sprite nothing animates (the frame
// reads as stopped), and the burst's phases run all the same, so its hit still lands.
void startImpact(SkillEffect& e) {
    const uint16_t sprite = impactSprite(*e.m_record);
    if (sprite == 0xffff) {
        e.m_frame = 0xffff;
        return;
    }
    takeActionFrames(e, sprite, 0, 0);
    e.m_subFrame = 0;
    cACTOR& owner = *e.m_owner;
    addRecordTimedEffect(e, owner.m_iX, owner.m_iY, effectWeaponScaledValue(e));
}

void stepAnimation(SkillEffect& e) {
    if (e.m_frame != 0xffff && !e.inCastPhase()) stepFrameOnce(e, FrameEnd::stop);
}

void startDashPhase(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    owner.m_wMoveSubState = 0;
    owner.m_wSkillMoveState = kDashStrike;
    owner.m_wMoveKind = kMoveDash;
    playSkillSound(e, 1);
    e.m_subFrame = 0;
    e.setDataWord(marked_words::phase, kPhaseDash);
    const uint16_t sprite = areaSprite(*e.m_record);
    if (sprite == 0xffff) {
        e.m_frame = 0xffff;
        return;
    }
    takeActionFrames(e, sprite, 0, 0);
    e.m_action = 0;
    e.m_frame = 0;
}

}  // namespace

int casterPacePercent(cACTOR* owner, const SkillRecord& r) {
    if (!owner) return 100;
    const cANM_BASE* set = owner->getAnimationSet();
    const int speed = getActionDelay(set, castAction(r));
    // A cast action without frames to time has no pace to follow.
    if (!hasActions(set) || speed <= 0) return 100;
    return owner->m_iFrameSpeed * 100 / speed;
}

int startPacedBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_owner->m_iX, e.m_owner->m_iY);
    startImpact(e);
    return 0;
}

int updatePacedBurst(SkillEffect& e) {
    // Without its sprite the burst has nothing to play.
    if (!e.m_record || e.inCastPhase()) return 1;
    if (e.m_subFrame >= 64) {
        e.m_subFrame = static_cast<uint16_t>(e.m_subFrame - 64);
        if (++e.m_frame >= e.m_frameCount) return 1;
    }
    const int64_t add = int64_t{e.m_frameSpeed} * casterPacePercent(e.m_owner, *e.m_record) / 100;
    e.m_subFrame = static_cast<uint16_t>(std::clamp<int64_t>(e.m_subFrame + add, 0, 0xfffe));
    return 0;
}

void drawPacedBurst(SkillEffect& e) {
    if (!e.m_record) return;
    drawEffectSprite(e, impactSprite(*e.m_record), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                     e.m_frame, recordScale(e));
}

int startMarkedBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    copyOwnerHit(e);
    if (e.m_type == 13) e.m_owner->m_wSkillMoveSkill = e.m_skill.id;
    startImpact(e);
    e.setDataWord(marked_words::phase, kPhaseFirstMark);
    return 0;
}

int updateMarkedBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    stepAnimation(e);
    switch (e.dataWord(marked_words::phase)) {
    case kPhaseFirstMark:
        if (owner.m_bHitFrame) e.setDataWord(marked_words::phase, kPhaseSecondMark);
        return 0;
    case kPhaseSecondMark:
        if (e.m_type == 12) {
            if (!owner.m_bHitFrame) return 0;
            deliverArrivalHit(e, &owner, e.m_target, 0, 1);
            return 1;
        }
        if (ownerAtLaunchFrame(e)) startDashPhase(e);
        return 0;
    default:
        if (owner.m_wSkillMoveState != kDashOver && owner.m_wSkillMoveState != 0) return 0;
        deliverArrivalHit(e, &owner, e.m_target, 0, 0);
        return 1;
    }
}

void drawMarkedBurst(SkillEffect& e) {
    if (!e.m_record || e.m_frame == 0xffff || e.inCastPhase()) return;
    const bool dashing = e.m_type == 13 && e.dataWord(marked_words::phase) == kPhaseDash;
    if (!dashing) {
        drawEffectSprite(e, impactSprite(*e.m_record), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                         e.m_frame, worldScale());
        return;
    }
    if (e.m_owner)
        drawEffectSprite(e, areaSprite(*e.m_record), e.m_posX, e.m_posY, 0, e.m_action, e.m_owner->m_iDirection,
                         e.m_frame, worldScale());
}
