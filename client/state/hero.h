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
// Only values some message, data file or step of the client fills are kept. Where a step
// would read a hero value that nothing gives, the code says so at that place and goes on
// without it.
#include <cstdint>
#include <type_traits>

#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/state/companion_slots.h"
#include "client/state/hero_modifiers.h"
#include "client/state/user_data_record.h"

struct JoinResult;
struct MapObject;
struct HeroLevelUp;
struct HeroExperience;
struct HeroRevival;
struct HeroMpNotice;
struct HeroSkillMp;
struct HeroTimedBonus;
struct HeroBonusOffer;
struct HeroWeaponBlock;
struct HeroPositionFix;
struct GuildInfo;  // guild-skill and title bonuses
class cACTOR;
struct MiniPetRecord;  // mini-pets
class cDATETIME;
struct QuestRecord;

constexpr uint32_t kCharacterRecordSize = 2288;
// The record block's two flags of CHero::m_objectActionFlags.
constexpr uint32_t kRecordBlockAsked = 0x200;
constexpr uint32_t kRecordBlockArrived = 0x400;
constexpr int kEquipSlots = 23;
constexpr int kBagSlots = 42;
constexpr int kFirstExtraBagSlot = 42;
constexpr int kFirstEquipSlot = 100;
constexpr uint16_t kGoldSlot = 0xfffe;  // the slot number messages give the gold
constexpr int kExtraBagSlots = 16;
// The equipment index of the weapon a job wields: 17 (the second form's) for an odd job but
// 11, else 0.
int weaponIndexOfJob(int job);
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

// The frame length character data 0x123d needs: the record from 8, then the hero's fields
// that travel with it up to 3778.
constexpr uint32_t kCharacterDataEnd = 3779;

// Offsets inside the join block of the fields the hero reads there.
constexpr uint32_t kJoinFlagsAt = 2;         // bit 0: the quick-slot MP rule counts the kind-82 skill
constexpr uint32_t kStatPercentAt = 12;      // percent applied to every derived base stat
constexpr uint32_t kJoinCountdownAt = 18;    // counted down by the per-second tick
constexpr uint32_t kItemEffectTimeAt = 84;   // an item effect's seconds; a recompute runs at 0
constexpr uint32_t kTransformTimeAt = 90;    // seconds left of a forced transformation
constexpr uint32_t kTransformLevelAt = 92;
constexpr uint32_t kTransformValueAt = 94;
constexpr uint32_t kTransformSkillIdAt = 96;

constexpr int kHeroTimers = 6;
constexpr int kGroupCooldowns = 10;
constexpr int kUseCooldowns = 12;
constexpr int kJobCount = 26;
constexpr int kMaxLevel = 9999;
constexpr int kMaxEquippedSets = 23;
constexpr int kWornPositions = 17;   // positions 0..16 give bonuses; 17 is position 0's second form

class CHero : public CharacterRecord, public ModifierBlock {
public:
    CHero();

    // The hero's per-connection state back to its start values; `full` also the modifier
    // block, the companions, the user block and the join block's flags and stat percentage
    // (which a world entry keeps as the join brought them).
    void resetSession(int full);
    // The user block's selections, quick slots and pinned skills emptied, the rest of its
    // first 3616 bytes zeroed (construction and a full session reset).
    void setUpUserBlock();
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
    // The job's name from the job-name text table ("" when it has none).
    const char* getJobName() const;
    // The hero's place among the guild's members as the server sent them (the relay login
    // reports it); 0xffff when the guild lists no members or not the hero.
    uint16_t findGuildMemberIndex() const;
    // Usable rows of the extra bag (bits 10-15 of m_packedFlags).
    int extraBagRows() const { return static_cast<int>((m_packedFlags >> 10) & 0x3f); }
    // The rows and slots that may be used: the server's count (up to 63 rows, any bag size)
    // held to the 16 extra-bag slots and the 42 bag slots that exist. The record sum keeps
    // the count as sent.
    int usableExtraBagRowCount() const { return extraBagRows() < kExtraBagSlots ? extraBagRows() : kExtraBagSlots; }
    int usableBagSlotCount() const { return m_bagSize < kBagSlots ? m_bagSize : kBagSlots; }
    // The first bag or extra-bag item of kind 212 (a linked item) whose first option entry,
    // read as one u32, is key; null when the hero carries none. Keyed doors ask it.
    ItemInstance* findLinkedItem(uint32_t key);
    // The item of an inventory slot (0-41 bag, 42-57 extra bag, 100-122 equipment); null for
    // any other slot. (client/state/hero_spend.cpp)
    ItemInstance* getItem(int slot);
    // Takes `count` from a slot: kGoldSlot the gold (never below 0), an item slot its stack
    // (ItemInstance::reduceCount, emptied at 0); an equipment slot recomputes the stats.
    void spendFromSlot(uint16_t slot, int count);

    // ---- Brought by the join result and the character data ----
    uint8_t m_joinBlock[100];           // read at the kJoin... offsets above
    uint32_t m_packedFlags;             // bits 10-15 extra-bag rows, 16 from the join, 17-19 from the data
    uint16_t m_joinWord;
    uint8_t m_questDone[50];            // main quest table, quests 0..399
    uint8_t m_questDone2[50];
    uint8_t m_questDone3[50];
    ItemInstance m_extraBag[kExtraBagSlots];  // inventory slots 42..57
    uint16_t m_joinWords[2];
    uint16_t m_boost200Seconds;
    uint16_t m_boost400Seconds;
    uint16_t m_carriedValue;
    uint16_t m_timers[kHeroTimers];     // seconds, 0xffff = off
    uint16_t m_chapterProgress[2];
    uint16_t m_groupCooldowns[kGroupCooldowns];
    uint16_t m_activePet;               // kNoMiniPet = none
    uint16_t m_activePet2;
    uint16_t m_petTermDate[5];          // year - 2000, month, day, hour, minute
    uint8_t m_miniPets[kHeroMiniPetRecords][kMiniPetRecordSize];
    uint16_t m_upgradeLevels;           // nibbles: stat points, skill points, HP, MP bought
    uint32_t m_upgradesSpent;           // nibble 0 against HP, nibble 1 against MP
    uint16_t m_useCooldowns[kUseCooldowns];
    uint32_t m_statUpgrades;            // nibbles 0-5 +10 to a stat, nibble 6 the rebirth count
    uint16_t m_carriedValues[3];
    uint8_t m_carriedByte;
    UserDataRecord m_userData;

