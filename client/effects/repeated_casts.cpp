// Types 33 and 34: the caster repeats its cast, held between the repeats, firing a bolt at
// every launch frame (33) or sending a free bolt up (34); 34's falling form drops the amount
// message's totals on its target in equal parts, one every eight updates.
#include <algorithm>

#include "client/effects/charged_attacks.h"
#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"

namespace {

constexpr int kRiseHeight = 400;
constexpr int kFallInterval = 8;

constexpr uint16_t kUnsetWord = 0xFFFF;

int16_t signedWord(uint16_t w) { return static_cast<int16_t>(w); }

// The repeat's pace on its owner, after the cast's action set its own. A creating call that
// gives the repeat count only (the repeated-hit message's) leaves the pace word unset: the
// action keeps its own pace, as it does for 0.
void setRepeatPace(cACTOR& owner, uint16_t delay) {
    if (delay == kUnsetWord) return;
    cast_checks::setFrameDelay(owner, delay);
}

// The owner plays the cast again toward the aim point, held, at the repeat's pace.
void recast(SkillEffect& e, int action, uint16_t delay) {
    cACTOR& owner = *e.m_owner;
    owner.startAction(e.m_targetX, e.m_targetY, action, 0xffff);
    owner.m_bActionHeld = 1;
    setRepeatPace(owner, delay);
    playSkillSound(e, 0);
    attachSkillEffect(e);
}

// The repeats the creating call asked for. A call that writes its words past the count (the
// shifted repeated-hit message's) leaves it unset: the cast plays once, as for 0, instead of
// holding the caster through 65535 casts.
int repeatTotal(const SkillEffect& e, int countWord) {
    const uint16_t n = e.dataWord(countWord);
    return n == kUnsetWord ? 0 : n;
}

// 1 when the repeats are done: the owner's action is stopped then.
int countRepeat(SkillEffect& e, int doneWord, int countWord) {
    const int done = e.dataWord(doneWord) + 1;
    e.setDataWord(doneWord, static_cast<uint16_t>(done));
    if (done < repeatTotal(e, countWord)) return 0;
    e.m_owner->stopAction(0);
    return 1;
}

void sendBoltUp(SkillEffect& e) {
    IntPoint from;
    e.m_owner->getFramePoint(&from, -1, -1);
    s_skillManager.createFreeHitEffect(from.x, from.y, from.x, from.y - kRiseHeight, e.m_skill);
}

int updateFalling(SkillEffect& e) {
    using namespace strike_words;
    const int timer = e.dataWord(pulseTimer);
    if (timer % kFallInterval == 0) {
        const int count = e.dataWord(repeatCount);
        const HitEntry part{fallingPart(e.dataU32(firstTotal), count), fallingPart(e.dataU32(secondTotal), count),
                            kHitLanded, 0};
        playSkillSound(e, 1);
        if (e.m_target) s_skillManager.launchHitEffect(nullptr, e.m_target, e.m_posX, e.m_posY, &part, e.m_skill);
        const int done = e.dataWord(pulsesDone) + 1;
        e.setDataWord(pulsesDone, static_cast<uint16_t>(done));
        // A count of 0 drops the whole totals at once rather than falling for ever.
        if (done >= std::max(count, 1)) return 1;
    }
    e.setDataWord(pulseTimer, static_cast<uint16_t>(timer + 1));
    return 0;
}

}  // namespace

int64_t fallingPart(int64_t total, int count) {
    const int64_t part = total / std::max(count, 1);
    if (part == 0) return 0;
    const int tenth = static_cast<int>(std::clamp<int64_t>(part / 10, INT32_MIN, INT32_MAX));
    return part + randomInt(tenth) - part / 20;
}

int startRepeatedCast(SkillEffect& e) {
    using namespace repeat_words;
    if (!e.m_owner) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    setRepeatPace(*e.m_owner, e.dataWord(repeatDelay));
    e.setDataWord(repeatsDone, 0);
    e.setDataWord(actionStep, 0);
    e.setDataWord(firedFrame, 0);
    return 0;
}

int updateRepeatedCast(SkillEffect& e) {
    using namespace repeat_words;
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    if (owner.m_bActionDone) {
        if (countRepeat(e, repeatsDone, repeatCount)) return 1;
        int step = e.dataWord(actionStep) + 1;
        if (step >= signedWord(recordWord(*e.m_record, SkillField::castActionCount))) step = 0;
        e.setDataWord(actionStep, static_cast<uint16_t>(step));
        recast(e, castAction(*e.m_record) + step, e.dataWord(repeatDelay));
    }
    // One bolt for each launch frame, however many updates the frame shows.
    if (ownerEntersLaunchFrame(e, firedFrame)) {
        IntPoint p{e.m_posX, e.m_posY};
        const int reach = signedWord(effectParam(*e.m_record, 0)) * (e.dataWord(repeatsDone) + 1);
        moveTowardPoint(&p, e.m_targetX, e.m_targetY, reach);
        s_skillManager.createEffect23(&owner, nullptr, p.x, p.y, e.m_skill);
    }
    return 0;
}

int startRepeatedStrike(SkillEffect& e) {
    using namespace strike_words;
    if (!e.m_owner) return 1;
    castToward(e, e.m_targetX, e.m_targetY);
    setRepeatPace(*e.m_owner, e.dataWord(castDelay));
    e.setDataWord(repeatsDone, 0);
    e.setDataWord(falling, 0);
    e.setDataWord(firedFrame, 0);
    return 0;
}

int updateRepeatedStrike(SkillEffect& e) {
    using namespace strike_words;
    if (!e.m_record) return 1;
    if (e.dataWord(falling) == 1) return updateFalling(e);
    if (!e.m_owner) return 1;
    cACTOR& owner = *e.m_owner;
    if (owner.m_bActionDone) {
        if (countRepeat(e, repeatsDone, repeatCount)) return 1;
        recast(e, castAction(*e.m_record), e.dataWord(castDelay));
    }
    if (ownerEntersLaunchFrame(e, firedFrame)) sendBoltUp(e);
    return 0;
}
