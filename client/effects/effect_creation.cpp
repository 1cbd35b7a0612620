// The creating calls, one per launch kind: where the effect stands, where it aims, and what
// each kind hands to the effect before and after its start.
#include <algorithm>
#include <cstring>

#include "client/effects/area_effects.h"
#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/effects/timed_aura.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_effects.h"
#include "engine/core/text_log.h"
#include "engine/core/error_box.h"

namespace {

IntPoint feet(const cACTOR& actor) { return {actor.m_iX, actor.m_iY}; }

// A lifted target point, except that an actor aiming at itself aims at its own feet.
IntPoint liftedTarget(const cACTOR* owner, const cACTOR& target) {
    IntPoint p = liftedPoint(target);
    // Only the height changes; x stays that of the lifted point. A null owner matches no target,
    // so its aim stays lifted.
    if (owner == &target) p.y = target.m_iY;
    return p;
}

// Gathers the values fillSlot needs. Fields not assigned here keep their defaults, among them
// setsTargetPoint, which two of the callers clear afterwards.
EffectPlacement placement(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t type,
                          const SkillRecord* record, IntPoint pos, IntPoint aim) {
    EffectPlacement place;
    place.owner = owner;
    place.target = target;
    place.skill = skill;
    place.type = type;
    place.record = record;
    place.posX = pos.x;
    place.posY = pos.y;
    place.targetX = aim.x;
    place.targetY = aim.y;
    return place;
}

// Count is clamped to 0..kEffectTargetIds, and the clamped number is what the count word receives.
// A null list still writes that many entries, each 0xFFFF; words beyond the count are left as they
// were.
void writeTargetIds(SkillEffect& effect, const uint16_t* ids, int count) {
    const int n = std::clamp(count, 0, kEffectTargetIds);
    for (int i = 0; i < n; ++i) effect.setDataWord(i, ids ? ids[i] : 0xFFFF);
    effect.setDataWord(kEffectTargetCountWord, static_cast<uint16_t>(n));
}

void setUpTargets(SkillEffect& effect, const EffectTargetList& list) {
    // Looked up by the effect's own type, so the slot must be filled first. Types without this
    // hook get nothing beyond the ids.
    const SkillEffectType* type = findSkillEffectType(effect.m_type);
    if (type && type->setUpTargets) type->setUpTargets(effect, list);
}

// Stands in for a hook when a call has nothing to set on that side of the start.
constexpr auto kNothing = [](SkillEffect&) {};

}  // namespace

// The creation frame: the slot at the hint, the call's values, the start, the after-start
// values, then the numbering.
template <typename Before, typename After>
static uint16_t create(cSkillManager& m, const EffectPlacement& place, int selfSlot, int force, Before before,
                       After after) {
    // The two hooks split the work around the start: what before writes is already in place when
    // startSkillEffect runs, while what after writes is unseen by the start and replaces anything
    // it left in the same fields. Both capture by reference, which is fine because they run before
    // this function returns.
    SkillEffect* effect = m.fillSlot(place, selfSlot);
    if (!effect) return 0xFFFF;
    before(*effect);
    // A refused start returns before after and numberSlot, so the caller gets the same 0xFFFF as
    // for a full table.
    if (!startSkillEffect(*effect, force)) return 0xFFFF;
    after(*effect);
    return m.numberSlot(*effect);
}

// The target is optional: without one the effect aims at its owner's feet. Both ends are unlifted
// here, unlike most of the calls below, and the value goes into data word 3 rather than m_param.
uint16_t cSkillManager::createEffect(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    const IntPoint aim = target ? feet(*target) : feet(*owner);
    return create(*this, placement(owner, target, skill, r->effectType(), r, feet(*owner), aim), 0, 0,
                  [&](SkillEffect& e) { e.setDataWord(3, value); }, kNothing);
}

// Starts from the owner's lifted point, but the aim is used exactly as given, with no lift and no
// target actor. The value travels in m_param, not in a data word.
uint16_t cSkillManager::createEffectAtPoint(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t value) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    return create(*this, placement(owner, nullptr, skill, r->effectType(), r, liftedPoint(*owner), {x, y}), 0, 0,
                  [&](SkillEffect& e) { e.m_param = value; }, kNothing);
}

