// The bar's input, once a frame and first in the panel update list.
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/hud/guide_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_keys.h"
#include "client/state/ground_items.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

namespace {

constexpr int kRestingAction = 7;
constexpr int kHelpPanel = 29;
// Under these panels the bar takes no input at all: the world map, help and the chapter
// scene (their open tests live above the HUD), and the guide window, which it asks itself.
constexpr int kInputStoppingPanels[3] = {27, kHelpPanel, 37};
// The NPC shop's list, which keeps the toolbar from opening panels like the trade does.
constexpr int kNpcShopPanel = 10;
// The toolbar buttons 25..32 open these panels.
constexpr int kToolbarPanels[8] = {2, 1, 3, 5, 4, 6, 7, 8};
// While one of these panels is open the toolbar does nothing.
constexpr int kToolbarBlockingPanels[5] = {16, 18, 19, 21, 24};
constexpr int kChatInputMargin = 20;
// The belt is equipment slots 18..22, inventory slots 118..122.
constexpr int kFirstBeltInventorySlot = 118;

int ask(int (*hook)()) { return hook ? hook() : 0; }
int currentPanel() { return s_hudBarHooks.currentPanel ? s_hudBarHooks.currentPanel() : 0; }
// The panels' open functions live above the HUD; the panel manager fills the hook at start-up.
void openPanel(int panel) {
    if (s_hudBarHooks.openPanel) s_hudBarHooks.openPanel(panel);
}

bool pointerAboveBar() { return s_mousePos.y < s_playfieldHeight; }
bool buttonCaptured() { return s_hudButtons.m_iPressedId != -1; }

// The entries that follow the hero: walk or run, rest or its end, the form switch.
void followHeroState() {
    showMoveModeEntry(s_hero.m_userData.m_wOptionFlags & 1);
    const bool resting = s_pPlayerActor && s_pPlayerActor->m_iAction == kRestingAction;
    showRestEntry(resting);
    if (s_hero.canSwitchForm() == 0) s_hudButtons.EnableButton(kHudFormSwitch);
    else s_hudButtons.DisableButton(kHudFormSwitch);
    if (s_hero.isActionReadySlow()) s_hudButtons.EnableButton(kHudRest);
    else s_hudButtons.DisableButton(kHudRest);
    s_hudButtons.SetHotKey(kHudFormSwitch, kKeyX);
    s_hudButtons.SetHotKey(resting ? kHudRestEnd : kHudRest, kKeyC);
}

bool fKeyLayout() { return s_clientConfig.flags & kConfigHudInput; }

// The panel button whose F key went down this frame, -1 when none.
int panelKeyButton() {
    const int first = fKeyLayout() ? kKeyF1 : kKeyF2;
    for (int id = kHudFirstPanelButton; id <= kHudLastPanelButton; ++id)
        if (s_keyPressed[first + id - kHudFirstPanelButton]) return id;
    return -1;
}

bool inputStopped() {
    if (ask(s_hudBarHooks.fullScreenOpen) || s_inputBlocked || isGuideWindowOpen()) return true;
    const int panel = currentPanel();
    for (int p : kInputStoppingPanels)
        if (panel == p) return true;
    return false;
}

int chooseButton(bool chatOpen) {
    if (chatOpen) {
        const int id = s_hudButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 0);
        return id != -1 ? id : panelKeyButton();
    }
    // The context menu is the shared popup menu.
    if (s_popupMenu.m_bOpen || s_keyDown[kKeyLeftCtrl] || ask(s_hudBarHooks.dropCleanFocus)) return -1;
    return s_hudButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0);
}

// A slot is used by its key, or by a click released on the pixel it was pressed on.
bool slotUseAllowed() { return s_hudButtons.m_bHotKeyFired || s_leftClick; }

bool toolbarBlocked() {
    const int panel = currentPanel();
    for (int p : kToolbarBlockingPanels)
        if (panel == p) return true;
    return panel == kNpcShopPanel || ask(s_hudBarHooks.tradeActive) != 0;
}

void useQuickSlot(int n) {
    const uint32_t now = plat::tickCount();
    // Wrap-safe form of now >= nextQuickSlotTime: the time since the last use's stamp.
    if (now - (s_hero.nextQuickSlotTime - kQuickSlotThrottleMs) < kQuickSlotThrottleMs) return;
    if (s_hero.useQuickSlot(n)) s_hero.nextQuickSlotTime = now + kQuickSlotThrottleMs;
}

