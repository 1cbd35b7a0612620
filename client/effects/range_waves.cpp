// Type 32, a wave of bursts that steps away from the caster one ring per frame (or, in its
// attached form, a burst on the caster's body for the length of its action), and type 36, a
// slow ground wave with a sprite swaying around it.
#include <algorithm>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/range_shots.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"

namespace {

constexpr int kSwayPixels = 20;      // the ground wave's sprite circles this far off its point
constexpr int kSwayDegreesPerTick = 20;
constexpr int kOrbitFrameRate = 96;  // 1/64 frames per tick of the orbit sprite
constexpr int kMoveEveryTicks = 4;   // the ground wave moves on every fourth tick
constexpr int kHalfBlend = 8, kFullAlpha = 32;

bool attachedForm(const SkillEffect& e) { return effectParam(*e.m_record, 1) != 0; }

// The frame only grows: the wave's rings read frames behind it.
void growFrame(SkillEffect& e) {
    if (e.m_subFrame >= 64) {
        e.m_subFrame = static_cast<uint16_t>(e.m_subFrame - 64);
        if (e.m_frame < 0xfffe) ++e.m_frame;
    }
    e.m_subFrame = static_cast<uint16_t>(std::min(e.m_subFrame + e.m_frameSpeed, 0xfffe));
}

void launchBurstWave(SkillEffect& e, uint16_t sprite) {
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    takeActionFrames(e, sprite, 0, 0);
    e.m_subFrame = 0;
    takeAngle(e, sprite, 1);
    if (e.m_owner) {
        IntPoint end{e.m_owner->m_iX, e.m_owner->m_iY};
        moveByDirectionIso(&end, e.m_angle, e.m_param);
        e.m_targetX = end.x;
        e.m_targetY = end.y;
    }
    playSkillSound(e, 1);
}

// The ground wave's tick count lives in the best-distance word, its travelled distance in
// m_param (the create's value is not needed once it has launched).
int32_t& waveTicks(SkillEffect& e) { return e.m_bestDistSq; }

}  // namespace

int startBurstWave(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    e.setDataWord(burst_wave_words::ringSpacing, sizeBase(*e.m_record));
    e.setDataWord(burst_wave_words::startDistance, static_cast<uint16_t>(effectWeaponScaledValue(e) / 2));
    e.setDataWord(burst_wave_words::castActionSaved, castAction(*e.m_record));
    e.setDataWord(burst_wave_words::castDirection, static_cast<uint16_t>(e.m_owner->m_iDirection));
    return 0;
}

int updateBurstWave(SkillEffect& e) {
    if (!e.m_record) return 1;
    const uint16_t sprite = impactSprite(*e.m_record);
    if (sprite == 0xffff) return 1;
    if (e.inCastPhase()) {
        if (ownerAtLaunchFrame(e)) launchBurstWave(e, sprite);
        return 0;
    }
    if (attachedForm(e)) return !e.m_owner || e.m_owner->m_bActionDone;
    growFrame(e);
    const int spacing = e.dataWord(burst_wave_words::ringSpacing);
    if (int64_t{e.m_frame} * spacing <= e.m_param) return 0;
    // Only now is the spacing known not to be 0.
    const int k = e.m_param / spacing;
    return k == 0 || e.m_frame - k + 1 >= e.m_frameCount;
}

void drawBurstWave(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const uint16_t sprite = impactSprite(*e.m_record);
    if (attachedForm(e)) {
        if (e.m_owner) e.m_owner->drawEffectOnBody(effectSprite(sprite));
        return;
    }
    const int spacing = e.dataWord(burst_wave_words::ringSpacing);
    // A wave without spacing never finishes by itself and has no rings to draw.
    if (!spacing || sprite == 0xffff) return;
    const int count = std::min<int>(e.m_frame + 1, e.m_param / spacing);
    IntPoint from{e.m_posX, e.m_posY};
    if (effectParam(*e.m_record, 0) && e.m_owner)
        e.m_owner->getFramePoint(&from, e.dataWord(burst_wave_words::castActionSaved),
                                 e.dataWord(burst_wave_words::castDirection));
    const int64_t reach = int64_t{sizeBase(*e.m_record)} + e.m_param;
    for (int i = 0; i < count; ++i) {
        const int frame = e.m_frame - i;
        if (frame < 0 || frame >= e.m_frameCount) continue;
        IntPoint ring = from;
        moveByDirectionIso(&ring, e.m_angle, e.dataWord(burst_wave_words::startDistance) + i * spacing);
        if (getIsoDistanceSq(ring.x, ring.y, e.m_posX, e.m_posY) > reach * reach) continue;
        s_effectSpriteTable.draw(sprite, worldToScreenX(ring.x), worldToScreenY(ring.y), e.m_action, e.m_direction,
                                 frame, recordScale(e), recordScale(e));
    }
}

