// Type 20: orbs gather round the caster while it charges, then leave one by one as hit
// carriers, each with its share of the caster's pending hit.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/multi_hit_effects.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/state/game_mode_state.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"

namespace {

using namespace orb_words;

constexpr int kOrbitExtra = 40;
constexpr int kFireInterval = 5;
// The low 26 bits of the hit's flag word, which startChargedOrbs reads as the length of the
// charge.
constexpr uint32_t kChargeBits = 0x3ffffff;
constexpr int kBob = 5;

// At least 1, because the angles, shares and charge steps divide by it. A stored count of 0
// therefore still fires one orb.
int orbCountOf(const SkillEffect& e) { return std::max<int>(e.dataWord(orbCount), 1); }
// Charge updates in all: the record's, or one per orb when it gives none.
int chargeOf(const SkillEffect& e) {
    const int t = e.dataWord(chargeTicks);
    return t ? t : orbCountOf(e);
}
// A single orb stays at the caster's own position; two or more circle outside its radius.
int orbitRadius(cACTOR& owner, int n) { return n > 1 ? owner.getRadius(1) + kOrbitExtra : 0; }
// The phase moves 6 degrees a frame, a full swing in 60 frames, and the orb's angle sets the orbs
// out of step. The double remainder keeps the index in 0..359 when the sum is negative; a table
// entry of 256 gives 5 pixels.
int bob(int angle) { return s_cosTable256[((s_frameCounter * 6 + angle) % 360 + 360) % 360] * kBob / 256; }

// When both fields name the same action there is no separate release to play, so charge goes
// straight to firing and the orbs hang lower.
bool releaseSharesCast(const SkillRecord& r) {
    return r.field(SkillField::castAction) == r.field(SkillField::releaseAction);
}

// 1 when the last orb has left.
int fireOrb(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    const int k = e.dataWord(orbsFired), n = orbCountOf(e);
    // The start is a third of a gap plus k whole gaps: four orbs leave at 30, 120, 210 and 300
    // degrees.
    const int a = (360 / n / 3 + (360 / n) * k) % 360;
    IntPoint p{owner.m_iX, owner.m_iY};
    moveByDirectionIso(&p, a, orbitRadius(owner, n));
    p.y += bob(a) - e.m_liftY;
    const HitEntry share = orbShare(e.m_hitInfo, n);
    // Without a target actor the carrier has nowhere to go: the orb leaves unseen.
    s_skillManager.launchHitEffect(nullptr, e.m_target, p.x, p.y - owner.getLiftHeight(1), &share, e.m_skill);
    playSkillSound(e, 1);
    // MP is given with the first orb only, so a charge counts once however many orbs it fires.
    if (k == 0) giveHeroMpAlways(e);
    e.setDataWord(orbsFired, static_cast<uint16_t>(k + 1));
    return k + 1 >= e.dataWord(orbCount);
}

// The first orb leaves at once, and its result is passed on so that a charge of one orb ends here.
int startFiring(SkillEffect& e) {
    e.setDataWord(phase, firing);
    e.setDataWord(fireTimer, 0);
    return fireOrb(e);
}

int charge(SkillEffect& e) {
    const int n = orbCountOf(e), t = chargeOf(e);
    const int old = e.m_frame;
    e.m_frame = static_cast<uint16_t>(old + 1);
    if (e.m_frame < t) {
        // With 12 updates and 3 orbs a new orb appears every 4: old 0 to 3 shows one, 4 to 7 two,
        // 8 and on three. The inner max avoids dividing by zero when there are fewer updates than
        // orbs.
        const int shown = std::min(old / std::max(t / n, 1) + 1, n);
        if (shown != e.dataWord(orbsShown)) {
            e.setDataWord(orbsShown, static_cast<uint16_t>(shown));
            playSkillSound(e, 3);
        }
        return 0;
    }
    e.setDataWord(phase, releasing);
    e.m_owner->m_bCharging = 0;
    if (releaseSharesCast(*e.m_record)) return startFiring(e);
    const int x = e.m_target ? e.m_target->m_iX : e.m_targetX, y = e.m_target ? e.m_target->m_iY : e.m_targetY;
    // The release action is started here, and the releasing phase then waits for that action's
    // launch frame before the first orb leaves.
    e.m_owner->startAction(x, y, static_cast<int>(e.m_record->field(SkillField::releaseAction)), 0xffff);
    return 0;
}

}  // namespace

