/*
 * Runs one shared list panel whose kind, 0 to 9, decides what a row means, what its tooltip says
 * and which command OK sends. A caller clears the list, sets texts, context and rows, and then
 * opens it; rows may also follow the opening. While it is open, the update places the buttons,
 * handles clicks and finds the row under the mouse, and the drawing reads the same state. Kind 0
 * hands out points over the rows, while the others pick a single row. Confirming sends and closes,
 * and closing clears the rows, so whatever is needed later must be saved first.
 */
#include "client/panels/select_list.h"

#include <cstdio>
#include <cstring>

#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_option_texts.h"
#include "client/data/item_sets.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/inventory_items.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

SelectList s_selectList;

namespace {

constexpr int kFrame7 = 7, kFrameTop = 25, kFrameHead = 66, kTitleBar = 72, kFootFrame = 9;
constexpr int kOkButton = 0, kCancelButton = 1, kCancelCaption = 677;
constexpr int kRowPitch = 16;
constexpr int kButtonCapacity = 100;
constexpr int kEquipOkCaption = 2012, kEquipTitle = 2013;
constexpr int kItemGone = 2014, kNotEquipment = 2016, kEquipQuestion = 2120;
constexpr int kEquipSelectCommand = 60;
constexpr int kTemplateIconAt = 146;
constexpr int kOptionNameAt = 16, kRangeAMinAt = 6, kRangeAMaxAt = 8, kRangeBMinAt = 10, kRangeBMaxAt = 12;
constexpr int kFirstExtraSlot = 42;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kBackingLevel = 24;

SelectList& sl() { return s_selectList; }

// The short list gives up one row of 16 pixels to make room for the counter at the foot.
int visibleRows() { return sl().shortList ? 25 : 26; }
int headHeight() { return interface2FrameHeight(kTitleBar); }
// Takes the position on screen, not the row number: the scroll position has to be subtracted
// first.
int rowTop(int i) { return sl().y + headHeight() + 6 + kRowPitch * i; }
bool validRow(int row) { return row >= 0 && row < sl().rowCount; }
// Id -1 marks a row that cannot be picked, but the number list's ids are the numbers it
// offers, -1 among them: there every row is a choice.
constexpr int kNumberListKind = 8;
bool rowPickable(const SelectListEntry& row) { return sl().kind == kNumberListKind || row.id != -1; }

const ItemInstance* bagItem(int slot) { return heldServiceItem(slot); }

// Kind 0's point limit: the list's context value.
int pointsLeft() { return sl().contextValue - sl().allocated; }

// The raise and lower buttons carry the row's id, not its index. With equal ids the first row
// wins, and the -1 for an unknown id is turned down by validRow later.
int rowOfButtonId(int id) {
    for (int r = 0; r < sl().rowCount; ++r)
        if (sl().rows[r].id == id) return r;
    return -1;
}

// Empties the output first, so an index without a record gives an empty name. The copy is limited
// to the bytes left in the record after the name's offset.
void optionName(uint16_t index, char* out, int size) {
    out[0] = '\0';
    if (const ItemOptionRecord* r = getItemOptionRecord(index))
        copyFieldText(out, size, r->b + kOptionNameAt, kItemOptionRecordSize - kOptionNameAt);
}

bool kindShowsItemIcon(int kind) { return kind == 1 || (kind >= 4 && kind <= 7) || kind == 9; }

// The width kept free before the caption, for the icon or, in a counted list, for the raise and
// lower buttons. A counted kind 0 list prints its captions at x + 12 + 22 = x + 34, to the right
// of the lower button at x + 21.
int iconRoom() {
    switch (sl().kind) {
    case 1: case 3: case 4: case 5: case 6: case 7: case 9: return 16;
    default: return sl().counted ? 12 : 0;
    }
}

void drawRowIcon(const SelectListEntry& row, int left, int top) {
    const int kind = sl().kind;
    if (kind == 3) {
        // For kind 3 the id is an index into the hero's skills, so it is checked before use.
        if (row.id < 0 || row.id >= kHeroSkillSlots) return;
        if (const SkillRecord* rec = s_hero.m_skills[row.id].getRecord()) s_skillIcons.PutScaled(rec->u16(2), left + 20, top, 45);
        return;
    }
    // Kind 1 always shows its item, while the other item kinds do so only for rows added with
    // iconFlag 1. A slot that no longer yields an item simply gets no icon.
    if (!kindShowsItemIcon(kind) || (kind != 1 && row.iconFlag != 1)) return;
    const ItemInstance* item = bagItem(row.id);
    const ItemTemplate* t = item ? getItemTemplate(*item, 1) : nullptr;
    if (t) s_itemIcons.PutScaled(t->u16(kTemplateIconAt), left + 20, top, 50);
}

// Kinds 1, 4-7 and 9 describe the row's bag item itself (kinds 4-7 and 9 only for a row
// without an option).
bool isItemTipRow(const SelectListEntry& row) {
    const int kind = sl().kind;
    return kind == 1 || (((kind >= 4 && kind <= 7) || kind == 9) && row.valueA == -1);
}

// The tooltip of a row by kind; empty text shows none.
void rowTip(const SelectListEntry& row, char* out, int size) {
    out[0] = '\0';
    const int kind = sl().kind;
    const ItemInstance* item = bagItem(row.id);
    if (isItemTipRow(row)) {
        if (item) copyTextDbcs(out, itemDescriptionFor(*item), static_cast<size_t>(size));
        return;
    }
    switch (kind) {
    case 2: formatMessage(out, static_cast<size_t>(size), 1859, "d", row.valueA); return;
    case 3: formatMessage(out, static_cast<size_t>(size), 1860, "d", row.valueA); return;
    default: break;
    }
    // What remains are kinds 4 to 7 and 9 with valueA naming one of the item's options, 0 to 2.
    // Anything else keeps the empty text and so shows no tooltip.
    if (kind < 4 || kind > 9 || kind == 8 || !item || row.valueA < 0 || row.valueA > 2) return;
    const int a = row.valueA;
    char name[kItemOptionRecordSize];
    optionName(item->prefix(a), name, sizeof name);
    const char* text = buildItemOptionText(item->prefix(a), item->prefixValueA(a), item->prefixValueB(a), 0);
    char part[1024];
    // Kinds 4 and 5 set the item's present option beside a second one, whose index is in valueB.
    // That one is not on the item, so it shows its possible range instead of values.
    if (kind == 4 || kind == 5) {
        std::snprintf(out, static_cast<size_t>(size), "<c:LTGREEN>%s<n>\n- %s", name, text ? text : "");
        char otherName[kItemOptionRecordSize];
        optionName(static_cast<uint16_t>(row.valueB), otherName, sizeof otherName);
        const char* range = getPrefixRangeText(static_cast<uint16_t>(row.valueB));
        std::snprintf(part, sizeof part, "\n\n<c:LTGREEN>%s<n>\n- %s", otherName, range ? range : "");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "<c:LTGREEN>%s<n>\n\n- %s", name, text ? text : "");
        part[0] = '\0';
        // The remaining kinds add the option's present values with their lowest and highest limits
        // from the record.
        if (const ItemOptionRecord* r = getItemOptionRecord(item->prefix(a))) {
            char line[256];
            formatMessage(line, sizeof line, 1960, "ddd", item->prefixValueA(a), r->i16(kRangeAMinAt), r->i16(kRangeAMaxAt));
            std::snprintf(part, sizeof part, "\n%s", line);
            // A second range of 0 to 0 means the option has no second value, so its line is left
            // out.
            if (r->i16(kRangeBMinAt) != 0 || r->i16(kRangeBMaxAt) != 0) {
                formatMessage(line, sizeof line, 1960, "ddd", item->prefixValueB(a), r->i16(kRangeBMinAt), r->i16(kRangeBMaxAt));
                const size_t used = std::strlen(part);
                std::snprintf(part + used, sizeof part - used, "\n%s", line);
            }
        }
    }
    const size_t used = std::strlen(out);
    // Appends only if there is room for at least one more character besides the terminator.
    if (used + 1 < static_cast<size_t>(size)) copyTextDbcs(out + used, part, static_cast<size_t>(size) - used);
}

