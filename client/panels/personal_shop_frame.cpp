// Panel 11's frame: the list beside the inventory (or in its place while the owner's shop is
// open for business), its rows, the owner's title box, tabs, sign strip and palette, and the
// per-frame input of both views.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_object_list.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/personal_shop.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kFrameBackground = 7, kFrameRule = 9, kFrameVisitorTitle = 18, kFrameOwnerTitle = 19;
// The hover highlight cycles through frames 72 to 76, right below the locked frame 77, so
// kHoverFrames can't grow without running into that one.
constexpr int kFrameRow = 71, kFrameHoverFirst = 72, kHoverFrames = 5, kFrameLocked = 77;
constexpr int kFrameSignStrip = 344, kFramePalette = 345;
constexpr int kPlainEffect = 7;
constexpr int kVisitorRowPitch = 44, kOwnerRowPitch = 38;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kItemIconAt = 146;
// The tab ids must stay contiguous and in order, because ownerButtons turns an id into a tab
// number by subtraction: id 4 gives tab 1 and id 7 gives tab 4.
enum : int {
    kButtonOpen = 0,
    kButtonStop = 1,
    kButtonLeave = 2,
    kButtonBuy = 3,
    kButtonSignTab = 4,
    kButtonLastTab = 7,
    kOptionB = 8,
    kOptionAOff = 9,
    kOptionAOn = 10,
};
enum : int {
    kTextBuyAsk = 855,
    kTextBuyCurrencyAsk = 2082,
    kTextLeaveAsk = 848,
    kTextPriceLabel = 154,
    kTextCurrencyLabel = 2078,
    kTextGoldUnit = 2077,
    kTextCurrencyUnit = 2095,
};

PersonalShopState& ps() { return s_personalShop; }
int ey() { return s_layoutOffsetY / 2; }
int frameW() { return s_interfaceSprite.getFrameWidth(kFrameBackground); }
// Turns a null text into an empty one, so that the result can be handed straight to a %s.
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}
// The fallback digits sit in one static buffer that the next fallback call overwrites, so use or
// copy a result before asking for another amount.
const char* amountText(uint32_t amount) {
    static char digits[16];
    const char* a = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(amount) : nullptr;
    if (a) return a;
    std::snprintf(digits, sizeof digits, "%u", amount);
    return digits;
}
void put(int x, int y, int frame) { s_interfaceSprite.Put(x, y, frame, 100, 100, kPlainEffect); }
// Each frame stays for eight counts: at counter 17, 17 / 8 is 2 and frame 74 shows. The unsigned
// cast keeps the remainder from going negative if the counter does.
int hoverFrame() { return kFrameHoverFirst + (static_cast<uint32_t>(s_frameCounter) / 8) % kHoverFrames; }
bool isOpenForBusiness() { return !ps().visitor && ps().open; }

// The item a row shows: the listed item itself for a visitor, the bag item an owner listed.
ItemInstance* rowItem(int row) {
    // The row indexes the entries unchecked, so callers keep it in range; personalShopRowItem
    // makes that check for callers outside.
    PersonalShopEntry& e = ps().entries[row];
    if (e.empty()) return nullptr;
    // An owner's entry names only a bag slot, so the item is looked up afresh each time. If the
    // slot no longer yields an item, the row simply counts as empty.
    ItemInstance* item = ps().visitor ? &e.item() : s_hero.getItem(e.slot(), 1, 0);
    return item && item->templateIndex() != kNoItem ? item : nullptr;
}

// Leaves the row's box in the shared s_tooltipAnchor, which showItemTooltip reads later. The two
// hit tests call this on a hit, so a tooltip has to follow the hit test that found its row.
void anchorRow(int top, int bottom) {
    const int x = ps().x0 + 9;
    s_tooltipAnchor[0] = x;
    s_tooltipAnchor[1] = top;
    s_tooltipAnchor[2] = x + frameW();
    s_tooltipAnchor[3] = bottom;
}

