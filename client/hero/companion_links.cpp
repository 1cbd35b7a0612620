// The decoded companion, summon, ride, unit-release and title-skill messages into the
// hero's steps.
#include <algorithm>

#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_effects.h"
#include "client/field/skill_effect_hooks.h"
#include "client/hero/companions.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint16_t kFillingTitle = 5;
constexpr int kTitleSoundActors = 3;

// The skill a title shows when the server names it. No word of the title record is known to
// hold one, so every title shows none (0xffff).
uint16_t titleSkill(uint16_t title) {
    (void)title;
    return 0xffff;
}

void showTitleSkill(const CompanionMessage& m) {
    const SkillRef skill{titleSkill(m.title), 1};
    // Without a skill the record stays null, which skips the effect and the sound; the refill
    // further down does not depend on it.
    const SkillRecord* record = skill.id == 0xffff ? nullptr : skill.getRecord();
    for (uint16_t i = 0; i < m.count; ++i) {
        cACTOR* a = cast_checks::usable(readU16LE(m.actors + 2 * i));
        if (!a) continue;
        if (record) {
            s_skillEffectHooks.createSelfEffect(a, skill);
            // The limit goes by the place in the message, so an unusable actor among the first
            // three uses up one of the sounds.
            if (i < kTitleSoundActors) s_soundFx.PlayKind2(record->b + kSkillSoundBlock);
        }
        if (m.title != kFillingTitle) continue;
        if (a == s_pPlayerActor) {
            // The hero's own hit points and mana are filled from the hero's record; another actor
            // gets only hit points, up to the maximum its actor record holds.
            setPlayerHp(s_hero.getMaxHP());
            s_hero.m_mp = s_hero.getMaxMP();
        } else {
            a->setHP(a->m_iMaxHP);
        }
    }
}

void releaseUnit(uint16_t flags) {
    // 0xffff means that no unit is controlled; the message then changes nothing, not even the
    // pending skill.
    if (s_hero.m_controlledUnit == 0xffff) return;
    s_hero.releaseControlledUnit();
    // Bit 0 of the flags also drops the skill slot that was waiting to be used.
    if (flags & 1) s_hero.m_pendingSkillSlot = 0xffff;
}

}  // namespace

// Each opcode uses only some of the message's fields, so a case must read just those its own
// message fills. An opcode without a case is ignored.
void applyCompanionMessage(const CompanionMessage& m) {
    CHero& h = s_hero;
    switch (m.opcode) {
    case 0x1226:
        h.onCompanionSpawn(m.row, m.block, m.actor, m.values, m.valueC, m.notice);
        break;
    case 0x1227:
        h.onCompanionState(m.row, m.state, static_cast<uint16_t>(m.valueA), static_cast<uint16_t>(m.valueB), m.owner);
        break;
    case 0x1228:
        h.onUnitStatus(m.row, m.hpPercent, m.maxHp, m.values, m.valueC, m.isSummon);
        break;
    case 0x1229: h.onCompanionFollow(m.row); break;
    case 0x122b: h.onCompanionGone(m.row); break;
    case 0x122d: h.onCompanionValues(m.row, m.value, m.valueC); break;
    case 0x1230: h.onCompanionName(m.row, m.block, m.isPet, m.itemSlot); break;
    case 0x1231: h.onSummonSlot(m.row, m.actor, m.flags, m.grade, m.kind); break;
    case 0x1232: h.onCompanionRelease(m.row, m.isPet, m.announce); break;
    case 0x1233: h.onRide(m.mount, m.rideMode, m.x, m.y); break;
    case 0x1239: releaseUnit(static_cast<uint16_t>(m.flags)); break;
    case 0x1287: showTitleSkill(m); break;
    default: break;
    }
}

// Decoded messages reach the hero's steps through this pointer, so it has to be set before the
// first of them arrives.
void installCompanionServices() { s_companionServices.apply = applyCompanionMessage; }
