// The demo skills with status entries: what they give, for how long and to whom.
#include "tools/databuild/hero_skills.h"

#include <utility>
#include <vector>

namespace databuild {

namespace {

// Who an entry reaches (its condition word, bits 1-4) and that it acts on the hero (bit 6).
constexpr uint16_t kReachesAnyone = 0x40;
constexpr uint16_t kReachesOtherSide = 0x42;

testkit::StatusEntryFields entry(int16_t code, int16_t base, int16_t step, int32_t duration, uint16_t condition) {
    testkit::StatusEntryFields e;
    e.code = code;
    e.base = base;
    e.step = step;
    e.duration = duration;
    e.condition = condition;
    return e;
}

testkit::StatusSkillFields skill(const char* name, uint16_t useKind, uint32_t targetFlags, uint16_t mpBase,
                               uint16_t healFlags, std::vector<testkit::StatusEntryFields> entries) {
    testkit::StatusSkillFields s;
    s.name = name;
    s.useKind = useKind;
    s.targetFlags = targetFlags;
    s.mpBase = mpBase;
    s.healFlags = healFlags;
    s.entries = std::move(entries);
    return s;
}

// Stone Skin: Strength +10 (+2 a level), defence +15 % and every resistance +5 for 60 s.
// Sapping Curse, cast by the other side: Strength -6, the first resistance -10 and HP -20 %
// for 20 s.
// Renewal: 8 HP (+2 a level) more maximum HP and a steady recovery for 30 s; it cleanses.
std::vector<testkit::StatusSkillFields> heroStatusSkills() {
    return {
        skill(kDemoBuffSkill, 3, 0x2, 800, 0,
              {entry(59, 1000, 200, 6000, kReachesAnyone), entry(33, 1500, 0, 6000, kReachesAnyone),
               entry(48, 500, 0, 6000, kReachesAnyone)}),
        skill(kDemoDebuffSkill, 0, 0x1, 1200, 0,
              {entry(59, -600, 0, 2000, kReachesOtherSide), entry(49, -1000, 0, 2000, kReachesOtherSide),
               entry(68, -2000, 0, 2000, kReachesOtherSide)}),
        skill(kDemoHealSkill, 3, 0x2, 600, 0x1,
              {entry(67, 8, 2, 3000, kReachesAnyone), entry(69, 640, 64, 3000, kReachesAnyone)}),
    };
}

}  // namespace

void appendHeroStatusSkills(testkit::PackedSkillFile& file) {
    for (testkit::StatusSkillFields& s : heroStatusSkills()) {
        s.id = static_cast<int16_t>(file.records.size());
        file.records.push_back(testkit::packSkillRecord(testkit::writeStatusSkillImage(s), file.recordSize));
    }
}

}  // namespace databuild
