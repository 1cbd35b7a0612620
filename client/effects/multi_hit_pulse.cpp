// Type 45: the server's totals for each target dealt out over the pulses, then one volley of
// shots at all targets on every hit frame of the caster.
#include <algorithm>

#include "client/effects/effect_math.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/effects/multi_hit_effects.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/core/error_box.h"

namespace {

constexpr int kCountBytes = 2 * kEffectTargetIds;  // the per-target counts follow the ids
// Bounds the random picks in deal, which would never end when a total exceeds the room left; what
// can't be placed is dropped.
constexpr int kDistributionTries = 10000;
// The largest hit a pulse shows is 2,000,000 whole points; the amounts are hundredths.
constexpr int64_t kLargeHitPoints = 2000000;
constexpr int64_t kLargeHit = kLargeHitPoints * 100;
constexpr int kPulseReachExtra = 20;

// One more of a kind for a random target that still has room, as often as the total asks and
// the tries allow.
template <typename Room>
void deal(PulseData& d, HitKind kind, int total, int already, Room hasRoom) {
    const int n = d.targetCount();
    if (n <= 0) return;
    for (int tries = 0; already < total && tries < kDistributionTries; ++tries) {
        const int k = randomInt(n);
        if (!hasRoom(k)) continue;
        d.setCount(k, kind, d.count(k, kind) + 1);
        ++already;
    }
}

// A tenth either way, drawn twice: the spread's width is itself random.
int64_t spreadPulse(int64_t v) {
    // The clamp keeps 2 * spread within int. For v = 1000, c is 100, and a spread of 40 then gives
    // 960 to 1039.
    const int c = static_cast<int>(std::clamp<int64_t>(v / 10, INT32_MIN / 2, INT32_MAX / 2));
    const int64_t spread = randomInt(c);
    const int64_t w = v + randomInt(static_cast<int>(2 * spread)) - spread;
    return std::max<int64_t>(w, 1);
}

int64_t capLarge(int64_t u, int64_t amount) {
    // spreadPulse returns at least 1 point, which can exceed a tiny amount: 40 hundredths come
    // back as 100 or more and are cut to 40.
    u = std::min(u, amount);
    return u >= kLargeHit ? kLargeHit : u;
}

}  // namespace

uint8_t PulseData::count(int target, HitKind kind) const {
    if (target < 0 || target >= kEffectTargetIds) return 0;
    // One byte per count, in rows of kEffectTargetIds, one row per kind.
    return m_e.m_data[kCountBytes + kEffectTargetIds * static_cast<int>(kind) + target];
}

void PulseData::setCount(int target, HitKind kind, int value) {
    if (target < 0 || target >= kEffectTargetIds) return;
    m_e.m_data[kCountBytes + kEffectTargetIds * static_cast<int>(kind) + target] = static_cast<uint8_t>(value);
}

int PulseData::totalWord(HitKind kind) {
    switch (kind) {
        case HitKind::doubled: return 39;
        case HitKind::quadrupled: return 40;
        case HitKind::miss: return 41;
        case HitKind::tripled: return 42;
    }
    return 39;
}

