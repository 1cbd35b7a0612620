// Type 37, an impact animation on a target whose flagged frames deliver the hit, and type
// 53, a chain of sprites drawn along the lines between the actors a hit reached.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/area_effects.h"
#include "client/effects/area_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"

namespace cw = chain_words;

namespace {

constexpr int kChainPoints = 1024;

// Every flagged frame comes through here, so an animation with several of them applies the hit
// several times. Once the target is gone, nothing is applied.
void deliverImpactHit(SkillEffect& e) {
    if (e.m_target) applyPendingHit(e.m_owner, *e.m_target, e.m_skill, e.m_hitInfo, 0, 1, 1);
}

}  // namespace

int startTargetImpact(SkillEffect& e) {
    if (e.m_target)
        castToward(e, e.m_target->m_iX, e.m_target->m_iY);
    else
        castToward(e, e.m_targetX, e.m_targetY);
    // deliverImpactHit reads the effect's own m_hitInfo, so the owner's hit has to be copied
    // before any flagged frame can be reached.
    copyOwnerHit(e);
    return 0;
}

int updateTargetImpact(SkillEffect& e) {
    if (!e.m_record) return 1;
    const uint16_t sprite = impactSprite(*e.m_record);
    const cANM_BASE* s = effectSprite(sprite);
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        // Without its animation there is no frame to carry the hit: it lands at once rather
        // than being lost with the effect.
        if (sprite == 0xffff) {
            deliverImpactHit(e);
            return 1;
        }
        takeActionFrames(e, sprite, 0, 0);
        e.m_subFrame = 0;
        e.m_frame = 0;
        playSkillSound(e, 1);
        // Frame 0 is tested here because the loop below advances before it tests and would never
        // see it.
        if (getFrameFlags(s, e.m_action, 0) & kFrameCue) deliverImpactHit(e);
        e.m_subFrame = e.m_frameSpeed;
        return 0;
    }
    // Each 64 units in m_subFrame are one frame. With speed 96 the first pass enters frame 1 and
    // keeps 32, which grows to 128; the next pass enters frames 2 and 3. Stepping singly keeps a
    // flagged frame from being skipped at high speed.
    while (e.m_subFrame >= 64) {
        e.m_subFrame -= 64;
        if (++e.m_frame >= e.m_frameCount) return 1;
        if (getFrameFlags(s, e.m_action, e.m_frame) & kFrameCue) deliverImpactHit(e);
    }
    // The cap stays below 0xffff, the value startSpriteChain stores for an effect that has not
    // begun.
    e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, 0xfffe));
    return 0;
}

void drawTargetImpact(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    // The point is kept in screen pixels: after the target left the impact stays where it
    // was last seen.
    if (e.m_target) {
        const IntPoint p = liftedPoint(*e.m_target);
        e.m_targetX = worldToScreenX(p.x);
        e.m_targetY = worldToScreenY(p.y);
    }
    const int scale = worldScale();
    s_effectSpriteTable.draw(impactSprite(*e.m_record), e.m_targetX, e.m_targetY, e.m_action, e.m_direction,
                             e.m_frame, scale, scale);
}

int startSpriteChain(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_subFrame = 0xffff;
    e.setDataWord(cw::active, 0);
    return 0;
}

// Copies the ids into the effect, so the caller's array is not needed afterwards. A null array or
// a negative count gives an empty chain.
void activateSpriteChain(SkillEffect& e, const uint16_t* ids, int count) {
    if (!e.m_record) return;
    const int n = ids ? std::clamp(count, 0, cw::kIds) : 0;
    for (int i = 0; i < n; ++i) e.setDataWord(cw::firstId + i, ids[i]);
    e.setDataWord(cw::count, static_cast<uint16_t>(n));
    playSkillSound(e, 1);
    // Set before the return for a missing sprite, so updateSpriteChain leaves its waiting branch
    // and can end the effect.
    e.setDataWord(cw::active, 1);
    const uint16_t sprite = missileSprite(*e.m_record);
    if (sprite == 0xffff) return;
    takeActionFrames(e, sprite, 0, 0);
    e.m_subFrame = 0;
    e.m_frame = 0;
    e.m_action = 0;
    e.m_direction = ownerDirectionFor(e, sprite);
}

int updateSpriteChain(SkillEffect& e) {
    // Until activateSpriteChain runs, the effect just waits; there is no time limit here.
    if (e.dataWord(cw::active) != 1) return 0;
    // Reached actors but nothing to draw between them: nothing is left to play.
    if (e.inCastPhase()) return 1;
    return stepFrameFully(e, FrameEnd::finish) == 2 ? 1 : 0;
}

// Walks the ids in order and lays sprites along the line from each live actor to the next. The
// first live actor only sets the starting point, so a chain with one draws nothing.
void drawSpriteChain(SkillEffect& e) {
    if (!e.m_record || e.dataWord(cw::active) != 1 || e.inCastPhase()) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    if (sprite == 0xffff || e.m_frameCount == 0) return;
    const int scale = recordScale(e);
    // Spacing shrinks and grows with the sprites, so the gaps keep their proportion: 40 at scale
    // 50 becomes 20.
    const int spacing = trailArg(*e.m_record, 1) * scale / 100;
    const int n = std::max(1, spriteDirections(sprite, 0));
    const int q = n / 4, width = std::max(1, 1024 / n);
    // Static, so the buffer is shared by all calls and is refilled for each link.
    static IntPoint points[kChainPoints];
    bool havePrevious = false;
    IntPoint previous{};
    const int count = std::min<int>(e.dataWord(cw::count), cw::kIds);
    for (int i = 0; i < count; ++i) {
        cACTOR* a = getLiveActor(e.dataWord(cw::firstId + i));
        // An actor no longer live is bridged: with A, B, C and B gone, the line runs from A
        // straight to C.
        if (!a) continue;
        IntPoint centre{};
        a->getBodyCentre(&centre);
        const IntPoint screen{worldToScreenX(centre.x), worldToScreenY(centre.y)};
        if (havePrevious) {
            const int heading = calcDirection1024(previous.x, previous.y, screen.x, screen.y, 1);
            // Rounds the 1024-step heading to the nearest sprite direction, which runs the
            // opposite way and starts a quarter turn on. With 16 directions width is 64 and q is
            // 4: heading 0 gives 4, heading 256 gives 0. Adding n keeps the value from going
            // negative before the remainder.
            e.m_direction = static_cast<uint16_t>((q + n - (heading + width / 2) / width) % n);
            int placed = buildSparseLinePoints(previous.x, previous.y, screen.x, screen.y, points, spacing,
                                               kChainPoints);
            // A negative result is taken as a full buffer, so all its points are drawn.
            if (placed < 0) placed = kChainPoints;
            for (int k = 0; k < placed; ++k)
                s_effectSpriteTable.draw(sprite, points[k].x, points[k].y, e.m_action, e.m_direction,
                                         randomInt(e.m_frameCount), scale, scale);
        }
        previous = screen;
        havePrevious = true;
    }
}
