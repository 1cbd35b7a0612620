// The arc shot (97) and the volley of arc shots (96).
#include <algorithm>
#include <cmath>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/projectiles.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/iso_geometry.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kHitOnCaster = 0x80000;  // flag bit 19
constexpr int kArcHeightShift = 3;
constexpr uint32_t kArcHeightMask = 0x7ff;  // bits 3..13 of arcFlags

// An 11-bit height, so 0 to 2047; a flags value of 0x328 gives 0x65, or 101, because its lowest
// three bits are shifted away first.
int arcHeightField(const SkillRecord& r) {
    return static_cast<int>((r.field(SkillField::arcFlags) >> kArcHeightShift) & kArcHeightMask);
}

// Yields 0 for a sprite that is not loaded. The cap at 0xffff keeps the unsigned field positive as
// an int.
int radiusOf(uint16_t sprite) {
    const cANM_BASE* s = effectSprite(sprite);
    return s ? static_cast<int>(std::min<uint32_t>(s->m_valueC, 0xffff)) : 0;
}

// Fixes the launch point and the flight's sprite data. A shot at the caster takes neither: it
// delivers its hit here if the flag asks for it, and updateArcShot then ends it because target and
// owner are the same.
void aimArcShot(SkillEffect& e) {
    if (!e.m_owner || !e.m_record || !e.m_target) return;
    playSkillSound(e, 1);
    cACTOR& owner = *e.m_owner;
    if (e.m_target == &owner) {
        if (e.m_hitInfo.flags & kHitOnCaster) deliverArrivalHit(e, &owner, &owner, e.m_direction, 1);
        return;
    }
    e.m_subFrame = 0;
    volleyAimPoint(e);
    e.m_posX = e.m_originX = owner.m_iX;
    // The launch point sits above the owner's feet by twice two thirds of lift plus height, with
    // the division truncated first: lift 0 and height 50 give 100 / 3 = 33, so 66 up.
    e.m_posY = e.m_originY = owner.m_iY - 2 * (2 * (owner.getLiftHeight(1) + owner.getHeight(1)) / 3);
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    e.m_bestDistSq = kFlightStartNear;
    const int reach = plainDistance(owner.m_iX, owner.m_iY, e.m_target->m_iX, e.m_target->m_iY);
    // m_param holds 16 bits, so a longer reach is capped, and a target on the same spot still
    // counts as 1.
    e.m_param = static_cast<uint16_t>(std::clamp(reach, 1, 0xffff));
}

int startArcShot(SkillEffect& e) {
    if (!e.m_record || !e.m_target) return 1;
    cANM_BASE* anim = effectSprite(missileSprite(*e.m_record));
    if (!anim) return 0;  // no missile to fly: its first update ends it
    e.m_target->m_wMarkSprite = targetMark(*e.m_record);
    // These words must be cleared before the first update: a leftover largest distance would start
    // the shot partway along its curve instead of at height 0.
    e.setDataWord(arc_words::updates, 0);
    e.setDataWord(arc_words::arcHeight, 0);
    e.setDataU32(arc_words::largestDistSq, 0);
    e.m_action = static_cast<uint16_t>(randomInt(anim->m_iActionCount));
    aimArcShot(e);
    return 0;
}

// One flight step: refresh the aim point, measure the squared distance, derive the height from it,
// then either arrive or move. The position stays on the flat path throughout; the arc exists only
// as the stored height, which the draw and the trail subtract.
int updateArcShot(SkillEffect& e) {
    // A shot in flight whose caster left flies on and lands with no attacker: its hit was
    // decided when it was released. One never aimed has nowhere to fly from.
    if (!e.m_record || !e.m_target || (!e.m_owner && e.inCastPhase())) return 1;
    const uint16_t sprite = missileSprite(*e.m_record);
    if (!effectSprite(sprite)) return 1;
    stepFrameOnce(e, FrameEnd::wrap);
    e.setDataWord(arc_words::updates, static_cast<uint16_t>(e.dataWord(arc_words::updates) + 1));
    if (e.m_target == e.m_owner) return 1;
    volleyAimPoint(e);
    const int radius = radiusOf(sprite);
    // The step is capped at the radius the arrival test uses, so a fast record does not leap over
    // that circle: speed 40 with radius 16 moves 16.
    const int step = std::min<int>(radius, missileSpeed(*e.m_record));
    const int32_t d = getIsoDistanceSq(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY);
    // Keeping the maximum holds d / largest at 1 or below even when the target runs away, so the
    // curve is always measured against the farthest point seen.
    const uint32_t largest = std::max<uint32_t>(e.dataU32(arc_words::largestDistSq), static_cast<uint32_t>(d));
    e.setDataU32(arc_words::largestDistSq, largest);
    const int height = arcHeightAt(d, largest, arcHeightField(*e.m_record));
    e.setDataWord(arc_words::arcHeight, static_cast<uint16_t>(height));
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, step);
    // A step that brings the shot no closer (a sprite of radius 0 has no step) arrives as
    // well: otherwise the shot would hang in the air until its caster left.
    const bool closer = getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY) < d;
    // The product is widened because a radius of 65535 squared does not fit in 32 bits. The hit
    // lands before the move is stored, so the last step is never shown.
    if (int64_t{radius} * radius >= d || !closer) {
        deliverArrivalHit(e, e.m_owner, e.m_target, e.m_direction, 0);
        return 1;
    }
    // The trail is dropped at the old position, before it is overwritten below, and raised by the
    // height worked out for that same position.
    dropTrailSprite(e, IntPoint{e.m_posX, e.m_posY - height});
    e.m_bestDistSq = d;
    e.m_posX = next.x;
    e.m_posY = next.y;
    return 0;
}

