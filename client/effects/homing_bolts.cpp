// Type 23, the bolt that bursts into an impact animation where it lands, and type 39, the
// aimed bolt the caster draws a bead with before it flies.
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

constexpr int kParticleTrail = 4;
constexpr int kParticleLimit = 256;  // a line longer than any map, drawn no further
constexpr int kAimedBackOff = 60;
constexpr int kHandLeadOut = 20;

// Type 23 keeps its impact point in 16-bit words; map points fit, and a point above the
// map's top edge comes back negative.
int wordPoint(const SkillEffect& e, int word) { return static_cast<int16_t>(e.dataWord(word)); }

// Shared by both ways of launching type 23. Clearing m_subFrame takes the bolt out of the waiting
// state that updateImpactBolt and drawImpactBolt test, and the reset best distance gives the
// flight a fresh value to improve on.
void beginBoltFlight(SkillEffect& e) {
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    e.m_bestDistSq = kFlightStartNear;
    e.m_subFrame = 0;
}

// Runs on the caster's launch frame, after updateImpactBolt has checked owner and record. The aim
// is refreshed first; the origin set here is where drawParticleLine later starts its line.
void launchImpactBolt(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    aimAtTarget(e);
    e.m_originX = owner.m_iX;
    e.m_originY = owner.m_iY - owner.getLiftHeight(1);
    if (effectParam(*e.m_record, 1) == 1) {
        IntPoint hand;
        owner.getFramePoint(&hand, castAction(*e.m_record), -1);
        e.m_originX = e.m_posX = hand.x;
        e.m_originY = e.m_posY = hand.y;
    }
    // Without a missile sprite the bolt still flies its course, unseen.
    leadOut(e, owner.getRadius(1), 0);
    beginBoltFlight(e);
}

// Turns the landed missile into its impact. Phase 1 sends later updates to stepImpact, which
// counts the impact in the words filled here while m_frame goes on animating the missile.
void beginImpact(SkillEffect& e, uint16_t impact) {
    using namespace bolt23_words;
    const cANM_BASE* anim = effectSprite(impact);
    e.setDataWord(phase, 1);
    e.setDataWord(impactX, static_cast<uint16_t>(e.m_targetX));
    // The lift is taken off here, so drawing adds none: an aim of 300 with lift 40 is stored as
    // 260. A result of -20 is stored as 65516, and wordPoint turns it back.
    e.setDataWord(impactY, static_cast<uint16_t>(e.m_targetY - e.m_liftY));
    e.setDataWord(impactFrames, static_cast<uint16_t>(getActionFrames(anim, 0)));
    e.setDataWord(impactSpeed, static_cast<uint16_t>(std::clamp(getActionDelay(anim, 0), 0, 0xffff)));
    e.setDataWord(impactSub, 0);
    e.setDataWord(impactFrame, 0);
    e.setDataWord(particleSkip, 0);
}

// Advances the missile's frames and, apart from them, the impact's own, returning 1 once the last
// impact frame has had its time. A frame costs 64 units: with impactSpeed 16 the word goes 16, 32,
// 48, 64, and the fifth update moves to frame 1, carrying any surplus over.
int stepImpact(SkillEffect& e) {
    using namespace bolt23_words;
    stepFrameOnce(e, FrameEnd::wrap);
    int sub = e.dataWord(impactSub);
    if (sub >= 64) {
        sub -= 64;
        const int next = e.dataWord(impactFrame) + 1;
        if (next >= e.dataWord(impactFrames)) return 1;
        e.setDataWord(impactFrame, static_cast<uint16_t>(next));
        if (getFrameFlags(effectSprite(impactSprite(*e.m_record)), 0, next) & kFrameHit) playSkillSound(e, 4);
    }
    e.setDataWord(impactSub, static_cast<uint16_t>(std::min(sub + e.dataWord(impactSpeed), 0xfffe)));
    // drawImpactBolt starts the particle line at this point, so the line shortens from the launch
    // end by one point per update. Values 0 and 1 both draw it whole, because points count from 1.
    e.setDataWord(particleSkip, static_cast<uint16_t>(std::min(e.dataWord(particleSkip) + 1, 0xffff)));
    return 0;
}

