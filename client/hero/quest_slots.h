#pragma once
// The hero's six quest slots and completed-quest bits: the slot words are the record's
// m_quests, the bits m_questDone and m_questDone2 (client/state/hero.h). Defined here: the
// quest records of the slots, the end of a slot (quest message 0x11cc), the quests an NPC
// offers and the quest tests of NPCs, monsters and targets.
#include "client/data/quest_table.h"
#include "client/state/hero.h"

// The flag byte of a quest record and its bit that takes the quest's items at the end.
constexpr int kQuestFlagByteAt = 762;
constexpr uint8_t kQuestTakesItems = 0x08;
constexpr int kQuestTargetIdAt = 766;
constexpr int kQuestTargetNameAt = 602;
// The system line naming a quest whose items were taken.
constexpr int kQuestItemsTakenText = 440;