uint16_t cSkillManager::createPulseEffect(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                          const EffectTargetList& list) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0, [&](SkillEffect& e) { e.m_param = value; },
        [&](SkillEffect& e) {
            // The ids go in before setUpTargets, so the type's hook finds them in the effect as
            // well as in the list. Both happen after the start, which therefore runs without them.
            writeTargetIds(e, list.ids, list.count);
            setUpTargets(e, list);
        });
}

// Differs from createPulseEffect in taking bare ids and in not calling the type's own target
// setup.
uint16_t cSkillManager::createEffectOnTargets(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                              const uint16_t* ids, int count) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0, [&](SkillEffect& e) { e.m_param = value; },
        [&](SkillEffect& e) { writeTargetIds(e, ids, count); });
}

uint16_t cSkillManager::createEffectWithData(cACTOR* owner, const SkillRef& skill, const uint8_t* data,
                                             uint16_t value) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r || !data) return 0xFFFF;
    // There is no aim to give: {0, 0} only fills the argument, and setsTargetPoint is cleared for
    // it.
    EffectPlacement place = placement(owner, nullptr, skill, r->effectType(), r, liftedPoint(*owner), {0, 0});
    place.setsTargetPoint = false;
    return create(*this, place, 0, 0,
                  [&](SkillEffect& e) {
                      // data must hold at least kSkillEffectDataSize bytes, since the whole block
                      // is copied whatever the caller filled in. The copy is made before the
                      // start, so the start works from the caller's words.
                      std::memcpy(e.m_data, data, kSkillEffectDataSize);
                      e.m_param = value;
                      e.m_angle = 0;
                  },
                  kNothing);
}

// The counterpart of createEffectWithData that stands at the owner's feet. It carries its value in
// data word 40 and leaves m_param and the angle as the slot was filled.
uint16_t cSkillManager::createEffectWithDataAtFeet(cACTOR* owner, const SkillRef& skill, const uint8_t* data,
                                                   uint16_t value) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r || !data) return 0xFFFF;
    EffectPlacement place = placement(owner, nullptr, skill, r->effectType(), r, feet(*owner), {0, 0});
    place.setsTargetPoint = false;
    return create(*this, place, 0, 0,
                  [&](SkillEffect& e) {
                      std::memcpy(e.m_data, data, kSkillEffectDataSize);
                      // Set after the block copy, so the value replaces whatever data carried in
                      // word 40.
                      e.setDataWord(40, value);
                  },
                  kNothing);
}

uint16_t cSkillManager::createEffectOnTargetsAtFeet(cACTOR* owner, cACTOR* target, const SkillRef& skill,
                                                    const uint16_t* ids, int count) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    // Both ends are at the feet, so an actor aiming at itself needs no special case. The ids are
    // written only after a successful start, and no other value is handed over.
    return create(*this, placement(owner, target, skill, r->effectType(), r, feet(*owner), feet(*target)), 0, 0,
                  kNothing, [&](SkillEffect& e) { writeTargetIds(e, ids, count); });
}

uint16_t cSkillManager::createEffectWithValue(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    // The value goes into data word 0 before the start, so the start can already read it.
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0, [&](SkillEffect& e) { e.setDataWord(0, value); }, kNothing);
}

// The two-value form of createEffectWithValue: a goes to data word 0 and b to word 1, both before
// the start.
uint16_t cSkillManager::createEffectWithValues(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a,
                                               uint16_t b) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0,
        [&](SkillEffect& e) {
            e.setDataWord(0, a);
            e.setDataWord(1, b);
        },
        kNothing);
}

uint16_t cSkillManager::createPhantomStrike(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                            const EffectTargetList& list) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0,
        [&](SkillEffect& e) {
            // Apart from the angle set to 0, the values and their order match createPulseEffect:
            // the parameter before the start, then the ids, then the type's target setup.
            e.m_param = value;
            e.m_angle = 0;
        },
        [&](SkillEffect& e) {
            writeTargetIds(e, list.ids, list.count);
            setUpTargets(e, list);
        });
}

