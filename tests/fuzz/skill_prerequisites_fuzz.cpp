// The skill requirement list's prerequisite walk over a fuzzed skill table: the hero's 52
// slot ids, the explained slot and skill records with their tiers and prerequisites (the
// layout of testkit's buildSkillWalkInput). Whatever the table holds (cycles, prerequisites
// no slot holds, unknown tiers, one skill in many slots) the walk ends, keeps at most 52
// rows, lists each slot once and never the explained one, and orders the rows by tier with
// the unknown tiers last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/skill_table.h"
#include "client/panels/skill_window_requirements.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr size_t kSlotBytes = 2 * kHeroSkillSlots + 2;
constexpr size_t kRecordBytes = 24;
constexpr uint16_t kIdLimit = 4096;

int tierRank(uint16_t slot) {
    const SkillRecord* r = getSkillRecord(s_hero.m_skills[slot].id);
    const int tier = r ? r->u16(54) : 0;
    return tier >= 1 && tier <= 5 ? tier : 6;
}

// The records the last input wrote, put back to their defaults before the next one (a whole
// table reset per input would leave the walk a small share of the time).
std::vector<uint16_t> s_written;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kSlotBytes) return 0;
    for (uint16_t id : s_written) SkillRecord::setDefaults(skillRecords()[id]);
    s_written.clear();
    for (int i = 0; i < kHeroSkillSlots; ++i) {
        s_hero.m_skills[i].id = readU16LE(data + 2 * i);
        s_hero.m_skills[i].level = 1;
    }
    const uint16_t explained = readU16LE(data + 2 * kHeroSkillSlots);
    for (size_t at = kSlotBytes; at + kRecordBytes <= size; at += kRecordBytes) {
        const uint8_t* p = data + at;
        const uint16_t id = readU16LE(p) % kIdLimit;
        SkillRecord& r = skillRecords()[id];
        SkillRecord::setDefaults(r);
        s_written.push_back(id);
        writeU16LE(r.b, id);
        writeU16LE(r.b + 54, readU16LE(p + 2));
        std::memcpy(r.b + 1308, p + 4, 20);
    }
    SkillRequirementRow rows[kSkillRequirementRows];
    const int n = collectSkillRequirements(s_hero, explained, rows);
    if (n < 0 || n > kSkillRequirementRows) std::abort();
    if (explained >= kHeroSkillSlots && n != 0) std::abort();
    bool seen[kHeroSkillSlots] = {};
    int lastRank = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t s = rows[i].slot;
        if (s >= kHeroSkillSlots || s == explained || seen[s]) std::abort();
        seen[s] = true;
        const int rank = tierRank(s);
        if (rank < lastRank) std::abort();
        lastRank = rank;
    }
    return 0;
}