// The layout depends on how many lines the name wraps to in the given width. On a screen 800 wide
// that width is 266 - 60 = 206.
void drawRowTexts(const PersonalShopEntry& e, const ItemInstance& item, int top) {
    cTEXT& t = panelMainText();
    const int width = s_screenWidth / 3 - 60, x = ps().x0 + 53;
    const char* shown = buildItemName(item, 1);
    char name[256];
    copyTextDbcs(name, shown ? shown : "", sizeof name);
    char label[128];
    if (e.currency()) std::snprintf(label, sizeof label, "%s %s", text(kTextPriceLabel), text(kTextCurrencyLabel));
    else std::snprintf(label, sizeof label, "%s", text(kTextPriceLabel));
    const char* unit = text(e.currency() ? kTextCurrencyUnit : kTextGoldUnit);
    const char* amount = amountText(e.price());
    const int lines = t.CountLines(width, name, 0);
    // A name on one line leaves room for the price on a line of its own, 16 below; longer names
    // share one box with the price.
    if (lines < 2) {
        t.PrintClip(x, top + 2, width, 200, 0, kWhite, "%s", name);
        t.PrintBox(x, top + 18, width, 200, 0, kWhite, 0, "%s <c:LTYELLOW>%s<n> %s", label, amount, unit);
        return;
    }
    // Only the owner's list gets the tall box, for names of three lines or more. It runs from top
    // - 12 to top + 48 and so reaches past the row's 38-pixel pitch on both sides.
    const bool tall = !ps().visitor && lines >= 3;
    // The line spacing belongs to the shared text object. It is put back after the print, or text
    // drawn later through the same object would be set just as tight.
    const int saved = t.m_iLineSpacing;
    t.m_iLineSpacing = 0;
    t.PrintBox(x, tall ? top - 12 : top - 2, width, tall ? 60 : 40, 0, kWhite, 2, "%s\n%s <c:LTYELLOW>%s<n> %s", name,
               label, amount, unit);
    t.m_iLineSpacing = saved;
}

void drawVisitor() {
    const PersonalShopState& s = ps();
    drawInventory();
    put(s.x0, ey(), kFrameVisitorTitle);
    panelMainText().PrintBox(s.x0 + 10, s.y0 + 8, s_screenWidth / 3 - 20, 30, 0, kWhite, 2, "%s<n><c:LTGREEN>(%s)<n>",
                       s.title, s.ownerName);
    put(s.x0 + 7, s.y0 + 38, kFrameRule);
    for (int i = 0; i < kPersonalShopRows; ++i) {
        int top = s.y0 + 50 + kVisitorRowPitch * i;
        // The band is painted before the row frame so that it lies behind it, and the selected row
        // is lifted by one pixel. For row 2 the band starts at y0 + 134 and the row at y0 + 137.
        if (i == s.selectedRow) {
            fillRect(packRGB(0, 100, 200), s.x0 + 9, s.y0 + 46 + kVisitorRowPitch * i, s.x0 + 258,
                     s.y0 + 85 + kVisitorRowPitch * i);
            top -= 1;
        }
        put(s.x0 + 13, top, kFrameRow);
        if (i == s.hoverRow) put(s.x0 + 13, top, hoverFrame());
        // An empty row keeps its frame, and its highlight when hovered, but gets no icon or text.
        if (ItemInstance* item = rowItem(i)) {
            drawItemIcon(item, s.x0 + 13, top, kItemCountAboveOne, 0, -1, 0);
            drawRowTexts(s.entries[i], *item, top);
        }
    }
    put(s.x0 + 7, ey() + 458, kFrameRule);
    s_itemPanelButtons.Draw();
}

