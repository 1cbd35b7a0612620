#include "client/hud/skill_tooltip_hero.h"

#include "client/hero/companions.h"
#include "client/hero/mini_pet.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr int kPetKeyedKind = 6;
// The skill record's six element groups: base, step, spread base and spread step first.
constexpr int kElementGroupsAt = 322, kElementGroupSize = 14, kElementGroups = 6;

}  // namespace

int HeroSkillTooltip::level() { return s_hero.getLevel(0); }

int HeroSkillTooltip::jobValue() { return s_hero.m_job; }

int HeroSkillTooltip::hudSwitchOn() {
    // No setting of the bar is known as this switch, so the values it would add stay hidden.
    return 0;
}

int HeroSkillTooltip::baseValueExtra() {
    // The hero keeps no mode word and no extra for it, so base values are shown as they are.
    return 0;
}

int HeroSkillTooltip::skillGroupLevel(const SkillRef& skill) { return s_hero.getSkillGroupLevel(skill); }

int HeroSkillTooltip::splitPerHit(int value, const SkillRecord& record) { return s_hero.splitPerHit(value, record); }

int HeroSkillTooltip::describeSummon(int kind, int grade) { return describeSummonStats(kind, grade); }

void HeroSkillTooltip::describeHero() { describeHeroStats(); }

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
    const MiniPetRecord* pet = selectedMiniPet();
    return pet ? pet->level() : 0;
}

int HeroSkillTooltip::miniPetMode() { return selectedMiniPet() ? s_hero.getMiniPetMode(-1) : 0; }

int HeroSkillTooltip::miniPetSkill(int kind, uint16_t skillId, SkillRef* out) {
    // Only the pet's keyed skills (kind 6) are looked up by the skill they serve; for the
    // other kinds no such search is known, so the pet adds nothing to those lines.
    if (kind != kPetKeyedKind) return 0;
    const uint8_t* word = findMiniPetSkill(skillId);
    if (!word) return 0;
    const uint16_t w = readU16LE(word);
    if (out) *out = SkillRef{static_cast<uint16_t>(petSkillNumber(w)), static_cast<uint16_t>(petSkillLevel(w))};
    return 1;
}

int HeroSkillTooltip::miniPetAttackValue() { return ::miniPetAttackValue(); }

int HeroSkillTooltip::miniPetSkillSum(uint16_t key) { return ::miniPetSkillSum(key); }

int HeroSkillTooltip::miniPetElementDamage(const SkillRef& skill, int group, ElementSide side) {
    const SkillRecord* r = skill.getRecord();
    if (!r || group < 1 || group > kElementGroups) return 0;
    // The group's base, step, spread base and spread step, scaled by the pet's level.
    const int at = kElementGroupsAt + kElementGroupSize * (group - 1);
    return miniPetSkillValue(skill, miniPetLevel(), r->i16(at), r->i16(at + 2), r->i16(at + 4), r->i16(at + 6),
                             side == ElementSide::maximum);
}

void HeroSkillTooltip::holdTemporaryBonuses(int) {
    // The tooltip always passes 0 (the bonuses are never cleared for its lines), so there is
    // nothing to hold or give back.
}

int HeroSkillTooltip::serverOption() {
    // No message tells the client this option, so it is taken as off.
    return 0;
}

int HeroSkillTooltip::statusValue(int) {
    // The hero keeps no values by status key; they would be added only under the option above.
    return 0;
}

int HeroSkillTooltip::areaPermission() { return kSkillAreaPermission; }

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
