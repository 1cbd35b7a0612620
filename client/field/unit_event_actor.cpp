// Unit events 0..19: something happens to the actor p0 names (p1..p5 are its arguments).
#include <algorithm>
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_effects.h"
#include "client/field/hero_hooks.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/unit_event.h"
#include "client/field/unit_event_effects.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint32_t kSkillIdLimit = 4096;
constexpr int kSkillEffectSprite = 1578;   // u16, 0xffff: none
constexpr int kSkillEffectAnchor = 1580;   // u16
constexpr int kSkillFlags = 1680;          // u32
constexpr uint32_t kSkillFlagEventSound = 1u << 30;
constexpr uint32_t kTransformedBit = 0x8;             // status word 3
constexpr uint32_t kMirrorImagesBit = 0x20000000;     // status word 2
constexpr uint32_t kFightsWithPlayerFlag = 0x40;      // m_dwFlags
constexpr int kHpShareScale = 10000;
constexpr int kAnchorRandom = 0, kAnchorFeet = 1, kAnchorUpper = 2;

uint16_t slotEffect(int slot) { return static_cast<uint16_t>(combatHeaderEffect(slot)); }

const SkillRecord* skillRecord(uint32_t id) {
    if (id >= kSkillIdLimit) return nullptr;
    return SkillRef{static_cast<uint16_t>(id), 0}.getRecord();
}

void showSkillEffect(cACTOR& a, uint32_t skillId) {
    const SkillRecord* r = skillRecord(skillId);
    if (!r || r->u16(kSkillEffectSprite) == 0xffff) return;
    a.spawnEffect(r->u16(kSkillEffectAnchor), r->u16(kSkillEffectSprite), 0, 100, 100);
    if (r->u32(kSkillFlags) & kSkillFlagEventSound) s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
}

// The hero's level shift is the timed part of its level entry (value, seconds), which the
// effective level adds to the record's level. With p3 the first five stat entries of the
// block (Strength, Agility, Health, Knowledge, Wisdom) take the same pair, or, for a shift of
// 0, lose what they had below 0.
void shiftHeroLevel(const UnitEventRecord& e) {
    const auto value = static_cast<int16_t>(e.p[1] & 0xffff), seconds = static_cast<int16_t>(e.p[2] & 0xffff);
    s_hero.m_modLevel.timed = value;
    s_hero.m_modLevel.timeLeft = seconds;
    if (e.p[3]) {
        for (int i = kGrowStrength; i <= kGrowWisdom; ++i) {
            StatModifier& entry = s_hero.m_modStats[i];
            if (value) {
                entry.timed = value;
                entry.timeLeft = seconds;
            } else if (entry.timed < 0) {
                entry.timed = 0;
            }
        }
    }
    if (s_netServices.recomputeHeroStats) s_netServices.recomputeHeroStats();
}

void changeLevel(cACTOR& a, const UnitEventRecord& e) {
    if (&a == s_pPlayerActor) {
        shiftHeroLevel(e);
    } else {
        a.m_wLevel = static_cast<uint16_t>(e.p[4] & 0xffff);
    }
    if (static_cast<int32_t>(e.p[1]) < 0 && e.p[5] == 0)
        a.spawnEffect(kAnchorUpper, slotEffect(kLevelDownSlot), 0, 100, 100);
}

void transform(cACTOR& a, const UnitEventRecord& e) {
    a.m_dwStatus[3] |= kTransformedBit;
    a.m_wTransformSkill = static_cast<uint16_t>(e.p[1]);
    const SkillRecord* r = skillRecord(e.p[1]);
    if (r && e.subCode == 4) s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
    if (r && e.subCode == 5) s_soundFx.PlayKind1(r->b + kSkillSoundBlock);
    static constexpr int kModes[3] = {0, 2, 1};
    a.startTransformAnimation(kModes[e.subCode - 4]);
}

void attach(cACTOR& a, const UnitEventRecord& e) {
    a.m_wPassenger = static_cast<uint16_t>(e.p[1]);
    if (cACTOR* passenger = unitEventActor(e.p[1])) passenger->m_wLeader = a.m_wId;
}

