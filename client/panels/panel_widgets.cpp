#include "client/panels/panel_widgets.h"

#include "client/panels/inventory_panel.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/panel_manager.h"
#include "client/panels/select_list.h"

#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"

cBUTTONGROUP s_panelCloseButton, s_panelButtons, s_itemPanelButtons, s_panelListButtons, s_panelTabGroup,
    s_checkButtons;
cSCROLLBAR s_panelScrollA, s_panelScrollB;

namespace {

constexpr int kCloseButtonHoverFrame = 27, kCloseButtonPressedFrame = 28;
constexpr int kCloseButtonId = 0;
// Vertical scroll bars: arrow up normal, hover, pressed; arrow down the same; thumb head, body
// and tail, then the three while hovered.
constexpr int kPanelScrollFrames[14] = {87, 88, 89, 0xFFFF, 90, 91, 92, 0xFFFF, 93, 94, 95, 96, 97, 98};

// The panel the close button was built for. Panels that build none leave the last one's place in
// the group; only its own panel, and only while the scene shows it, may draw it or be closed by it.
int s_closeButtonPanel = kPanelNone;

bool closeButtonShown() {
    return s_currentPanel != kPanelNone && s_currentPanel == s_closeButtonPanel && !s_fullScreenPanel;
}

}  // namespace

void buildPanelCloseButton() {
    s_panelCloseButton.Reset();
    const int x = s_screenWidth - s_interfaceSprite.getFrameWidth(kCloseButtonHoverFrame);
    s_panelCloseButton.AddButton("", kCloseButtonId, x, s_layoutOffsetY / 2, kNoFrame, kCloseButtonHoverFrame,
                                 kCloseButtonPressedFrame, kNoFrame, kNoFrame, nullptr);
    s_closeButtonPanel = s_currentPanel;
}

void drawPanelCloseButton() {
    if (closeButtonShown()) s_panelCloseButton.Draw();
}

void processPanelCloseButton() {
    if (!closeButtonShown() || s_hoverOwner != kHoverNone) return;
    if (s_panelCloseButton.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1) ==
        kCloseButtonId)
        closePanel(s_currentPanel);
}

cBUTTONGROUP s_tabButtons;

void initTabButtons() {
    if (s_tabButtons.m_pSprite == &s_interfaceSprite && s_tabButtons.m_uCapacity >= 3) return;
    s_tabButtons.Release();
    s_tabButtons.Init(&s_interfaceSprite, 3, 1, 0, 0);
}

void initPanelWidgets() {
    s_panelCloseButton.Release();
    s_panelCloseButton.Init(&s_interfaceSprite, 10, 0, 0, 0);
    s_closeButtonPanel = kPanelNone;
    s_panelButtons.Release();
    s_panelButtons.Init(&s_interfaceSprite, 20, 0, 0, 0);
    s_itemPanelButtons.Release();
    s_itemPanelButtons.Init(&s_interfaceSprite, 25, 0, 0, 0);
    s_panelListButtons.Release();
    s_panelListButtons.Init(&s_interfaceSprite, 100, 0, 0, 0);
    s_panelTabGroup.Release();
    s_panelTabGroup.Init(&s_interfaceSprite, 10, 1, 0, 0);
    s_checkButtons.Release();
    s_checkButtons.Init(&s_interfaceSprite, 20, 2, 0, 0);
    initInventoryWidgets();
    initSelectListButtons();
}

void releasePanelWidgets() {
    s_panelButtons.Release();
    s_panelListButtons.Release();
}

uint32_t listHighlightColour() { return packRGB(60, 100, 200); }

void initPanelScrollBars() {
    for (cSCROLLBAR* bar : {&s_panelScrollA, &s_panelScrollB})
        if (!bar->m_pSprite) bar->Init(&s_interfaceSprite, 0, kPanelScrollFrames);
    // The talk's own bar holds nothing past its talk, which no reset leaves shown: made afresh
    // with the pictures loaded now.
    s_talkScrollBar.Init(&s_interfaceSprite, 0, kPanelScrollFrames);
}

void resetPanelWidgets() {
    s_closeButtonPanel = kPanelNone;
    for (cBUTTONGROUP* g : {&s_panelCloseButton, &s_panelButtons, &s_itemPanelButtons, &s_panelListButtons,
                            &s_panelTabGroup, &s_checkButtons, &s_tabButtons})
        g->Release();
    for (cSCROLLBAR* bar : {&s_panelScrollA, &s_panelScrollB}) {
        bar->m_arrows.Release();
        bar->m_pSprite = nullptr;
    }
}
