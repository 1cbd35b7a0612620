// Types 21 and 50: a volley of missiles launched on the caster's launch frame toward the
// target's body; 21 delivers the caster's pending hit where the missiles can come no closer,
// 50 only shows the flight.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "engine/core/random.h"

namespace {

constexpr int kSpreadOdd = 14;   // a centre missile, pairs every 14 pixels
constexpr int kSpreadEven = 7;   // pairs at 7, 21, 35 ...
constexpr uint16_t kLargeBodyA = 254, kLargeBodyB = 256;

// Called from updateMissileVolley on the launch frame. A caster that is its own target gets the
// pending hit at once, if it is marked, and m_subFrame stays waiting, which the update reads as
// the end.
void launchVolley(SkillEffect& e) {
    playSkillSound(e, 1);
    cACTOR& owner = *e.m_owner;
    if (e.m_target == e.m_owner) {
        if (e.m_hitInfo.flags & kHitMarkedMultiHit) deliverArrivalHit(e, &owner, &owner, e.m_direction, 1);
        return;  // no missile: the update ends it
    }
    e.m_subFrame = 0;
    volleyAimPoint(e);
    e.m_posX = e.m_originX = owner.m_iX;
    // Two thirds of lift plus height: 30 and 90 start the volley 80 above the caster's point.
    e.m_posY = e.m_originY = owner.m_iY - (owner.getLiftHeight(1) + owner.getHeight(0)) * 2 / 3;
    // A volley without a missile sprite still flies its course unseen, so its hit lands.
    leadOut(e, owner.getRadius(0), 1);
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    e.m_bestDistSq = kFlightStartNear;
    // The distance between the actors at launch, kept for updateMissileVolley: a speed that covers
    // it lands on the first flight update. Without a target it is 1, so a speed of 1 or more ends
    // the flight there too.
    const int reach = e.m_target ? plainDistance(owner.m_iX, owner.m_iY, e.m_target->m_iX, e.m_target->m_iY) : 1;
    e.m_param = static_cast<uint16_t>(std::clamp(reach, 1, 0xffff));
}

void drawOneMissile(const SkillEffect& e, uint16_t sprite, uint16_t spark, int x, int y, int scale) {
    s_effectSpriteTable.draw(sprite, worldToScreenX(x), worldToScreenY(y), e.m_action, e.m_direction, e.m_frame,
                             scale, scale);
    if (spark == 0xffff) return;
    IntPoint s{x, y};
    // The spark sits ahead of the missile along its flight angle, by the radius startMissileVolley
    // took.
    moveByDirection(&s, e.m_angle, e.dataWord(volley_words::sparkRadius));
    s_effectSpriteTable.draw(spark, worldToScreenX(s.x), worldToScreenY(s.y), 0,
                             e.dataWord(volley_words::sparkDirection), 0, scale, scale);
}

}  // namespace

void volleyAimPoint(SkillEffect& e) {
    cACTOR* t = e.m_target;
    if (!t) return;
    // These bodies are aimed at by their box and not by height. Across, the sum comes to the right
    // edge plus 1: left -20 and right 30 give 1 - 20 + 50, which is 31 from the target's x.
    if (t->m_wMotion == kLargeBodyA || t->m_wMotion == kLargeBodyB) {
        const IntRect box = getBodyBox(t->getAnimationSet());
        e.m_targetX = t->m_iX + 1 + box.left + std::abs(box.right - box.left);
        e.m_targetY = t->m_iY - 1 + box.top - std::abs(box.bottom - box.top);
        return;
    }
    e.m_targetX = t->m_iX;
    e.m_targetY = t->m_iY - (t->getLiftHeight(1) + getBodyCentreHeight(*t)) * 2 / 3;
}