uint16_t cSkillManager::createFreeHitEffect(int x0, int y0, int x1, int y1, const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (!r) return 0xFFFF;
    // The type is fixed at 40, the one launchHitEffect also uses, whatever the record names. With
    // no owner and no target, the two points are all that places it, and they are taken without
    // any lift.
    return create(*this, placement(nullptr, nullptr, skill, 40, r, {x0, y0}, {x1, y1}), 0, 0,
                  [](SkillEffect& e) { e.m_param = 0xFFFF; }, kNothing);
}

uint16_t cSkillManager::createMarkerEffect(cACTOR* owner, int x, int y, const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    // A marker is no cast of its owner: whatever its start does, the cast flag stays.
    const int32_t held = owner->m_bActionHeld;
    // Position and aim are the same point. This is the only call here that passes force as 1 to
    // startSkillEffect.
    const uint16_t slot = create(*this, placement(owner, nullptr, skill, 31, r, {x, y}, {x, y}), 0, 1,
                                 [](SkillEffect& e) { e.m_param = 0xFFFF; }, kNothing);
    // Put back whether or not a slot was obtained, because the start may have changed it before
    // refusing.
    owner->m_bActionHeld = held;
    return slot;
}

uint16_t cSkillManager::createEffect23(cACTOR* owner, cACTOR* target, int x, int y, const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    // The type and its start are checked before a slot is filled, so a missing start costs no
    // place in the table. The target is not checked and may be null.
    const SkillEffectType* type = findSkillEffectType(23);
    if (!owner || !r || !type || !type->start) return 0xFFFF;
    // Bypasses create, which would drop the effect on a refused start. The sound, the attachment
    // and the owner's hit flag are therefore handled by hand below, before the slot is numbered.
    SkillEffect* e = fillSlot(placement(owner, target, skill, 23, r, feet(*owner), {x, y}), 0);
    if (!e) return 0xFFFF;
    e->m_param = 0xFFFF;
    // The shot of a charged attack always flies: its own start's answer is not a refusal.
    if (type->launchAtOnce)
        type->launchAtOnce(*e);
    else
        type->start(*e);
    playSkillSound(*e, 0);
    attachSkillEffect(*e);
    // Takes bit 2 of the flags as 0 or 1: flags of 0x04 give 1, flags of 0x0B give 0.
    owner->m_bHitFlagCopy = (ownerFlags(*r) >> 2) & 1;
    return numberSlot(*e);
}

uint16_t cSkillManager::createChainShot(cACTOR* owner, cACTOR* target, int x, int y, const SkillRef& skill,
                                        const uint16_t* ids, int count) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(*this, placement(owner, target, skill, 95, r, {x, y}, feet(*target)), 0, 0,
                  [](SkillEffect& e) { e.m_param = 0xFFFF; },
                  [&](SkillEffect& e) {
                      const int n = std::clamp(count, 0, kEffectTargetIds);
                      // Copies the owner's hit entries from the front, so the owner must hold at
                      // least n of them, in the same order as ids. Clamping count first keeps the
                      // entries, the id words and the list passed on at one length.
                      for (int i = 0; i < n; ++i) e.m_targets.push_back(owner->m_hitInfo.entries[i]);
                      writeTargetIds(e, ids, n);
                      EffectTargetList list;
                      list.ids = ids;
                      list.count = n;
                      // Comes last so that the type's hook sees the copied entries and the id
                      // words together. The start has already run by then, without any of them.
                      setUpTargets(e, list);
                  });
}

uint16_t cSkillManager::createEffect46(cACTOR* owner, int x, int y, const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    // startSkillEffect is not called on this path, so nothing can be refused once the slot is
    // filled.
    SkillEffect* e = fillSlot(placement(owner, nullptr, skill, r->effectType(), r, liftedPoint(*owner), {x, y}), 0);
    if (!e) return 0xFFFF;
    e->m_param = 0;
    // No cast: the aura is set up at once under the record's own type, then the slot plays
    // as an aura; one without its animation ends at its first update.
    e->setDataWord(area_words::size, 20);
    e->setDataWord(area_words::growth, area_words::growing);
    // Runs after the size and growth words are set and before the type changes to 46. Moving the
    // type change up would hide the record's own type from the setup.
    setupTimedAura(*e);
    e->m_type = 46;
    return numberSlot(*e);
}

