#pragma once
// The hero's six quest slots and completed-quest bits: the slot words are the record's
// m_quests, the bits m_questDone and m_questDone2 (client/state/hero.h). Defined here: the
// quest records of the slots, the end of a slot (quest message 0x11cc), the quests an NPC
// offers and the quest tests of NPCs, monsters and targets.
#include "client/data/quest_table.h"
#include "client/field/actor.h"
#include "client/state/hero.h"

// The flag byte of a quest record and its bit that takes the quest's items at the end.
constexpr int kQuestFlagByteAt = 762;
constexpr uint8_t kQuestTakesItems = 0x08;
constexpr int kQuestTargetIdAt = 766;
constexpr int kQuestTargetNameAt = 602;
// An NPC name that is not all digits has no number (and neither has a record's giver).
constexpr uint16_t kNoNumericNpc = 0xffff;

// The number an all-digit NPC name stands for, as the quest records keep their givers;
// kNoNumericNpc for any other name or one too large.
uint16_t numericNpcName(const char* name);

// The quest mark over a named NPC: the hero's four quest tests in order, each giving the
// action of the mark set it draws: it offers a quest not done (findAvailableQuest, with the
// map's NPC slot as its key), an active quest's step concerns it (questMatches) or names it as
// a target (questMatchesTarget) on the hero's map, an active quest names it (questNamesTarget).
// -1 when none holds, for a nameless actor and for NPC kind 19.
constexpr int kQuestMarkOffered = 3, kQuestMarkStep = 7, kQuestMarkTarget = 9, kQuestMarkNamed = 1;
constexpr uint16_t kNpcKindNoQuestMark = 19;
int npcQuestMarkAction(const cACTOR& npc);

// The system line naming a quest whose items were taken.
constexpr int kQuestItemsTakenText = 440;
