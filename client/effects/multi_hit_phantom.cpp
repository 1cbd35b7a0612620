// Type 91: clones of the caster stand around its targets and strike on the clone layer's
// signal; the server's totals are dealt out once, and the strike reads the caster's entries
// from a copy so that results arriving meanwhile leave it alone.
#include <algorithm>

#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/multi_hit_effects.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "engine/core/random.h"

namespace {

// Set-up deals the misses and the stronger hits out to the targets as per-target counts, and each
// pulse then uses them up again. The animation of clone layer 0 sets the pace for all the clones:
// its cue bit fires a pulse at every live target, and near the end of its run the clones are
// placed anew. buildPhantomHit decides at random which pulse shows which kind, but is forced once
// the pulses left would no longer hold the counts left. The effect ends when the pulse index
// reaches the pulse count.
constexpr int kCountBytes = 2 * kEffectTargetIds;
constexpr int kCloneDistance = 40;
constexpr int kCloneFrameCap = 64;
// The clone layer's cue bit is the strike signal.
constexpr uint16_t kCloneStrikeBit = 0x2;

// The copy the strike reads: the caster's second hit record.
HitInfo& strikeCopy(cACTOR& caster) { return caster.m_receivedHit; }

bool hasAmount(const HitEntry& entry) { return entry.damage != 0 || entry.second != 0; }

// Candidates drawn at random; one that is full leaves the list, swapped with the last.
struct Candidates {
    // The constructor does not check n, so it must not exceed kEffectTargetIds; draw needs at
    // least one candidate left.
    int index[kEffectTargetIds];
    int size = 0;
    explicit Candidates(int n) {
        for (int k = 0; k < n; ++k) index[size++] = k;
    }
    int draw() const { return randomInt(size); }
    void drop(int at) { index[at] = index[--size]; }
};

// A tenth either way around v, in hundredths, at most the amount.
int64_t spreadPhantom(int64_t u, int64_t amount) {
    const int64_t v = u / 100;
    // For u = 40000, v is 400 and c is 40, so w falls between 360 and 439 and the result between
    // 36000 and 43900. The clamp keeps 2 * c within an int for huge amounts. The floor of 1 makes
    // a small share 100, which the last line cuts back to the entry's whole amount if that is
    // less.
    const int c = static_cast<int>(std::clamp<int64_t>(v / 10, 0, INT32_MAX / 2));
    const int64_t w = std::max<int64_t>(v + randomInt(2 * c) - c, 1);
    return std::min(saturate64(static_cast<__int128>(w) * 100), amount);
}

}  // namespace

uint8_t PhantomData::count(int target, HitKind kind) const {
    if (target < 0 || target >= kEffectTargetIds) return 0;
    // The counts follow the 12 two-byte ids, 12 bytes for each kind: the doubled count of target 5
    // is byte 24 + 12 + 5 = 41. They end at byte 71, just before the divisors.
    return m_e.m_data[kCountBytes + kEffectTargetIds * static_cast<int>(kind) + target];
}

void PhantomData::setCount(int target, HitKind kind, int value) {
    if (target < 0 || target >= kEffectTargetIds) return;
    m_e.m_data[kCountBytes + kEffectTargetIds * static_cast<int>(kind) + target] = static_cast<uint8_t>(value);
}

