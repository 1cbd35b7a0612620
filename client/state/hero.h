#pragma once
// The player character: one plain global record, s_hero. Its first part is the character
// record the game server sends whole (character data 0x123d); the rest is the client's own
// state of the hero: what the join result and the character data bring with them and the
// per-connection state that every new map resets.
//
// The record lives with the state the whole client shares, so the field reads and writes
// it; the record's own functions (its start state, wire form, sum and item search) are
// defined here. The hero's behaviour (world entry, the server's records applied, walks,
// actions, the lock and trap questions) is defined in client/hero; floors below the hero
// never call those members and reach them through the field's s_heroHooks instead.
//
// Only what the field, the join and the world messages use is here so far; the parts of
// the hero that belong to later work are marked "not built yet" where they would be used.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/skill_table.h"

struct JoinResult;
struct MapObject;

constexpr uint32_t kCharacterRecordSize = 2288;
constexpr int kEquipSlots = 23;
constexpr int kBagSlots = 42;
constexpr int kExtraBagSlots = 16;
constexpr int kHeroSkillSlots = 52;
constexpr int kHeroTitles = 50;
constexpr int kBaseStatCount = 7;
constexpr int kHeroMiniPetRecords = 16;
constexpr uint32_t kMiniPetRecordSize = 52;
constexpr uint16_t kNoMiniPet = 16;

// Base stats in record order (m_baseStats and the one-stat message 0x1149).
enum : int { kStatStrength, kStatAgility, kStatHealth, kStatWisdom, kStatKnowledge, kStatCharisma, kStatLuck };

struct TitleEntry {
    uint8_t id;  // 255 = empty
    uint8_t level;
};

// The server's character record, field by field; read and written as its 2288 wire bytes.
struct CharacterRecord {
    uint32_t m_level;
    uint32_t m_exp;
    uint32_t m_skillPoints;
    int32_t m_hp;            // hundredths
    int32_t m_baseHpBonus;
    int32_t m_mp;            // hundredths
    int32_t m_baseMpBonus;
    uint16_t m_hpPerHealth;
    uint16_t m_hpPerLevel;
    int16_t m_baseStats[kBaseStatCount];
    int16_t m_carriedWord;
    uint16_t m_baseAttackLow;
    uint16_t m_baseAttackHigh;
    uint16_t m_baseDefense;
    int16_t m_alignment;
    int16_t m_baseResists[6];
    int16_t m_extraBaseValues[12];
    ItemInstance m_equip[kEquipSlots];  // inventory slots 100..122
    ItemInstance m_bag[kBagSlots];      // inventory slots 0..41
    char m_accountName[20];             // always terminated here
    char m_name[18];                    // always terminated here
    uint8_t m_unused1885;
    uint16_t m_job;
    uint32_t m_gold;
    uint16_t m_freeStatPoints;
    uint16_t m_mapNumber;
    uint32_t m_joinValues[3];
    uint16_t m_guildId;                 // 0xffff = no guild
    uint16_t m_guildRank;               // 6 = guild master
    uint16_t m_bonusSkillPoints;
    uint16_t m_optionBits;
    SkillRef m_skills[kHeroSkillSlots]; // id 0xffff = empty
    TitleEntry m_titles[kHeroTitles];
    uint16_t m_unused2222;
    uint32_t m_quests[6];
    uint32_t m_questCounters[10];       // three counts each: bits 0-11, 12-21, 22-31

    // The empty record: every item slot cleared, every skill slot empty, the rest 0.
    void clearRecord();
    // From and to the 2288 wire bytes. Names are cut to what their fields hold with a
    // terminator, never inside a double-byte character.
    void readRecord(const uint8_t* p);
    void writeRecord(uint8_t* p) const;
};

// The bytes of character data 0x123d after the record (frame offsets 2296..3778).
constexpr uint32_t kCharacterDataFirst = 8 + kCharacterRecordSize;  // 2296
constexpr uint32_t kCharacterDataEnd = 3779;                          // frame length it needs
constexpr uint32_t kCharacterDataTailSize = kCharacterDataEnd - kCharacterDataFirst;

class CHero : public CharacterRecord {
public:
    CHero();

    // The hero's per-connection state back to its start values; `full` also the modifier
    // block, the companions and the user block.
    void resetSession(int full);
    // ---- Behaviour (client/hero/hero.cpp) ----
    // Completes a world entry: while the character data is awaited only asks for it
    // (0x10a1); otherwise reports the record sum (0x10a2) and starts the session.
    int enterWorld();
    // Character data 0x123d, a whole frame of at least kCharacterDataEnd bytes: fills the
    // record and what travels with it and clears m_awaitCharacterData. 0 when the frame is
    // too short (nothing is changed).
    int applyCharacterData(const uint8_t* frame);
    // The accepted join result 0x1121: the hero's fields of it.
    void applyJoinResult(const JoinResult& join);
    // ---- The record's own ----
    // The 32-bit sum of the record's fields that world entry reports.
    uint32_t computeRecordSum() const;
    int isGuildMaster() const { return m_guildId != 0xffff && m_guildRank == 6; }
    // Usable rows of the extra bag (bits 10-15 of m_packedFlags).
    int extraBagRows() const { return static_cast<int>((m_packedFlags >> 10) & 0x3f); }
    // The first bag or extra-bag item of kind 212 (a linked item) whose first option entry,
    // read as one u32, is key; null when the hero carries none. Keyed doors ask it.
    ItemInstance* findLinkedItem(uint32_t key);

