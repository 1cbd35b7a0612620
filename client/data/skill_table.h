#pragma once
// The skill table: 4096 skill records of 2092 bytes read from "data/skill2.dat" (raw or
// packed form), the accessors that compute a skill's values at a level, and the binding of
// buff states to their effect sprites.
#include <cstdint>

#include <functional>

#include "client/data/packed_skill.h"
#include "client/data/skill_fields.h"
#include "engine/core/byte_order.h"

constexpr int kSkillExtraCapacity = 160;
constexpr int kSkillExtraSize = 44;
constexpr int kSkillType88Capacity = 32;
constexpr int kSkillStatusEntries = 10;
constexpr int kSkillStatusEntrySize = 64;
constexpr int kSkillStatusOffset = 412;
// Status entry words beyond the level values: the condition word (bit 0 second value in
// 64ths, bits 1-4 who the entry reaches, bit 6 the entry applies to the player's hero), the
// duration in hundredths of a second (0: the skill's default) and the kind word.
constexpr int kStatusEntryDurationAt = 44;  // i32, inside the further data
constexpr int kStatusEntryKindAt = 48;      // u16, inside the further data
constexpr int kStatusEntryCapAt = 52;
constexpr int kStatusEntryConditionAt = 56;
// The skill's default duration of its status entries, in seconds.
constexpr int kSkillDefaultDurationAt = 1720;
constexpr int kBuffBindingCount = 15;
constexpr int kDefaultEffectSpriteLimit = 1433;

struct SkillRecord {
    uint8_t b[kSkillRecordSize];

    uint16_t u16(int offset) const { return readU16LE(b + offset); }
    int16_t i16(int offset) const { return readI16LE(b + offset); }
    uint32_t u32(int offset) const { return readU32LE(b + offset); }
    int32_t i32(int offset) const { return readI32LE(b + offset); }
    int16_t id() const { return i16(0); }
    uint16_t effectType() const { return u16(4); }
    const char* name() const { return reinterpret_cast<const char*>(b + 22); }
    const uint8_t* statusEntry(int k) const { return b + kSkillStatusOffset + kSkillStatusEntrySize * k; }
    uint16_t useKind() const { return u16(58); }
    uint32_t castFlags() const { return u32(1680); }
    uint32_t aimFlags() const { return u32(1708); }

    // The effect runtime's fields. A word beyond a field's run reads 0 and is not written:
    // the runtime indexes some runs by values that come from the file.
    uint32_t field(SkillField f, int word = 0) const;
    int32_t signedField(SkillField f, int word = 0) const;
    void setField(SkillField f, uint32_t value, int word = 0);

    // All bytes 0, then the defaults of an undefined record. Returns 0xffff.
    static uint16_t setDefaults(SkillRecord& record);
    // 0xffff or 34: any kind; 32: the creature weapon kinds; otherwise that kind. Kinds
    // 51..62 and 65..76 count as kind 201 first.
    static int matchesWeapon(const SkillRecord& record, int weaponKind);

    // Level values of the three bonus pairs. Kind 1 the value, kind 2 twice it, any other
    // kind 0; B and C are stored in hundredths and come back in whole units (divided by 100,
    // truncated toward zero), so their callers do not divide again.
    static int32_t getLevelBonusA(const SkillRecord& record, int kind, int level);
    static int32_t getLevelBonusB(const SkillRecord& record, int kind, int level);
    static int32_t getLevelBonusC(const SkillRecord& record, int kind, int level);
    // The main pair at every kind, plus the bonus pair (single for kind 1, doubled for kind
    // 2) unless aimFlags bit 28 drops it.
    static int32_t getMainValue(const SkillRecord& record, int kind, int level);
    static int hasCastFlag22(const SkillRecord& record);
    // The first of the ten status entries with the key, empty ones included; null when none.
    static const uint8_t* findStatusEntry(const SkillRecord& record, uint16_t key);
    static int endsActionEarly(const SkillRecord& record);
    // Which of the hero's four ability slots the skill may stand in.
    static int canUseAsLeft(const SkillRecord& record);
    static int canUseAsSub(const SkillRecord& record);
    static int canUseAsRight(const SkillRecord& record);
    static int canUseAsSupport(const SkillRecord& record);
    static int isSpecialUseKind(const SkillRecord& record);
    int hasElementPercent() const;
    int hasOnlyFixedElements() const;
};
static_assert(sizeof(SkillRecord) == kSkillRecordSize);

// One status entry at a level.
struct SkillStatusValue {
    int16_t key;
    int32_t value;
    int32_t secondValue;
    uint8_t blockA[16];
    uint8_t blockB[16];
    uint8_t further[8];
};

enum class ElementSide { minimum, maximum };

