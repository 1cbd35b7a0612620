// The chain cast (94) and the chain shot (95) that hops from target to target of its list,
// delivering the hit entry of each.
#include <algorithm>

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
#include "engine/core/random.h"

namespace {

constexpr uint32_t kHitOnCaster = 0x80000;  // flag bit 19
constexpr uint16_t kShowOnlyType = 50;

// The stored count is held at the number of id words, so loops over the list, and the fixed ids
// array in updateChainCast, stay in bounds whatever the word holds.
int listCount(const SkillEffect& e) { return std::min<int>(e.dataWord(kEffectTargetCountWord), kEffectTargetIds); }

void clearList(SkillEffect& e) {
    for (int i = 0; i < kEffectTargetIds; ++i) e.setDataWord(i, 0xFFFF);
    e.setDataWord(kEffectTargetCountWord, 0);
}

// The data words keep the coordinates' bit patterns; the casts back to signed bring a negative
// position through unchanged.
IntPoint hopStart(const SkillEffect& e) {
    return {static_cast<int32_t>(e.dataU32(chain_words::hopX)), static_cast<int32_t>(e.dataU32(chain_words::hopY))};
}

void setHopStart(SkillEffect& e, int x, int y) {
    e.setDataU32(chain_words::hopX, static_cast<uint32_t>(x));
    e.setDataU32(chain_words::hopY, static_cast<uint32_t>(y));
}

// Applies the entry that shares its index with the current id in the word list. When m_targets is
// shorter than the id list, the hop still flies but nothing is applied.
void applyListedHit(SkillEffect& e, cACTOR& to, int mpFlag) {
    const size_t index = e.dataWord(chain_words::index);
    if (index < e.m_targets.size()) applyPendingHit(e.m_owner, to, e.m_skill, e.m_targets[index], e.m_direction, mpFlag, 1);
}

// The next hop toward the target at the current index: 1 when the chain goes on.
int aimChain(SkillEffect& e) {
    if (!e.m_owner || !e.m_record || !e.m_target) return 0;
    cACTOR& owner = *e.m_owner;
    const int index = e.dataWord(chain_words::index);
    // An index past the id words reads as 0xFFFF, the same value clearList writes, so both cases
    // end at the range test below.
    const uint16_t id = index < kEffectTargetIds ? e.dataWord(index) : 0xFFFF;
    if (id >= kActorCount) {
        e.m_target = nullptr;
        return 0;
    }
    cACTOR* next = getLiveActor(id);
    if (!next) {
        s_actorManager.queueActorRequest(id);
        e.m_target = nullptr;
        return 0;
    }
    e.m_target = next;
    // A hop back to the caster is not flown: its hit is applied at once when flag bit 19 is set,
    // and the chain ends there, leaving later ids unused.
    if (next == &owner) {
        if (e.m_hitInfo.flags & kHitOnCaster) applyListedHit(e, owner, 1);
        return 0;
    }
    // Takes the effect out of its cast phase. updateChainShot ends an effect that is still in it,
    // so this must happen only once a live target is known.
    e.m_subFrame = 0;
    volleyAimPoint(e);
    const IntPoint from = hopStart(e);
    e.m_posX = e.m_originX = from.x;
    // The shot leaves two thirds of the way up the caster's lift plus height, on later hops too:
    // lift 10 and height 80 raise it by 60. The hop start itself stays at foot level for the reach
    // below.
    e.m_posY = e.m_originY = from.y - 2 * (owner.getLiftHeight(1) + owner.getHeight(1)) / 3;
    leadOut(e, owner.getRadius(1), 1);
    const uint16_t sprite = missileSprite(*e.m_record);
    takeActionFrames(e, sprite, 0, 0);
    takeAngle(e, sprite, 0);
    // Progress is measured afresh for each hop; the small distance left from the last one would
    // end the new hop on its first step.
    e.m_bestDistSq = kFlightStartNear;
    const int reach = plainDistance(from.x, from.y, next->m_iX, next->m_iY);
    // flyHop compares the speed with this reach: at speed 40 and reach 30 the hop ends on its
    // first update without moving.
    e.m_param = static_cast<uint16_t>(std::clamp(reach, 1, 0xffff));
    return 1;
}

// One flight step of the current hop: 1 when the hop ended.
int flyHop(SkillEffect& e) {
    if (effectSprite(missileSprite(*e.m_record))) stepFrameOnce(e, FrameEnd::wrap);
    e.setDataWord(chain_words::updates, static_cast<uint16_t>(e.dataWord(chain_words::updates) + 1));
    // A moving target is followed by aiming again at each update. If the target has been cleared,
    // the shot flies on to the last aim point and lands without a hit.
    if (e.m_target) {
        if (e.m_target == e.m_owner) return 1;
        volleyAimPoint(e);
    }
    const int speed = missileSpeed(*e.m_record);
    IntPoint next{e.m_posX, e.m_posY};
    moveTowardPoint(&next, e.m_targetX, e.m_targetY, speed);
    const int32_t d = getIsoDistanceSq(next.x, next.y, e.m_targetX, e.m_targetY);
    // The move is kept only while it brings the shot nearer than its best so far. The first step
    // that gains nothing ends the hop, so a target that outruns the shot is hit as well.
    if (d < e.m_bestDistSq && speed < e.m_param) {
        dropTrailSprite(e, IntPoint{e.m_posX, e.m_posY});
        e.m_bestDistSq = d;
        e.m_posX = next.x;
        e.m_posY = next.y;
        return 0;
    }
    // A record of type 50 flies its hops in the same way but applies no hit on landing.
    if (e.m_record->effectType() != kShowOnlyType && e.m_target) applyListedHit(e, *e.m_target, 0);
    return 1;
}

int startChainShot(SkillEffect& e) {
    clearList(e);
    e.setDataU32(chain_words::updates, 0);  // the update counter and the index
    e.setDataWord(chain_words::halfHeight, 0);
    // The first hop leaves from the caster's feet even when no missile is drawn: an unseen
    // chain still delivers its hits from where it was cast.
    if (e.m_owner) setHopStart(e, e.m_owner->m_iX, e.m_owner->m_iY);
    else setHopStart(e, 0, 0);
    cANM_BASE* anim = e.m_record ? effectSprite(missileSprite(*e.m_record)) : nullptr;
    if (!anim) return 0;
    if (e.m_target) e.m_target->m_wMarkSprite = targetMark(*e.m_record);
    e.m_action = static_cast<uint16_t>(randomInt(anim->m_iActionCount));
    e.setDataWord(chain_words::halfHeight, static_cast<uint16_t>(anim->getFrameHeight(0, 0, 0) / 2));
    playSkillSound(e, 1);
    return 0;
}

// The ids are read from the effect's words, so they must be stored before this runs. The result
// can be dropped because a failed aim is ended by the first update.
void firstChainAim(SkillEffect& e, const EffectTargetList&) { aimChain(e); }

int updateChainShot(SkillEffect& e) {
    // A chain whose first aim found nothing to fly to never left.
    if (e.inCastPhase() || !e.m_record) return 1;
    if (!flyHop(e)) return 0;
    // With three ids the index goes to 1 and 2 and the chain flies on; at 3 it ends.
    const int index = e.dataWord(chain_words::index) + 1;
    e.setDataWord(chain_words::index, static_cast<uint16_t>(index));
    if (index >= listCount(e)) return 1;
    // The next hop leaves from where the target just reached stands now, not from where it was
    // aimed at.
    if (e.m_target) setHopStart(e, e.m_target->m_iX, e.m_target->m_iY);
    return aimChain(e) ? 0 : 1;
}

void drawChainShot(SkillEffect& e) {
    if (!e.m_record) return;
    drawEffectSprite(e, missileSprite(*e.m_record), e.m_posX, e.m_posY, 0, e.m_action, e.m_direction, e.m_frame,
                     worldScale());
}

// ---- 94: chain cast ----

int startChainCast(SkillEffect& e) {
    // Empties the list, so the ids for the chain must be written after this start has run.
    clearList(e);
    if (!e.m_target) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

int updateChainCast(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (!ownerAtLaunchFrame(e)) return 0;
    uint16_t ids[kEffectTargetIds];
    const int count = listCount(e);
    // Only the first count entries are filled; the rest of the array is uninitialised, so count
    // has to go along with it.
    for (int i = 0; i < count; ++i) ids[i] = e.dataWord(i);
    if (e.m_target)
        s_skillManager.createChainShot(e.m_owner, e.m_target, e.m_owner->m_iX, e.m_owner->m_iY, e.m_skill, ids,
                                       count);
    return 1;
}

}  // namespace

void installChainShotTypes() {
    SkillEffectType chain;
    chain.start = startChainShot;
    chain.update = updateChainShot;
    chain.draw = drawChainShot;
    // startChainShot empties the list, so the first hop cannot be aimed there and is left to this
    // later step.
    chain.setUpTargets = firstChainAim;
    registerSkillEffectType(95, chain);

    SkillEffectType cast;
    cast.start = startChainCast;
    cast.update = updateChainCast;
    registerSkillEffectType(94, cast);
}
