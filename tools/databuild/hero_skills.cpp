// The demo skills with status entries: what they give, for how long and to whom.
#include "tools/databuild/hero_skills.h"

#include <cstring>
#include <initializer_list>

#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"

namespace databuild {

namespace {

// Who an entry reaches (its condition word, bits 1-4) and that it acts on the hero (bit 6).
constexpr uint16_t kReachesAnyone = 0x40;
constexpr uint16_t kReachesOtherSide = 0x42;

struct StatusEntry {
    int16_t code;
    int16_t base, step;  // hundredths a level for the divided codes
    int32_t duration;    // hundredths of a second
    uint16_t condition;
};

struct StatusSkill {
    const char* name;
    uint16_t useKind;      // 3 support, 0 right ability
    uint32_t targetFlags;  // bit 0 the other side, bit 1 the own side
    uint16_t mpBase;       // hundredths
    uint16_t healFlags;    // the word at 258: bit 0 a heal cleanses every status countdown
    std::initializer_list<StatusEntry> entries;
};

// Stone Skin: Strength +10 (+2 a level), defence +15 % and every resistance +5 for 60 s.
// Sapping Curse, cast by the other side: Strength -6, the first resistance -10 and HP -20 %
// for 20 s.
// Renewal: 8 HP (+2 a level) more maximum HP and a steady recovery for 30 s; it cleanses.
const StatusSkill kSkills[] = {
    {kDemoBuffSkill, 3, 0x2, 800, 0,
     {{59, 1000, 200, 6000, kReachesAnyone}, {33, 1500, 0, 6000, kReachesAnyone}, {48, 500, 0, 6000, kReachesAnyone}}},
    {kDemoDebuffSkill, 0, 0x1, 1200, 0,
     {{59, -600, 0, 2000, kReachesOtherSide}, {49, -1000, 0, 2000, kReachesOtherSide},
      {68, -2000, 0, 2000, kReachesOtherSide}}},
    {kDemoHealSkill, 3, 0x2, 600, 0x1,
     {{67, 8, 2, 3000, kReachesAnyone}, {69, 640, 64, 3000, kReachesAnyone}}},
};

testkit::Bytes statusSkillImage(int16_t id, const StatusSkill& s) {
    SkillRecord r;
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, id);
    std::memset(r.b + 22, 0, 32);
    std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
    writeU16LE(r.b + 54, 1);  // one point a level
    writeU16LE(r.b + 58, s.useKind);
    writeU32LE(r.b + 64, s.targetFlags);
    writeU16LE(r.b + 72, s.mpBase);
    writeU16LE(r.b + 258, s.healFlags);
    int k = 0;
    for (const StatusEntry& e : s.entries) {
        uint8_t* p = r.b + kSkillStatusOffset + kSkillStatusEntrySize * k++;
        writeI16LE(p, e.code);
        writeI16LE(p + 2, e.base);
        writeI16LE(p + 4, e.step);
        writeI32LE(p + kStatusEntryDurationAt, e.duration);
        writeI16LE(p + kStatusEntryCapAt, 30000);
        writeU16LE(p + kStatusEntryConditionAt, e.condition);
    }
    for (; k < kSkillStatusEntries; ++k) writeI16LE(r.b + kSkillStatusOffset + kSkillStatusEntrySize * k, -1);
    return testkit::Bytes(r.b, r.b + sizeof r.b);
}

}  // namespace

void appendHeroStatusSkills(testkit::PackedSkillFile& file) {
    for (const StatusSkill& s : kSkills) {
        const auto id = static_cast<int16_t>(file.records.size());
        file.records.push_back(testkit::packSkillRecord(statusSkillImage(id, s), file.recordSize));
    }
}

}  // namespace databuild
