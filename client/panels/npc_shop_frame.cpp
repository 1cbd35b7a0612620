// Panel 10's frame: the list drawn beside the inventory (or alone in the post shop), its
// scroll bar, row selection, the quantity buttons and the buy button.
#include <algorithm>
#include <cstdio>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// The background and title frames repeat the numbers in npc_shop.cpp, which measures the panel by
// them. Change both places together, or the buttons and mouse areas no longer fit the picture.
constexpr int kBackgroundFrame = 7, kTitleFrame = 18, kRowFrame = 71, kRuleFrame = 9;
constexpr int kPlainEffect = 7;
constexpr uint32_t kWhite = 0xFFFFFF;
// These must match the ids layoutNpcShop gives its buttons; an unknown id is ignored in
// processButtons.
constexpr int kButtonBuy = 1, kButtonMore = 10, kButtonLess = 11;
constexpr int kKeyLeftShift = 0x2A, kKeyLeftCtrl = 0x1D;
constexpr int kButtonHoverOwner = 7;  // the item panel buttons hold the mouse
constexpr uint16_t kTemplateLevelFlag = 0x200;
constexpr int kItemIconOffset = 146;  // the template's icon index
enum : int {
    kTextChooseRow = 153,
    kTextPriceLabel = 154,
    kTextCountOfSlots = 1823,
    kTextCurrencyPrice = 1560,
    kTextSecondCurrency = 1902,
};

int titleY() { return s_layoutOffsetY / 2; }
// Counts whole rows only: a background 478 high leaves 440 pixels, which is 11 rows of 40. A frame
// shorter than 38 gives 0 instead of a negative count.
int visibleRows() { return std::max(0, (s_interfaceSprite.getFrameHeight(kBackgroundFrame) - 38) / kNpcShopRowPitch); }
// The formatting service may be absent or return null; the empty string keeps a null from reaching
// a %s.
const char* amountText(int64_t v) {
    const char* a = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(v) : nullptr;
    return a ? a : "";
}
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// Takes a place on screen, not a list row. With the list scrolled by 10, row 12 is index 2 and
// starts at y0 + 87.
int rowTop(int visibleIndex) { return s_npcShop.y0 + 7 + kNpcShopRowPitch * visibleIndex; }

// Shows the price from npcShopRowPrice, which may be the formula's and differ from the row's own.
// Without a currency item it is one line of text; with one, the item's icon comes before the
// amount.
void drawRowPrice(const ItemInstance& item, int row, int x, int y) {
    const NpcShop& s = s_npcShop;
    cTEXT& t = panelMainText();
    const uint32_t price = npcShopRowPrice(row);
    if (s.currencyTemplate == 0xffff) {
        if (s.secondCurrency) t.Print(x, y, kWhite, "%s <c:LTYELLOW>%s<n>", text(kTextSecondCurrency), amountText(price));
        else t.Print(x, y, kWhite, "%s <c:LTYELLOW>%s<n> G", text(kTextPriceLabel), amountText(price));
        return;
    }
    // A temporary item, made only to reach the currency's template for its icon and name.
    ItemInstance currency;
    makeItemInstance(currency, s.currencyTemplate, 1, 0);
    const ItemTemplate* tpl = getItemTemplate(currency, 0);
    // An icon index past the loaded set is skipped, and the price text is still printed.
    if (tpl && tpl->u16(kItemIconOffset) < s_itemIcons.m_iCount) s_itemIcons.PutScaled(tpl->u16(kItemIconOffset), x - 1, y, 35);
    char priceText[128];
    // The table guards this text to one whole number.
    formatMessage(priceText, sizeof priceText, kTextCurrencyPrice, "d", heldInt(price));
    const int level = getItemLevel(item);
    if (tpl && (tpl->u16(kTplLevelCapBits) & kTemplateLevelFlag) && level)
        t.Print(x + 20, y, kWhite, "%s<c:LTGREEN>Lv %d<n>] <c:LTYELLOW>%s<n>", tpl->name(), level, priceText);
    else t.Print(x + 20, y, kWhite, "<c:LTYELLOW>%s<n>", priceText);
}

