#pragma once
// The hero's modifier block: the entries every derived stat is computed from. The recompute
// rebuilds the permanent words; timed effects write the timed words under three stacking
// rules (replace, cancel, raise); the per-second tick counts every countdown down. The block
// is client memory only (never sent or stored), so it is laid out for reading, not by offset.
#include <cstdint>

// Growth order: the columns of the growth table and the seven stat entries of the block.
enum : int { kGrowStrength, kGrowAgility, kGrowHealth, kGrowKnowledge, kGrowWisdom, kGrowCharisma, kGrowLuck };

constexpr int16_t kNoOverride = 0x7fff;

// The three stacking rules on a timed value v with its countdown t and a lock bit in flags;
// the new value a lasts b seconds, c is the new lock. clearLockOnCancel: the triple form,
// which also drops the lock when a value is cancelled.
void applyReplaceRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c, int clearLockOnCancel);
void applyCancelRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c);
void applyRaiseRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c);

// {permanent, override, timed, timeLeft, timedFlags}; its value is the override when set,
// else permanent + timed.
struct StatModifier {
    int16_t permanent;
    int16_t override;
    int16_t timed;
    int16_t timeLeft;
    uint16_t timedFlags;

    int value() const { return override != kNoOverride ? override : permanent + timed; }
    int hasOverride() const { return override != kNoOverride; }
    // Permanent 0 and no override (the recompute's first step).
    void resetPermanent() {
        permanent = 0;
        override = kNoOverride;
    }
    void clearTimed() {
        timed = 0;
        timeLeft = 0;
    }
    void applyTimed(int a, int b, int c) { applyReplaceRule(timed, timeLeft, timedFlags, 1, a, b, c, 0); }
    // One second: 1 when the timed part expired now (its value and flag bit 0 are cleared).
    int tick();
};

// {value, timeLeft, flags}.
struct TimedValue {
    int16_t value;
    int16_t timeLeft;
    uint16_t flags;

    void applyTimed(int a, int b, int c) { applyReplaceRule(value, timeLeft, flags, 1, a, b, c, 1); }
    void clear() {
        value = 0;
        timeLeft = 0;
        flags = static_cast<uint16_t>(flags & ~1u);
    }
    int tick();
};

// The timed half of the attack, defence, HP and MP groups: flat (flag bit 0), percent (bit
// 1) and, for attack and defence, a second percent (bit 2).
struct TimedPair {
    int16_t flatTimed;
    int16_t percentTimed;
    int16_t flatTime;
    int16_t percentTime;
    int16_t percent2Timed;
    int16_t percent2Time;
    uint16_t flags;

    void applyFirst(int a, int b, int c) { applyCancelRule(flatTimed, flatTime, flags, 1, a, b, c); }
    void applySecond(int a, int b, int c) { applyCancelRule(percentTimed, percentTime, flags, 2, a, b, c); }
    void raiseFirst(int a, int b, int c) { applyRaiseRule(flatTimed, flatTime, flags, 1, a, b, c); }
    void raiseSecond(int a, int b, int c) { applyRaiseRule(percentTimed, percentTime, flags, 2, a, b, c); }
    // One second: the flat part, then (unless it expired) the percent part, then (unless that
    // expired, and only with withSecond) the second percent.
    void tick(int withSecond);
    void clearAll() {
        flatTimed = percentTimed = flatTime = percentTime = percent2Timed = percent2Time = 0;
        flags = static_cast<uint16_t>(flags & ~7u);
    }
    // Negative timed values become 0 with their countdowns.
    void clearNegative();
};

// The counters only the option adders change, and the other option counters.
struct OptionCounters {
    uint8_t rate200a[2];
    uint8_t chances[13];        // m_optionChances
    uint8_t pairBytes[2];       // m_optionPairBytes
    uint8_t sums[4];            // m_optionSums
    uint16_t chanceLevels[13];  // bytes 0..3 share level 0, byte k >= 4 level k
    uint16_t peak[3];
    uint16_t pairMinimum;       // the u16 of m_optionPairBytes
    uint16_t cappedPercent;
    uint16_t pairs[5][2];       // m_optionPairs
    uint16_t rangePairs[5][2];  // m_optionRangePairs
    uint8_t rate200[8];
    int16_t word200;
    uint8_t rate200b[3];
    uint16_t rate200bParam[2];
    uint8_t guildBytes[6];      // m_guildBytes, capped at 200
    StatModifier optionEntry;   // the option entry at the end
};