// Blacks out the signs from 1 to 5 that are still locked; sign 0 is never covered. Sign 3, for
// instance, is covered from x0 + 141 to x0 + 177. The hit boxes in pickPaletteAndSign use the same
// 41-pixel step and have to move with these.
void drawSignStrip() {
    const int x0 = ps().x0;
    put(x0 + 19, 88, kFrameSignStrip);
    for (int k = 1; k <= 5; ++k)
        if (!isPersonalShopSignUnlocked(k)) fillRect(packRGB(0, 0, 0), x0 + 18 + 41 * k, 88, x0 + 54 + 41 * k, 116);
}

void drawOwner() {
    const PersonalShopState& s = ps();
    const int x0 = s.x0, e = ey();
    // The border and the title text go down first and the title frame is put over them, so the
    // order of these calls decides what stays visible.
    const TextRect titleFrame{x0 + 9, e + 22, x0 + 260, e + 56};
    s_frameBox.DrawBorder(titleFrame, 0);
    panelMainText().PrintBox(x0 + 13, e + 24, 244, 35, 0, kWhite, 3, "%s", s.titleBuffer);
    put(x0, e, kFrameOwnerTitle);
    s_itemPanelButtons.Draw();
    put(x0 + 7, e + 116, kFrameRule);
    put(x0 + 7, e + 466, kFrameRule);
    for (int i = 0; i < kPersonalShopRows; ++i) {
        const int top = e + 126 + kOwnerRowPitch * i;
        // Rows from m_shopRows on show the locked frame and skip their entry. hitTestOwnerShopRow
        // stops at the same count, so a locked row can't be hovered or grabbed either.
        if (i >= s_hero.m_shopRows) {
            put(x0 + 13, top, kFrameLocked);
            continue;
        }
        put(x0 + 13, top, kFrameRow);
        if (i == s.hoverRow) put(x0 + 13, top, hoverFrame());
        if (ItemInstance* item = rowItem(i)) {
            drawItemIcon(item, x0 + 13, top, kItemCountAboveOne, 0, -1, 0);
            drawRowTexts(s.entries[i], *item, top);
        }
    }
    // Open for business, the list stands where the inventory was, so the inventory, the tab
    // contents and the options must not be drawn over it.
    if (s.open) return;
    drawInventory();
    // Tab 4 has no case here and draws nothing of its own.
    switch (s.ownerTab) {
        case 1: drawSignStrip(); break;
        case 2: put(x0 + 16, e + 93, kFramePalette); break;
        case 3: s_panelTabGroup.Draw(); break;
        default: break;
    }
    s_checkButtons.Draw();
}

// ---- The visitor's update ----

void askPurchase(int row) {
    PersonalShopState& s = ps();
    const PersonalShopEntry& e = s.entries[row];
    const ItemInstance* item = rowItem(row);
    // An empty row asks nothing and leaves rowToBuy as it was.
    if (!item) return;
    // The asked row is kept apart from selectedRow, which later presses in updateVisitor can
    // change.
    s.rowToBuy = row;
    const char* shown = buildItemName(*item, 1);
    char name[256];
    copyTextDbcs(name, shown ? shown : "", sizeof name);
    char line[512];
    // The type letters must match the arguments: a currency price goes in as an int under \"d\", a
    // gold price as ready-made text under \"s\".
    if (e.currency()) formatMessage(line, sizeof line, kTextBuyCurrencyAsk, "ds", static_cast<int>(e.price()), name);
    else formatMessage(line, sizeof line, kTextBuyAsk, "ss", amountText(e.price()), name);
    s_messageBox.open("", line, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    // Nothing is bought here. The two ids only tell the answers apart for whoever handles the
    // box's result.
    s_messageBox.setButtonIds(kAnswerPersonalShopBuy, kAnswerPersonalShopBuyNo, -1);
}

// Places the tip by the anchor that the last successful hit test left, so call it only after a hit
// on this same row.
void showItemTooltip(int row) {
    const ItemInstance* item = rowItem(row);
    if (!item) return;
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    const char* tip = s_hero.buildEquipCompare(itemDescriptionFor(*item), *item);
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, tip, 1, -1);
    // The icon number is checked against the loaded count before the image is fetched; a number
    // out of range leaves the tip without a picture. The picture is set after popupTip, on the tip
    // just made.
    if (const ItemTemplate* tpl = getItemTemplate(*item, 1); tpl && tpl->u16(kItemIconAt) < s_itemIcons.m_iCount)
        s_frameBox.setImage(s_itemIcons.GetImage16(tpl->u16(kItemIconAt)));
}

