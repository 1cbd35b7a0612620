// The strike series (2, 98, 22), the orbit burst (4) and the leap strike (9): the caster's
// pending hits delivered at its hit frames.
#include "client/effects/strike_series.h"

#include <algorithm>
#include <cmath>

#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/iso_geometry.h"
#include "client/state/hero.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr uint32_t kEvenOrbit = 0x80;            // castFlags bit 7
constexpr uint32_t kShotKeepsCaster = 1u << 24;  // extraFlags bit 24
constexpr uint16_t kLeapMotion = 3;
// startLeap writes the cast state into the caster; updateLeap only reads the other two, waiting
// for take-off before it moves the caster and for landing before it strikes.
constexpr uint16_t kLeapCast = 1, kLeapTakeOff = 2, kLeapLanded = 4;

// Reads the target's present position at each call, so strikes follow a target that walks; the
// stored point stands in once the effect has no target.
IntPoint targetFeet(const SkillEffect& e) {
    return e.m_target ? IntPoint{e.m_target->m_iX, e.m_target->m_iY} : IntPoint{e.m_targetX, e.m_targetY};
}

// The caster's pending hit of a strike; the list holds kHitTargets, later strikes have none.
const HitEntry* pendingHit(const cACTOR& owner, int index) {
    return index >= 0 && index < kHitTargets ? &owner.m_hitInfo.entries[index] : nullptr;
}

// Does nothing when the index is past the pending list or the target is gone, so callers may keep
// counting strikes without checking either.
void strike(SkillEffect& e, int index, int sound) {
    const HitEntry* hit = pendingHit(*e.m_owner, index);
    if (hit && e.m_target) applyPendingHit(e.m_owner, *e.m_target, e.m_skill, *hit, 0, 0, sound);
}

// Shared by the strike and shot series. The pace is set after castToward because starting the
// cast's action sets a pace of its own. A struck word of 0 means no strike has been delivered yet.
int startSeries(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    cast_checks::setFrameDelay(*e.m_owner, e.dataWord(series_words::frameDelay));
    e.setDataU32(series_words::strikeIndex, 0);
    e.setDataWord(series_words::struck, 0);
    return 0;
}

// The strike at the current index, once: 1 the first time the hit frame is seen for it.
int strikesNow(SkillEffect& e) {
    if (!e.m_owner->m_bCueFrame) return 0;
    // The mark is the index plus 1, so 0 stays free for "none yet". At index 0 the first cue
    // update stores 1; further updates on the same cue frame find 1 and deliver nothing, until
    // nextStrike raises the index and the mark becomes 2.
    const uint16_t mark = static_cast<uint16_t>(e.dataWord(series_words::strikeIndex) + 1);
    if (e.dataWord(series_words::struck) == mark) return 0;
    e.setDataWord(series_words::struck, mark);
    return 1;
}

// The next strike at the end of each action; 1 when the series is over.
int nextStrike(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    if (!owner.m_bActionDone) return 0;
    const uint16_t index = static_cast<uint16_t>(e.dataWord(series_words::strikeIndex) + 1);
    e.setDataWord(series_words::strikeIndex, index);
    // The index is raised before the test, so a count of 3 ends at the close of the third action,
    // and a count of 0 or 1 ends after the first.
    if (index >= e.dataWord(series_words::strikeCount)) {
        owner.stopAction(0);
        return 1;
    }
    const int variants = e.m_record ? static_cast<int16_t>(recordWord(*e.m_record, SkillField::castActionCount)) : 0;
    int variant = e.dataWord(series_words::variant) + 1;
    // Cycles through the record's cast actions: with a count of 3 the offsets run 0, 1, 2, 0. A
    // count of 0 or 1, or a missing record, keeps the offset at 0.
    if (variant >= variants) variant = 0;
    e.setDataWord(series_words::variant, static_cast<uint16_t>(variant));
    const IntPoint to = targetFeet(e);
    if (e.m_record) owner.startAction(to.x, to.y, castAction(*e.m_record) + variant, 0xffff);
    owner.m_bActionHeld = 1;  // the cast flag: the strike plays once and signals its end
    cast_checks::setFrameDelay(owner, e.dataWord(series_words::frameDelay));
    playSkillSound(e, 0);
    attachSkillEffect(e);
    return 0;
}

int updateSeries(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (nextStrike(e)) return 1;
    if (!strikesNow(e)) return 0;
    const int index = e.dataWord(series_words::strikeIndex);
    strike(e, index, 1);
    // The hero's MP gain is tied to the first strike, so a long series gives it once, and only if
    // that hit carries an amount.
    if (index == 0 && e.m_record && noMpGain(*e.m_record) == 0) {
        const HitEntry* hit = pendingHit(*e.m_owner, 0);
        if (hit->damage != 0 || hit->second != 0) giveHeroMpAlways(e);
    }
    return 0;
}

int updateShotSeries(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (nextStrike(e)) return 1;
    cACTOR& owner = *e.m_owner;
    if (!e.m_record || !strikesNow(e)) return 0;
    // A strike past the pending list still plays its cast but sends no shot.
    const HitEntry* hit = pendingHit(owner, e.dataWord(series_words::strikeIndex));
    if (!hit || !e.m_target) return 0;
    IntPoint from{owner.m_iX, owner.m_iY};
    moveTowardPoint(&from, e.m_targetX, e.m_targetY, owner.getRadius(1) + kLeadOutPixels);
    // Raises the start point by two thirds of the caster's height plus its lift, as y grows
    // downward: height 90 and lift 10 give 60 + 10 = 70 pixels up.
    from.y -= 2 * owner.getHeight(1) / 3 + owner.getLiftHeight(1);
    // A shot without owner flies on when the caster leaves.
    const bool keepsCaster = (e.m_record->field(SkillField::extraFlags) & kShotKeepsCaster) ||
                             effectParam(*e.m_record, 4) != 0;
    s_skillManager.launchHitEffect(keepsCaster ? &owner : nullptr, e.m_target, from.x, from.y, hit, e.m_skill);
    return 0;
}

