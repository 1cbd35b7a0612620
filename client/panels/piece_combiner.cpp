/*
 * Groups the hero's unmarked piece items into rows, one per set, and has a complete set combined
 * after a confirmation. collectPieceSets fills the rows in the shared s_pieceCombiner, and
 * drawing, selecting and asking all work on that snapshot until it is collected again. A press on
 * the confirm button only opens the question; sendPieceCombination sends the request and checks
 * the row once more. installPieceCombiner hands the panel's functions to the panel manager.
 */
#include "client/panels/piece_combiner.h"

#include <cstdio>
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/item_pieces.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"

PieceCombiner s_pieceCombiner;

namespace {

constexpr int kInventorySlots = 58;  // bag 0-41, extra bag 42-57
constexpr int kConfirmButton = 1, kCloseButton = 2;
constexpr int kNoSets = 1228, kConfirmCaption = 1229, kCombineQuestion = 1230;
constexpr int kHoverOwner = 9;
constexpr uint16_t kUnused = 0xFFFF;

PieceCombiner& combiner() { return s_pieceCombiner; }

// Writes the record only when it returns an item, so callers must not read it after a null. Marked
// items count as no piece.
const ItemInstance* pieceAt(int slot, ItemPieceRecord* record) {
    const ItemInstance* item = heldServiceItem(slot);
    if (!item || isItemMarked(*item)) return nullptr;
    const ItemPieceRecord r = getItemPieceRecord(*item);
    if (!r) return nullptr;
    *record = r;
    return item;
}

// The piece's number within its set: its first value byte.
uint16_t pieceNumberOf(const ItemInstance& item) { return item.value(0); }

bool recorded(const PieceRow& row, uint16_t number) {
    for (uint16_t n : row.numbers)
        if (n == number) return true;
    return false;
}

// Records the number in the row's first free entry; a row whose entries are all used counts
// no further piece, so a set never claims more than it can remember.
bool record(PieceRow& row, uint16_t number) {
    for (uint16_t& n : row.numbers) {
        if (n != kUnused) continue;
        n = number;
        ++row.present;
        return true;
    }
    return false;
}

// The record the set combines into, when it is in the table.
ItemPieceRecord resultRecord(const PieceRow& row) { return findItemPiece(row.result); }

// The item a record makes, built on an empty item: the record writes only what it names (a
// set member without its exact image leaves the serial, the flags and the lock), and the rest
// must not say "marked" or name another set.
bool makeResultItem(const ItemPieceRecord& r, ItemInstance& made) {
    made.clear();
    return r && r.makeItem(made);
}

// Gives drawItemRowPanel the item and text for row i, or false past the last row.
bool pieceRowText(int i, ItemInstance& shown, char* text, int size) {
    const PieceCombiner& c = combiner();
    if (i < 0 || i >= c.rowCount) return false;
    const PieceRow& row = c.rows[i];
    // The first piece found stands in when its record can't make an item.
    shown = row.first;
    const ItemPieceRecord r = getItemPieceRecord(row.first);
    ItemInstance made;
    if (makeResultItem(r, made)) shown = made;
    const char* name = buildItemName(shown, 1);
    char cut[256];
    copyTextDbcs(cut, name ? name : "", sizeof cut);
    // A row with 3 of 5 distinct pieces ends in [3/5]; once combined, the count gives way to [C].
    if (row.combined) std::snprintf(text, static_cast<size_t>(size), "%s<c:LTGREEN>[C]<n>", cut);
    else std::snprintf(text, static_cast<size_t>(size), "%s[%d/%d]", cut, row.present, row.needed);
    return true;
}

// The index may point past the rows, as it does at 0 with no rows collected, so every user has to
// handle null.
const PieceRow* selectedRow() {
    const PieceCombiner& c = combiner();
    return c.selectedRow >= 0 && c.selectedRow < c.rowCount ? &c.rows[c.selectedRow] : nullptr;
}

// The selected set can be combined: its result is a defined record, it is whole and not done.
bool combinable(const PieceRow& row) {
    return resultRecord(row) && !row.combined && row.present == row.needed;
}

}  // namespace

int collectPieceSets() {
    PieceCombiner& c = combiner();
    c.rowCount = 0;
    bool taken[kInventorySlots] = {};
    // Stops when either the slots or the rows run out; sets beyond the eleventh row are left out.
    for (int slot = 0; slot < kInventorySlots && c.rowCount < kPieceRowsMax; ++slot) {
        ItemPieceRecord first;
        const ItemInstance* item = taken[slot] ? nullptr : pieceAt(slot, &first);
        if (!item) continue;
        PieceRow& row = c.rows[c.rowCount++];
        row = PieceRow{};
        // Filling with 0xFF bytes makes each entry 0xFFFF, the unused mark. Left at zero, the
        // entries would read as piece number 0 already recorded and leave no free place.
        std::memset(row.numbers, 0xFF, sizeof row.numbers);
        row.first = *item;
        row.slot = static_cast<uint16_t>(slot);
        row.result = first.pieceNumber();
        row.needed = first.countWord();
        taken[slot] = true;
        record(row, pieceNumberOf(*item));
        for (int other = slot + 1; other < kInventorySlots; ++other) {
            ItemPieceRecord r;
            const ItemInstance* piece = taken[other] ? nullptr : pieceAt(other, &r);
            // A duplicate piece is not taken, so it later starts a row of its own. Slots holding
            // pieces 1, 1 and 2 of one set give a first row with 1 and 2 and a second row with the
            // other 1.
            if (!piece || r.pieceNumber() != row.result || recorded(row, pieceNumberOf(*piece))) continue;
            // With no free number left the row is closed, and the pieces still untaken can start
            // another row.
            if (!record(row, pieceNumberOf(*piece))) break;
            taken[other] = true;
        }
    }
    return c.rowCount;
}

