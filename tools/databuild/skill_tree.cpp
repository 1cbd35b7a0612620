// The demo skill tree (testkit/demo_skill_tree.h) as skill records, appended to the skill
// file by its step.
#include <cstring>

#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "testkit/demo_skill_tree.h"

namespace databuild {

// Ids come from the tree table, not from the file's size. The records added here still raise the
// count from which appendSkillMoveSkills starts numbering.
void appendSkillTree(testkit::PackedSkillFile& file) {
    for (const testkit::DemoTreeSkill& s : testkit::kDemoSkillTree) {
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(s.id));
        writeU16LE(r.b + 4, s.effectType);
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU16LE(r.b + testkit::kTreeTierAt, s.tier);
        // Sets bits 11 to 16 (0x1F800), which needs the 32-bit write.
        writeU32LE(r.b + testkit::kTreeCategoryAt, 63u << 11);
        writeU16LE(r.b + testkit::kTreeReachAt, s.reach);
        r.b[64] = s.targeting;
        for (int k = 0; k < 5; ++k) {
            // All five slots are written, but the table supplies only two; testing k < 2 first
            // keeps `needs` from being read past them. Unused slots get 0xffff and level 0.
            const bool listed = k < 2 && s.needs[k].skill != 0xffff;
            writeU16LE(r.b + testkit::kTreePrerequisitesAt + 4 * k, listed ? s.needs[k].skill : 0xffff);
            writeU16LE(r.b + testkit::kTreePrerequisitesAt + 4 * k + 2, listed ? s.needs[k].level : 0);
        }
        if (s.passiveKey) {
            writeU16LE(r.b + testkit::kTreePassiveAt, s.passiveKey);
            writeI16LE(r.b + testkit::kTreePassiveAt + 2, s.passiveValue);
            // Whole-number division: a value of 25 stores 2 here. A zero passiveKey leaves all
            // three words at their defaults.
            writeI16LE(r.b + testkit::kTreePassiveAt + 4, s.passiveValue / 10);
        }
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

}  // namespace databuild
