// Type 40, the homing bolt that carries one hit (straight, or on a curve that swings out
// and back), and type 41, the delayed bolt of a hit series with its fixed damage.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "client/data/sprite_registry.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "client/state/game_mode_state.h"
#include "engine/core/random.h"

namespace {

constexpr int kCurveTopStep = 10;  // a curved bolt never moves more than this per update
// A delay of 3 waits 12 updates.
constexpr int kDelayTicksPerUnit = 4;

// Clamps instead of wrapping: -1 becomes 0 and 70000 becomes 65535.
uint16_t toWord(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xffff)); }

// Refreshes the aim point from the target. Without a target the last point stays, so the bolt
// still has somewhere to fly to.
void aimHomingBolt(SkillEffect& e, int scaledLift) {
    cACTOR* t = e.m_target;
    if (!t) return;
    e.m_targetX = t->m_iX;
    // Screen y grows downward, so subtracting the two lifts raises the aim point above the feet.
    e.m_targetY = (effectFlags(*e.m_record) & kEffectAimAtFeet) ? t->m_iY
                                                                : t->m_iY - e.m_targetLiftY - t->getLiftHeight(scaledLift);
}

void setUpHomingBolt(SkillEffect& e) {
    using namespace bolt40_words;
    // The aim comes first because the step ahead and the starting distance below are both measured
    // to it.
    aimHomingBolt(e, 0);
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    if (const int ahead = sizeBase(*e.m_record)) {
        IntPoint p{e.m_posX, e.m_posY};
        moveTowardPoint(&p, e.m_targetX, e.m_targetY, ahead);
        e.m_posX = p.x;
        e.m_posY = p.y;
    }
    // Only a curved bolt needs these words. The side is added to m_angle when drawing, so 90 or
    // 270 swings the bolt to one side or the other of its line.
    if (e.dataWord(curve)) {
        e.setDataWord(accelSteps, 0);
        e.setDataWord(curveMaxDist, toWord(plainDistance(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY)));
        e.setDataWord(curveSide, randomInt(2) ? 270 : 90);
    }
    e.m_bestDistSq = kFlightStartFar;
}

// One update of the curved flight: 1 while flying on, 0 once arrived.
int flyCurved(SkillEffect& e, int stepped) {
    using namespace bolt40_words;
    // m_posX and m_posY follow the straight line to the target. The swing is kept apart in
    // curveOffset and added only by drawHomingBolt, so arrival is judged on the line.
    const int speed = missileSpeed(*e.m_record), accel = e.dataWord(accelPercent);
    int steps = e.dataWord(accelSteps);
    // The bolt speeds up one step per frame of its animation until it reaches the top step.
    if (stepped && speed + accel * steps / 100 < kCurveTopStep) e.setDataWord(accelSteps, toWord(++steps));
    // With speed 4 and accel 50, one step still gives 4 because the division truncates, two give
    // 5, and twelve give 10, where the count stops growing.
    const int step = std::min(speed + accel * steps / 100, kCurveTopStep);
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, step);
    const int d = plainDistance(next.x, next.y, e.m_targetX, e.m_targetY);
    // A target that runs away can make d exceed the starting distance; raising the maximum keeps d
    // / maxDist at 1 or below for curveOffsetAt.
    const int maxDist = std::max<int>(e.dataWord(curveMaxDist), d);
    e.setDataWord(curveMaxDist, toWord(maxDist));
    e.setDataWord(curveOffset, toWord(curveOffsetAt(d, maxDist, e.dataWord(curveAmplitude))));
    const cANM_BASE* anim = effectSprite(missileSprite(*e.m_record));
    const int64_t radius = anim ? anim->m_valueC : 0;
    const int32_t here = getIsoDistanceSq(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY);
    // Inside the animation's radius the bolt has arrived; so has a bolt whose step would
    // take it no closer, which otherwise swings across a small radius for ever.
    if (here <= radius * radius || getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY) >= here) return 0;
    const IntPoint before{e.m_posX, e.m_posY};
    e.m_posX = next.x;
    e.m_posY = next.y;
    dropTrailSprite(e, before);
    return 1;
}