int openPieceCombiner(int context) {
    PieceCombiner& c = combiner();
    closeNpcDialog();
    c.context = context;
    // The first row is selected from the start, so the panel can confirm without a click on a row.
    c.selectedRow = 0;
    if (collectPieceSets() == 0) {
        printYellowMessage(kNoSets);
        return 0;
    }
    return placeItemRowPanel(c.buttons, kPanelPieceCombiner, kConfirmCaption, &c.x, &c.y);
}

void closePieceCombiner() {
    // Without this test, a late call would clear the rectangle and mouse owner of whichever panel
    // is open now.
    if (s_currentPanel != kPanelPieceCombiner) return;
    endPanel(kPanelPieceCombiner);
    setPanelRect(0, 0, 0, 0);
    s_hoverOwner = kHoverNone;
}

int isPieceCombinerOpen() { return s_currentPanel == kPanelPieceCombiner ? 1 : 0; }

void markPieceSetCombined(int slot) {
    // The first piece's slot identifies a row, and it is unique because a slot is taken by one row
    // at most. An unknown slot changes nothing.
    PieceCombiner& c = combiner();
    for (int i = 0; i < c.rowCount; ++i)
        if (c.rows[i].slot == slot) c.rows[i].combined = 1;
}

int getSelectedPieceSlot() {
    const PieceRow* row = selectedRow();
    return row ? row->slot : 0xFFFF;
}

void drawPieceCombiner() {
    if (!isPieceCombinerOpen()) return;
    PieceCombiner& c = combiner();
    drawItemRowPanel(c.x, c.y, c.rowCount, c.selectedRow, c.buttons, 54, pieceRowText);
}

void updatePieceCombiner() {
    if (!isPieceCombinerOpen() || !hoverOwnerAllows(kHoverOwner)) return;
    PieceCombiner& c = combiner();
    s_panelRect[0] = s_screenWidth - interfaceFrameWidth(7);
    s_panelRect[2] = s_screenWidth;
    const PieceRow* row = selectedRow();
    // The button shows for any set not yet combined, even an incomplete one; a press on it does
    // nothing until combinable agrees.
    if (row && !row->combined) c.buttons.ShowButton(kConfirmButton);
    else c.buttons.HideButton(kConfirmButton);
    const int clicked = processItemPanelButtons(c.buttons);
    if (clicked == kConfirmButton && row && combinable(*row)) {
        const ItemPieceRecord r = resultRecord(*row);
        ItemInstance made;
        const char* name = makeResultItem(r, made) ? buildItemName(made, 1) : "";
        char cut[256];
        copyTextDbcs(cut, name ? name : "", sizeof cut);
        char text[512];
        // The name and the price both come from the result's record, not from the pieces.
        formatMessage(text, sizeof text, kCombineQuestion, "ss", cut, largeAmountText(r.getPrice()));
        askItemQuestion(text, kPieceCombinerAnswer);
    } else if (clicked == kCloseButton) {
        closePieceCombiner();
        return;
    }
    // A held button keeps the mouse and ends the update here, so the same press can't also select
    // a row.
    if (c.buttons.m_iPressedId >= 0) {
        s_hoverOwner = kHoverOwner;
        return;
    }
    releaseHoverOwner(kHoverOwner);
    const int hovered = itemRowPanelRowAt(c.x, c.y, c.rowCount);
    if (hovered >= 0 && s_leftPressed) c.selectedRow = hovered;
}

int sendPieceCombination() {
    const PieceRow* row = selectedRow();
    // Checked again because the rows may have changed between the question and its answer; 0 means
    // nothing was sent.
    if (!row || !combinable(*row)) return 0;
    return s_agent.sendItemRequestB9(static_cast<uint16_t>(getSelectedPieceSlot()),
                                     static_cast<uint16_t>(combiner().context));
}

void installPieceCombiner() {
    registerPanel(kPanelPieceCombiner,
                  {nullptr, closePieceCombiner, drawPieceCombiner, updatePieceCombiner, isPieceCombinerOpen});
}

void resetPieceCombiner() {
    PieceCombiner& c = combiner();
    // With rowCount at 0 the old rows are out of reach, though their contents stay in the array.
    c.context = c.rowCount = c.selectedRow = c.x = c.y = 0;
    c.buttons.Reset();
}