void setUpPhantomStrike(SkillEffect& e, const EffectTargetList& list) {
    PhantomData d(e);
    const int n = std::clamp(list.count, 0, kEffectTargetIds);
    // Without an id array each target is stored as 0xffff.
    for (int k = 0; k < n; ++k) e.setDataWord(k, list.ids ? list.ids[k] : 0xffff);
    for (int k = 0; k < kEffectTargetIds; ++k)
        for (int kind = 0; kind < kHitKinds; ++kind) d.setCount(k, static_cast<HitKind>(kind), 0);
    d.setTargetCount(n);
    const int pulses = std::clamp(list.pulses, 1, kMaxPulses);
    d.setPulseCount(pulses);
    d.setPulseIndex(0);
    if (!e.m_owner) return;
    cACTOR& caster = *e.m_owner;
    // buildPhantomHit reads this copy at every pulse, so it has to be taken before the counts are
    // dealt and stay as it is until the last one.
    strikeCopy(caster) = caster.m_hitInfo;
    const HitEntry* entries = strikeCopy(caster).entries;
    if (pulses > 1) {
        // Only the copy loses its flags. A single pulse skips this block, because its entry is
        // shown whole with the flags it came with.
        for (int k = 0; k < n; ++k) strikeCopy(caster).entries[k].flags = 0;
        Candidates c(n);
        int misses = std::max(list.totals[kTotalMisses], 0);
        // Misses go first, so the stronger hits can only fill the pulses that remain. Ends when
        // the misses are used up or every target is full.
        while (misses > 0 && c.size > 0) {
            const int at = c.draw();
            const int k = c.index[at];
            if (hasAmount(entries[k])) {
                d.setCount(k, HitKind::miss, d.count(k, HitKind::miss) + 1);
                --misses;
            } else {
                // Nothing to show: every pulse misses it.
                d.setCount(k, HitKind::miss, pulses);
                // This may take the rest below zero, which ends the loop: 3 misses left and 5
                // pulses give -2.
                misses -= pulses;
            }
            if (d.count(k, HitKind::miss) >= pulses) c.drop(at);
        }
        const int totals[] = {list.totals[kTotalDoubled], list.totals[kTotalQuadrupled], list.totals[kTotalTripled]};
        const HitKind kinds[] = {HitKind::doubled, HitKind::quadrupled, HitKind::tripled};
        for (int i = 0; i < 3; ++i) {
            int left = std::max(totals[i], 0);
            while (left > 0 && c.size > 0) {
                const int at = c.draw();
                const int k = c.index[at];
                const int used = d.count(k, HitKind::miss) + d.count(k, HitKind::doubled) +
                                 d.count(k, HitKind::quadrupled) + d.count(k, HitKind::tripled);
                // Keeps a target's four counts together within its pulses. A target that is full
                // for one kind is full for the later ones too, so dropping it for good is right,
                // and totals that find no room are let go.
                if (used < pulses) {
                    d.setCount(k, kinds[i], d.count(k, kinds[i]) + 1);
                    --left;
                } else {
                    c.drop(at);
                }
            }
        }
    }
    // Stored now because the miss counts shrink as the pulses are shown, while the divisor has to
    // stay the same. With at most 127 pulses and as many misses it is at most 254 and fits its
    // byte.
    for (int k = 0; k < n; ++k) d.setDivisor(k, pulses + d.count(k, HitKind::miss));
    placePhantomClones(e);
}

void placePhantomClones(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return;
    PhantomData d(e);
    cACTOR& caster = *e.m_owner;
    const SkillRecord& r = *e.m_record;
    const int n = std::min(d.targetCount(), kEffectTargetIds);
    caster.m_wTrailImageCount = static_cast<uint16_t>(n);
    const uint32_t layerMode = (castFlags(r) >> 8) & 0x1f;
    const int perHundred = effectParam(r, 1);
    for (int i = 0; i < n; ++i) {
        const int action = static_cast<int>(r.field(SkillField::releaseAction)) + randomInt(3);
        ActorAnimState& layer = caster.m_trailGroupAnims[i];
        // Bound before the target is looked up: layer 0 times the strikes, so it must run even
        // when the first target is missing or dead. Such a target only keeps its clone's former
        // place and direction.
        bindActorAnimation(layer, caster, action, static_cast<int32_t>(layerMode));
        caster.m_wTrailGroupId[i] = static_cast<uint16_t>(action);
        // A record that gives no pace plays the clones for the longest run.
        const int frames = getActionFrames(caster.getAnimationSet(), action);
        // The division comes first and drops its remainder: a value of 30 gives 3 runs, so an
        // action of 10 frames plays 30. The cap applies after that.
        layer.frameCount = static_cast<uint16_t>(perHundred ? std::min(100 / perHundred * frames, kCloneFrameCap)
                                                            : kCloneFrameCap);
        const uint16_t id = d.targetId(i);
        cACTOR* t = getLiveActor(id);
        if (!t) {
            if (id < kActorCount) s_actorManager.queueActorRequest(id);
            continue;
        }
        if (t->isDead()) continue;
        const int a = randomInt(360);
        IntPoint p{t->m_iX, t->m_iY};
        moveByDirectionIso(&p, a, t->getRadius(1) + caster.getRadius(1) + kCloneDistance);
        AfterimageEntry& clone = caster.m_afterimages[i];
        clone.point = p;
        // The clone stands at angle a from the target, so the opposite angle faces it: a = 200
        // gives 380, wrapped to 20. An actor without directions gets 0 instead of being converted.
        clone.direction =
            static_cast<uint8_t>(caster.m_iDirections > 0 ? angleToDirection((a + 180) % 360, caster.m_iDirections) : 0);
    }
}