// Needs an owner, which updateDelayedBolt checks first. The aim is taken now, not at set-up,
// because the target may have moved during the wait.
void launchDelayedBolt(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    e.m_originX = owner.m_iX + randomInt(10) - 5;
    e.m_originY = owner.m_iY + randomInt(10) - 5;
    // The start point is scattered again around the already scattered origin, then pushed toward
    // the target by the owner's radius and a random extra.
    IntPoint p{e.m_originX, e.m_originY};
    p.x += randomInt(30) - 15;
    p.y += randomInt(30) - 15;
    int ahead = randomInt(30) + owner.getRadius(1);
    ahead += randomInt(10) + 5;
    moveTowardPoint(&p, e.m_targetX, e.m_targetY, ahead);
    e.m_posX = p.x;
    e.m_posY = p.y;
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    e.m_bestDistSq = kFlightStartFar;
    // Leaves the waiting state; otherwise the next update would find the delay at 0 and launch
    // again.
    e.m_subFrame = 0;
    playSkillSound(e, 1);
}

}  // namespace

// The offset is zero at both ends and widest halfway. With maxDist 200, d = 200 gives 270 degrees
// and d = 0 gives 90, both with cosine 0, while d = 100 gives 180 and the full amplitude.
int curveOffsetAt(int d, int maxDist, int amplitude) {
    if (maxDist <= 0) return 0;
    const float g = static_cast<float>(d) / static_cast<float>(maxDist) * 180.0f + 90.0f;
    const int index = static_cast<int>(g) % 360;
    return std::abs(s_cosTable256[index] * amplitude / 256);
}

int startHomingBolt(SkillEffect& e) {
    using namespace bolt40_words;
    // Nonzero tells startSkillEffect that the start failed, and it frees the slot.
    if (!e.m_record || missileSprite(*e.m_record) == 0xffff) return 1;
    const SkillRecord& r = *e.m_record;
    const int feet = effectFlags(r) & kEffectAimAtFeet;
    e.m_liftY = 0;
    // startSkillEffect lets this type start without an owner. Then, or when aiming at the feet,
    // the bolt keeps the position it was given before the start.
    if (e.m_owner && !feet) {
        e.m_liftY = static_cast<int16_t>(e.m_owner->getHeight(0) * 2 / 3 + e.m_owner->getLiftHeight(1));
        e.m_posX = e.m_owner->m_iX;
        e.m_posY = e.m_owner->m_iY - e.m_liftY;
    }
    e.m_targetLiftY = static_cast<int16_t>(feet || !e.m_target ? 0 : e.m_target->getHeight(0) * 2 / 3);
    // Saved before setUpHomingBolt moves the bolt ahead, so the origin stays at the unshifted
    // point.
    e.m_originX = e.m_posX;
    e.m_originY = e.m_posY;
    e.m_subFrame = 0;
    takeActionFrames(e, missileSprite(r), 0, 0);
    e.setDataWord(lingerTicks, effectParam(r, 0));
    e.setDataWord(curve, effectParam(r, 3));
    // Raising high to at least low keeps the range given to randomInt from going negative when the
    // record has them reversed.
    const int low = effectParam(r, 4), high = std::max<int>(low, effectParam(r, 5));
    e.setDataWord(curveAmplitude, toWord(low + randomInt(high - low)));
    e.setDataWord(accelPercent, effectParam(r, 6));
    // resetSkillEffect fills the data with 0xFF, and any nonzero count here would make the update
    // skip the flight.
    e.setDataWord(arrivals, 0);
    setUpHomingBolt(e);
    return 0;
}

int updateHomingBolt(SkillEffect& e) {
    using namespace bolt40_words;
    if (!e.m_record) return 1;
    const int stepped = stepFrameOnce(e, FrameEnd::wrap);
    // Zero arrivals means still in flight. The arrival update delivers the hit and counts 1, so
    // later updates only linger and the hit is not given twice.
    if (!e.dataWord(arrivals)) {
        aimHomingBolt(e, 1);
        if (e.dataWord(curve)) {
            if (flyCurved(e, stepped)) return 0;
        } else {
            IntPoint before{};
            if (flyCloser(e, missileSpeed(*e.m_record), &before)) {
                dropTrailSprite(e, before);
                return 0;
            }
        }
        // Without an owner the target hands itself the hit the bolt carries.
        deliverArrivalHit(e, e.m_owner ? e.m_owner : e.m_target, e.m_target, e.m_direction, 0);
    }
    // A lingerTicks of 5 ends the effect four updates after arrival; 0 or 1 ends it on the arrival
    // update itself.
    const int n = e.dataWord(arrivals) + 1;
    e.setDataWord(arrivals, toWord(n));
    return n >= e.dataWord(lingerTicks);
}

