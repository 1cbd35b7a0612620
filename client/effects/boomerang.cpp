// The boomerang (28): it flies out to the target, hits, turns and homes back to its caster.
#include <algorithm>
#include <cstdlib>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/projectiles.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr uint32_t kWeaponSprite = 1u << 24;  // variantFlags bit 24
constexpr uint32_t kThrownWeapon = 0x20;      // ownerFlags bit 5
constexpr int kHomingTurnLimit = 102;
constexpr int kHomingCatch = 128;

uint16_t word(const SkillEffect& e, int w) { return e.dataWord(w); }

// The weapon's own thrown sprite: its look code counts from the skill's missile sprite.
uint16_t boomerangSprite(const cACTOR& owner, const SkillRecord& r) {
    const uint16_t base = missileSprite(r);
    if (!(r.field(SkillField::variantFlags) & kWeaponSprite) || owner.m_wLookItem2 >= kItemTemplateCapacity)
        return base;
    const uint16_t offset = itemTemplateTable()[owner.m_wLookItem2].u16(kTplLookCode);
    return offset == 0xFFFF ? base : static_cast<uint16_t>(base + offset);
}

void aimAtOwner(SkillEffect& e) {
    e.m_targetX = e.m_owner->m_iX;
    e.m_targetY = e.m_owner->m_iY - e.m_owner->getLiftHeight(1);
}

void aimAtTargetFeetLifted(SkillEffect& e) {
    if (!e.m_target) return;
    e.m_targetX = e.m_target->m_iX;
    e.m_targetY = e.m_target->m_iY - e.m_target->getLiftHeight(1);
}

void takeFixedPosition(SkillEffect& e) {
    e.m_auxX = static_cast<int32_t>(int64_t{e.m_posX} * 65536);
    e.m_auxY = static_cast<int32_t>(int64_t{e.m_posY} * 65536);
}

// Turns toward the owner by at most rate and moves the speed along the heading. Returns the
// direction to the owner taken before the move: the catch into homing measures against it.
int homeIn(SkillEffect& e, int rate, int speed) {
    aimAtOwner(e);
    const int h = calcDirection1024(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1);
    e.m_heading = static_cast<uint16_t>(turnHeading(e.m_heading, h, rate));
    e.m_auxX = static_cast<int32_t>(int64_t{e.m_auxX} + int64_t{speed} * cos1024(e.m_heading));
    e.m_auxY = static_cast<int32_t>(int64_t{e.m_auxY} - int64_t{speed} * sin1024(e.m_heading));
    e.m_posX = e.m_auxX >> 16;
    e.m_posY = e.m_auxY >> 16;
    return h;
}

void launch(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    const SkillRecord& r = *e.m_record;
    e.m_subFrame = 0;
    // The flight's limit counts from the launch (the word comes out of the slot's reset as
    // 0xFFFF, which would add a step).
    e.setDataWord(boomerang_words::updates, 0);
    aimAtTargetFeetLifted(e);
    e.m_originX = owner.m_iX;
    e.m_originY = owner.m_iY - owner.getLiftHeight(1);
    IntPoint p{e.m_posX, e.m_posY};
    moveTowardPoint(&p, e.m_targetX, e.m_targetY, owner.getRadius(1) + kLeadOutPixels);
    e.m_posX = p.x;
    e.m_posY = p.y;
    const uint16_t sprite = word(e, boomerang_words::sprite);
    e.m_action = 0;
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    e.setDataWord(boomerang_words::speed, missileSpeed(r));
    e.setDataWord(boomerang_words::phase, kBoomerangOut);
    e.setDataWord(boomerang_words::turnAllowance, recordWord(r, SkillField::turnRate));
    e.m_bestDistSq = kFlightStartNear;
    e.m_heading = static_cast<uint16_t>(calcDirection1024(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1));
    takeFixedPosition(e);
    playSkillSound(e, 1);
    if (ownerFlags(r) & kThrownWeapon) owner.m_wOffHandHidden = 1;
}

