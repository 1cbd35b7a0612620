/*
 * Runs two forms at the right edge of the screen: one takes a typed name and a choice from a list
 * and sends both as a guild request, the other collects two texts for a held item and sends them
 * with its slot and the hero's position. The panel manager draws and updates whichever is current,
 * and each update turns button presses into a submit, a field change or a close. The name form
 * types into its own edit box, while the text form borrows the chat line, whose text comes back
 * through commitTextFormField. Both use the same button group, hover owner and panel rectangle, so
 * a form may clear these only while it is the current panel. setUpNameChoiceForm must supply the
 * window before the name form can make its edit box.
 */
#include "client/panels/name_forms.h"

#include <cstring>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/floating_labels.h"
#include "client/field/hover_state.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/click_tracker.h"
#include "client/hud/forbidden_words.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/input.h"

NameChoiceForm s_nameChoiceForm;
TextForm s_textForm;

namespace {

// The name row a press went down on, that a release over the same row selects.
ClickTracker s_nameRowClicks;

constexpr int kFrameButton = 0, kFrameBody = 7, kFrameNameTop = 15, kFrameGuildStrip = 16, kFrameHead = 66;
constexpr int kNameOkButton = 1;
// The ids of the first two buttons are also the field numbers 0 and 1: updateTextForm passes the
// pressed id straight to selectTextFormField.
constexpr int kFirstButton = 0, kSecondButton = 1, kCloseButton = 2, kSendButton = 3;
constexpr int kTextNameOk = 442, kTextNameTitle = 443, kTextNameList = 444, kTextNameNote = 445, kTextNameRefused = 532,
              kTextClose = 42, kTextSend = 1258, kTextFirstLabel = 1259, kTextSecondLabel = 1260,
              kTextFirstPrompt = 1261, kTextSecondPrompt = 1262, kTextEdit = 1263, kTextTooShort = 1264;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kGray = 0xC8C8C8,
                   kLtOrange = 0x00B4FF, kBlack = 0;
// Height of a name row, used by both the drawing and the hit test, which must agree.
constexpr int kNamePitch = 16;

// Window and text object for the edit box, empty until set-up and again after a reset; while the
// window is 0 no box can be made.
plat::WindowId s_formHost = 0;
cTEXT* s_formText = nullptr;

int bodyWidth() { return interfaceFrameWidth(kFrameBody); }
int bodyHeight() { return interfaceFrameHeight(kFrameBody); }

void addFormButton(int id, int caption, int x, int y) {
    s_panelButtons.AddButton(panelText(caption), id, x, y, kFrameButton, 1, 1, kNoFrame, 2, nullptr);
}

// Clears what the forms share with each other. The callers first check that their own panel is
// current, or they would wipe the buttons of another one.
void dropPanel(int id) {
    s_hoverOwner = kHoverNone;
    s_panelButtons.Reset();
    endPanel(id);
    setPanelRect(0, 0, 0, 0);
}

// The form's buttons hold the mouse as owner 26 while one is under it.
uint16_t trackButtonHover() {
    // The group remembers the last entry hovered; only one under the mouse now counts.
    const ButtonEntry* e = s_panelButtons.GetHoverEntry();
    if (e && e->m_bHover) {
        s_hoverOwner = kNameFormHoverOwner;
        return static_cast<uint16_t>(e->m_iId);
    }
    releaseHoverOwner(kNameFormHoverOwner);
    return 0xFFFF;
}

// The box is made once, at its first place; later openings move it.
bool placeFormEdit(int x, int y) {
    NameChoiceForm& f = s_nameChoiceForm;
    if (f.editMade) {
        f.edit.MoveBoxTo(0, x, y);
        return true;
    }
    // A failure leaves editMade at 0, so the next opening tries again.
    if (!s_formHost || !f.edit.Create(nullptr, s_formHost, s_formText, 1)) return false;
    if (!f.edit.Init(0, 0, 0, x, y, 200, 13, kNameChoiceTypedLimit, "", 0)) {
        // The box was created but could not be initialised; it is released so that a later try
        // starts afresh.
        f.edit.Release();
        return false;
    }
    f.editMade = 1;
    return true;
}

void showInChatLine(const char* text, int prompt) {
    if (!isChatInputOpen()) openChatInput(0, -1);
    // An empty field shows its prompt instead of a blank line.
    setChatInputText(text[0] ? text : panelText(prompt));
    // Selects the whole text, so that typing replaces the prompt or the earlier entry.
    s_chatEdit.SetSel(0, 0, -1);
}

// Looks the item up anew on each call, because it may have left the slot since the form opened;
// callers must handle null.
const ItemInstance* formItem() { return heldServiceItem(s_textForm.slot); }

}  // namespace

