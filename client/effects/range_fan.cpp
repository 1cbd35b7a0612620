// Type 26: a fan of missiles that widens as it flies out from the caster; the missiles
// spread a few degrees apart around the heading to the aim point and stop at the range.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/range_shots.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "engine/core/random.h"

namespace {

constexpr int kFanStep = 5;  // degrees between neighbouring pairs
// An even fan has no centre missile: its first pair stands off the heading unevenly.
constexpr int kEvenLeft = 2, kEvenRight = 3;

int wrap360(int a) { return ((a % 360) + 360) % 360; }

// The fan keeps its travelled distance in the best-distance word, which nothing else of the
// type uses.
int travelled(const SkillEffect& e) { return e.m_bestDistSq; }

void drawFanMissile(const SkillEffect& e, uint16_t sprite, uint16_t spark, int angle, int scale) {
    IntPoint p{e.m_posX, e.m_posY};
    moveByDirection(&p, angle, travelled(e));
    const int dir = angleToDirection(angle, spriteDirections(sprite, 0));
    s_effectSpriteTable.draw(sprite, worldToScreenX(p.x), worldToScreenY(p.y) - e.m_liftY, e.m_action, dir,
                             e.m_frame, scale, scale);
    if (spark == 0xffff) return;
    // The spark plays its first action along with the missile, turned the same way.
    IntPoint s = p;
    moveByDirection(&s, angle, e.dataWord(fan_words::sparkRadius));
    const int frames = getActionFrames(effectSprite(spark), 0);
    s_effectSpriteTable.draw(spark, worldToScreenX(s.x), worldToScreenY(s.y) - e.m_liftY, 0,
                             angleToDirection(angle, spriteDirections(spark, 0)), frames ? e.m_frame % frames : 0,
                             scale, scale);
}

}  // namespace

std::vector<int> fanAngles(int n, int b) {
    std::vector<int> out;
    if (n <= 0) return out;
    const bool odd = n & 1;
    if (odd) out.push_back(wrap360(b));
    const int b1 = odd ? b : b + kEvenLeft, b2 = odd ? b : b - kEvenRight;
    for (int i = 0; i < n / 2; ++i) {
        out.push_back(wrap360(b1 + kFanStep * i));
        out.push_back(wrap360(b2 - kFanStep * i));
    }
    return out;
}

int startFan(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_liftY = static_cast<int16_t>(e.m_owner->getHeight(0) * 2 / 3);
    if (cANM_BASE* anim = effectSprite(missileSprite(*e.m_record))) {
        e.m_action = static_cast<uint16_t>(randomInt(anim->m_iActionCount));
        e.setDataWord(fan_words::sparkRadius, static_cast<uint16_t>(anim->getFrameHeight(0, 0, 0) / 2));
    }
    return 0;
}

int updateFan(SkillEffect& e) {
    if (!e.m_record) return 1;
    const int speed = missileSpeed(*e.m_record);
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        e.m_subFrame = 0;
        // The travel runs with or without a sprite, so an unseen fan still ends at its range.
        e.m_bestDistSq = speed;
        const uint16_t sprite = missileSprite(*e.m_record);
        if (sprite != 0xffff) {
            leadOut(e, e.m_owner->getRadius(1), 1);
            e.m_posY -= e.m_owner->getLiftHeight(1);
            takeActionFrames(e, sprite, 0, 0);
            playSkillSound(e, 1);
        }
        return 0;
    }
    stepFrameOnce(e, FrameEnd::wrap);
    e.m_bestDistSq = std::min<int64_t>(int64_t{e.m_bestDistSq} + speed, 0x7fffffff);
    return e.m_bestDistSq >= e.m_param;
}

void drawFan(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase()) return;
    const uint16_t sprite = missileSprite(*e.m_record);
    if (sprite == 0xffff) return;
    const uint16_t spark = sparkSprite(*e.m_record);
    const int b = calcDirection360(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY, 1);
    for (const int a : fanAngles(e.m_skill.getRoundedValue(), b)) drawFanMissile(e, sprite, spark, a, worldScale());
}
