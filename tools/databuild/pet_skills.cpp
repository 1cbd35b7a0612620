// The demo pet skills and the pet set (testkit/demo_mini_pets.h) as skill records, appended
// to the skill file by its step.
#include "testkit/demo_mini_pets.h"

namespace databuild {

// Each record is built as a full image, then packed to file.recordSize, so that size must be final
// before the call. Records already in the file stay; the set goes in last.
void appendPetSkills(testkit::PackedSkillFile& file) {
    for (const testkit::DemoPetSkill& s : testkit::kDemoPetSkills) {
        testkit::PetSkillFields f;
        f.id = static_cast<int16_t>(s.id);
        f.name = s.name;
        f.owner = s.owner;
        f.skillClass = s.skillClass;
        f.innate = s.innate;
        f.setBoost = s.setBoost;
        f.petValues = {s.firstValue, s.secondValue};
        // Code 0 means no status entry: x and y are then dropped, while petValues still goes out.
        if (s.code) {
            testkit::StatusEntryFields e;
            e.code = s.code;
            e.base = s.x;
            e.step = s.y;
            f.entries.push_back(e);
        }
        file.records.push_back(testkit::packSkillRecord(testkit::writePetSkillImage(f), file.recordSize));
    }
    testkit::PetSetFields set;
    set.id = static_cast<int16_t>(testkit::kDemoPetSetId);
    set.name = testkit::kDemoPetSetName;
    // The count is fixed at 16, so both arrays need at least that many elements.
    for (int k = 0; k < 16; ++k) set.kinds[k] = testkit::kDemoPetSetKinds[k];
    set.bonusType = testkit::kDemoPetSetType;
    set.bonusValue = testkit::kDemoPetSetValue;
    file.records.push_back(testkit::packSkillRecord(testkit::writePetSetImage(set), file.recordSize));
}

}  // namespace databuild
