#include "client/data/skill_fields.h"

namespace {

using F = SkillField;
// Fields the record already carries keep that place; the rest are packed into two runs of
// bytes no other field claims (1098..1189 around the 10000 word at 1162, and 1244..1275).
constexpr SkillFieldPlace kPlaces[kSkillFieldCount] = {
    {F::castAction, "castAction", 1098, 2, 1, false, false},
    {F::releaseAction, "releaseAction", 1100, 2, 1, false, false},
    {F::missileSpeed, "missileSpeed", 18, 2, 1, false, true},
    {F::animSpeedPercent, "animSpeedPercent", 1102, 2, 1, false, false},
    {F::mpGainBase, "mpGainBase", 76, 2, 1, false, true},
    {F::mpGainStep, "mpGainStep", 78, 2, 1, false, true},
    {F::noMpGain, "noMpGain", 1104, 2, 1, false, false},
    {F::sizeBase, "sizeBase", 1106, 2, 1, false, false},
    {F::trailSprite, "trailSprite", 1108, 2, 1, false, false},
    {F::trailBackDistance, "trailBackDistance", 1110, 2, 1, false, false},
    {F::drawFlags, "drawFlags", 1172, 4, 1, false, false},
    {F::effectFlags, "effectFlags", 1112, 2, 1, false, false},
    {F::variantFlags, "variantFlags", 1176, 4, 1, false, false},
    {F::delayValue, "delayValue", 1114, 2, 1, false, false},
    {F::maxTravel, "maxTravel", 1116, 2, 1, false, false},
    {F::castActionCount, "castActionCount", 1118, 2, 1, true, false},
    {F::durationBase, "durationBase", 1120, 2, 1, false, false},
    {F::durationStep, "durationStep", 1122, 2, 1, false, false},
    {F::effectParams, "effectParams", 1244, 2, kSkillEffectParamWords, false, false},
    {F::spriteScale, "spriteScale", 1564, 2, 1, false, true},
    {F::targetMark, "targetMark", 1124, 2, 1, false, false},
    {F::missileSprite, "missileSprite", 1126, 2, 1, false, false},
    {F::sparkSprite, "sparkSprite", 1128, 2, 1, false, false},
    {F::altSprite, "altSprite", 1130, 2, 1, false, false},
    {F::impactSprite, "impactSprite", 1132, 2, 1, false, false},
    {F::hitSprite, "hitSprite", 1584, 2, 1, false, true},
    {F::areaSprite, "areaSprite", 1134, 2, 1, false, false},
    {F::groundSprite, "groundSprite", 1136, 2, 1, false, false},
    {F::spritePalette, "spritePalette", 1138, 2, 1, false, false},
    {F::trailParam, "trailParam", 1140, 2, 1, false, false},
    {F::trailMode, "trailMode", 1142, 2, 1, false, false},
    {F::trailArgs, "trailArgs", 1144, 2, kSkillTrailArgWords, false, false},
    {F::timedEffectMode, "timedEffectMode", 1154, 2, 1, false, false},
    {F::timedEffectKind, "timedEffectKind", 1156, 2, 1, false, false},
    {F::timedEffectDuration, "timedEffectDuration", 1158, 2, 1, false, false},
    {F::hpCostPercent, "hpCostPercent", 1160, 2, 1, false, false},
    {F::recoilPercent, "recoilPercent", 1164, 2, 1, false, false},
    {F::ownerFlags, "ownerFlags", 1166, 2, 1, false, false},
    {F::turnRate, "turnRate", 1168, 2, 1, false, false},
    {F::shotInterval, "shotInterval", 1170, 2, 1, false, false},
    {F::arcFlags, "arcFlags", 1180, 4, 1, false, false},
    {F::hitInterval, "hitInterval", 1230, 2, 1, false, true},
    {F::hitSpriteAnchor, "hitSpriteAnchor", 1586, 2, 1, false, true},
    {F::extraFlags, "extraFlags", 1184, 4, 1, false, false},
    {F::spriteMode, "spriteMode", 1188, 2, 1, false, false},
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