int startOrbit(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    cACTOR& owner = *e.m_owner;
    const uint16_t count = e.dataWord(orbit_words::strikeCount);
    // The strikes circle the target as the caster's images: the actor's tick places them
    // around this centre, evenly in a fan (the even orbit) or right and left behind it.
    owner.m_wSkillTargetCount = count;
    // The divisor is one more than the strike count: 3 strikes give 90 degrees, and a count of 0
    // gives 360 rather than a division by zero.
    owner.m_wImageAngleStep = e.m_record && (castFlags(*e.m_record) & kEvenOrbit)
                                  ? static_cast<uint16_t>(360 / (count + 1))
                                  : (e.m_record ? recordWord(*e.m_record, SkillField::turnRate) : 0);
    const IntPoint centre = targetFeet(e);
    owner.m_iImageCentreX = centre.x;
    owner.m_iImageCentreY = centre.y;
    return 0;
}

// Waits for the cast's hit frame, delivers every strike in that one update and ends. Only the
// first strike asks for the hit sound, and the MP gain is given once for the whole burst.
int updateOrbit(SkillEffect& e) {
    if (!e.m_owner) return 1;
    if (!e.m_owner->m_bCueFrame) return 0;
    // The count comes from the effect's data, so it is capped to keep the direct reads of entries
    // inside the list.
    const int count = std::min<int>(e.dataWord(orbit_words::strikeCount), kHitTargets);
    bool anyAmount = false;
    for (int i = 0; i < count; ++i) {
        strike(e, i, i == 0);
        const HitEntry& hit = e.m_owner->m_hitInfo.entries[i];
        anyAmount = anyAmount || hit.damage != 0 || hit.second != 0;
    }
    if (anyAmount) giveHeroMpAlways(e);
    playSkillSound(e, 1);
    return 1;
}

int startLeap(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    owner.m_wLeapState = kLeapCast;
    owner.m_wMoveKind = kLeapMotion;
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_subFrame = kEffectWaiting;
    const double d = std::sqrt(static_cast<double>(getIsoDistanceSq(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY)));
    // Fractions are dropped and the result is held to 1..65535, so it fits the word and is never
    // 0: a squared distance of 10 gives 3, and 0 gives 1.
    const uint16_t distance = static_cast<uint16_t>(std::clamp(static_cast<int>(d), 1, 0xffff));
    e.m_param = distance;
    owner.m_wSkillMoveDistance = distance;
    owner.m_wLeapValue = static_cast<uint16_t>(e.m_skill.getEffectValue(nullptr, 0));
    for (int w : {leap_words::countdown, leap_words::striking, leap_words::hitIndex}) e.setDataWord(w, 0);
    return 0;
}

// Runs in three stages: the cast phase until the caster takes off, the flight until it lands, then
// the timed strikes. The strike block stands before the landing test, so the first strike falls on
// the update after landing.
int updateLeap(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    if (e.dataWord(leap_words::striking)) {
        const uint16_t countdown = e.dataWord(leap_words::countdown);
        if (countdown > 0) {
            e.setDataWord(leap_words::countdown, countdown - 1);
        } else {
            const uint16_t index = e.dataWord(leap_words::hitIndex);
            strike(e, index, 1);
            // The interval is one byte of its record word.
            e.setDataWord(leap_words::countdown, recordWord(*e.m_record, SkillField::hitInterval) & 0xff);
            e.setDataWord(leap_words::hitIndex, index + 1);
            if (index + 1 >= e.dataWord(leap_words::hitCount)) return 1;
        }
    }
    if (!e.inCastPhase()) {
        // State 0 counts as landed too, or a caster whose leap state was cleared would never reach
        // the strikes. The striking test keeps the MP gain to one time.
        if ((owner.m_wLeapState == kLeapLanded || owner.m_wLeapState == 0) && !e.dataWord(leap_words::striking)) {
            giveSkillMp(e);
            e.setDataWord(leap_words::striking, 1);
        }
    } else if (owner.m_wLeapState == kLeapTakeOff) {
        playSkillSound(e, 1);
        // Leaving the cast phase here keeps the leap from being started again on the next update.
        e.m_subFrame = 0;
        owner.leapTo(e.m_targetX, e.m_targetY, e.m_skill.id);
        e.m_action = 0;
        e.m_frame = 0;
        takeActionFrames(e, areaSprite(*e.m_record), 0, 0);
    }
    return 0;
}

}  // namespace

void installStrikeTypes() {
    SkillEffectType series;
    series.start = startSeries;
    series.update = updateSeries;
    registerSkillEffectType(2, series);
    registerSkillEffectType(98, series);

    SkillEffectType shots;
    shots.start = startSeries;
    shots.update = updateShotSeries;
    registerSkillEffectType(22, shots);

    SkillEffectType orbit;
    orbit.start = startOrbit;
    orbit.update = updateOrbit;
    registerSkillEffectType(4, orbit);

    SkillEffectType leap;
    leap.start = startLeap;
    leap.update = updateLeap;
    registerSkillEffectType(9, leap);

    installListedStrikeTypes();
}
