/*
 * Runs a panel at the screen's right edge that keeps the hero's listable slots, a scroll position
 * and a selected row. Opening it sets up the s_panel scroll bar and buttons afresh, since those
 * live outside the panel's own state in s_panel12. Each update serves the scroll bar first, then
 * collects the slots again, then handles the buttons and the row selection. The install function
 * hooks it to the panel manager, the item-use services and the panel hooks.
 */
#include "client/panels/priced_item_list.h"

#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/messages/item_use_messages.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"

PricedItemList s_panel12;

namespace {

constexpr int kPanelFrame = 7, kTitleFrame = 18, kStripFrame = 24, kRuleFrame = 9;
constexpr int kScrollOwner = 19, kButtonsOwner = 7;
constexpr int kListButton = 1, kCloseButton = 2;
constexpr int kTextEmpty = 880, kTextList = 873, kTextClose = 677;
constexpr int kRowHeight = 40;
constexpr uint32_t kWhite = 0xFFFFFF;

// Whole rows only: a frame 478 high gives (478 - 38) / 40 = 11. The scroll bar's length takes off
// the same 38.
int visibleRows() { return (interfaceFrameHeight(kPanelFrame) - 38) / kRowHeight; }

}  // namespace

void openPricedItemList(int openingValue) {
    PricedItemList& p = s_panel12;
    // Two closes, the first of which may only hide a minimap view.
    closeCurrentPanel();
    // If the panel can't be opened, the state of the last opening stays untouched.
    if (!openPanel(kPanelPricedItemList)) return;
    p.openingValue = openingValue;
    p.selectedIndex = -1;
    p.scrollPosition = 0;
    resetPanelMarkers();
    const int w = interfaceFrameWidth(kPanelFrame), h7 = interfaceFrameHeight(kPanelFrame);
    const int ey = panelTop();
    p.x0 = s_screenWidth - w;
    p.y0 = ey + interfaceFrameHeight(kTitleFrame);
    p.x1 = s_screenWidth;
    p.y1 = p.y0 + h7;
    setPanelRect(p.x0, p.y0, p.x1, p.y1);
    s_panelButtons.Reset();
    addItemPanelButton(s_panelButtons, kListButton, kTextList, p.x0 + 130, ey + 471);
    addItemPanelButton(s_panelButtons, kCloseButton, kTextClose, p.x0 + 196, ey + 471);
    s_panelScrollA.SetPosition(p.x0 + w - 16, p.y0 + 6, h7 - 38);
    s_panelScrollA.SetScroll(0);
    buildPanelCloseButton();
}

void closePricedItemList() {
    // Gives the mouse back; otherwise a scroll drag or button press cut short by closing would
    // keep it held.
    s_hoverOwner = kHoverNone;
    endPanel(kPanelPricedItemList);
    setPanelRect(0, 0, 0, 0);
}

int isPricedItemListOpen() { return s_currentPanel == kPanelPricedItemList ? 1 : 0; }

void drawPricedItemList() {
    if (!isPricedItemListOpen()) return;
    const PricedItemList& p = s_panel12;
    const int ey = panelTop();
    drawPanelBacking(p.x0 + 8, p.y0 + 6, p.x0 + 262, p.y0 + 474);
    s_interfaceSprite.Put(p.x0, ey, kStripFrame);
    s_interfaceSprite.Put(p.x0, p.y0, kPanelFrame);
    s_panelScrollA.SetRange(p.listCount, visibleRows());
    if (p.listCount == 0) panelMainText().PrintClip(p.x0 + 12, p.y0 + 20, 244, 100, 0, kWhite, "%s", panelText(kTextEmpty));
    // The bar appears only when the list has more rows than fit.
    if (p.listCount > visibleRows()) s_panelScrollA.Draw();
    s_interfaceSprite.Put(p.x0 + 7, ey + 463, kRuleFrame);
    s_panelButtons.Draw();
}

void updatePricedItemList() {
    if (!isPricedItemListOpen()) return;
    PricedItemList& p = s_panel12;
    if (s_hoverOwner == kHoverNone || s_hoverOwner == kScrollOwner) {
        const int before = s_panelScrollA.m_iPosition;
        s_panelScrollA.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
        // Any movement or hold of the bar claims the mouse and ends the update, so a drag that
        // strays over the rows selects nothing.
        if (s_panelScrollA.m_iPosition != before || s_panelScrollA.m_bDragging || s_panelScrollA.m_bArrowHeld) {
            s_hoverOwner = kScrollOwner;
            return;
        }
        // The bar is idle again, so its claim ends and the rest of this update can run.
        if (s_hoverOwner == kScrollOwner) s_hoverOwner = kHoverNone;
    }
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kScrollOwner && s_hoverOwner != kButtonsOwner) return;
    // Collected on every update, so changes in the hero's items reach the count before the scroll
    // range and the row test use it.
    s_hero.collectListableSlots(p.list, &p.listCount);
    const int clicked = processItemPanelButtons(s_panelButtons);
    // Button 1 acts only on a selected row of the list, which is never filled: it does nothing.
    if (clicked == kCloseButton) {
        closePricedItemList();
        return;
    }
    s_panelScrollA.SetRange(p.listCount, visibleRows());
    p.scrollPosition = s_panelScrollA.m_iPosition;
    // A press that counts first clears the selection, so pressing beside the rows or below the
    // last one deselects. The capture test leaves presses held by a button out of this.
    if (s_leftPressed && s_buttonCapture == 0) {
        p.selectedIndex = -1;
        for (int i = 0; i < visibleRows(); ++i) {
            // Scrolled to 3, the second visible line (i = 1) is row 4, with its top at y0 + 47.
            const int row = p.scrollPosition + i;
            const int top = p.y0 + 7 + i * kRowHeight;
            if (row < p.listCount && mouseIn(p.x0 + 8, top, p.x0 + 249, top + kRowHeight)) p.selectedIndex = row;
        }
    }
}

void installPricedItemList() {
    registerPanel(kPanelPricedItemList,
                  {nullptr, closePricedItemList, drawPricedItemList, updatePricedItemList, isPricedItemListOpen});
    s_itemUseServices.openPricedItemList = [](int value) { openPricedItemList(value); };
    // The item result closes the list only: any other open panel is not its to close.
    s_panelHooks.closePricedItemList = [] {
        if (isPricedItemListOpen()) closePricedItemList();
    };
}

void resetPricedItemList() { s_panel12 = PricedItemList{}; }