uint16_t groundWaveOrbitSprite(const SkillRecord& r, const cACTOR* owner) {
    const uint16_t base = altSprite(r);
    if (base == 0xffff || !(r.field(SkillField::variantFlags) & kWaveWeaponOrbit) || !owner) return base;
    // The weapon is the third worn look; its variant is the template's look code.
    const uint16_t weapon = owner->m_wLookItem2;
    if (weapon >= kItemTemplateCapacity) return base;
    const uint16_t variant = itemTemplateTable()[weapon].u16(kTplLookCode);
    return variant == 0xffff ? base : static_cast<uint16_t>(base + variant);
}

int startGroundWave(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    const uint16_t orbit = groundWaveOrbitSprite(*e.m_record, e.m_owner);
    e.setDataWord(ground_wave_words::orbitSprite, orbit);
    cANM_BASE* anim = effectSprite(orbit);
    e.setDataWord(ground_wave_words::orbitFrames, static_cast<uint16_t>(anim ? setSprite(*anim).m_iCount : 0));
    e.setDataWord(ground_wave_words::orbitSpeed, static_cast<uint16_t>(getActionDelay(anim, 0)));
    return 0;
}

int updateGroundWave(SkillEffect& e) {
    if (!e.m_record) return 1;
    const int speed = missileSpeed(*e.m_record);
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        e.m_subFrame = 0;
        e.m_param = 0;
        waveTicks(e) = 0;
        const uint16_t sprite = areaSprite(*e.m_record);
        if (sprite == 0xffff) return 0;  // travels unseen
        if (e.m_target) {
            e.m_targetX = e.m_target->m_iX;
            e.m_targetY = e.m_target->m_iY;
        }
        e.m_posX = e.m_owner->m_iX;
        e.m_posY = e.m_owner->m_iY;
        takeActionFrames(e, sprite, 0, 0);
        takeAngle(e, sprite, 0);
        leadOut(e, e.m_owner->getRadius(1), 0);
        playSkillSound(e, 1);
        return 0;
    }
    if (waveTicks(e) < 0x7fffffff) ++waveTicks(e);
    stepFrameOnce(e, FrameEnd::wrap);
    if (waveTicks(e) % kMoveEveryTicks == 0) {
        IntPoint p{e.m_posX, e.m_posY};
        moveByDirection(&p, e.m_angle, speed);
        e.m_posX = p.x;
        e.m_posY = p.y;
        e.m_param = static_cast<uint16_t>(std::min(e.m_param + speed, 0xffff));
    }
    return e.m_param >= static_cast<int>(e.m_record->field(SkillField::maxTravel));
}

void drawGroundWave(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const uint16_t area = areaSprite(*e.m_record);
    if (area == 0xffff) return;
    const int scale = recordScale(e);
    const int ticks = waveTicks(e);
    IntPoint p{worldToScreenX(e.m_posX), worldToScreenY(e.m_posY) - e.m_liftY};
    const uint16_t orbit = e.dataWord(ground_wave_words::orbitSprite);
    const bool sways = orbit != 0xffff || !(e.m_record->field(SkillField::variantFlags) & kWaveNoSway);
    if (sways) {
        const int y = p.y;
        moveByDirection(&p, static_cast<int>(int64_t{ticks} * kSwayDegreesPerTick % 360), kSwayPixels);
        const int frames = e.dataWord(ground_wave_words::orbitFrames);
        if (orbit != 0xffff && frames)
            if (cANM_BASE* anim = effectSprite(orbit))
                anim->PutFrame(p.x, y, static_cast<int>(int64_t{ticks} * kOrbitFrameRate / 64 % frames), scale, scale,
                               kHalfBlend, kFullAlpha);
    }
    s_effectSpriteTable.draw(area, p.x, p.y, e.m_action, e.m_direction, e.m_frame, scale, scale);
}
