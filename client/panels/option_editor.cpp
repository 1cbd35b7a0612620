/*
 * Fills an option panel state of its own and leaves layout, drawing and input to the functions
 * shared with panel 32; the mode picks the texts, the answer id and the edit previewed. Opening
 * checks both items before taking the screen, then stores the level each edit would require. The
 * shared update asks the question, and sendOptionEdit turns its answer into a command.
 */
#include "client/panels/option_editor.h"

#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"

OptionPanelState s_optionEditor;

namespace {

constexpr int kCopyMode = 0, kTakeOutMode = 1;
constexpr int kCopyCommand = 71, kTakeOutCommand = 72;

OptionPanelTexts textsOf(int mode) {
    if (mode == kCopyMode) return {kPanelOptionEditor, 2146, 2147, kOptionEditorCopyAnswer};
    return {kPanelOptionEditor, 2148, 2149, kOptionEditorTakeOutAnswer};
}

}  // namespace

int openOptionEditor(int toolSlot, int targetSlot, int mode) {
    const ItemInstance* tool = heldServiceItem(toolSlot);
    const ItemInstance* item = heldServiceItem(targetSlot);
    if (!tool || !item) return 0;
    const ItemTemplate* t = getItemTemplate(*item, 0);
    if (!t || t->noExtendedData() || countItemOptionEntries(*item) == 0) return 0;
    // Only the two modes exist; any other value from the server names neither edit.
    if (mode != kCopyMode && mode != kTakeOutMode) return 0;
    // The checks come before this call, so a request that fails one leaves the current panel as it
    // was.
    if (!openPanel(kPanelOptionEditor)) return 0;
    resetPanelMarkers();
    OptionPanelState& s = s_optionEditor;
    s.toolSlot = toolSlot;
    s.targetSlot = targetSlot;
    s.mode = mode;
    placeOptionPanel(s, mode == kCopyMode ? 2144 : 2145);
    s.optionCount = countItemOptionEntries(*item);
    for (int j = 0; j < 3; ++j) {
        if (j >= s.optionCount) {
            s.requiredLevel[j] = 0;
            continue;
        }
        // The level is read from an edited copy, so the held item stays unchanged. Taking out j =
        // 1 from options A, B, C previews the level with A and C.
        const ItemInstance edited = mode == kCopyMode ? withOptionCopied(*item, j) : withOptionTakenOut(*item, j);
        s.requiredLevel[j] = getItemRequiredLevel(edited);
    }
    return 1;
}

void closeOptionEditor() { closeOptionPanel(s_optionEditor, kPanelOptionEditor); }
void drawOptionEditor() { drawOptionPanel(s_optionEditor, textsOf(s_optionEditor.mode)); }
void updateOptionEditor() {
    OptionPanelState& s = s_optionEditor;
    updateOptionPanel(s, textsOf(s.mode));
}
int isOptionEditorOpen() { return s_currentPanel == kPanelOptionEditor ? 1 : 0; }

int optionEditorSelectedOption() { return s_optionEditor.selectedOption; }

// The question stays up while the server may open another panel in the editor's place (the
// chapter scene among them): an answer then asks nothing for an editor no longer shown, and
// ends only the editor, never the panel that displaced it.
int sendOptionEdit(int answer) {
    const OptionPanelState& s = s_optionEditor;
    if (!isOptionEditorOpen()) return 0;
    if (s.selectedOption < 0 || s.selectedOption >= s.optionCount) return 0;
    const uint16_t code = answer == kOptionEditorCopyAnswer ? kCopyCommand : kTakeOutCommand;
    const int sent = s_agent.sendCommand(code, static_cast<uint16_t>(s.toolSlot), static_cast<uint16_t>(s.targetSlot),
                                         static_cast<uint16_t>(s.selectedOption));
    // The editor closes whatever the send returned; the caller still gets that result.
    closeOptionEditor();
    return sent;
}

void installOptionEditor() {
    // There is no open entry because opening needs two slots and a mode, which only
    // openOptionEditor takes.
    registerPanel(kPanelOptionEditor, {nullptr, closeOptionEditor, drawOptionEditor, updateOptionEditor, isOptionEditorOpen});
    s_panelHooks.optionEditorSelectedOption = optionEditorSelectedOption;
}

void resetOptionEditor() {
    OptionPanelState& s = s_optionEditor;
    // An option count of 0 also leaves no row to draw, pick or confirm.
    s.toolSlot = s.targetSlot = s.selectedOption = s.x = s.y = s.mode = s.optionCount = 0;
    for (int& l : s.requiredLevel) l = 0;
    s.buttons.Reset();
}
