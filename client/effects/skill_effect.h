#pragma once
// One live skill effect and the per-type behaviour that plays it. Every effect family
// registers its types here; a type nobody registered has no behaviour: its start is refused,
// its update ends it and its draw does nothing.
#include <cstdint>
#include <vector>

#include "client/data/skill_table.h"
#include "client/field/actor.h"

constexpr int kSkillEffectSlots = 256;
constexpr int kSkillEffectDataSize = 100;
constexpr uint16_t kFreeEffectSlot = 0xFFFF;
// The slot a type-51 effect always takes.
constexpr int kSelfEffectSlot = 255;
// Effect types carried by the dispatch: 0..102 (0, 1 and 3 are casts without an object).
constexpr int kSkillEffectTypeCount = 103;

// A plain record: the slots are reused for the whole run, so a reset puts every field the
// next effect reads back to its start value, and the target list keeps its storage.
struct SkillEffect {
    SkillRef m_skill;
    uint16_t m_slot;
    cACTOR* m_owner;
    cACTOR* m_target;
    const SkillRecord* m_record;
    uint16_t m_type;
    int32_t m_originX, m_originY;
    int32_t m_targetX, m_targetY;
    int32_t m_posX, m_posY;
    int32_t m_auxX, m_auxY;
    uint16_t m_action;
    uint16_t m_direction;
    uint16_t m_frame;
    uint16_t m_frameCount;
    uint16_t m_subFrame;  // 0xFFFF: still in the cast phase
    uint16_t m_frameSpeed;
    int32_t m_bestDistSq;
    uint16_t m_heading;
    uint16_t m_angle;
    uint16_t m_param;
    int16_t m_liftY;
    int16_t m_targetLiftY;
    HitEntry m_hitInfo;
    std::vector<HitEntry> m_targets;
    uint8_t m_data[kSkillEffectDataSize];
    uint32_t m_tail;

    int isLive() const { return m_slot != kFreeEffectSlot; }
    int inCastPhase() const { return m_subFrame == 0xFFFF; }
    // u16 word i of m_data, counted from 0 (little-endian, as the server's lists arrive).
    uint16_t dataWord(int i) const;
    void setDataWord(int i, uint16_t value);
    uint32_t dataU32(int i) const;  // from word i
    void setDataU32(int i, uint32_t value);
};

// The target ids and hit-distribution totals that some creating calls hand to the effect
// after its start.
struct EffectTargetList {
    const uint16_t* ids = nullptr;
    int count = 0;
    int pulses = 0;
    // The hit-kind totals in the order the server's list gives them: doubled, misses,
    // quadrupled, tripled.
    int totals[4] = {};
};
enum : int { kTotalDoubled = 0, kTotalMisses = 1, kTotalQuadrupled = 2, kTotalTripled = 3 };
constexpr int kEffectTargetIds = 12;
constexpr int kEffectTargetCountWord = 12;

// One type's behaviour. start returns 0 to run and nonzero to refuse; update returns nonzero
// when the effect has finished. A null entry is a missing behaviour (see above).
struct SkillEffectType {
    int (*start)(SkillEffect& effect) = nullptr;
    int (*update)(SkillEffect& effect) = nullptr;
    void (*draw)(SkillEffect& effect) = nullptr;
    void (*drawUnder)(SkillEffect& effect) = nullptr;
    // Only the hit-series type: the start given the hit's delay and amount (0 runs).
    int (*startSeriesHit)(SkillEffect& effect, int delay, int64_t amount) = nullptr;
    // Only the bolt that another effect fires: its start, flying at once without a cast (null:
    // the plain start).
    void (*launchAtOnce)(SkillEffect& effect) = nullptr;
    // After the start of a call that hands over targets: the distribution of the totals over
    // them, or a chain's first aim.
    void (*setUpTargets)(SkillEffect& effect, const EffectTargetList& list) = nullptr;
};

// Types outside 0..102 are ignored. A later registration replaces an earlier one.
void registerSkillEffectType(int type, const SkillEffectType& behaviour);
// Null when the type has no behaviour.
const SkillEffectType* findSkillEffectType(int type);
// Every family's types; called once at start-up (and by tests after a reset).
void installSkillEffectTypes();
// Tests: no type has behaviour.
void resetSkillEffectTypes();

int startSkillEffect(SkillEffect& effect, int force);
int updateSkillEffect(SkillEffect& effect);
void drawSkillEffect(SkillEffect& effect);
void drawSkillEffectUnder(SkillEffect& effect);
void attachSkillEffect(SkillEffect& effect);
void resetSkillEffect(SkillEffect& effect);

// The leave and interrupt rules: 1 ends the effect now, 0 lets it run (and may unlink the
// actor that left).
int mayEndOnOwnerLeave(SkillEffect& effect);
int mayEndOnTargetLeave(SkillEffect& effect);
int mayEndOnTargetRemoved(SkillEffect& effect);
int mayInterrupt(const SkillEffect& effect);