// Gives each row its pair of buttons, but only in a counted kind 0 list that still has points to
// hand out; otherwise both groups stay empty. The buttons start at 0,0 and moveRowButtons puts
// them in place.
void placeRowButtons() {
    SelectList& s = sl();
    s.m_raiseButtons.Reset();
    s.m_lowerButtons.Reset();
    if (s.kind != 0 || !s.counted || s.contextValue == s.allocated) return;
    for (int r = 0; r < s.rowCount && r < kButtonCapacity; ++r) {
        s.m_raiseButtons.AddButton("", s.rows[r].id, 0, 0, 135, 136, 137, kNoFrame, 138, nullptr);
        s.m_lowerButtons.AddButton("", s.rows[r].id, 0, 0, 139, 140, 141, kNoFrame, 142, nullptr);
    }
}

// Hides every button before showing those of the visible rows, since scrolling would otherwise
// leave buttons behind from rows that have moved out of view. Rows past kButtonCapacity have none.
void moveRowButtons() {
    SelectList& s = sl();
    const int count = s.rowCount < kButtonCapacity ? s.rowCount : kButtonCapacity;
    for (int r = 0; r < count; ++r) {
        s.m_raiseButtons.HideButton(s.rows[r].id);
        s.m_lowerButtons.HideButton(s.rows[r].id);
    }
    const int first = s_panelScrollB.m_iPosition;
    for (int i = 0; i < visibleRows() && first + i < count; ++i) {
        const SelectListEntry& row = s.rows[first + i];
        // Two pixels below rowTop, which level with the caption text.
        const int top = s.y + headHeight() + 8 + kRowPitch * i;
        s.m_raiseButtons.SetButtonPos(row.id, s.x + 9, top);
        s.m_lowerButtons.SetButtonPos(row.id, s.x + 21, top);
        s.m_raiseButtons.ShowButton(row.id);
        s.m_lowerButtons.ShowButton(row.id);
        if (row.points > 0) s.m_lowerButtons.EnableButton(row.id);
        else s.m_lowerButtons.DisableButton(row.id);
        if (pointsLeft() > 0) s.m_raiseButtons.EnableButton(row.id);
        else s.m_raiseButtons.DisableButton(row.id);
    }
}