// Stores ids and totals, then, with several pulses, fixes how many pulses of each kind a target
// gets; buildPulseHit draws on these counts. Negative totals count as 0.
void setUpPulse(SkillEffect& e, const EffectTargetList& list) {
    PulseData d(e);
    const int n = std::clamp(list.count, 0, kEffectTargetIds);
    for (int k = 0; k < n; ++k) e.setDataWord(k, list.ids ? list.ids[k] : 0xffff);
    d.setTargetCount(n);
    for (int k = 0; k < kEffectTargetIds; ++k)
        for (int kind = 0; kind < kHitKinds; ++kind) d.setCount(k, static_cast<HitKind>(kind), 0);
    d.setPulseIndex(0);
    const int doubled = std::max(list.totals[kTotalDoubled], 0), misses = std::max(list.totals[kTotalMisses], 0);
    const int quadrupled = std::max(list.totals[kTotalQuadrupled], 0);
    const int tripled = std::max(list.totals[kTotalTripled], 0);
    d.setTotal(HitKind::doubled, doubled);
    d.setTotal(HitKind::miss, misses);
    d.setTotal(HitKind::quadrupled, quadrupled);
    d.setTotal(HitKind::tripled, tripled);
    const int pulses = std::clamp(list.pulses, 1, kMaxPulses);
    d.setPulseCount(pulses);
    // With one pulse buildPulseHit hands out the entry unchanged, flags included, so nothing is
    // dealt.
    if (pulses == 1 || !e.m_owner) return;
    HitEntry* entries = e.m_owner->m_hitInfo.entries;
    for (int k = 0; k < n; ++k) entries[k].flags = 0;
    if (misses) {
        // A target that took nothing misses on every pulse.
        int sum = 0;
        for (int k = 0; k < n; ++k) {
            if (entries[k].damage != 0 || entries[k].second != 0) continue;
            d.setCount(k, HitKind::miss, pulses);
            sum += pulses;
        }
        // sum counts toward the total: with 4 pulses, 6 misses and one untouched target, 4 are
        // already placed and 2 more are dealt.
        deal(d, HitKind::miss, misses, sum, [&](int k) { return d.count(k, HitKind::miss) < pulses; });
    }
    auto used = [&](int k) {
        return d.count(k, HitKind::miss) + d.count(k, HitKind::doubled) + d.count(k, HitKind::quadrupled) +
               d.count(k, HitKind::tripled);
    };
    // Each room test counts the kinds placed so far, so that together they fit into the target's
    // pulses.
    deal(d, HitKind::doubled, doubled, 0,
         [&](int k) { return pulses - d.count(k, HitKind::miss) - d.count(k, HitKind::doubled) > 0; });
    deal(d, HitKind::quadrupled, quadrupled, 0, [&](int k) {
        return pulses - (d.count(k, HitKind::miss) + d.count(k, HitKind::doubled) + d.count(k, HitKind::quadrupled)) >
               0;
    });
    deal(d, HitKind::tripled, tripled, 0, [&](int k) { return pulses - used(k) > 0; });
}

// Works out target k's share of its entry for the current pulse; all zero is a miss. A call can
// use up one of the dealt counts, so make it once per target and pulse.
HitEntry buildPulseHit(SkillEffect& e, int k) {
    PulseData d(e);
    HitEntry hit{0, 0, 0, 0};
    if (!e.m_owner || k < 0 || k >= kEffectTargetIds) return hit;
    const HitEntry& entry = e.m_owner->m_hitInfo.entries[k];
    const int pulses = d.pulseCount();
    if (pulses == 1) return entry;
    if (entry.damage == 0 && entry.second == 0) return hit;
    const int left = pulses - d.pulseIndex();
    const int misses = d.count(k, HitKind::miss), doubled = d.count(k, HitKind::doubled);
    const int quadrupled = d.count(k, HitKind::quadrupled), tripled = d.count(k, HitKind::tripled);
    const int hitsLeft = pulses - misses;
    // Shares to divide the damage into: 1 per landing pulse, plus 1, 2 or 3 more if doubled,
    // tripled or quadrupled. With 5 pulses, 1 miss, 1 doubled and 1 quadrupled it is 1 + 3 + 4 =
    // 8. If every pulse misses it is 0, and the division is skipped.
    const int weight = doubled + 2 * tripled + 3 * quadrupled + hitsLeft;

    int64_t u = 0, rest = 0, s = 0;
    if (entry.damage != 0 && weight > 0) {
        const int64_t unit = hitsLeft == 1 ? entry.damage : entry.damage / weight;
        const int64_t v = unit / 100;
        if (v > kLargeHitPoints) {
            // For v = 4,500,000 points, u is held at 2,000,000 points and rest is 500,000 points,
            // both in hundredths.
            rest = v % kLargeHitPoints * 100;
            u = kLargeHit;
        } else {
            u = capLarge(saturate64(static_cast<__int128>(spreadPulse(v)) * 100), entry.damage);
        }
    }
    if (entry.second != 0 && hitsLeft > 0) {
        // Split evenly over the landing pulses; doubled and higher hits get no larger share of it.
        const int64_t unit = hitsLeft == 1 ? entry.second : entry.second / hitsLeft;
        s = capLarge(saturate64(static_cast<__int128>(spreadPulse(unit / 100)) * 100), entry.second);
    }

    // A miss keeps its count: once the pulses left are no more than the misses, every later
    // pulse misses too.
    if (misses > 0 && (left <= misses || randomInt(2) != 0)) return hit;
    uint32_t flags = 0;
    // A kind is certain once the pulses left are no more than its count, and a coin toss before
    // that: 2 doubled with 2 pulses left gives a doubled hit.
    auto forced = [&](int n) { return n > 0 && (left <= n || randomInt(2) != 0); };
    if (forced(doubled)) {
        u = saturate64(static_cast<__int128>(u) * 2 + rest);
        flags = kHitCritical;
        d.setCount(k, HitKind::doubled, doubled - 1);
    } else if (forced(quadrupled)) {
        u = saturate64(static_cast<__int128>(u) * 4 + rest);
        flags = kHitHeavy;
        d.setCount(k, HitKind::quadrupled, quadrupled - 1);
    } else if (forced(tripled)) {
        u = saturate64(static_cast<__int128>(u) * 3);
        flags = kHitTriple;
        d.setCount(k, HitKind::tripled, tripled - 1);
    }
    // A hit that adds up to nothing goes back without kHitLanded or a kind flag.
    if (saturate64(static_cast<__int128>(u) + s) == 0) return HitEntry{0, 0, 0, 0};
    hit.damage = u;
    hit.second = s;
    hit.flags = flags | kHitLanded;
    return hit;
}

