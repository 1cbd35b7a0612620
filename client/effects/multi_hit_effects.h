#pragma once
// Skills whose server result is a set of totals: for each target one pending entry and counts
// of how many of its hits missed, were doubled, quadrupled or tripled. These types turn the
// totals into a visible series of hits: the pulse (45) fires a volley of shots at every target
// on each of the caster's hit frames, the phantom strike (91) strikes from clones of the
// caster placed around the targets, the hit-kind burst (93) splits each entry into its counted
// hits at one hit frame, and the glider (27) throws pairs of shots from both sides.
#include <cstdint>
#include <vector>

#include "client/effects/skill_effect.h"

#include "client/field/actor.h"

// The per-target counts a distribution deals out, one byte per target.
enum class HitKind : int { miss = 0, doubled = 1, quadrupled = 2, tripled = 3 };
constexpr int kHitKinds = 4;

// Type 45's words and bytes of m_data. The target ids are the first 12 words.
class PulseData {
public:
    explicit PulseData(SkillEffect& e) : m_e(e) {}
    uint8_t count(int target, HitKind kind) const;
    void setCount(int target, HitKind kind, int value);
    int targetCount() const { return m_e.dataWord(36); }
    void setTargetCount(int n) { m_e.setDataWord(36, static_cast<uint16_t>(n)); }
    int pulseIndex() const { return m_e.dataWord(37); }
    void setPulseIndex(int i) { m_e.setDataWord(37, static_cast<uint16_t>(i)); }
    int pulseCount() const { return m_e.dataWord(38); }
    void setPulseCount(int n) { m_e.setDataWord(38, static_cast<uint16_t>(n)); }
    // The totals in the order the set-up is given them: doubled, quadrupled, misses, tripled.
    void setTotal(HitKind kind, int value) { m_e.setDataWord(totalWord(kind), static_cast<uint16_t>(value)); }
    uint16_t targetId(int target) const { return m_e.dataWord(target); }
    // The caster's frame (+ 1) whose hit flag fired the last volley; 0 once the flag is down.
    int firedFrame() const { return m_e.dataWord(43); }
    void setFiredFrame(int mark) { m_e.setDataWord(43, static_cast<uint16_t>(mark)); }

private:
    static int totalWord(HitKind kind);
    SkillEffect& m_e;
};

// Type 91's bytes of m_data after the 12 target ids: the four per-target counts as type 45,
// the per-target divisor and three counters.
class PhantomData {
public:
    explicit PhantomData(SkillEffect& e) : m_e(e) {}
    uint8_t count(int target, HitKind kind) const;
    void setCount(int target, HitKind kind, int value);
    int divisor(int target) const { return m_e.m_data[72 + target]; }
    void setDivisor(int target, int value) { m_e.m_data[72 + target] = static_cast<uint8_t>(value); }
    int targetCount() const { return m_e.m_data[84]; }
    void setTargetCount(int n) { m_e.m_data[84] = static_cast<uint8_t>(n); }
    int pulseIndex() const { return m_e.m_data[85]; }
    void setPulseIndex(int i) { m_e.m_data[85] = static_cast<uint8_t>(i); }
    int pulseCount() const { return m_e.m_data[86]; }
    void setPulseCount(int n) { m_e.m_data[86] = static_cast<uint8_t>(n); }
    uint16_t targetId(int target) const { return m_e.dataWord(target); }

private:
    SkillEffect& m_e;
};

// Type 93: the id list and its count (the 13th word); type 27: the shot count (first word).
inline int burstIdCount(const SkillEffect& e) { return e.dataWord(kEffectTargetCountWord); }
inline int gliderShotCount(const SkillEffect& e) { return e.dataWord(0); }

// The pulses a set-up accepts: the message carries them in 7 bits, and the per-target counts
// and the phantom's divisor (pulses + misses) live in single bytes.
constexpr int kMaxPulses = 127;

// The counts of a pending entry's packed word (6 bits each).
struct PackedHitCounts {
    int hits, misses, doubled, quadrupled, tripled;
};
PackedHitCounts unpackHitCounts(uint32_t word);

// Pulse (type 45): the set-up that deals the totals out, the hit of one target at one pulse,
// the update.
void setUpPulse(SkillEffect& e, const EffectTargetList& list);
HitEntry buildPulseHit(SkillEffect& e, int target);
int updatePulse(SkillEffect& e);

// Phantom strike (type 91).
void setUpPhantomStrike(SkillEffect& e, const EffectTargetList& list);
void placePhantomClones(SkillEffect& e);
HitEntry buildPhantomHit(SkillEffect& e, int target);
int startPhantomStrike(SkillEffect& e);
int updatePhantomStrike(SkillEffect& e);

// Hit-kind burst (type 93) and glider (type 27). A burst shows an entry as its counted hits,
// in random order: doubled (2a), quadrupled (4a), tripled (3a), misses and plain hits (a),
// with a the first amount over the hits' weight.
std::vector<HitEntry> splitBurstEntry(const HitEntry& entry);
int startHitKindBurst(SkillEffect& e);
int updateHitKindBurst(SkillEffect& e);
int startGlider(SkillEffect& e);
int updateGlider(SkillEffect& e);

// Registers types 27, 45, 91 and 93 with the effect dispatch.
void installMultiHitTypes();