void setUpNameChoiceForm(plat::WindowId parent, cTEXT* text) {
    s_formHost = parent;
    s_formText = text;
}

// ---- Panel 16 ----

void readNameChoices(const uint8_t* names, uint32_t size, char out[kNameChoiceNames][kNameChoiceNameSize]) {
    for (int i = 0; i < kNameChoiceNames; ++i) {
        const uint32_t at = static_cast<uint32_t>(i) * kNameChoiceNameSize;
        // Limits each entry to the bytes that arrived. If the data holds one and a half entries,
        // name 0 is read whole, name 1 from its half, and the rest become empty strings.
        const uint32_t field = size <= at ? 0 : (size - at < kNameChoiceNameSize ? size - at : kNameChoiceNameSize);
        if (field) copyFieldText(out[i], kNameChoiceNameSize, names + at, field);
        else out[i][0] = '\0';
    }
}

void openNameChoiceForm(const uint8_t* names, uint32_t size) {
    NameChoiceForm& f = s_nameChoiceForm;
    // An open form refuses its own close: it stays as it is, the hero's pending action with it.
    if (!openPanel(kPanelNameChoiceForm)) return;
    startPanelOpen();
    // Drops a press remembered from an earlier opening, which could otherwise pair with a release
    // now.
    s_nameRowClicks.forget();
    f.x = s_screenWidth - bodyWidth();
    // The body starts below the top strip, and the other vertical positions in the form are
    // measured from f.y.
    f.y = panelTop() + interfaceFrameHeight(kFrameNameTop);
    setPanelRect(f.x, panelTop(), s_screenWidth, f.y + bodyHeight());
    std::memset(f.names, 0, sizeof f.names);
    readNameChoices(names, size, f.names);
    // If the box cannot be made the form still opens, only without a place to type.
    if (placeFormEdit(f.x + 38, f.y + 84)) {
        f.edit.ClearText(0);
        f.edit.Show(0);
        f.edit.SetFocus(0, 0);
    }
    setEditColors(kLtOrange, kBlack);
    // Rows count from 1, as entry 0 is not listed: selection starts on the first row, and a hover
    // of 0 matches none.
    f.selected = 1;
    f.hovered = 0;
    const int w0 = interfaceFrameWidth(kFrameButton), h0 = interfaceFrameHeight(kFrameButton);
    // The group is shared between panels, so old entries go before this form adds its own.
    s_panelButtons.Reset();
    // Centres the button in the body less 6 pixels: a body 270 wide and a button 60 wide give 132
    // - 30 = 102 from the left edge.
    addFormButton(kNameOkButton, kTextNameOk, f.x + (bodyWidth() - 6) / 2 - w0 / 2, f.y + bodyHeight() - h0 - 14);
    s_panelButtons.SetPressOffset(1, 1);
    s_panelButtons.SetTextStyle(0, 0);
    buildPanelCloseButton();
}

void closeNameChoiceForm() {
    // Hidden even when another panel is current, since the box is separate from the panel's shared
    // buttons.
    if (s_nameChoiceForm.editMade) s_nameChoiceForm.edit.Hide(0);
    // The result may come while another panel replaced the form: that one stays.
    if (isNameChoiceFormOpen()) dropPanel(kPanelNameChoiceForm);
}

int isNameChoiceFormOpen() { return s_currentPanel == kPanelNameChoiceForm ? 1 : 0; }

// Counts from entry 1 up to the first empty name. With names 1 and 2 filled and 3 empty the result
// is 2, and a name after the gap is not counted. Drawing and hit test both rely on this count.
int nameChoiceCount() {
    int n = 0;
    while (n + 1 < kNameChoiceNames && s_nameChoiceForm.names[n + 1][0]) ++n;
    return n;
}

