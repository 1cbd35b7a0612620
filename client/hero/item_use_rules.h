#pragma once
// The steps of the item use that live beside useItem: the lists of options 271, 256, 263
// and 262 and the pet questions of options 346 and 348. Each answers what useItem returns.
#include <cstring>

#include "client/field/field_messages.h"

struct ItemInstance;

// Copies of message texts that stay put while one composed text uses several of them
// (fieldText hands out a few buffers in turn, which a longer composition would reuse).
class HeldTexts {
public:
    const char* operator()(int number) { return keep(fieldText(number)); }
    const char* keep(const char* text) {
        char* slot = m_texts[m_next++ % kSlots];
        std::strncpy(slot, text ? text : "", kSize - 1);
        slot[kSize - 1] = '\0';
        return slot;
    }

private:
    static constexpr int kSlots = 12, kSize = 256;
    char m_texts[kSlots][kSize] = {};
    int m_next = 0;
};

int openTitleRangeList(int slot, int titleLevel);
int openTitleList(int slot);
int openStatRefundList(int slot);
int openSkillRefundList(int slot);
int askPetExperience(int slot, const ItemInstance& item);
int askPetStatsReset(int slot, const ItemInstance& item);
