// The skill window's page skills (testkit/demo_skill_tree.h) as skill records, appended to
// the skill file after the skill tree.
#include "testkit/data_writers.h"
#include "testkit/demo_skill_tree.h"
#include "testkit/skill_window_writers.h"

namespace databuild {

void appendSkillWindowSkills(testkit::PackedSkillFile& file) {
    for (const testkit::DemoPageSkill& s : testkit::kDemoPageSkills) {
        testkit::WindowSkill w;
        w.id = s.id;
        w.name = s.name;
        w.classRequirement = s.job;
        w.useKind = s.useKind;
        w.effectType = s.effectType;
        w.tier = s.tier;
        w.icon = s.icon;
        for (const testkit::DemoTreePrerequisite& n : s.needs)
            if (n.skill != 0xffff) w.needs.push_back({n.skill, n.level});
        file.records.push_back(testkit::packSkillRecord(testkit::writeWindowSkillRecord(w), file.recordSize));
    }
}

}  // namespace databuild
