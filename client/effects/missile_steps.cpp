/*
 * Carries the state of a flying effect from cast to arrival through small steps that its type's
 * update and draw functions call. While m_subFrame is kEffectWaiting the effect is still casting
 * and the draws show nothing; the caller sets it to 0 at launch, and from then on the same word
 * collects animation time in 64ths of a frame. For the flight, aimAtTarget sets the aim point,
 * leadOut and takeAngle place and turn the effect, and flyCloser moves it until it returns 0, when
 * deliverArrivalHit applies the stored hit.
 */
#include "client/effects/missile_steps.h"

#include <algorithm>
#include <cmath>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/missile_record.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/combat_effects.h"
#include "client/field/iso_geometry.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/state/hero.h"
#include "engine/sound/sound_fx.h"

namespace {

// The accumulator is a 16-bit word whose top value means "not launched": a fast animation
// stepped once per update must never climb into it.
constexpr int kSubFrameCeiling = 0xfffe;
// Dropped trail sprites are drawn after the depth-sorted pass.
constexpr int kTrailSpritePool = 2;

// Returns 0 when stopped, 1 when a frame was passed and 2 when a finishing run is over. A stopping
// run reports 1 once, as it parks m_frame at 0xffff, and 0 from then on. After a 2, m_frame equals
// m_frameCount and is no longer a valid frame to draw.
int passFrame(SkillEffect& e, FrameEnd end) {
    if (e.m_frame == 0xffff) return 0;  // stopped
    ++e.m_frame;
    if (e.m_frame < e.m_frameCount) return 1;
    switch (end) {
        case FrameEnd::wrap: e.m_frame = 0; return 1;
        case FrameEnd::finish: return 2;
        case FrameEnd::stop: e.m_frame = 0xffff; return 1;
    }
    return 1;
}

// The sum is formed as an int and then capped: 60000 + 10000 becomes 65534. Stored uncapped, it
// could wrap or land on 0xffff and turn a flying effect back into a waiting one.
void addSpeed(SkillEffect& e) { e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, kSubFrameCeiling)); }

}  // namespace

// Speed is added after the step, so it counts from the next update. With a speed of 160 from 0,
// the first update passes no frame and leaves 160; the second passes one and leaves 96 + 160 =
// 256. Call it only after launch, since the waiting value would be taken for stored time.
int stepFrameOnce(SkillEffect& e, FrameEnd end) {
    int r = 0;
    if (e.m_subFrame >= 64) {
        e.m_subFrame -= 64;
        r = passFrame(e, end);
        if (r == 2) return 2;
    }
    addSpeed(e);
    return r;
}

int stepFrameFully(SkillEffect& e, FrameEnd end) {
    int r = 0;
    while (e.m_subFrame >= 64) {
        e.m_subFrame -= 64;
        const int p = passFrame(e, end);
        if (p == 2) return 2;
        // Only 0 or 1 gets this far, so the result stays 1 once any frame was passed. With 160
        // stored, two frames pass and 32 is carried over.
        r |= p;
    }
    addSpeed(e);
    return r;
}

cANM_BASE* effectSprite(uint16_t sprite) { return sprite == 0xffff ? nullptr : s_effectSpriteTable.getSprite(sprite); }

void takeActionFrames(SkillEffect& e, uint16_t sprite, int action, int speedPercent) {
    const cANM_BASE* s = effectSprite(sprite);
    e.m_frameCount = static_cast<uint16_t>(getActionFrames(s, action));
    int speed = getActionDelay(s, action);
    // Multiplies before dividing so that small speeds keep their precision: a delay of 64 at 150
    // percent gives 96. Without a record the sprite's own speed stands.
    if (speedPercent && e.m_record) speed = speed * animSpeedPercent(*e.m_record) / 100;
    e.m_frameSpeed = static_cast<uint16_t>(std::clamp(speed, 0, 0xffff));
}

int spriteDirections(uint16_t sprite, int action) { return getActionDirections(effectSprite(sprite), action); }