    // ---- The hero in the world ----
    uint16_t m_actorIndex;              // the hero's slot in s_actors
    uint32_t m_awaitCharacterData;      // set by every map reset, cleared by 0x123d
    uint16_t m_side;                    // join flags bits 7-9
    uint16_t m_privilege;               // join flags bits 10-12
    uint16_t m_bonusTime;               // join flags bits 13-24
    uint16_t m_statPenalty;
    uint32_t m_serverFlags;
    uint16_t m_bagSize;                 // usable bag slots, set by the recompute
    uint16_t m_levelAllowance;
    uint16_t m_mpDrainDelay;            // frames before the run drain resumes
    uint16_t m_otherFormJob;
    uint16_t m_switchMpCost;
    uint16_t m_healCutActive;
    uint16_t m_healCutPercent;
    uint16_t m_resistPenaltyCut;
    int32_t m_nearbyBox[4];
    uint16_t m_fighterValues[2];
    uint16_t m_bonusValue;              // the value of the timed server bonus (m_bonusTime)
    uint16_t m_eventCounters[3];        // the server's three event counters
    uint16_t m_eventWord;               // cleared with them when an event ends
    uint16_t m_packedParts[3];          // bits 10-12, 10-14 and 10-14 kept from 0x122f

    // ---- What the field keeps of the hero's actor ----
    uint16_t m_drawRequestWait;         // frames before another guild entry may be asked for
    uint32_t m_releaseFrame;            // s_frameCounter when the hero's actor was last released
    uint32_t m_lastCombatMs;            // millisecond clock when the hero's party last attacked
    // Bit 0 hides the body look, bit 1 the alternative look. No message or rule sets them,
    // so the hero's actor shows both.
    static constexpr uint16_t kLookHideBits = 0;
    // The shown costume (client/hud/costume_bag.cpp): its index + 1 (0 none) and the low byte
    // of its slot word, copied to the hero's actor whenever the bag or a wear result changes.
    uint16_t m_costumeLook = 0;
    uint8_t m_costumeSlot = 0;
    uint16_t m_lookChangeWord;          // the word at 10 of the last look change
    uint16_t m_speedStateBits;          // bits 14 and 15 of the speed message's word at 8, as bits 0-1
    uint16_t m_storedRunMode;           // run mode and walk speed of the hero's last walk
    int32_t m_storedWalkSpeed;

    // ---- Per-connection state (resetSession) ----
    uint32_t m_companionTick;
    uint32_t m_summonStatSource;
    uint16_t m_leashActorId;            // 0xffff = none
    uint16_t m_stateBits;
    uint32_t m_pendingFlags;
    // The inventory panel: bit 0 shows the service menu button, bit 1 the menu-command button
    // and its hot key. No message or rule sets them, so both stay off.
    static constexpr uint32_t kServiceFlags = 0;
    // The world map's travel: bit 0 asks with message 1967 and travels by request 0x10c6
    // instead of 0x10bb. No message or rule sets it, so it stays off.
    static constexpr uint32_t kTravelFlags = 0;
    uint16_t m_leaveState;
    // The two combat counters (seconds) a monster's hit sets and the per-second tick counts
    // down: the first holds back the gates and the leave, the second the map items.
    uint16_t m_hitCounter;
    uint16_t m_hitCounter2;
    // The follow-up keys V and B (0 or 1), set by the hero's own casts and the mini-pet
    // update: while one is set the HUD shows it and its key acts on the actor under the mouse.
    uint16_t m_followUpV;
    uint16_t m_followUpB;
    int32_t m_compareMode;
    uint32_t m_enterValues[2];
    uint16_t m_moveFlag;
    uint16_t m_controlledUnit;          // 0xffff = none
    // Not 0xffff: the hero may not walk and only skills allowed in the restricted mode may be
    // used. No message or rule sets a dash target, so it is none.
    static constexpr uint16_t kDashTarget = 0xffff;
    uint32_t m_moveAwaitingAnswer;
    uint16_t m_actionLock;
    // The share of an HP or MP potion's value the hero gets. No message or rule changes it.
    static constexpr uint16_t kPotionPercent = 100;
    uint16_t m_regenPercent;
    uint32_t m_itemTarget;
    uint32_t m_itemTarget2;
    uint32_t m_resetCounters[2];
    uint32_t m_resetValue;
    int32_t m_trapValues;
    uint16_t m_hpMpPercent;
    uint16_t m_hpMpPercentTime;
    uint32_t m_resetTimes[3];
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
    uint16_t m_formFlag;                // bit 0: the form the server last announced
    // The chat line's limits and the line awaited for an item (client/hud/chat_input.cpp).
    uint32_t m_lastChatTime;            // tick count of the last normal line sent
    uint32_t m_lastShoutTime;
    uint16_t m_shoutCount;              // shouts in the current 30 s window
    char m_pendingChatText[128];

    // ---- Pinned skills of the current form (client/hero/hero_pinned_skills.cpp) ----
    // pin: the skill slot goes into the first free pinned entry (the first entry when all
    // four are taken); else the first entry holding it is freed. A slot above 51 changes
    // nothing.
    void togglePinnedSkill(uint16_t slot, uint16_t pin);
    // The four entries from the server's bytes (255 and anything above 51: none).
    void setPinnedSkills(const uint8_t bytes[4]);
    int isPinnedSkill(uint16_t slot) const;
    void clearPinnedSkills();
    // Asks the server for the current form's pins (0x1044) and empties them until its
    // answer; entries of skills the job cannot use are dropped first.
    void sendPinnedSkills();

    // ---- Skill slots, ranges and raise rules (client/hero/hero_skills.cpp) ----
    // Every question answers its negative (0, 0xffff or none) for an empty slot, an index
    // above 51 or an undefined skill.
    uint16_t findSkillSlot(uint16_t skillId) const;
    int getSkillRange(const SkillRef* ref);
    int getSlotSkillRange(uint16_t slot);
    int refreshLeftSkillRange();
    int getSkillPointsHeld() const;
    // The server's answer to a raise (0x114b).
    void setSkillLevel(uint16_t slot, uint16_t level, uint32_t skillPoints);
    // 0 when the hero may switch to its other form, else the reason 1..5.
    int canSwitchForm() const;
    int canRaiseSkill(uint16_t slot) const;
    int isActiveSkillSlot(uint16_t slot) const;
    int getSkillGroupLevel(const SkillRef& ref) const;
    int isSkillCategoryAllowed(const SkillRecord& record) const;
    // Picks a left ability when the current form has none stored.
    void setLeftSkill();
    int findKind82Skill(SkillRef* out) const;
    SkillRef findKind70Skill() const;
    SkillRef findStatus145Skill() const;
    SkillRef findSkillByKey(uint16_t key) const;
    SkillRef findTrapSkill() const { return findSkillByKey(1); }
    int getMasteredTierSum(int job) const;
    int hasLockLevel(int n) const { return m_lockLevel.value >= n; }
    int32_t m_leftSkillRange;           // range of the left ability's skill