// Each call uses up one of the target's counts when it shows a miss or a stronger hit, so it
// should run once per target and pulse.
HitEntry buildPhantomHit(SkillEffect& e, int k) {
    HitEntry hit{0, 0, 0, 0};
    if (!e.m_owner || k < 0 || k >= kEffectTargetIds) return hit;
    PhantomData d(e);
    const HitEntry& entry = strikeCopy(*e.m_owner).entries[k];
    const int pulses = d.pulseCount();
    if (pulses == 1) return entry;
    if (!hasAmount(entry)) return hit;
    const int misses = d.count(k, HitKind::miss), doubled = d.count(k, HitKind::doubled);
    const int quadrupled = d.count(k, HitKind::quadrupled), tripled = d.count(k, HitKind::tripled);
    // The pulses left that are not misses, this one included. With 4 pulses and 1 miss still
    // unshown, the fourth pulse (index 3) gives 0, and the miss can wait no longer.
    const int diff = pulses - d.pulseIndex() - misses;
    if (misses > 0 && (diff == 0 || randomInt(2) == 0)) {
        d.setCount(k, HitKind::miss, misses - 1);
        return hit;
    }
    const int kinds = doubled + quadrupled + tripled;
    // When no more hits are left than stronger kinds, the first kind with a count is taken without
    // a draw. Otherwise each kind gets an even chance in turn, and if none is taken the hit is
    // plain.
    auto forced = [&](int n) { return n > 0 && (diff <= kinds || randomInt(2) != 0); };
    int factor = 1;
    HitKind kind = HitKind::miss;  // miss here: a plain hit
    if (forced(doubled)) {
        factor = 2, kind = HitKind::doubled;
    } else if (forced(quadrupled)) {
        factor = 4, kind = HitKind::quadrupled;
    } else if (forced(tripled)) {
        factor = 3, kind = HitKind::tripled;
    }
    const int divisor = d.divisor(k);
    int64_t u = divisor ? entry.damage / divisor : 0;
    int64_t s = divisor ? entry.second / divisor : 0;
    // The factor is applied before the spread, so a stronger hit varies in proportion and still
    // cannot exceed the entry's full amount.
    u = saturate64(static_cast<__int128>(u) * factor);
    if (entry.damage != 0) u = spreadPhantom(u, entry.damage);
    if (entry.second != 0) s = spreadPhantom(s, entry.second);
    hit.damage = u;
    hit.second = s;
    hit.flags = kHitLanded;
    switch (kind) {
        case HitKind::doubled: hit.flags |= kHitCritical; break;
        case HitKind::quadrupled: hit.flags |= kHitHeavy; break;
        case HitKind::tripled: hit.flags |= kHitTriple; break;
        case HitKind::miss: return hit;
    }
    d.setCount(k, kind, d.count(k, kind) - 1);
    return hit;
}

int startPhantomStrike(SkillEffect& e) {
    // Created for a strike the clones act; a plain cast plays the caster's own action.
    if (e.m_angle != 0) castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

int updatePhantomStrike(SkillEffect& e) {
    if (e.m_angle != 0) return 0;
    if (!e.m_owner) return 1;
    PhantomData d(e);
    cACTOR& caster = *e.m_owner;
    ActorAnimState& layer = caster.m_trailGroupAnims[0];
    // 0xffff also has the cue bit set, so it is ruled out first and fires no pulse.
    if (layer.flags != 0xffff && (layer.flags & kCloneStrikeBit)) {
        if (d.pulseIndex() < d.pulseCount()) {
            const int n = std::min(d.targetCount(), kEffectTargetIds);
            for (int k = 0; k < n; ++k) {
                cACTOR* t = getLiveActor(d.targetId(k));
                if (!t) continue;
                const HitEntry hit = buildPhantomHit(e, k);
                applyPendingHit(&caster, *t, e.m_skill, hit, 0, 0, k == 0 ? 1 : 0);
            }
            playSkillSound(e, 1);
            d.setPulseIndex(d.pulseIndex() + 1);
        }
        // Cleared even when no pulses remain, so one cue fires at most one pulse however many
        // updates see the same frame.
        layer.flags = static_cast<uint16_t>(layer.flags & ~kCloneStrikeBit);
    }
    // Comes after the strike because placing the clones binds layer 0 again, the layer whose cue
    // was just read. A run of 30 frames is renewed from frame 28 on.
    if (static_cast<int>(layer.frame) >= static_cast<int>(layer.frameCount) - 2) placePhantomClones(e);
    return d.pulseIndex() >= d.pulseCount();
}
