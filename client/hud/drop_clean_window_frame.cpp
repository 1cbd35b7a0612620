// The drop-clean window's opening, per-frame input, drawing and closing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/keyed_text.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "platform/input.h"

namespace {

constexpr int kTitleFrames[3] = {275, 276, 277};
// The first two frames belong to s_interfaceSprite and the idle one to s_interface2Sprite, where
// the same number also serves as the right end of the title strip.
constexpr int kCloseFrame = 27, kClosePressedFrame = 28, kCloseIdleFrame = 277;
constexpr int kBorderFirstFrame = 118;
constexpr int kScrollFrames[14] = {87, 88, 89, 0xFFFF, 90, 91, 92, 0xFFFF, 93, 94, 95, 96, 97, 98};
constexpr int kBulkFrames[3] = {3, 4, 5};
constexpr int kCheckOnFrame = 188, kCheckOffFrame = 187;
constexpr int kTextOk = 19, kTextCancel = 27;
constexpr int kTemplateIconAt = 146;
constexpr int kStatusTicks = 192, kNameStatusTicks = 256;
constexpr int kListWidth = 150, kSearchWidth = 140, kResultWidth = 260, kNameBoxWidth = 480;
constexpr int kDialogWidth = 560, kDialogHeight = 124, kDialogButtonWidth = 80, kDialogButtonHeight = 20;
constexpr int kKeyPadEnter = 0x9C;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0xA0A0A0, kYellow = 0x00FFFF, kBlack = 0;
// The position in this table and the next is the bulk action itself, so both must keep the order
// of the kBulk values: button 2 asks with CONFIRM_ALL_OFF and runs kBulkAllOff.
constexpr const char* const kBulkCaptionKeys[4] = {"BULK_VISIBLE_OFF", "BULK_VISIBLE_ON", "BULK_ALL_OFF", "BULK_ALL_ON"};
constexpr const char* const kConfirmKeys[4] = {"CONFIRM_CAT_OFF", "CONFIRM_CAT_ON", "CONFIRM_ALL_OFF", "CONFIRM_ALL_ON"};
// Indexed by the refusal code of checkNewProfileName. Code 0 is no refusal, hence the empty first
// entry.
constexpr const char* const kNameRefusalKeys[6] = {"", "NEWNAME_EMPTY", "NEWNAME_BAD_CHARS", "NEWNAME_RESERVED",
                                                   "NEWNAME_TOO_LONG", "NEWNAME_EXISTS"};
// Far enough outside the screen that the chat box is neither seen nor hit by the mouse.
constexpr int kChatAway = -10000;

plat::WindowId s_host = 0;
cTEXT* s_text = nullptr;
cTEXT* s_boldText = nullptr;

// The bulk buttons' captions: bold, or in the small size when the bold one is too wide.
cTEXT& boldCaptionText() {
    static cTEXT text;
    // The font is made on first use, while its height is still 0.
    if (text.m_iFontHeight == 0) text.SetFont(1, 1);
    return s_boldText ? *s_boldText : text;
}
cTEXT& smallCaptionText() {
    static cTEXT text;
    if (text.m_iFontHeight == 0) text.SetFont(2, 1);
    return text;
}

DropCleanWindow& W() { return s_dropCleanWindow; }
const char* T(const char* key) { return findDropCleanText(key); }

struct Box {
    int l, t, r, b;  // inclusive
    // Both edges belong to the box, so a width is r - l + 1, and the places below subtract 1 to
    // get from a size to an edge.
    bool contains(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// A frame of one pixel or less counts as a missing picture. The fallback keeps the part large
// enough to click.
int frameW(const cSPRITE& s, int f, int fallback) {
    const int v = s.getFrameWidth(f);
    return v > 1 ? v : fallback;
}
int frameH(const cSPRITE& s, int f, int fallback) {
    const int v = s.getFrameHeight(f);
    return v > 1 ? v : fallback;
}

// ---- the window's places ----
Box closeButton() {
    const int w = frameW(s_interfaceSprite, kCloseFrame, 14), h = frameH(s_interfaceSprite, kCloseFrame, 14);
    // Two pixels stay free at the right edge: with x 0, width 700 and a 14 pixel button it spans
    // 684 to 697.
    const int r = W().x + W().width - 1 - 2;
    return {r - w + 1, W().y + 2, r, W().y + 2 + h - 1};
}
// The 102 goes with the 122 in dropCleanVisibleRows: the other 20 pixels stay free under the rows
// for the count line. Change both together.
int rowsTop() { return W().y + W().titleHeight + 102; }
Box rowsBox() {
    // The height is a whole number of rows, so a click inside the box falls on a full row. The
    // margin at the right leaves room for the scroll bar.
    const int bottom = rowsTop() + dropCleanVisibleRows() * kDropCleanRowHeight - 1;
    return {W().x + 10, rowsTop(), W().x + W().width - 30, bottom};
}
int bulkWidth() { return frameW(s_interfaceSprite, kBulkFrames[0], 120); }
Box bulkButton(int i) {
    // Four buttons with gaps of 8, centred: at 120 pixels each the total is 504, and in a window
    // of 700 at x 0 they start at 98, 226, 354 and 482.
    const int w = bulkWidth(), total = 4 * w + 3 * 8;
    const int left = W().x + (W().width - total) / 2 + i * (w + 8), top = W().y + W().titleHeight + 52;
    return {left, top, left + w - 1, top + frameH(s_interfaceSprite, kBulkFrames[0], 20) - 1};
}
Box searchBoxRect() {
    const int l = W().x + 315, t = W().y + W().titleHeight + 30;
    return {l, t, l + kSearchWidth - 1, t + 11};
}
Box resultsBox() {
    const Box s = searchBoxRect();
    // The height follows the number of results: three give 60 pixels. With none the bottom lies
    // above the top, so the box contains no point.
    return {s.l, s.b + 3, s.l + kResultWidth - 1, s.b + 2 + W().resultCount * kDropCleanRowHeight};
}
Box dialog() {
    // Centred in the window and shared by the confirmation and the name dialog, whose buttons
    // therefore lie at the same places.
    const int l = W().x + (W().width - kDialogWidth) / 2, t = W().y + (W().height - kDialogHeight) / 2;
    return {l, t, l + kDialogWidth - 1, t + kDialogHeight - 1};
}
Box dialogButton(int i) {  // 0 OK, 1 Cancel
    const Box d = dialog();
    const int mid = (d.l + d.r) / 2;
    // The buttons stand 8 pixels to either side of the middle. With the middle at 349, OK spans
    // 261 to 340 and Cancel 357 to 436.
    const int l = i == 0 ? mid - 8 - kDialogButtonWidth : mid + 8;
    return {l, d.b - 10 - kDialogButtonHeight, l + kDialogButtonWidth - 1, d.b - 10};
}

void fillProfileList() {
    DropCleanWindow& w = W();
    const DropCleanProfiles& p = s_dropCleanProfiles;
    w.profileList.reset();
    // The entry for a new profile comes first, so profile i is list entry i + 1. Its value is -1,
    // while the others carry their index in m_names.
    w.profileList.add(T("NEW_PROFILE"), -1);
    for (int i = 0; i < p.m_iProfileCount; ++i) w.profileList.add(p.m_names[i], i);
    const int current = p.findProfile(p.m_current);
    w.profileList.select(current >= 0 ? current + 1 : 0);
    // Remembering the selection made here keeps updateDropCleanWindow from taking it for a choice
    // by the player, which would switch the profile or open the name dialog.
    w.lastProfileSelection = w.profileList.m_iSelected;
}

void scrollToTop() { W().scrollBar.SetScroll(0); }

// The list scrolls just enough that the row of the template shows.
void scrollToTemplate(int templateIndex) {
    DropCleanWindow& w = W();
    for (int i = 0; i < w.rowCount; ++i) {
        if (w.rows[i] != templateIndex) continue;
        // With top 5 and 20 rows the list shows 5 to 24. Row 30 moves the top to 11, so that it
        // becomes the last one shown; row 3 moves it to 3. A template that is not among the rows
        // changes nothing.
        const int top = w.scrollBar.m_iPosition, rows = dropCleanVisibleRows();
        if (i < top) w.scrollBar.SetScroll(i);
        else if (i >= top + rows) w.scrollBar.SetScroll(i - rows + 1);
        return;
    }
}

void closeNameDialog() {
    W().nameDialogOpen = 0;
    // The box is hidden and kept, so that openNameDialog can clear it and use it again.
    if (W().nameBoxMade) W().nameBox.Hide(0);
}

void openNameDialog() {
    DropCleanWindow& w = W();
    w.nameDialogOpen = 1;
    const Box d = dialog();
    // The box is created once. Later openings empty it and move it, because the window's place
    // follows the screen size.
    if (!w.nameBoxMade) {
        w.nameBox.Create(nullptr, s_host, s_text, 1);
        w.nameBox.Init(0, 0, 0, d.l + 40, d.t + 56, kNameBoxWidth, 14, 64, "", 0);
        w.nameBoxMade = 1;
    } else {
        w.nameBox.ClearText(0);
        w.nameBox.MoveBoxTo(0, d.l + 40, d.t + 56);
    }
    w.nameBox.Show(0);
    w.nameBox.SetFocus(0, 1);
}

void switchProfile(int entry) {
    DropCleanWindow& w = W();
    DropCleanProfiles& p = s_dropCleanProfiles;
    const int index = w.profileList.m_entries[entry].value;
    // The entry's value is used as an index into m_names, so the -1 of the first entry must not
    // get past this line.
    if (index < 0 || index >= p.m_iProfileCount) return;
    char name[kProfileNameSize];
    std::memcpy(name, p.m_names[index], sizeof name);
    // The name becomes current before its flags are loaded. The other way round, a failure here
    // would leave one profile's flags in memory under another's name, and the next tick would save
    // them there.
    if (!p.setActiveProfile(name)) {
        // "DC\\active.txt" did not take the name: the list goes back to the profile in use.
        fillProfileList();
        showDropCleanStatus(saveFailedStatus(), kStatusTicks);
        return;
    }
    p.loadProfileFlags(p.m_current, dropCleanTemplateCount());
    rebuildDropCleanRows();
    scrollToTop();
    char line[256];
    // Formatted after the rows are rebuilt, because the text includes their number.
    formatText(line, sizeof line, T("STATUS_PROFILE"), "sd", p.m_current, w.rowCount);
    showDropCleanStatus(line, kStatusTicks);
}

void selectCategoryEntry(int entry) {
    DropCleanWindow& w = W();
    DropDownList& list = w.categoryList;
    // A header stands for the first type after it.
    if (list.m_entries[entry].value == kDropDownHeaderValue && entry + 1 < list.m_iCount) ++entry;
    list.select(entry);
    // Moving off a header changes the selection once more. Storing the final one keeps the next
    // frame from handling it as a new choice: a click on header 0 ends with entry 1 in both
    // places.
    w.lastCategorySelection = list.m_iSelected;
    w.categoryFilter = list.m_entries[list.m_iSelected].value;
    rebuildDropCleanRows();
    scrollToTop();
}

void chooseSearchResult(int result) {
    DropCleanWindow& w = W();
    const int tpl = w.results[result];
    const int type = templateType(tpl);
    DropDownList& list = w.categoryList;
    int entry = -1;
    for (int i = 0; i < list.m_iCount && entry < 0; ++i)
        if (list.m_entries[i].value == type) entry = i;
    // A type without an entry of its own gets one at the end of the list, so that the list can
    // show which category the rows belong to.
    if (entry < 0) entry = list.add(typeName(type).c_str(), type);
    if (entry >= 0) list.select(entry);
    w.lastCategorySelection = list.m_iSelected;
    w.categoryFilter = type;
    // The rows must be those of the new category before scrollToTemplate looks for the template in
    // them.
    rebuildDropCleanRows();
    w.highlighted = tpl;
    scrollToTemplate(tpl);
    w.searchBox.ClearText(0);
    // Cleared together with the box, so the next frame finds the two texts equal and does not
    // search again.
    w.searchText[0] = '\0';
    w.resultCount = 0;
    w.resultsShown = 0;
    w.hoveredResult = w.pressedResult = -1;
}

int resultAt(int x, int y) {
    if (!W().resultsShown) return -1;
    const Box r = resultsBox();
    if (!r.contains(x, y)) return -1;
    const int i = (y - r.t) / kDropCleanRowHeight;
    // The shown results are numbered from the top of their box, so this is an index into
    // w.results.
    return i < W().resultCount ? i : -1;
}

// The search box, its results and their clicks. True while the results hold the mouse.
bool updateSearch(int mx, int my, int clicked) {
    DropCleanWindow& w = W();
    if (w.searchBoxMade) {
        w.searchBox.Update(mx, my, clicked, 0, 0);
        // This can raise the focus flag but not lower it; the caller clears it before every call.
        if (cEDITBOX* box = w.searchBox.Box(0)) s_dropCleanFocus = box->HasFocus() ? 1 : s_dropCleanFocus;
    }
    // Enter belongs to the box: the chat line must not open under the window.
    s_keyPressed[plat::kKeyReturn] = s_keyPressed[kKeyPadEnter] = 0;
    if (w.resultsShown) {
        w.hoveredResult = resultAt(mx, my);
        if (s_leftPressed && w.hoveredResult >= 0) w.pressedResult = w.hoveredResult;
        const bool released = !s_leftDown && w.pressedResult >= 0;
        if ((released && w.pressedResult == w.hoveredResult) || (clicked && w.hoveredResult >= 0)) {
            chooseSearchResult(w.hoveredResult);
            return true;
        }
        if (!s_leftDown) w.pressedResult = -1;
    }
    char text[kDropCleanSearchSize] = "";
    if (w.searchBoxMade) w.searchBox.GetText(0, text, sizeof text);
    // The search walks through the template names, so it runs when the text has changed and not in
    // every frame.
    if (std::strcmp(text, w.searchText) != 0) {
        std::memcpy(w.searchText, text, sizeof text);
        w.resultCount = searchTemplates(text, w.results, kDropCleanResultCapacity);
        w.resultsShown = w.resultCount > 0;
    }
    // A press beside the box and its results hides them. They stay hidden until the text changes,
    // since nothing else shows them again.
    if (w.resultsShown && clicked && !searchBoxRect().contains(mx, my) && !resultsBox().contains(mx, my))
        w.resultsShown = 0;
    // True ends the frame's input in the caller, so the lists and rows under the results do not
    // react as well.
    return w.resultsShown && resultsBox().contains(mx, my);
}

// The parts a click acts on: the close button always, the open dialog's two buttons, or the
// bulk buttons and the listed rows. An open list takes every press and the shown results take
// the presses on them: a part under them gets no press, so their release clicks nothing.
enum : int { kPartClose = 0, kPartDialogOk = 1, kPartDialogCancel = 2, kPartFirstBulk = 10, kPartFirstRow = 100 };

int partAt(int mx, int my) {
    const DropCleanWindow& w = W();
    // Asked before the dialogs, so the window can be closed while one is open.
    if (closeButton().contains(mx, my)) return kPartClose;
    // While a dialog is open its two buttons are the sole other parts, which blocks the bulk
    // buttons and rows behind it.
    if (w.confirmation >= 0 || w.nameDialogOpen) {
        if (dialogButton(0).contains(mx, my)) return kPartDialogOk;
        return dialogButton(1).contains(mx, my) ? kPartDialogCancel : -1;
    }
    if (w.profileList.m_bOpen || w.categoryList.m_bOpen || (w.resultsShown && resultsBox().contains(mx, my))) return -1;
    for (int i = 0; i < 4; ++i)
        if (bulkButton(i).contains(mx, my)) return kPartFirstBulk + i;
    const Box rows = rowsBox();
    if (!rows.contains(mx, my)) return -1;
    // The number counts from the start of w.rows, not from the top of the view: at scroll position
    // 5, a point 45 pixels down is row 7 and so part 107.
    const int row = w.scrollBar.m_iPosition + (my - rows.t) / kDropCleanRowHeight;
    // Below the last row there is empty space inside the box, which is no part.
    return row < w.rowCount ? kPartFirstRow + row : -1;
}

void updateConfirmation(int mx, int my, int part) {
    DropCleanWindow& w = W();
    w.hoveredConfirmButton = dialogButton(0).contains(mx, my) ? 0 : dialogButton(1).contains(mx, my) ? 1 : -1;
    if (part != kPartDialogOk && part != kPartDialogCancel) return;
    // The field holds the action to run, so it is read before the line below clears it. The result
    // is not needed here: applyBulkAction shows success or failure in the status line itself.
    if (part == kPartDialogOk) applyBulkAction(w.confirmation);
    w.confirmation = -1;
}

void updateNameDialog(int mx, int my, int clicked, int part) {
    DropCleanWindow& w = W();
    DropCleanProfiles& p = s_dropCleanProfiles;
    // Claims the keyboard for as long as the dialog is open, whether or not its box has the focus.
    s_dropCleanFocus = 1;
    w.nameBox.Update(mx, my, clicked, 0, 0);
    w.hoveredNameButton = dialogButton(0).contains(mx, my) ? 0 : dialogButton(1).contains(mx, my) ? 1 : -1;
    // Enter is read before the next line clears it. Clearing keeps the same key press from
    // reaching the chat line as well.
    const bool enter = s_keyPressed[plat::kKeyReturn] || s_keyPressed[kKeyPadEnter];
    s_keyPressed[plat::kKeyReturn] = s_keyPressed[kKeyPadEnter] = 0;
    if (part == kPartDialogCancel) {
        closeNameDialog();
        // Opening the dialog left the list on its first entry; refilling it puts the selection
        // back on the profile in use.
        fillProfileList();
        return;
    }
    if (!enter && part != kPartDialogOk) return;
    // The buffer is larger than a profile name, so a name over the limit is refused by the check
    // rather than cut to fit.
    char name[kProfileNameSize + 8] = "";
    w.nameBox.GetText(0, name, sizeof name);
    const int code = p.checkNewProfileName(name);
    // On a refusal the dialog stays open with the typed text, so that it can be corrected. The
    // clamp keeps the code inside the table of keys.
    if (code != kProfileNameOk) {
        showDropCleanStatus(T(kNameRefusalKeys[std::clamp(code, 1, 5)]), kNameStatusTicks);
        return;
    }
    if (p.createProfile(name, dropCleanTemplateCount())) {
        // createProfile leaves m_flags alone, so the flags are read from the file of the profile
        // that is current now.
        p.loadProfileFlags(p.m_current, dropCleanTemplateCount());
        rebuildDropCleanRows();
        scrollToTop();
    } else {
        showDropCleanStatus(T("NEWNAME_FAILED"), kStatusTicks);
    }
    closeNameDialog();
    fillProfileList();
}

void moveChatAway() {
    DropCleanWindow& w = W();
    hideChatInput();
    cEDITBOX* box = s_chatEditMade ? s_chatEdit.Box(0) : nullptr;
    // This runs in every frame the window is open. Without the test of chatMoved the second call
    // would save -10000 as the place to go back to.
    if (!box || w.chatMoved) return;
    w.savedChatX = box->m_iLeft;
    w.savedChatY = box->m_iTop;
    s_chatEdit.MoveBoxTo(0, kChatAway, kChatAway);
    w.chatMoved = 1;
}

void restoreChat() {
    DropCleanWindow& w = W();
    if (w.chatMoved && s_chatEditMade) s_chatEdit.MoveBoxTo(0, w.savedChatX, w.savedChatY);
    w.chatMoved = 0;
}

}  // namespace

void setUpDropCleanWindow(plat::WindowId parent, cTEXT* text, cTEXT* boldText) {
    // Has to run before the window is first opened, because the edit boxes are created with these.
    // The texts are kept as pointers and not owned, so they must outlive their use here.
    s_host = parent;
    s_text = text;
    s_boldText = boldText;
}

void openDropCleanWindow() {
    DropCleanWindow& w = W();
    DropCleanProfiles& p = s_dropCleanProfiles;
    if (w.open) return;
    // Like every panel it takes the place of the one open before.
    if (!openPanel(kDropCleanPanel)) return;
    startPanelOpen();
    // Drops a press that began before the window opened, so its release does not click a part that
    // now lies under the mouse.
    w.clicks.forget();
    // The title text stands for the whole set: while it is empty the texts have not been loaded.
    if (!*T("DROP_CLEAN")) loadDropCleanTexts(kDropCleanTextPath);
    // A screen smaller than 700 by 550 shrinks the window. On 800 by 600 it keeps its size and
    // starts at 50, 25.
    w.width = std::min(kDropCleanWindowWidth, s_screenWidth);
    w.height = std::min(kDropCleanWindowHeight, s_screenHeight);
    w.x = std::max(0, (s_screenWidth - w.width) / 2);
    w.y = std::max(0, (s_screenHeight - w.height) / 2);
    // The frame is set up once, from eight consecutive pictures: 118 to 121 for the corners and
    // 122 to 125 for the sides.
    if (!w.frameBoxMade) {
        TooltipDesc d;
        d.sprite = &s_interfaceSprite;
        d.text = s_text;
        d.leftTop = kBorderFirstFrame;
        d.rightTop = kBorderFirstFrame + 1;
        d.leftBottom = kBorderFirstFrame + 2;
        d.rightBottom = kBorderFirstFrame + 3;
        d.topBorder = kBorderFirstFrame + 4;
        d.bottomBorder = kBorderFirstFrame + 5;
        d.leftBorder = kBorderFirstFrame + 6;
        d.rightBorder = kBorderFirstFrame + 7;
        w.frameBox.init(d);
        w.frameBoxMade = 1;
    }
    w.titleHeight = s_interface2Sprite.getFrameHeight(kTitleFrames[0]);
    // The places of the lists, buttons and rows are measured from the title height, so it is
    // settled before any of them. A picture lower than 12 pixels counts as missing and 17 takes
    // its place.
    if (w.titleHeight < 12) w.titleHeight = 17;

    const int count = dropCleanTemplateCount();
    // This chooses the current profile and creates the default one if needed. The flags can be
    // loaded only afterwards, when m_current is known.
    p.initProfiles(count);
    p.loadProfileFlags(p.m_current, count);

    w.categoryFilter = -1;
    w.searchText[0] = '\0';
    w.rowCount = 0;
    w.nameDialogOpen = 0;
    w.confirmation = -1;
    w.statusCountdown = 0;
    w.highlighted = -1;
    w.resultCount = 0;
    w.resultsShown = 0;
    w.hoveredResult = w.pressedResult = -1;
    w.profileList.place(w.x + 100, w.y + w.titleHeight + 6, kListWidth);
    w.categoryList.place(w.x + 100, w.y + w.titleHeight + 28, kListWidth);
    for (DropDownList* list : {&w.profileList, &w.categoryList}) {
        list->m_pText = s_text;
        list->m_fillColour = s_colBlack;
        list->m_borderColour = s_colGray128;
    }
    buildCategoryList(w.categoryList);
    // The filter takes the first category, which buildCategoryList has selected. With no
    // categories it stays at -1, for all types.
    if (w.categoryList.m_iCount > 0) w.categoryFilter = w.categoryList.selectedValue();
    w.lastCategorySelection = w.categoryList.m_iSelected;

    const Box s = searchBoxRect();
    // The box survives closing the window. A later opening clears the old text and moves the box
    // to the new place.
    if (!w.searchBoxMade) {
        w.searchBox.Create(nullptr, s_host, s_text, 1);
        w.searchBox.Init(0, 0, 0, s.l, s.t, kSearchWidth, 12, kDropCleanSearchSize, "", 0);
        w.searchBoxMade = 1;
    } else {
        w.searchBox.ClearText(0);
        w.searchBox.MoveBoxTo(0, s.l, s.t);
    }
    w.searchBox.Show(0);

    // Needs the profile names that initProfiles listed above.
    fillProfileList();
    if (!w.scrollBarMade) {
        w.scrollBar.Init(&s_interfaceSprite, 0, kScrollFrames);
        w.scrollBarMade = 1;
    }
    const Box rows = rowsBox();
    w.scrollBar.SetPosition(rows.r + 4, rows.t, rows.b - rows.t + 1);
    w.scrollBar.SetScroll(0);
    // Comes after the category filter and the height are set, since the rows depend on the one and
    // the scroll range on both.
    rebuildDropCleanRows();
    setPanelRect(w.x, w.y, w.x + w.width, w.y + w.height);
    hideChatInput();
    w.open = 1;
}

// Writes no flags, because each change was saved when it was made. The edit boxes are hidden and
// kept for the next opening, while the two lists are emptied and filled again then.
void closeDropCleanWindow() {
    DropCleanWindow& w = W();
    restoreChat();
    if (w.searchBoxMade) w.searchBox.Hide(0);
    if (w.nameBoxMade) w.nameBox.Hide(0);
    w.profileList.reset();
    w.categoryList.reset();
    w.open = 0;
    w.nameDialogOpen = 0;
    w.confirmation = -1;
    // Without this the HUD keys and the chat line would go on standing back after the window has
    // gone.
    s_dropCleanFocus = 0;
    endPanel(kDropCleanPanel);
    setPanelRect(0, 0, 0, 0);
}

void updateDropCleanWindow() {
    DropCleanWindow& w = W();
    if (!w.open) return;
    moveChatAway();
    s_chatLog.SetHighlight(-1);
    const int mx = s_mousePos.x, my = s_mousePos.y, clicked = s_leftPressed;
    // The window's buttons and rows act on a click: the press and the release on the same
    // one. The lists, the scroll bar and the boxes take the press as their widgets do.
    const int part = w.clicks.update(partAt(mx, my), s_leftPressed, s_leftDown);
    // Decided anew in each frame: cleared here, then set again by the search box when it has the
    // focus or by the open name dialog.
    s_dropCleanFocus = 0;
    // Must come before updateSearch: choosing a result there sets the highlight during the same
    // press, and clearing it later would wipe it out.
    if (clicked) w.highlighted = -1;
    if (w.statusCountdown > 0) --w.statusCountdown;
    if (part == kPartClose) {
        closeDropCleanWindow();
        return;
    }
    // From here on the first taker ends the frame: the confirmation, the name dialog, the search
    // results, the lists, then the bulk buttons and the rows.
    if (w.confirmation >= 0) {
        updateConfirmation(mx, my, part);
        return;
    }
    if (w.nameDialogOpen) {
        updateNameDialog(mx, my, clicked, part);
        return;
    }
    if (updateSearch(mx, my, clicked)) return;

    // An open list takes the mouse before the other one.
    DropDownList* lists[2] = {&w.profileList, &w.categoryList};
    if (w.categoryList.m_bOpen) std::swap(lists[0], lists[1]);
    bool listTook = false;
    for (DropDownList* list : lists) {
        // Once one list has used the mouse the other is not asked, so a single press cannot act on
        // both.
        if (listTook) break;
        listTook = list->process(mx, my, clicked, s_wheel) != 0;
    }
    // A choice is noticed by comparing with the selection handled last. Code that selects an entry
    // itself has to update that value too, as fillProfileList and selectCategoryEntry do.
    if (w.profileList.m_iSelected != w.lastProfileSelection) {
        w.lastProfileSelection = w.profileList.m_iSelected;
        if (w.profileList.m_iSelected == 0) openNameDialog();
        else switchProfile(w.profileList.m_iSelected);
        return;
    }
    if (w.categoryList.m_iSelected != w.lastCategorySelection) {
        selectCategoryEntry(w.categoryList.m_iSelected);
        return;
    }
    if (listTook) return;
    if (part >= kPartFirstBulk && part < kPartFirstBulk + 4) {
        // The button just asks; the action runs when the dialog is confirmed. Part 12 gives 2,
        // which is kBulkAllOff.
        w.confirmation = part - kPartFirstBulk;
        return;
    }
    w.scrollBar.Process(mx, my, s_keyPressed, clicked, s_leftDown);
    // Each path above that rebuilds the rows returns before this line, so the row number still
    // refers to the rows partAt looked at in this frame.
    if (part >= kPartFirstRow) toggleTemplateFlag(w.rows[part - kPartFirstRow]);
    if (rowsBox().contains(mx, my) && s_wheel)
        w.scrollBar.SetScroll(w.scrollBar.m_iPosition + (s_wheel > 0 ? -1 : 1));
}

void drawDropCleanWindow() {
    DropCleanWindow& w = W();
    // Nothing can be drawn without the text object, so the window stays invisible until
    // setUpDropCleanWindow has supplied one.
    if (!w.open || !s_text) return;
    cTEXT& t = *s_text;
    const DropCleanProfiles& p = s_dropCleanProfiles;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    hideChatInput();
    // Dims the screen behind the window. From here on, what is drawn later lies on top, which is
    // why the results, the lists and the dialog come last.
    blendScreen(s_colBlack, 12);
    const TextRect frame{w.x, w.y, w.x + w.width - 1, w.y + w.height - 1};
    w.frameBox.DrawFrame(frame, 0, 32, 1, 0);
    // Title strip: left end, a middle as wide as the window, right end.
    const int leftW = s_interface2Sprite.getFrameWidth(kTitleFrames[0]);
    const int rightW = s_interface2Sprite.getFrameWidth(kTitleFrames[2]);
    s_interface2Sprite.Put(w.x, w.y, kTitleFrames[0]);
    // The middle gets what the two ends leave over. In a very narrow window that could be
    // negative, hence the lower limit of 0.
    s_interface2Sprite.PutClipWidth(w.x + leftW, w.y, kTitleFrames[1], std::max(0, w.width - leftW - rightW), 100,
                                    100, 7, 32, 0);
    s_interface2Sprite.Put(w.x + w.width - rightW, w.y, kTitleFrames[2]);
    t.PrintCenter(w.x + w.width / 2, w.y + (w.titleHeight - t.m_iFontHeight) / 2, kWhite, "%s", T("DROP_CLEAN"));
    const Box close = closeButton();
    const bool overClose = close.contains(mx, my);
    if (overClose) s_interfaceSprite.Put(close.l, close.t, s_leftDown ? kClosePressedFrame : kCloseFrame);
    else s_interface2Sprite.Put(close.l, close.t, kCloseIdleFrame);

    const int top = w.y + w.titleHeight;
    t.Print(w.x + 12, top + 8, kWhite, "%s", T("PROFILE_LABEL"));
    t.Print(w.x + 12, top + 30, kWhite, "%s", T("CATEGORY_LABEL"));
    // Aligned to the right, so that the label ends 4 pixels before the search box however long the
    // text is.
    t.Print(w.x + 315 - 4 - t.GetWidth(T("SEARCH_LABEL")), top + 30, kWhite, "%s", T("SEARCH_LABEL"));
    const Box bulk0 = bulkButton(0);
    t.Print(w.x + 12, bulk0.t + 4, kWhite, "%s", T("BULK_LABEL"));
    for (int i = 0; i < 4; ++i) {
        const Box b = bulkButton(i);
        const bool over = b.contains(mx, my);
        // Frame 3 is the idle button, 4 the one under the mouse and 5 the same while the left
        // button is down.
        s_interfaceSprite.Put(b.l, b.t, kBulkFrames[over ? (s_leftDown ? 2 : 1) : 0]);
        // Black captions sit on the button picture; a set without it gets an outline and
        // light captions instead.
        const bool pictured = s_interfaceSprite.getFrameWidth(kBulkFrames[0]) > 1;
        if (!pictured) drawRectOutline(s_colGray128, b.l, b.t, b.r, b.b, 1);
        const char* caption = T(kBulkCaptionKeys[i]);
        cTEXT& bold = boldCaptionText();
        // Four pixels stay free on either side: on a button of 120 a bold caption wider than 112
        // is printed small.
        cTEXT& ct = bold.GetWidth(caption) > (b.r - b.l + 1) - 8 ? smallCaptionText() : bold;
        ct.PrintCenter((b.l + b.r) / 2, b.t + 4, pictured ? kBlack : kWhite, "%s", caption);
    }
    t.Print(w.x + 12, top + 76, kGrey, "%s", T("NOTE_CHECK"));
    const Box rows = rowsBox();
    const int headY = rows.t - 18;
    t.Print(rows.l, headY, kWhite, "%s", T("COL_EXCLUDE"));
    t.Print(rows.l + 60, headY, kWhite, "%s", T("COL_ICON"));
    t.Print(rows.l + 100, headY, kWhite, "%s", T("COL_NAME"));
    t.Print(rows.l + 420, headY, kWhite, "%s", T("COL_CATEGORY"));
    drawRectOutline(s_colGray64, rows.l - 1, rows.t - 1, rows.r + 1, rows.b + 1, 1);
    const int first = w.scrollBar.m_iPosition, shown = dropCleanVisibleRows();
    // Ends with the view or with the last row, whichever comes first, so a short category does not
    // read past rowCount.
    for (int r = 0; r < shown && first + r < w.rowCount; ++r) {
        const int tpl = w.rows[first + r];
        const int y = rows.t + r * kDropCleanRowHeight;
        const bool hovered = mx >= rows.l && mx <= rows.r && my >= y && my < y + kDropCleanRowHeight;
        if (hovered || tpl == w.highlighted)
            blendFillRect(s_colBlue, rows.l, y, rows.r, y + kDropCleanRowHeight - 1, tpl == w.highlighted ? 16 : 10);
        // A tick means that the template is not displayed, matching the stored byte: nonzero is
        // hidden.
        const bool hidden = p.m_flags[tpl] != 0;
        s_interfaceSprite.Put(rows.l + 14, y + 3, hidden ? kCheckOnFrame : kCheckOffFrame);
        // Without the check picture a drawn square takes its place, with a red filling for a
        // hidden template.
        if (s_interfaceSprite.getFrameWidth(kCheckOffFrame) <= 1) {
            drawRectOutline(s_colWhite, rows.l + 14, y + 4, rows.l + 26, y + 16, 1);
            if (hidden) fillRect(s_colRed, rows.l + 17, y + 7, rows.l + 23, y + 13);
        }
        s_itemIcons.PutScaled(itemTemplateTable()[tpl].u16(kTemplateIconAt), rows.l + 60, y + 1, 50);
        t.Print(rows.l + 100, y + 4, kWhite, "%s", templateNameAt(tpl));
        t.Print(rows.l + 420, y + 4, kGrey, "%s", typeName(templateType(tpl)).c_str());
    }
    w.scrollBar.Draw();

    int displayed = 0;
    const int count = dropCleanTemplateCount();
    // Counts the whole table, not just the listed rows, so templates that isListableItem refuses
    // are included and the two numbers add up to count.
    for (int i = 0; i < count; ++i) displayed += p.m_flags[i] == 0;
    char line[256];
    formatText(line, sizeof line, T("STATUS_COUNT"), "dd", displayed, count - displayed);
    t.Print(w.x + 12, w.y + w.height - 18, kGrey, "%s", line);
    if (w.statusCountdown > 0) t.Print(w.x + 12, w.y + w.height - 36, kYellow, "%s", w.status);

    if (w.resultsShown) {
        const Box r = resultsBox();
        fillRect(s_colBlack, r.l, r.t, r.r, r.b);
        drawRectOutline(s_colGray128, r.l, r.t, r.r, r.b, 1);
        for (int i = 0; i < w.resultCount; ++i) {
            const int y = r.t + i * kDropCleanRowHeight;
            if (i == w.hoveredResult) blendFillRect(s_colBlue, r.l + 1, y, r.r - 1, y + kDropCleanRowHeight - 1, 16);
            t.Print(r.l + 4, y + 4, kWhite, "%s", templateNameAt(w.results[i]));
        }
    }
    // The open list is drawn last so that it lies over the other.
    if (w.profileList.m_bOpen) {
        w.categoryList.draw();
        w.profileList.draw();
    } else {
        w.profileList.draw();
        w.categoryList.draw();
    }
    // Drawn after the open list, so that the dialog covers everything else in the window. The same
    // frame box draws both frames.
    if (w.confirmation >= 0 || w.nameDialogOpen) {
        const Box d = dialog();
        const TextRect dr{d.l, d.t, d.r, d.b};
        w.frameBox.DrawFrame(dr, 0, 32, 1, 0);
        if (w.confirmation >= 0) {
            t.PrintCenter((d.l + d.r) / 2, d.t + 30, kWhite, "%s", T(kConfirmKeys[w.confirmation]));
        } else {
            t.Print(d.l + 40, d.t + 10, kWhite, "%s", T("NEWNAME_TITLE"));
            t.Print(d.l + 40, d.t + 34, kGrey, "%s", T("NEWNAME_PROMPT"));
            // A background two pixels larger than the name box on each side: the box starts at 40,
            // 56 and measures 480 by 14.
            fillRect(s_colGray64, d.l + 38, d.t + 54, d.l + 40 + kNameBoxWidth + 1, d.t + 56 + 14 + 1);
            // A refused name is explained inside the dialog too, next to the box where it is
            // corrected.
            if (w.statusCountdown > 0) t.Print(d.l + 40, d.t + 76, kYellow, "%s", w.status);
        }
        for (int i = 0; i < 2; ++i) {
            const Box b = dialogButton(i);
            // The two dialogs share the button places but keep separate hover fields, so the one
            // that belongs to the open dialog is picked.
            const int hovered = w.confirmation >= 0 ? w.hoveredConfirmButton : w.hoveredNameButton;
            fillRect(i == hovered ? s_colGray128 : s_colGray64, b.l, b.t, b.r, b.b);
            drawRectOutline(s_colWhite, b.l, b.t, b.r, b.b, 1);
            const char* caption = messageText(i == 0 ? kTextOk : kTextCancel);
            // messageText may give null, which must not be passed on to a "%s".
            t.PrintCenter((b.l + b.r) / 2, b.t + 4, kWhite, "%s", caption ? caption : "");
        }
    }
}

void resetDropCleanWindow() {
    DropCleanWindow& w = W();
    if (w.searchBoxMade) w.searchBox.Release();
    if (w.nameBoxMade) w.nameBox.Release();
    // With these cleared the next opening creates the boxes again, with the window and text set by
    // then.
    w.searchBoxMade = w.nameBoxMade = 0;
    w.open = 0;
    w.profileList.reset();
    w.categoryList.reset();
    w.scrollBarMade = 0;
    w.scrollBar.SetRange(0, 1);
    w.scrollBar.SetScroll(0);
    w.chatMoved = 0;
    w.categoryFilter = -1;
    w.rowCount = 0;
    w.searchText[0] = w.status[0] = '\0';
    w.statusCountdown = 0;
    w.resultCount = w.resultsShown = 0;
    w.hoveredResult = w.pressedResult = w.highlighted = -1;
    w.nameDialogOpen = 0;
    // The value -1 stands for nothing selected and no question open. Zero would mean the first
    // list entry and the first bulk action.
    w.lastProfileSelection = w.lastCategorySelection = w.confirmation = -1;
    w.hoveredConfirmButton = w.hoveredNameButton = -1;
    w.clicks.forget();
    s_dropCleanFocus = 0;
    s_host = 0;
    // setUpDropCleanWindow has to be called again before the next opening.
    s_text = s_boldText = nullptr;
}
