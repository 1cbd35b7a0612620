#pragma once
// The steps of the item use that live beside useItem: the lists of options 271, 256, 263
// and 262 and the pet questions of options 346 and 348. Each answers what useItem returns.
struct ItemInstance;

int openTitleRangeList(int slot, int titleLevel);
int openTitleList(int slot);
int openStatRefundList(int slot);
int openSkillRefundList(int slot);
int askPetExperience(int slot, const ItemInstance& item);
int askPetStatsReset(int slot, const ItemInstance& item);