int selectedCount() {
    int n = 0;
    for (int r = 0; r < sl().rowCount; ++r) n += sl().rows[r].selected ? 1 : 0;
    return n;
}

// Kind 0 shows OK only when all points are spent: with a limit of 5 and 4 allocated it stays
// hidden. Kind 8 leaves the button as it is, and the rest need exactly one selected row.
void updateOkVisibility() {
    SelectList& s = sl();
    bool show = true;
    if (s.kind == 0) show = s.allocated >= s.contextValue;
    else if (s.kind == 8) return;
    else show = selectedCount() == 1;
    if (show) s_itemPanelButtons.ShowButton(kOkButton);
    else s_itemPanelButtons.HideButton(kOkButton);
}

// True while a button of any of the three groups is pressed; updateSelectList then keeps the mouse
// for itself and picks no row.
bool anyGroupHeld() {
    return s_itemPanelButtons.m_iPressedId >= 0 || sl().m_raiseButtons.m_iPressedId >= 0 ||
           sl().m_lowerButtons.m_iPressedId >= 0;
}

// The kind-9 slot asked about: the box's answer comes after the list has closed.
int s_askedEquipSlot = -1;

}  // namespace

// A capacity of 0 marks a group not yet set up, so this can be called at every opening without
// doing the work twice.
void initSelectListButtons() {
    SelectList& s = sl();
    if (s.m_raiseButtons.m_uCapacity == 0) s.m_raiseButtons.Init(&s_interfaceSprite, kButtonCapacity, 0, 0, 0);
    if (s.m_lowerButtons.m_uCapacity == 0) s.m_lowerButtons.Init(&s_interfaceSprite, kButtonCapacity, 0, 0, 0);
}

// Has to run before a new list is filled. It leaves kind and contextValue alone, so the caller
// must set the context itself.
void clearSelectList() {
    SelectList& s = sl();
    s.rowCount = 0;
    s.allocated = 0;
    s.hoveredRow = s.hoveredPickableRow = -1;
    s.shortList = 0;
    s.counterFormat[0] = '\0';
    s.title[0] = '\0';
    std::strcpy(s.okCaption, "ok");
    for (SelectListEntry& r : s.rows) r.selected = 0;
    s.m_raiseButtons.Reset();
    s.m_lowerButtons.Reset();
}

