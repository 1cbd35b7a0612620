#pragma once
// Mini-pets: the 52-byte pet record as the server sends it (character data and the pet
// update), read in place inside the hero's m_miniPets; the kind names, the pet tooltip, the
// pet sounds and the values the skill tooltip shows for pet skills. The hero's own pet
// operations (bonuses, set, swap, sounds) are CHero members in mini_pet_hero.cpp.
#include <cstddef>
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/pet_skills.h"
#include "client/data/skill_table.h"

class cDATETIME;

constexpr int kMiniPetKinds = 24;
constexpr int kMiniPetElements = 6;
constexpr int kMiniPetSkillWords = 11;
constexpr int kMiniPetNameBytes = 10;
constexpr int kMiniPetNameSlot = 36;
constexpr int kMiniPetNameMax = 30;
constexpr int kFirstMiniPetNameText = 1699;
constexpr int kMiniPetSoundsPerKind = 14;
constexpr int kMiniPetSoundCount = 84;
constexpr uint32_t kConfigPetSoundsOff = 0x800;  // ClientConfig::flags
constexpr uint16_t kPetSkillOff = 0x8000;         // skill word bit 15

struct MiniPetRecord {
    uint8_t b[52];

    uint32_t word0() const;
    uint32_t word1() const;
    int level() const { return static_cast<int>(word0() & 0x7f); }
    int kind() const { return static_cast<int>((word0() >> 7) & 0x1f); }
    int petValue() const { return static_cast<int>((word0() >> 12) & 0xffff); }
    int endMonth() const { return static_cast<int>(word0() >> 28); }
    int endYear() const { return static_cast<int>(word1() & 0x1f); }  // year - 2000
    int endDay() const { return static_cast<int>((word1() >> 5) & 0x1f); }
    int endHour() const { return static_cast<int>((word1() >> 10) & 0x1f); }
    int endMinute() const { return static_cast<int>((word1() >> 15) & 0x3f); }
    int unspentPoints() const { return static_cast<int>((word1() >> 21) & 0x7f); }
    int hasBoost() const { return (word1() >> 28) & 1; }
    int hasDoubleBoost() const { return (word1() >> 29) & 1; }
    int32_t tallyA() const;
    int32_t tallyB() const;
    int32_t tallyC() const;
    uint16_t skillWord(int i) const;  // 0 outside 0..10
    int isUsed() const { return level() != 0; }

    void setWord0(uint32_t v);
    void setWord1(uint32_t v);
    void setUnspentPoints(int points);  // held to 0..127
    void setTallies(int32_t a, int32_t b, int32_t c);
    void setSkillWord(int i, uint16_t word);
    void setName(const char* name);  // at most 10 bytes, padded with 0

    // The pet's own end date lies before now.
    int isExpired(const cDATETIME& now) const;
    int isExpired() const;
    // The 10-byte name as a terminated text in a shared buffer (overwritten by the next call).
    const char* getName() const;
    int tallyPercentA() const;
    int tallyPercentB() const;
    int tallyPercentC() const;
    // 1, 2 or 3 for a tally strictly above both others, else 0.
    int dominantTally() const;
    // 1 when the skill of the word may be raised a level now.
    int canLearnSkill(uint16_t word) const;
    // The record an item that carries a pet describes (the item description shows it).
    void decodeFromItem(const ItemInstance& item);
};
static_assert(sizeof(MiniPetRecord) == 52);

// The pet experience table: the experience a pet needs at level n. The tab shows it; the pet
// experience item sums it from the pet's level up to the hero's, stopping before level 100.
constexpr int kMiniPetExperienceLevels = 100;
inline int miniPetExperienceNeeded(int level) { return 5 * level * (level + 1); }


// The 24 kind names: built-in until loadMiniPetNames copies the message texts over them.
extern char s_miniPetNames[kMiniPetKinds][kMiniPetNameSlot];
void resetMiniPetNames();
void loadMiniPetNames();
// The name of a kind; "" for a kind outside 0..23.
const char* miniPetKindName(int kind);

// The sound name of entry 14 x kind + event type; null when it is past the table or empty.
const char* miniPetSoundName(int kind, int eventType);

// The tallies' percentages of a pet and its bonus bytes B0..B3 (all 0 first).
void computePetBonusBytes(const MiniPetRecord& pet, uint8_t out[4]);

// The pet tooltip into out (size bytes, always terminated, never past size). The length.
int buildMiniPetTooltip(const MiniPetRecord& pet, char* out, size_t size);

// Values the skill tooltip shows for pet skills. The selected pet is the hero's
// m_selectedMiniPet (the inventory's mini-pet tab chooses it); every pet value of the skill
// tooltip, its level and flags among them, is that pet's, whichever pets are summoned.
const MiniPetRecord* selectedMiniPet();  // null when none is selected or its record is empty
int miniPetSkillValue(const SkillRef& skill, int petLevel, int b, int c, int d, int e, int upper);
int miniPetAttackValue();
int miniPetSkillSum(uint16_t key);
// The bytes of the selected pet's first keyed skill word with that key; null when none.
const uint8_t* findMiniPetSkill(uint16_t key);

// Nonzero: mini-pet stat skills add their level-based extra gain to the six base stats. It is
// a u32 of the join result, but the join result's layout names none of its words the stage
// (its u32s are the actor value, the join flags, two hero values and the three faction
// values, and the one at 20 that the mini-pet tab reads is its level word and map number),
// so no word of it is taken and the stage is 0.
constexpr uint32_t kServerStage = 0;
