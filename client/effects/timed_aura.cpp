// Type 46, the timed aura or field at a point.
#include "client/effects/timed_aura.h"

#include <algorithm>

#include "client/effects/area_effects.h"
#include "client/effects/area_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/state/hero.h"
#include "platform/clock.h"

namespace w = area_words;

// The starting size of 20 stands unless the set-up finds kDrawSized, and the growth word must
// already read growing, since updateTimedAura tests it before it calls growArea.
int startTimedAura(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    e.setDataWord(w::size, 20);
    e.setDataWord(w::growth, w::growing);
    return 0;
}

int setupTimedAura(SkillEffect& e) {
    if (!e.m_record) return 0;
    const SkillRecord& r = *e.m_record;
    playSkillSound(e, 1);
    const uint16_t sprite = impactSprite(r);
    if (sprite == 0xffff) return 0;
    if (drawFlags(r) & kDrawSized) e.setDataWord(w::size, weaponScaledSize(e));
    // Whole thousands become a count of updates, not a clock time: 3500 gives 3, so three updates
    // return early and the fourth goes on.
    e.setDataWord(w::delay, static_cast<uint16_t>(delayValue(r) / 1000));
    takeActionFrames(e, sprite, 0, 1);
    e.m_subFrame = 0;
    e.m_frame = 0;
    e.m_action = 0;
    e.m_direction = ownerDirectionFor(e, sprite);
    // Level 5 with step 100 and base 300 gives 800 hundredths, so the end lies 8000 ms ahead. It
    // is fixed here, so the delay and the growth use up part of that time.
    const int64_t hundredths = static_cast<int64_t>(e.m_skill.level) * durationStep(r) + durationBase(r);
    setAreaEndTime(e, plat::tickCount() + static_cast<uint32_t>(hundredths * 10));
    if (timedEffectMode(r) == 1) addRecordTimedEffect(e, e.m_posX, e.m_posY, effectWeaponScaledValue(e));
    if (effectFlags(r) & 0x2000) giveHeroMpAlways(e);
    return 1;
}

void advanceAuraFrames(SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    if (stepFrameFully(e, FrameEnd::finish) != 2) return;
    e.m_frame = (drawFlags(r) & kDrawHoldLast) ? static_cast<uint16_t>(std::max(0, e.m_frameCount - 1)) : 0;
    const cANM_BASE* s = effectSprite(impactSprite(r));
    // Runs once, as m_action is 1 from then on, and its frame 0 overrides a held last frame.
    if (e.m_action == 0 && hasActions(s) && s->m_iActionCount > 1) {
        e.m_action = 1;
        takeActionFrames(e, impactSprite(r), 1, 1);
        e.m_frame = 0;
        e.m_subFrame = 0;
    } else {
        // The sum is made in int and capped, so the 16-bit sub-frame neither wraps nor reaches
        // 0xffff.
        e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, 0xfffe));
    }
}

int updateTimedAura(SkillEffect& e) {
    // Without its animation an aura has nothing to show and no time: the manager's direct
    // aura would otherwise wait for a launch frame that may never come.
    if (!e.m_record || impactSprite(*e.m_record) == 0xffff) return 1;
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        return setupTimedAura(e) ? 0 : 1;
    }
    if (const uint16_t delay = e.dataWord(w::delay); delay > 0) {
        e.setDataWord(w::delay, static_cast<uint16_t>(delay - 1));
        return 0;
    }
    const bool growShrink = effectFlags(*e.m_record) & kEffectGrowShrink;
    // Until growArea returns 0, neither the frames nor the end time are looked at.
    if (growShrink && e.dataWord(w::growth) == w::growing && growArea(e)) return 0;
    advanceAuraFrames(e);
    if (growShrink && e.dataWord(w::growth) == w::shrinking) return shrinkArea(e);
    if (!areaTimeIsUp(e)) return 0;
    if (!growShrink) return 1;
    // A growing aura does not end when its time is up: later updates return what shrinkArea
    // reports.
    e.setDataWord(w::growth, w::shrinking);
    return 0;
}
