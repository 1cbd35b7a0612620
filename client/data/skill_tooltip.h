#pragma once
// The tooltip of a skill at the player's level: name and level, costs, casting values,
// special values, status effects, element damage, requirements and description, written
// with colour mark-up into one shared text that stays valid until the next build. Labels are
// message texts; numbers come from the skill's accessors and from the player's hero, which
// the caller hands in (the data tables sit below the hero).
#include <cstddef>
#include <cstdint>

#include "client/data/skill_table.h"

class cSTRING;

// What the tooltip asks of the player's hero. The HUD passes the hero's own answers
// (client/hero/skill_tooltip_hero.h); tests pass a hero of fixed values.
class SkillTooltipHero {
public:
    virtual ~SkillTooltipHero() = default;
    virtual int level() = 0;
    // The job value: the kind the requirement lines test the skills' kind requirements with,
    // and the weapon kind the typed values are asked for.
    virtual int jobValue() = 0;
    virtual int hudSwitchOn() = 0;
    // The extra the hero adds to a skill's base value (its mode word is 3), else 0.
    virtual int baseValueExtra() = 0;
    virtual int skillGroupLevel(const SkillRef& skill) = 0;
    virtual int splitPerHit(int value, const SkillRecord& record) = 0;
    // From here until describeHero, the hero's Strength and Knowledge are those of its
    // summoned unit of a kind and grade; 0 when it has none (both then read as 0).
    virtual int describeSummon(int kind, int grade) = 0;
    virtual void describeHero() = 0;
    // The weapon's value into *value; 0 without a weapon.
    virtual int weaponValue(int* value) = 0;
    virtual int knowledge() = 0;
    virtual float knowledgeRate(const SkillRecord& record) = 0;
    // The boost percent of element group 1..6 (the hero's boosts 228..233).
    virtual int elementBoost(int group, int addend, int level) = 0;
    virtual int passiveSkillValue(int key, int type) = 0;
    virtual int attackDamage(const SkillRef& skill, int lower) = 0;
    virtual int attackValue(int lower) = 0;
    // The current mini-pet: its level (0: none), its mode (0: none or idle, 2: the mode that
    // doubles its skills' adders), and the attached skill of a kind that serves `skillId` (0/1).
    virtual int miniPetLevel() = 0;
    virtual int miniPetMode() = 0;
    virtual int miniPetSkill(int kind, uint16_t skillId, SkillRef* out) = 0;
    // The selected pet's attack skill value, and the sum over its attached skills that serve
    // the key (each level x its six base values); 0 without a pet.
    virtual int miniPetAttackValue() = 0;
    virtual int miniPetSkillSum(uint16_t key) = 0;
    // The mini-pet's element damage of a group (1..6) on one side, with the skill's group
    // values, adjusted for the hero's item.
    virtual int miniPetElementDamage(const SkillRef& skill, int group, ElementSide side) = 0;
    // Clears (hold 1) and restores (hold 0) the hero's four temporary bonus values.
    virtual void holdTemporaryBonuses(int hold) = 0;
    // The server's option that adds the hero's own values to some status lines, and those
    // values by status key.
    virtual int serverOption() = 0;
    virtual int statusValue(int key) = 0;
    // The hero's permission for skills usable only where allowed.
    virtual int areaPermission() = 0;
};

// The tooltip of skill at its level, of which `bonusLevels` come from bonuses; b and c go to
// SkillRef::getValueWithBonus. Null for an invalid skill.
const char* buildSkillTooltip(SkillTooltipHero& hero, SkillRef skill, int bonusLevels, int b, int c);

// The line of one status entry (raw entry e, level-scaled copy).
void appendStatusEntryLine(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, const uint8_t* entry,
                           const SkillStatusValue& scaled);
// The element damage lines (minimum and maximum attack, two weapon values, the flag that
// clears the hero's temporary bonuses meanwhile).
void appendElementDamageLines(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, int a, int b, int c,
                              int d, int flag);
// One range line in hundredths; nothing when both values are 0.
void appendRangeLine(const SkillRef& skill, cSTRING& text, const char* label, int a, int b);
// One summon status entry (key 76 or 80..97).
void appendSummonValueLine(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, const uint8_t* entry);
// printf into a caller's 100-byte buffer after the format is checked against the arguments'
// conversions; -1 on error (the buffer then holds an empty text).
int formatShortText(char* out, const char* format, const char* conversions, ...);

// Empties the shared text and the published value.
void resetSkillTooltip();
