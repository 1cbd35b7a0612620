#pragma once
// Writers for the item-service panels: the server's item choice block (0x1285) with its rows
// at their offsets, and the bag items the pickers read - pieces of a set and marked items.
// Each field is put at its offset here, not through the client's panel code.
#include <cstdint>
#include <vector>

#include "testkit/item_writers.h"
#include "testkit/net_frames.h"

namespace testkit {

// One row of the choice block: the item and the word at row offset 28 (negative: bound).
struct ChoiceRowSpec {
    ItemSpec item;
    int16_t bound = 0;
};
// 0x1285 (3648 bytes): the context at 6, the block from 8 with the row count at block
// offset 2 (the rows' number unless `declaredCount` is given) and up to 100 rows of 36 bytes
// from block offset 40.
Frame makeItemChoiceBlock(uint16_t context, const std::vector<ChoiceRowSpec>& rows, int declaredCount = -1);

// A piece of a set: an extended item of the piece template naming piece record `record`
// (flag bits 6..16) with its number within the set in value byte 0.
ItemSpec pieceItemOf(uint16_t pieceTemplate, uint16_t record, uint8_t number);
// A marked item: extended (flag bit 1) with the mark (flag bit 5).
ItemSpec markedItemOf(uint16_t templateIndex);

}  // namespace testkit