// Gives the row number under the point, or -1. Each row includes its top edge and excludes its
// bottom one, so neighbours never overlap: f.y + 199 is row 1 and f.y + 200 is row 2.
int nameChoiceRowAt(int x, int y) {
    const NameChoiceForm& f = s_nameChoiceForm;
    if (x < f.x + 38 || x >= s_screenWidth - 10) return -1;
    for (int i = 1; i <= nameChoiceCount(); ++i)
        if (y >= f.y + 184 + kNamePitch * (i - 1) && y < f.y + 200 + kNamePitch * (i - 1)) return i;
    return -1;
}

int submitNameChoice(const char* typed) {
    char name[kNameChoiceTypedSize];
    copyTextDbcs(name, typed ? typed : "", sizeof name);
    // Without the validity hook every name counts as invalid and is refused.
    const int valid = s_formPanelHooks.isValidCharacterName ? s_formPanelHooks.isValidCharacterName(name) : 0;
    if (!valid || containsTableWord(name, kForbiddenWordSlot)) {
        openNoticeBox("", panelText(kTextNameRefused), -1);
        return 0;
    }
    // One request at a time: while the flag stands, another press sends nothing and shows no
    // notice.
    if (s_hero.m_pendingFlags & kPendingNameChoice) return 0;
    const NameChoiceForm& f = s_nameChoiceForm;
    // A selection outside the table falls back to entry 0 and so never reads past the names.
    const int chosen = f.selected < kNameChoiceNames ? f.selected : 0;
    if (!s_agent.sendGuildFound(name, f.names[chosen])) return 0;
    // Set only after a successful send, so a failed one can be tried again.
    s_hero.m_pendingFlags |= kPendingNameChoice;
    return 1;
}

void drawNameChoiceForm() {
    if (!isNameChoiceFormOpen()) return;
    const NameChoiceForm& f = s_nameChoiceForm;
    const int x = f.x, y = f.y;
    drawPanelBacking(x + 8, y + 6, x + 262, y + 474);
    s_interfaceSprite.Put(x, y, kFrameBody);
    s_interfaceSprite.Put(x, panelTop(), kFrameGuildStrip);
    cTEXT& text = panelMainText();
    text.PrintPlain(x + 16, y + 60, kWhite, "%s", panelText(kTextNameTitle));
    fillRect(packRGB(0, 0, 0), x + 32, y + 80, s_screenWidth - 20, y + 98);
    text.PrintPlain(x + 16, y + 160, kWhite, "%s", panelText(kTextNameList));
    // From y + 184 this area has room for nine rows of 16 pixels, ending at 328; a tenth would end
    // at 344, past the edge at 340.
    halfFillRect(packRGB(40, 48, 72), x + 32, y + 180, s_screenWidth - 20, y + 340);
    for (int i = 1; i <= nameChoiceCount(); ++i) {
        // Selection is tested before hover, so the chosen row stays yellow under the mouse.
        const uint32_t colour = i == f.selected ? kYellow : i == f.hovered ? kGreen : kGray;
        text.PrintPlain(x + 38, y + 184 + kNamePitch * (i - 1), colour, "%s", f.names[i]);
    }
    text.PrintClip(x + 32, y + 348, s_screenWidth - x - 52, 100, 0, kWhite, "%s", panelText(kTextNameNote));
    s_panelButtons.Draw();
}

void updateNameChoiceForm() {
    if (!isNameChoiceFormOpen()) return;
    NameChoiceForm& f = s_nameChoiceForm;
    if (f.editMade) f.edit.Update(s_mousePos.x, s_mousePos.y, s_leftClick, s_keyPressed[plat::kKeyTab], 0);
    const int row = nameChoiceRowAt(s_mousePos.x, s_mousePos.y);
    // 0xFFFF matches no row, so nothing is drawn as hovered.
    f.hovered = row < 0 ? 0xFFFF : static_cast<uint16_t>(row);
    const int clicked = s_nameRowClicks.update(row, s_leftPressed, s_leftDown);
    // A click that hits no row keeps the present selection.
    if (clicked >= 0) f.selected = static_cast<uint16_t>(clicked);
    const int pressed = processItemPanelButtons(s_panelButtons);
    // Called for its effect on the hover owner; the id it returns is not needed here.
    trackButtonHover();
    if (pressed != kNameOkButton) return;
    // Starts empty, so a form without an edit box submits an empty string rather than stray bytes.
    char typed[kNameChoiceTypedSize] = {};
    if (f.editMade) f.edit.GetText(0, typed, sizeof typed);
    submitNameChoice(typed);
}

