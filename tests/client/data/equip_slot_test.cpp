// In which equipment slot each item class is worn: the one table the hero's equip code and
// every panel that asks share.
#include <gtest/gtest.h>

#include "client/data/equip_slot.h"

namespace {

// The class table by ranges: {first, last, slot}.
struct ClassRange {
    int first, last;
    uint16_t slot;
};
constexpr uint16_t kNot = kNoEquipSlot;
constexpr ClassRange kClassTable[] = {
    {0, 1, 4},     {2, 5, 3},     {6, 6, 7},     {7, 7, 8},     {8, 8, 6},     {9, 9, 9},     {10, 11, 5},
    {12, 12, 1},   {13, 13, 3},   {14, 15, 1},   {16, 17, 2},   {18, 18, 0},   {19, 19, 1},   {20, 26, 0},
    {27, 27, 1},   {28, 30, 0},   {31, 31, 1},   {32, 33, 0},   {34, 53, kNot}, {54, 58, 0},  {59, 60, kNot},
    {61, 61, 0},   {62, 62, kNot}, {63, 63, 0},  {64, 64, 1},   {65, 67, kNot}, {68, 68, 0},  {69, 69, 1},
    {70, 70, 0},   {71, 79, kNot}, {80, 80, 0},  {81, 81, 1},   {82, 82, 0},   {83, 83, 1},
    // Worn in slot 0 as the hero equips them: the table's 84..101 and the classes after it.
    {84, 101, 0},  {102, 133, 0},
};

TEST(EquipSlotOfItemClass, EveryClassGivesItsSlot) {
    int next = 0;
    for (const ClassRange& r : kClassTable) {
        ASSERT_EQ(r.first, next) << "the ranges follow each other";
        for (int c = r.first; c <= r.last; ++c)
            EXPECT_EQ(getEquipSlotOfItemClass(static_cast<uint16_t>(c)), r.slot) << "class " << c;
        next = r.last + 1;
    }
    for (int c = next; c <= 0xFFFF; ++c) ASSERT_EQ(getEquipSlotOfItemClass(static_cast<uint16_t>(c)), kNot) << c;
}

}  // namespace