// One flight step: 1 when the boomerang is back (or has flown long enough).
int fly(SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    const uint16_t updates = static_cast<uint16_t>(word(e, boomerang_words::updates) + 1);
    e.setDataWord(boomerang_words::updates, updates);
    int speed = word(e, boomerang_words::speed);
    switch (word(e, boomerang_words::phase)) {
    case kBoomerangOut: {
        aimAtTargetFeetLifted(e);
        IntPoint next{e.m_posX, e.m_posY};
        moveTowardPoint(&next, e.m_targetX, e.m_targetY, speed);
        const int32_t d = getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY);
        if (d < e.m_bestDistSq) {
            e.m_bestDistSq = d;
            e.m_posX = next.x;
            e.m_posY = next.y;
            // The turn may come at any step (a target that leaves starts it from outside), so
            // the fixed-point position the way back flies from follows the way out.
            takeFixedPosition(e);
            return 0;
        }
        if (e.m_target) deliverArrivalHit(e, e.m_owner, e.m_target, e.m_direction, 1);
        e.setDataWord(boomerang_words::phase, kBoomerangTurning);
        aimAtOwner(e);
        return 0;
    }
    case kBoomerangTurning: {
        speed = 4 * speed / 5;
        if (speed <= 1) speed = 2;
        e.setDataWord(boomerang_words::speed, static_cast<uint16_t>(speed));
        const int h = homeIn(e, recordWord(r, SkillField::turnRate), speed);
        if (std::abs(e.m_heading - h) < kHomingCatch) e.setDataWord(boomerang_words::phase, kBoomerangHoming);
        // A turn rate of 0 never brings it round: it falls at the homing flight's limit too.
        return updates > kBoomerangLastUpdate;
    }
    default: {
        const uint16_t allowance = word(e, boomerang_words::turnAllowance);
        const int rate = std::min<int>(allowance, kHomingTurnLimit);
        e.setDataWord(boomerang_words::turnAllowance, static_cast<uint16_t>(allowance + 1));
        speed = std::min<int>(missileSpeed(r), speed + std::max(speed / 6, 1));
        e.setDataWord(boomerang_words::speed, static_cast<uint16_t>(speed));
        homeIn(e, rate, speed);
        const int64_t d = getIsoDistanceSq(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY);
        return d < int64_t{speed} * speed || updates > kBoomerangLastUpdate;
    }
    }
}

int startBoomerang(SkillEffect& e) {
    if (!e.m_record || missileSprite(*e.m_record) == 0xFFFF) return 1;
    cACTOR& owner = *e.m_owner;
    castToward(e, e.m_targetX, e.m_targetY);
    copyOwnerHit(e);
    e.m_liftY = static_cast<int16_t>(2 * owner.getHeight(1) / 3);
    e.m_targetLiftY = static_cast<int16_t>(e.m_target ? 2 * e.m_target->getHeight(1) / 3 : 0);
    e.m_subFrame = kEffectWaiting;
    e.setDataWord(boomerang_words::sprite, boomerangSprite(owner, *e.m_record));
    return 0;
}

int updateBoomerang(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (e.inCastPhase()) {
        if (ownerAtLaunchFrame(e)) launch(e);
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    return fly(e);
}

void drawBoomerang(SkillEffect& e) {
    drawEffectSprite(e, word(e, boomerang_words::sprite), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                     e.m_frame, worldScale());
}

}  // namespace

int turnHeading(int heading, int h, int rate) {
    if (std::abs(heading - h) < rate) return h;
    return wrapDirection1024(heading + turnSign(heading, h) * rate);
}

void installBoomerangType() {
    SkillEffectType boomerang;
    boomerang.start = startBoomerang;
    boomerang.update = updateBoomerang;
    boomerang.draw = drawBoomerang;
    registerSkillEffectType(28, boomerang);
}