// The particle line: missile images every missileSpeed pixels from the launch point toward
// the aim point, as long as they come closer to the missile; from the skip-th point on.
void drawParticleLine(const SkillEffect& e, uint16_t sprite, int scale, int skip, int jitter, int randomFrames) {
    const int speed = missileSpeed(*e.m_record);
    int last = getIsoDistanceSq(e.m_originX, e.m_originY, e.m_posX, e.m_posY);
    for (int k = 1; k <= kParticleLimit; ++k) {
        IntPoint p{e.m_originX, e.m_originY};
        moveTowardPoint(&p, e.m_targetX, e.m_targetY, speed * k);
        const int d = getIsoDistanceSq(p.x, p.y, e.m_posX, e.m_posY);
        if (d >= last) return;
        last = d;
        if (k < skip) continue;
        const int frame = randomFrames ? randomInt(e.m_frameCount) : e.m_frame;
        const int dx = randomInt(jitter) - jitter / 2, dy = randomInt(jitter) - jitter / 2;
        drawEffectSprite(e, sprite, p.x + dx, p.y + dy, e.m_liftY, e.m_action, e.m_direction, frame, scale);
    }
}

int isAimedVariant(const SkillRecord& r) { return (aimFlags(r) & kAimVariantMask) == kAimVariant; }

// The missile is drawn m_liftY above its position, so the aim is shifted down by the same amount.
// With target y 500, m_liftY 80 and m_targetLiftY 40 the aim is 540, drawn at 460, which is 40
// above the target's own point. Without a target the last aim stays.
void aimAtTargetBody(SkillEffect& e) {
    if (!e.m_target) return;
    e.m_targetX = e.m_target->m_iX;
    e.m_targetY = e.m_target->m_iY + e.m_liftY - e.m_targetLiftY;
}

// Called by startAimedBolt at once for the plain bolt, and by updateAimedBolt on the cue frame for
// the variant. m_liftY and m_targetLiftY must be set before, since the aim is built from them.
void launchAimedBolt(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    aimAtTargetBody(e);
    e.m_originX = owner.m_iX;
    e.m_originY = owner.m_iY;
    if (isAimedVariant(*e.m_record)) {
        IntPoint p{e.m_posX, e.m_posY};
        // The direction is measured from the aim point to the bolt, so the move carries it 60 away
        // from the target.
        moveByDirection(&p, calcDirection360(e.m_targetX, e.m_targetY, p.x, p.y, 1), kAimedBackOff);
        e.m_posX = p.x;
        e.m_posY = p.y;
    } else {
        // The actor keeps no second anchor point: whichever hand the word names, the bolt
        // leaves from the point the caster's current frame marks.
        IntPoint hand;
        owner.getFramePoint(&hand, -1, -1);
        moveTowardPoint(&hand, e.m_targetX, e.m_targetY, kHandLeadOut);
        e.m_posX = e.m_originX = hand.x;
        e.m_posY = e.m_originY = hand.y;
    }
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    e.m_frame = 0;
    takeAngle(e, sprite, 0);
    e.m_bestDistSq = kFlightStartFar;
    e.setDataWord(aimed_words::flying, 1);
    playSkillSound(e, 1);
}

}  // namespace

int startImpactBolt(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    copyOwnerHit(e);
    // With the word at 1 the launch uses the hand point, which already has its height, so no lift
    // is added. With the word at 0, an owner 90 tall gives a lift of 60.
    e.m_liftY = static_cast<int16_t>(effectParam(*e.m_record, 1) ? 0 : e.m_owner->getHeight(1) * 2 / 3);
    playSkillSound(e, 1);
    e.setDataWord(bolt23_words::phase, 0);
    return 0;
}

// Skips the wait for a launch frame and the lead-out. The height goes straight into m_posY with
// the lift left at 0, so y 400 and an owner 90 tall start at 340; without an owner the create
// point is used as given.
void launchImpactBoltNow(SkillEffect& e) {
    if (!e.m_record) return;
    if (e.m_owner) {
        if (effectParam(*e.m_record, 1) == 1) {
            IntPoint hand;
            e.m_owner->getFramePoint(&hand, castAction(*e.m_record), -1);
            e.m_posX = hand.x;
            e.m_posY = hand.y;
        } else {
            e.m_posY -= e.m_owner->getHeight(1) * 2 / 3;
        }
    }
    e.m_originX = e.m_posX;
    e.m_originY = e.m_posY;
    e.m_liftY = 0;
    playSkillSound(e, 1);
    e.setDataWord(bolt23_words::phase, 0);
    beginBoltFlight(e);
}

