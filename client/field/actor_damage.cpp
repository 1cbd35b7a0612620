// The damage bookkeeping of an actor and the split of a multi-hit skill's totals into the
// per-hit results that the hits later show.
#include <algorithm>
#include <cstdio>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/state/hero.h"
#include "engine/core/random.h"

namespace {

constexpr int64_t kHitCap = 2000000;

bool isHeroCompanionOrSummon(uint16_t id) { return s_hero.findOwnUnit(id, nullptr) != 0; }

// Bit 0 of the flag word the last join result gave for this map: the hero's side shares its
// hits, so the bars of its other characters follow them too.
constexpr uint32_t kJoinFlagSideSharesHits = 0x1;

bool countsForOwner(const cACTOR& a) {
    if (&a == s_pPlayerActor || isHeroCompanionOrSummon(a.m_wId)) return true;
    return (s_hero.m_joinMapFlags & kJoinFlagSideSharesHits) && a.m_wSide == s_hero.m_side;
}

// A negative total (the server's to send) is weighed without wrapping past the 64-bit range.
int64_t weighted(int64_t damage, int weight) {
    int64_t out;
    if (__builtin_mul_overflow(damage, weight, &out)) return damage < 0 ? INT64_MIN : INT64_MAX;
    return out;
}

// The random spread of one hit: 95..105 percent.
double spread() { return (95 + randomInt(11)) / 100.0; }

void report(const char* form, int hits, int misses, int criticals, int heavies) {
    char text[96];
    std::snprintf(text, sizeof text, form, hits, misses, criticals, heavies);
    s_agent.sendClientReport(text);
}

}  // namespace

void cACTOR::takeDamage(int32_t amount, int ownerRule, const SkillRef* skill) {
    if (s_operatorView) return;
    if (ownerRule && !countsForOwner(*this)) {
        const SkillRecord* r = skill ? skill->getRecord() : nullptr;
        if (!r || !(r->u32(208) & 0x200)) return;
    }
    int64_t rest = amount;
    if (m_iShield > 0 && rest > 0) {
        const int64_t absorbed = std::min<int64_t>(m_iShield, rest);
        m_iShield = static_cast<int32_t>(m_iShield - absorbed);
        rest -= absorbed;
    }
    const int64_t hp = static_cast<int64_t>(m_iHP) - rest;
    setHP(static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(hp, INT32_MAX))));
}

int setContinuousAttackDamage(cACTOR& actor, int64_t totalDamage, int64_t totalSecond, int hits, int misses,
                              int criticals, int heavies, int mark, int minDamage, int minSecond, int kind6, int kind7,
                              int kind8, HitEntry* entries, int triples) {
    if (hits >= 100 || hits < 0) return 0;
    // More misses than hits is reported before the damaging hits are counted, so that the
    // server learns of it (counted first, they would come out negative and end in silence).
    if (misses > hits) {
        report("setContinuousAttackDamage 1 c %d,m %d,c %d,d %d", hits, misses, criticals, heavies);
        return 0;
    }
    const int r = hits - misses - kind6;
    if (r < 0) return 0;
    const int64_t units = static_cast<int64_t>(r) + criticals + 3LL * heavies + 2LL * triples;
    int64_t v = 0, s = 0, extra = 0;
    if (totalDamage != 0 && units > 0) {
        v = totalDamage / units;
        if (v >= kHitCap) {
            const int64_t remainder = v % kHitCap, divisor = 2LL * criticals + 4LL * heavies;
            if (remainder && divisor) extra = remainder / divisor;
            v = kHitCap;
        }
    }
    if (totalSecond != 0 && r > 0) s = totalSecond / r;
    if (criticals + heavies + triples > r) {
        report("setContinuousAttackDamage 2 c %d,m %d,c %d,d %d", hits, misses, criticals, heavies);
        return 0;
    }

    // Deal the kinds to random positions: 1 miss, 3 critical, 4 heavy, 6, 7, 8, 5 triple, 2 plain.
    enum { kMiss = 1, kPlain = 2, kCrit = 3, kHeavy = 4, kTriple = 5, kSix = 6, kSeven = 7, kEight = 8 };
    int kinds[100];
    int pool[100];
    for (int i = 0; i < hits; ++i) {
        pool[i] = i;
        kinds[i] = kPlain;
    }
    int left = hits;
    const int counts[7][2] = {{kMiss, misses}, {kCrit, criticals}, {kHeavy, heavies}, {kSix, kind6},
                              {kSeven, kind7}, {kEight, kind8},     {kTriple, triples}};
    for (const auto& c : counts) {
        for (int n = 0; n < c[1] && left > 0; ++n) {
            const int k = randomInt(left);
            kinds[pool[k]] = c[0];
            pool[k] = pool[--left];
        }
    }

    // A hit record has room for kHitTargets results; a longer series keeps its first ones.
    HitEntry* out = entries ? entries : actor.m_hitInfo.entries;
    const int written = std::min(hits, kHitTargets);
    for (int i = 0; i < written; ++i) {
        HitEntry& e = out[i];
        e = {0, 0, 0, 0};
        if (kinds[i] == kMiss) continue;
        int64_t damage, second;
        if (v < kHitCap) {
            // Held within twice the cap before the spread, so the product stays inside 64
            // bits; the caps below give the same hit either way.
            damage = static_cast<int64_t>(static_cast<double>(std::max(v, -2 * kHitCap)) * spread());
            second = static_cast<int64_t>(static_cast<double>(std::clamp(s, -2 * kHitCap, 2 * kHitCap)) * spread());
            if (totalDamage != 0 && damage < 2) damage = 1;
        } else {
            damage = v;
            second = 0;
        }
        damage = std::min({damage, totalDamage, kHitCap});
        if (totalSecond != 0) second = std::max<int64_t>(1, std::min({second, totalSecond, kHitCap}));
        if (kinds[i] == kCrit) damage = weighted(damage + extra, 2);
        if (kinds[i] == kHeavy) damage = weighted(damage + extra, 4);
        if (kinds[i] == kTriple) damage = weighted(damage, 3);
        const int64_t before = damage + second;
        e.damage = std::max<int64_t>(damage, minDamage);
        e.second = std::max<int64_t>(second, minSecond);
        if (before > 0) {
            static const uint32_t kKindFlags[9] = {0, 0, 0, 0x2, 0x100, 0x400000, 0x8, 0x4000, 0x2000};
            e.flags = kHitLanded | kKindFlags[kinds[i]];
        }
        if (mark) e.flags |= kHitMarkedMultiHit;
    }
    return 1;
}

int cACTOR::isInRange(cACTOR& other, int reach, int minimum) {
    int64_t d = getIsoDistanceSq(m_iX, m_iY, other.m_iX, other.m_iY);
    if (other.m_bMoving) {
        IntPoint cell;
        const IntPoint next = other.nextStep(&cell);
        d = std::max<int64_t>(d, getIsoDistanceSq(m_iX, m_iY, next.x, next.y));
    }
    if (d < static_cast<int64_t>(minimum) * minimum) return 0;
    const int64_t r = static_cast<int64_t>(reach) + other.getRadius(1) + getRadius(1);
    return r * r >= d;
}

int cACTOR::isPointInReach(int x, int y, int reach) {
    const int64_t r = static_cast<int64_t>(reach) + getRadius(1);
    const int64_t dx = static_cast<int64_t>(x) - m_iX, dy = static_cast<int64_t>(y) - m_iY;
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return r * r >= kIsoDistanceFar;
    return r * r >= getIsoDistanceSq(x, y, m_iX, m_iY);
}