namespace {

// Needs m_owner set, which updatePulse checks; returns 1 once the last pulse is out.
int runPulse(SkillEffect& e) {
    PulseData d(e);
    cACTOR& caster = *e.m_owner;
    const int pulses = d.pulseCount();
    if (d.pulseIndex() >= pulses) return 1;
    const int n = std::min(d.targetCount(), kEffectTargetIds);
    if (d.pulseIndex() == 0) {
        bool landed = false;
        for (int k = 0; k < n; ++k) landed = landed || (caster.m_hitInfo.entries[k].flags & kHitLanded);
        if (landed) giveHeroMpAlways(e);
    }
    {
        InstantLogScope trace;
        writeInstantLog("m_wTargetCount %d", d.targetCount());
    }
    const int reach = e.m_param + kPulseReachExtra;
    // Shots start two thirds up the caster's body, plus its lift: height 90 and lift 10 put them
    // 70 above m_posY.
    const int fromY = e.m_posY - (2 * caster.getHeight(1) / 3 + caster.getLiftHeight(1));
    for (int k = 0; k < n; ++k) {
        const uint16_t id = d.targetId(k);
        if (id >= kActorCount) continue;
        cACTOR* t = getLiveActor(id);
        if (!t) {
            // Skipped for this pulse only; a later one can still hit the target if it is there by
            // then.
            s_actorManager.queueActorRequest(id);
            continue;
        }
        if (t->isDead()) continue;
        // Measured anew on each pulse. Skipping before buildPulseHit leaves the counts of a target
        // out of reach untouched.
        if (getIsoDistanceSq(t->m_iX, t->m_iY, caster.m_iX, caster.m_iY) > static_cast<int64_t>(reach) * reach)
            continue;
        const HitEntry hit = buildPulseHit(e, k);
        if (!t->isDead()) s_skillManager.launchHitEffect(nullptr, t, e.m_posX, fromY, &hit, e.m_skill);
    }
    // Advances even if no shot went out, so absent targets can't keep the effect alive.
    d.setPulseIndex(d.pulseIndex() + 1);
    if (d.pulseIndex() < pulses) return 0;
    if (e.m_record && SkillRecord::endsActionEarly(*e.m_record)) caster.jumpToLastFrame();
    return 1;
}

}  // namespace

int updatePulse(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    // The caster's flag stays up for every update its flagged frame shows: one volley for
    // each flagged frame, however long it shows.
    PulseData d(e);
    if (!e.m_owner->m_bCueFrame) {
        // Clearing the mark lets the same frame fire again when the action comes round to it.
        d.setFiredFrame(0);
        return 0;
    }
    // One above the frame number, as 0 means nothing has fired: frame 0 gives mark 1.
    const int mark = e.m_owner->m_iFrame + 1;
    if (d.firedFrame() == mark) return 0;
    d.setFiredFrame(mark);
    return runPulse(e);
}