void drawHomingBolt(SkillEffect& e) {
    using namespace bolt40_words;
    if (!e.m_record) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    const int scale = worldScale();
    if (!e.dataWord(curve)) {
        // The lift argument is 0 because the start already took m_liftY off m_posY.
        drawEffectSprite(e, sprite, e.m_posX, e.m_posY, 0, e.m_action, e.m_direction, e.m_frame, scale);
    } else {
        IntPoint p{e.m_posX, e.m_posY};
        moveByDirectionIso(&p, (e.dataWord(curveSide) + e.m_angle) % 360, e.dataWord(curveOffset));
        drawEffectSprite(e, sprite, p.x, p.y, 0, e.m_action, e.m_direction, e.m_frame, scale);
        // Five degrees per frame, so the wobble falls from 15 at frame 0 to 0 at frame 18 and
        // rises again. Adding 360 keeps the table index in range for a negative counter.
        const int64_t beat = (static_cast<int64_t>(s_frameCounter) * 5 % 360 + 360) % 360;
        const int wobble = std::abs(s_cosTable256[beat] * 15 / 256);
        const int away = calcDirection360(e.m_targetX, e.m_targetY, p.x, p.y, 1);
        const cANM_BASE* anim = effectSprite(sprite);
        const int ox = anim ? anim->m_iAnchorX : 0, oy = anim ? anim->m_iAnchorY : 0;
        // Two smaller copies, at 75 and 50 percent of the scale, trail on the side away from the
        // target, the second twice as far out.
        for (int i = 1; i <= 2; ++i) {
            IntPoint q = p;
            moveByDirectionIso(&q, away, i * wobble);
            const int s = (100 - 25 * i) * scale / 100;
            drawEffectSprite(e, sprite, q.x + ox * (100 - s) / 100, q.y + oy * (100 - s) / 100, 0, e.m_action,
                             e.m_direction, e.m_frame, s);
        }
    }
    drawStretchedTrail(e, sprite, scale, 0);
}

int setUpDelayedBolt(SkillEffect& e, int delay, int64_t damage) {
    using namespace bolt41_words;
    if (!e.m_record || missileSprite(*e.m_record) == 0xffff) return 1;
    // The damage is stored in two data words, so it is limited to 32 bits; the cast back to
    // int32_t on arrival restores a negative amount.
    const int64_t held = std::clamp<int64_t>(damage, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
    // Qualified because the parameter of the same name hides the word index.
    e.setDataU32(bolt41_words::damage, static_cast<uint32_t>(static_cast<int32_t>(held)));
    e.setDataWord(delayTicks, toWord(delay * kDelayTicksPerUnit));
    e.m_liftY = static_cast<int16_t>(e.m_owner ? e.m_owner->getHeight(1) * 2 / 3 : 0);
    e.m_targetLiftY = static_cast<int16_t>(e.m_target ? e.m_target->getHeight(1) * 2 / 3 : 0);
    e.m_subFrame = kEffectWaiting;
    return 0;
}

int updateDelayedBolt(SkillEffect& e) {
    using namespace bolt41_words;
    if (!e.m_record) return 1;
    if (e.m_subFrame == kEffectWaiting) {
        // With 12 ticks, twelve updates count down, the thirteenth launches and the fourteenth
        // makes the first flight step.
        if (const int left = e.dataWord(delayTicks)) {
            e.setDataWord(delayTicks, static_cast<uint16_t>(left - 1));
            return 0;
        }
        // launchDelayedBolt dereferences the owner, so a bolt that lost its owner while waiting
        // ends without a hit.
        if (!e.m_owner) return 1;
        launchDelayedBolt(e);
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    if (flyCloser(e, missileSpeed(*e.m_record), nullptr)) return 0;
    // If either actor is gone on arrival, the bolt ends without dealing its damage.
    if (e.m_owner && e.m_target)
        e.m_owner->applyPlainHit(*e.m_target, e.m_skill, static_cast<int32_t>(e.dataU32(bolt41_words::damage)));
    return 1;
}

void drawDelayedBolt(SkillEffect& e) {
    if (!e.m_record) return;
    // Here the lift is passed to the draw call, since the launch leaves m_posY at ground level.
    drawEffectSprite(e, missileSprite(*e.m_record), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                     e.m_frame, worldScale());
}
