#pragma once
// The server's heals and the skill marks it shows on actors, decoded into plain records: HP
// gains and set values with their numbers, skill sprites and sounds, the skill result list,
// the pending skill object an actor carries and the end of a skill effect. Values are kept
// as sent (amounts in hundredths or whole units as the message has them); applying them is
// the field's (`s_combatServices`).
//
// Every decoder is given the whole frame and reads only inside its length: a frame shorter
// than its fixed part is refused (false, with a log line); a list keeps the entries that lie
// wholly inside the frame, and at most its capacity.
#include <cstdint>

// 0x126c's entries are 4 bytes from offset 10: every entry a frame can hold.
constexpr int kMultiHealMax = (0xffff - 10) / 4;
// 0x121d: the result panel's list capacity.
constexpr int kSkillResultMax = 100;

// 0x119d: HP gain with its number.
struct HpGainRecord {
    uint16_t actor = 0;
    int32_t amount = 0;  // whole points
};

// 0x1169: a skill's heal on one actor.
struct SkillHealRecord {
    uint16_t skillId = 0;
    uint16_t actor = 0;
    int32_t amount = 0;  // hundredths
};

// 0x126c: a skill's heal on many actors.
struct MultiHealEntry {
    uint16_t actor = 0;
    uint16_t amount = 0;  // whole points
};
struct MultiHealRecord {
    uint16_t announced = 0;
    uint16_t count = 0;  // entries kept
    uint16_t skillId = 0;
    MultiHealEntry entries[kMultiHealMax];
};

// 0x121c: HP set, with a heal either at once or pending.
struct HealWithHpRecord {
    uint16_t actor = 0;
    uint16_t skillId = 0;
    int32_t hp = 0;     // hundredths
    uint16_t heal = 0;  // whole points
};

// 0x11bc: HP from a ratio, with a number.
struct HpRatioRecord {
    uint16_t actor = 0;
    uint16_t ratio = 0;  // ten-thousandths of the maximum
    uint16_t number = 0;
};

// 0x11bb: HP from a ratio, with a popup of two numbers.
struct HpRatioPopupRecord {
    uint16_t actor = 0;
    int64_t first = 0;
    int64_t second = 0;
    uint16_t ratio = 0;      // low 15 bits of the word
    uint16_t popupKind = 0;  // bits 0-6
};

// 0x11aa: a skill's sprite from one actor on another, with the hero's MP.
struct SkillSpriteFromRecord {
    uint16_t source = 0;
    uint16_t actor = 0;
    uint16_t heroMp = 0;  // whole points
    uint16_t skillId = 0;
};

// 0x1186 (actor at 10) and 0x121b (actor at 6): a skill shown on an actor.
struct ActorSkillRecord {
    uint16_t actor = 0;
    uint16_t skillId = 0;
};

// 0x1238: one of the skill's sprites chosen by kind.
struct ChosenSkillSpriteRecord {
    uint16_t actor = 0;
    uint16_t skillId = 0;
    uint8_t kind = 0;
};

// 0x123c: one of the skill's sounds.
struct SkillSoundRecord {
    uint16_t skillId = 0;
    uint16_t kind = 0;
};

// 0x121d: the skill result list.
struct SkillResultListRecord {
    uint16_t announced = 0;
    uint16_t count = 0;  // entries kept
    uint16_t value = 0;
    uint16_t skillId = 0;
    uint16_t entries[kSkillResultMax] = {};
};

// 0x116b (with its value) and 0x116c: the skill object an actor carries.
struct PendingSkillRecord {
    uint16_t actor = 0;
    uint16_t value = 0xffff;
};

// 0x11af: a skill effect ends.
struct SkillEndRecord {
    uint16_t actor = 0;
    uint16_t kind = 0;
    uint16_t skillId = 0;
    uint16_t level = 0;
    int16_t heroMp = 0;  // whole points
};

bool decodeHpGain(const uint8_t* frame, HpGainRecord& out);
bool decodeSkillHeal(const uint8_t* frame, SkillHealRecord& out);
bool decodeMultiHeal(const uint8_t* frame, MultiHealRecord& out);
bool decodeHealWithHp(const uint8_t* frame, HealWithHpRecord& out);
bool decodeHpRatio(const uint8_t* frame, HpRatioRecord& out);
bool decodeHpRatioPopup(const uint8_t* frame, HpRatioPopupRecord& out);
bool decodeSkillSpriteFrom(const uint8_t* frame, SkillSpriteFromRecord& out);
bool decodeSkillSpriteSound(const uint8_t* frame, ActorSkillRecord& out);
bool decodeSkillHitSprite(const uint8_t* frame, ActorSkillRecord& out);
bool decodeChosenSkillSprite(const uint8_t* frame, ChosenSkillSpriteRecord& out);
bool decodeSkillSound(const uint8_t* frame, SkillSoundRecord& out);
bool decodeSkillResultList(const uint8_t* frame, SkillResultListRecord& out);
bool decodePendingSkill(const uint8_t* frame, PendingSkillRecord& out);
bool decodePendingSkillCleared(const uint8_t* frame, PendingSkillRecord& out);
bool decodeSkillEnd(const uint8_t* frame, SkillEndRecord& out);

// The fifteen messages' handlers in the dispatch table.
void registerHealMessageHandlers();
