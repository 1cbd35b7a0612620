// The actor's side of a skill cast and of a skill's hit results: the caster readied, the
// results kept until the skill's effect or the caster's hit frame delivers them.
#include <algorithm>

#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/actor_manager.h"
#include "client/field/cast_checks.h"
#include "client/field/hero_hooks.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_effects.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr int kSkillCastFlagsAt = 410;
constexpr uint16_t kNoGuardReaction = 0x4;
constexpr uint16_t kObjectHit = 0xfffb;
constexpr uint16_t kChestHit = 0xfffa;
constexpr uint16_t kOwnHitFrame = 0xfffe;

uint16_t skillAction(const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    return r ? static_cast<uint16_t>(r->field(SkillField::castAction)) : 0xffff;
}

// The caster plays the skill's action toward (x, y) where no effect plays it. Starting an
// action cancels a running cast, so this cast is recorded after it: the guard reaction asks
// the cast skill while the action plays.
void playCastAction(cACTOR& a, int x, int y, const SkillRef& skill) {
    a.startAction(x, y, skillAction(skill), 0xffff);
    a.m_castSkill = skill;
}

constexpr int kEffectDataSize = 100;
constexpr int kHitRecordBytes = 32;
// The release strike holds three records in its data; the dash two, since the creating call
// puts its record count in the 41st word, inside a third record.
constexpr int kReleaseRecords = 3;
constexpr int kDashRecords = 2;
constexpr int kEffectSpecialType = 91;

// The hit records of a result message as the effects keep them: u16 actor id, the two
// amounts as sent (whole values) at 8 and 16, the flags at 24.
int packHitRecords(const HitResultsRecord& msg, uint8_t* out, int maxRecords) {
    const int n = std::min<int>(msg.count, maxRecords);
    for (int k = 0; k < n; ++k) {
        uint8_t* r = out + kHitRecordBytes * k;
        const CastHitEntry& e = msg.entries[k];
        writeU16LE(r, e.target);
        writeU64LE(r + 8, static_cast<uint64_t>(e.first));
        writeU64LE(r + 16, static_cast<uint64_t>(e.second));
        writeU32LE(r + 24, e.flags);
    }
    return n;
}

}  // namespace

uint16_t cACTOR::keepCastSlot(uint16_t slot) {
    m_wPendingHit = slot;
    if (this == s_pPlayerActor) {
        s_heroHooks.consumeSkillItems(m_castSkill);
    } else if (slot == kNoPendingHit) {
        s_actorManager.queueActorRequest(m_wId);
    }
    return slot;
}

uint16_t cACTOR::startSkillCast(uint16_t target, const SkillRef& skill, uint16_t extra) {
    stopAction(1);
    m_castSkill = skill;
    m_castTarget[0] = target;
    if (!skill.getRecord()) return keepCastSlot(kNoPendingHit);
    cACTOR* t = getLiveActor(target);
    // The stored hit is this cast's: a cast without an effect object delivers it at the
    // caster's own hit frame, and that hit must show the skill it came from.
    m_hitInfo.skill = skill;
    // The effect's slot is kept (a cast without an effect object answers with a pending-hit
    // kind). A skill whose effect the manager refuses (no family registers its type): the
    // caster plays the skill's action toward the target and its own hit frame delivers the
    // stored hit.
    const uint16_t slot = s_skillEffectHooks.castSkill(this, t, skill, extra);
    if (slot != kNoEffectSlot) return keepCastSlot(slot);
    playCastAction(*this, t ? t->m_iX : m_iX, t ? t->m_iY : m_iY, skill);
    return keepCastSlot(kOwnHitFrame);
}

uint16_t cACTOR::startAreaCast(int x, int y, const SkillRef& skill, uint16_t extra) {
    stopAction(1);
    m_castSkill = skill;
    if (!skill.getRecord()) return keepCastSlot(kNoPendingHit);
    const uint16_t slot = s_skillEffectHooks.createEffectAtPoint(this, x, y, skill, extra);
    if (slot != kNoEffectSlot) return keepCastSlot(slot);
    // An effect that does not play: the caster plays the skill's action toward the point,
    // with nothing to deliver.
    playCastAction(*this, x, y, skill);
    return keepCastSlot(kNoPendingHit);
}

