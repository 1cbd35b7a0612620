#pragma once
// The mini-pet side of the skill table: the pet fields of a skill record (which pet kind a
// skill belongs to, its class and boosts) and the list of pet-set records, rebuilt whenever
// the skill table loads.
#include <cstdint>

#include "client/data/skill_table.h"

// Bits of the u32 at 1708 (aimFlags) that pet skills read.
constexpr int kPetKindShift = 12;          // bits 12-16: the pet kind the skill belongs to
constexpr uint32_t kPetKindNextForm = 25;  // the record of a pet's next-form skill
// The pet kind value that marks a pet-set record. Kinds 0..23 are pets, 24 marks aimed and
// weapon-scaled skills elsewhere in the runtime and 25 next-form skills, so sets take 26.
constexpr uint32_t kPetKindSetRecord = 26;
constexpr uint32_t kPetSkillInnate = 1u << 17;
constexpr int kPetClassShift = 18;         // bits 18-22
constexpr uint32_t kPetSkillSetBoost = 1u << 28;
enum : int { kPetClassStat = 3, kPetClassKeyed = 6, kPetClassAttack = 23 };

// Offsets of the pet block.
constexpr int kPetBlockAt = 1524;          // first value, second value, ... (i16)
constexpr int kPetSetKindsAt = 1524;       // 16 required kinds (i16; -1 any)
constexpr int kPetSetTypeAt = 1556;
constexpr int kPetSetValueAt = 1558;
constexpr int kSkillPrerequisitesAt = 1308;  // five {u16 skill, u16 level}, ended by 0xffff
constexpr int kSkillPrerequisites = 5;
constexpr int kSkillKeyAt = 196;
constexpr int kSkillBaseValuesAt = 332;      // six u16, 14 bytes apart
constexpr int kSkillBaseValueStride = 14;

inline uint32_t petSkillKind(const SkillRecord& r) { return (r.aimFlags() >> kPetKindShift) & 0x1f; }
inline int petSkillClass(const SkillRecord& r) { return static_cast<int>((r.aimFlags() >> kPetClassShift) & 0x1f); }
inline int isInnatePetSkill(const SkillRecord& r) { return (r.aimFlags() & kPetSkillInnate) != 0; }
inline int hasPetSetBoost(const SkillRecord& r) { return (r.aimFlags() & kPetSkillSetBoost) != 0; }
// Pet value k of the pet block (k from 0).
inline int petValue(const SkillRecord& r, int k) { return r.i16(kPetBlockAt + 2 * k); }

// A pet's skill word: the skill number in bits 0-10, its level in bits 11-14 (0 not learned).
// The pet's own record and the pet item's description read it through these.
inline int petSkillNumber(uint16_t word) { return word & 0x7ff; }
inline int petSkillLevel(uint16_t word) { return (word >> 11) & 0xf; }
inline uint16_t makePetSkillWord(int number, int level) {
    return static_cast<uint16_t>((number & 0x7ff) | ((level & 0xf) << 11));
}

constexpr int kPetSetCapacity = 256;
constexpr int kPetSetSlots = 16;

struct PetSetList {
    int count;
    uint16_t ids[kPetSetCapacity];  // skill numbers in table order
};
extern PetSetList s_petSetList;

// The defined records marked as pet sets, in table order. Sets past the capacity are
// logged and left out.
void buildPetSetList();
