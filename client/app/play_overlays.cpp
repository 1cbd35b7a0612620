#include "client/app/play_overlays.h"

#include "client/app/popup_menu.h"
#include "client/hud/chat_input.h"
#include "client/hud/count_popup.h"
#include "client/hud/drop_clean_window.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/npc_dialog.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"

namespace {

bool pointerIn(const int r[4]) {
    return s_mousePos.x >= r[0] && s_mousePos.x < r[2] && s_mousePos.y >= r[1] && s_mousePos.y < r[3];
}

// The box and the menu take every press: an answer or an entry, else the close.
int boxTakes() { return s_messageBox.m_bActive ? 1 : 0; }
int menuTakes() { return isPopupMenuOpen(); }
// The count popup is modal.
int countPopupTakes() { return s_countPopup.isOpen(); }
// An open list takes every click: an entry selects, anywhere else closes it.
int dropDownTakes() {
    const DropCleanWindow& w = s_dropCleanWindow;
    return isDropCleanWindowOpen() && (w.profileList.m_bOpen || w.categoryList.m_bOpen) ? 1 : 0;
}
// The search results: the shop's suggestions under its search box, the drop-clean window's
// results over its rows.
int searchResultsTake() {
    if (isCarrotShopOpen() && s_carrotShop.dropDownShown && pointerIn(s_carrotShop.dropDownRect)) return 1;
    const DropCleanWindow& w = s_dropCleanWindow;
    if (!isDropCleanWindowOpen() || !w.resultsShown || w.resultCount <= 0) return 0;
    const int r[4] = {w.x, w.y, w.x + w.width, w.y + w.height};
    return pointerIn(r) ? 1 : 0;
}

// The overlay holding the press, and whether its release frame has been run.
int s_holder = -1;
bool s_released = false;
// The popup menu was open at the frame's top: its keys are its own this frame.
bool s_menuHoldsKeys = false;

}  // namespace

const PlayOverlay kPlayOverlays[] = {
    {"message box", kStepMessageBox, boxTakes},
    {"popup menu", kStepPopupMenu, menuTakes},
    {"count popup", kStepPanels, countPopupTakes},
    {"drop-down list", kStepPanels, dropDownTakes},
    {"search results", kStepPanels, searchResultsTake},
    {"NPC talk", kStepNpcTalk, isNpcDialogUnderMouse},
    {"chat line", kStepChatLine, isChatInputUnderMouse},
};
const int kPlayOverlayCount = static_cast<int>(sizeof kPlayOverlays / sizeof kPlayOverlays[0]);

void takeFramePress() {
    if (s_released) {
        s_holder = -1;
        s_released = false;
    }
    if (s_leftPressed || s_rightPressed) {
        s_holder = -1;
        for (int i = 0; i < kPlayOverlayCount && s_holder < 0; ++i)
            if (kPlayOverlays[i].takesPress()) s_holder = i;
    }
    // The frame the buttons are let go is still the holder's: its release is no click elsewhere.
    if (s_holder >= 0 && !s_leftDown && !s_rightDown) s_released = true;
    // The chat line's step runs before the menu's and the game keys after it: Return would
    // also open the line and Escape also close a panel or open the game menu.
    s_menuHoldsKeys = menuTakes() && !boxTakes();
}

int framePressOverlay() { return s_holder; }

bool PlayStepInput::heldByAnother(int step) { return s_holder >= 0 && kPlayOverlays[s_holder].step != step; }

PlayStepInput::PlayStepInput(int step)
    : buttons_(heldByAnother(step)), keysWithheld_(s_menuHoldsKeys && step != kStepPopupMenu) {
    if (!keysWithheld_) return;
    for (size_t i = 0; i < std::size(kPopupMenuKeys); ++i) {
        savedKeys_[i] = s_keyPressed[kPopupMenuKeys[i]];
        s_keyPressed[kPopupMenuKeys[i]] = 0;
    }
}

PlayStepInput::~PlayStepInput() {
    if (!keysWithheld_) return;
    for (size_t i = 0; i < std::size(kPopupMenuKeys); ++i) s_keyPressed[kPopupMenuKeys[i]] = savedKeys_[i];
}

void resetPlayOverlays() {
    s_holder = -1;
    s_released = false;
    s_menuHoldsKeys = false;
}
