#include "client/hud/skill_tooltip_hero.h"

#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

int HeroSkillTooltip::level() { return s_hero.getLevel(0); }

int HeroSkillTooltip::jobValue() { return s_hero.m_job; }

int HeroSkillTooltip::hudSwitchOn() {
    // not built yet: the HUD's value switch (the HUD bar's settings); off until it exists.
    return 0;
}

int HeroSkillTooltip::baseValueExtra() {
    // not built yet: the extra the hero adds to a base value in its mode 3 (player character).
    return 0;
}

int HeroSkillTooltip::skillGroupLevel(const SkillRef& skill) { return s_hero.getSkillGroupLevel(skill); }

int HeroSkillTooltip::splitPerHit(int value, const SkillRecord& record) { return s_hero.splitPerHit(value, record); }

int HeroSkillTooltip::summonValue(int kind, int grade) {
    const SummonSlot* summon = s_hero.findSummonByKind(kind, grade);
    return summon ? summon->value(0) : -1;
}

int HeroSkillTooltip::weaponValue(int* value) {
    // A weapon's value in the skill formulas is its first rolled value.
    const ItemInstance* weapon = s_hero.getCurrentWeapon();
    if (!weapon) return 0;
    *value = weapon->value(0);
    return 1;
}

int HeroSkillTooltip::knowledge() { return s_hero.getKnowledge(0, 0); }

float HeroSkillTooltip::knowledgeRate(const SkillRecord& record) { return s_hero.getKnowledgeRate(&record); }

int HeroSkillTooltip::elementBoost(int group, int addend, int level) {
    switch (group) {
        case 1: return s_hero.getBoost228(addend, level);
        case 2: return s_hero.getBoost229(addend, level);
        case 3: return s_hero.getBoost230(addend, level);
        case 4: return s_hero.getBoost231(addend, level);
        case 5: return s_hero.getBoost232(addend, level);
        case 6: return s_hero.getBoost233(addend, level);
        default: return 0;
    }
}

int HeroSkillTooltip::passiveSkillValue(int key, int type) { return s_hero.getPassiveSkillValue(key, type); }

int HeroSkillTooltip::attackDamage(const SkillRef& skill, int lower) { return s_hero.getAttackDamage(&skill, lower); }

int HeroSkillTooltip::attackValue(int lower) { return s_hero.getAttackValue(lower); }

int HeroSkillTooltip::miniPetLevel() {
    if (s_hero.m_activePet >= kHeroMiniPetRecords) return 0;
    return readU16LE(s_hero.m_miniPets[s_hero.m_activePet]) & 0x7f;
}

uint32_t HeroSkillTooltip::miniPetFlags() {
    if (s_hero.m_activePet >= kHeroMiniPetRecords) return 0;
    return readU32LE(s_hero.m_miniPets[s_hero.m_activePet] + 4);
}

int HeroSkillTooltip::miniPetSkill(int, uint16_t, SkillRef*) {
    // not built yet: the current mini-pet's attached skills (findMiniPetSkill, mini-pets).
    return 0;
}

int HeroSkillTooltip::miniPetElementDamage(const SkillRef&, int, ElementSide) {
    // not built yet: the mini-pet element damage calculation (player character, mini-pets).
    return 0;
}

void HeroSkillTooltip::holdTemporaryBonuses(int) {
    // not built yet: the hero's four temporary bonus values (player character); the tooltip
    // itself never asks to hold them.
}

int HeroSkillTooltip::serverOption() {
    // not built yet: the server's option that adds the hero's values to status lines.
    return 0;
}

int HeroSkillTooltip::statusValue(int) {
    // not built yet: the hero's values by status key that those lines add (player character).
    return 0;
}

int HeroSkillTooltip::areaPermission() { return g_skillAreaPermission; }

int heroSkillTooltip(const SkillRef& skill, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    HeroSkillTooltip hero;
    const int bonus = s_hero.getSkillLevelBonus(skill);
    const char* text = buildSkillTooltip(hero, SkillRef{skill.id, static_cast<uint16_t>(skill.level + bonus)}, bonus,
                                         0, 0);
    if (!text) return 0;
    copyTextDbcs(out, text, size);
    return 1;
}
