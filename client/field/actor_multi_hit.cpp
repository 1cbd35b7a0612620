// The actor's side of a multi-hit cast: the caster stands where the server has it, the
// totals are split over the hits of its pending hit record, and the skill's repeated-hit
// effect takes them from there.
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_amounts.h"
#include "client/field/multi_hit_split.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/multi_hit_messages.h"

namespace {

// The pending hit begins empty, so counts the split refuses leave no stale hits behind.
void fillHits(cACTOR& a, const MultiHitRecord& m, const SkillRef& skill, bool wholeUnits) {
    clearHitInfo(a.m_hitInfo);
    a.m_hitInfo.target = m.target;
    a.m_hitInfo.skill = skill;
    splitMultiHit(a, m.counts, wholeUnits, nullptr);
}

// The slot of the repeated-hit effect is kept like a cast's. A skill whose effect does not
// play (a type without behaviour) still shows the caster's action toward its target, with
// nothing pending, unless the message starts nothing for the skill's type.
uint16_t keepRepeatedHitEffect(cACTOR& a, uint16_t target, const SkillRef& skill, uint16_t slot,
                               bool actsWithoutEffect = true) {
    a.m_castSkill = skill;
    a.m_castTarget[0] = target;
    if (slot == kNoEffectSlot && actsWithoutEffect) {
        if (const SkillRecord* r = skill.getRecord()) {
            const cACTOR* t = getLiveActor(target);
            a.startAction(t ? t->m_iX : a.m_iX, t ? t->m_iY : a.m_iY,
                          static_cast<uint16_t>(r->field(SkillField::castAction)), 0xffff);
        }
    }
    return a.keepCastSlot(slot);
}

}  // namespace

int splitMultiHit(cACTOR& actor, const MultiHitCounts& c, bool wholeUnits, HitEntry* entries) {
    const int64_t a = wholeUnits ? toHundredths(c.totalA) : c.totalA;
    const int64_t b = wholeUnits ? toHundredths(c.totalB) : c.totalB;
    // The floors come in whole units whichever way the totals come; the hits are in hundredths.
    const int floorA = c.floorA * 100, floorB = c.floorB * 100;
    return setContinuousAttackDamage(actor, a, b, c.hits, c.misses, c.criticals, c.heavies, c.allHits, floorA, floorB,
                                     c.kind6, c.kind7, c.kind8, entries, c.triples);
}

uint16_t cACTOR::startMultiHitCast(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, false);
    const uint16_t slot =
        s_skillEffectHooks.createEffectWithValue(this, getLiveActor(m.target), skill, m.counts.hits);
    return keepRepeatedHitEffect(*this, m.target, skill, slot);
}

uint16_t cACTOR::startMultiHitCast2(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, true);
    const SkillRecord* r = skill.getRecord();
    cACTOR* target = getLiveActor(m.target);
    uint16_t slot = kNoEffectSlot;
    bool starts = true;
    switch (r ? r->effectType() : 0) {
    case 2:
    case 22:
    case 27: slot = s_skillEffectHooks.createEffectWithValues(this, target, skill, m.counts.hits, m.value); break;
    // The strike of type 9 keeps one word: the hit count, which its steps count down.
    case 9: slot = s_skillEffectHooks.createEffect(this, target, skill, m.counts.hits); break;
    default: starts = false; break;  // the hits are filled, and neither an effect nor an action starts
    }
    return keepRepeatedHitEffect(*this, m.target, skill, slot, starts);
}

uint16_t cACTOR::startMultiHitCast3(const MultiHitRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    cast_checks::casterStep(*this, skill, m.casterX, m.casterY);
    stopAction(1);
    fillHits(*this, m, skill, false);
    const uint16_t slot =
        s_skillEffectHooks.createEffectWithWords(this, getLiveActor(m.target), skill, m.counts.hits, m.value);
    return keepRepeatedHitEffect(*this, m.target, skill, slot);
}