void updateVisitor() {
    PersonalShopState& s = ps();
    if (s_hoverOwner != kHoverNone) return;
    // The buttons are processed even while a request is pending, so their pressed state keeps up
    // with the mouse; only the resulting id is ignored.
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
    if (!s.requestPending) {
        if (id == kButtonBuy && s.selectedRow >= 0 && s.selectedRow < kPersonalShopRows && rowItem(s.selectedRow))
            askPurchase(s.selectedRow);
        else if (id == kButtonLeave) {
            closePersonalShop();
            // The shop has just been closed, so the hover and selection steps below must not run
            // on it.
            return;
        }
    }
    // The mouse owner is read a second time because the button handling ran since the first test.
    if (s_hoverOwner != kHoverNone) return;
    updateInventoryHover();
    const int row = hitTestVisitorShopRow(s_mousePos.x, s_mousePos.y);
    s.hoverRow = row;
    // A press outside the rows keeps the selection, which lets a press on the buy button act on
    // it. A press on an empty row selects it, and the check below clears it in the same update.
    if (s_leftPressed && row != kPersonalShopNoRow) s.selectedRow = row;
    // A selected row the purchase emptied keeps no selection (nor its band).
    if (s.selectedRow >= 0 && (s.selectedRow >= kPersonalShopRows || !rowItem(s.selectedRow))) s.selectedRow = -1;
    if (row != kPersonalShopNoRow) showItemTooltip(row);
}

// ---- The owner's update ----

void chooseTab(int tab) {
    PersonalShopState& s = ps();
    s.ownerTab = tab;
    // The two option A buttons belong to tab 3 alone. They are hidden on the other tabs, where
    // ownerButtons doesn't process their group either.
    if (tab == 3) {
        s_panelTabGroup.ShowButton(kOptionAOff);
        s_panelTabGroup.ShowButton(kOptionAOn);
    } else {
        s_panelTabGroup.HideButton(kOptionAOff);
        s_panelTabGroup.HideButton(kOptionAOn);
    }
}