void drawArcShot(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    if (!effectSprite(sprite)) return;
    const int scale = worldScale();
    s_effectSpriteTable.draw(sprite, worldToScreenX(e.m_posX),
                             worldToScreenY(e.m_posY - e.dataWord(arc_words::arcHeight)), e.m_action, e.m_direction,
                             e.m_frame, scale, scale);
}

// ---- 96: volley ----

int startArcVolley(SkillEffect& e) {
    if (!e.m_target || !e.m_owner) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    // The busy mark is held for the whole volley; updateArcVolley clears it on each of its ending
    // paths that still has an owner.
    e.m_owner->m_wSkillBusy = 1;
    e.setDataWord(volley96_words::started, 0);
    e.setDataU32(volley96_words::nextShotMs, 0);
    e.setDataWord(volley96_words::nextIndex, 0);
    return 0;
}

// Waits for the owner's launch frame once, then releases at most one shot per update until the
// target list is used up. An empty list ends the volley in the update that reaches the launch
// frame.
int updateArcVolley(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) {
        if (e.m_owner) e.m_owner->m_wSkillBusy = 0;
        return 1;
    }
    cACTOR& owner = *e.m_owner;
    const uint32_t now = plat::tickCount();
    if (!e.dataWord(volley96_words::started)) {
        if (!ownerAtLaunchFrame(e)) return 0;
        e.setDataWord(volley96_words::started, 1);
        // Due at once, so the first shot leaves in this same update.
        e.setDataU32(volley96_words::nextShotMs, now);
    }
    const int count = std::min<int>(e.dataWord(kEffectTargetCountWord), kEffectTargetIds);
    int index = e.dataWord(volley96_words::nextIndex);
    const uint32_t next = e.dataU32(volley96_words::nextShotMs);
    // The signed difference keeps the comparison right when the tick count wraps.
    if (index < count && static_cast<int32_t>(now - next) >= 0) {
        // The next time counts from the due time, not from now, so late updates do not stretch the
        // volley: due at 1000 with interval 100 and run at 1030, the next is due at 1100.
        e.setDataU32(volley96_words::nextShotMs, next + recordWord(*e.m_record, SkillField::shotInterval));
        const uint16_t id = e.dataWord(index);
        cACTOR* target = id < kActorCount ? getLiveActor(id) : nullptr;
        // An actor that is not live is requested, but its shot is not retried: the index still
        // advances and the interval is still spent.
        if (id < kActorCount && !target) s_actorManager.queueActorRequest(id);
        e.m_target = target;
        if (target)
            s_skillManager.launchArcShot(&owner, target, owner.m_iX, owner.m_iY, &owner.m_hitInfo.entries[index],
                                         e.m_skill);
        e.setDataWord(volley96_words::nextIndex, static_cast<uint16_t>(++index));
    }
    if (index < count) return 0;
    owner.m_wSkillBusy = 0;
    return 1;
}

}  // namespace

// Maps the remaining squared distance to a table index from 0 to 179. At launch d equals largest,
// and 180 wraps to 0. Half the squared distance gives index 90, half the plain distance gives 45,
// so the top of the arc comes early in the flight and the descent is longer.
int arcHeightAt(int64_t d, int64_t largest, int height) {
    if (largest <= 0) return 0;
    int index = static_cast<int>(std::floor(static_cast<double>(d) / static_cast<double>(largest) * 180.0)) % 180;
    if (index < 0) index = 0;
    return static_cast<int>(static_cast<double>(s_sinTable256[index]) / 256.0 * height);
}

void installArcShotTypes() {
    SkillEffectType arc;
    arc.start = startArcShot;
    arc.update = updateArcShot;
    arc.draw = drawArcShot;
    registerSkillEffectType(97, arc);

    SkillEffectType volley;
    volley.start = startArcVolley;
    volley.update = updateArcVolley;
    registerSkillEffectType(96, volley);
}
