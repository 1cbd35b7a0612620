// Type 31, the marker or ground effect that may grow, play and shrink, and type 56, the held
// area that may grow and then loops its second action until its time is up.
#include <algorithm>

#include "client/effects/area_effects.h"
#include "client/effects/area_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/effects/timed_aura.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "engine/core/random.h"

namespace w = area_words;

namespace {

constexpr int kSelfBeginEvery = 10;  // a sized marker begins by itself every 10th update

// The marker's own animation starts. 0: there is no impact animation, the marker ends.
int beginMarker(SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    const int recordType = r.effectType();
    if (recordType != 35) playSkillSound(e, 1);
    const uint16_t sprite = impactSprite(r);
    if (sprite == 0xffff) return 0;
    e.setDataWord(w::delay, static_cast<uint16_t>(delayValue(r) / 1000));
    e.setDataWord(w::flaggedFrames, 0);
    takeActionFrames(e, sprite, 0, 1);
    e.m_action = 0;
    e.m_frame = 0;
    e.m_subFrame = 0;
    if (recordType == 35) {
        const cANM_BASE* s = effectSprite(sprite);
        e.m_action = static_cast<uint16_t>(randomInt(hasActions(s) ? s->m_iActionCount : 1));
    }
    e.m_direction = ownerDirectionFor(e, sprite);
    if (timedEffectMode(r) == 1) addRecordTimedEffect(e, e.m_targetX, e.m_targetY, effectWeaponScaledValue(e));
    return 1;
}

// The frames the accumulator holds; on each flagged frame entered the timed effect of mode 0
// and, on the first, the impact sound. 1 when the last frame was passed.
int advanceMarkerFrames(SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    const cANM_BASE* s = effectSprite(impactSprite(r));
    while (e.m_subFrame >= 64) {
        e.m_subFrame -= 64;
        if (++e.m_frame >= e.m_frameCount) return 1;
        if (!(getFrameFlags(s, e.m_action, e.m_frame) & kFrameHit)) continue;
        if (timedEffectMode(r) == 0) addRecordTimedEffect(e, e.m_posX, e.m_posY, effectWeaponScaledValue(e));
        if (e.dataWord(w::flaggedFrames) == 0 && r.effectType() == 31) playSkillSound(e, 4);
        e.setDataWord(w::flaggedFrames, static_cast<uint16_t>(e.dataWord(w::flaggedFrames) + 1));
    }
    e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, 0xfffe));
    return 0;
}

}  // namespace

int growArea(SkillEffect& e) {
    const int scale = spriteScale(*e.m_record);
    const int size = e.dataWord(w::size);
    const int grown = std::min(size + size / 3, scale);
    e.setDataWord(w::size, static_cast<uint16_t>(grown));
    if (grown < scale) return 1;
    e.setDataWord(w::growth, w::grown);
    return 0;
}

int shrinkArea(SkillEffect& e) {
    const int size = e.dataWord(w::size);
    const int shrunk = std::max(size - size / 4, 10);
    e.setDataWord(w::size, static_cast<uint16_t>(shrunk));
    return shrunk == 10 ? 1 : 0;
}

int startMarker(SkillEffect& e) {
    if (!e.m_record) return 1;
    const SkillRecord& r = *e.m_record;
    e.setDataWord(w::size, 20);
    e.setDataWord(w::growth, w::growing);
    e.setDataWord(w::zero, 0);
    e.setDataWord(w::restarts, 0);
    const bool sized = drawFlags(r) & kDrawSized;
    e.setDataWord(w::sized, sized ? 1 : 0);
    if (sized) e.setDataWord(w::size, weaponScaledSize(e));
    e.m_liftY = (effectParam(r, 1) && e.m_owner) ? static_cast<int16_t>(e.m_owner->getHeight(1)) : 0;
    if (r.effectType() == 31) {
        castToward(e, e.m_targetX, e.m_targetY);
    } else {
        // A marker made for another skill plays at once; without its animation it waits
        // for a cast that will not come, as the record's own marker would.
        beginMarker(e);
    }
    return 0;
}

int updateMarker(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (e.inCastPhase()) {
        bool begin = ownerAtLaunchFrame(e);
        if (e.dataWord(w::sized) == 1) {
            const uint16_t n = static_cast<uint16_t>(e.dataWord(w::restarts) + 1);
            e.setDataWord(w::restarts, n % kSelfBeginEvery);
            begin = begin || n >= kSelfBeginEvery;
        }
        if (begin && !beginMarker(e)) return 1;
        return 0;
    }
    if (const uint16_t delay = e.dataWord(w::delay); delay > 0) {
        e.setDataWord(w::delay, static_cast<uint16_t>(delay - 1));
        return 0;
    }
    const bool growShrink = effectFlags(*e.m_record) & kEffectGrowShrink;
    const uint16_t growth = e.dataWord(w::growth);
    if (growShrink && growth == w::growing && growArea(e)) return 0;
    if (growShrink && growth == w::shrinking) return shrinkArea(e);
    if (!advanceMarkerFrames(e)) return 0;
    if (!growShrink) return 1;
    // The last frame stays while the marker shrinks away.
    e.m_frame = static_cast<uint16_t>(std::max(0, e.m_frameCount - 1));
    e.setDataWord(w::growth, w::shrinking);
    return 0;
}

int startHeldArea(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    e.setDataWord(w::size, 20);
    e.setDataWord(w::growth, w::growing);
    e.setDataWord(w::zero, 0);
    return 0;
}

int updateHeldArea(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (e.inCastPhase()) {
        if (ownerAtLaunchFrame(e) && !setupTimedAura(e)) return 1;
        return 0;
    }
    if (const uint16_t delay = e.dataWord(w::delay); delay > 0) {
        e.setDataWord(w::delay, static_cast<uint16_t>(delay - 1));
        return 0;
    }
    e.m_owner->m_bActionHeld = 1;  // the cast flag
    // The shared draw hides a growing area: one that grows must grow here, or it is never seen.
    const bool growShrink = effectFlags(*e.m_record) & kEffectGrowShrink;
    if (growShrink && e.dataWord(w::growth) == w::growing && growArea(e)) return 0;
    advanceAuraFrames(e);
    if (areaTimeIsUp(e)) {
        e.m_owner->stopAction(1);
        return 1;
    }
    return 0;
}
