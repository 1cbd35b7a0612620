// Type 10: a burst at the caster's hands on its launch frame, or, drawn instead, a ring of
// the caster's afterimages for as long as the effect lives. Without any sprite it waits for
// the cast action to end.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "platform/crt_random.h"

namespace {

constexpr int kRingStep = 30, kRingFirst = 60, kRingTurn = 37;
constexpr int kTimedRadiusExtra = 100;

// The area sprite wins over the impact sprite; 0xffff stands for no sprite, and is returned when
// both are absent.
uint16_t burstSprite(const SkillRecord& r) {
    const uint16_t area = areaSprite(r);
    return area != 0xffff ? area : impactSprite(r);
}

// Once the target is gone the burst stays at the last point taken.
void followTarget(SkillEffect& e) {
    if (!e.m_target) return;
    e.m_targetX = e.m_target->m_iX;
    e.m_targetY = e.m_target->m_iY;
}

void launch(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    playSkillSound(e, 1);
    const uint16_t sprite = burstSprite(*e.m_record);
    // The sound and the timed effect come before the sprite test, so a skill without a sprite
    // still gets both.
    addRecordTimedEffect(e, owner.m_iX, owner.m_iY, owner.getRadius(1) + effectWeaponScaledValue(e) + kTimedRadiusExtra);
    if (sprite == 0xffff) {
        // With no frames to play, this flag makes updateHandsBurst watch the caster's action
        // instead.
        e.setDataWord(hands_words::done, 1);
        return;
    }
    takeActionFrames(e, sprite, 0, 1);
    e.m_subFrame = 0;
    followTarget(e);
}

int sizedScale(const SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    const int base = sizeBase(r);
    // Without a size to measure against the record's own scale stands.
    if (!(r.field(SkillField::drawFlags) & kDrawSizedFromValue) || !base) return recordScale(e);
    // Value as a percentage of the base, then scaled by the world's zoom, with each division
    // truncating. A value of 150 on a base of 120 gives 125, and at a world scale of 80 the result
    // is 100. The 64-bit product keeps large values from overflowing.
    return static_cast<int>(int64_t{effectWeaponScaledValue(e)} * 100 / base * worldScale() / 100);
}

void drawFrame(const SkillEffect& e, uint16_t sprite, int x, int y, int action, int direction, int scale) {
    const uint16_t palette = static_cast<uint16_t>(e.m_record->field(SkillField::spritePalette));
    if (palette != 0xffff)
        s_effectSpriteTable.drawWithPalette(sprite, x, y, palette, action, direction, e.m_frame, scale, scale, 0xffff);
    else
        s_effectSpriteTable.draw(sprite, x, y, action, direction, e.m_frame, scale, scale);
}

// Draws the caster's own body at each ring point by moving the actor for the length of the call.
// The saved position must be put back before returning, or the caster would really have moved.
void drawRing(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    const int x = owner.m_iX, y = owner.m_iY;
    // Seeded from the caster's place, whatever the body's draw draws at random stands still.
    plat::crtSrand(static_cast<unsigned>(x));
    for (const IntPoint& off : afterimageRing(effectWeaponScaledValue(e), x)) {
        owner.m_iX = x + off.x;
        owner.m_iY = y + off.y;
        owner.draw();
    }
    owner.m_iX = x;
    owner.m_iY = y;
}

}  // namespace

// Gives one point per full 30 of a, each 37 degrees further round and 30 further out. For a = 100
// that is three points at distances 60, 90 and 120; below 30 the ring is empty.
std::vector<IntPoint> afterimageRing(int a, int ownerX) {
    std::vector<IntPoint> out;
    for (int i = 0; i < a / kRingStep; ++i) {
        IntPoint p{0, 0};
        // The second modulo brings a negative remainder into 0 to 359: an ownerX of -10 gives 350
        // for the first point.
        const int angle = static_cast<int>(((int64_t{i} * kRingTurn + ownerX) % 360 + 360) % 360);
        moveByDirectionIso(&p, angle, i * kRingStep + kRingFirst);
        out.push_back(p);
    }
    return out;
}

int startHandsBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    copyOwnerHit(e);
    // Must be cleared here, because a slot's reset leaves its words at 0xFFFF, which would read as
    // done.
    e.setDataWord(hands_words::done, 0);
    return 0;
}

int updateHandsBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    // Tested ahead of the cast phase, so a launch without a sprite is not run a second time. The
    // effect ends once the caster has left the cast action.
    if (e.dataWord(hands_words::done)) return e.m_owner->m_iAction != castAction(*e.m_record);
    if (e.inCastPhase()) {
        if (ownerAtLaunchFrame(e)) launch(e);
        return 0;
    }
    followTarget(e);
    return stepFrameFully(e, FrameEnd::finish) == 2;
}

void drawHandsBurst(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return;
    const SkillRecord& r = *e.m_record;
    // The ring replaces the sprite and does not wait for the launch frame, so it shows during the
    // cast too.
    if (r.field(SkillField::drawFlags) & kDrawAfterimageRing) return drawRing(e);
    if (e.inCastPhase()) return;
    cACTOR& owner = *e.m_owner;
    const uint16_t area = areaSprite(r);
    const uint16_t sprite = area != 0xffff ? area : impactSprite(r);
    if (sprite == 0xffff) return;
    IntPoint at{e.m_targetX, e.m_targetY};
    int direction = 0;
    // An area sprite is placed at the caster's frame point and turns with them; an impact sprite
    // stays at the target point with direction 0. The kAimDrawAtActor flag below overrides the
    // place in both cases but keeps the direction.
    if (area != 0xffff) {
        owner.getFramePoint(&at, -1, -1);
        direction = owner.m_iDirection;
    }
    if (aimFlags(r) & kAimDrawAtActor) at = {owner.m_iX, owner.m_iY};
    const int x = worldToScreenX(at.x), y = worldToScreenY(at.y) - e.m_liftY;
    const int scale = sizedScale(e);
    drawFrame(e, sprite, x, y, e.m_action, direction, scale);
    const cANM_BASE* anim = effectSprite(sprite);
    const cANM_ACTION* action = anim ? anim->action(e.m_action) : nullptr;
    // A linked action is drawn over the first with the same frame number and scale. Only one link
    // is followed.
    if (action && action->m_linked != ANM_NO_LINK)
        drawFrame(e, sprite, x, y, static_cast<int>(action->m_linked), direction, scale);
}