    // ---- Skill usability and passive skills (client/hero/hero_skill_use.cpp) ----
    // 0 when the skill of the slot (0..51) can be used now, else the reason 1..16.
    int canUseSkill(uint16_t slot);
    // Tests of findSkillItem.
    enum SkillItemTest : int { kSkillItemType35, kSkillItemType39, kSkillItemFlagBit4, kSkillItemFlagBit6 };
    ItemInstance* findSkillItem(SkillItemTest test);
    void collectPassiveSkills();

    // ---- Ability selections and quick slots (client/hero/quick_slots*.cpp) ----
    // type 0 left, 1 right, 2 sub, 3 support, 4..13 quick slot type - 4 of the current page.
    uint16_t getAbility(int type) const;
    void setLeftAbility(uint16_t index);
    void setSubAbility(uint16_t index);
    void setRightAbility(uint16_t index);
    void setSupportAbility(uint16_t index);
    void setAbility(int type, uint16_t index);
    void setSlotAbility(uint16_t index, int n);
    void putItemInQuickSlot(int inventorySlot, int n);
    void clearItemQuickSlot(int inventorySlot);
    uint16_t findQuickSlotOfItem(int inventorySlot) const;
    void nextQuickSlotPage();
    void rebuildQuickSlotViews();
    uint16_t pickDefaultLeftSkill() const;
    // The repair pass of world entry and of every relay copy; it also gives an empty left
    // ability its default.
    void correctQuickSlotData();
    // The unequip request (0x104e) with the quick slot that shows the piece following it
    // into the bag slot it should land in.
    void unequipFollowingQuickSlot(int equipmentSlot);
    // Wears (or, for an item usable only when worn, uses) the item of an inventory slot, with
    // the quick slots following it. From a quick slot (fromQuickSlot 1) n is that quick slot;
    // from the inventory window n is the equipment index under the mouse (0xffff: the one the
    // item's class names). 1 when a request went out or the item was used.
    int useQuickSlotItem(int inventorySlot, int n, int fromQuickSlot);
    void followEquip(int equipIndex, int bagSlot);
    void followUnequip();
    int32_t m_quickSlotItemBusy;        // an equip or unequip from a quick slot awaits the server
    int32_t m_followFromEntry;          // quick-slot index that showed the item's old slot, 0xffff none
    int32_t m_followToEntry;            // quick-slot index that showed the target equipment slot
    int32_t m_followBagSlot;            // bag slot expected to receive an unequipped item
    int32_t m_quickSlotCheckActive;     // set while world entry repairs the quick slots

    // ---- Per-character user data file (client/hero/user_data_file.cpp) ----
    // Without a buffer: the selected character slot's record from the account's ".ud8" file
    // into m_userData (an empty record when there is none). With an 18-byte buffer: only the
    // name of the character saved last, left as the caller filled it when the file has none;
    // the record is reset either way. 1 when a record or name was read.
    int loadUserData(char* lastPlayedName = nullptr);
    // The record into its slot of the account's file, which is replaced whole; 1 when saved.
    int saveUserData();
    // Page, option bits and friends from the account's older ".ud7" file; the page and the
    // pinned skills are brought into range afterwards whether or not a file was read.
    void importLegacyUserData();
    // The last played character of the account (for character select); "0" when none.
    int loadUserFile(char* lastPlayedName);
    uint16_t m_relayId;                 // the relay's id, from its login answer
    // The party's number on the relay (10 bits), kept for checking relay messages; 0xffff none.
    uint16_t m_relayPartyId;

    // ---- Friends and the relay's copy (client/hero/friends.cpp) ----
    // Names are compared without regard to ASCII case and copied within 18 bytes.
    FriendEntry* getFriend(int n);
    const char* getFriendName(int n);
    FriendEntry* findFriend(const char* name);
    int isFriend(const char* name);
    void countFriendsInGroup(int group, int* count, int* online);
    // 1 when the list is full, 2 when the name is listed, else 0 with the friend inserted.
    int addFriendEntry(const char* name, uint32_t value, int offline);
    void setFriendOnline(const char* name, int job);
    void setFriendOffline(const char* name);
    // 1 when the friend was listed, is gone and the relay was told (0x7006); nothing
    // without a ready relay.
    int removeFriend(const char* name);
    void setFriendGroup(int group, const char* name);
    // Group n (0..9) takes the name's first 16 characters; the caller's text is cut to what
    // the group keeps, the name its 0x7004 notice then carries.
    void setGroupName(int n, char* name);
    // The relay's record (its first 3616 bytes) over the hero's; an empty copy means the
    // relay holds nothing, so the older file is imported and uploaded (0x7002).
    void applyRelayUserData(const uint8_t* data);
    // Online bits of the used entries from the relay's bitmap (bytes long).
    void applyFriendOnlineBits(const uint8_t* bitmap, uint32_t bytes);
    void checkAbilitiesAfterRelay();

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
    // The walk/run mode, the held unit, the locked mode and the server's speed words
    // (client/hero/hero_move_mode.cpp, hero_move_answers.cpp).
    // 0 (with centre notice 2230) while the locked mode holds, else 1.
    int isMoveAllowed();
    // The walk/run request (0x1027) once the action pause has passed.
    void toggleMoveMode();
    // 0xffff when no unit is held; else the unit is let go (0x102b) and its id returned.
    int releaseControlledUnit();
    // Bit 31 of the join flags is the locked mode, taken only during world entry.
    void applyLockedMode(uint32_t joinFlags);
    // A speed word (speed x 2 + run bit) on the hero's actor and the hero's own run bit;
    // a walk under way goes on at the new speed.
    void applySpeedWord(uint16_t word);
    // The server's position fix (0x118a) on the hero's actor.
    void applyPositionFix(const HeroPositionFix& fix);
    uint16_t m_lockedMode;              // nonzero: no walk, no walk/run change, no approach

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
    // The attack step that ends every press on a combat target (client/hero/hero_actions_attack.cpp).
    int attackPendingTarget();
    // Approach-or-use of the engaged unit with the slot's skill.
    int positiveAttack(int target, int slot);
    // 1 when the attack or skill request on the actor went out (or counts as sent).
    int sendUseSkillToTarget(int target, int slot);
    // 1 when the slot (0..51) holds a skill of nonzero level.
    int isLearnedSlot(int slot) const;
    // The centre notice of a usability code of canUseSkill; codes without a text show nothing.
    void showActionError(int code);
    // Key 0..9 of the current quick-slot page; 1 when something was done
    // (client/hero/hero_actions_quick.cpp).
    int useQuickSlot(int key);
    // 1 when the rest toggle (0x103c) or the form switch (0x103a) was sent.
    int requestRestToggle();
    int requestFormSwitch();
    // The requests of the map object the hero has reached (client/hero/hero_actions_objects.cpp).
    void useChest(const MapObject& object);
    void useDoor(const MapObject& object);
    void useObjectKind12(const MapObject& object);
    void useTrap(const MapObject& object);
    // The action code 0x10aa carries for the door, -1 when the door gets no request.
    int doorAction(const MapObject& object) const;