void castToward(SkillEffect& e, int x, int y) {
    if (e.m_owner && e.m_record) e.m_owner->startAction(x, y, castAction(*e.m_record), 0xffff);
}

int ownerAtLaunchFrame(const SkillEffect& e) { return e.m_owner && e.m_owner->m_bCueFrame; }

int ownerEntersLaunchFrame(SkillEffect& e, int markWord) {
    if (!ownerAtLaunchFrame(e)) {
        // Clearing the mark when the flag drops lets the same frame fire again the next time the
        // action reaches it.
        e.setDataWord(markWord, 0);
        return 0;
    }
    // One is added so that frame 0 gives mark 1 and cannot be confused with 0, the value for no
    // frame.
    const uint16_t mark = static_cast<uint16_t>(e.m_owner->m_iFrame + 1);
    if (e.dataWord(markWord) == mark) return 0;
    e.setDataWord(markWord, mark);
    return 1;
}

void aimAtTarget(SkillEffect& e) {
    if (!e.m_target) return;
    e.m_targetX = e.m_target->m_iX;
    e.m_targetY = e.m_target->m_iY - e.m_target->getLiftHeight(1);
}

void leadOut(SkillEffect& e, int ownerRadius, int guard) {
    // The move is made on a copy, so a refusal by the guard leaves m_posX and m_posY as they were.
    // A heading of 90 that becomes 270 gives (90 - 270 + 360) % 360 = 180, above 119, and is
    // refused.
    IntPoint p{e.m_posX, e.m_posY};
    const int before = calcDirection360(p.x, p.y, e.m_targetX, e.m_targetY, 1);
    moveTowardPoint(&p, e.m_targetX, e.m_targetY, ownerRadius + kLeadOutPixels);
    if (guard) {
        const int after = calcDirection360(p.x, p.y, e.m_targetX, e.m_targetY, 1);
        if ((before - after + 360) % 360 > 119) return;
    }
    e.m_posX = p.x;
    e.m_posY = p.y;
}

void takeAngle(SkillEffect& e, uint16_t sprite, int isoAngle) {
    e.m_angle = static_cast<uint16_t>(calcDirection360(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, isoAngle ? 2 : 1));
    e.m_direction = static_cast<uint16_t>(angleToDirection(e.m_angle, spriteDirections(sprite, 0)));
}

// The caller must first set m_bestDistSq to a large start value such as kFlightStartNear, or the
// first step may already count as arrival.
int flyCloser(SkillEffect& e, int step, IntPoint* before) {
    IntPoint next{e.m_posX, e.m_posY};
    if (before) *before = next;
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, step);
    const int32_t d = getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY);
    // An equal distance counts as arrival too. The best distance is kept between updates, so an
    // aim point that moves away faster than the effect flies also ends the flight. The position
    // then stays at the last closer point.
    if (d >= e.m_bestDistSq) return 0;
    e.m_bestDistSq = d;
    e.m_posX = next.x;
    e.m_posY = next.y;
    return 1;
}

void deliverArrivalHit(SkillEffect& e, cACTOR* attacker, cACTOR* target, int direction, int mpFlag) {
    if (!target) return;
    applyPendingHit(attacker, *target, e.m_skill, e.m_hitInfo, direction, mpFlag, 1);
}

void giveSkillMp(const SkillEffect& e) {
    // Only the local hero's MP is kept here, so effects of other casters give nothing.
    if (!e.m_owner || !e.m_record || e.m_owner->m_wId != s_hero.m_actorIndex) return;
    if (noMpGain(*e.m_record) == 1) return;
    s_hero.addMP(e.m_skill.getBaseValue());
}

