#pragma once
// The skill effects the field starts, ends and reads: the casts and the hit and skill
// messages create effects, actors that leave or stop end theirs, and the actor code reads
// the slot it carries. The effects sit two floors above the field (client/effects), which
// fills these entries at start-up (installSkillEffectHooks). An entry left as it starts means
// no effect runtime is there: creating calls answer 0xffff (no effect), the rest do nothing
// and answer 0 or "no live slot".
#include <cstdint>

#include "client/data/skill_table.h"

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
};

extern SkillEffectHooks s_skillEffectHooks;
// Tests: every entry back to "no effect runtime".
void resetSkillEffectHooks();