    // ---- Derived stats (client/state/hero_stats.cpp) ----
    // Effective base stats: raw reads the stored value, noSwap ignores the stat swap.
    int getStrength(int raw, int noSwap);
    int getAgility(int raw, int noSwap);
    int getHealth(int raw, int noSwap);
    int getWisdom(int raw, int noSwap);
    int getKnowledge(int raw, int noSwap);
    int getCharisma(int raw, int noSwap);
    int getLuck(int raw, int noSwap);
    // One stat by record order (kStatStrength..kStatLuck).
    int getStat(int stat, int raw, int noSwap);
    int hasStatOverride(int stat) const;
    // The effective level 1..9999 (raw: m_level); refreshes the level entry's permanent word.
    int getLevel(int raw);
    uint32_t getExp() const { return m_exp; }
    uint32_t getNextLevelExp() const;
    int64_t getExpToNextLevel() const;
    int getRebirthLevelEquivalent() const;
    int getMaxHP();
    int getMaxMP();
    int getFactionFactor() const;
    int getFactionAdjust(int type) const;
    int getFactionValueA() const;
    int getFactionValueB() const;
    int getFactionValueC() const;
    int getFactionValueD() const;
    int getAttackDamage(const SkillRef* skill, int lower);
    int getAttackValue(int lower) const;
    int getDefense(int permanentOnly);
    int hasDefenseBuff();
    int hasDefenseDebuff() const;
    int getBoost228(int addend, int level) const { return boost(228, addend, level); }
    int getBoost229(int addend, int level) const { return boost(229, addend, level); }
    int getBoost230(int addend, int level) const { return boost(230, addend, level); }
    int getBoost231(int addend, int level) const { return boost(231, addend, level); }
    int getBoost232(int addend, int level) const { return boost(232, addend, level); }
    int getBoost233(int addend, int level) const { return boost(233, addend, level); }
    float getKnowledgeRate(const SkillRecord* record);
    int getSkillLevelBonus(const SkillRef& skill) const;
    // The MP a right ability of the spell jobs may fall short by: -100 x the Wisdom entry.
    int getMpCostCut() const;
    int getPassiveSkillValue(int key, int type) const;
    ItemInstance* getCurrentWeapon();
    ItemInstance* getOtherFormWeapon();
    ItemInstance* getOffhandWeapon();
    int getMiniPetMode(int pet) const;
    int isActionReady() const;
    int isActionReadySlow() const;
    // The pinned-skill defence: value (hundredths) and percent.
    void pinnedSkillDefense(int* value, int* percent);
    int computeSkillPointTotal() const;
    int rebirthCount() const { return static_cast<int>((m_statUpgrades >> 24) & 0xf); }
    int form() const { return m_job & 1; }
    int otherFormJob() const { return (m_job & 1) ? m_job - 1 : m_job + 1; }
    uint16_t joinU16(uint32_t at) const;
    void setJoinU16(uint32_t at, uint16_t value);
    uint16_t transformTime() const { return joinU16(kTransformTimeAt); }
    // Ends a forced transformation.
    void endTransformation();

    // ---- Recompute, timed effects and recovery (client/hero) ----
    int recomputeStats(int a, int b, int collectPassives);
    void resetModifiers();
    void copyBaseValues();
    void setLevel(uint32_t level);
    void clearStatusEffects();
    void update();
    void tickSecond();
    void tickModifiers();
    void recover();
    void addMP(int amount);
    void spendMP(int cost);
    int queueHeal(int amount);
    int applyHeal(uint16_t skillId, int amount);
    void cleansePercent(int percent);
    void clearNegativeStats();
    void clearNegativeStates();
    void cleanseAll();
    // casterIndex: the casting actor's slot; duration in hundredths of a second (0: the entry's).
    void applySkillStatusEffects(uint16_t casterIndex, const SkillRef& skill, int duration);
    int applyStatusEffect(const SkillRef& skill, int index, int duration);
    void setHealCut(int active, int percent);
    void setRecomputeTimer(int value, int seconds);
    void setRecomputeTimer2(int seconds);
    void setStatSwap(int seconds);
    void setHpToOneIfDead();
    int splitPerHit(int value, const SkillRecord& record) const;
    void addOptionSum(int index, int n);
    void addOptionPair(int index, int n, int m);
    void addOptionRangePair(int index, int n, int m);
    void addOptionPairBytes(int n, int m, int k);
    void addOptionChance(int index, int n, int m);
    // Resistance i (0..5), at most 90: one rule for the six, read by the status window.
    int getResist(int i);
    int isSameSide(uint16_t actorIndex) const;