    // ---- Brought by the join result and the character data ----
    uint8_t m_joinBlock[100];           // first u32 the party id
    uint32_t m_packedFlags;             // bits 10-15 extra-bag rows, 16 from the join, 17-19 from the data
    uint16_t m_joinWord;
    uint8_t m_questDone[50];            // main quest table: 0..159 from the data, then 160..399
    uint8_t m_questDone2[50];
    uint8_t m_questDone3[50];
    ItemInstance m_extraBag[kExtraBagSlots];  // inventory slots 42..57
    uint16_t m_joinWords[2];
    uint16_t m_carriedValue;
    uint16_t m_chapterProgress[2];
    uint16_t m_groupCooldowns[10];
    uint32_t m_groupCooldownExtra;
    uint16_t m_activePet;               // kNoMiniPet = none
    uint16_t m_activePet2;
    uint16_t m_petTermDate[5];          // year - 2000, month, day, hour, minute
    uint8_t m_miniPets[kHeroMiniPetRecords][kMiniPetRecordSize];
    // The character data after the record as it arrived: its fields whose owners are not
    // built yet (quest and hero blocks, timers, upgrade counters) are read from here.
    uint8_t m_characterData[kCharacterDataTailSize];

    // ---- The hero in the world ----
    uint16_t m_actorIndex;              // the hero's slot in s_actors
    uint32_t m_awaitCharacterData;      // set by every map reset, cleared by 0x123d
    uint16_t m_side;                    // join flags bits 7-9
    uint16_t m_privilege;               // join flags bits 10-12
    uint16_t m_bonusTime;               // join flags bits 13-24
    uint16_t m_statPenalty;
    uint32_t m_serverFlags;
    int32_t m_pendingHeal;

    // ---- Per-connection state (resetSession) ----
    uint32_t m_companionTick;
    uint32_t m_summonStatSource;
    uint16_t m_leashActorId;            // 0xffff = none
    uint16_t m_stateBits;
    uint32_t m_stateBits2;
    uint32_t m_pendingFlags;
    uint16_t m_leaveState;
    uint16_t m_hitCounter;
    uint16_t m_hudValue;
    int32_t m_compareMode;
    uint32_t m_enterValues[2];
    uint16_t m_moveFlag;
    uint16_t m_controlledUnit;          // 0xffff = none
    uint16_t m_dashTarget;
    uint32_t m_moveAwaitingAnswer;
    uint32_t m_otherValue;
    uint16_t m_actionLock;
    uint16_t m_potionPercent;
    uint16_t m_regenPercent;
    uint32_t m_itemTarget;
    uint32_t m_itemTarget2;
    uint32_t m_resetCounters[2];
    uint32_t m_resetValue;
    int32_t m_trapValues;
    uint16_t m_hpMpPercent;
    uint16_t m_hpMpPercentTime;
    uint32_t m_resetTimes[3];
    uint32_t m_otherMark;
    int32_t m_recentSlots[4];
    uint16_t m_pendingValue;
    uint16_t m_pendingSkillSlot;
    uint16_t m_pendingTargetActor;
    uint32_t m_lastActionTick;
    uint32_t m_moveRequestTick;
    uint32_t m_moveRequestMs;
    uint32_t m_formSwitchTick;
    uint16_t m_abilities[4];            // left, sub, right, support; 0xffff none
    uint32_t nextQuickSlotTime;
    uint32_t m_resetMarks[3];

    // ---- Movement requests (client/hero/hero_move.cpp) ----
    // Walks the hero's actor toward (x, y) and tells the server at most once per move
    // interval; 1 when a walk started or a request was sent.
    int moveTo(int x, int y);
    // Ends the walk and sends the stand position (value: its rate check).
    void stopMove(int value);
    // Per frame: a walk that ended by itself is reported as a stop.
    void finishMove();
    // Per frame, from the world input. blocked: the picking took the click (nonzero: no
    // click walk); clicked: the world's click flag of this frame. A click walk holds the
    // mouse (s_hoverOwner 3) until the click ends; 1 when a click walk was asked for.
    int updateMouseMove(int blocked, int clicked);
    int32_t m_moveSentX, m_moveSentY;   // the actor's position when the last walk request was sent
    int32_t m_moveDirection;
    int32_t m_moveMouseX, m_moveMouseY;
    int32_t m_moveStepValue;

    // ---- Actions on actors, map objects and traps (client/hero/hero_actions.cpp) ----
    // The click's choice of target and ability slot; a held unit other than the target is
    // released first.
    void setPendingTarget(int actor, int slot, int value);
    // Every frame while a button stays down on the pending target; holdCount counts them.
    int actOnTarget(int holdCount);
    // The ability of the slot used at a map point; 0 when refused.
    int useSkillAtPoint(int x, int y, int slot);
    // Walks to the pressed map object (the hover lock of s_field) and uses it once inside;
    // 1 while it acts.
    int approachMapObject();
    // The hovered ground item picked up or walked to; 1 while it acts.
    int pickUpGroundItem();
    // Walks into the reach of the selected trap (s_trapInstances' hovered one) and asks to
    // use it; 1 when it walked or sent the request.
    int useFieldMarker();
    // The lock and trap questions on a door object (kind 2) and on a trap object (kind 11).
    int canUnlockDoor(const MapObject& object) const;
    int canOpenTrappedDoor(const MapObject& object) const;
    int canDisarmTrap(const MapObject& object) const;
    uint16_t m_holdCount;   // frames the button has stayed down on the pending target
    uint16_t m_lockLevel;   // lock skill level (also the trap detection level)
    uint16_t m_trapLevel;   // trap skill level
};

// Bits of the hero's state word m_stateBits.
constexpr uint16_t kHeroApproachArmed = 0x10;

// While an item or skill waits for its target: bit 3 no filtering of the hovered actor,
// bit 4 the player's own actor may be picked, bit 9 living actors of the player's side are
// not picked.
extern uint32_t s_itemTargetMode;

extern CHero s_hero;
