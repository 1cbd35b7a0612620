// Type 35: a bolt rises from the caster, and after the record's delay markers rain round the
// aim point: one per sector at once, then now and then one more until the rain runs out.
#include <algorithm>

#include "client/effects/charged_attacks.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"

namespace {

using namespace rain_words;

constexpr int kRiseHeight = 400;
constexpr uint32_t kScatterAtOnce = 0x800;
constexpr int kDefaultSectors = 6;
constexpr int kDefaultChance = 3;

// Without an owner no marker is made, but the rain keeps counting down and ends at its usual time.
void dropMarker(SkillEffect& e, int angle, int distance) {
    if (!e.m_owner) return;
    IntPoint p{e.m_targetX, e.m_targetY};
    moveByDirectionIso(&p, angle, distance);
    s_skillManager.createMarkerEffect(e.m_owner, p.x, p.y, e.m_skill);
}

void startRain(SkillEffect& e) {
    const SkillRecord& r = *e.m_record;
    // Leaves the waiting state here too, because the scatter-at-once path comes straight from the
    // cast; otherwise the next update would look for the launch frame again.
    e.m_subFrame = 0;
    const int a = effectWeaponScaledValue(e);
    addRecordTimedEffect(e, e.m_targetX, e.m_targetY, a);
    const uint64_t ticks = static_cast<uint64_t>(e.m_skill.getScaledValue()) * 64;
    // The scaled value counts units of 64 updates and is capped to fit the word: 10 gives 640
    // updates, while 1024 would give 65536 and is held at 65535.
    e.setDataWord(rainTicks, static_cast<uint16_t>(std::min<uint64_t>(ticks, 0xffff)));
    e.setDataWord(raining, 1);
    // More sectors than the table has slots would only be refused one by one.
    const int sectors = std::min<int>(effectParam(r, 1) ? effectParam(r, 1) : kDefaultSectors, kSkillEffectSlots);
    // Each marker has its own sector plus a random turn: six sectors start at 0, 60, 120 degrees
    // and so on. Distances start from half of a, which keeps this first ring away from the aim
    // point.
    for (int s = 0; s < sectors; ++s) dropMarker(e, s * (360 / sectors) + randomInt(20), a / 2 + randomInt(a / 2));
    playSkillSound(e, 1);
}

}  // namespace

int startMarkerRain(SkillEffect& e) {
    if (!e.m_owner) return 1;
    castToward(e, e.m_owner->m_iX, e.m_owner->m_iY);
    e.setDataWord(rainTicks, 0);
    e.setDataWord(raining, 0);
    return 0;
}

int updateMarkerRain(SkillEffect& e) {
    if (!e.m_record) return 1;
    const SkillRecord& r = *e.m_record;
    if (e.m_subFrame == kEffectWaiting) {
        // A 1 here also means that m_owner is set, which getFramePoint below relies on.
        if (!ownerAtLaunchFrame(e)) return 0;
        if (aimFlags(r) & kScatterAtOnce) {
            startRain(e);
            return 0;
        }
        IntPoint from;
        e.m_owner->getFramePoint(&from, -1, -1);
        s_skillManager.createFreeHitEffect(from.x, from.y, from.x, from.y - kRiseHeight, e.m_skill);
        // The field is in thousandths of an update and the fraction is dropped: 2500 waits 2.
        e.setDataWord(upDelay, static_cast<uint16_t>(recordWord(r, SkillField::delayValue) / 1000));
        e.m_subFrame = 0;
        return 0;
    }
    if (!e.dataWord(raining)) {
        const int left = e.dataWord(upDelay);
        if (left > 0) e.setDataWord(upDelay, static_cast<uint16_t>(left - 1));
        // Tests the value from before the decrement, so a delay of 2 starts the rain in the second
        // update, and delays of 0 and 1 both start it in the first.
        if (left <= 1) startRain(e);
        return 0;
    }
    const int ticks = e.dataWord(rainTicks);
    if (ticks == 0) return 1;
    e.setDataWord(rainTicks, static_cast<uint16_t>(ticks - 1));
    const int chance = effectParam(r, 2) ? effectParam(r, 2) : kDefaultChance;
    // About one update in `chance` drops a marker, at any angle and at a distance that, unlike the
    // first ring, may be close to the aim point.
    if (randomInt(chance) == 0) dropMarker(e, randomInt(360), randomInt(effectWeaponScaledValue(e)));
    return 0;
}