int startMissileVolley(SkillEffect& e) {
    if (!e.m_target || !e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    copyOwnerHit(e);
    const uint16_t sprite = missileSprite(*e.m_record);
    if (cANM_BASE* anim = effectSprite(sprite)) {
        e.m_target->m_wMarkSprite = targetMark(*e.m_record);
        e.setDataWord(volley_words::sparkDirection, 2);
        e.m_action = static_cast<uint16_t>(randomInt(anim->m_iActionCount));
        // Half the height of the first frame, so a frame 24 high puts the spark 12 out.
        e.setDataWord(volley_words::sparkRadius, static_cast<uint16_t>(anim->getFrameHeight(0, 0, 0) / 2));
    }
    return 0;
}

int updateMissileVolley(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (e.m_subFrame == kEffectWaiting) {
        if (!ownerAtLaunchFrame(e)) return 0;
        launchVolley(e);
        return e.m_subFrame == kEffectWaiting;  // cast on itself: over at the launch frame
    }
    if (e.m_target == e.m_owner) return 1;
    stepFrameOnce(e, FrameEnd::wrap);
    volleyAimPoint(e);
    const int speed = missileSpeed(*e.m_record);
    IntPoint before{};
    // The distance test comes first, so a fast volley arrives without flying. Otherwise it flies
    // until flyCloser reports no gain, leaving a trail sprite at the point it came from.
    if (speed < e.m_param && flyCloser(e, speed, &before)) {
        dropTrailSprite(e, before);
        return 0;
    }
    if (e.m_type != 50) deliverArrivalHit(e, e.m_owner, e.m_target, e.m_direction, 1);
    return 1;
}

void drawMissileVolley(SkillEffect& e) {
    if (!e.m_record || e.m_subFrame == kEffectWaiting) return;
    const SkillRecord& r = *e.m_record;
    const uint16_t sprite = missileSprite(r), spark = sparkSprite(r);
    if (sprite == 0xffff) return;
    const int scale = worldScale();
    // The count matters to drawing alone: the update moves one position and calls
    // deliverArrivalHit at most once, whatever n is.
    const int n = e.m_skill.getRoundedValue();
    if (n > 1) {
        const int b = calcDirection360(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1);
        const int odd = n & 1;
        if (odd) drawOneMissile(e, sprite, spark, e.m_posX, e.m_posY, scale);
        // With n 4 the offsets are 7 and 21 on both sides; with n 5 they are 14 and 28 around the
        // centre missile. A heading b of 300 puts the sides at 30 and 210.
        for (int k = 0; k < n / 2; ++k) {
            const int off = odd ? kSpreadOdd * (k + 1) : kSpreadEven + 2 * kSpreadEven * k;
            for (const int side : {(b + 90) % 360, (b + 270) % 360}) {
                IntPoint p{e.m_posX, e.m_posY};
                moveByDirection(&p, side, off);
                drawOneMissile(e, sprite, spark, p.x, p.y, scale);
            }
        }
        return;
    }
    // Reached only with a count of 1 or less. The line runs from origin to aim, so angle and
    // direction are worked out again for it at each draw; a sprite that is not a cANM draws
    // nothing here.
    if (castFlags(r) & kCastBeamMode) {
        e.m_angle = static_cast<uint16_t>(calcDirection360(e.m_originX, e.m_originY, e.m_targetX, e.m_targetY, 1));
        e.m_direction = static_cast<uint16_t>(angleToDirection(e.m_angle, spriteDirections(sprite, 0)));
        if (auto* anm = dynamic_cast<cANM*>(effectSprite(sprite)))
            anm->PutLine(worldToScreenX(e.m_originX), worldToScreenY(e.m_originY), worldToScreenX(e.m_targetX),
                         worldToScreenY(e.m_targetY), e.m_action, e.m_direction, e.m_frame, 0, trailArg(r, 0), scale);
        return;
    }
    drawOneMissile(e, sprite, spark, e.m_posX, e.m_posY, scale);
    drawStretchedTrail(e, sprite, scale, 0);
}
