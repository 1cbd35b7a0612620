#pragma once
// The tests and steps the hero's action requests share: the hero's actor, the leash, the
// line and usability tests and the skill's targeting flags (their notices are the player's,
// showPlayerNotice).
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/state/hero.h"

namespace heroact {

// Targeting flags (the record's byte at 64).
constexpr uint8_t kAimEngaged = 0x01;  // a quick slot may send it to the engaged unit
constexpr uint8_t kAimPoint = 0x08;    // aimed at a ground point
constexpr uint8_t kAimSelf = 0x10;     // used on the hero itself, no range or line test
// Bit 30 of the record's u32 at 208: usable during its group cooldown, sent as a self-use
// from a point, and no target test.
constexpr uint32_t kSkillFreeUse = 1u << 30;
constexpr int kRestingAction = 7;  // the sitting pose of the rest toggle
constexpr uint32_t kQuickSlotBlockingStatus = 0x3c0000;  // bits 18-21 of the third status word

constexpr int kTextLineBlocked = 271;
constexpr int kTextOutOfRange = 138;
constexpr int kTextUnfitTarget = 186;
constexpr int kTextNoPointUse = 178;
constexpr int kTextPointOutOfRange = 179;

uint32_t now();
// The player's actor is carried by another one: only the plain attack goes out.
bool leashed(const CHero& hero);
uint8_t targeting(const SkillRecord& record);
bool freeUse(const SkillRecord& record);
// Whether a code of canUseSkill lets the skill go: 0, or 14 for a skill usable in its cooldown.
bool usableCode(int code, const SkillRecord* record);
bool lineBlocked(const cACTOR& from, int x, int y);
// Ends the hero's walk when one runs.
void stopWalking(CHero& hero, int value);
// 0x1025 on the target with the slot, the left ability and the right one.
int sendAttack(const CHero& hero, int target, int slot);
// The use of a map object the hero stands inside, by its kind; 0 when the gate refuses.
int useReachedObject(CHero& hero, const MapObject& object);

}  // namespace heroact
