#pragma once
// The equipment comparison at the end of an item's tooltip: what wearing the item would
// change in the hero's maximum HP and MP, attack, defence and seven stats. It wears the item
// for a moment and recomputes, so the last answer is kept until one of its four keys changes.
#include <cstdint>

#include "engine/core/strings.h"

constexpr int kCompareValues = 12;
constexpr int kTextCompareHeading = 1071;
constexpr int kTextCompareFirstLabel = 1052;  // 1052 .. 1063 in value order
constexpr int kTextCompareRise = 1050, kTextCompareFall = 1051;

// The keys: the item's first u32, the hero's record sum, the item's checksum, the first u32
// of its template, and a digest of what the hero wears (the record sum leaves the items
// out, so without it a ring put on would leave the old comparison showing). The text is
// valid while it is not empty.
constexpr int kCompareKeys = 5;
struct EquipCompareCache {
    uint32_t keys[kCompareKeys] = {};
    cSTRING text;
};
extern EquipCompareCache s_equipCompareCache;
void resetEquipCompare();

// The equipment index an item would take: its position, the first free ring index of 9..16
// (9 when all are taken), or the second form's weapon index. -1 when the item's type is not
// worn.
int equipCompareTarget(uint16_t position, const uint8_t* emptyRings, int job);
