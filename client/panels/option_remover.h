#pragma once
// Panel 32, the option remover, and the row layout panel 43 (the option editor) shares: a
// tool item and a target item in the bag; the target's options (up to three) are listed,
// each with the level the item would require after the edit; the player picks one and the
// confirmation box (answer 1098) sends 0x10b7. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "engine/ui/button_group.h"

constexpr int kOptionPanelHoverOwner = 9;
constexpr int kOptionRemoverAnswer = 1098;

// The state panels 32 and 43 share: slots, the chosen option, the window, its
// own two buttons and the required level after editing each option.
struct OptionPanelState {
    int toolSlot = 0, targetSlot = 0;
    int selectedOption = 0;
    int x = 0, y = 0;
    cBUTTONGROUP buttons;
    int mode = 0;  // panel 43 only: 0 copy an option once more, 1 take it out
    int requiredLevel[3] = {};
    int optionCount = 0;
};
extern OptionPanelState s_optionRemover;

// The target's option count (entries at item offset 10, ended by 0xFFFF).
int countItemOptionEntries(const ItemInstance& item);
// Entry j taken out: the later ones move down, the last becomes 0xFFFF.
ItemInstance withOptionTakenOut(const ItemInstance& item, int j);
// Entry j copied into the first empty entry; unchanged when all three are used.
ItemInstance withOptionCopied(const ItemInstance& item, int j);

// 1 when it opened: both slots hold items, the target has extended data and an option, the
// tool is of kind 213 or 264.
int openOptionRemover(int toolSlot, int targetSlot);
void closeOptionRemover();
void drawOptionRemover();
void updateOptionRemover();
int isOptionRemoverOpen();
// Answer 1098: 0x10b7 with the selected option, tool slot and target slot.
int sendOptionRemoval();
void installOptionRemover();
void resetOptionRemover();

// What panels 32 and 43 share (option_panel_common.cpp).
struct OptionPanelTexts {
    int panelId;
    int rowText;      // the row's message: option name, option text, level
    int confirmText;  // the box's message
    int answer;       // the box's answer id
};
// The window of the option panel just opened, its buttons and its first row chosen.
void placeOptionPanel(OptionPanelState& s, int confirmCaption);
void drawOptionPanel(OptionPanelState& s, const OptionPanelTexts& texts);
void updateOptionPanel(OptionPanelState& s, const OptionPanelTexts& texts);
void closeOptionPanel(OptionPanelState& s, int panelId);
// The row text of option j of the target, formatted with its name, text and stored level.
void formatOptionRow(const OptionPanelState& s, int message, int j, char* out, int size);
