#pragma once
// What a bag item is worth to a guild level track: the points the track panel offers for it
// before the server adds it. Main thread only (it reads the item tables).
#include <cstdint>

#include "client/data/item_model.h"

// Templates from this number on are the tables' special items and feed no track.
constexpr uint16_t kFirstUntrackedTemplate = 0x4000;

// 0 for an empty slot, a special template, a template the tables do not hold or a count of 0.
// Otherwise, with the value v of one piece and its template's maximum count m: 0 for m 0, v / 10 for
// m 1, v x (count x 100 / m) / 1000 for larger stacks (integer steps, in that order).
int64_t getItemTrackValue(const ItemInstance& item);
