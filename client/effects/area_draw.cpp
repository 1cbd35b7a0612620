// The draws the marker, the timed aura and the held area share, and the small steps every
// effect standing at a place uses.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/area_effects.h"
#include "client/effects/area_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"

namespace {

// The offset is odd, so the value is read and written through the byte-order helpers rather than
// as an aligned uint32_t.
constexpr int kEndTimeByte = 47;

// Size percent of the draws: the effect's own size word where it grows or is sized.
int drawSize(const SkillEffect& e, bool growingHides, bool* hidden) {
    const SkillRecord& r = *e.m_record;
    *hidden = false;
    // Growing takes precedence over sizing when a record has both flags. Only a caller that passes
    // growingHides has its sprite hidden during growth.
    if (effectFlags(r) & kEffectGrowShrink) {
        *hidden = growingHides && e.dataWord(area_words::growth) == area_words::growing;
        return e.dataWord(area_words::size);
    }
    if (drawFlags(r) & kDrawSized) return e.dataWord(area_words::size);
    return spriteScale(r);
}

// The sized shift measures the frames of shiftAction: the main draw's action 0, the second
// pass's own action.
void drawAt(const SkillEffect& e, uint16_t sprite, int x, int y, int shiftAction, int action, int direction,
            int size) {
    // Both factors are percentages: size 50 at an image scale of 200 draws at 100.
    const int scale = size * s_imageScale / 100;
    if (drawFlags(*e.m_record) & kDrawSized) sizedDrawShift(sprite, shiftAction, direction, scale, &x, &y);
    s_effectSpriteTable.drawWithPalette(sprite, x, y, spritePalette(*e.m_record), action, direction, e.m_frame,
                                        scale, scale, spriteMode(*e.m_record));
}

}  // namespace

uint32_t areaEndTime(const SkillEffect& e) { return readU32LE(e.m_data + kEndTimeByte); }
void setAreaEndTime(SkillEffect& e, uint32_t ms) { writeU32LE(e.m_data + kEndTimeByte, ms); }
// Subtracting before the signed test survives a wrap: now 0xfffffff0 against end 0x10 gives -32,
// not yet up. This holds while the two times lie less than 2^31 ms apart.
int areaTimeIsUp(const SkillEffect& e) { return static_cast<int32_t>(plat::tickCount() - areaEndTime(e)) >= 0; }

// A caster facing 6 with a sprite of 4 directions gets 3. A sprite with no directions, or an
// effect without an owner, gives 0.
uint16_t ownerDirectionFor(const SkillEffect& e, uint16_t sprite) {
    const int directions = spriteDirections(sprite, 0);
    const int own = e.m_owner ? e.m_owner->m_iDirection : 0;
    return static_cast<uint16_t>(std::clamp(std::min(own, directions - 1), 0, 0xffff));
}

uint16_t weaponScaledSize(const SkillEffect& e) {
    const int base = sizeBase(*e.m_record);
    // A record without a base has nothing to scale against: the effect keeps its first size.
    if (!base) return 20;
    // A scaled value of 150 against a base of 120 gives 125 percent. The product is taken in 64
    // bits and the result clamped to fit the 16-bit size word.
    const int64_t size = static_cast<int64_t>(effectWeaponScaledValue(e)) * 100 / base;
    return static_cast<uint16_t>(std::clamp<int64_t>(size, 0, 0xffff));
}

// At scale 150 a widest frame of 80 grows to 120, so x moves back by 20. Below 100 the point is
// left alone.
void sizedDrawShift(uint16_t sprite, int action, int direction, int scale, int* x, int* y) {
    if (scale < 100) return;
    cANM_BASE* s = effectSprite(sprite);
    if (!s) return;
    int width = 0, height = 0;
    const int frames = getActionFrames(s, action);
    // The largest frame of the whole action is used, so the shift stays the same from frame to
    // frame and the sprite does not jitter as it plays.
    for (int f = 0; f < frames; ++f) {
        width = std::max(width, s->getFrameWidth(action, direction, f));
        height = std::max(height, s->getFrameHeight(action, direction, f));
    }
    *x -= (scale * width / 100 - width) / 2;
    *y -= (scale * height / 100 - height) / 2;
}

void drawAreaSprite(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const SkillRecord& r = *e.m_record;
    const uint16_t sprite = impactSprite(r);
    // With kCastImpactUnder set, drawAreaGround draws the impact sprite instead, so skipping it
    // here avoids drawing it twice.
    if (sprite == 0xffff || (castFlags(r) & kCastImpactUnder) || e.m_frame >= e.m_frameCount) return;
    bool hidden = false;
    const int size = drawSize(e, true, &hidden);
    if (hidden) return;
    drawAt(e, sprite, worldToScreenX(e.m_targetX), worldToScreenY(e.m_targetY) - e.m_liftY, 0,
           e.m_action, e.m_direction, size);
}

// The second pass stays visible while the area grows and ignores m_liftY, so it remains on the
// ground when the main sprite is raised.
void drawAreaGround(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const SkillRecord& r = *e.m_record;
    const uint16_t sprite = (castFlags(r) & kCastImpactUnder) ? impactSprite(r) : groundSprite(r);
    if (sprite == 0xffff) return;
    bool hidden = false;
    const int size = drawSize(e, false, &hidden);
    // m_direction may have been fitted to another sprite; one this sprite lacks falls back to 0.
    const int direction = e.m_direction < spriteDirections(sprite, e.m_action) ? e.m_direction : 0;
    drawAt(e, sprite, worldToScreenX(e.m_targetX), worldToScreenY(e.m_targetY), e.m_action, e.m_action,
           direction, size);
}