// The owner is asked before leaving, while updateVisitor closes a visitor's shop at once. Only the
// yes button carries an answer id.
void askLeave() {
    s_messageBox.open("", text(kTextLeaveAsk), boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(kAnswerPersonalShopLeave, -1, -1);
}

void scheduleButtonTooltip() {
    const int index = s_itemPanelButtons.HitTest(s_mousePos.x, s_mousePos.y);
    if (index < 0) return;
    const ButtonEntry& entry = s_itemPanelButtons.m_pEntries[index];
    ButtonRect r{};
    // HitTest gives a position in m_pEntries while GetButtonRect wants the button's id, so the id
    // is taken from the entry. Buttons without a tooltip text stop here.
    if (!entry.m_pTooltip || !*entry.m_pTooltip || !s_itemPanelButtons.GetButtonRect(entry.m_iId, &r)) return;
    // The anchor is the button's box moved by the entry's own offsets and 30 further down.
    const int dx = entry.m_iOffsetX, dy = entry.m_iOffsetY + 30;
    const TextRect anchor{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, entry.m_pTooltip, 1, -1);
}

void ownerButtons() {
    PersonalShopState& s = ps();
    if (!s.open) {
        // The title box takes the keys while the shop is set up.
        s_chatEdit.Update(s_mousePos.x, s_mousePos.y, s_leftClick, 0, 1);
        // The title follows the input on every update, so the drawn title box and the sign preview
        // show each typed character. The copy is bounded by the title buffer's size.
        copyTextDbcs(s.titleBuffer, chatInputText(), sizeof s.titleBuffer);
        scheduleButtonTooltip();
    }
    // Processed even while an answer is awaited, to keep the pressed state current; the switch
    // below is what a pending request holds back.
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
    if (!s.requestPending) {
        switch (id) {
            case kButtonOpen: openPersonalShopForBusiness(); break;
            case kButtonStop: stopPersonalShopSelling(); break;
            case kButtonLeave: askLeave(); break;
            default:
                // Id 5, for example, becomes 5 - 4 + 1 = 2, the palette tab.
                if (id >= kButtonSignTab && id <= kButtonLastTab) chooseTab(id - kButtonSignTab + 1);
                break;
        }
    }
    // The options are chosen while the shop is set up; open for business they are not drawn,
    // and a press where they stood would change the own sign's look behind the server's back.
    if (!s.open) {
        // Stays -1 on the other tabs, so neither option A branch can match.
        int option = -1;
        if (s.ownerTab == 3)
            option = s_panelTabGroup.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
        // Option A has one button for on and one for off, so pressing the same one twice changes
        // nothing; option B is a single check button that flips with each click.
        if (option == kOptionAOn) s.optionA = 1;
        else if (option == kOptionAOff) s.optionA = 0;
        if (s_checkButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1) == kOptionB)
            s.optionB = !s.optionB;
    }
    // A press the option buttons held when the shop opened is no longer theirs to end.
    const bool optionHeld = !s.open && s_panelTabGroup.m_iPressedId >= 0;
    // While one of these buttons is held, the panel owns the mouse, which keeps the row tooltip,
    // row grabs and the palette from reacting until it is let go.
    if (s_itemPanelButtons.m_iPressedId >= 0 || optionHeld) s_hoverOwner = kPersonalShopHoverOwner;
    else releaseHoverOwner(kPersonalShopHoverOwner);
}

// Runs on every owner update, so a change to the title, sign, colour or options shows on the field
// object without waiting for the server.
void previewSign() {
    const PersonalShopState& s = ps();
    // With id 0xffff there is no field object to change, and masking it would wrongly address
    // number 0x3ff.
    if (s.shopId == 0xffff) return;
    // Only the low ten bits of the shop id pick the object: id 0x0C05 gives 5.
    s_fieldObjects.setTitle(s.shopId & 0x3ff, s.titleBuffer, static_cast<uint16_t>(s.chosenSign), s.chosenColour,
                            s.optionA, s.optionB);
}

// Over the inventory's grid a released row leaves the list; over another row it moves there.
void releaseGrabbedRow() {
    PersonalShopState& s = ps();
    int ix = 0, iy = 0;
    inventoryItemsOrigin(ix, iy);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // The inventory area is tested first and so wins over a row hit. Either way only a request
    // goes out; the entries are not changed here.
    if (mx >= ix + 18 && mx <= ix + 252 && my >= iy && my <= iy + 468)
        s_agent.sendPersonalShopItemDrop(static_cast<uint16_t>(s.grabbedRow), s.shopId);
    else if (s.lastHitRow != kPersonalShopNoRow)
        s_agent.sendPersonalShopItemMove(s.shopId, static_cast<uint16_t>(s.grabbedRow), static_cast<uint16_t>(s.lastHitRow));
    // Both the mouse and the grabbed row are given up whether or not a request was sent, or the
    // drag would go on with the button up.
    s_hoverOwner = kHoverNone;
    s.grabbedRow = kPersonalShopNoRow;
}

