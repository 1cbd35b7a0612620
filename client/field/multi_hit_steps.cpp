// What the field does with the server's multi-hit attacks and the hits it hands to skill
// effects: the units looked up (an unknown one is asked for again), the weapon check, the
// totals split over the hits, queued attacks, guardian posts, drains toward another unit and
// a skill's sprites on many units.
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/guardian_posts.h"
#include "client/field/multi_hit_split.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/multi_hit_messages.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound_fx.h"

namespace {

using cast_checks::alive;
using cast_checks::casterStep;
using cast_checks::isHero;
using cast_checks::lineCheck;
using cast_checks::setFrameDelay;
using cast_checks::setHeroMp;
using cast_checks::usable;
using cast_checks::weaponCheck;

constexpr uint16_t kRemovePost = 0xffff;
constexpr int kLinkKindAt = 1708;
constexpr uint32_t kLinkKindMask = 0x1f000;  // bits 12-16
constexpr uint32_t kLinkedSkill = 0x18000;
constexpr int kVariantSpriteAt = 1578, kVariantAnchorAt = 1580;
constexpr int kSpriteSoundFlagsAt = 1680;
constexpr uint32_t kSpriteSound = 0x40000000;
constexpr int kSpriteSoundTargets = 3;
constexpr int kCasterSpriteAt = 1620, kCasterAnchorAt = 1622;

bool isHeroId(uint16_t id) { return sameKnownId(s_hero.m_actorIndex, id, kNoActor); }

// 0x112f: the split hits wait in the caster's pending hit for its own hit frame.
void onMultiHitOnTarget(const MultiHitRecord& m) {
    cACTOR* caster = usable(m.caster);
    cACTOR* target = usable(m.target);
    if (!caster || !target || !s_actorManager.checkActorAlive(caster)) return;
    const SkillRef skill{m.skillId, m.level};
    clearHitInfo(caster->m_hitInfo);
    caster->m_hitInfo.skill = skill;
    caster->m_hitInfo.target = m.target;
    if (!weaponCheck(*caster, skill, false)) return;
    splitMultiHit(*caster, m.counts, true, nullptr);
    casterStep(*caster, skill, m.casterX, m.casterY);
    caster->startSkillCast(m.target, caster->m_hitInfo.skill, 0xffff);
    setFrameDelay(*caster, m.value);
    if (isHero(*caster)) lineCheck(*caster, target->m_iX, target->m_iY);
}

// 0x11ad and 0x11ae: caster and target both needed.
void onRepeatedHit(const MultiHitRecord& m) {
    cACTOR* caster = usable(m.caster);
    cACTOR* target = usable(m.target);
    if (!caster || !target || !s_actorManager.checkActorAlive(caster)) return;
    if (!weaponCheck(*caster, SkillRef{m.skillId, m.level}, false)) return;
    if (m.opcode == 0x11ae) {
        caster->startMultiHitCast3(m);
        return;
    }
    caster->startMultiHitCast(m);
    if (isHero(*caster)) lineCheck(*caster, target->m_iX, target->m_iY);
}

// 0x1188: only the effect types that aim at the target need it.
void onTypedRepeatedHit(const MultiHitRecord& m) {
    cACTOR* caster = alive(m.caster);
    if (!caster) return;
    const SkillRef skill{m.skillId, m.level};
    const SkillRecord* r = skill.getRecord();
    const uint16_t type = r ? r->effectType() : 0;
    const bool aimed = type == 2 || type == 22 || type == 27;
    cACTOR* target = aimed ? usable(m.target) : getLiveActor(m.target);
    if (aimed && !target) return;
    if (!weaponCheck(*caster, skill, false)) return;
    caster->startMultiHitCast2(m);
    if (isHero(*caster) && target) lineCheck(*caster, target->m_iX, target->m_iY);
}

void onMultiHit(const MultiHitRecord& m) {
    switch (m.opcode) {
    case 0x112f: onMultiHitOnTarget(m); return;
    case 0x1188: onTypedRepeatedHit(m); return;
    default: onRepeatedHit(m); return;
    }
}

// 0x1271: the hits are split now and land one by one from the hit unit's tick.
void onQueuedAttack(const QueuedAttackRecord& m) {
    cACTOR* hit = usable(m.hitActor);
    if (!hit || m.counts.hits == 0) return;
    HitEntry entries[kHitTargets];
    for (HitEntry& e : entries) e = {0, 0, kHitNoResult, 0};
    // Counts that do not fit the hits queue nothing: there is no hit to deliver.
    if (!splitMultiHit(*hit, m.counts, true, entries)) return;
    hit->addDelayedHits(m.value, m.counts.hits, m.attacker, m.delay, entries);
}

void onGuardianPost(const GuardianPostRecord& m) {
    if (m.kind == kRemovePost) {
        s_guardianPosts.remove(m.key);
        return;
    }
    s_guardianPosts.set(m.x, m.y, m.kind, m.key);
    if (m.count == 0) return;
    {
        InstantLogScope trace;
        writeInstantLog("ReceiveGuardianPost %d", static_cast<int>(m.announced));
        const SkillRef skill{m.skillId, m.level};
        for (int k = 0; k < m.count; ++k) {
            cACTOR* target = usable(m.entries[k].target);
            if (!target) continue;
            // The post's strike flies from the post to the target without an owner.
            const HitEntry hit = scaledEntry(m.entries[k]);
            s_skillEffectHooks.launchHitEffect(nullptr, target, m.x, m.y, &hit, skill);
        }
    }
    if (!m.noOwner && isHeroId(m.owner)) setHeroMp(m.heroMp);
}

void onLinkedHit(const LinkedHitRecord& m) {
    cACTOR* caster = alive(m.caster);
    cACTOR* target = caster ? usable(m.entry.target) : nullptr;
    if (!target) return;
    const SkillRecord* r = SkillRef{m.skillId, 1}.getRecord();
    if (r && m.skillId != caster->m_wAttachSprite && (r->u32(kLinkKindAt) & kLinkKindMask) == kLinkedSkill)
        caster->setPendingSkill(m.skillId);
    s_skillEffectHooks.createEffect39(caster, target, scaledEntry(m.entry), m.skillId, m.mode);
}

void onAmountEffect(const AmountEffectRecord& m) {
    cACTOR* actor = usable(m.actor);
    if (!actor) return;
    // The effect keeps its amounts in u32 words: a larger amount is held at the word's
    // maximum, never wrapped into a small one.
    s_skillEffectHooks.createFallingEffect(actor, SkillRef{m.skillId, 10}, clampToU32(toHundredths(m.first)),
                                           clampToU32(toHundredths(m.second)), m.value);
}

// 0x126d and 0x129a: only a running effect of that skill takes the hit.
void onEffectHit(const EffectHitRecord& m) {
    if (m.owner >= kActorCount || m.target >= kActorCount) return;
    SkillEffect* running = s_actors[m.owner].getSkillEffectSlot();
    if (!running || s_skillEffectHooks.skillOf(*running) != m.skillId) return;
    // A free slot has no body to aim at or to hit: such a shot is not fired.
    cACTOR* target = getLiveActor(m.target);
    if (!target) return;
    s_skillEffectHooks.fireChannelShot(*running, target, m.first, m.second, m.value);
}

void onPairEffect(const PairEffectRecord& m) {
    cACTOR* caster = alive(m.caster);
    if (!caster || !usable(m.target)) return;
    s_skillEffectHooks.createHitSeries(caster, usable(m.target), m.amount, m.count, m.step, m.skillId, m.percent);
    if (isHero(*caster)) setHeroMp(m.heroMp);
}

void onDrainTo(const DrainToRecord& m) {
    cACTOR* loser = usable(m.loser);
    cACTOR* receiver = loser ? alive(m.receiver) : nullptr;
    if (!receiver) return;
    loser->showDrain(*receiver, toHundredths(m.amount), 100, m.big);
}

void onSkillSprites(const SkillSpritesRecord& m) {
    const SkillRecord* r = SkillRef{m.skillId, 1}.getRecord();
    for (int k = m.count - 1; r && k >= 0; --k) {
        cACTOR* t = usable(m.targets[k] & 0xfff);
        if (!t) continue;
        if ((m.targets[k] >> 12) & 1) {
            const uint16_t sprite = r->u16(kVariantSpriteAt);
            if (sprite != kNoEffect) t->spawnEffect(r->u16(kVariantAnchorAt), sprite, 0xffff, 100, 100);
        } else {
            cast_checks::showHitSpriteOrMiss(*t, *r);
        }
        if (k < kSpriteSoundTargets && (r->u32(kSpriteSoundFlagsAt) & kSpriteSound))
            s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
    }
    if (m.caster < kActorCount && getLiveActor(m.caster) && isHeroId(m.caster)) setHeroMp(m.heroMp);
}

void onCastSprites(const CastSpritesRecord& m) {
    const SkillRecord* r = SkillRef{m.skillId, 1}.getRecord();
    if (r) {
        if (randomInt(10) == 0) s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
        s_soundFx.PlayKind2(r->b + kSkillSoundBlock);
    }
    cACTOR* caster = alive(m.caster);
    if (!caster) return;
    if (m.selector != 0) {
        for (int k = 0; k < m.count; ++k)
            if (cACTOR* t = usable(m.targets[k])) t->spawnStatusEffectByType(m.skillId, m.selector);
    }
    caster->spawnTimedSkillEffect(m.skillId);
    if (r && r->u16(kCasterSpriteAt) != kNoEffect)
        caster->spawnEffect(r->u16(kCasterAnchorAt), r->u16(kCasterSpriteAt), 0xffff, 100, 100);
}

}  // namespace

void installMultiHitServices() {
    CombatServices& s = s_combatServices;
    s.multiHit = onMultiHit;
    s.queuedAttack = onQueuedAttack;
    s.guardianPost = onGuardianPost;
    s.linkedHit = onLinkedHit;
    s.amountEffect = onAmountEffect;
    s.effectHit = onEffectHit;
    s.pairEffect = onPairEffect;
    s.drainTo = onDrainTo;
    s.skillSprites = onSkillSprites;
    s.castSprites = onCastSprites;
}
