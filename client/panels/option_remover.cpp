// Panel 32, the option remover, with the row layout, drawing and input it shares with panel 43.
#include "client/panels/option_remover.h"

#include <cstdio>

#include "client/data/item_names.h"
#include "client/data/item_option_texts.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"

OptionPanelState s_optionRemover;

namespace {

constexpr int kFrame0 = 0, kFrame7 = 7, kFrame14 = 14, kFrameHead = 66, kCellFrame = 71, kFootFrame = 9;
constexpr int kRowPitch = 66, kRowsTop = 58;
constexpr int kConfirmButton = 1, kCloseButton = 2;
constexpr int kCancelCaption = 42;
constexpr int kOptionNameAt = 16;  // the option record's name field
constexpr uint16_t kNoOption = 0xFFFF;
constexpr uint16_t kRemoverKindA = 213, kRemoverKindB = 264;
constexpr uint32_t kWhite = 0xFFFFFF;
// Must cover the buttons placeOptionPanel adds.
constexpr int kButtonCapacity = 2;

const OptionPanelTexts kRemoverTexts{kPanelOptionRemover, 1224, 1225, kOptionRemoverAnswer};

// With s.y at 100 the rows start at 158, 224 and 290.
int rowTop(const OptionPanelState& s, int j) { return s.y + kRowsTop + kRowPitch * j; }

// Looks the item up by slot at each call instead of keeping a pointer, so callers must allow for
// null when the slot has emptied since the panel opened.
const ItemInstance* target(const OptionPanelState& s) { return heldServiceItem(s.targetSlot); }

}  // namespace

int countItemOptionEntries(const ItemInstance& item) {
    // Entries must be packed from the front, as counting stops at the first empty one: A, empty, C
    // counts as 1. The bound is tested first, so entry 3 is never read.
    int n = 0;
    while (n < 3 && item.prefix(n) != kNoOption) ++n;
    return n;
}

ItemInstance withOptionTakenOut(const ItemInstance& item, int j) {
    ItemInstance copy = item;
    if (j < 0 || j > 2) return copy;
    // Reads come from the untouched original while the copy is written. A, B, C with j = 0 becomes
    // B, C, C here, and the line below empties the last entry; with j = 2 only that line acts.
    for (int i = j; i < 2; ++i) copy.setPrefix(i, item.prefix(i + 1), item.prefixValueA(i + 1), item.prefixValueB(i + 1));
    copy.setPrefix(2, kNoOption, 0, 0);
    return copy;
}

ItemInstance withOptionCopied(const ItemInstance& item, int j) {
    ItemInstance copy = item;
    if (j < 0 || j > 2) return copy;
    // A, B, empty with j = 0 becomes A, B, A. The break keeps the option from filling a second
    // empty entry.
    for (int i = 0; i < 3; ++i) {
        if (item.prefix(i) != kNoOption) continue;
        copy.setPrefix(i, item.prefix(j), item.prefixValueA(j), item.prefixValueB(j));
        break;
    }
    return copy;
}

void placeOptionPanel(OptionPanelState& s, int confirmCaption) {
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    const int h14 = interfaceFrameHeight(kFrame14);
    // The rectangle covers both stacked frames against the right screen edge, while s.y marks the
    // top of the lower one.
    setPanelRect(s_screenWidth - w7, panelTop(), s_screenWidth, panelTop() + h14 + h7);
    s.selectedOption = 0;
    s.x = s_screenWidth - w7;
    s.y = panelTop() + h14;
    // Init runs only while the group has no capacity; later openings just reset it before adding
    // the buttons again.
    if (s.buttons.m_uCapacity == 0) s.buttons.Init(&s_interfaceSprite, kButtonCapacity, 0, 0, 0);
    s.buttons.Reset();
    const int w0 = interfaceFrameWidth(kFrame0), h0 = interfaceFrameHeight(kFrame0);
    const int by = s.y + h7 - h0 - 9;
    addItemPanelButton(s.buttons, kCloseButton, kCancelCaption, s_screenWidth - w0 - 6, by);
    // Confirm sits one button width and 2 pixels left of close: with a screen 800 wide and buttons
    // of 60, close is at 734 and confirm at 672.
    addItemPanelButton(s.buttons, kConfirmButton, confirmCaption, s_screenWidth - w0 - 6 - (w0 + 2), by);
}