    // ---- Equipment bonuses and item options (client/hero/equipment_bonuses*.cpp, item_options.cpp) ----
    // 1 when the hero may wear the item now; anyForm: the other form's job bit is enough,
    // skipRequirements: only the ban, job and set tests.
    int canEquip(const ItemInstance* item, int anyForm, int skipRequirements);
    void applyCarriedBonuses();
    // trimBelt: belt stacks above the belt maximum give their excess to the bag.
    void applyEquipmentBonuses(int trimBelt);
    // 1 when applied; 0 when the item cannot be worn (nothing applied then). position: the
    // equipment position 0..22, 0xffff for a carried item.
    int applyItemBonus(int position, const ItemInstance* item);
    void applyTemplateOption(int code, int a, int c);
    void applyEffect(int code, int a, int b, int c, int fromSetOrTemplate);
    // The distinct set ids among the worn set pieces (up to kMaxEquippedSets); the count.
    int collectEquippedSets(uint16_t ids[]);
    int countEquippedSetPieces(int setId);
    void applySetBonuses();
    // The worn, wearable piece of member k of a set; null when none.
    const ItemInstance* findEquippedSetPiece(int setId, int member);
    // A bag piece, then an extra-bag piece, then a worn piece that cannot be worn.
    const ItemInstance* findSetPieceInInventory(int setId, int member);
    // The equipment index of a position: position 0 is index 17 for a second-form job but 11.
    int equipIndexOfPosition(int position) const;
    // Belt stacks above the belt maximum (m_optionWord2) give their excess to the bag.
    void trimBeltStacks();
    uint16_t itemEffectTime() const { return joinU16(kItemEffectTimeAt); }
    uint16_t m_levelAllowanceAdd;
    uint16_t m_carriedBonusMax;        // the highest word at 344 among the carried bonus items
    uint16_t m_optionOnce;             // the one-shot flag word option 157 sets
    uint16_t m_optionWord3;
    // The equipment ban: while on, the ban list of the level (1..8) applies; the slot-0 ban
    // bans slot-0 equipment. No message or rule sets them, so nothing is banned.
    static constexpr uint16_t kEquipBanOn = 0;
    static constexpr uint16_t kEquipBanLevel = 0;
    static constexpr uint16_t kEquipSlot0Ban = 0;
    // Nonzero keeps the actor's weapon look through a recompute. No message or rule sets it.
    static constexpr int32_t kLookFrozen = 0;
    uint8_t m_compareWearable[17];     // what the equipment comparison says may be worn, by position
    ItemInstance m_itemEffectItem;     // the equipment-type-34 item in effect (itemEffectTime)

    // ---- Equipment comparison (client/hero/equip_compare.cpp) ----
    // The prefix and, when wearing the item would change any of the twelve compared values,
    // the comparison. The text is the comparison cache's and lasts until the next call.
    const char* buildEquipCompare(const char* prefix, const ItemInstance& item);

    // ---- Item uses, item services and waypoints (client/hero/item_use_steps.cpp) ----
    // One unit of slot a is gone and slot b received something (marked new); nothing
    // without an item in a.
    void onItemSpent(int a, int b);
    // The tool in toolSlot (kind 213 or option 264) takes option entry `index` off the item
    // in itemSlot; 1 when it did.
    int onOptionRemoved(int toolSlot, int itemSlot, int index);
    // Waypoint word `index` (0..9; others change nothing), each value cut to its width.
    void setWayPoint(int index, uint16_t map, uint16_t x, uint16_t y);
    // Asks the server for the record block (general command 53) unless it was asked for or
    // has arrived; 1 when sent.
    int requestRecordBlock();
    static constexpr int kWayPoints = 10;
    uint32_t m_wayPoints[kWayPoints];  // bits 0-11 map, 12-21 x, 22-31 y
    uint32_t m_packedCounters;         // the top 4 bits count one kind of upgrade
    uint32_t m_itemServiceState;
    uint32_t m_recordBlock[16];        // [1] is the second balance
    char m_recordBlockText[17];        // the block's 16-byte text, terminated
    uint32_t m_recordTextIndex;
    uint16_t m_recordPlaces[3];        // 0xffff = none
    uint32_t m_objectActionFlags;      // 0x200 record block asked for, 0x400 arrived
    uint32_t secondBalance() const { return m_recordBlock[1]; }

    // ---- Item use requests and questions (client/hero/item_use_requests.cpp,
    // item_use_questions.cpp, item_use_lists.cpp). A refusal is a box, notice or line and
    // sends nothing; the requests go through the agent's one-at-a-time gate. ----
    // What "use" means for the slot's item: a list, a question, a target mode, the world
    // map, the item message or the use request. 1 when a question was opened or a request
    // sent.
    int useItem(int slot);
    // An item carried by the cursor was released on a bag slot.
    int useItemOnItem(int sourceSlot, int targetSlot);
    // The use request (0x102f) on a live actor; 0 when refused or not sent.
    int useItemOnActor(int slot, int actorIndex);
    // The belt item of position 0..4 on its target (0x1030); 0 when refused or not sent.
    int useBeltItem(int beltPosition);
    int askPetStatUpgrade(int slot);
    int askSelectedPetsUse(int slot);
    int askLevelStone(int stone, int target);
    int askRateStone(int stone, int target);
    // The select lists some items open; 0 when there was nothing to list.
    int openOptionList(int slot);
    int openOptionChangeList(int slot);
    int openSealedItemList(int slot);
    // The item message: the typed text's input, its summary question and its request.
    int openItemMessageInput(int slot);
    void confirmItemMessage();
    int sendItemMessage(int mode);
    // The waiting time of the counter the item's template selects; 0 when none.
    int getHeroCounterForItem(const ItemInstance& item) const;
    uint16_t m_itemOnItem[2];          // source and target slot of the last use on an item

    // ---- The server's hero rows (client/hero/hero_rows.cpp) ----
    void applyLevelUp(const HeroLevelUp& m);
    void applyExperience(const HeroExperience& m);
    void applyRevival(const HeroRevival& m);
    void applyMpNotice(const HeroMpNotice& m);
    void applySkillMp(const HeroSkillMp& m);
    void applyTimedBonus(const HeroTimedBonus& m);
    // The reset result: 0 skills, 1 stats, 2 and 3 the same with the bought HP and MP
    // levels counted as spent; other sub-codes do nothing.
    void applyResetResult(int subCode);
    void offerBonus(const HeroBonusOffer& m);
    void applyPackedParts(uint16_t value);
    void setEventCounters(const uint16_t counters[3]);
    void clearEventCounters();
    void setEventKind(int kind);
    void endEvent();
    void applyWeaponBlock(const HeroWeaponBlock& m);
    int eventKind() const { return static_cast<int>((m_packedFlags >> 17) & 7); }

