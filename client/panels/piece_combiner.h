#pragma once
// Panel 33, the piece combiner: the sets of piece items the hero carries (up to 11), with how
// many distinct pieces of each set are there; a complete set is combined for a price through
// the confirmation box (answer 1099, 0x10b9). Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "engine/ui/button_group.h"

constexpr int kPieceRowsMax = 11;
constexpr int kPieceNumbersMax = 25;  // piece numbers one row records
constexpr int kPieceCombinerAnswer = 1099;

struct PieceRow {
    ItemInstance first{};        // a copy of the first piece found
    uint16_t combined = 0;       // 1 once the server combined the set
    uint16_t slot = 0;           // the inventory slot of that first piece
    uint16_t result = 0;         // the piece record's result index
    uint16_t present = 0;        // distinct pieces present
    uint16_t needed = 0;         // pieces the set needs
    uint16_t numbers[kPieceNumbersMax] = {};  // the piece numbers recorded, 0xFFFF unused
};

struct PieceCombiner {
    cBUTTONGROUP buttons;
    int context = 0;
    int rowCount = 0;
    PieceRow rows[kPieceRowsMax];
    int selectedRow = 0;
    int x = 0, y = 0;
};
extern PieceCombiner s_pieceCombiner;

// The sets over the bag and extra bag (slots 0..57) into s_pieceCombiner's rows.
int collectPieceSets();
// 1 when it opened; with no set, message 1228 and nothing opens.
int openPieceCombiner(int context);
void closePieceCombiner();
void drawPieceCombiner();
void updatePieceCombiner();
int isPieceCombinerOpen();
void markPieceSetCombined(int slot);
// The slot of the selected row, 0xFFFF without one.
int getSelectedPieceSlot();
// Answer 1099: 0x10b9 with the selected row's slot and the context number.
int sendPieceCombination();
void installPieceCombiner();
void resetPieceCombiner();