void formatOptionRow(const OptionPanelState& s, int message, int j, char* out, int size) {
    // The output is ended before any check, so `size` must be at least 1, and a missing item or a
    // row out of range leaves an empty string.
    out[0] = '\0';
    const ItemInstance* item = target(s);
    if (!item || j < 0 || j >= s.optionCount || j > 2) return;
    char name[kItemOptionRecordSize] = {};
    // Without a record the name stays empty and the row is still formatted.
    if (const ItemOptionRecord* r = getItemOptionRecord(item->prefix(j)))
        copyFieldText(name, sizeof name, r->b + kOptionNameAt, kItemOptionRecordSize - kOptionNameAt);
    const char* text = buildItemOptionText(item->prefix(j), item->prefixValueA(j), item->prefixValueB(j), 0);
    formatMessage(out, static_cast<size_t>(size), message, "ssd", name, text ? text : "", s.requiredLevel[j]);
}

void drawOptionPanel(OptionPanelState& s, const OptionPanelTexts& texts) {
    if (s_currentPanel != texts.panelId) return;
    const int x = s.x, y = s.y;
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    drawPanelBacking(x, panelTop(), x + w7 - 4, y + h7);
    s_interfaceSprite.Put(x, y, kFrame7);
    s_interface2Sprite.Put(x, panelTop(), kFrameHead);
    cTEXT& text = panelMainText();
    if (const ItemInstance* item = target(s)) {
        s_interfaceSprite.Put(x + 12, y + 10, kCellFrame);
        ItemInstance shown = *item;
        drawItemIcon(&shown, x + 12, y + 10, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
        const char* name = buildItemName(*item, 1);
        // Passing the name through "%s" keeps a percent sign in it from being read as a format.
        text.PrintBox(x + 52, y + 8, w7 - 60, 40, 0, kWhite, 2, "%s", name ? name : "");
    }
    s_interfaceSprite.Put(x + 7, panelTop() + 64, kFootFrame);
    for (int j = 0; j < s.optionCount; ++j) {
        const int row = rowTop(s, j);
        // Drawn before the text so that the text lies on top. The bar is 64 high against a pitch
        // of 66, which leaves 2 pixels between rows.
        if (j == s.selectedOption) halfFillRect(packRGB(0, 100, 200), x + 12, row - 2, x + w7 - 8, row + 62);
        char line[1024];
        formatOptionRow(s, texts.rowText, j, line, sizeof line);
        text.PrintBox(x + 16, row, w7 - 22, 60, 0, kWhite, 0, "%s", line);
    }
    s_interfaceSprite.Put(x + 7, panelTop() + 463, kFootFrame);
    s.buttons.Draw();
}

void closeOptionPanel(OptionPanelState& s, int panelId) {
    (void)s;
    // A panel that has already been displaced must not end the one now shown in its place.
    if (s_currentPanel != panelId) return;
    endPanel(panelId);
    setPanelRect(0, 0, 0, 0);
    // Cleared here because updateOptionPanel, which otherwise releases the owner, returns early
    // once the panel is no longer current.
    s_hoverOwner = kHoverNone;
}

void updateOptionPanel(OptionPanelState& s, const OptionPanelTexts& texts) {
    if (s_currentPanel != texts.panelId || !hoverOwnerAllows(kOptionPanelHoverOwner)) return;
    const int w7 = interfaceFrameWidth(kFrame7);
    s_panelRect[0] = s_screenWidth - w7;
    s_panelRect[2] = s_screenWidth;
    const int clicked = processItemPanelButtons(s.buttons);
    // Confirming only asks the question; the request goes out when the answer reaches
    // sendOptionRemoval or sendOptionEdit.
    if (clicked == kConfirmButton && s.selectedOption >= 0 && s.selectedOption < s.optionCount) {
        char line[1024];
        formatOptionRow(s, texts.confirmText, s.selectedOption, line, sizeof line);
        askItemQuestion(line, texts.answer);
    } else if (clicked == kCloseButton) {
        closeOptionPanel(s, texts.panelId);
        // Going on would let the steps below claim the hover owner that the close has just
        // cleared.
        return;
    }
    // While a button is held the panel owns the hover and the rows are skipped, so dragging off
    // the button cannot change the choice.
    if (s.buttons.m_iPressedId >= 0) {
        s_hoverOwner = kOptionPanelHoverOwner;
        return;
    }
    releaseHoverOwner(kOptionPanelHoverOwner);
    for (int j = 0; j < s.optionCount; ++j) {
        const int row = rowTop(s, j);
        // The same box as the highlight in drawOptionPanel; change the two together. The boxes do
        // not overlap, so a press picks at most one row.
        if (!mouseIn(s.x + 12, row - 2, s.x + w7 - 8, row + 62)) continue;
        if (s_leftPressed) s.selectedOption = j;
    }
}

// ---- Panel 32 ----

int openOptionRemover(int toolSlot, int targetSlot) {
    const ItemInstance* tool = heldServiceItem(toolSlot);
    const ItemInstance* item = heldServiceItem(targetSlot);
    if (!tool || !item) return 0;
    const ItemTemplate* itemTemplate = getItemTemplate(*item, 0);
    const ItemTemplate* toolTemplate = getItemTemplate(*tool, 0);
    if (!itemTemplate || itemTemplate->noExtendedData() || countItemOptionEntries(*item) == 0) return 0;
    if (!toolTemplate || (toolTemplate->kind() != kRemoverKindA && toolTemplate->kind() != kRemoverKindB)) return 0;
    // Opened only after the item and tool checks, so a refused request does not disturb the panel
    // on screen.
    if (!openPanel(kPanelOptionRemover)) return 0;
    resetPanelMarkers();
    OptionPanelState& s = s_optionRemover;
    s.toolSlot = toolSlot;
    s.targetSlot = targetSlot;
    s.mode = 1;
    placeOptionPanel(s, 1223);
    s.optionCount = countItemOptionEntries(*item);
    // Levels are worked out once, at opening, and formatOptionRow shows the stored values; unused
    // rows get 0.
    for (int j = 0; j < 3; ++j) s.requiredLevel[j] = j < s.optionCount ? getItemRequiredLevel(withOptionTakenOut(*item, j)) : 0;
    return 1;
}

void closeOptionRemover() { closeOptionPanel(s_optionRemover, kPanelOptionRemover); }
void drawOptionRemover() { drawOptionPanel(s_optionRemover, kRemoverTexts); }
void updateOptionRemover() { updateOptionPanel(s_optionRemover, kRemoverTexts); }
int isOptionRemoverOpen() { return s_currentPanel == kPanelOptionRemover ? 1 : 0; }

int sendOptionRemoval() {
    const OptionPanelState& s = s_optionRemover;
    // Checked again when the answer comes, since a reset in between leaves an option count of 0,
    // which refuses any choice.
    if (s.selectedOption < 0 || s.selectedOption >= s.optionCount) return 0;
    return s_agent.sendItemRequestB7(static_cast<uint16_t>(s.toolSlot), static_cast<uint16_t>(s.targetSlot),
                                     static_cast<uint16_t>(s.selectedOption));
}

void installOptionRemover() {
    // The open entry is null, so opening by id alone does nothing: the two slots have to come
    // through openOptionRemover.
    registerPanel(kPanelOptionRemover, {nullptr, closeOptionRemover, drawOptionRemover, updateOptionRemover, isOptionRemoverOpen});
}

void resetOptionRemover() {
    OptionPanelState& s = s_optionRemover;
    // Clears the state only; closing the panel is closeOptionRemover's work.
    s.toolSlot = s.targetSlot = s.selectedOption = s.x = s.y = s.mode = s.optionCount = 0;
    for (int& l : s.requiredLevel) l = 0;
    s.buttons.Reset();
}
