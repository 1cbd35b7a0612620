// Types 93 and 27: the caster's counted hits shown at one hit frame, each target's entry split
// into its kinds in random order (93), or thrown as shots from both sides of the caster (27).
#include <algorithm>
#include <vector>

#include "client/effects/effect_math.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/effects/multi_hit_effects.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/core/error_box.h"

namespace {

// Both types wait for the caster's cue frame, do all their work in that one update and then end.
// The burst unpacks the counts in each entry's extra word, turns the entry into a shuffled list of
// single hits and applies them to the live target at once. The glider applies nothing itself: it
// launches a hit effect for each shot, and each shot takes the next of the caster's pending
// entries.
constexpr int kCountBits = 6;
constexpr uint32_t kCountMask = 0x3f;
constexpr int kGliderSpacing = 20;
constexpr int kGliderOddStart = 20, kGliderEvenStart = 10;

// With plain set the kind is ignored. Only the first amount is multiplied, in 128 bits so that it
// saturates instead of overflowing; the second passes through unchanged, and a miss carries
// neither.
HitEntry kindHit(HitKind kind, bool plain, int64_t a, int64_t b) {
    if (plain) return {a, b, kHitLanded, 0};
    switch (kind) {
        case HitKind::doubled: return {saturate64(static_cast<__int128>(a) * 2), b, kHitLanded | kHitCritical, 0};
        case HitKind::quadrupled: return {saturate64(static_cast<__int128>(a) * 4), b, kHitLanded | kHitHeavy, 0};
        case HitKind::tripled: return {saturate64(static_cast<__int128>(a) * 3), b, kHitLanded | kHitTriple, 0};
        case HitKind::miss: break;
    }
    return {0, 0, 0, 0};
}

}  // namespace

std::vector<HitEntry> splitBurstEntry(const HitEntry& entry) {
    const PackedHitCounts c = unpackHitCounts(entry.extra);
    // More kinds than hits leaves no plain hit, never a negative count of them.
    const int plain = std::max(c.hits - c.misses - c.tripled - c.quadrupled - c.doubled, 0);
    // The weight counts each hit by its factor, so the parts add up to the total again. Damage
    // 1000 with 5 hits, 1 of them missed and 1 doubled, leaves 3 plain hits and weight 5: a is
    // 200, shown as 400 and three times 200. A remainder of the division is dropped, and weight 0
    // (nothing but misses) gives 0.
    const int64_t weight = 3 * c.tripled + plain + 2 * c.doubled + 4 * c.quadrupled;
    const int64_t a = weight ? entry.damage / weight : 0, b = weight ? entry.second / weight : 0;
    std::vector<HitEntry> list;
    list.insert(list.end(), c.doubled, kindHit(HitKind::doubled, false, a, b));
    list.insert(list.end(), c.quadrupled, kindHit(HitKind::quadrupled, false, a, b));
    list.insert(list.end(), c.tripled, kindHit(HitKind::tripled, false, a, b));
    list.insert(list.end(), c.misses, kindHit(HitKind::miss, false, a, b));
    list.insert(list.end(), plain, kindHit(HitKind::miss, true, a, b));
    // Shuffles from the end, swapping each place with one at or before it; an empty list or a
    // single hit skips the loop.
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) std::swap(list[i], list[randomInt(i + 1)]);
    return list;
}

PackedHitCounts unpackHitCounts(uint32_t word) {
    // Fields are read from the lowest bits up, in the order of the struct's members: 4165 is 5 + 1
    // * 64 + 1 * 4096, so 5 hits, 1 miss and 1 doubled.
    auto field = [&](int i) { return static_cast<int>((word >> (kCountBits * i)) & kCountMask); };
    return {field(0), field(1), field(2), field(3), field(4)};
}

int startHitKindBurst(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

int updateHitKindBurst(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (!e.m_owner->m_bCueFrame) return 0;
    cACTOR& caster = *e.m_owner;
    const int n = std::min(burstIdCount(e), kEffectTargetIds);
    for (int k = 0; k < n; ++k) {
        const uint16_t id = e.dataWord(k);
        if (id >= kActorCount) continue;
        cACTOR* t = getLiveActor(id);
        if (!t) {
            // The actor is asked for, but its hits are not kept for later. The entry index k still
            // advances, so the other targets keep their own entries.
            s_actorManager.queueActorRequest(id);
            continue;
        }
        for (const HitEntry& hit : splitBurstEntry(caster.m_hitInfo.entries[k]))
            applyPendingHit(&caster, *t, e.m_skill, hit, 0, 0, 1);
    }
    playSkillSound(e, 1);
    return 1;
}

int startGlider(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

namespace {

int hasAmount(const HitEntry& entry) { return entry.damage != 0 || entry.second != 0; }

void throwGlider(SkillEffect& e) {
    cACTOR& caster = *e.m_owner;
    cACTOR& target = *e.m_target;
    e.m_targetX = target.m_iX;
    e.m_targetY = target.m_iY;
    const int c = calcDirection360(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1);
    const int h = caster.getLiftHeight(1) + 2 * caster.getHeight(1) / 3;
    playSkillSound(e, 1);
    const HitEntry* entries = caster.m_hitInfo.entries;
    int n = gliderShotCount(e);
    int next = 0;  // the next pending entry a shot takes
    int distance = kGliderEvenStart;
    bool landed = false;
    if (n % 2) {
        s_skillManager.launchHitEffect(nullptr, &target, e.m_posX, e.m_posY - h, &entries[0], e.m_skill);
        landed = hasAmount(entries[0]);
        next = 1;
        distance = kGliderOddStart;
        --n;
    }
    {
        InstantLogScope trace;
        // By now n is even: the middle shot of an odd count has been taken off.
        writeInstantLog("castBitGlider %d", n);
    }
    // Three shots start at 0, +20 and -20 from the middle, four at +10, -10, +30 and -30. The
    // second test keeps both entries of a pair inside the caster's array, whatever count was sent.
    for (int i = 0; i < n / 2 && next + 1 < kHitTargets; ++i) {
        if (!e.m_owner || !e.m_target) break;
        const int d = distance + kGliderSpacing * i;
        IntPoint right{e.m_posX, e.m_posY}, left{e.m_posX, e.m_posY};
        moveByDirection(&right, (c + 90) % 360, d);
        moveByDirection(&left, (c + 270) % 360, d);
        if (s_skillManager.launchHitEffect(&caster, &target, right.x, right.y - h, &entries[next], e.m_skill) ==
            0xffff)
            break;
        landed = landed || hasAmount(entries[next]);
        if (s_skillManager.launchHitEffect(nullptr, &target, left.x, left.y - h, &entries[next + 1], e.m_skill) ==
            0xffff)
            break;
        next += 2;
    }
    // Given once for the cast, not once per shot.
    if (landed) giveHeroMpAlways(e);
}

}  // namespace

int updateGlider(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (!e.m_owner->m_bCueFrame) return 0;
    if (e.m_target) throwGlider(e);
    return 1;
}