void drawRow(int row, int visibleIndex) {
    const NpcShop& s = s_npcShop;
    ItemInstance& item = s_npcShopList.rows[row];
    int top = rowTop(visibleIndex);
    if (row == s.selectedRow) {
        fillRect(packRGB(0, 100, 200), s.x0 + 8, top, s.x0 + 249, top + 38);
        // Moved after the highlight is filled, so the bar stays on the row grid while the contents
        // rise by one pixel. With y0 at 100 the first row's bar starts at 107 and its icon at 109
        // instead of 110.
        top -= 1;
    }
    s_interfaceSprite.Put(s.x0 + 13, top + 3, kRowFrame, 100, 100, kPlainEffect);
    const ItemTemplate* tpl = drawItemIcon(&item, s.x0 + 13, top + 3, 1, 0, -1, 0);
    cTEXT& t = panelMainText();
    const uint32_t colour = getItemNameColor(item);
    const int level = getItemLevel(item);
    const char* name = tpl ? tpl->name() : "";
    // The level is added only when the template carries the flag and the item's level is not 0.
    // Without a template the name is empty and the plain form is used.
    if (tpl && (tpl->u16(kTplLevelCapBits) & kTemplateLevelFlag) && level)
        t.Print(s.x0 + 52, top + 4, colour, "%s<c:LTGREEN>Lv %d<n>]", name, level);
    else t.Print(s.x0 + 52, top + 4, colour, "%s", name);
    // A view-only shop shows names and icons but no prices.
    if (!s.viewOnly) drawRowPrice(item, row, s.x0 + 52, top + 20);
}

}  // namespace

// Paints back to front: inventory, dark fill, frames, rows, scroll bar, then the bottom line. It
// relies on the positions set by layoutNpcShop and the scroll kept by updateNpcShop, and it also
// corrects the quantity, so it is not a pure drawing step.
void drawNpcShop() {
    NpcShop& s = s_npcShop;
    if (s_npcShopList.rowCount == 0) return;
    if (s.mode != kNpcShopModePost) drawInventory();
    const int ey = titleY();
    const uint32_t black = packRGB(0, 0, 0);
    // Filled before the frame sprites go down, since a later fill would cover them.
    if (s_clientConfig.translucentPanels) halfFillRect(black, s.x0 + 8, s.y0 + 6, s.x0 + 262, s.y0 + 474);
    else fillRect(black, s.x0 + 8, s.y0 + 6, s.x0 + 262, s.y0 + 474);
    s_interfaceSprite.Put(s.x0, ey, kTitleFrame, 100, 100, kPlainEffect);
    s_interfaceSprite.Put(s.x0, s.y0, kBackgroundFrame, 100, 100, kPlainEffect);
    const int visible = visibleRows();
    s_panelScrollB.SetRange(s_npcShopList.rowCount, visible);
    for (int i = 0; i < visible; ++i) {
        const int row = s.scroll + i;
        // The scroll may stand as far down as the last row, so the list can end before the visible
        // places do.
        if (row >= s_npcShopList.rowCount) break;
        drawRow(row, i);
    }
    if (s_npcShopList.rowCount > visible) s_panelScrollB.Draw();
    s_interfaceSprite.Put(s.x0 + 7, ey + 463, kRuleFrame, 100, 100, kPlainEffect);
    if (!s.viewOnly) {
        cTEXT& t = panelMainText();
        // The buttons are drawn only with a row selected, and updateNpcShop works them under the
        // same condition, so a button that is not seen cannot be pressed.
        if (s.selectedRow < 0) {
            t.Print(s.x0 + 12, s.y1 - 24, kWhite, "%s", text(kTextChooseRow));
        } else {
            const int freeSlots = s_hero.getFreeSlotCount();
            // Repeated at each drawing because the free slots can change while the shop is open: a
            // quantity of 20 drops to 3 when three slots are left. With none left it stays 1 and
            // the line reads 1/0.
            s.quantity = std::clamp(s.quantity, 1, std::max(freeSlots, 1));
            if (s.mode != kNpcShopModePost)
                t.Print(s.x0 + 36, s.y1 - 24, kWhite, "%s <c:LTGREEN>%d<n>/%d", text(kTextCountOfSlots), s.quantity,
                        freeSlots);
            s_itemPanelButtons.Draw();
        }
    }
    // The close button comes after the panel and the system log (drawPanelsOverCurrent).
}