bool addSelectListRow(const char* caption, int id, int valueA, int iconFlag, int valueB, int c0, int c1, int c2) {
    SelectList& s = sl();
    if (s.rowCount >= kSelectListMaxRows) return false;
    SelectListEntry& r = s.rows[s.rowCount++];
    // The slot may still hold a row of an earlier list, so it goes back to its defaults, points
    // and selection included.
    r = SelectListEntry{};
    copyTextDbcs(r.caption, caption ? caption : "", sizeof r.caption);
    r.id = id;
    r.valueA = valueA;
    r.iconFlag = iconFlag;
    r.valueB = valueB;
    r.caller[0] = c0;
    r.caller[1] = c1;
    r.caller[2] = c2;
    // Rows added to an open list (the server's equipment choice opens first) are scrolled too.
    if (isSelectListOpen()) s_panelScrollB.SetRange(s.rowCount, visibleRows());
    return true;
}

// A null argument keeps the present text. Call it after clearSelectList, which resets all three,
// and before openSelectList, which creates the OK button from the caption.
void setSelectListTexts(const char* okCaption, const char* counterFormat, const char* title) {
    SelectList& s = sl();
    if (okCaption) copyTextDbcs(s.okCaption, okCaption, sizeof s.okCaption);
    if (counterFormat) copyTextDbcs(s.counterFormat, counterFormat, sizeof s.counterFormat);
    if (title) copyTextDbcs(s.title, title, sizeof s.title);
}

