#pragma once
// What the mini-pet tab's drawing and its update share: the grid cells, the skill rows and
// their texts, the pet-skill bonus and the hero's own pet skill.
#include <cstddef>
#include <cstdint>

struct MiniPetRecord;
struct SkillRecord;
struct SkillRef;

constexpr int kMiniPetSkillRowPitch = 18;
// Pet pictures of the icon set: kind, kind + 24 (not selected), kind + 48 (active).
constexpr int kMiniPetPictureKinds = 24;

// Place i's cell (top-left) in the tab.
void miniPetCell(int place, int* x, int* y);
// 1 and the row's text when skill word `word` of the pet names a defined skill: the name for
// a skill not learned, else "%s(Lv %d)" with "+%d" for a bonus (green when `coloured`).
int miniPetSkillRowText(const MiniPetRecord& pet, int word, char* out, size_t size, int coloured);
// The bonus levels of a pet skill: the hero's pet bonus bytes and set values.
int miniPetSkillBonus(uint16_t skillId);
// The skill tooltip of a pet skill at the given level and bonus; null when it has none.
const char* buildMiniPetSkillTooltip(const SkillRef& skill, int bonus);
// The hero's pet skill (the set's skill), null when there is none.
const SkillRecord* heroPetSkill();
// The text that describes a skill (its tooltip at level 1).
const char* skillDescription(const SkillRecord& record);