uint16_t cSkillManager::createSelfAreaEffect(cACTOR* owner, const SkillRef& skill, uint16_t a, uint16_t b) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    // Used for both position and aim, so the effect starts out exactly on its aim point.
    const IntPoint at = liftedPoint(*owner);
    return create(*this, placement(owner, nullptr, skill, r->effectType(), r, at, at), 0, 0,
                  [&](SkillEffect& e) {
                      // Mind the places: a goes to data word 13 and b to word 0, not to
                      // neighbouring words as in createPointEffectWithValues.
                      e.setDataWord(13, a);
                      e.setDataWord(0, b);
                  },
                  kNothing);
}

// Fills the same data words as createEffectWithValues but aims at a plain map point, which is
// neither lifted nor tied to a target actor.
uint16_t cSkillManager::createPointEffectWithValues(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t a,
                                                    uint16_t b) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !r) return 0xFFFF;
    return create(*this, placement(owner, nullptr, skill, r->effectType(), r, liftedPoint(*owner), {x, y}), 0, 0,
                  [&](SkillEffect& e) {
                      e.setDataWord(0, a);
                      e.setDataWord(1, b);
                  },
                  kNothing);
}

uint16_t cSkillManager::createEffect39(cACTOR* owner, cACTOR* target, const HitEntry& hit, uint16_t skillId,
                                       uint16_t value) {
    if (!owner || !target) return 0xFFFF;
    // The caller gives just an id, so the reference is built here, with 1 as its second value.
    const SkillRef skill{skillId, 1};
    return create(
        *this,
        placement(owner, target, skill, 39, skill.getRecord(), liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0,
        [&](SkillEffect& e) {
            e.m_param = 0xFFFF;
            e.setDataWord(1, value);
            // Assigned before the start, so the hit is already part of the effect when the start
            // runs.
            e.m_hitInfo = hit;
        },
        kNothing);
}

uint16_t cSkillManager::createSelfEffect(cACTOR* actor, const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (!actor || !r) return 0xFFFF;
    const uint16_t type = r->effectType();
    // The actor is both owner and target, and position and aim are both its feet. The comparison
    // yields 1 for type 51 alone, which asks fillSlot for the self slot; other types pass 0.
    return create(*this, placement(actor, actor, skill, type, r, feet(*actor), feet(*actor)), type == 51, 0,
                  kNothing, kNothing);
}

uint16_t cSkillManager::createEffectWithWords(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a,
                                              uint16_t b) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r) return 0xFFFF;
    return create(
        *this,
        placement(owner, target, skill, r->effectType(), r, liftedPoint(*owner), liftedTarget(owner, *target)), 0,
        0,
        [&](SkillEffect& e) {
            // Word 3 is also where createEffect puts its value; b follows in word 4.
            e.setDataWord(3, a);
            e.setDataWord(4, b);
        },
        kNothing);
}

uint16_t cSkillManager::launchHitEffect(cACTOR* owner, cACTOR* target, int x, int y, const HitEntry* hit,
                                        const SkillRef& skill) {
    // Stays in scope for the whole function, so the log lines written on every path fall within
    // it.
    InstantLogScope trace;
    uint16_t slot = 0xFFFF;
    const SkillRecord* r = skill.getRecord();
    // The owner is not required here, in contrast to launchArcShot; with a null owner the aim is
    // simply the target's lifted point.
    if (r && hit && target) {
        if (m_freeHint == kSelfEffectSlot) {
            // A full table is the usual reason a shot goes missing: name what fills it.
            writeInstantLog("csm all skill");
            int seen = 0;
            // Ends as soon as m_liveCount live effects have been listed, so the rest of the table
            // is not walked without need.
            for (int i = 0; i < kSkillEffectSlots && seen < m_liveCount; ++i) {
                if (!m_effects[i].isLive()) continue;
                ++seen;
                writeInstantLog("%d", m_effects[i].m_skill.id);
            }
        }
        // Written before the slot is requested, so a shot that gets none still leaves its name and
        // the hint in the log.
        writeInstantLog("csm %s %d", r->name(), m_freeHint);
        SkillEffect* e = fillSlot(placement(owner, target, skill, 40, r, {x, y}, liftedTarget(owner, *target)), 0);
        if (e) {
            e->m_param = 0xFFFF;
            writeInstantLog("csm check lpAS");
            writeInstantLog("csm check _lpHitInfo");
            writeInstantLog("csm memcpy(&lpAS->m_hitInfo");
            e->m_hitInfo = *hit;
            writeInstantLog("csm cp 1");
            // A log that has "cp 1" but lacks "cp 2" for a shot means that the start refused it;
            // slot then stays 0xFFFF.
            if (startSkillEffect(*e, 0)) {
                writeInstantLog("csm cp 2");
                slot = numberSlot(*e);
            }
        }
    }
    return slot;
}