// ---- Panel 35 ----

void copyTextFormFirst(char* out, const char* text, uint16_t itemKind) {
    // One item kind has its text fitted by fitTitle; the others are cut to a fixed limit. The
    // extra 1 is the terminator, so out needs room for kTextFormFirstLimit + 1 bytes.
    if (itemKind == kTextFormWidthKind) fitTitle(out, text);
    else copyTextDbcs(out, text, kTextFormFirstLimit + 1);
}

void openTextForm(int slot) {
    // When the panel does not open, the function leaves before touching the slot and texts already
    // held.
    if (!openPanel(kPanelTextForm)) return;
    startPanelOpen();
    TextForm& f = s_textForm;
    // The slot is kept for the whole life of the form: it finds the item when the first field is
    // committed and goes out with the request.
    f.slot = slot;
    f.field = 0;
    f.first[0] = f.second[0] = '\0';
    f.selection = 0xFFFF;
    // Placed from the layout's top, as every panel is: the head's close cross then stands
    // where the shared close button takes its press.
    const int y0 = panelTop();
    f.x = s_screenWidth - bodyWidth();
    f.top = y0 + interfaceFrameHeight(kFrameNameTop);
    setPanelRect(f.x, y0, s_screenWidth, f.top + bodyHeight());
    s_panelButtons.Reset();
    addFormButton(kFirstButton, kTextEdit, f.x + 186, y0 + 100);
    addFormButton(kSecondButton, kTextEdit, f.x + 186, y0 + 190);
    addFormButton(kSendButton, kTextSend, f.x + 130, y0 + 470);
    addFormButton(kCloseButton, kTextClose, f.x + 195, y0 + 470);
    s_panelButtons.SetPressOffset(1, 1);
    s_panelButtons.SetTextStyle(0, 0);
    buildPanelCloseButton();
    showInChatLine("", kTextFirstPrompt);
}

void closeTextForm() {
    if (!isTextFormOpen()) return;
    s_textForm.selection = 0xFFFF;
    dropPanel(kPanelTextForm);
}

int isTextFormOpen() { return s_currentPanel == kPanelTextForm ? 1 : 0; }

// Stores the entered text in the current field and moves on to the other, so repeated entries
// alternate: first, second, first again. Each move puts the other field's text back in the chat
// line, where it can be changed.
void commitTextFormField(const char* text) {
    TextForm& f = s_textForm;
    if (!text) text = "";
    if (f.field == 0) {
        const ItemInstance* item = formItem();
        // Without the item its kind is unknown, so nothing is stored and the first field stays
        // current.
        if (!item) return;
        const ItemTemplate* t = getItemTemplate(*item, 1);
        copyTextFormFirst(f.first, text, t ? t->kind() : 0);
        f.field = 1;
        showInChatLine(f.second, kTextSecondPrompt);
        return;
    }
    copyTextDbcs(f.second, text, kTextFormSecondLimit + 1);
    f.field = 0;
    showInChatLine(f.first, kTextFirstPrompt);
}

// Switches fields without storing anything: whatever stands uncommitted in the chat line is
// replaced by the chosen field's saved text or prompt.
void selectTextFormField(int field) {
    TextForm& f = s_textForm;
    f.field = field ? 1 : 0;
    if (f.field == 0) showInChatLine(f.first, kTextFirstPrompt);
    else showInChatLine(f.second, kTextSecondPrompt);
}

