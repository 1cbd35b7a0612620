#pragma once
// Where the effect runtime's fields lie in a skill record. The record layout of the skill
// file never gave them a place; this table is the one that does, and the reader, the test
// writers and the data builder all go through it, so a field cannot be read where it was not
// written.
#include <cstdint>

enum class SkillField : uint8_t {
    castAction,
    releaseAction,
    missileSpeed,
    animSpeedPercent,
    mpGainBase,
    mpGainStep,
    noMpGain,
    sizeBase,
    trailSprite,
    trailBackDistance,
    drawFlags,
    effectFlags,
    variantFlags,
    delayValue,
    maxTravel,
    castActionCount,
    durationBase,
    durationStep,
    effectParams,
    spriteScale,
    targetMark,
    missileSprite,
    sparkSprite,
    altSprite,
    impactSprite,
    hitSprite,
    areaSprite,
    groundSprite,
    spritePalette,
    trailParam,
    trailMode,
    trailArgs,
    timedEffectMode,
    timedEffectKind,
    timedEffectDuration,
    hpCostPercent,
    recoilPercent,
    ownerFlags,
    turnRate,
    shotInterval,
    arcFlags,
    hitInterval,
    hitSpriteAnchor,
    extraFlags,
    spriteMode,
    count
};
constexpr int kSkillFieldCount = static_cast<int>(SkillField::count);

struct SkillFieldPlace {
    SkillField field;
    uint16_t offset;
    uint8_t wordSize;  // 2 or 4 bytes
    uint8_t words;     // more than 1 for the runs (effect parameters, trail arguments)
};

constexpr int kSkillEffectParamWords = 16;
constexpr int kSkillTrailArgWords = 5;

const SkillFieldPlace& skillFieldPlace(SkillField field);
// Every place, in the order of the enumeration.
const SkillFieldPlace* skillFieldPlaces();