void carryOut(int id) {
    if (id >= kHudFirstPanelButton && id <= kHudLastPanelButton) {
        openPanel(kToolbarPanels[id - kHudFirstPanelButton]);
        return;
    }
    if (id >= kHudFirstQuickSlot && id < kHudFirstQuickSlot + kHudQuickSlots) {
        if (slotUseAllowed()) useQuickSlot(id - kHudFirstQuickSlot);
        return;
    }
    if (id >= kHudFirstBeltSlot && id < kHudFirstBeltSlot + kHudBeltSlots) {
        if (slotUseAllowed() && !s_keyDown[kKeyLeftCtrl]) s_hero.useBeltItem(id - kHudFirstBeltSlot);
        return;
    }
    switch (id) {
    case kHudWalk:
    case kHudRun: s_hero.toggleMoveMode(); break;
    case kHudFormSwitch: s_hero.requestFormSwitch(); break;
    case kHudNextPage: turnQuickSlotPage(1); break;
    case kHudPreviousPage: turnQuickSlotPage(-1); break;
    case kHudSubAbility: s_hero.m_userData.m_wOptionFlags ^= 2; break;
    case kHudBeltRefill: s_hero.requestBeltRefill(); break;
    case kHudRest:
    case kHudRestEnd: s_hero.requestRestToggle(); break;
    default: break;
    }
}

// The belt slot the bar last named in the field's hover word (0xFFFF none): the field keeps
// no owner for that word, so the bar takes back what it wrote once the pointer has left it,
// or the world's item-on-slot use would still see the belt slot.
uint16_t s_beltSlotNamed = 0xFFFF;

}  // namespace

void forgetBeltHover() {
    if (s_beltSlotNamed != 0xFFFF && s_hoveredInventorySlot == s_beltSlotNamed) s_hoveredInventorySlot = 0xFFFF;
    s_beltSlotNamed = 0xFFFF;
}

namespace {

void takeMouse() {
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kHoverHudBar) return;
    // The drop-clean switch stands mostly above the bar's top line, over the field: a press
    // on it is the bar's, not a walk to the ground under it.
    HudRect sw;
    getDropCleanRect(&sw);
    const bool onSwitch = sw.contains(s_mousePos.x, s_mousePos.y);
    if (!buttonCaptured() && pointerAboveBar() && !onSwitch) {
        forgetBeltHover();
        const bool nearChat = ask(s_hudBarHooks.chatInputOpen) && s_mousePos.y >= s_playfieldHeight - kChatInputMargin;
        if (nearChat) {
            resetHudSelection();
            s_hoverOwner = kHoverHudBar;
        } else {
            s_hoverOwner = kHoverNone;
        }
        return;
    }
    resetHudSelection();
    s_beltSlotNamed = 0xFFFF;
    for (int n = 0; n < kHudBeltSlots; ++n)
        if (hudRects().beltSlots[n].contains(s_mousePos.x, s_mousePos.y))
            s_hoveredInventorySlot = s_beltSlotNamed = static_cast<uint16_t>(kFirstBeltInventorySlot + n);
    s_hoverOwner = kHoverHudBar;
}

}  // namespace

int updateHudInput() {
    if (!buttonCaptured() && pointerAboveBar() && s_hoverOwner == kHoverHudBar) s_hoverOwner = kHoverNone;
    if (inputStopped()) return 0;
    const bool chatOpen = ask(s_hudBarHooks.chatInputOpen) != 0;
    if (s_hudLimitedMode) {
        if (s_keyPressed[kKeyC] && !chatOpen) s_hero.requestRestToggle();
        if (s_keyPressed[kKeyF1]) openPanel(kHelpPanel);
        return 0;
    }
    if (s_hudHidden) return 0;
    followHeroState();
    buildHudTooltip();
    if (isAnyWindowOpen()) return 0;

    if (s_keyPressed[fKeyLayout() ? kKeyF9 : kKeyF1]) openPanel(kHelpPanel);
    // H opens the guide window; while it is open the bar takes no keys, and the window's
    // own close button shuts it. An H typed into the open chat is a letter of the line.
    if (s_keyPressed[kKeyH] && !chatOpen) openGuideWindow();
    bindPanelKeys();

    const int id = chooseButton(chatOpen);
    if (!chatOpen && s_leftClick) {
        HudRect sw;
        getDropCleanRect(&sw);
        if (sw.contains(s_mousePos.x, s_mousePos.y)) {
            // the switch is the ground-item list's filter
            s_groundItems.filterOn ^= 1;
        }
    }
    HudRect sw;
    getDropCleanRect(&sw);
    s_hudState.dropCleanPressed = s_leftDown && sw.contains(s_pressPos.x, s_pressPos.y) &&
                                  sw.contains(s_mousePos.x, s_mousePos.y);

    if (toolbarBlocked()) {
        for (int b = kHudFirstPanelButton; b <= kHudLastPanelButton; ++b) s_hudButtons.SetCheck(b, 0);
        if (id < kHudFirstPanelButton || id > kHudLastPanelButton) carryOut(id);
    } else {
        carryOut(id);
    }

    if (s_wheel != 0 && hudRects().pageWheel.contains(s_mousePos.x, s_mousePos.y))
        turnQuickSlotPage(s_wheel < 0 ? -1 : 1);
    takeMouse();
    return 0;
}