struct SkillRef {
    uint16_t id;
    uint16_t level;

    const SkillRecord* getRecord() const;
    int allowsWeaponKind(int weaponKind) const;
    int getMpCost() const;
    // mp (hundredths) covers the MP cost at the level; the MP tier reaches the record's tier.
    int hasMpFor(int mp) const;
    int hasTierFor(int tier) const;
    int getBaseValue() const;
    // The weapon's value is given by the caller (null: no weapon).
    int getEffectValue(const int* weaponValue, int amount) const;
    int getWeaponScaledValue(const int* weaponValue) const;
    int getRangeParam() const;
    int getLevelUpCost() const;
    int getTotalLevelCost() const;
    int getRoundedValue() const;
    int getCappedValue(int flag) const;
    int getCappedValueB() const;
    int getMinimumScaled() const;
    int getPercentPlus100() const;
    uint32_t getScaledValue() const;
    int getScaledValueD() const;
    int getRawValueC() const;
    int getValue1096() const;
    int getHudValue(int hudSwitchOn) const;
    // Effect type 81 scales the first adder by the current mini-pet's level.
    int getTypedValue(int type, int miniPetLevel) const;
    int getAttackBonus(int flag) const;
    int getAttackPercent() const;
    int getTargetLevelLimit(int value, int category) const;
    int getValueWithBonus(int flag, int bonus) const;
    int getChancePercent() const;
    // base + step x level of the hero-adjusted pair, split over the skill's hits by the
    // caller's hero (CHero::splitPerHit); 0 for an invalid skill.
    int getHeroAdjustedValue(const std::function<int(int value, const SkillRecord& record)>& splitPerHit) const;
    // Group 1..6 at an amount; the hero's knowledge and knowledge rate come from the caller.
    int getElementDamage(int group, int amount, ElementSide side, int knowledge, float knowledgeRate) const;
    int32_t getLevelBonusA(int kind, int level) const;
    int32_t getLevelBonusB(int kind, int level) const;
    int32_t getLevelBonusC(int kind, int level) const;
    int getStatusEntry(int index, SkillStatusValue& out) const;
    int getStatusValue2(int index) const;
    int getStatus128Value() const;
    const uint8_t* findSummonEntry(int n) const;
    int hasSummonEntry() const;
    int testFlagBit0() const;
    int testFlagBit1() const;
    int testFlagBit3() const;
    int testFlagBit4() const;
    int isSpecialUseKind() const;
    int isType0Or21() const;
    int isBasicAttackType() const;
    // Result code: 0 usable, 1 no skill, 2/3 permission, 4 requirement, 5 threshold,
    // 6 not allowed here, 8/9 state.
    int checkUsable(int v, int f1, int f2, int f3, int b, int c, int d) const;
};
static_assert(sizeof(SkillRef) == 4);

struct BuffEffectBinding {
    uint32_t mask;
    uint16_t effectSprite;
    const char* name;
};
// Also the status sprite table of the field world: the sprite drawn on actors under a status.
extern BuffEffectBinding s_statusSprites[kBuffBindingCount + 1];
// The sprite of the first row with exactly that status bit; 0xffff when none or unbound.
uint16_t getStatusSprite(uint32_t statusBit);

// The use threshold of a level cost base (bases past the table take its last entry).
int getSkillUseThreshold(int costBase);

// The record of a defined skill id; null above 4095 or for an undefined record.
const SkillRecord* getSkillRecord(int id);

// What the skill table loader fills of the skill manager.
struct SkillTableState {
    int recordCount;
    int extraCount;
    uint8_t extras[kSkillExtraCapacity][kSkillExtraSize];
    int chooserFlag;
    int type88Count;
    uint16_t type88[kSkillType88Capacity];
    char loadedName[256];
};
extern SkillTableState g_skillTable;
SkillRecord* skillRecords();  // the 4096 records (defaults until a load)
void resetSkillTable();

// Whether skills flagged "only where allowed" may be used where the player stands: no
// message, map flag or option turns it off, so it stays on.
constexpr int kSkillAreaPermission = 1;

int chooseSkillFile(const char* name, int flag);
int loadSkillTable(const char* path);
uint16_t findSkillByName(const char* name, uint16_t key, int flag);

struct FighterRecord {
    uint16_t lowestLevel, highestLevel, valueA, valueB, valueC, valueD;
};
struct FighterData {
    uint32_t count;
    FighterRecord records[100];
};
constexpr int kFighterDataFileSize = 1204;
extern FighterData g_fighterData;
int loadFighterData();
// The first record whose level range holds the level, else the last; null for an empty table.
const FighterRecord* findLevelRecord(const FighterData& table, int level);
void resetFighterData();
