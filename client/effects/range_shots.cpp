// Types 29 (single range shot) and 24 (straight shot or row of shots): launched on the
// caster's launch frame, they fly a fixed distance toward where the target stood and end
// there, whatever stands in their path.
#include <algorithm>

#include "client/effects/effect_record.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/range_shots.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"

namespace {

// The doubled-vertical squared distance against a range; 64-bit, since a range of 0xffff
// squared leaves 32 bits.
bool reachedRange(int x0, int y0, int x1, int y1, int range) {
    return int64_t{getIsoDistanceSq(x0, y0, x1, y1)} >= int64_t{range} * range;
}

IntPoint ownerPoint(const cACTOR& owner) { return {owner.m_iX, owner.m_iY}; }

// An unseen shot flies the same course: left with only the point it was given it would
// circle that point and never reach its range.
void launchRangeShot(SkillEffect& e) {
    e.m_subFrame = 0;
    const uint16_t sprite = missileSprite(*e.m_record);
    cACTOR& owner = *e.m_owner;
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    leadOut(e, owner.getRadius(1), 0);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    IntPoint end = ownerPoint(owner);
    moveByDirection(&end, e.m_angle, e.m_param);
    e.m_targetX = end.x;
    e.m_targetY = end.y;
    if (sprite != 0xffff) playSkillSound(e, 1);
}

void launchStraightShot(SkillEffect& e) {
    const uint16_t sprite = missileSprite(*e.m_record);
    cACTOR& owner = *e.m_owner;
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    e.m_posX = owner.m_iX;
    e.m_posY = owner.m_iY;
    leadOut(e, owner.getRadius(1), 0);
    takeActionFrames(e, sprite, 0, 0);
    e.m_subFrame = 0;
    takeAngle(e, sprite, 0);
    e.m_angle = static_cast<uint16_t>(calcDirection360(owner.m_iX, owner.m_iY, e.m_targetX, e.m_targetY, 1));
    IntPoint end = ownerPoint(owner);
    moveByDirection(&end, e.m_angle, e.m_param);
    e.m_posY -= e.m_liftY;
    e.m_targetX = end.x;
    e.m_targetY = end.y - e.m_targetLiftY;
    e.m_originX = e.m_posX;
    e.m_originY = e.m_posY;
    playSkillSound(e, 1);
}

}  // namespace

int startRangeShot(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_originX = e.m_posX;
    e.m_originY = e.m_posY;
    e.m_liftY = static_cast<int16_t>(e.m_owner->getHeight(1) * 2 / 3);
    // Without a target actor the shot is aimed at a point on the ground: nothing to raise.
    e.m_targetLiftY = static_cast<int16_t>(e.m_target ? e.m_target->getHeight(1) * 2 / 3 : 0);
    return 0;
}

int updateRangeShot(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (e.inCastPhase()) {
        if (ownerAtLaunchFrame(e)) launchRangeShot(e);
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, missileSpeed(*e.m_record));
    if (reachedRange(e.m_originX, e.m_originY, next.x, next.y, e.m_param)) return 1;
    e.m_posX = next.x;
    e.m_posY = next.y;
    return 0;
}

void drawRangeShot(SkillEffect& e) {
    if (!e.m_record) return;
    drawEffectSprite(e, missileSprite(*e.m_record), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                     e.m_frame, worldScale());
}

int startStraightShot(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    castToward(e, e.m_targetX, e.m_targetY);
    const int lift = owner.getLiftHeight(1) * 2 / 3 + owner.getHeight(0) * 2 / 3;
    e.m_liftY = e.m_targetLiftY = static_cast<int16_t>(lift);
    e.setDataWord(shot24_words::castX, static_cast<uint16_t>(owner.m_iX));
    e.setDataWord(shot24_words::castY, static_cast<uint16_t>(owner.m_iY));
    return 0;
}

int updateStraightShot(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (e.inCastPhase()) {
        // Without its missile the shot never leaves: it waits until it is removed.
        if (e.m_owner && ownerAtLaunchFrame(e) && missileSprite(*e.m_record) != 0xffff) launchStraightShot(e);
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    const int speed = missileSpeed(*e.m_record);
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, speed);
    if (castFlags(*e.m_record) & kCastBeamMode) {
        if (int64_t{speed} * speed >= getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY)) return 1;
    } else if (reachedRange(e.dataWord(shot24_words::castX), e.dataWord(shot24_words::castY), next.x, next.y,
                            e.m_param)) {
        return 1;
    }
    e.m_posX = next.x;
    e.m_posY = next.y;
    return 0;
}

void installRangeShotTypes() {
    SkillEffectType single;
    single.start = startRangeShot;
    single.update = updateRangeShot;
    single.draw = drawRangeShot;
    registerSkillEffectType(29, single);

    SkillEffectType straight;
    straight.start = startStraightShot;
    straight.update = updateStraightShot;
    straight.draw = drawMissileVolley;
    registerSkillEffectType(24, straight);

    SkillEffectType fan;
    fan.start = startFan;
    fan.update = updateFan;
    fan.draw = drawFan;
    registerSkillEffectType(26, fan);

    SkillEffectType bursts;
    bursts.start = startBurstWave;
    bursts.update = updateBurstWave;
    bursts.draw = drawBurstWave;
    registerSkillEffectType(32, bursts);

    SkillEffectType ground;
    ground.start = startGroundWave;
    ground.update = updateGroundWave;
    ground.draw = drawGroundWave;
    registerSkillEffectType(36, ground);
}