HitEntry orbShare(const HitEntry& total, int orbs) {
    const int n = std::max(orbs, 1);
    // For a total of 10000 and 4 orbs the share is 2500 and w is 6: 300 comes off and 0 to 2
    // hundreds go back, giving 2200, 2300 or 2400. The 128-bit sum cannot overflow before
    // saturate64 brings it into range.
    auto part = [&](int64_t amount) {
        const int64_t share = amount / n;
        const int64_t w = share / 100 / n;
        const int half = static_cast<int>(std::clamp<int64_t>(w / 2, INT32_MIN, INT32_MAX));
        return saturate64(static_cast<__int128>(share) + 100 * static_cast<__int128>(randomInt(half)) -
                          50 * static_cast<__int128>(w));
    };
    const int64_t first = part(total.damage);
    const int64_t second = part(total.second);
    // The total's flags hold the charge length here, so they are not passed on; the share carries
    // just kHitLanded.
    return {first, second, kHitLanded, 0};
}

int startChargedOrbs(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    castToward(e, e.m_targetX, e.m_targetY);
    // Must come before the charge length is worked out below, which reads the flags of the copied
    // hit.
    copyOwnerHit(e);
    const int height = owner.getHeight(0);
    // An owner 80 high carries its orbs 100 up when cast and release share an action, otherwise
    // 160.
    e.m_liftY = static_cast<int16_t>(releaseSharesCast(*e.m_record) ? height * 5 / 4 : height * 2);
    cACTOR& lifted = e.m_target ? *e.m_target : owner;
    e.m_targetLiftY = static_cast<int16_t>(lifted.getHeight(0) * 2 / 3);
    e.setDataWord(orbCount, static_cast<uint16_t>(std::clamp(e.m_skill.getCappedValue(1), 0, 0xffff)));
    // A flag word of "no result" has all its bits set: the charge is held at the word's top
    // rather than wrapped into a short one.
    const uint64_t ticks = 4ull * (e.m_hitInfo.flags & kChargeBits);
    // A flag value of 15 gives 60 updates; 0 leaves the word at 0, and chargeOf then uses one
    // update per orb.
    e.setDataWord(chargeTicks, static_cast<uint16_t>(std::min<uint64_t>(ticks, 0xffff)));
    e.setDataWord(phase, charging);
    e.setDataWord(orbsShown, 0);
    e.setDataWord(orbsFired, 0);
    owner.m_bCharging = 1;
    return 0;
}

int updateChargedOrbs(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    switch (e.dataWord(phase)) {
        case charging:
            if (e.m_subFrame == kEffectWaiting) {
                // Both counters restart at the launch frame, so the charge is counted from 0 and
                // drawing can begin.
                if (ownerAtLaunchFrame(e)) e.m_subFrame = e.m_frame = 0;
                return 0;
            }
            return charge(e);
        case releasing:
            e.m_frame = static_cast<uint16_t>(e.m_frame + 1);
            return ownerAtLaunchFrame(e) ? startFiring(e) : 0;
        default:
            e.m_frame = static_cast<uint16_t>(e.m_frame + 1);
            e.setDataWord(fireTimer, static_cast<uint16_t>(e.dataWord(fireTimer) + 1));
            // The timer waits through 1 to 5 and fires at 6, so orbs leave six updates apart.
            if (e.dataWord(fireTimer) <= kFireInterval) return 0;
            e.setDataWord(fireTimer, 0);
            return fireOrb(e);
    }
}

void drawChargedOrbs(SkillEffect& e) {
    if (!e.m_owner || !e.m_record || e.m_subFrame == kEffectWaiting) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    cANM_BASE* anim = effectSprite(sprite);
    if (!anim) return;
    cACTOR& owner = *e.m_owner;
    const int n = orbCountOf(e);
    const int each = std::max(chargeOf(e) / n, 1);
    // Once firing, the full number is used; the loop below starts at orbsFired, so orbs that have
    // left are no longer drawn.
    const int shown = e.dataWord(phase) == firing ? n : std::min(e.m_frame / each + 1, n);
    const int speed = getActionDelay(anim, 1);
    const int appearing = getActionFrames(anim, 2), looping = getActionFrames(anim, 1);
    const int scale = worldScale();
    for (int i = e.dataWord(orbsFired); i < shown; ++i) {
        const int angle = (360 / n) * i % 360;
        IntPoint p{owner.m_iX, owner.m_iY - owner.getLiftHeight(1)};
        moveByDirectionIso(&p, angle, orbitRadius(owner, n));
        p.y += bob(angle) - e.m_liftY;
        // An orb's age counts from its own appearance. At speed 32 with 4 updates per orb, orb 2
        // at m_frame 14 is 6 updates old and shows frame 3.
        const int frame = std::max(speed * (e.m_frame - each * i), 0) / 64;
        int action = 2, shownFrame = frame;
        // Action 2 plays once as the orb appears, then action 1 loops: with 4 appearing and 6
        // looping frames, frame 13 shows looping frame 3. Without looping frames the orb vanishes
        // after it has appeared.
        if (frame >= appearing) {
            if (looping <= 0) continue;
            action = 1;
            shownFrame = (frame - appearing) % looping;
        }
        s_effectSpriteTable.draw(sprite, worldToScreenX(p.x), worldToScreenY(p.y), action, 0, shownFrame, scale,
                                 scale);
    }
}