// A grab is the set-up's: once the shop is open for business (the server's answer may come
// while a row is held) it ends without a word to the server, and gives the mouse back to the
// owner's buttons. While an answer is awaited no row is taken, as no button is.
void dragRows(int hit) {
    PersonalShopState& s = ps();
    if (s.open) {
        if (s.grabbedRow != kPersonalShopNoRow) {
            s.grabbedRow = kPersonalShopNoRow;
            releaseHoverOwner(kPersonalShopGrabOwner);
        }
        return;
    }
    // Goes on only if the mouse is free for the grab, so a held button or another panel's drag
    // can't start one.
    if (!hoverOwnerAllows(kPersonalShopGrabOwner)) return;
    if (s.grabbedRow == kPersonalShopNoRow) {
        // A grab needs a fresh press on a row; moving onto a row with the button already down
        // takes nothing.
        if (hit != kPersonalShopNoRow && s_leftPressed && !s.requestPending) {
            s.grabbedRow = hit;
            s_hoverOwner = kPersonalShopGrabOwner;
        }
    } else if (!s_leftDown) {
        releaseGrabbedRow();
    }
}

void pickPaletteAndSign() {
    PersonalShopState& s = ps();
    const int mx = s_mousePos.x, my = s_mousePos.y, x0 = s.x0, e = ey();
    // This tests the held button, not a fresh press, so dragging along the palette keeps changing
    // the colour.
    if (s.ownerTab == 2 && s_leftDown && mx >= x0 + 17 && mx <= x0 - 14 + s_screenWidth / 3 && my >= e + 94 &&
        my <= e + 111) {
        const RenderTarget& rt = s_renderTarget;
        // The mouse may lie outside the render target, so its position is checked before it
        // becomes an index.
        if (rt.pixels && mx >= 0 && my >= 0 && mx < rt.width && my < rt.height) {
            // The colour is read back from the drawn picture, so the palette must have been drawn
            // at this spot. With a width of 800, the point (10, 3) is pixel 3 * 800 + 10 = 2410.
            s.chosenColour = personalShopColourFromPixel(rt.pixels[static_cast<size_t>(my) * rt.width + mx]);
            previewSign();
        }
    }
    if (s.ownerTab == 1 && s_leftPressed) {
        for (int k = 0; k <= 5; ++k) {
            // Cells are 41 apart but accept only 35 columns: sign 2 takes x0 + 100 to x0 + 134 and
            // sign 3 begins at x0 + 141. A press in between keeps the current sign.
            if (mx >= x0 + 18 + 41 * k && mx <= x0 + 52 + 41 * k && my >= 90 && my <= 116) {
                s.chosenSign = k;
                break;
            }
        }
        // Runs on each press in this tab, so a locked sign falls back to sign 0 whether it was
        // just pressed or chosen before.
        if (!isPersonalShopSignUnlocked(s.chosenSign)) s.chosenSign = 0;
    }
}

void updateOwner() {
    PersonalShopState& s = ps();
    // ownerButtons copies the input's text over the title, so a newly opened input is filled with
    // the title first; otherwise its own text would replace the title.
    if (!isChatInputOpen() && !s.open) {
        openChatInput(0, personalShopTitleLimit());
        setChatInputText(s.titleBuffer);
    }
    // Laid out on every update because opening or stopping the shop moves the frame, and the hit
    // tests below rely on x0.
    layoutPersonalShop();
    if (!s.open) {
        updateInventoryHover();
        updateInventoryItems(1);
    }
    // The buttons come before the rows, so a button that takes the mouse in this update already
    // blocks a grab.
    if (s_hoverOwner == kHoverNone || s_hoverOwner == kPersonalShopHoverOwner) ownerButtons();
    previewSign();
    const int hit = hitTestOwnerShopRow(s_mousePos.x, s_mousePos.y);
    // A held row needs dragRows even when the mouse is over no row, or a release over the
    // inventory would go unnoticed.
    if (s.grabbedRow != kPersonalShopNoRow || hit != kPersonalShopNoRow) dragRows(hit);
    // Stored after dragRows, which still needs the previous row for a release.
    s.lastHitRow = hit;
    s.hoverRow = hit;
    if (s_hoverOwner == kHoverNone && hit != kPersonalShopNoRow) showItemTooltip(hit);
    // The palette and the sign strip are the set-up's, as the options are.
    if (s_hoverOwner == kHoverNone && !s.open) pickPaletteAndSign();
}

}  // namespace

