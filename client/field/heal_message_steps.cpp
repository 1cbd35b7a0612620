// What the field does with the server's heals and skill marks: HP raised or set with its
// number, the hero's share of a heal, the skill sprites and sounds shown on actors, the
// result list's sprite, the carried skill object and the end of a skill effect. An actor a
// message names that is not there is asked for again and the message skips it.
#include <algorithm>

#include "client/field/form_panel_hooks.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/heal_effects.h"
#include "client/field/hero_hooks.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/heal_messages.h"
#include "client/state/hero.h"
#include "engine/sound/sound_fx.h"

namespace {

// These are positions within a skill record, read through its u16 and u32.
constexpr int kImmediateHealFlagsAt = 1680;
constexpr uint32_t kImmediateHeal = 0x1000000;
constexpr int kSizePercentAt = 1564;
constexpr int kHealEffectAt = 1590;
constexpr int kHealAnchorAt = 1592;
constexpr int kTransformAnchorAt = 1616;
// The chosen sprite's kind is the actor's status-sprite type; kind 2 alone has a size.
constexpr int kHitSpriteType = 1, kSizedSpriteType = 2, kCastSpriteType = 4, kLastSpriteType = 7;
// However many actors one multi-heal names, at most this many heal sounds start.
constexpr int kHealSoundsMax = 3;

using cast_checks::alive;
using cast_checks::usable;

// Compares addresses, so with no hero actor set the answer is false for every actor.
bool isPlayer(const cACTOR& a) { return &a == s_pPlayerActor; }

// A skill a message names must be a defined one.
const SkillRecord* definedSkill(uint16_t id) { return SkillRef{id, 1}.getRecord(); }

// Amounts are computed in 64 bits; one past the 32-bit range stops at its end instead of wrapping
// round.
int32_t clampHp(int64_t hp) { return static_cast<int32_t>(std::clamp<int64_t>(hp, INT32_MIN, INT32_MAX)); }

// Kinds 0 to 5 match the player of the same number, 6 and 7 go to the selected players, and any
// other kind is silent.
void playKind(const SkillRecord& r, int kind) {
    const uint8_t* block = r.b + kSkillSoundBlock;
    switch (kind) {
    case 0: s_soundFx.PlayKind0(block); break;
    case 1: s_soundFx.PlayKind1(block); break;
    case 2: s_soundFx.PlayKind2(block); break;
    case 3: s_soundFx.PlayKind3(block); break;
    case 4: s_soundFx.PlayKind4(block); break;
    case 5: s_soundFx.PlayKind5(block); break;
    case 6: s_soundFx.PlaySelectedKind2(block); break;
    case 7: s_soundFx.PlaySelectedKind(block); break;
    default: break;
    }
}

// The sprite of a record word with the anchor word beside it.
void showRecordSprite(cACTOR& a, const SkillRecord& r, int spriteAt, int anchorAt, int percent = 100) {
    // The percent is passed for both sizes, so the sprite keeps its proportions.
    a.spawnEffect(r.u16(anchorAt), r.u16(spriteAt), 0xffff, percent, percent);
}

void onHpGain(const HpGainRecord& m) {
    cACTOR* a = alive(m.actor);
    if (!a) return;
    // The server sends whole HP; the actor and the hero keep hundredths.
    const int64_t amount = toHundredths(m.amount);
    // The actor shows the heal, and for the hero the same amount also goes to the hero's own
    // queue, cut to 32 bits there.
    a->showHeal(amount);
    if (isPlayer(*a)) s_heroHooks.queueHeal(clampHp(amount));
}

void onSkillHeal(const SkillHealRecord& m) {
    if (!definedSkill(m.skillId)) return;
    cACTOR* a = usable(m.actor);
    if (!a) return;
    // The amount is passed on as it came, without the scaling by 100 that the multi-heal does.
    a->heal(m.skillId, m.amount);
    if (isPlayer(*a)) s_heroHooks.applyHeal(m.skillId, m.amount);
}

void onMultiHeal(const MultiHealRecord& m) {
    const SkillRecord* r = definedSkill(m.skillId);
    for (int i = 0; i < m.count; ++i) {
        // The sound goes by position in the list, so one of the first three entries plays it even
        // if its actor is not there. An undefined skill only silences the list; the heals still go
        // through.
        if (r && i < kHealSoundsMax) s_soundFx.PlayKind2(r->b + kSkillSoundBlock);
        if (cACTOR* a = usable(m.entries[i].actor)) a->heal(m.skillId, int64_t{m.entries[i].amount} * 100);
    }
}

void onHealWithHp(const HealWithHpRecord& m) {
    const SkillRecord* r = definedSkill(m.skillId);
    if (!r) return;
    cACTOR* a = usable(m.actor);
    if (!a) return;
    // The skill's flag decides whether the heal joins the HP now or, for the hero, goes through
    // the heal queue.
    const bool atOnce = (r->u32(kImmediateHealFlagsAt) & kImmediateHeal) != 0;
    const int64_t heal = int64_t{m.heal} * 100;
    if (isPlayer(*a)) {
        if (atOnce) {
            // The message's HP is already in hundredths while the heal is whole: HP 5000 and a
            // heal of 30 give 5000 + 3000 = 8000, or the hero's maximum if that is lower.
            setPlayerHp(clampHp(std::min<int64_t>(int64_t{m.hp} + heal, s_hero.getMaxHP())));
        } else {
            // The HP is set without the heal, which the queue receives separately.
            setPlayerHp(m.hp);
            s_heroHooks.queueHeal(clampHp(heal));
        }
    } else {
        // The HP must be set first, as setting it afterwards would overwrite the added heal. For
        // other actors a heal that is not immediate appears only as the number.
        a->setHP(m.hp);
        if (atOnce) a->addHP(heal);
    }
    // The number shown is the whole heal, not the hundredths.
    a->showDamageNumber(r->u16(kHealEffectAt), m.heal, r->u16(kHealAnchorAt));
}

void onHpRatio(const HpRatioRecord& m) {
    cACTOR* a = usable(m.actor);
    if (!a) return;
    setHpFromRatio(*a, m.ratio);
    a->showDamageNumber(static_cast<uint16_t>(combatHeaderEffect(kHealNumberSlot)), m.number, 1);
}

void onHpRatioPopup(const HpRatioPopupRecord& m) {
    cACTOR* a = usable(m.actor);
    if (!a) return;
    setHpFromRatio(*a, m.ratio);
    // The ratio is applied before this check, so an unknown kind still updates the HP and only
    // loses its popup. The check also keeps the index inside the slot table: kind 2 takes slot 30,
    // kind 4 stops here.
    if (m.popupKind >= kHpPopupKinds) return;
    const uint16_t sprite = static_cast<uint16_t>(combatHeaderEffect(kHpPopupSlots[m.popupKind]));
    a->showNumberPopup(sprite, m.first, m.second, 0, 0xffff);
}

void onSkillSpriteFrom(const SkillSpriteFromRecord& m) {
    if (!definedSkill(m.skillId)) return;
    cACTOR* source = usable(m.source);
    cACTOR* a = usable(m.actor);
    // Both actors must be there before anything changes, the hero's MP included.
    if (!source || !a) return;
    // The MP belongs to the source of the skill, while the sprite goes on the other actor. It
    // arrives whole and is kept in hundredths: 45 becomes 4500.
    if (isPlayer(*source)) s_hero.m_mp = int32_t{m.heroMp} * 100;
    a->spawnSkillEffect(m.skillId);
}

void onSkillSpriteSound(const ActorSkillRecord& m) {
    if (!definedSkill(m.skillId)) return;
    if (cACTOR* a = usable(m.actor)) a->playSkillHit(m.skillId);
}

void onSkillHitSprite(const ActorSkillRecord& m) {
    const SkillRecord* r = definedSkill(m.skillId);
    if (!r) return;
    cACTOR* a = usable(m.actor);
    if (!a) return;
    cast_checks::showHitSpriteOrMiss(*a, *r);
}

void onChosenSkillSprite(const ChosenSkillSpriteRecord& m) {
    const SkillRecord* r = definedSkill(m.skillId);
    if (!r) return;
    cACTOR* a = usable(m.actor);
    if (!a) return;
    // Kinds run from 1 to 7; 0 and anything above 7 show and play nothing.
    if (m.kind < kHitSpriteType || m.kind > kLastSpriteType) return;
    // Only kinds 1 and 4 bring a sound from here, with sound kinds 2 and 0.
    if (m.kind == kHitSpriteType) playKind(*r, 2);
    if (m.kind == kCastSpriteType) playKind(*r, 0);
    if (m.kind != kSizedSpriteType) {
        a->spawnStatusEffectByType(m.skillId, m.kind);
        return;
    }
    // A size of 0 in the record means none was given and becomes 100 percent, the plain size.
    const int percent = r->u16(kSizePercentAt) ? r->u16(kSizePercentAt) : 100;
    showRecordSprite(*a, *r, kSkillTransformSprite, kTransformAnchorAt, percent);
}

void onSkillSound(const SkillSoundRecord& m) {
    if (const SkillRecord* r = definedSkill(m.skillId)) playKind(*r, m.kind);
}

void onSkillResultList(const SkillResultListRecord& m) {
    const SkillRecord* r = definedSkill(m.skillId);
    if (!r) return;
    // The list opens even when there is no hero actor to carry the sprite; without a hook only the
    // sprite shows.
    if (s_formPanelHooks.openMapTravelList) s_formPanelHooks.openMapTravelList(m.entries, m.count);
    if (s_pPlayerActor) s_pPlayerActor->spawnSkillEffect(m.skillId);
}

void onPendingSkill(const PendingSkillRecord& m) {
    // The pending skill handlers look the actor up with alive, where most of the others use
    // usable.
    if (cACTOR* a = alive(m.actor)) a->setPendingSkill(m.value);
}

void onPendingSkillCleared(const PendingSkillRecord& m) {
    if (cACTOR* a = alive(m.actor)) a->clearAttachSprite();
}

void onSkillEnd(const SkillEndRecord& m) {
    // The actor gets the address of the message record itself, not a copy.
    if (cACTOR* a = usable(m.actor)) a->endSkillEffect(&m);
}

}  // namespace

// Fills only the heal and skill mark entries of the shared service table and leaves the rest
// untouched, so it can run in any order with installers of other entries. Running it again stores
// the same functions.
void installHealServices() {
    CombatServices& s = s_combatServices;
    s.hpGain = onHpGain;
    s.skillHeal = onSkillHeal;
    s.multiHeal = onMultiHeal;
    s.healWithHp = onHealWithHp;
    s.hpRatio = onHpRatio;
    s.hpRatioPopup = onHpRatioPopup;
    s.skillSpriteFrom = onSkillSpriteFrom;
    s.skillSpriteSound = onSkillSpriteSound;
    s.skillHitSprite = onSkillHitSprite;
    s.chosenSkillSprite = onChosenSkillSprite;
    s.skillSound = onSkillSound;
    s.skillResultList = onSkillResultList;
    s.pendingSkill = onPendingSkill;
    s.pendingSkillCleared = onPendingSkillCleared;
    s.skillEnd = onSkillEnd;
}
