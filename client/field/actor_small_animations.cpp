// The small animations that hang on an actor and follow it each tick: the sprites circling its
// upper body, its two floating mini-pets and its afterimages.
#include <algorithm>
#include <cmath>

#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/state/config_record.h"
#include "engine/core/random.h"

namespace {

constexpr int kMiniPetDistance = 40;
// The skill record's image word: bit 7 places the images in a fan facing the centre, bits
// 8..12 are their life.
constexpr int kSkillImageWord = 1680;
constexpr uint32_t kImagesFan = 0x80;
static_assert(kTrailGroups >= kAfterimageCount);

int wrap360(int degrees) { return (degrees % 360 + 360) % 360; }

int isoDistance(const IntPoint& a, const IntPoint& b) { return getIsoDistance(a.x, a.y, b.x, b.y); }

// The point beside the upper body that an orbiter circles around.
IntPoint orbiterAnchor(const cACTOR& a, int angleOffset, int height, int halfWidth) {
    IntPoint p{a.m_iX, a.m_iY - height};
    moveByDirectionIso(&p, wrap360(angleOffset + a.m_iAngle), halfWidth);
    return p;
}

void copyTrailImage(AfterimageEntry& e, const ActorAnimState& trail) {
    e.action = static_cast<uint8_t>(trail.action);
    e.frame = static_cast<uint8_t>(trail.frame);
    e.life = static_cast<uint8_t>(trail.value);
}

// Images of the actor around the centre it struck: a fan facing the centre, or pairs that
// alternate right and left behind the actor's facing. 0 when the cast skill has no record.
int placeSkillImages(cACTOR& a) {
    if (a.m_castSkill.id >= kSkillCapacity) return 0;
    const SkillRecord* skill = a.m_castSkill.getRecord();
    if (!skill) return 0;
    const uint32_t word = skill->u32(kSkillImageWord);
    const uint8_t life = static_cast<uint8_t>((word >> 8) & 0x1f);
    const int distance = isoDistance({a.m_iX, a.m_iY}, {a.m_iImageCentreX, a.m_iImageCentreY});
    const int step = a.m_wImageAngleStep;
    auto place = [&](int index, int angle, int direction) {
        AfterimageEntry& e = a.m_afterimages[index];
        e.point = {a.m_iImageCentreX, a.m_iImageCentreY};
        moveByDirectionIso(&e.point, angle, distance);
        e.action = static_cast<uint8_t>(a.m_iAction);
        e.direction = static_cast<uint8_t>(direction);
        e.frame = static_cast<uint8_t>(a.m_iFrame);
        e.life = life;
    };
    const int n = a.m_wSkillTargetCount;
    if (word & kImagesFan) {
        for (int i = 0; i < std::min(n, kAfterimageCount); ++i) {
            const int angle = wrap360(step * (i + 1) + wrap360(a.m_iAngle + 180));
            place(i, angle, angleToDirection(wrap360(angle + 180), a.m_iDirections));
        }
    } else {
        for (int i = 0; i < std::min(n - 1, kAfterimageCount); ++i) {
            const int l = step * (i / 2 + 1);
            place(i, wrap360(a.m_iAngle + 180 + (i % 2 ? l : -l)), a.m_iDirection);
        }
    }
    return 1;
}

// Fading mode: each live entry loses one more life a tick; the mode ends when all are gone.
void fadeAfterimages(cACTOR& a) {
    a.m_bAfterimageMode = 0;
    for (int i = 0; i < std::min<int>(a.m_bAfterimageCount, kAfterimageCount); ++i) {
        AfterimageEntry& e = a.m_afterimages[i];
        if (e.life == 0) continue;
        if (--e.life != 0)
            a.m_bAfterimageMode = 1;
        else
            e.action = 0xff;
    }
}

// Trail mode: every interval the entries move one place on, fainter, and the first takes
// the actor as it stands.
void advanceTrail(cACTOR& a) {
    if (a.m_wAfterimageCounter != 0 && --a.m_wAfterimageCounter != 0) return;
    a.m_wAfterimageCounter = a.m_wAfterimageInterval;
    for (int i = std::min<int>(a.m_bAfterimageCount, kAfterimageCount) - 1; i >= 1; --i) {
        AfterimageEntry& e = a.m_afterimages[i];
        e = a.m_afterimages[i - 1];
        e.life = static_cast<uint8_t>(e.life > a.m_bAfterimageFade ? e.life - a.m_bAfterimageFade : 0);
    }
    AfterimageEntry& first = a.m_afterimages[0];
    first.point = {a.m_iX, a.m_iY - a.getLiftHeight(1)};
    first.action = static_cast<uint8_t>(a.m_iAction);
    first.direction = static_cast<uint8_t>(a.m_iDirection);
    first.frame = static_cast<uint8_t>(a.m_iFrame);
    first.life = a.m_bAfterimageLife;
}

}  // namespace