namespace {

// Settles s.scroll and the hover owner for this frame; the row search and the later owner tests in
// updateNpcShop build on both.
void updateScroll() {
    NpcShop& s = s_npcShop;
    const int visible = visibleRows();
    s_panelScrollB.SetRange(s_npcShopList.rowCount, visible);
    if (s_npcShopList.rowCount > visible && hoverOwnerAllows(kNpcShopHoverOwner)) {
        s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
        // Dragging or holding an arrow claims the mouse. Letting go gives it up only if the bar
        // held it, so an owner set elsewhere is not wiped.
        s_hoverOwner = s_panelScrollB.m_bDragging || s_panelScrollB.m_bArrowHeld ? kNpcShopHoverOwner
                       : s_hoverOwner == kNpcShopHoverOwner ? kHoverNone
                                                            : s_hoverOwner;
    }
    const bool inside = s_mousePos.x >= s.x0 && s_mousePos.x <= s.x1 && s_mousePos.y >= s.y0 && s_mousePos.y <= s.y1;
    // One row for each call, however large the wheel value is; a positive value moves towards the
    // top.
    if (inside && s_wheel) s_panelScrollB.SetScroll(s_panelScrollB.m_iPosition + (s_wheel > 0 ? -1 : 1));
    // Held to the list, so adding a visible index never gives a negative row. The upper limit is
    // the last row, not the last full page.
    s.scroll = std::clamp(s_panelScrollB.m_iPosition, 0, std::max(0, s_npcShopList.rowCount - 1));
}

// Called only with a row selected in a shop that sells. The result of the purchase is dropped
// here, since buyFromNpcShop logs a lack of money or space itself.
void processButtons() {
    NpcShop& s = s_npcShop;
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    const int freeSlots = s_hero.getFreeSlotCount();
    const int shift = s_keyDown[kKeyLeftShift] ? 1 : 0, ctrl = s_keyDown[kKeyLeftCtrl] ? 1 : 0;
    switch (id) {
        case kButtonBuy: buyFromNpcShop(); break;
        case kButtonMore: s.quantity = stepNpcShopQuantity(s.quantity, 1, shift, ctrl, freeSlots); break;
        case kButtonLess: s.quantity = stepNpcShopQuantity(s.quantity, 0, shift, ctrl, freeSlots); break;
        default: break;
    }
}

// Returns a list row, with the scroll added, or -1 beside the rows and on an empty place below the
// last one.
int rowUnderMouse() {
    const NpcShop& s = s_npcShop;
    if (s_mousePos.x < s.x0 + 8 || s_mousePos.x > s.x0 + 249) return -1;
    const int visible = visibleRows();
    for (int i = 0; i < visible; ++i) {
        // Each band is 42 high on a pitch of 40, so neighbours overlap by two pixels and the upper
        // row wins. With y0 at 100 the first band covers 104 to 145 and the second starts at 144,
        // so 145 still picks the first.
        const int top = rowTop(i) - 3;
        if (s_mousePos.y >= top && s_mousePos.y < top + 42) {
            const int row = s.scroll + i;
            return row < s_npcShopList.rowCount ? row : -1;
        }
    }
    return -1;
}

void updateRows() {
    NpcShop& s = s_npcShop;
    const int row = rowUnderMouse();
    if (row >= 0) {
        // The scroll is taken off again because rowTop wants the place on screen. The anchor
        // repeats the band rowUnderMouse tested, so the tip belongs to the area that triggered it.
        const int top = rowTop(row - s.scroll) - 3;
        const TextRect anchor{s.x0 + 8, top, s.x0 + 249, top + 42};
        const ItemInstance& item = s_npcShopList.rows[row];
        const char* description = itemDescriptionFor(item);
        // The tip hangs below the row from its left end, and lasts while the mouse is on the row.
        s_frameBox.popupTip(&anchor, anchor.left, anchor.bottom, &panelMainText(), kWhite,
                            s_hero.buildEquipCompare(description, item), 0, -1);
    }
    // A view-only shop selects nothing. Elsewhere a press picks the row under the mouse, and
    // one over no row (outside the list too) drops the selection; the scroll bar keeps it.
    if (s_leftPressed && s_buttonCapture == 0 && !s.viewOnly) {
        const bool onBar = s_npcShopList.rowCount > visibleRows() && s_mousePos.x >= s.x1 - 16 &&
                           s_mousePos.x <= s.x1 && s_mousePos.y >= s.y0 && s_mousePos.y <= s.y1;
        // Pressing the selected row again keeps its quantity; another row starts again at 1. A row
        // of -1 passes through here too, and that is how the selection is dropped.
        if (row != s.selectedRow && !onBar) {
            s.selectedRow = row;
            s.quantity = 1;
        }
    }
}

}  // namespace

// The order matters: the scroll comes first because it can claim the mouse and shift the rows,
// then the inventory, the buttons and finally the rows. Each later step runs only if the hover
// owner still allows it.
void updateNpcShop() {
    NpcShop& s = s_npcShop;
    // Rows left by a panel dropped without its close (a map change, the inventory opened again
    // by an item result) are no shop: an unseen one would take the mouse and buy.
    if (!isNpcShopOpen() || s_npcShopList.rowCount == 0) return;
    updateScroll();
    if (s.mode != kNpcShopModePost) updateInventoryHover();
    // Item handling runs only in an NPC's shop, the one mode in which sellToNpcShop accepts
    // anything; the template list gets the inventory's hover alone.
    if (s.mode == kNpcShopModeNpc) updateInventoryItems(1);
    // The buttons' own hold is accepted as well as a free mouse, so a press that began on a button
    // can be followed to its release.
    if ((s_hoverOwner == kHoverNone || s_hoverOwner == kButtonHoverOwner) && s.selectedRow >= 0 && !s.viewOnly)
        processButtons();
    // The owner is tested again because the steps above may have changed it; a held mouse neither
    // shows a tip nor moves the selection.
    if (s_hoverOwner == kHoverNone) updateRows();
}