// Acts as a toggle: on an open list it closes instead and returns 0. It returns 1 only when the
// list has really been opened, so callers that add rows afterwards must check the result.
int openSelectList(int kind, int counted, int pickable) {
    if (isSelectListOpen()) {
        // The toggle closes the list through the chain, past a shown minimap view: hiding only
        // the view would leave the list open with its earlier kind over the rows and context
        // the caller just set, and OK would send that kind's command for them. Where the close
        // is refused the new rows go too, so nothing the list shows can be sent.
        if (!closePanel(kPanelSelectList)) clearSelectList();
        return 0;
    }
    // The kind and flags are stored only after the panel has opened; a refused opening leaves them
    // as they were.
    if (!openPanel(kPanelSelectList)) return 0;
    startPanelOpen();
    SelectList& s = sl();
    s.kind = kind;
    s.counted = counted;
    s.pickable = pickable;
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    s.x = s_screenWidth - w7;
    s.y = panelTop() + interfaceFrameHeight(kFrameTop);
    setPanelRect(s.x, panelTop(), s_screenWidth, s.y + h7);
    // Must be set before SetRange below, which asks visibleRows how many rows fit.
    s.shortList = kind == 0 ? 1 : 0;
    // Both heights are the visible rows plus 10 pixels: 25 * 16 + 10 = 410 and 26 * 16 + 10 = 426.
    s_panelScrollB.SetPosition(s.x + w7 - 16, s.y + headHeight() + 4, kind == 0 ? 410 : 426);
    s_panelScrollB.SetRange(s.rowCount, visibleRows());
    s_panelScrollB.SetScroll(0);
    s_itemPanelButtons.Reset();
    s_itemPanelButtons.AddButton(s.okCaption, kOkButton, s.x + 140, panelTop() + 470, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    s_itemPanelButtons.SetButtonPressOffsets(kOkButton, 1, 1);
    addItemPanelButton(s_itemPanelButtons, kCancelButton, kCancelCaption, s.x + 200, panelTop() + 470);
    initSelectListButtons();
    placeRowButtons();
    return 1;
}

// Registered as the panel's close handler, so closePanel leads here and the rows are gone once it
// has run.
void closeSelectList() {
    s_hoverOwner = kHoverNone;
    clearSelectList();
}

int isSelectListOpen() { return s_currentPanel == kPanelSelectList ? 1 : 0; }

int getFirstSelectedRow() {
    for (int r = 0; r < sl().rowCount; ++r)
        if (sl().rows[r].selected) return r;
    return -1;
}

// Changes the row's points and the total together, as lowerSelectListRow does, so allocated stays
// the sum over the rows. It refuses an invalid row or a spent limit.
bool raiseSelectListRow(int row) {
    SelectList& s = sl();
    if (!validRow(row) || pointsLeft() <= 0) return false;
    ++s.rows[row].points;
    ++s.allocated;
    return true;
}

bool lowerSelectListRow(int row) {
    SelectList& s = sl();
    if (!validRow(row) || s.rows[row].points <= 0) return false;
    --s.rows[row].points;
    --s.allocated;
    return true;
}

// Selects one row and deselects the others; -1 matches none and so clears the selection. In kinds
// 4 to 7 a row whose valueA is -1 cannot be chosen, and the earlier selection stays.
void pickSelectListRow(int row) {
    SelectList& s = sl();
    if (validRow(row) && s.kind >= 4 && s.kind <= 7 && s.rows[row].valueA == -1) return;
    for (int r = 0; r < s.rowCount; ++r) s.rows[r].selected = r == row ? 1 : 0;
}

// Writes the context, the number of ids and then each row's id once per point. Id 7 with two
// points and id 9 with one give a count of 3 followed by 7, 7, 9; unused words stay 0.
int buildSelectListAllocation(uint16_t words[kSelectListAllocationWords]) {
    const SelectList& s = sl();
    std::memset(words, 0, sizeof(uint16_t) * kSelectListAllocationWords);
    words[0] = static_cast<uint16_t>(s.kind0Context);
    int n = 0;
    // The request has room for ten ids; points beyond them are not sent.
    for (int r = 0; r < s.rowCount && n < kSelectListAllocationIds; ++r)
        for (int p = 0; p < s.rows[r].points && n < kSelectListAllocationIds; ++p) words[2 + n++] = static_cast<uint16_t>(s.rows[r].id);
    words[1] = static_cast<uint16_t>(n);
    return n;
}

// Returns 0 and leaves the list open when there is nothing to send or the sending fails.
int confirmSelectList() {
    SelectList& s = sl();
    int sent = 0;
    if (s.kind == 0) {
        uint16_t words[kSelectListAllocationWords];
        if (buildSelectListAllocation(words) == 0) return 0;
        sent = s_agent.sendCommandList(43, words, kSelectListAllocationWords);
    } else {
        const int r = getFirstSelectedRow();
        if (r < 0) return 0;
        const SelectListEntry& row = s.rows[r];
        // Command words have 16 bits, so the -1 a number list may offer goes out as 0xFFFF.
        const auto w = [](int v) { return static_cast<uint16_t>(v); };
        switch (s.kind) {
        // The command follows from the kind: 44 to 46 here, and 47 to 50 for kinds 4 to 7, which
        // also send valueA.
        case 1: case 2: case 3: sent = s_agent.sendCommand(w(43 + s.kind), w(s.contextValue), w(row.id)); break;
        case 8: sent = s_agent.sendCommand(51, w(s.contextValue), w(row.id)); break;
        case 4: case 5: case 6: case 7:
            sent = s_agent.sendCommand(w(43 + s.kind), w(s.contextValue), w(row.id), w(row.valueA));
            break;
        case 9: {
            // The bag may have changed since the row was added, so the item is looked up and
            // tested again before the question is asked.
            const ItemInstance* item = bagItem(row.id);
            if (!item) {
                printYellowMessage(kItemGone);
                return 0;
            }
            if (!isEquipmentItem(*item)) {
                printYellowMessage(kNotEquipment);
                return 0;
            }
            char name[256];
            const char* built = buildItemName(*item, 1);
            copyTextDbcs(name, built ? built : "", sizeof name);
            char text[512];
            std::snprintf(text, sizeof text, "%s\n%s", name, panelText(kEquipQuestion));
            // Saved now because closing the list clears its rows. Nothing has been sent yet; sent
            // is set to 1 only so that the list closes behind the question.
            s_askedEquipSlot = row.id;
            askItemQuestion(text, kSelectListEquipAnswer);
            sent = 1;
            break;
        }
        default: return 0;
        }
    }
    // The list ends itself: a shown minimap view is no reason to stay open and send again.
    if (sent) closePanel(kPanelSelectList);
    return sent;
}

// Sends the slot kept by the kind 9 question. The slot is forgotten first, so a second call
// without a new question sends nothing. The quick slot is cleared only after the command has gone
// out.
int sendEquipmentSelection() {
    const int slot = s_askedEquipSlot;
    s_askedEquipSlot = -1;
    if (slot < 0 || slot > 0xFFFF) return 0;
    if (!s_agent.sendCommand(kEquipSelectCommand, static_cast<uint16_t>(slot))) return 0;
    s_hero.clearItemQuickSlot(slot);
    return 1;
}

void openEquipmentSelection() {
    clearSelectList();
    setSelectListTexts(panelText(kEquipOkCaption), nullptr, panelText(kEquipTitle));
    sl().contextValue = 0;
    // Opens before adding rows, so a call that merely closed an open list, or was refused, adds
    // none.
    if (!openSelectList(9, 0, 1)) return;
    CHero& h = s_hero;
    const int last = kFirstExtraSlot + h.usableExtraBagRowCount();
    for (int slot = 0; slot < last; ++slot) {
        // Skips the gap between the usable bag slots and the extra ones, which start at 42. With
        // 24 usable slots and an extra count of 6, slots 0 to 23 and 42 to 47 are looked at.
        if (slot >= h.usableBagSlotCount() && slot < kFirstExtraSlot) continue;
        const ItemInstance* item = bagItem(slot);
        const ItemTemplate* t = item ? getItemTemplate(*item, 0) : nullptr;
        // Set members are left out, as are items without a template or without its extended data.
        if (!t || t->noExtendedData() || isSetMemberItem(*item)) continue;
        const uint16_t place = getEquipSlotOfItemClass(t->itemClass());
        if (place == 0xFFFE || place == 0xFFFF || !isEquipmentItem(*item)) continue;
        // The word at 320 is the year and month of the template's fixed end date: equipment
        // that runs out on a set day is not offered.
        if ((item->flags() >> 7) != 0 || t->u32(kTplEndDate) != 0) continue;
        char caption[kSelectListCaptionSize];
        std::snprintf(caption, sizeof caption, "<c:LTORANGE>%s<n>", t->name());
        // The valueA of -1 marks a row without an option, so its tooltip describes the item
        // itself, and the iconFlag of 1 makes its icon appear.
        addSelectListRow(caption, slot, -1, 1, 0);
    }
}

void drawSelectList() {
    if (!isSelectListOpen()) return;
    SelectList& s = sl();
    const int x = s.x, y = s.y;
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    // See-through, the list's backing is darker than the other panels' half blend.
    if (s_clientConfig.translucentPanels) blendFillRect(kBlack, x + 8, y + 6, x + 262, y + 474, kBackingLevel);
    else fillRect(kBlack, x + 8, y + 6, x + 262, y + 474);
    s_interface2Sprite.Put(x, panelTop(), kFrameHead);
    s_interfaceSprite.Put(x, y, kFrame7);
    s_interface2Sprite.PutBar3(x + 12, y + 4, kTitleBar, w7 - 20, 100, 100, 7, 32);
    cTEXT& text = panelMainText();
    text.Print(x + 14, y + 8, kBlack, "<b>%s<b>", s.title);  // the tag toggles, so it is closed again
    const int room = iconRoom();
    // Lists without counting buttons start 10 pixels further left, as they need no room for them.
    const int left = s.counted ? x : x - 10;
    const int first = s_panelScrollB.m_iPosition;
    for (int i = 0; i < visibleRows() && first + i < s.rowCount; ++i) {
        const int r = first + i;
        const SelectListEntry& row = s.rows[r];
        const int top = rowTop(i);
        // The selected row keeps its brighter bar even while the mouse is over it.
        if (row.selected) drawRowBar(0, 0, 128, x + 10, top, x + w7 - 20, top + 14);
        else if (r == s.hoveredPickableRow) drawRowBar(0, 0, 64, x + 10, top, x + w7 - 20, top + 14);
        drawRowIcon(row, left, top);
        if (row.points) text.Print(left + room + 22, top + 2, kWhite, "%s<c:LTGREEN>+%d<n>", row.caption, row.points);
        else text.Print(left + room + 22, top + 2, kWhite, "%s", row.caption);
    }
    // The foot frame sits 16 pixels higher for kind 0, the height of the row the short list gives
    // up, and the counter is printed below its top edge.
    if (s.kind == 0) {
        char counter[300];
        formatText(counter, sizeof counter, s.counterFormat, "dd", s.allocated, s.contextValue);
        text.PrintRight(x + w7 - 8, y + h7 - 43, kWhite, "%s", counter);
        s_interfaceSprite.Put(x + 7, y + h7 - 52, kFootFrame);
    } else {
        s_interfaceSprite.Put(x + 7, y + h7 - 36, kFootFrame);
    }
    s.m_raiseButtons.Draw();
    s.m_lowerButtons.Draw();
    s_itemPanelButtons.Draw();
    s_panelScrollB.Draw();
}

// The order matters: visibility and positions of the buttons are brought up to date before clicks
// are handled, and the buttons come before the rows, so a press on a button does not also pick the
// row beneath it.
void updateSelectList() {
    if (!isSelectListOpen()) return;
    SelectList& s = sl();
    s.hoveredRow = s.hoveredPickableRow = -1;
    s_panelScrollB.SetRange(s.rowCount, visibleRows());
    updateOkVisibility();
    if (s.counted) moveRowButtons();
    // While the scroll bar is in use the rest is skipped, and the hover cleared above stays
    // cleared.
    if (runPanelScrollB()) return;
    if (!hoverOwnerAllows(kSelectListHoverOwner)) return;
    const int clicked = processItemPanelButtons(s_itemPanelButtons);
    if (clicked == kOkButton) {
        confirmSelectList();
        // Confirming may have closed the list and cleared its rows, so nothing below may use them.
        return;
    }
    if (clicked == kCancelButton) {
        closePanel(kPanelSelectList);
        return;
    }
    if (s.counted) {
        const int up = processItemPanelButtons(s.m_raiseButtons);
        if (up >= 0) raiseSelectListRow(rowOfButtonId(up));
        const int down = processItemPanelButtons(s.m_lowerButtons);
        if (down >= 0) lowerSelectListRow(rowOfButtonId(down));
    }
    if (anyGroupHeld()) {
        // Claims the mouse for as long as a button is held; the claim is given up below once none
        // is.
        s_hoverOwner = kSelectListHoverOwner;
        return;
    }
    releaseHoverOwner(kSelectListHoverOwner);
    if (!s.pickable) return;
    const int w7 = interfaceFrameWidth(kFrame7);
    const int first = s_panelScrollB.m_iPosition;
    for (int i = 0; i < visibleRows() && first + i < s.rowCount; ++i) {
        const int top = rowTop(i);
        // The area is 16 pixels high, from top - 2 to top + 14, which equals the row pitch, so
        // neighbouring rows meet without a gap.
        if (!mouseIn(s.x + 12, top - 2, s.x + w7 - 16, top + 14)) continue;
        s.hoveredRow = first + i;
        s.rowRect[0] = s.x + 12;
        s.rowRect[1] = top - 2;
        s.rowRect[2] = s.x + w7 - 16;
        s.rowRect[3] = top + 14;
        if (rowPickable(s.rows[first + i])) s.hoveredPickableRow = first + i;
        break;
    }
    // A press that hits no pickable row passes -1 and so clears the selection.
    if (s_leftPressed) pickSelectListRow(s.hoveredPickableRow);
    if (s.hoveredRow >= 0 && s.kind != 8) {
        char tip[2048];
        rowTip(s.rows[s.hoveredRow], tip, sizeof tip);
        if (tip[0]) {
            showPanelTextTip(tip, s.rowRect[0] - 4, s.rowRect[1] - 2, s.rowRect[2] - 4, s.rowRect[3] - 2);
            // after the text: the tip starts every time without a picture
            if (const uint16_t* picture = selectListTipPicture(s.rows[s.hoveredRow])) s_frameBox.setImage(picture);
        }
    }
}

// Ties the functions above to the panel id; closePanel and the panel's drawing and updating reach
// this list through them.
void installSelectList() {
    registerPanel(kPanelSelectList, {nullptr, closeSelectList, drawSelectList, updateSelectList, isSelectListOpen});
}

// Goes further than clearSelectList: kind, context and position are zeroed too, and the asked slot
// is forgotten, so an answer arriving afterwards sends nothing.
void resetSelectList() {
    clearSelectList();
    SelectList& s = sl();
    s.kind = s.counted = s.pickable = s.contextValue = s.kind0Context = s.x = s.y = 0;
    s_askedEquipSlot = -1;
}

// Uses the same test as rowTip, so a picture goes only with a tooltip that describes the item
// itself, not with one about an option.
const uint16_t* selectListTipPicture(const SelectListEntry& row) {
    if (!isItemTipRow(row)) return nullptr;
    const ItemInstance* item = bagItem(row.id);
    const ItemTemplate* t = item ? getItemTemplate(*item, 1) : nullptr;
    return t ? s_itemIcons.GetImage16(t->u16(kTemplateIconAt)) : nullptr;
}