uint16_t cACTOR::startEndCast(const SkillRef& skill) {
    stopAction(1);
    m_castSkill = skill;
    if (!skill.getRecord()) return keepCastSlot(kNoPendingHit);
    const uint16_t slot = s_skillEffectHooks.createSelfEffect(this, skill);
    if (slot != kNoEffectSlot) return keepCastSlot(slot);
    // An effect that does not play: the caster plays the skill's action in place.
    playCastAction(*this, m_iX, m_iY, skill);
    return keepCastSlot(kNoPendingHit);
}

uint16_t cACTOR::startSpecialCast(uint16_t target, const SkillRef& skill, uint16_t extra, const uint16_t* ids, int n,
                                  const uint16_t* params) {
    stopAction(1);
    m_castSkill = skill;
    m_castTarget[0] = target;
    const SkillRecord* r = skill.getRecord();
    if (!r) return keepCastSlot(kNoPendingHit);
    cACTOR* t = getLiveActor(target);
    // The phantom strike deals the totals out to clones; every other type pulses.
    const uint16_t slot =
        r->effectType() == kEffectSpecialType
            ? s_skillEffectHooks.createPhantomStrike(this, t, skill, extra, ids, n, params)
            : s_skillEffectHooks.createPulseEffect(this, t, skill, extra, ids, n, params);
    if (slot != kNoEffectSlot) return keepCastSlot(slot);
    // An effect that does not play: the caster plays the skill's action toward the target.
    playCastAction(*this, t ? t->m_iX : m_iX, t ? t->m_iY : m_iY, skill);
    return keepCastSlot(kNoPendingHit);
}

int cACTOR::startObjectUse(uint16_t index, int targetKind, const SkillRef& skill) {
    stopAction(1);
    m_castSkill = skill;
    int x = m_iX, y = m_iY;
    if (targetKind == 0) {
        if (index >= kMapObjectCapacity) {
            writeLog("object skill: map object %u is outside the table", index);
            return 0;
        }
        const MapObject& o = s_field.mapObjects[index];
        x = (o.left + o.right) / 2;
        y = (o.top + o.bottom) / 2;
        m_wPendingHit = kObjectHit;
    } else {
        const ChestEntry* chest = s_arcaList.find(index);
        if (!chest) {
            // A chest the client has not heard of yet is asked for with the scene's next
            // id request.
            if (s_netServices.addListAId) s_netServices.addListAId(index);
            return 0;
        }
        x = chest->x;
        y = chest->y;
        m_wPendingHit = kChestHit;
    }
    const SkillRecord* r = skill.getRecord();
    if (!r) return 0;
    playCastAction(*this, x, y, skill);
    m_bActionHeld = 1;
    s_soundFx.PlayKind0(r->b + kSkillSoundBlock);
    m_wCastFlags = r->b[kSkillCastFlagsAt] & kNoGuardReaction;
    if (this == s_pPlayerActor) s_heroHooks.consumeSkillItems(m_castSkill);
    return 1;
}

// ---- Hit results ----

void cACTOR::decodeAttackResult(const HitResultsRecord& msg) {
    const SkillRef skill{msg.skillId, msg.level};
    for (int k = 0; k < msg.count; ++k) {
        const CastHitEntry& e = msg.entries[k];
        cACTOR* target = getLiveActor(e.target);
        if (!target) {
            if (e.target < kActorCount) s_actorManager.queueActorRequest(e.target);
            continue;
        }
        target->applyHit(this, skill, scaledEntry(e), 0, k < 2 ? 1 : 0, 0);
    }
}

void cACTOR::decodeMultiTargetResult(const HitResultsRecord& msg) {
    // Stand points beside each usable target, facing it: the skill-target images.
    const int n = std::min<int>(msg.count, kAfterimageCount);
    m_wSkillTargetCount = static_cast<uint16_t>(n);
    for (int k = 0; k < n; ++k) {
        AfterimageEntry& image = m_afterimages[k];
        cACTOR* target = getLiveActor(msg.entries[k].target);
        if (!target) continue;
        IntPoint p{target->m_iX, target->m_iY};
        const int angle = 180 + randomInt(180);
        moveByDirectionIso(&p, angle, target->getRadius(1) + getRadius(1) + 40);
        image.point = p;
        const int facing = calcDirection360(p.x, p.y, target->m_iX, target->m_iY, 2);
        image.direction = static_cast<uint8_t>(angleToDirection(facing, std::max(1, m_iDirections)));
    }
    m_hitInfo.skill = m_castSkill = SkillRef{msg.skillId, msg.level};
    uint8_t data[kEffectDataSize] = {};
    const int records = packHitRecords(msg, data, kReleaseRecords);
    s_skillEffectHooks.createEffectWithData(this, m_castSkill, data, static_cast<uint16_t>(records));
    if (this == s_pPlayerActor) s_heroHooks.consumeSkillItems(m_castSkill);
}

