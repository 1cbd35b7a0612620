#pragma once
// The hero's rows of the first world-message group: level-up and experience, MP notices,
// the revival in place, the reset results, the timed server bonus and its offer, the
// weapon blocks and the event counters. Each frame is decoded into a plain record (values
// as sent; the level-up's stats put into record order) and handed to the hero through
// s_netServices.hero. A frame shorter than its layout is logged and applies nothing.
#include <cstdint>

struct HeroPositionFix;

// 0x1148: the stats come as Strength, Health, Agility, Knowledge, Wisdom, Charisma, Luck
// and are stored here in record order (Strength, Agility, Health, Wisdom, Knowledge,
// Charisma, Luck).
struct HeroLevelUp {
    uint16_t level;
    uint32_t exp;
    uint32_t skillPoints;
    int16_t stats[7];
    uint16_t freePoints;
};

// 0x1146: experience and skill points of a kill or a quest.
struct HeroExperience {
    uint32_t exp;
    uint16_t skillPoints;
    uint16_t level;  // bits 0-13 of the word at 14
    uint8_t kind;    // bit 14: the gain is announced with its own text
};

// 0x1157: kind 0 fills HP by the ratio (of 255) and sets MP; kind 1 only announces.
struct HeroRevival {
    uint16_t kind;
    uint16_t hpRatio;
    int16_t mp;
    uint16_t action;
};

// 0x115b: code 1..5 names the notice the hero's actor shows.
struct HeroMpNotice {
    uint16_t code;
    uint16_t mp;
};

// 0x1187: MP after a skill, and the skill whose sound plays.
struct HeroSkillMp {
    int16_t mp;
    uint16_t skill;
};

// 0x114b: the answer to a skill raise.
struct HeroSkillLevel {
    uint16_t slot;
    uint16_t level;
    uint32_t skillPoints;
};

// 0x1211: the timed server bonus.
struct HeroTimedBonus {
    uint16_t value;
    uint16_t seconds;   // bits 0-13
    uint8_t announce;   // bit 14
    uint8_t extended;   // bit 15
};

// 0x1225: the offer to buy the timed bonus.
struct HeroBonusOffer {
    uint16_t seconds;
    uint32_t price;
};

// 0x11ab: a weapon slot blocked or freed.
struct HeroWeaponBlock {
    uint16_t subCode;
    uint16_t value;
};

// The least frame length of each row.
constexpr uint16_t kHeroLevelUpLength = 32;
constexpr uint16_t kHeroExperienceLength = 16;
constexpr uint16_t kHeroRevivalLength = 14;
constexpr uint16_t kHeroMpNoticeLength = 10;
constexpr uint16_t kHeroSkillMpLength = 10;
constexpr uint16_t kHeroSkillLevelLength = 16;
constexpr uint16_t kHeroTimedBonusLength = 10;
constexpr uint16_t kHeroResetLength = 8;
constexpr uint16_t kHeroBonusOfferLength = 12;
constexpr uint16_t kHeroPackedPartsLength = 8;
constexpr uint16_t kHeroCountersLength = 12;        // 0x1291: the counters at 6
constexpr uint16_t kHeroCountersLaterLength = 18;   // 0x1298: the counters at 12
constexpr uint16_t kHeroEventKindLength = 8;
constexpr uint16_t kHeroWeaponBlockLength = 10;

// What the hero does with them; an empty entry skips the hero's part.
struct HeroMessageLinks {
    void (*levelUp)(const HeroLevelUp& m) = nullptr;             // 0x1148
    void (*experience)(const HeroExperience& m) = nullptr;       // 0x1146
    void (*revival)(const HeroRevival& m) = nullptr;             // 0x1157
    void (*mpNotice)(const HeroMpNotice& m) = nullptr;           // 0x115b
    void (*skillMp)(const HeroSkillMp& m) = nullptr;             // 0x1187
    void (*skillLevel)(const HeroSkillLevel& m) = nullptr;       // 0x114b
    void (*timedBonus)(const HeroTimedBonus& m) = nullptr;       // 0x1211
    void (*reset)(uint16_t subCode) = nullptr;                   // 0x1223
    void (*bonusOffer)(const HeroBonusOffer& m) = nullptr;       // 0x1225
    void (*packedParts)(uint16_t value) = nullptr;               // 0x122f
    void (*setEventCounters)(const uint16_t counters[3]) = nullptr;  // 0x1291, 0x1298
    void (*clearEventCounters)() = nullptr;                      // 0x1294
    void (*eventKind)(uint16_t kind) = nullptr;                  // 0x1295 (bits 0-2)
    void (*eventEnd)() = nullptr;                                // 0x1296
    void (*weaponBlock)(const HeroWeaponBlock& m) = nullptr;     // 0x11ab
    // The pace and place of the hero's actor (hero_speed_messages.h).
    void (*speedMode)(uint16_t speedWord) = nullptr;             // 0x112d
    void (*positionFix)(const HeroPositionFix& m) = nullptr;     // 0x118a
};

// Decoders of the whole frame; false (out untouched) when it is shorter than the layout.
bool decodeHeroLevelUp(const uint8_t* frame, HeroLevelUp& out);
bool decodeHeroExperience(const uint8_t* frame, HeroExperience& out);
bool decodeHeroRevival(const uint8_t* frame, HeroRevival& out);
bool decodeHeroMpNotice(const uint8_t* frame, HeroMpNotice& out);
bool decodeHeroSkillMp(const uint8_t* frame, HeroSkillMp& out);
bool decodeHeroSkillLevel(const uint8_t* frame, HeroSkillLevel& out);
bool decodeHeroTimedBonus(const uint8_t* frame, HeroTimedBonus& out);
bool decodeHeroBonusOffer(const uint8_t* frame, HeroBonusOffer& out);
bool decodeHeroWeaponBlock(const uint8_t* frame, HeroWeaponBlock& out);
// 0x1291 (at 6) and 0x1298 (at 12), by the frame's number.
bool decodeHeroEventCounters(const uint8_t* frame, uint16_t (&out)[3]);

// Puts the rows' handlers into the dispatch table.
void registerHeroMessageHandlers();
// The handler of every row, given the whole frame.
void onHeroMessage(const uint8_t* frame);