// Sends the texts as last committed, not what is still in the chat line. The form stays open after
// sending, whatever the result.
int submitTextForm() {
    const TextForm& f = s_textForm;
    if (!itemTextsLongEnough(f.first, f.second)) {
        openNoticeBox("", panelText(kTextTooShort), -1);
        return 0;
    }
    // Without a player actor the position goes out as 0, 0.
    const int x = s_pPlayerActor ? s_pPlayerActor->m_iX : 0, y = s_pPlayerActor ? s_pPlayerActor->m_iY : 0;
    return s_agent.sendPanel35Text(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(f.slot),
                                   f.first, f.second);
}

void drawTextForm() {
    if (!isTextFormOpen()) return;
    const TextForm& f = s_textForm;
    const int x = f.x, top = f.top, y0 = panelTop();
    drawPanelBacking(x + 8, top + 6, x + 262, top + 474);
    s_interfaceSprite.Put(x, top, kFrameBody);
    s_interfaceSprite.Put(x, y0, kFrameHead);
    cTEXT& text = panelMainText();
    // Blinks the label of the field being entered once a second: the first is hidden for 200 ms,
    // the second for 300 ms. At tick 5250 the phase is 250, so the second label would be hidden
    // and the first shown.
    const uint32_t phase = plat::tickCount() % 1000;
    if (!(f.field == 0 && phase < 200)) text.PrintPlain(x + 16, y0 + 104, kWhite, "%s", panelText(kTextFirstLabel));
    halfFillRect(packRGB(30, 40, 70), x + 32, y0 + 124, s_screenWidth - 20, y0 + 142);
    text.PrintPlain(x + 36, y0 + 127, kYellow, "%s", f.first);
    if (!(f.field == 1 && phase < 300)) text.PrintPlain(x + 16, y0 + 194, kWhite, "%s", panelText(kTextSecondLabel));
    halfFillRect(packRGB(30, 40, 70), x + 32, y0 + 214, s_screenWidth - 20, y0 + 374);
    text.PrintClip(x + 36, y0 + 217, s_screenWidth - x - 60, 150, 0, kYellow, "%s", f.second);
    s_panelButtons.Draw();
}

void updateTextForm() {
    if (!isTextFormOpen()) return;
    const int pressed = processItemPanelButtons(s_panelButtons);
    // Kept for the textFormSelection hook. It is taken before the switch, so that a close in the
    // same update has the last word with 0xFFFF.
    s_textForm.selection = trackButtonHover();
    switch (pressed) {
    case kFirstButton: case kSecondButton: selectTextFormField(pressed); break;
    case kCloseButton: closeTextForm(); break;
    case kSendButton: submitTextForm(); break;
    default: break;
    }
}

void installNameForms() {
    registerPanel(kPanelNameChoiceForm,
                  {nullptr, closeNameChoiceForm, drawNameChoiceForm, updateNameChoiceForm, isNameChoiceFormOpen});
    registerPanel(kPanelTextForm, {nullptr, closeTextForm, drawTextForm, updateTextForm, isTextFormOpen});
    s_formPanelHooks.openNameChoiceForm = openNameChoiceForm;
    s_formPanelHooks.closeNameChoiceForm = closeNameChoiceForm;
    s_formPanelHooks.closeTextForm = closeTextForm;
    s_formPanelHooks.commitTextFormField = commitTextFormField;
    // Reports the button under the mouse, and 0xFFFF whenever the form is not the current panel,
    // whatever value the form still holds.
    s_formPanelHooks.textFormSelection = [] { return isTextFormOpen() ? s_textForm.selection : static_cast<uint16_t>(0xFFFF); };
}

// Returns both forms to their starting state without closing a panel. The window is forgotten too,
// so setUpNameChoiceForm must run again before the name form can make a new edit box.
void resetNameForms() {
    NameChoiceForm& f = s_nameChoiceForm;
    if (f.editMade) f.edit.Release();
    // Must follow the release: with the flag still set, the next opening would move a box that no
    // longer exists.
    f.editMade = 0;
    std::memset(f.names, 0, sizeof f.names);
    f.hovered = 0xFFFF;
    f.selected = 1;
    s_nameRowClicks.forget();
    f.x = f.y = 0;
    s_textForm = TextForm{};
    s_formHost = 0;
    s_formText = nullptr;
}