struct ModifierBlock {
    uint16_t m_effectTimes[2];
    uint16_t m_optionWord;
    uint16_t m_effectTime3;
    uint16_t m_statSwap;
    uint16_t m_recomputeTimer, m_recomputeValue, m_recomputeTimer2;
    uint16_t m_noMpCost;
    uint16_t m_effectTime4;
    int32_t m_timedValue;
    uint16_t m_timedValueTime;
    uint16_t m_attackPercentBonus;
    uint8_t m_optionBytes[8];  // [3] ammo unlimited, [7] MP-gain percent
    // Added to the resting recovery's percent. No option, title or message sets it.
    static constexpr uint16_t kRestRecovery = 0;
    StatModifier m_modRecovery;
    TimedValue m_trapLevel;
    TimedValue m_lockLevel;
    int32_t m_attackLow, m_attackHigh;  // hundredths
    // Added to every skill range. No option, title or message sets it.
    static constexpr uint16_t kRangeBonus = 0;
    uint16_t m_defenseTime;
    int16_t m_defensePercentTimed;
    // The permanent flat word of the attack group. No option, title or message sets it.
    static constexpr int16_t kAttackFlat = 0;
    int16_t m_attackPercent;  // the permanent percent word of the attack group
    TimedPair m_attackGroup;
    int32_t m_defenseBase;
    int16_t m_defenseFlat, m_defensePercent;
    TimedPair m_defenseGroup;
    StatModifier m_modLevel;
    int32_t m_hpBase;
    int16_t m_hpFlat, m_hpPercent;
    TimedPair m_hpGroup;  // no second percent
    int32_t m_mpBase;
    int16_t m_mpFlat, m_mpPercent;
    TimedPair m_mpGroup;
    StatModifier m_modAttack;
    StatModifier m_modDefense;
    StatModifier m_modStats[7];  // m_modStrength .. m_modLuck, growth order
    StatModifier m_modBonus[5];  // the fifth is m_modMpDrainCut
    TimedValue m_drainCutTimed;
    StatModifier m_modTimedBonusA, m_modTimedBonusB;
    uint16_t m_mpDrainFloor;
    uint16_t m_statusTimes[10];
    uint16_t m_statusTimes2[2];
    uint16_t m_noStatPenalty;
    uint16_t m_statusTimes3[9];  // [2] is m_defenseHalfTime
    OptionCounters m_optionCounters;
    StatModifier m_modSkillTier[5];
    StatModifier m_modOption[2];
    StatModifier m_modSkillLevel;
    TimedValue m_skillCategoryBonus[5];
    int32_t m_optionBytes2Value;
    uint8_t m_optionBytes2[8];  // [7] resting-recovery percent
    uint8_t m_resistPenaltyCuts[6];
    StatModifier m_modOption2;
    StatModifier m_modElement[6];
    StatModifier m_modElementAll;
    StatModifier m_modBoost[6];  // skill-effect types 228 .. 233, by type - 228
    StatModifier m_modBoostPerLevel;
    uint8_t m_optionBytes3[13];
    StatModifier m_modBonus3[3];
    StatModifier m_modResist[6];
    StatModifier m_modResistAll;
    uint16_t m_statusTime4;
    int32_t m_pendingHeal;
    int32_t m_pendingHpRestore;
    uint16_t m_optionWord2;
    int32_t m_attackAddLow, m_attackAddHigh;
    uint16_t m_permitTime;  // skills of category 0 may be used
    uint16_t m_statusTime5;
    uint16_t m_freeMp;
    uint16_t m_tierBlockOn;
    uint16_t m_tierBlockFrom;  // not counted down
    uint16_t m_skillBlockA;
    uint16_t m_statusTime5Last;
    uint16_t m_mpBonusTime, m_mpBonusKind;
    int32_t m_mpBonusValue;
    uint16_t m_blockTime;
    uint16_t m_passiveSlots[5];
    uint16_t m_statusTimes6[2];
    int32_t m_maxHpBonus;
    uint16_t m_instantHealTime, m_instantHealShare;

    StatModifier& modMpDrainCut() { return m_modBonus[4]; }
    const StatModifier& modMpDrainCut() const { return m_modBonus[4]; }
    uint16_t defenseHalfTime() const { return m_statusTimes3[2]; }
};