    // ---- Resets, rebirth and the form switch (client/hero/hero_resets.cpp) ----
    // After a look change of the hero's actor: the job it shows becomes the hero's, with
    // what a form switch brings (client/hero/hero_resets.cpp).
    void refreshJobState(uint16_t job);
    // The hero's actor died: its status effects end.
    void clearDependentState();
    void resetSkills();
    void resetStats();
    void rebirth(int keepLevel);
    void onSkillLevelSet(int itemSlot, int skillSlot, int level, uint32_t skillPoints);
    void onBaseStatSet(int itemSlot, int statIndex, int value, uint16_t freePoints);
    void completeFormSwitch();
    int getStatExcess(int statIndex, int* current);
    int getSkillRefund(int skillSlot, int* minimumLevel);

    // ---- Inventory (client/hero/hero_inventory*.cpp) ----
    // The slot's item: null for a slot that is not usable (bag slots from m_bagSize, extra-bag
    // slots beyond the rows, 58-99, 123 and above, negatives). raw gives the record even when
    // empty; otherwise only a held item, and one offered in trade or shop only with
    // includeOffered.
    ItemInstance* getItem(int slot, int includeOffered, int raw);
    ItemInstance* getUsableItem(int slot) { return getItem(slot, 0, 0); }
    // The first empty record of the usable bag, then of the usable extra bag; null when full.
    ItemInstance* findFreeSlot();
    // How many of a template the hero carries: the stack counts over the usable bag slots and
    // the usable extra-bag rows; worn items do not count.
    int countItem(uint16_t templateIndex) const;
    // The bag slots below the bag size whose item passes isItemListable, in order (the priced
    // item list's rows); `list` holds 42.
    void collectListableSlots(int* list, int* count);
    void countUsedSlots();
    int getFreeSlotCount();
    ItemInstance* findMergeTarget(const ItemInstance& item);
    // Puts a received item into the inventory (gold, stacks, the first free slot). 1 when
    // anything was taken; the item keeps what was not.
    int receiveItem(ItemInstance& item);
    // Repairs every slot; dropFlagged also empties the items whose template says they go.
    void validateItems(int dropFlagged);
    // The check word every item request carries, over the repaired inventory.
    uint16_t getInventoryChecksum();
    void markNewItem(int slot);
    int getNewItemMark(int slot) const;  // the mark's age, -1 without one
    void ageNewItemMarks();
    int isItemUsable(int slot);
    // Searches of the bag, then the extra bag, in slot order; the first match wins.
    uint16_t findItemByKind(uint16_t option, int withBelt);  // the slot, 0xffff when none
    ItemInstance* findItemByTemplate(uint16_t templateIndex, int allEquipment);
    ItemInstance* findItemOfKind228();
    ItemInstance* findSameStack(const ItemInstance& item);
    // No count of the items of one item category (1, 2 or 3): no field of the template is
    // known to give that category.
    int countLimitedBonusItems();
    int countEquippedCopies(const ItemInstance* item);
    ItemInstance* findItemWithOption(uint16_t option);
    int findSlotWithOption(uint16_t option);
    void listFlaggedBagSlots(int* slots, int* count);
    // Another character's inventory is shown (its owner's names kept); the inventory
    // window toggles. clearInventoryOwner: the hero's own again.
    void setInventoryOwner(const char* account, const char* name);
    void clearInventoryOwner();
    uint16_t m_usedSlotCount;           // valid right after countUsedSlots
    int32_t m_recentSlotAges[4];        // frames since each of m_recentSlots was marked
    char m_inventoryOwnerAccount[21];   // terminated
    char m_inventoryOwnerName[19];

    // ---- Guild-skill and title bonuses (client/hero/hero_bonuses*.cpp) ----
    // The guild step of the recompute over the hero's guild (nothing without a guild or
    // with a guild rank of 0 or above 6); the same over any guild record.
    void applyGuildSkills();
    void applyGuildSkillsOf(const GuildInfo& guild);
    // The first `entries` effect entries of guild skill n at level; with queryOnly nothing
    // changes and the value of the first applicable entry is returned (0xffff for a
    // skill-level kind of another job). Nothing while transformed.
    int applyGuildSkill(int n, int level, int queryOnly, int entries);
    // The tooltip's per-kind value of effect entry i of skill n at level (queryOnly form
    // of that one entry; 0 for a kind the hero does not take).
    int guildSkillEntryValue(int n, int entry, int level);
    // The title step of the recompute and one owned title.
    void applyTitles();
    void applyTitle(const TitleEntry& entry);
    const TitleEntry* findTitle(int id) const;
    int getTitleLevel(int id) const;
    // The first owned title whose record has a bonus entry of that kind; null when none.
    const TitleEntry* findTitleWithBonus(int kind) const;
    // The hero value titles compare their requirements with (the level; the stored one
    // for title id 2; 600 for a reborn hero below 601).
    int titleHeroValue(int titleId);
    // The kind-14 title: figures for the tooltip (0 without one) and the actor-label
    // question (every output -1 unless the actor is a monster and such a title is owned).
    int getInsightInfo(int* amount, int* flags, int* value);
    void getInsight(const cACTOR& actor, int* level, int* cls, int* value);
    uint16_t m_guildSkillColumn;        // the guild rank's column of an effect entry
    uint16_t m_guildLevel;              // the guild record's level at the last recompute
    uint16_t m_shopRows;                // rows of the personal shop (titles)
    uint16_t m_titleValue8;
    uint16_t m_titleMoveValue;          // zeroed before the titles are applied
    uint16_t m_titleHpRestore;
    uint16_t m_titleHpRestoreValue;
    uint16_t m_shopPriceCut;            // in 1/10000
    uint16_t m_titleValue22;

    // ---- The hero's guild beside the record's id and rank (client/hero/guild_links.cpp) ----
    char m_guildName[34];               // the guild record's name, terminated
    char m_guildNote[34];               // filled with 0xff on the kind-4 server
    uint16_t m_guildFlags;              // bit 2: a guild form is pending
    // What the hero took from the guild storage today: gold, and items per storage page. No
    // message fills them, so the storage's allowance counts from 0.
    static constexpr uint32_t kGuildGoldWithdrawnToday = 0;
    static constexpr uint8_t kGuildItemsWithdrawnToday[4] = {};

