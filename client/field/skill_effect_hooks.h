#pragma once
// The skill effects the field starts, ends and reads: the casts and the hit and skill
// messages create effects, actors that leave or stop end theirs, and the actor code reads
// the slot it carries. The effects sit two floors above the field (client/effects), which
// fills these entries at start-up (installSkillEffectHooks). An entry left as it starts means
// no effect runtime is there: creating calls answer 0xffff (no effect), the rest do nothing
// and answer 0 or "no live slot".
#include <cstdint>

#include "client/data/skill_table.h"
#include "engine/core/fixed_math.h"

class cACTOR;
struct HitEntry;
struct SkillEffect;

constexpr uint16_t kNoEffectSlot = 0xffff;
// An actor's slot word below this names a running effect; the words above are other kinds.
constexpr uint16_t kEffectSlotLimit = 0x100;

struct SkillEffectHooks {
    // cSkillManager::castSkill and the creating calls of the messages.
    uint16_t (*castSkill)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffect)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffectAtPoint)(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t value) =
        [](cACTOR*, int, int, const SkillRef&, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffectWithValue)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffectWithValues)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a,
                                       uint16_t b) = [](cACTOR*, cACTOR*, const SkillRef&, uint16_t, uint16_t) {
        return kNoEffectSlot;
    };
    uint16_t (*createEffectWithWords)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a,
                                      uint16_t b) = [](cACTOR*, cACTOR*, const SkillRef&, uint16_t, uint16_t) {
        return kNoEffectSlot;
    };
    uint16_t (*createEffectOnTargets)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                      const uint16_t* ids, int count) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t, const uint16_t*, int) { return kNoEffectSlot; };
    uint16_t (*createPointEffectWithValues)(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t a,
                                            uint16_t b) = [](cACTOR*, int, int, const SkillRef&, uint16_t,
                                                             uint16_t) { return kNoEffectSlot; };
    uint16_t (*createSelfAreaEffect)(cACTOR* owner, const SkillRef& skill, uint16_t a, uint16_t b) =
        [](cACTOR*, const SkillRef&, uint16_t, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffect46)(cACTOR* owner, int x, int y, const SkillRef& skill) =
        [](cACTOR*, int, int, const SkillRef&) { return kNoEffectSlot; };
    uint16_t (*createSelfEffect)(cACTOR* actor, const SkillRef& skill) = [](cACTOR*, const SkillRef&) {
        return kNoEffectSlot;
    };
    uint16_t (*createEffect39)(cACTOR* owner, cACTOR* target, const HitEntry& hit, uint16_t skillId,
                               uint16_t value) = [](cACTOR*, cACTOR*, const HitEntry&, uint16_t, uint16_t) {
        return kNoEffectSlot;
    };
    // The multi-hit lists of 0x1259: the totals in the server's order (doubled, misses,
    // quadrupled, tripled) after the pulse count.
    uint16_t (*createPulseEffect)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                  const uint16_t* ids, int count, const uint16_t* pulsesAndTotals) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t, const uint16_t*, int, const uint16_t*) {
            return kNoEffectSlot;
        };
    uint16_t (*createPhantomStrike)(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                    const uint16_t* ids, int count, const uint16_t* pulsesAndTotals) =
        [](cACTOR*, cACTOR*, const SkillRef&, uint16_t, const uint16_t*, int, const uint16_t*) {
            return kNoEffectSlot;
        };
    // The hit records of a result message copied whole into the effect (100 bytes).
    uint16_t (*createEffectWithData)(cACTOR* owner, const SkillRef& skill, const uint8_t* data, uint16_t value) =
        [](cACTOR*, const SkillRef&, const uint8_t*, uint16_t) { return kNoEffectSlot; };
    uint16_t (*createEffectWithDataAtFeet)(cACTOR* owner, const SkillRef& skill, const uint8_t* data,
                                           uint16_t value) = [](cACTOR*, const SkillRef&, const uint8_t*,
                                                                uint16_t) { return kNoEffectSlot; };
    // A running effect takes the records of a result message (32 bytes each); 1 when the slot
    // was live, and toward receives the point its target stands at.
    int (*handOverRecords)(int slot, const uint8_t* records, int count, IntPoint* toward) =
        [](int, const uint8_t*, int, IntPoint*) { return 0; };
    uint16_t (*createFallingEffect)(cACTOR* actor, const SkillRef& skill, uint32_t a, uint32_t b, uint16_t c) =
        [](cACTOR*, const SkillRef&, uint32_t, uint32_t, uint16_t) { return kNoEffectSlot; };
    uint16_t (*launchHitEffect)(cACTOR* owner, cACTOR* target, int x, int y, const HitEntry* hit,
                                const SkillRef& skill) = [](cACTOR*, cACTOR*, int, int, const HitEntry*,
                                                            const SkillRef&) { return kNoEffectSlot; };
    void (*createHitSeries)(cACTOR* owner, cACTOR* target, int64_t amount, int count, uint16_t delayStep,
                            uint16_t skillId, int32_t percent) = [](cACTOR*, cACTOR*, int64_t, int, uint16_t,
                                                                    uint16_t, int32_t) {};
    // A channel's shot: the hit the server hands the caster's running effect (whole amounts).
    uint16_t (*fireChannelShot)(SkillEffect& effect, cACTOR* target, int64_t first, int64_t second,
                                uint32_t flags) = [](SkillEffect&, cACTOR*, int64_t, int64_t, uint32_t) {
        return kNoEffectSlot;
    };
    // Ends: cSkillManager::removeEffect, stopEffect (ends only what may be interrupted), and
    // the effects an actor takes part in when it leaves (0x1132) or is removed from the table.
    int (*removeEffect)(int slot) = [](int) { return 0; };
    void (*stopEffect)(int slot) = [](int) {};
    void (*endEffectsForActor)(uint16_t actorId) = [](uint16_t) {};
    void (*endEffectsForRemovedActor)(uint16_t actorId) = [](uint16_t) {};
    // A live slot as the actor code reads it: its type (0xffff when the slot is free or out
    // of range), its lift word, its own draw.
    int (*liveType)(int slot) = [](int) { return 0xffff; };
    int (*liftOf)(int slot) = [](int) { return 0; };
    void (*drawEffect)(int slot) = [](int) {};
    // The live effect of a slot (null when free or out of range) and the skill it plays.
    SkillEffect* (*liveEffect)(int slot) = [](int) -> SkillEffect* { return nullptr; };
    uint16_t (*skillOf)(const SkillEffect& effect) = [](const SkillEffect&) -> uint16_t { return 0xffff; };
    // Walls keyed by their end cells (0x1276, unit events 132-134): 1 when done.
    int (*setKeyedEffect)(uint16_t skillId, int x0, int y0, int x1, int y1) = [](uint16_t, int, int, int, int) {
        return 0;
    };
    int (*setKeyedEffectCells)(uint16_t skillId, int x0, int y0, int x1, int y1) =
        [](uint16_t, int, int, int, int) { return 0; };
    int (*removeKeyedEffect)(uint16_t skillId, int x0, int y0, int x1, int y1) = [](uint16_t, int, int, int, int) {
        return 0;
    };
    // The actor's running effect of a skill, called by the server: the wandering area's
    // course (unit event 120) and its strike, or the end of any other effect (122); the
    // chain of a splash hit gets the ids of the actors reached.
    void (*wanderEffect)(uint16_t actorId, uint16_t skillId, uint16_t seedRow, uint16_t length) =
        [](uint16_t, uint16_t, uint16_t, uint16_t) {};
    void (*strikeEffect)(uint16_t actorId, uint16_t skillId) = [](uint16_t, uint16_t) {};
    void (*activateChain)(uint16_t actorId, uint16_t skillId, const uint16_t* ids, int count) =
        [](uint16_t, uint16_t, const uint16_t*, int) {};
    // The caster's action reached its end: 1 when the effect in the slot keeps it running.
    int (*keepsOwnerAction)(int slot) = [](int) { return 0; };
    // The effect an actor carries (the stalagmite) as the server's end records and the actor
    // reach it: broken (kind 2), sunk (kind 3, refresh), marked ended by the server (kind 1),
    // raised again for the player's actor.
    void (*breakCarried)(int slot) = [](int) {};
    void (*sinkCarried)(int slot) = [](int) {};
    void (*markEndedByServer)(int slot) = [](int) {};
    void (*raiseCarried)(int slot) = [](int) {};
    // Unit event 135: the boss event scene of a type starts (BossEventPlayer::start); 1 when
    // its script loaded.
    int (*startBossEvent)(int type) = [](int) { return 0; };
    // The continuous results (0x1150, types 94 and 96): the effect from the owner's feet to
    // the first target's, with the ids of every target reached.
    uint16_t (*createEffectOnTargetsAtFeet)(cACTOR* owner, cACTOR* target, const SkillRef& skill,
                                            const uint16_t* ids, int count) =
        [](cACTOR*, cACTOR*, const SkillRef&, const uint16_t*, int) { return kNoEffectSlot; };
    // A marker (type 31) at a point for its owner: a sprung trap's effect (0x1236).
    uint16_t (*createMarkerEffect)(cACTOR* owner, int x, int y, const SkillRef& skill) =
        [](cACTOR*, int, int, const SkillRef&) { return kNoEffectSlot; };
};

extern SkillEffectHooks s_skillEffectHooks;
// Tests: every entry back to "no effect runtime".
void resetSkillEffectHooks();
