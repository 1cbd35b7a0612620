// Type 5: the caster whirls around its target on a circle that closes in on the creator's
// radius, striking when the circle passes 90 and 270 degrees, and is put back where it started
// once its turns are done.
#include <algorithm>
#include <cmath>

#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/movement_attacks.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "client/state/hero.h"

int32_t s_whirlReturnX = 0, s_whirlReturnY = 0;

namespace {

constexpr int kTurnDegrees = 5625;  // divided by the speed: degrees a turn step takes
constexpr int kRadiusStep = 10;
constexpr uint16_t kNoWhirlWord = 0xFFFF;  // a creator word the creating call did not give

void strike(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    const int turn = e.dataWord(whirl_words::turns);
    // The hit entries the caster holds are twelve; a turn beyond them strikes nothing.
    if (turn < kHitTargets) {
        const HitEntry& entry = owner.m_hitInfo.entries[turn];
        if (e.m_target && !e.m_target->isDead()) applyPendingHit(&owner, *e.m_target, e.m_skill, entry, 0, 0, 1);
        if (ownerIsHero(e) && e.m_record && noMpGain(*e.m_record) == 0 && entry.damage + entry.second != 0 &&
            e.dataWord(whirl_words::mpGiven) == 0) {
            e.setDataWord(whirl_words::mpGiven, 1);
            giveSkillMp(e);
        }
    }
    e.setDataWord(whirl_words::hitsDone, static_cast<uint16_t>(e.dataWord(whirl_words::hitsDone) + 1));
}

bool passesStrikePoint(int before, int after) {
    return after >= 90 && (before < 90 || (before < 270 && after >= 270));
}

}  // namespace

int startWhirl(SkillEffect& e) {
    // A whirl needs a target to circle, and a speed to divide its turn by.
    if (!e.m_owner || !e.m_record || !e.m_target) return 1;
    const int speed = missileSpeed(*e.m_record);
    if (speed == 0) return 1;
    cACTOR& owner = *e.m_owner;
    cACTOR& target = *e.m_target;
    castToward(e, target.m_iX, target.m_iY);
    owner.m_wMoveKind = kMoveWhirl;
    e.setDataWord(whirl_words::startAngle,
                  static_cast<uint16_t>(calcDirection360(target.m_iX, target.m_iY, owner.m_iX, owner.m_iY, 2)));
    e.setDataWord(whirl_words::angleStep, static_cast<uint16_t>(kTurnDegrees / speed));
    e.setDataWord(whirl_words::radius,
                  static_cast<uint16_t>(std::min(getIsoDistance(owner.m_iX, owner.m_iY, target.m_iX, target.m_iY),
                                                 0xffff)));
    for (int w : {whirl_words::angleSum, whirl_words::turns, whirl_words::mpGiven, whirl_words::hitsDone})
        e.setDataWord(w, 0);
    // Only the two-word call gives the turns and the closing radius; the actor's own cast
    // leaves them at the slot's 0xFFFF. Read as counts that is a whirl of 65535 turns flying
    // its caster outward: "not given" is one turn on the circle the caster stands on.
    if (e.dataWord(whirl_words::turnsToDo) == kNoWhirlWord) e.setDataWord(whirl_words::turnsToDo, 1);
    if (e.dataWord(whirl_words::radiusGoal) == kNoWhirlWord)
        e.setDataWord(whirl_words::radiusGoal, e.dataWord(whirl_words::radius));
    playSkillSound(e, 1);
    if (ownerIsHero(e)) s_hero.m_pendingFlags |= kHeroWhirlFlag;
    s_whirlReturnX = owner.m_iX;
    s_whirlReturnY = owner.m_iY;
    return 0;
}

int updateWhirl(SkillEffect& e) {
    if (!e.m_owner || e.m_owner->isDead()) return 1;
    cACTOR& owner = *e.m_owner;
    if (e.m_target) {
        e.m_targetX = e.m_target->m_iX;
        e.m_targetY = e.m_target->m_iY;
    }
    const int before = e.dataWord(whirl_words::angleSum);
    int after = before + e.dataWord(whirl_words::angleStep);
    int turns = e.dataWord(whirl_words::turns);
    if (after >= 360) {
        ++turns;
        after -= 360;
    }
    e.setDataWord(whirl_words::angleSum, static_cast<uint16_t>(after));
    e.setDataWord(whirl_words::turns, static_cast<uint16_t>(turns));
    const int toDo = e.dataWord(whirl_words::turnsToDo);
    if (passesStrikePoint(before, after) && e.dataWord(whirl_words::hitsDone) < toDo) strike(e);

    const int start = e.dataWord(whirl_words::startAngle);
    const int heading = turns < toDo ? (after + start) % 360 : start;
    IntPoint p{e.m_targetX, e.m_targetY};
    moveByDirectionIso(&p, heading, e.dataWord(whirl_words::radius));
    const bool led = owner.m_wLeader != 0xffff;
    if (!led) owner.setPosition(p.x, p.y);

    const int radius = e.dataWord(whirl_words::radius), goal = e.dataWord(whirl_words::radiusGoal);
    const int moved = radius < goal ? std::min(radius + kRadiusStep, goal) : std::max(radius - kRadiusStep, goal);
    e.setDataWord(whirl_words::radius, static_cast<uint16_t>(moved));

    if (turns < toDo) return 0;
    if (led) owner.setPosition(s_whirlReturnX, s_whirlReturnY);
    else owner.setPosition(e.m_posX, e.m_posY);
    return 1;
}
