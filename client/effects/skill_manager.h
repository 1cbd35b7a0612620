#pragma once
// The 256 effect slots and the calls that create, step, draw and end the effects in them.
// Slot invariant: every slot below m_freeHint is live, and m_liveCount counts the live slots,
// so every scan stops once it has seen m_liveCount live slots.
#include <cstdint>

#include "client/effects/skill_effect.h"

// What the creation frame writes into a slot before the start; the caller's extra values
// follow in its own step.
struct EffectPlacement {
    cACTOR* owner = nullptr;
    cACTOR* target = nullptr;
    SkillRef skill{};
    uint16_t type = 0;
    int32_t posX = 0, posY = 0;
    int32_t targetX = 0, targetY = 0;
    bool setsTargetPoint = true;  // false: the slot keeps the point it had
    const SkillRecord* record = nullptr;
};

class cSkillManager {
public:
    cSkillManager();

    // Returns of castSkill for the skills that are only a cast (types 0, 1 and 3).
    static constexpr uint16_t kCastOnly0 = 0xFFFE, kCastOnly1 = 0xFFFD, kCastOnly3 = 0xFFFC;

    SkillEffect* findEffect(uint16_t skillId, uint16_t actorId);
    SkillEffect* slot(int index) { return index >= 0 && index < kSkillEffectSlots ? &m_effects[index] : nullptr; }
    // The live effect in the slot, or null (also for an index outside the slots).
    SkillEffect* liveEffect(int index);

    uint16_t castSkill(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value);

    // The other creating calls, one per launch kind; each returns the new slot or 0xFFFF. A
    // call given a skill the table does not define refuses, except createEffect39 and
    // createHitSeries, whose hits land without a record.
    uint16_t createEffect(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value);
    uint16_t createEffectAtPoint(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t value);
    uint16_t createPulseEffect(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                               const EffectTargetList& list);
    uint16_t createEffectOnTargets(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                   const uint16_t* ids, int count);
    uint16_t createEffectWithData(cACTOR* owner, const SkillRef& skill, const uint8_t* data, uint16_t value);
    uint16_t createEffectWithDataAtFeet(cACTOR* owner, const SkillRef& skill, const uint8_t* data, uint16_t value);
    uint16_t createEffectOnTargetsAtFeet(cACTOR* owner, cACTOR* target, const SkillRef& skill, const uint16_t* ids,
                                         int count);
    uint16_t createEffectWithValue(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value);
    uint16_t createEffectWithValues(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a, uint16_t b);
    uint16_t createPhantomStrike(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value,
                                 const EffectTargetList& list);
    uint16_t createFreeHitEffect(int x0, int y0, int x1, int y1, const SkillRef& skill);
    uint16_t createMarkerEffect(cACTOR* owner, int x, int y, const SkillRef& skill);
    uint16_t createEffect23(cACTOR* owner, cACTOR* target, int x, int y, const SkillRef& skill);
    uint16_t createChainShot(cACTOR* owner, cACTOR* target, int x, int y, const SkillRef& skill, const uint16_t* ids,
                             int count);
    uint16_t createEffect46(cACTOR* owner, int x, int y, const SkillRef& skill);
    uint16_t createSelfAreaEffect(cACTOR* owner, const SkillRef& skill, uint16_t a, uint16_t b);
    uint16_t createPointEffectWithValues(cACTOR* owner, int x, int y, const SkillRef& skill, uint16_t a, uint16_t b);
    uint16_t createEffect39(cACTOR* owner, cACTOR* target, const HitEntry& hit, uint16_t skillId, uint16_t value);
    uint16_t createSelfEffect(cACTOR* actor, const SkillRef& skill);
    uint16_t createEffectWithWords(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t a, uint16_t b);
    uint16_t launchHitEffect(cACTOR* owner, cACTOR* target, int x, int y, const HitEntry* hit, const SkillRef& skill);
    uint16_t launchArcShot(cACTOR* owner, cACTOR* target, int x, int y, const HitEntry* hit, const SkillRef& skill);
    void createHitSeries(cACTOR* owner, cACTOR* target, int64_t amount, int count, uint16_t delayStep,
                         uint16_t skillId, int32_t percent);
    uint16_t createFallingEffect(cACTOR* actor, const SkillRef& skill, uint32_t a, uint32_t b, uint16_t c);
    uint16_t createKeyedSlot(uint16_t skillId);

    // Walls keyed by their two end cells (wall_effects.cpp): 1, or 0 when no slot could be
    // had or the keys describe no wall (more than 99 cells, or off the map).
    int setKeyedEffect(uint16_t skillId, int x0, int y0, int x1, int y1);
    int setKeyedEffectCells(uint16_t skillId, int x0, int y0, int x1, int y1);
    int removeKeyedEffect(uint16_t skillId, int x0, int y0, int x1, int y1);

    int removeEffect(int index);
    void interruptEffect(int index);
    int endEffectsForActor(uint16_t actorId);
    int endEffectsForRemovedActor(uint16_t actorId);
    void clearAll();

    void updateAll();
    void drawAll();
    void drawAllUnder();

    // The creation frame: step 3 (the slot to fill, or null when 256 are live or the type-51
    // slot was asked for) and steps 6-7 (numbering, hint search, count).
    SkillEffect* takeSlot(int selfSlot);
    SkillEffect* fillSlot(const EffectPlacement& place, int selfSlot);
    uint16_t numberSlot(SkillEffect& effect);

    int liveCount() const { return m_liveCount; }
    int freeHint() const { return m_freeHint; }

    // The skill file's first word, extra entries and name are the loader's (g_skillTable): no
    // effect reads them, so the manager keeps no second copy.
    SkillEffect m_effects[kSkillEffectSlots];
    int32_t m_liveCount = 0;
    int32_t m_freeHint = 0;

private:
    // Ends a live slot as removeEffect does, without touching the hint.
    void endSlot(SkillEffect& effect);
    template <typename Rule>
    int endEffectsWith(uint16_t actorId, Rule targetRule);
};

extern cSkillManager s_skillManager;

// The actor's x and its y minus its lift (the point effects leave from and aim at).
IntPoint liftedPoint(const cACTOR& actor);

// Tests: every slot free, count and hint 0.
void resetSkillManager();