    // ---- Mini-pets (client/hero/mini_pet_hero.cpp) ----
    // The record of pet n (0..15), null for any other n.
    MiniPetRecord* getMiniPet(int n);
    const MiniPetRecord* getMiniPet(int n) const;
    int countMiniPets() const;
    int firstMiniPet() const;  // 16 when none
    // Bag (first m_bagSize slots) and owned extra-bag items of the pet item class 249.
    int countPetClassItems();
    // m_petTermDate is at or after now (minutes since 2000).
    int isMiniPetTermValid(const cDATETIME& now) const;
    int isMiniPetTermValid() const;
    void resetMiniPetSkills(int n);
    // Two records change places; the active indexes and the tab's selection follow them.
    void swapMiniPets(int a, int b);
    void applyMiniPetBonuses();
    // One pet stat skill at level L on the modifier block's permanent words.
    void applyPetSkillToHero(const SkillRecord& record, int level);
    // 1 when a set applies (m_petSetId, m_petSetS8, m_petSetS9).
    int computeMiniPetSet();
    // m_petBonus for pet n alone (all 0 for a pet that is not there).
    void computeMiniPetBonusBytes(int n);
    // 1 when a sound was started.
    int playMiniPetSound(int eventType, int n, int always);
    // The pet's stat gift: stat 0..5 gets one more +10 step.
    void raiseStatByPet(int stat);
    uint8_t m_petBonus[4];              // B0..B3 of the active pets (recomputed)
    uint16_t m_petSetId;                // 0xffff = no set
    int16_t m_petSetS8, m_petSetS9;
    uint16_t m_petVoiceCounter;         // world updates since the hero last fought
    int16_t m_selectedMiniPet;          // the mini-pet tab's selection, -1 none
    // Set while a look (lookWithoutChange) runs: a recompute then caps no HP, since the look's
    // stats are never the hero's.
    uint16_t m_tooltipRecompute = 0;
    // Runs `look`, which may recompute the stats as another job or with another item worn (a
    // tooltip worked out as the paired job), then puts every word of the hero back as it was:
    // looking changes nothing. A look inside a look is restored by the outer one.
    void lookWithoutChange(void (*look)(void*), void* context);
    template <class F>
    void lookWithoutChange(F&& look) {
        lookWithoutChange([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &look);
    }
    // The active pet that speaks: the first, or with a second one active either of the two
    // by an even draw (client/state/mini_pet_choice.cpp).
    uint16_t chooseSpeakingMiniPet() const;
    // ---- Companions, summons and quest slots ----
    // The slots' record questions (client/state/companion_slots.cpp); slots 2 and above,
    // quest slots 6 and above and actor ids of 2048 and above answer null, 0 or 0xffff.
    CompanionSlot m_companions[kCompanionSlots];
    SummonSlot m_summons[kSummonSlots];
    // 1 for m_controlledUnit, the rider id of an active companion and the actor of an
    // active summon.
    int isOwnUnit(uint16_t actorId) const;
    // Found flag; *slot the companion slot whose rider id matches, else the summon slot
    // whose actor matches.
    int findOwnUnit(uint16_t actorId, int* slot) const;
    CompanionSlot* getCompanion(int slot);
    SummonSlot* getSummon(int slot);
    int countCompanions() const;
    // slot0Active (may be null) tells whether summon slot 0 is active.
    int countSummons(int* slot0Active) const;
    uint16_t findCompanionSlot(uint16_t actorId) const;  // 0xffff when none
    uint16_t findSummonSlot(uint16_t actorId) const;
    int isCompanionActor(uint16_t actorId) const;
    // kind 0xffff: any kind.
    int isSummonActor(uint16_t actorId, uint16_t kind) const;
    // The first active summon of the kind decides: it when its grade is at least
    // minGrade - 1 (minGrade -1: any), else null.
    SummonSlot* findSummonByKind(int kind, int minGrade);
    SummonSlot* findRideableSummon() { return findSummonByKind(0, -1); }
    int countActiveQuests() const;
    QuestSlot getQuestSlot(int slot) const;
    int isQuestActive(int table, int index) const;
    int isQuestDone(int table, int index) const;
    void setQuestDone(int table, int index);
    // The remembered target of the active companion (first) or summon whose actor this is:
    // 0 when the actor is none of them, else 1 with *target (0xffff none).
    int getUnitTarget(uint16_t actorId, uint16_t* target) const;
    // The same slot remembers a target (0xffff forgets); nothing for another actor.
    void setUnitTarget(uint16_t actorId, uint16_t target);
    // The unit slots as a session reset leaves them: summons empty; with full also the
    // companions' heads.
    void resetUnitSlots(int full);
    // ---- The units' actors (client/field/hero_unit_actors.cpp) and the server's unit
    // messages (client/hero/companions*.cpp) ----
    // The actor of an active slot; null for an id of 2048 or more, and for a free or
    // removed actor, whose info is then asked for.
    cACTOR* getCompanionActor(int slot);
    cACTOR* getSummonActor(int slot);
    void onCompanionState(int slot, uint16_t state, uint16_t valueA, uint16_t valueB, uint16_t owner);
    // itemSlot -1: no item is used up.
    void onCompanionName(int slot, const uint8_t name[kCompanionNameSize], int forPet, int itemSlot);
    void onCompanionGone(int slot);
    void onCompanionRelease(int slot, int isPet, int announce);
    // block: the 24 bytes laid over the slot's head (name and flags among them).
    void onCompanionSpawn(int slot, const uint8_t block[CompanionSlot::kHeadSize], uint16_t actorId,
                          const uint16_t values[2], uint32_t valueC, int notice);
    void onCompanionFollow(int slot);
    // The word 0x122d brings: a 10-bit value and a 32-bit value of the companion.
    void onCompanionValues(int slot, uint16_t value, uint32_t valueC);
    void onRide(int mount, int rideMode, int x, int y);
    void onSummonSlot(int slot, uint16_t actorId, uint32_t flags, int grade, int kind);
    // values: five words (a summon keeps all five; a companion the first two).
    void onUnitStatus(int slot, uint32_t hpPercent, uint32_t maxHp, const uint16_t values[5], uint32_t valueC,
                      int isSummon);
    // ---- Quests (client/hero/quest_slots.cpp) ----
    // The record of an active slot; null for an inactive slot, a table without records or
    // an index past its table.
    QuestRecord* getQuestRecord(int slot);
    // Ends an active slot below 6: the quest's items go when its record says so, the slot
    // becomes inactive and its countdown off.
    void endQuestSlot(int slot);
    // The next quest the NPC offers that the hero has not done (main table, then second);
    // *table and *index (may be null) receive where it stands.
    QuestRecord* findAvailableQuest(const char* npcName, uint16_t numericNpc, uint16_t key, int* table, int* index);
    // Whether an active quest's current step names the NPC (questMatches) or the monster
    // (questMatchesTarget) of that number; *slot (may be null) receives the first quest slot
    // whose step names the NPC.
    int questMatches(const char* name, uint16_t number, int16_t numericName, int* slot = nullptr);
    int questMatchesTarget(const char* name, uint16_t number, int16_t numericName);
    int questNamesTarget(const char* name, uint16_t id);
    void setChapterProgress(uint16_t chapter, uint16_t step);

    // ---- Item moves, equipment results, drops, the belt refill and the server's removals
    // (client/hero/item_moves*.cpp). Slots are inventory slot numbers; results that do not
    // match the local records change nothing (0). ----
    int requestEquip(int slot, int target, int anyType);
    int moveItem(int from, int to);
    int equipFromSlot(int slot, int target);
    // target: equipment index 0..22, or 0xffff for the position the item's type names.
    int equipItem(ItemInstance* item, int target);
    int onUnequipped(int index);
    void setPendingDrop(int slot);
    void clearPendingDrop();
    int confirmDrop(uint32_t count);
    int dropItem(int slot, uint32_t count);
    int canRefillBelt();
    int requestBeltRefill();
    void onBeltRefill();
    int removeItemAt(int slot, uint16_t templateIndex);
    // entries: n pairs {slot, template}.
    void removeItemList(int n, const uint16_t* entries);
    int consumeTemplateItems(uint16_t templateIndex, int count, int includeEquipment);
    int removeQuestItems(int table, int quest);

    // ---- Pick-up and auto-loot (client/hero/auto_loot.cpp) ----
    int autoLoot();
    void addAutoLootIgnore(uint16_t id);
    void clearAutoLootPending();
    void clearAutoLootIgnore();
    static constexpr int kAutoLootMax = 40;
    uint16_t m_autoLootIgnore[kAutoLootMax];  // m_resetValue of them are held

    // ---- Item use results, consumables, transformations and the worn look
    // (client/hero/item_use_results.cpp, consumables.cpp, transformation.cpp, weapon_look.cpp) ----
    // The server accepted the use of bag slot `slot` (fromBelt 0) or belt position 0..4
    // (fromBelt 1) on actor `target`.
    void onItemUseResult(int slot, int target, int fromBelt);
    // The item's consumable options on the hero, then one use spent (unless the template
    // keeps it); keepEmpty goes to reduceCount.
    void applyConsumable(ItemInstance& item, int keepEmpty);
    void spendOneUse(ItemInstance& item, int keepEmpty);
    // code 329, 330, 331 or 342.
    void transformByItem(int code, int seconds, int level);
    // Base stat k (growth order) back to the job's default with its growth
    // (client/hero/hero_resets.cpp).
    void resetOneStat(int k);
    // The weapon-side item and the off-hand ammunition a skill use takes (weapon_look.cpp).
    void consumeSkillItems(const SkillRef& skill);
    // The hero actor's weapon, shield, armour, aura, privilege and shown mini-pets.
    void updateWeaponLook();
    uint16_t weaponAuraClass();
    // The item of the weapon side (weaponIndexOfJob), null when empty or while its slot
    // waits for the server.
    ItemInstance* weaponSideItem();
    // Unit-event conversions of items (events 32, 33, 75, 77, 182; client/hero/item_conversions.cpp).
    int onPieceUnmarked(int slot, uint32_t amount);
    int combinePieces(int slot, uint32_t amount);
    int setItemStatChoice(int slot, int value);
    void onItemExchange(int a, int b, int c);
    void onItemUnsealed(int a, int b);
    // The leave procedure (game menu): the kind of the leave the server counts down for, and the
    // join result's map flags (bit 0 the server must agree to a leave, 1 escape, 28-29 revive).
    uint16_t m_leaveKind = 0;
    uint32_t m_joinMapFlags = 0;

private:
    int boost(int type, int addend, int level) const;
};

// The stat-event order (onBaseStatSet, getStatExcess) into record order.
constexpr int kStatEventToRecord[7] = {kStatStrength, kStatAgility, kStatHealth, kStatCharisma,
                                       kStatKnowledge, kStatWisdom, kStatLuck};

// Record order (m_baseStats) into growth order (the stat entries of the modifier block).
constexpr int kStatRecordToGrowth[7] = {kGrowStrength, kGrowAgility, kGrowHealth, kGrowWisdom,
                                        kGrowKnowledge, kGrowCharisma, kGrowLuck};
// Growth order into record order (the growth rows of the job tables list the stats so).
constexpr int kStatGrowthToRecord[7] = {kStatStrength, kStatAgility, kStatHealth, kStatKnowledge,
                                        kStatWisdom,   kStatCharisma, kStatLuck};

// Bits of CHero::kLookHideBits: the look slot 0 item the hero's actor does not show.
constexpr uint16_t kHeroHideBodyLook = 0x1;
constexpr uint16_t kHeroHideAltLook = 0x2;

// Bits of the hero's state word m_stateBits.
constexpr uint16_t kHeroObjectNoticeSeen = 0x08;  // set by the notice codes 10000 and 10001
constexpr uint16_t kHeroApproachArmed = 0x10;
constexpr uint16_t kHeroDoorRequest = 0x20;
constexpr uint16_t kHeroChestRequest = 0x40;
constexpr uint16_t kHeroTrapRequest = 0x80;

// While an item or skill waits for its target: bit 3 no filtering of the hovered actor,
// bit 4 the player's own actor may be picked, bit 9 living actors of the player's side are
// not picked.
extern uint32_t s_itemTargetMode;

extern CHero s_hero;

// Whether two items belong on one stack (same template, values, options and flags).
int isSameStack(const ItemInstance& a, const ItemInstance& b);
// 1 when the stack takes no more: a template with extended data, or max reached (0xffff:
// the template's maximum stack).
int isStackFull(const ItemInstance& item, int max);
// The question before a bag item is dropped; 1 when a box was shown. The slot is kept in
// s_pendingDiscardSlot for the answer handler (answer kAnswerDiscardItem).
int askDiscardItem(int slot);
constexpr int kAnswerDiscardItem = 1065;
extern int s_pendingDiscardSlot;
// The bit of m_pendingFlags set while another character's inventory is shown.
constexpr uint32_t kPendingViewedInventory = 0x80000;