uint16_t cSkillManager::launchArcShot(cACTOR* owner, cACTOR* target, int x, int y, const HitEntry* hit,
                                      const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (!owner || !target || !r || !hit) return 0xFFFF;
    // Hands over the same parameter and hit as launchHitEffect, but under type 97, through create
    // and without the trace lines.
    return create(*this, placement(owner, target, skill, 97, r, {x, y}, liftedTarget(owner, *target)), 0, 0,
                  [&](SkillEffect& e) {
                      e.m_param = 0xFFFF;
                      e.m_hitInfo = *hit;
                  },
                  kNothing);
}

void cSkillManager::createHitSeries(cACTOR* owner, cACTOR* target, int64_t amount, int count, uint16_t delayStep,
                                    uint16_t skillId, int32_t percent) {
    const SkillEffectType* type = findSkillEffectType(41);
    // The series needs the type's startSeriesHit hook, so without it no slot is touched.
    if (!owner || !target || !type || !type->startSeriesHit) return;
    const SkillRef skill{skillId, 1};
    const SkillRecord* r = skill.getRecord();
    int64_t value = toHundredths(amount);
    for (int i = 0; i < count; ++i) {
        // The percentage applies before the first hit and compounds: a value of 10000 at 80
        // percent gives hits of 8000, 6400 and 5120.
        value = mulDivSaturated(value, percent, 100);
        // Moves on instead of leaving the loop. Delay depends on i and the amount on the passes
        // made, so a hit left out does not change what a later one would carry.
        if (m_liveCount >= kSkillEffectSlots) continue;
        SkillEffect* e =
            fillSlot(placement(owner, target, skill, 41, r, liftedPoint(*owner), liftedTarget(owner, *target)), 0);
        if (!e) continue;
        e->m_param = 0xFFFF;
        // Here 0 means success, the reverse of startSkillEffect. The delays are 0, delayStep, 2 *
        // delayStep and so on, so the first hit has none.
        if (type->startSeriesHit(*e, i * delayStep, value) == 0) numberSlot(*e);
    }
}

uint16_t cSkillManager::createFallingEffect(cACTOR* actor, const SkillRef& skill, uint32_t a, uint32_t b,
                                            uint16_t c) {
    const SkillRecord* r = skill.getRecord();
    if (!actor || !r) return 0xFFFF;
    const IntPoint lifted = liftedPoint(*actor);
    // The effect has no owner; the actor is its target. It begins 400 pixels above the lifted
    // point it aims at, so a lifted y of 1000 gives a start at 600.
    SkillEffect* e =
        fillSlot(placement(nullptr, actor, skill, r->effectType(), r, {lifted.x, lifted.y - 400}, lifted), 0);
    if (!e) return 0xFFFF;
    // It falls from its cast phase: the update that sees it arrive plays it.
    e->setDataWord(0, c);
    e->setDataU32(2, a);
    e->setDataU32(4, b);
    e->setDataU32(10, 1);
    e->setDataWord(12, 0);
    return numberSlot(*e);
}

uint16_t cSkillManager::createKeyedSlot(uint16_t skillId) {
    // The id is checked before it indexes the table. An id out of range still gets a slot, only
    // with a null record.
    const SkillRecord* r = skillId < kSkillCapacity ? &skillRecords()[skillId] : nullptr;
    SkillEffect* e = fillSlot(placement(nullptr, nullptr, SkillRef{skillId, 10}, 54, r, {0, 0}, {0, 0}), 0);
    if (!e) return 0xFFFF;
    e->setDataWord(1, 0);
    // Words 2 to 5 begin as 0xFFFF, the value writeTargetIds also stores when it has no id to
    // write; word 1 begins at 0.
    for (int k = 2; k <= 5; ++k) e->setDataWord(k, 0xFFFF);
    return numberSlot(*e);
}