void playSkillSound(const SkillEffect& e, int kind) {
    if (!e.m_record) return;
    const uint8_t* block = e.m_record->b + kSkillSoundBlock;
    // Kinds without a case, such as 2, are ignored silently.
    switch (kind) {
        case 0: s_soundFx.PlayKind0(block); break;
        case 1: s_soundFx.PlayKind1(block); break;
        case 3: s_soundFx.PlayKind3(block); break;
        case 4: s_soundFx.PlayKind4(block); break;
        default: break;
    }
}

void copyOwnerHit(SkillEffect& e) {
    if (e.m_owner) e.m_hitInfo = e.m_owner->m_hitInfo.entries[0];
}

int plainDistance(int x0, int y0, int x1, int y1) {
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int getBodyCentreHeight(cACTOR& actor) {
    const IntRect box = getBodyBox(actor.getAnimationSet());
    // Box coordinates grow downward from the feet, so a top of -80 and a bottom of 0 give 80 - 81
    // / 2 = 40, the middle of the body.
    return -box.top - (std::abs(box.bottom - box.top) + 1) / 2;
}

int recordScale(const SkillEffect& e) {
    const int percent = e.m_record ? spriteScale(*e.m_record) : 100;
    // A sprite percent of 50 at a world scale of 150 draws at 75.
    return percent * s_imageScale / 100;
}

int worldScale() { return s_imageScale; }

void drawEffectSprite(const SkillEffect& e, uint16_t sprite, int x, int y, int lift, int action, int direction,
                      int frame, int scale) {
    if (sprite == 0xffff || e.m_subFrame == kEffectWaiting) return;
    s_effectSpriteTable.draw(sprite, worldToScreenX(x), worldToScreenY(y) - lift, action, direction, frame, scale,
                             scale);
}

void drawStretchedTrail(const SkillEffect& e, uint16_t sprite, int scale, int lift) {
    if (!e.m_record || trailMode(*e.m_record) != 1 || e.m_subFrame == kEffectWaiting) return;
    cANM_BASE* s = effectSprite(sprite);
    if (!s) return;
    const SkillRecord& r = *e.m_record;
    // The trail spans the way back to the origin less the offset: a length of 200 with an offset
    // of 30 leaves 170.
    const int length = plainDistance(e.m_posX, e.m_posY, e.m_originX, e.m_originY);
    const int back = trailArg(r, 1);
    IntPoint p{e.m_posX, e.m_posY};
    moveByDirection(&p, e.m_angle, back);
    const int x = worldToScreenX(p.x), y = worldToScreenY(p.y) - lift;
    // The trail runs against the flight, so a heading of 300 gives 120.
    const int toward = (e.m_angle + 180) % 360;
    // The five trail values: step length, the offset back (used above), then copies, alpha
    // and its fall per copy.
    if (auto* anm = dynamic_cast<cANM*>(s))
        anm->PutTrail(x, y, e.m_action, e.m_direction, e.m_frame, toward, length - back, trailArg(r, 0),
                      trailArg(r, 2), trailArg(r, 3), trailArg(r, 4), scale, 0);
    else
        s->PutTrail(x, y, e.m_action, e.m_direction, e.m_frame, toward, length - back, trailArg(r, 0),
                    trailArg(r, 2));
}

void dropTrailSprite(const SkillEffect& e, const IntPoint& before) {
    if (!e.m_record) return;
    const SkillRecord& r = *e.m_record;
    const uint16_t sprite = trailSprite(r);
    if (sprite == 0xffff) return;
    IntPoint at = before;
    // Shifts the sprite back along the flight path toward the origin, to keep it clear of the
    // missile; 0 leaves it at the point just left.
    if (const int back = trailBackDistance(r)) moveTowardPoint(&at, e.m_originX, e.m_originY, back);
    // The shift and mask pick out kEffectTrailFlag as 0 or 1: flags of 0x2 pass 1, flags of 0x8
    // pass 0.
    s_spriteEffectPools[kTrailSpritePool].add(at.x, at.y, sprite, trailParam(r), (effectFlags(r) >> 1) & 1,
                                              e.m_direction, 0, 0, kSpriteNoKey, 100, 0);
}
