// Type 16, an aura that loops in place until it is removed; type 80, a one-shot burst that
// gives the hero MP on the launch frame; type 84, a touch that leaves the skill's hit sprite
// on its target; and the types that are only a cast, which end in their first update.
#include "client/data/sprite_registry.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"

namespace {

constexpr int kPlainScale = 100;

}  // namespace

int startAura(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_owner->m_iX, e.m_owner->m_iY);
    return 0;
}

int updateAura(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        const uint16_t sprite = areaSprite(*e.m_record);
        if (sprite == 0xffff) return 1;
        takeActionFrames(e, sprite, 0, 0);
        e.m_subFrame = 0;
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    return 0;
}

void drawAura(SkillEffect& e) {
    if (!e.m_record) return;
    // The aura times its frames by its area sprite and shows its impact sprite; the data
    // gives both the same animation.
    drawEffectSprite(e, impactSprite(*e.m_record), e.m_posX, e.m_posY, e.m_liftY, e.m_action, e.m_direction,
                     e.m_frame, kPlainScale);
}

int startOneShotBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

int updateOneShotBurst(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        giveHeroMpAlways(e);
        playSkillSound(e, 1);
        // Without its sprite the burst has no frames to count to an end: it ends here.
        const uint16_t sprite = areaSprite(*e.m_record);
        if (sprite == 0xffff) return 1;
        takeActionFrames(e, sprite, 0, 0);
        e.m_subFrame = 0;
        e.m_action = e.m_direction = e.m_frame = 0;
        return 0;
    }
    return stepFrameOnce(e, FrameEnd::finish) == 2;
}

void drawOneShotBurst(SkillEffect& e) {
    if (!e.m_record) return;
    drawEffectSprite(e, areaSprite(*e.m_record), e.m_posX, e.m_posY, 0, e.m_action, e.m_direction, e.m_frame,
                     worldScale());
}

int startTouch(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

int updateTouch(SkillEffect& e) {
    if (!e.m_record) return 1;
    if (!ownerAtLaunchFrame(e)) return 0;
    if (!e.m_target) return 1;
    giveHeroMpAlways(e);
    playSkillSound(e, 1);
    const uint16_t sprite = static_cast<uint16_t>(e.m_record->field(SkillField::hitSprite));
    if (sprite != 0xffff) e.m_target->spawnEffectAt(0, 0, sprite, 0, 0xffff, 0, 0);
    return 1;
}

int startCastOnly(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    return 0;
}

void installCasterBurstTypes() {
    SkillEffectType hands;
    hands.start = startHandsBurst;
    hands.update = updateHandsBurst;
    hands.draw = drawHandsBurst;
    registerSkillEffectType(10, hands);

    SkillEffectType paced;
    paced.start = startPacedBurst;
    paced.update = updatePacedBurst;
    paced.draw = drawPacedBurst;
    registerSkillEffectType(11, paced);

    SkillEffectType marked;
    marked.start = startMarkedBurst;
    marked.update = updateMarkedBurst;
    marked.draw = drawMarkedBurst;
    registerSkillEffectType(12, marked);
    registerSkillEffectType(13, marked);

    SkillEffectType aura;
    aura.start = startAura;
    aura.update = updateAura;
    aura.draw = drawAura;
    registerSkillEffectType(16, aura);

    SkillEffectType oneShot;
    oneShot.start = startOneShotBurst;
    oneShot.update = updateOneShotBurst;
    oneShot.draw = drawOneShotBurst;
    registerSkillEffectType(80, oneShot);

    SkillEffectType touch;
    touch.start = startTouch;
    touch.update = updateTouch;
    registerSkillEffectType(84, touch);

    // No update: the dispatch ends them in their first one.
    SkillEffectType castOnly;
    castOnly.start = startCastOnly;
    for (int type : {15, 38, 47, 52}) registerSkillEffectType(type, castOnly);
}
