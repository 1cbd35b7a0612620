// "data/skill2.dat": the few skills of the demo jobs and the mini-pets' skills (raw, so
// that the pet skills keep their pet kind and class: pet_skill_table.cpp).
#include <cstdio>
#include <exception>

#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tools/databuild/cast_strike_skills_data.h"
#include "tools/databuild/hero_skills.h"
#include "tools/databuild/area_skills_data.h"
#include "tools/databuild/homing_skills_data.h"
#include "tools/databuild/multi_hit_skills_data.h"
#include "tools/databuild/pet_skill_table.h"
#include "tools/databuild/placed_trap_skills.h"
#include "tools/databuild/range_burst_skills_data.h"
#include "tools/databuild/skill_moves_data.h"
#include "tools/databuild/skill_tip_skills.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr const char* kSkillNames[] = {"Slash", "Spark", "Mend", "Quick Stab"};
constexpr int16_t kSparkSkill = 1;
constexpr int kSkillElementFlagsAt = 60;
constexpr uint16_t kFirstElementGroup = 0x2;
constexpr int kSkillHitFlagsAt = 208;
constexpr uint32_t kHurtsAnyUnit = 0x200;

testkit::Bytes skillImage(int16_t id, const char* name) {
    testkit::EffectSkillFields fields;
    fields.id = id;
    fields.name = name;
    testkit::Bytes image = testkit::writeEffectSkillImage(fields);
    if (id == kSparkSkill) {
        // Spark strikes with the first element, and its hits count against any unit: a hit
        // result shows its number and takes the target's bar down.
        writeU16LE(image.data() + kSkillElementFlagsAt, kFirstElementGroup);
        writeU32LE(image.data() + kSkillHitFlagsAt, readU32LE(image.data() + kSkillHitFlagsAt) | kHurtsAnyUnit);
    }
    return image;
}

}  // namespace

// The fighting skills of the combat data (combat_skills.cpp).
std::vector<testkit::Bytes> combatSkillImages(const BuildContext& ctx);
// The skill tree with its prerequisites (skill_tree.cpp).
void appendSkillTree(testkit::PackedSkillFile& file);
// The skill window's skills of two job pages (skill_window_skills.cpp).
void appendSkillWindowSkills(testkit::PackedSkillFile& file);

bool buildSkillTable(const BuildContext& ctx) {
    testkit::PackedSkillFile file;
    int16_t id = 0;
    for (const char* name : kSkillNames)
        file.records.push_back(testkit::packSkillRecord(skillImage(id++, name), file.recordSize));
    appendHeroStatusSkills(file);
    appendSkillTree(file);
    try {
        for (const testkit::Bytes& image : combatSkillImages(ctx))
            file.records.push_back(testkit::packSkillRecord(image, file.recordSize));
        appendSkillMoveSkills(ctx, file);
        appendHomingSkills(ctx, file);
        appendCastStrikeSkills(ctx, file);
        appendMultiHitSkills(ctx, file);
        appendRangeBurstSkills(ctx, file);
        appendAreaSkills(ctx, file);
        appendTooltipSkills(file);  // last: the skills above keep their ids
        // after the skills whose ids follow the records before them
        appendSkillWindowSkills(file);
        // the placed traps keep their own ids
        appendPlacedTrapSkills(ctx, file);
        testkit::writeDataFile(ctx.gameFolder, "data/skill2.dat", testkit::writePackedSkillFile(file));
        std::string error;
        const testkit::Bytes table = demoSkillFileWithPets(file, error);
        if (table.empty()) {
            std::fprintf(stderr, "skills: %s\n", error.c_str());
            return false;
        }
        testkit::writeDataFile(ctx.gameFolder, "data/skill2.dat", table);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skills: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