// The subject's HP become its share p4 (of 10000) of the maximum before the hit lands, so
// the hit's own bar change starts from what the server counted.
void hitWithShare(cACTOR& a, const UnitEventRecord& e) {
    cACTOR* attacker = unitEventActor(e.p[1]);
    const int64_t hp = int64_t{e.p[4]} * a.m_iMaxHP / kHpShareScale;
    a.setHP(static_cast<int32_t>(std::clamp<int64_t>(hp, 1, INT32_MAX)));
    const int64_t healed = int64_t{e.p[2]} * 100;
    const HitEntry entry{0, healed, kHitLanded, 0};
    a.applyHit(attacker, SkillRef{static_cast<uint16_t>(e.p[3]), 1}, entry, 0, 1, 0);
    if (!attacker) return;
    attacker->showDamageNumber(slotEffect(kHealNumberSlot), e.p[2], kAnchorFeet);
    attacker->addHP(healed);
}

void splitHit(cACTOR& a, const UnitEventRecord& e) {
    const HitEntry entry{int64_t{e.p[1]} * 100, int64_t{e.p[2]} * 100, kHitLanded, 0};
    a.applySplitHit(entry, static_cast<int>(e.p[3]), static_cast<uint16_t>(e.p[4]), static_cast<int>(e.p[5]));
}

void holdPose(cACTOR& a, const UnitEventRecord& e) {
    const int x = static_cast<int>(e.p[1]), y = static_cast<int>(e.p[2]);
    a.setPosition(x, y);
    a.stopAction(0);
    a.startAction(x, y, static_cast<int>(e.p[3]), a.m_iAngle);
    a.setDirection(static_cast<int>(e.p[4]), 1);
    a.m_bActionHeld = 1;
    a.m_iFrameSpeed = cast_checks::frameSpeedShown(e.p[5]);
}

// Any actor's pet acts; its voice and the second one are the hero's, for its own actor only.
void miniPetAct(cACTOR& a, const UnitEventRecord& e) {
    a.playMiniPetVoice(e.p[3] != 0 ? 1 : 0);
    if (&a != s_pPlayerActor) return;
    if (e.p[1] != 0) s_heroHooks.playMiniPetSound(e.p[2] != 0 ? 5 : 4, static_cast<int>(e.p[3]), 0);
}

}  // namespace

void runActorUnitEvent(cACTOR& a, const UnitEventRecord& e) {
    switch (e.subCode) {
    case 0: showSkillEffect(a, e.p[1]); break;
    case 1: changeLevel(a, e); break;
    case 2: a.showNumberPopup(slotEffect(kExperienceSlot), 0, e.p[1], kAnchorRandom, 0xffff); break;
    case 3:
        if (const SkillRecord* r = skillRecord(e.p[1])) s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
        s_skillEffectHooks.createEffect46(&a, e.p[2], e.p[3], SkillRef{static_cast<uint16_t>(e.p[1]), 10});
        break;
    case 4:
    case 5:
    case 6: transform(a, e); break;
    case 7: attach(a, e); break;
    case 8:
        a.m_wMirrorImages = static_cast<uint16_t>(e.p[1]);
        if (e.p[1]) a.m_dwStatus[2] |= kMirrorImagesBit;
        else a.m_dwStatus[2] &= ~kMirrorImagesBit;
        break;
    case 10: a.refill(static_cast<int>(e.p[1])); break;
    case 11: a.startRevivalAura(); break;
    case 13: a.spawnEffect(kAnchorFeet, slotEffect(kCarrySlot), 0, 100, 100); break;
    case 14: hitWithShare(a, e); break;
    case 15: splitHit(a, e); break;
    case 16:
        if (e.p[1] & 1) a.m_dwFlags |= kFightsWithPlayerFlag;
        else a.m_dwFlags &= ~kFightsWithPlayerFlag;
        break;
    case 17: holdPose(a, e); break;
    case 18: a.setScriptedPose(static_cast<uint16_t>(e.p[1])); break;
    case 19: miniPetAct(a, e); break;
    default: break;  // 9 and 12 do nothing
    }
}
