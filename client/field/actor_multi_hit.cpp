// The actor's side of a multi-hit cast: the caster stands where the server has it, the
// totals are split over the hits of its pending hit record, and the skill's repeated-hit
// effect would take them from there.
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_amounts.h"
#include "client/field/multi_hit_split.h"
#include "client/net/messages/multi_hit_messages.h"

namespace {

constexpr int kSkillActionAt = 6;

// The pending hit begins empty, so counts the split refuses leave no stale hits behind.
void fillHits(cACTOR& a, const MultiHitRecord& m, const SkillRef& skill, bool wholeUnits) {
    clearHitInfo(a.m_hitInfo);
    a.m_hitInfo.target = m.target;
    a.m_hitInfo.skill = skill;
    splitMultiHit(a, m.counts, wholeUnits, nullptr);
}

// Until the repeated-hit effects run, the caster plays the skill's action toward its target
// with nothing pending, as the other casts whose effect is not there.
uint16_t playWithoutEffect(cACTOR& a, uint16_t target, const SkillRef& skill) {
    a.m_castSkill = skill;
    a.m_castTarget[0] = target;
    a.m_wPendingHit = kNoPendingHit;
    if (const SkillRecord* r = skill.getRecord()) {
        const cACTOR* t = getLiveActor(target);
        a.startAction(t ? t->m_iX : a.m_iX, t ? t->m_iY : a.m_iY, r->u16(kSkillActionAt), 0xffff);
    }
    return kNoPendingHit;
}

}  // namespace

int splitMultiHit(cACTOR& actor, const MultiHitCounts& c, bool wholeUnits, HitEntry* entries) {
    const int64_t a = wholeUnits ? toHundredths(c.totalA) : c.totalA;
    const int64_t b = wholeUnits ? toHundredths(c.totalB) : c.totalB;
    return setContinuousAttackDamage(actor, a, b, c.hits, c.misses, c.criticals, c.heavies, c.allHits, c.floorA,
                                     c.floorB, c.kind6, c.kind7, c.kind8, entries, c.triples);
}

uint16_t cACTOR::startMultiHitCast(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, false);
    // not built yet: cSkillManager::startRepeatedHitEffect (caster, target, skill, hit count)
    // and its slot in m_wPendingHit; the player's items go (CHero::consumeSkillItems),
    // another caster without a slot is asked for again (skill effects).
    return playWithoutEffect(*this, m.target, skill);
}

uint16_t cACTOR::startMultiHitCast2(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, true);
    const SkillRecord* r = skill.getRecord();
    switch (r ? r->effectType() : 0) {
    case 2:
    case 22:
    case 27:
        // not built yet: cSkillManager::startRepeatedHitEffectB (caster, target, skill, hit
        // count, m.value) and the slot bookkeeping of startMultiHitCast (skill effects).
        break;
    case 9:
        // not built yet: cSkillManager::startRepeatedHitEffectC with the same arguments.
        break;
    default: break;  // the hits are filled without an effect
    }
    return playWithoutEffect(*this, m.target, skill);
}

uint16_t cACTOR::startMultiHitCast3(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, false);
    // not built yet: cSkillManager::startRepeatedHitEffectWithValue (caster, target, skill,
    // hit count, m.value) and the slot bookkeeping of startMultiHitCast (skill effects).
    return playWithoutEffect(*this, m.target, skill);
}
