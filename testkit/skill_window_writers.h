#pragma once
// Skill records as the skill window reads them (name, icon, class requirement, tier, use
// kind, effect type, prerequisites), put into the client's skill table, and the input of the
// prerequisite walk's fuzz target: the hero's 52 slot ids, the explained slot and a list of
// records. Each field is written at its offset here, independently of the client's reader.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct WindowSkill {
    uint16_t id = 0;
    std::string name;
    uint16_t classRequirement = 0xFFFF;  // 0xFFFF: every job
    uint16_t tier = 1;
    uint16_t useKind = 0;
    uint16_t effectType = 0;
    uint16_t icon = 0;
    struct Need {
        uint16_t id;
        uint16_t level;
    };
    std::vector<Need> needs;  // at most five
};

// The record bytes of one skill (the table's record size), undefined fields as the table's
// defaults leave them.
std::vector<uint8_t> writeWindowSkillRecord(const WindowSkill& skill);
// The record put into the loaded skill table at its id.
void defineWindowSkill(const WindowSkill& skill);

// The walk's fuzz input: 52 u16 slot ids (0xFFFF empty), the u16 explained slot, then each
// skill as u16 id, u16 tier and five (u16 id, u16 level) prerequisites, 0xFFFF ending them.
constexpr int kSkillWalkRecordBytes = 24;
std::vector<uint8_t> buildSkillWalkInput(const std::vector<uint16_t>& slotIds, uint16_t explained,
                                         const std::vector<WindowSkill>& skills);

}  // namespace testkit
