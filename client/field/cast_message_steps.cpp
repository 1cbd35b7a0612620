// What the field does with the server's skill casts and hit results: the casters and
// targets looked up (an unknown one is asked for again), the weapon check, the caster's
// position and MP, the pending hit filled, the cast started; some results land at once.
#include <algorithm>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"
#include "engine/core/text_log.h"

namespace {

using cast_checks::alive;
using cast_checks::casterStep;
using cast_checks::isHero;
using cast_checks::lineCheck;
using cast_checks::payMp;
using cast_checks::setFrameDelay;
using cast_checks::setHeroMp;
using cast_checks::usable;
using cast_checks::weaponCheck;

// These are byte offsets into the skill record, read through its u16 and u32 accessors.
constexpr int kCastSpriteAt = 1614;
constexpr int kCastAnchorAt = 1616;
constexpr int kSkillFlagsAt = 208;
// In onCasterEffectHit this record flag lets effect types from 58 up land their hit.
constexpr uint32_t kLateTypeHits = 0x40000;
constexpr uint16_t kMpUnchanged = 0x7fff;

// Callers may pass any caster: the flags belong to s_hero, so another actor's cast must leave them
// alone. Nonzero values are stored as 1.
void setFollowUp(const cACTOR& a, int v, int b) {
    if (!isHero(a)) return;
    s_hero.m_followUpV = v ? 1 : 0;
    s_hero.m_followUpB = b ? 1 : 0;
}

// Clears the hit record before writing, so that targets of an earlier, longer list do not stay
// pending behind entry 0.
void fillPending(cACTOR& a, uint16_t target, const HitEntry& entry) {
    clearHitInfo(a.m_hitInfo);
    a.m_hitInfo.target = target;
    a.m_hitInfo.entries[0] = entry;
}

// The skill record's cast sprite at its anchor, when it has one.
void showCastSprite(cACTOR& a, const SkillRecord& r) {
    const uint16_t sprite = r.u16(kCastSpriteAt);
    // 0xffff marks a record without a cast sprite.
    if (sprite == 0xffff) return;
    IntPoint p;
    a.getEffectAnchor(r.u16(kCastAnchorAt), &p);
    a.spawnEffectAt(p.x, p.y, sprite, a.m_iDirection, 0xffff, 0, 0);
}

void onSkillOnTarget(const SkillOnTargetRecord& m) {
    // Both lookups run before either result is tested, so one message can ask for both missing
    // actors. Only the caster has to be alive; a dead target still lets the cast start.
    cACTOR* caster = usable(m.caster);
    cACTOR* target = usable(m.target);
    if (!caster || !target || !s_actorManager.checkActorAlive(caster)) return;
    const SkillRef skill{m.skillId, m.level};
    // This opcode takes the skill back from the hit record and passes 0xffff as the cast
    // parameter; the other form passes the skill and parameter of the message.
    const bool second = m.opcode == 0x1130;
    // Stored ahead of the weapon check, so the skill stays in the hit record even when the cast is
    // refused.
    if (second) caster->m_hitInfo.skill = skill;
    if (!weaponCheck(*caster, skill, false)) return;
    if (second) {
        fillPending(*caster, m.target, filledEntry(m.entry));
        casterStep(*caster, skill, m.casterX, m.casterY);
        caster->startSkillCast(m.target, caster->m_hitInfo.skill, 0xffff);
    } else {
        casterStep(*caster, skill, m.casterX, m.casterY);
        fillPending(*caster, m.target, filledEntry(m.entry));
        caster->startSkillCast(m.target, skill, m.castParam);
    }
    // Comes after the cast has started, so that the delay lands on the new action and not on the
    // one it replaces.
    setFrameDelay(*caster, m.frameDelay);
    // lineCheck acts on s_hero whichever actor it is given, so other casters must leave before it.
    if (!isHero(*caster)) return;
    lineCheck(*caster, target->m_iX, target->m_iY);
    if (m.hasFollowUp) setFollowUp(*caster, m.followUpV, m.followUpB);
}

void onSkillAtPoint(const SkillAtPointRecord& m) {
    cACTOR* caster = alive(m.caster);
    if (!caster) return;
    const SkillRef skill{m.skillId, m.level};
    if (!weaponCheck(*caster, skill, false)) return;
    casterStep(*caster, skill, m.casterX, m.casterY);
    // An area cast names no target, so a hit still pending from an earlier cast must not remain.
    clearHitInfo(caster->m_hitInfo);
    caster->startAreaCast(m.pointX, m.pointY, skill, m.castParam);
    setFrameDelay(*caster, m.frameDelay);
    if (!isHero(*caster)) return;
    lineCheck(*caster, m.pointX, m.pointY);
    setFollowUp(*caster, m.followUpV, m.followUpB);
}

void onSelfSkill(const SelfSkillRecord& m) {
    cACTOR* a = alive(m.actor);
    if (!a) return;
    const SkillRef skill{m.skillId, m.level};
    if (!weaponCheck(*a, skill, false)) return;
    // casterStep is not used here because the hero too is placed and stopped where the server
    // says; only the payment is the hero's alone.
    if (isHero(*a)) {
        payMp(skill);
        setFollowUp(*a, m.followUpV, m.followUpB);
    }
    a->setDirection(m.direction, 0);
    a->setPosition(m.x, m.y);
    a->stopAction(1);
    a->startEndCast(skill);
    setFrameDelay(*a, m.frameDelay);
}

void onTargetListCast(const TargetListCastRecord& m) {
    // The first entry is read just below, and an empty list has none.
    if (m.count == 0) return;
    cACTOR* caster = usable(m.caster);
    cACTOR* first = usable(m.entries[0].target);
    if (!caster || !first || !s_actorManager.checkActorAlive(caster)) return;
    const SkillRef skill{m.skillId, m.level};
    if (!weaponCheck(*caster, skill, false)) return;
    // This opcode puts an effect on the listed targets directly; the other form goes through
    // startSpecialCast with the five extra parameters.
    const bool wide = m.opcode == 0x129d;
    casterStep(*caster, skill, m.casterX, m.casterY);
    clearHitInfo(caster->m_hitInfo);
    caster->m_hitInfo.target = m.entries[0].target;
    uint16_t ids[kCastListMax];
    for (int k = 0; k < m.count; ++k) {
        const CastHitEntry& e = m.entries[k];
        // A missing target does not hold up the cast: it is asked for, and its id stays in the
        // list. The wide form asks for none beyond the first, which usable has already looked up.
        if (!wide && !getLiveActor(e.target) && e.target < kActorCount) s_actorManager.queueActorRequest(e.target);
        ids[k] = e.target;
        // The hit record holds 12 entries; the ids of a longer list still go to the effect.
        if (k < kHitTargets) caster->m_hitInfo.entries[k] = filledEntry(e);
    }
    if (wide) {
        caster->stopAction(1);
        // No start call receives the skill on this path, so it is stored on the caster by hand,
        // and the new effect is handed to keepCastSlot.
        caster->m_castSkill = skill;
        caster->keepCastSlot(s_skillEffectHooks.createEffectOnTargets(caster, getLiveActor(m.entries[0].target),
                                                                      skill, m.castParam, ids, m.count));
    } else {
        // The second and third values change places: 1, 2, 3, 4, 5 in the message arrive as 1, 3,
        // 2, 4, 5.
        const uint16_t params[5] = {m.params[0], m.params[2], m.params[1], m.params[3], m.params[4]};
        caster->startSpecialCast(m.entries[0].target, skill, m.castParam, ids, m.count, params);
    }
    setFrameDelay(*caster, m.frameDelay);
    if (!isHero(*caster)) return;
    // Only the line to the first target counts, however many are listed.
    lineCheck(*caster, first->m_iX, first->m_iY);
    if (!wide) setFollowUp(*caster, m.followUpV, m.followUpB);
}

// 0x7fff in the MP field says "unchanged" whichever type handles the message: taken as sent,
// it would give the hero 32767 MP.
void takeHeroMp(const HitResultsRecord& m) {
    if (m.heroMp != kMpUnchanged) setHeroMp(m.heroMp);
}

// Picks the decoder by the skill's effect type and takes the hero's MP afterwards. Types 49 and 53
// leave the MP alone.
void onHitResults(const HitResultsRecord& m) {
    if (m.noCaster) return;
    cACTOR* caster = usable(m.caster);
    if (!caster) return;
    const SkillRecord* r = SkillRef{m.skillId, m.level}.getRecord();
    // A plain message or an undefined skill gives -1, which matches no case and ends in
    // decodeAttackResult; unlike the cast handlers, this one can go on without a record.
    const int type = (m.plain || !r) ? -1 : r->effectType();
    const bool hero = isHero(*caster);
    switch (type) {
    case 17:
        caster->decodeMultiTargetResult(m);
        if (hero) takeHeroMp(m);
        return;
    case 19:
        caster->decodeChainResult(m);
        if (hero) takeHeroMp(m);
        return;
    case 49: caster->decodeEffectTargets(m); return;
    case 53: caster->decodeSplashResult(m); return;
    case 94:
    case 96:
        // The decoder has to stay on the left of the test: with hero first, the results of other
        // casters would not be decoded. The MP is taken only when the decoder reports success.
        if ((type == 94 ? caster->decodeContinuousResult(m) : caster->decodeContinuousResult2(m)) && hero)
            takeHeroMp(m);
        return;
    default: break;
    }
    caster->decodeAttackResult(m);
    // An undefined skill in a message that is not plain still updates the MP; only the plain flag
    // holds it back.
    if (!m.plain && hero) takeHeroMp(m);
}

void onImmediateHit(const ImmediateHitRecord& m) {
    cACTOR* caster = alive(m.caster);
    if (!caster) return;
    cACTOR* target = nullptr;
    // 0xffff means the cast has no target and goes on at the caster's own place. A target that is
    // named but absent ends the message instead.
    if (m.entry.target != 0xffff && !(target = usable(m.entry.target))) return;
    const SkillRef skill{m.skillId, m.level};
    if (!weaponCheck(*caster, skill, true)) return;
    // The message carries the resulting MP, so it is stored as the new value and payMp is not
    // called.
    if (isHero(*caster)) setHeroMp(m.heroMp);
    else caster->setPosition(m.casterX, m.casterY);
    caster->stopAction(1);
    const cACTOR& at = target ? *target : *caster;
    // The record needs no null test here, because weaponCheck succeeds only when the skill has
    // one.
    caster->startAction(at.m_iX, at.m_iY, static_cast<uint16_t>(skill.getRecord()->field(SkillField::castAction)), 0xffff);
    // The hit is applied at once and does not pass through the caster's pending hit record.
    if (target) target->applyHit(caster, skill, scaledEntry(m.entry), 0, 1, 0);
    caster->m_bActionHeld = 1;
}

void onTargetCast64(const TargetCast64Record& m) {
    cACTOR* caster = alive(m.caster);
    // The target is looked up only for a living caster, so a refused caster causes no request for
    // its target.
    cACTOR* target = caster ? usable(m.entry.target) : nullptr;
    if (!caster || !target) return;
    const SkillRef skill{m.skillId, m.skillId};
    if (!weaponCheck(*caster, skill, false)) return;
    if (isHero(*caster)) setHeroMp(m.heroMp);
    else caster->setPosition(m.casterX, m.casterY);
    caster->stopAction(1);
    HitEntry entry = scaledEntry(m.entry);
    entry.extra = 0;
    // Unlike in onImmediateHit, the hit waits in the caster's record, which must be filled before
    // the cast starts.
    fillPending(*caster, m.entry.target, entry);
    caster->startSkillCast(m.entry.target, skill, 0);
    caster->m_bActionHeld = 1;
    if (isHero(*caster)) lineCheck(*caster, target->m_iX, target->m_iY);
}

void onParamCast(const ParamCastRecord& m) {
    cACTOR* a = alive(m.actor);
    if (!a) return;
    const SkillRef skill{m.skillId, m.level};
    if (!weaponCheck(*a, skill, true)) return;
    casterStep(*a, skill, m.actorX, m.actorY);
    // casterStep stops only other casters, so this call is what stops the hero's action.
    a->stopAction(1);
    a->m_hitInfo.skill = a->m_castSkill = skill;
    // Opcode 0x11b4 places the effect at the given point; any other builds it around the caster,
    // which is why the line check below is limited to that opcode.
    a->keepCastSlot(m.opcode == 0x11b4
                        ? s_skillEffectHooks.createPointEffectWithValues(a, m.pointX, m.pointY, skill, m.paramA,
                                                                         m.paramB)
                        : s_skillEffectHooks.createSelfAreaEffect(a, skill, m.paramA, m.paramB));
    if (m.opcode == 0x11b4 && isHero(*a)) lineCheck(*a, m.pointX, m.pointY);
}

void onSkillMove(const SkillMoveRecord& m) {
    // usable is enough here, so a dead actor is not refused. The weapon check is strict: being
    // transformed does not excuse a misfit.
    cACTOR* a = usable(m.actor);
    if (!a || !weaponCheck(*a, SkillRef{m.skillId, m.level}, true)) return;
    a->startSkillMove(m.x, m.y, SkillRef{m.skillId, m.level}, m.movement, m.frame);
}

void onObjectSkill(const ObjectSkillRecord& m) {
    cACTOR* a = alive(m.actor);
    if (!a) return;
    const SkillRef skill{m.skillId, 1};
    if (!weaponCheck(*a, skill, false)) return;
    clearHitInfo(a->m_hitInfo);
    a->m_hitInfo.skill = skill;
    // The target field holds an object's id here, not an actor's.
    a->m_hitInfo.target = m.objectId;
    a->m_hitInfo.entries[0] = unscaledEntry(m.entry);
    // Both branches repeat what casterStep does; the hero's also clears state bit 0x40.
    if (isHero(*a)) {
        s_hero.m_stateBits &= static_cast<uint16_t>(~0x40u);
        payMp(skill);
    } else {
        a->setPosition(m.actorX, m.actorY);
        a->stopAction(1);
    }
    a->startObjectUse(m.objectId, m.objectKind, skill);
    setFrameDelay(*a, m.frameDelay);
}

void onSkillSprite(const SkillSpriteRecord& m) {
    // A nonzero value drops the whole message before any actor is looked up.
    if (m.mustBeZero != 0) return;
    cACTOR* a = usable(m.actor);
    if (!a) return;
    a->setPosition(m.x, m.y);
    a->stopAction(1);
    a->spawnSkillEffect(m.skillId);
    if (isHero(*a)) s_heroHooks.stopMove(1);
}

void onCasterEffectHit(const CasterEffectHitRecord& m) {
    cACTOR* caster = usable(m.caster);
    if (!caster) return;
    // The target is optional: when it is absent, the cast sprite and the hero's MP are still
    // handled.
    cACTOR* target = m.entry.target == 0xffff ? nullptr : usable(m.entry.target);
    const SkillRef skill{m.skillId, 10};
    const SkillRecord* r = skill.getRecord();
    if (!r) return;  // a hit needs its skill's record
    showCastSprite(*caster, *r);
    const uint16_t type = r->effectType();
    // Types below 58 and type 91 pass. Type 60, for example, needs the record flag, and without it
    // neither the hit nor the MP is taken. The cast sprite has already been shown by then.
    if (type >= 58 && type != 91 && !(r->u32(kSkillFlagsAt) & kLateTypeHits)) return;
    HitEntry entry = scaledEntry(m.entry);
    // The sent amounts are 64-bit; their sum can overflow, and an overflowing sum is not zero.
    int64_t sum = 0;
    // The flag tells whether the hit amounts to anything: 5 and -5 give 0, while an overflowing
    // pair gives 1 before the wrapped sum is looked at.
    entry.flags = __builtin_add_overflow(m.entry.first, m.entry.second, &sum) || sum != 0 ? 1 : 0;
    if (target) target->applyHit(caster, skill, entry, 0, 1, 0);
    if (isHero(*caster)) setHeroMp(m.heroMp);
}

void onRatioHit(const RatioHitRecord& m) {
    cACTOR* target = usable(m.entry.target);
    if (!target) return;
    // An attacker that is not live is passed on as null and, unlike the target, is not asked for.
    cACTOR* attacker = m.attacker < kActorCount ? getLiveActor(m.attacker) : nullptr;
    target->applyHit(attacker, SkillRef{m.skillId, 1}, unscaledEntry(m.entry), 0, 1, 0);
    // Set after the hit, so that the ratio the server reports is what stands.
    setHpFromRatio(*target, m.ratio);
}

void onDrain(const DrainRecord& m) {
    cACTOR* drained = usable(m.drained);
    cACTOR* receiver = usable(m.receiver);
    if (!drained || !receiver) return;
    const SkillRef skill{m.skillId, 10};
    // Without a record only the sprite is left out; the drain itself goes on.
    if (const SkillRecord* r = skill.getRecord()) showCastSprite(*receiver, *r);
    const HitEntry entry{0, toHundredths(m.second), m.second != 0 ? 1u : 0u, 0};
    // The drained actor is passed as its own attacker; the receiver only shows the amount.
    drained->applyHit(drained, skill, entry, 0, 1, 1);
    if (isHero(*drained)) setHeroMp(m.heroMp);
    // The shown amount comes in whole HP like the others: kept in hundredths, shown whole.
    receiver->showDamageNumber(0xffff, std::max<int64_t>(1, toHundredths(m.shownAmount) / 100), 1);
}

// ---- World actor messages ----

void onActorMark(const ActorMarkRecord& m) {
    cACTOR* a = usable(m.actorA);
    cACTOR* b = usable(m.actorB);
    if (!a || !b) return;
    // Replaces bits 8 to 10 of B's flags with the low three bits of the value and adds the given
    // bit. A value of 5 with 0x800 sets 0xd00.
    auto mark = [b](uint16_t value, uint32_t bit) {
        b->m_dwFlags = (b->m_dwFlags & ~0x700u) | ((uint32_t{value} & 7) << 8) | bit;
    };
    // The three cases share one value field but have separate bits. With flags 1 and 4 both bits
    // are set, while the field keeps valueB, written last.
    if (m.flags & 1) mark(m.valueA, 0x800);
    if (m.flags & 2) mark(m.valueA, 0x1000);
    if (m.flags & 4) mark(m.valueB, 0x2000);
    // The effect is kept in one of A's 20 slots (keepEffect), at the body's height.
    if (m.effect) a->spawnEffect(2, m.effect, 0xffff, 100, 100);
}

void onHeroLink(uint16_t actorA, uint16_t actorB) {
    // 0xffff as the first actor ends the link. The id and the carrier pointer change together here
    // and below, so that they name the same actor.
    if (actorA == 0xffff) {
        s_hero.m_leashActorId = 0xffff;
        s_pCarrierActor = nullptr;
        return;
    }
    cACTOR* b = usable(actorB);
    // Links between other actors are ignored; the first id must be the hero's own.
    if (!b || !sameKnownId(s_hero.m_actorIndex, actorA, kNoActor)) return;
    s_hero.m_leashActorId = actorB;
    s_pCarrierActor = b;
    if (s_pPlayerActor) s_pPlayerActor->setPosition(b->m_iX, b->m_iY);
    b->showLinkSprite();
}

void onActorStateWord(uint16_t id, uint32_t value) {
    cACTOR* a = usable(id);
    if (!a) return;
    // The word is the waiting state the table reads (0..6); others are refused.
    if (value > kActorParked) {
        writeLog("actor state word: %u for actor %u is not a state", value, id);
        return;
    }
    a->m_wState = static_cast<uint16_t>(value);
}

}  // namespace

// The handlers have internal linkage, so this table is how the message side reaches them; a new
// handler needs its line here.
void installCastServices() {
    CombatServices& s = s_combatServices;
    s.skillOnTarget = onSkillOnTarget;
    s.skillAtPoint = onSkillAtPoint;
    s.selfSkill = onSelfSkill;
    s.targetListCast = onTargetListCast;
    s.hitResults = onHitResults;
    s.immediateHit = onImmediateHit;
    s.targetCast64 = onTargetCast64;
    s.paramCast = onParamCast;
    s.skillMove = onSkillMove;
    s.objectSkill = onObjectSkill;
    s.skillSprite = onSkillSprite;
    s.casterEffectHit = onCasterEffectHit;
    s.ratioHit = onRatioHit;
    s.drain = onDrain;
    s.actorMark = onActorMark;
    s.heroLink = onHeroLink;
    s.actorStateWord = onActorStateWord;
}