void layoutPersonalShop() {
    PersonalShopState& s = ps();
    const int w = frameW();
    // With a frame 270 wide on a screen of 800, the open shop spans 530 to 800; during set-up or
    // for a visitor it spans 260 to 530, leaving the right side to the inventory.
    if (isOpenForBusiness()) {
        s.x0 = s_screenWidth - w;
        s.x1 = s_screenWidth;
        // The buttons are placed for the side-by-side layout, so they are shifted by one frame
        // width to follow the list to the screen's edge.
        s_itemPanelButtons.SetGroupOffset(w, 0);
        s_panelRect[0] = s.x0;
        s_panelRect[2] = s_screenWidth;
    } else {
        s.x0 = s_screenWidth - 2 * w;
        s.x1 = s_screenWidth - w;
        s_itemPanelButtons.SetGroupOffset(0, 0);
        // For a visitor the panel rectangle is left untouched here.
        if (!s.visitor) {
            s_panelRect[0] = s.x0;
            s_panelRect[2] = s_screenWidth;
        }
    }
    s.y0 = ey() + s_interfaceSprite.getFrameHeight(kFrameVisitorTitle);
    s.y1 = s.y0 + s_interfaceSprite.getFrameHeight(kFrameBackground);
}

const ItemInstance* personalShopRowItem(int row) { return row >= 0 && row < kPersonalShopEntries ? rowItem(row) : nullptr; }

int hitTestOwnerShopRow(int x, int y) {
    const PersonalShopState& s = ps();
    // The hero's row count is capped so that the returned row never passes the list's end.
    const int rows = std::min<int>(s_hero.m_shopRows, kPersonalShopRows);
    for (int i = 0; i < rows; ++i) {
        // The boxes are 40 high at a pitch of 38, so neighbours overlap: row 0 ends at 166 and row
        // 1 starts at 164. The loop returns the first match, which gives the shared lines to the
        // upper row.
        const int top = ey() + 126 + kOwnerRowPitch * i, bottom = ey() + 166 + kOwnerRowPitch * i;
        if (x >= s.x0 + 13 && x <= s.x0 + 13 + frameW() && y >= top && y <= bottom) {
            anchorRow(top, bottom);
            return i;
        }
    }
    return kPersonalShopNoRow;
}

int hitTestVisitorShopRow(int x, int y) {
    const PersonalShopState& s = ps();
    for (int i = 0; i < kPersonalShopRows; ++i) {
        // Here the pitch of 44 exceeds the height of 40, so the lines y0 + 91 to y0 + 93 between
        // rows 0 and 1 hit nothing.
        const int top = s.y0 + 50 + kVisitorRowPitch * i, bottom = s.y0 + 90 + kVisitorRowPitch * i;
        if (x >= s.x0 + 13 && x <= s.x0 + 13 + frameW() && y >= top && y <= bottom) {
            anchorRow(top, bottom);
            return i;
        }
    }
    return kPersonalShopNoRow;
}

void drawPersonalShop() {
    if (s_currentPanel != kPanelPersonalShop) return;
    const PersonalShopState& s = ps();
    const uint32_t black = packRGB(0, 0, 0);
    if (s_clientConfig.translucentPanels) halfFillRect(black, s.x0 + 8, s.y0 + 6, s.x0 + 262, s.y0 + 474);
    else fillRect(black, s.x0 + 8, s.y0 + 6, s.x0 + 262, s.y0 + 474);
    // Only the backing is see-through; the frame over it is drawn whole.
    s_interfaceSprite.Put(s.x0, s.y0, kFrameBackground, 100, 100, kPlainEffect);
    if (s.visitor) drawVisitor();
    else drawOwner();
}

void updatePersonalShop() {
    // While the count popup is open both views stand still, so a click meant for the popup can't
    // also press a button or grab a row.
    if (s_currentPanel != kPanelPersonalShop || s_countPopup.isOpen()) return;
    if (ps().visitor) updateVisitor();
    else updateOwner();
}
