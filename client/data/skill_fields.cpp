#include "client/data/skill_fields.h"

namespace {

using F = SkillField;
// Fields the record already carries keep that place (the skill-move speed, the MP pair of the
// base value, the hit sprite and its anchor, the hit interval, the effect scale); the rest are
// packed into two runs of bytes no other field claims and that an empty record leaves 0
// (1098..1189 around the 10000 word at 1162, and 1244..1275).
constexpr SkillFieldPlace kPlaces[kSkillFieldCount] = {
    {F::castAction, 1098, 2, 1},
    {F::releaseAction, 1100, 2, 1},
    {F::missileSpeed, 18, 2, 1},
    {F::animSpeedPercent, 1102, 2, 1},
    {F::mpGainBase, 76, 2, 1},
    {F::mpGainStep, 78, 2, 1},
    {F::noMpGain, 1104, 2, 1},
    {F::sizeBase, 1106, 2, 1},
    {F::trailSprite, 1108, 2, 1},
    {F::trailBackDistance, 1110, 2, 1},
    {F::drawFlags, 1172, 4, 1},
    {F::effectFlags, 1112, 2, 1},
    {F::variantFlags, 1176, 4, 1},
    {F::delayValue, 1114, 2, 1},
    {F::maxTravel, 1116, 2, 1},
    {F::castActionCount, 1118, 2, 1},
    {F::durationBase, 1120, 2, 1},
    {F::durationStep, 1122, 2, 1},
    {F::effectParams, 1244, 2, kSkillEffectParamWords},
    {F::spriteScale, 1564, 2, 1},
    {F::targetMark, 1124, 2, 1},
    {F::missileSprite, 1126, 2, 1},
    {F::sparkSprite, 1128, 2, 1},
    {F::altSprite, 1130, 2, 1},
    {F::impactSprite, 1132, 2, 1},
    {F::hitSprite, 1584, 2, 1},
    {F::areaSprite, 1134, 2, 1},
    {F::groundSprite, 1136, 2, 1},
    {F::spritePalette, 1138, 2, 1},
    {F::trailParam, 1140, 2, 1},
    {F::trailMode, 1142, 2, 1},
    {F::trailArgs, 1144, 2, kSkillTrailArgWords},
    {F::timedEffectMode, 1154, 2, 1},
    {F::timedEffectKind, 1156, 2, 1},
    {F::timedEffectDuration, 1158, 2, 1},
    {F::hpCostPercent, 1160, 2, 1},
    {F::recoilPercent, 1164, 2, 1},
    {F::ownerFlags, 1166, 2, 1},
    {F::turnRate, 1168, 2, 1},
    {F::shotInterval, 1170, 2, 1},
    {F::arcFlags, 1180, 4, 1},
    {F::hitInterval, 1230, 2, 1},
    {F::hitSpriteAnchor, 1586, 2, 1},
    {F::extraFlags, 1184, 4, 1},
    {F::spriteMode, 1188, 2, 1},
};

constexpr bool placesInOrder() {
    for (int i = 0; i < kSkillFieldCount; ++i)
        if (static_cast<int>(kPlaces[i].field) != i) return false;
    return true;
}
static_assert(placesInOrder(), "the places are indexed by their field");

}  // namespace

const SkillFieldPlace& skillFieldPlace(SkillField field) { return kPlaces[static_cast<int>(field)]; }

const SkillFieldPlace* skillFieldPlaces() { return kPlaces; }
