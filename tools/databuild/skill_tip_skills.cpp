#include "tools/databuild/skill_tip_skills.h"

#include "engine/core/byte_order.h"

namespace databuild {

// Ember Edge: a fire strike that needs Slash (skill 0); at each level it costs 4 MP and raises
// the first stat and the defence while it lasts.
void appendTooltipSkills(testkit::PackedSkillFile& file) {
    // The skills before take ids of their own choosing: this one takes the one after the highest
    // (a packed record keeps its id at byte 16).
    int next = 0;
    for (const testkit::Bytes& r : file.records)
        if (r.size() >= 18 && readU16LE(r.data() + 16) >= next) next = readU16LE(r.data() + 16) + 1;
    testkit::TooltipSkillFields f;
    f.id = static_cast<int16_t>(next);
    f.name = kDemoTooltipSkill;
    f.effectType = 3;
    f.costBase = 3;
    f.elementFlags = 0x2;  // fire
    f.required = {{0, 1}};
    testkit::TooltipStatusEntry stat;
    stat.key = 59;
    stat.words[0] = 200;  // +2, and +1 a level
    stat.words[1] = 100;
    testkit::TooltipStatusEntry guard;
    guard.key = 33;
    guard.words[0] = 1000;  // 10 %, and 2 % more a level
    guard.words[1] = 200;
    f.entries = {stat, guard};
    f.words = {{72, 2, 400}, {322, 2, 1200}, {324, 2, 300}, {326, 2, 200}};
    f.description = "A blade wreathed in embers.";
    f.secondText = "Learnt from the harbour smiths.";
    file.records.push_back(testkit::packSkillRecord(testkit::writeTooltipSkillImage(f), file.recordSize));
}

}  // namespace databuild
