// Type 102: an orb launched from the caster's chest on the launch frame that either rides on
// its target or drifts to it and fades where it can come no closer.
#include <algorithm>

#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"

namespace {

void launchOrb(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    playSkillSound(e, 1);
    // Marks the orb launched in the high half and keeps the attached word in the low half;
    // updateFollowingOrb and drawFollowingOrb test this mark.
    e.m_tail = (e.m_tail & 0xffffu) | (1u << 16);
    e.m_subFrame = 0;
    e.m_frame = 0;
    e.m_action = 0;
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    e.m_posX = e.m_originX = owner.m_iX;
    e.m_posY = e.m_originY = owner.m_iY - owner.getHeight(1) * 2 / 3;
    const cANM_BASE* anim = effectSprite(areaSprite(*e.m_record));
    int directions = 1;
    // These values stand when the sprite has no actions: stepOrbFrames then counts one unit per
    // update, a frame number every 64.
    e.m_frameCount = 0;
    e.m_frameSpeed = 1;
    if (hasActions(anim)) {
        e.m_frameCount = static_cast<uint16_t>(getActionFrames(anim, 0));
        e.m_frameSpeed = static_cast<uint16_t>(std::clamp(getActionDelay(anim, 0), 0, 0xffff));
        directions = getActionDirections(anim, 0);
    }
    e.m_angle = static_cast<uint16_t>(calcDirection360(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1));
    e.m_direction = static_cast<uint16_t>(angleToDirection(e.m_angle, directions));
    // Comes after the angle is taken, which needs the caster's point as its start; moved earlier,
    // start and aim would coincide and give no direction.
    if (orbAttached(e) && e.m_target) {
        e.m_posX = e.m_targetX;
        e.m_posY = e.m_targetY;
    }
}

void stepOrbFrames(SkillEffect& e) {
    if (e.m_frameCount) {
        stepFrameFully(e, FrameEnd::wrap);
        return;
    }
    // An action without frames: the frame number only counts on, and draws nothing.
    while (e.m_subFrame >= 64) {
        e.m_subFrame -= 64;
        if (e.m_frame < 0xfffe) ++e.m_frame;
    }
    e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, 0xfffe));
}

}  // namespace

uint16_t orbAttached(const SkillEffect& e) { return static_cast<uint16_t>(e.m_tail & 0xffff); }
// Replaces the low half and keeps the launched mark. startFollowingOrb clears m_tail, so a value
// set before the start is lost.
void setOrbAttached(SkillEffect& e, uint16_t value) { e.m_tail = (e.m_tail & 0xffff0000u) | value; }
uint16_t orbLaunched(const SkillEffect& e) { return static_cast<uint16_t>(e.m_tail >> 16); }

int startFollowingOrb(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    e.m_tail = 0;
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_bestDistSq = kFlightStartFar;
    e.m_subFrame = kEffectWaiting;
    return 0;
}

// Waits for the launch frame, then either copies the target's position at each update or flies
// toward it. An attached orb has no arrival: it stays until its target, owner or record is
// missing.
int updateFollowingOrb(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (!orbLaunched(e)) {
        if (ownerAtLaunchFrame(e)) {
            launchOrb(e);
            return 0;
        }
        // The cast ran out without a launch frame: there is nothing to throw.
        return e.m_owner->m_bActionDone ? 1 : 0;
    }
    if (areaSprite(*e.m_record) != 0xffff) stepOrbFrames(e);
    if (orbAttached(e)) {
        if (!e.m_target) return 1;
        e.m_posX = e.m_target->m_iX;
        e.m_posY = e.m_target->m_iY;
        return 0;
    }
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    const int64_t speed = missileSpeed(*e.m_record);
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, static_cast<int>(speed));
    const int32_t d = getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY);
    // Ends when the step brings it no closer, or when one step would cover the best distance so
    // far: at speed 10 a best of 81 ends it, since 100 is not less. The position is left unchanged
    // then, and the 64-bit speed keeps the square from overflowing.
    if (d >= e.m_bestDistSq || speed * speed >= e.m_bestDistSq) return 1;
    e.m_bestDistSq = d;
    e.m_posX = next.x;
    e.m_posY = next.y;
    return 0;
}

void drawFollowingOrb(SkillEffect& e) {
    if (!e.m_record || !orbLaunched(e)) return;
    drawEffectSprite(e, areaSprite(*e.m_record), e.m_posX, e.m_posY, 0, e.m_action, e.m_direction, e.m_frame,
                     recordScale(e));
}
