#pragma once
// The player's hero as the skill tooltip asks it: the hero's own levels, stats, weapon,
// summons and mini-pet, and the HUD's switch.
#include "client/data/skill_tooltip.h"

class HeroSkillTooltip final : public SkillTooltipHero {
public:
    int level() override;
    int jobValue() override;
    int hudSwitchOn() override;
    int baseValueExtra() override;
    int skillGroupLevel(const SkillRef& skill) override;
    int splitPerHit(int value, const SkillRecord& record) override;
    int describeSummon(int kind, int grade) override;
    void describeHero() override;
    int weaponValue(int* value) override;
    int knowledge() override;
    float knowledgeRate(const SkillRecord& record) override;
    int elementBoost(int group, int addend, int level) override;
    int passiveSkillValue(int key, int type) override;
    int attackDamage(const SkillRef& skill, int lower) override;
    int attackValue(int lower) override;
    int miniPetLevel() override;
    int miniPetMode() override;
    int miniPetSkill(int kind, uint16_t skillId, SkillRef* out) override;
    int miniPetAttackValue() override;
    int miniPetSkillSum(uint16_t key) override;
    int miniPetElementDamage(const SkillRef& skill, int group, ElementSide side) override;
    void holdTemporaryBonuses(int hold) override;
    int serverOption() override;
    int statusValue(int key) override;
    int areaPermission() override;
};

// The tooltip of one of the hero's skills (its level with the hero's bonus levels) copied into
// out, cut on a character boundary; 0 when the skill has none.
int heroSkillTooltip(const SkillRef& skill, char* out, size_t size);
