#include "client/effects/cast_actions.h"

#include "client/effects/effect_math.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/combat_amounts.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr int kGrabStep = 20;                 // the grabbing caster closes in this far
constexpr uint32_t kHeldByGrab = 0x40000000;  // bit 30 of the held-status word
constexpr uint16_t kStanceStart = 1;
constexpr uint16_t kStanceFinished = 8;
constexpr uint16_t kStanceMotion = 2;

int castAtTargetPoint(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

// The grab and the channel aim at the target's feet, not at its lifted point.
void castAtTargetFeet(SkillEffect& e) {
    if (e.m_target) castToward(e, e.m_target->m_iX, e.m_target->m_iY);
    else castToward(e, e.m_targetX, e.m_targetY);
}

int endAtOnce(SkillEffect&) { return 1; }

// 1 when the hit frame came (the effect is over), 0 while the caster is still before it.
int waitedForHitFrame(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (!ownerAtLaunchFrame(e)) return 0;
    playSkillSound(e, 1);
    return 1;
}

int updateHitFrameCast(SkillEffect& e) { return waitedForHitFrame(e); }

int updateHitSpriteCast(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (!ownerAtLaunchFrame(e)) return 0;
    playSkillSound(e, 1);
    if (e.m_target && e.m_record) {
        const uint16_t sprite = recordWord(*e.m_record, SkillField::hitSprite);
        if (sprite != 0xFFFF)
            e.m_target->spawnEffect(recordWord(*e.m_record, SkillField::hitSpriteAnchor), sprite, 0xFFFF, 100, 100);
    }
    return 1;
}

int startCarriedSkill(SkillEffect& e) {
    castAtTargetPoint(e);
    cACTOR& owner = *e.m_owner;
    // The carried skill is known to the actor by its id; its drawing finds the sprite there.
    if (e.m_record && areaSprite(*e.m_record) != 0xFFFF) owner.setPendingSkill(e.m_skill.id);
    owner.m_wSkillBusy = 1;
    return 0;
}

int startStance(SkillEffect& e) {
    castAtTargetPoint(e);
    e.m_owner->m_wSkillMoveState = kStanceStart;
    e.m_owner->m_wMoveKind = kStanceMotion;
    return 0;
}

int updateStance(SkillEffect& e) {
    cACTOR* owner = e.m_owner;
    if (!owner) return 1;
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        playSkillSound(e, 1);
        e.m_subFrame = 0;
        if (e.m_record) owner->startOverlay(areaSprite(*e.m_record));
        return 0;
    }
    return owner->m_wSkillMoveState == kStanceFinished || owner->m_wSkillMoveState == 0;
}

int startGrab(SkillEffect& e) {
    castAtTargetFeet(e);
    return 0;
}

int updateGrab(SkillEffect& e) {
    cACTOR* owner = e.m_owner;
    if (!owner) return 1;
    if (!ownerAtLaunchFrame(e)) return 0;
    cACTOR* target = e.m_target;
    if (!target) return 1;
    IntPoint p{owner->m_iX, owner->m_iY};
    moveTowardPoint(&p, target->m_iX, target->m_iY, kGrabStep);
    owner->setPosition(p.x, p.y);
    owner->m_wPassenger = target->m_wId;
    target->m_wLeader = owner->m_wId;
    target->m_dwHeldStatus |= kHeldByGrab;
    return 1;
}

int startChannel(SkillEffect& e) {
    castAtTargetFeet(e);
    e.setDataWord(channel_words::running, 0);
    return 0;
}

// Nothing here ends a channel: the caster's stopped action or a leave rule does.
int updateChannel(SkillEffect& e) { return e.dataWord(channel_words::running); }

}  // namespace

uint16_t fireChannelShot(SkillEffect& effect, cACTOR* target, int64_t first, int64_t second, uint32_t flags) {
    cACTOR* caster = effect.m_owner;
    if (!caster || !target) return 0xFFFF;
    const HitEntry hit{toHundredths(first), toHundredths(second), flags, 0};
    // From the channel's own place (where the cast put it), raised to the caster's upper body.
    const int y = effect.m_posY - (2 * caster->getHeight(1) / 3 + caster->getLiftHeight(1));
    return s_skillManager.launchHitEffect(caster, target, effect.m_posX, y, &hit, effect.m_skill);
}

void installCastActionTypes() {
    SkillEffectType plain;
    plain.start = castAtTargetPoint;
    plain.update = endAtOnce;
    registerSkillEffectType(87, plain);

    // Without an update the dispatch ends the effect at its first update.
    SkillEffectType castOnly;
    castOnly.start = castAtTargetPoint;
    registerSkillEffectType(83, castOnly);

    SkillEffectType hitFrame;
    hitFrame.start = castAtTargetPoint;
    hitFrame.update = updateHitFrameCast;
    registerSkillEffectType(44, hitFrame);

    SkillEffectType hitSprite;
    hitSprite.start = castAtTargetPoint;
    hitSprite.update = updateHitSpriteCast;
    for (int type : {72, 81, 86}) registerSkillEffectType(type, hitSprite);

    SkillEffectType carried;
    carried.start = startCarriedSkill;
    registerSkillEffectType(71, carried);

    SkillEffectType stance;
    stance.start = startStance;
    stance.update = updateStance;
    registerSkillEffectType(48, stance);

    SkillEffectType grab;
    grab.start = startGrab;
    grab.update = updateGrab;
    registerSkillEffectType(18, grab);

    SkillEffectType channel;
    channel.start = startChannel;
    channel.update = updateChannel;
    registerSkillEffectType(51, channel);
    registerSkillEffectType(57, channel);
}