// Returns 1 to end the effect. Waiting, flight and impact follow in that order, each with its own
// branch, and of the three only waiting needs the owner.
int updateImpactBolt(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (e.m_subFrame == kEffectWaiting) {
        if (!e.m_owner) return 1;
        if (ownerAtLaunchFrame(e)) launchImpactBolt(e);
        return 0;
    }
    if (e.dataWord(bolt23_words::phase) == 1) return stepImpact(e);
    stepFrameOnce(e, FrameEnd::wrap);
    aimAtTarget(e);
    if (flyCloser(e, missileSpeed(*e.m_record), nullptr)) return 0;
    const uint16_t impact = impactSprite(*e.m_record);
    if (impact == 0xffff) return 1;
    beginImpact(e, impact);
    return 0;
}

void drawImpactBolt(SkillEffect& e) {
    using namespace bolt23_words;
    if (!e.m_record || e.m_subFrame == kEffectWaiting) return;
    const SkillRecord& r = *e.m_record;
    const uint16_t sprite = missileSprite(r);
    const int scale = recordScale(e);
    const int particles = trailMode(r) == kParticleTrail && sprite != 0xffff;
    if (e.dataWord(phase) != 1) {
        if (particles) drawParticleLine(e, sprite, scale, 1, 8, 1);
        drawEffectSprite(e, sprite, e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction, e.m_frame, scale);
        return;
    }
    if (particles) drawParticleLine(e, sprite, scale, e.dataWord(particleSkip), effectParam(r, 0), 0);
    drawEffectSprite(e, sprite, e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction, e.m_frame, scale);
    // The impact point already stands at the missile's drawn height.
    drawEffectSprite(e, impactSprite(r), wordPoint(e, impactX), wordPoint(e, impactY), 0, 0, 0,
                     e.dataWord(impactFrame), scale);
}

int startAimedBolt(SkillEffect& e) {
    if (!e.m_record || missileSprite(*e.m_record) == 0xffff) return 1;
    const int aimed = isAimedVariant(*e.m_record);
    // The variant's aiming runs on the frames of this second sprite, so without it no cue to
    // launch could come.
    if (aimed && altSprite(*e.m_record) == 0xffff) return 1;
    // The bolt measures both bodies and its end writes the caster's aim: without either
    // actor it ends before it starts, with no hit.
    if (!e.m_owner || !e.m_target) return 1;
    cACTOR& owner = *e.m_owner;
    e.m_liftY = static_cast<int16_t>(owner.getHeight(1) * 4 / 3);
    e.m_targetLiftY = static_cast<int16_t>(e.m_target->getHeight(1) * 2 / 3);
    e.m_subFrame = 0;
    if (aimed) {
        const uint16_t alt = altSprite(*e.m_record);
        takeActionFrames(e, alt, 0, 0);
        takeAngle(e, alt, 1);
        owner.m_wAimAngle = e.m_angle;
        e.setDataWord(aimed_words::flying, 0);
        return 0;
    }
    // Replaces the 4/3 lift, which only the variant keeps: height 90 gives 80 here against 120
    // there. It must precede the launch, which aims with it.
    e.m_liftY = static_cast<int16_t>(owner.getHeight(1) - 10);
    launchAimedBolt(e);
    return 0;
}

int updateAimedBolt(SkillEffect& e) {
    if (!e.m_record) return 1;
    const int stepped = stepFrameOnce(e, FrameEnd::wrap);
    if (!e.dataWord(aimed_words::flying)) {
        if (!e.m_owner) return 1;
        if (stepped) {
            e.m_owner->m_wAimFrame = e.m_frame;
            if (getFrameFlags(effectSprite(altSprite(*e.m_record)), 0, e.m_frame) & kFrameCue) launchAimedBolt(e);
        }
        return 0;
    }
    aimAtTargetBody(e);
    if (flyCloser(e, missileSpeed(*e.m_record), nullptr)) return 0;
    // Resets the aim words written while aiming, whether or not a target is left to hit; the hit
    // itself needs both actors.
    if (e.m_owner) {
        e.m_owner->m_wAimFrame = 0;
        e.m_owner->m_wAimAngle = 0xffff;
        if (e.m_target) deliverArrivalHit(e, e.m_owner, e.m_target, e.m_direction, 0);
    }
    return 1;
}

void drawAimedBolt(SkillEffect& e) {
    if (!e.m_record || !e.dataWord(aimed_words::flying)) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    const int scale = recordScale(e);
    drawEffectSprite(e, sprite, e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction, e.m_frame, scale);
    drawStretchedTrail(e, sprite, scale, e.m_liftY);
}