void cACTOR::decodeChainResult(const HitResultsRecord& msg) {
    m_hitInfo.skill = m_castSkill = SkillRef{msg.skillId, msg.level};
    uint8_t data[kEffectDataSize] = {};
    const int records = packHitRecords(msg, data, kDashRecords);
    s_skillEffectHooks.createEffectWithDataAtFeet(this, m_castSkill, data, static_cast<uint16_t>(records));
    if (this == s_pPlayerActor) s_heroHooks.consumeSkillItems(m_castSkill);
}

void cACTOR::decodeEffectTargets(const HitResultsRecord& msg) {
    m_hitInfo.skill = m_castSkill = SkillRef{msg.skillId, msg.level};
    uint8_t records[kHitResultsMax * kHitRecordBytes] = {};
    const int n = packHitRecords(msg, records, kHitResultsMax);
    IntPoint toward{};
    if (m_wPendingHit >= kEffectSlotLimit ||
        !s_skillEffectHooks.handOverRecords(m_wPendingHit, records, n, &toward))
        return;
    startAction(toward.x, toward.y, skillAction(m_castSkill), 0xffff);
}

void cACTOR::decodeSplashResult(const HitResultsRecord& msg) {
    const SkillRef skill{msg.skillId, msg.level};
    if (msg.count == 0) return;
    if (cACTOR* centre = getLiveActor(msg.entries[0].target)) centre->spawnSkillEffect(skill.id);
    else if (msg.entries[0].target < kActorCount) s_actorManager.queueActorRequest(msg.entries[0].target);
    for (int k = 1; k < msg.count; ++k) {
        const CastHitEntry& e = msg.entries[k];
        cACTOR* target = getLiveActor(e.target);
        if (!target) {
            if (e.target < kActorCount) s_actorManager.queueActorRequest(e.target);
            continue;
        }
        target->applyHit(this, skill, scaledEntry(e), 0, k == 1 ? 1 : 0, 0);
    }
    // The caster's running chain of this skill draws itself between the actors reached.
    uint16_t ids[kHitResultsMax];
    const int n = std::min<int>(msg.count, kHitResultsMax);
    for (int k = 0; k < n; ++k) ids[k] = msg.entries[k].target;
    s_skillEffectHooks.activateChain(m_wId, msg.skillId, ids, n);
}

int cACTOR::decodeContinuousResult(const HitResultsRecord& msg) {
    // The hit record holds 12 entries; a longer list keeps its first 12.
    const int n = std::min<int>(msg.count, kHitTargets);
    clearHitInfo(m_hitInfo);
    for (int k = 0; k < n; ++k) m_hitInfo.entries[k] = scaledEntry(msg.entries[k]);
    if (n == 0) return 0;
    const uint16_t first = msg.entries[0].target;
    cACTOR* target = getLiveActor(first);
    if (!target) {
        if (first < kActorCount) s_actorManager.queueActorRequest(first);
        return 0;
    }
    m_hitInfo.target = first;
    m_hitInfo.skill = m_castSkill = SkillRef{msg.skillId, msg.level};
    uint16_t ids[kHitResultsMax];
    const int count = std::min<int>(msg.count, kHitResultsMax);
    for (int k = 0; k < count; ++k) ids[k] = msg.entries[k].target;
    keepCastSlot(s_skillEffectHooks.createEffectOnTargetsAtFeet(this, target, m_castSkill, ids, count));
    cast_checks::setFrameDelay(*this, msg.frameDelay);
    return 1;
}

int cACTOR::decodeContinuousResult2(const HitResultsRecord& msg) {
    // The same steps; only the skill manager's family of effects differs.
    return decodeContinuousResult(msg);
}

void cACTOR::dropPendingHit() {
    clearHitInfo(m_hitInfo);
    if (m_wPendingHit == kContinuousHits) m_wPendingHit = kNoPendingHit;
}

void cACTOR::cancelAttackOn(uint16_t) {}
