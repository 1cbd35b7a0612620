#pragma once
// The hero's companions, summons and ride as the server's unit messages change them; the
// ownership questions and the slots themselves are the hero's record (client/state/hero.h,
// client/state/companion_slots.h).
#include "client/net/messages/companion_messages.h"
#include "client/state/hero.h"

// Puts applyCompanionMessage into s_companionServices. The start-up (installWorldNetServices)
// calls it once.
void installCompanionServices();
// One decoded companion, summon, ride, unit-release or title-skill message applied.
void applyCompanionMessage(const CompanionMessage& m);

// While the skill tooltip describes a summon's skill, the hero's Strength and Knowledge
// getters answer that summon's words: the summon of the kind and grade (findSummonByKind), or
// 0 for both when there is none (then 0 is returned). describeHeroStats ends it.
int describeSummonStats(int kind, int minGrade);
void describeHeroStats();

// Message-table texts these steps print.
constexpr int kCompanionSpawnText = 908;
constexpr int kCompanionGoneText = 910;
constexpr int kCompanionReleaseText = 925;
constexpr int kCompanionNamedText = 1017;
constexpr int kCompanionUnnamedText = 1018;
constexpr uint32_t kCompanionTextColour = 0x00ff00;