int cACTOR::getHeight(int scaled) {
    const int h = getBodyHeight(getAnimationSet());
    return scaled ? h * m_wHeightPct / 100 : h;
}

int cACTOR::getBodyWidth(int scaled) {
    const int w = ::getBodyWidth(getAnimationSet());
    return scaled ? w * m_wWidthPct / 100 : w;
}

int cACTOR::getLiftHeight(int withFloat) const {
    // Nothing lifts an actor by what is attached to it, so only the skill slot, the scripted
    // move and the jump raise the body.
    int lift = s_skillEffectHooks.liftOf(m_wSkillSlot) * m_wHeightPct / 100;
    lift += (m_iSkillMoveLift + m_jump.lift) * m_wHeightPct / 100;
    if (withFloat) lift += m_wFloatOffset * m_wHeightPct / 100;
    return lift;
}

int cACTOR::getUnscaledLift() const {
    return s_skillEffectHooks.liftOf(m_wSkillSlot) + m_iSkillMoveLift + m_jump.lift;
}

void cACTOR::addOrbiter(uint16_t kind, uint32_t key) {
    if (m_iOrbiterCount < 0 || m_iOrbiterCount >= kOrbiterCount) return;
    Orbiter& o = m_orbiters[m_iOrbiterCount];
    o.kind = kind;
    o.key = key;
    o.angleOffset = static_cast<uint16_t>(randomInt(360));
    o.position = orbiterAnchor(*this, o.angleOffset, getHeight(1), getBodyWidth(1) / 2);
    ++m_iOrbiterCount;
}

void cACTOR::removeOrbiters(uint16_t kind, uint32_t key, int n) {
    int removed = 0;
    for (int i = 0; i < m_iOrbiterCount && removed < n;) {
        Orbiter& o = m_orbiters[i];
        if (o.kind != kind || o.key != key) {
            ++i;
            continue;
        }
        // The entry that moves in is looked at in its new place.
        Orbiter& last = m_orbiters[m_iOrbiterCount - 1];
        o = last;
        last = {0xffff, 0xFFFFFFFF, {0, 0}, 0};
        --m_iOrbiterCount;
        ++removed;
    }
}

void cACTOR::updateOrbiters() {
    if (m_iOrbiterCount <= 0) return;  // most actors: no body size to read
    const int height = getHeight(1), halfWidth = getBodyWidth(1) / 2;
    for (int i = 0; i < std::min(m_iOrbiterCount, kOrbiterCount); ++i) {
        Orbiter& o = m_orbiters[i];
        const IntPoint anchor = orbiterAnchor(*this, o.angleOffset, height, halfWidth);
        const int d = isoDistance(o.position, anchor);
        if (d > s_screenHeight)
            o.position = anchor;
        else if (d > halfWidth)
            moveTowardPointIso(&o.position, anchor.x, anchor.y, (d - halfWidth) / 10 + 2);
    }
}

void cACTOR::followWithMiniPet(IntPoint* point, int angle) {
    if (!getSetAction(getAnimationSet(), m_iAction)) return;
    IntPoint anchor{m_iX, m_iY - getLiftHeight(0)};
    moveByDirectionIso(&anchor, angle, kMiniPetDistance);
    if (point->x == 0xffff) {
        *point = anchor;
        return;
    }
    const int d = isoDistance(*point, anchor);
    if (d > s_screenHeight) {
        *point = anchor;
        return;
    }
    if (d <= kMiniPetDistance) return;
    // Faster owners and farther pets close in faster.
    const int speed = m_iWalkSpeed > 0 ? m_iWalkSpeed : 1;
    const int step = static_cast<int>(std::floor(speed / 80.0 + d / 50.0 - 1.0 + 0.5));
    IntPoint moved = *point;
    moveTowardPointIso(&moved, anchor.x, anchor.y, step);
    // A step that overshoots and lands farther away is not taken.
    const int32_t before = getIsoDistanceSq(point->x, point->y, anchor.x, anchor.y);
    if (getIsoDistanceSq(moved.x, moved.y, anchor.x, anchor.y) < before) *point = moved;
}

void cACTOR::updateAfterimages() {
    if (m_wTrailId != 0xffff) {
        for (int i = 0; i < std::min<int>(m_wSkillTargetCount, kAfterimageCount); ++i)
            copyTrailImage(m_afterimages[i], m_trailAnim);
        return;
    }
    if (m_wTrailGroupId[0] != 0xffff) {
        for (int i = 0; i < std::min<int>(m_wTrailImageCount, kAfterimageCount); ++i)
            copyTrailImage(m_afterimages[i], m_trailGroupAnims[i]);
        return;
    }
    if (m_wSkillTargetCount != 0 && !placeSkillImages(*this)) return;
    for (AfterimageEntry& e : m_afterimages)
        if (e.life != 0) --e.life;
    if (m_bAfterimageMode == 1)
        fadeAfterimages(*this);
    else if (m_bAfterimageMode == 2)
        advanceTrail(*this);
}
