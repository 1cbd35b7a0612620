#include "client/field/open_panel.h"

#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/state/login_session.h"

int s_currentPanel = kPanelNone;
int32_t s_panelRect[4] = {0, 0, 0, 0};
int s_panelInputLock = 0;
PanelHooks s_panelHooks;

namespace {

void (*s_panelClose[kPanelCount])() = {};

// The order in which the close chain tests the open id. Each row runs the step registered for
// its id while that id is still the open one; most steps set the id to 0, so later rows fail.
// Ids without a row (28, 31-36, 43) end with only the common clean-up below; 16, 18, 24 and 37
// never get here (refused). Each panel registers its step when it is installed at start-up;
// an id with no step registered ends with the clean-up alone.
constexpr int kCloseChain[] = {
    1,   // inventory: leaves the id at 1, the clean-up clears it
    8,   // game menu, unless a dead hero must keep it (checked before the row runs)
    38, 39, 5, 10, 12, 13,
    2,   // the status window
    8, 14, 7, 4, 15, 25, 22, 6, 27, 29, 17, 3, 40, 41, 18, 19, 20, 21, 24, 11, 42,
    2,   // the status window again: nothing left to do when the first row closed it
    30, 44, 45,
};
constexpr int kGameMenuPanel = 8;
constexpr int kChapterScenePanel = 37, kGuildEmblemPanel = 24, kNameFormPanel = 16, kTimetablePanel = 18;
constexpr int kPersonalShopPanel = 11;
constexpr uint32_t kWhite = 0xFFFFFF;

int ask(int (*hook)()) { return hook ? hook() : 0; }

// Every hold a panel owns ends with the panel, by whichever road it ends: the close chain, a
// panel's own end (a server's close, answer or completion) and the panel state's reset (the
// map change and the way back) all pass here.
// The close chain ends them once, after the panel's own step (which ends its id itself).
bool s_inCloseChain = false;
void endHolds() {
    if (!s_inCloseChain && s_panelHooks.dropItemDrag) s_panelHooks.dropItemDrag();
}

void clearPanel() {
    s_currentPanel = kPanelNone;
    setPanelRect(0, 0, 0, 0);
    s_hoverOwner = kHoverNone;
}

// Panels that close only through their own steps or buttons, and the boss scene.
bool closeRefused() {
    if (ask(s_panelHooks.bossEventPlays)) return true;
    switch (s_currentPanel) {
    case kChapterScenePanel: case kGuildEmblemPanel: case kNameFormPanel: case kTimetablePanel: return true;
    default: break;
    }
    if (s_currentPanel == kPersonalShopPanel && ask(s_panelHooks.personalShopOwnerView)) return true;
    if (ask(s_panelHooks.storageConfirmPending)) {
        if (s_panelHooks.printSystemMessage)
            s_panelHooks.printSystemMessage(kStorageConfirmPendingMessage, kWhite);
        return true;
    }
    return false;
}

// Runs the open panel's close steps in the chain's order and lets the panel go. With
// `deadHeroKeepsMenu`, a dead hero's game menu stays (answer false) before its row runs.
// What every close shares is done here, after the panel's own step, and nowhere else: no panel
// is open, the rectangle, the mouse owner and the lock go, the list rows are emptied, and the
// item drag is dropped, since whatever it was to land on goes with the panel.
bool endOpenPanel(bool deadHeroKeepsMenu) {
    bool menuRowSeen = false;
    for (const int id : kCloseChain) {
        if (s_currentPanel != id) continue;
        if (id == kGameMenuPanel && !menuRowSeen && deadHeroKeepsMenu && deadHeroHoldsGameMenu()) return false;
        if (id == kGameMenuPanel) menuRowSeen = true;
        s_inCloseChain = true;
        if (s_panelClose[id]) s_panelClose[id]();
        s_inCloseChain = false;
    }
    clearPanel();
    s_panelInputLock = 0;
    if (s_panelHooks.resetListButtons) s_panelHooks.resetListButtons();
    endHolds();
    return true;
}

// How a close ended: what each caller tells apart in its own answer.
enum class CloseEnd { ViewHidden, Refused, Kept, NothingOpen, Closed };

// The close past the minimap's views: the refusals, the talk, the toolbar and the chain.
// `keepForTalk`: the NPC talk may keep the panel the server opened beside it; an opening, and
// the panel's own close button, close that panel all the same, through its own step, so that
// it never stays behind the new one without its close.
CloseEnd closeUnderViews(bool keepForTalk) {
    if (closeRefused()) return CloseEnd::Refused;
    if (ask(s_panelHooks.npcDialogueKeepsPanel) && keepForTalk) return CloseEnd::Kept;
    if (s_panelHooks.uncheckToolbar) s_panelHooks.uncheckToolbar();
    if (s_currentPanel == kPanelNone) return CloseEnd::NothingOpen;
    return endOpenPanel(true) ? CloseEnd::Closed : CloseEnd::Refused;
}

// The close steps. `viewEndsClose`: a hidden minimap view is the whole close (a close asked for
// by the player without naming the panel); an opening hides one and goes on to the panel.
CloseEnd runClose(bool viewEndsClose, bool keepForTalk) {
    if (ask(s_panelHooks.hideMinimapView) && viewEndsClose) return CloseEnd::ViewHidden;
    return closeUnderViews(keepForTalk);
}

}  // namespace

void registerPanelClose(int id, void (*close)()) {
    if (id > kPanelNone && id < kPanelCount) s_panelClose[id] = close;
}

int closeCurrentPanel() {
    switch (runClose(true, true)) {
    case CloseEnd::ViewHidden: case CloseEnd::Refused: case CloseEnd::Closed: return 1;
    case CloseEnd::Kept: case CloseEnd::NothingOpen: return 0;
    }
    return 0;
}

int closePanel(int id) {
    if (id <= kPanelNone || id != s_currentPanel) return 0;
    return closeUnderViews(false) == CloseEnd::Closed ? 1 : 0;
}

int openPanel(int id) {
    if (id <= kPanelNone || id >= kPanelCount) return 0;
    if (runClose(false, false) == CloseEnd::Refused) return 0;
    s_currentPanel = id;
    return 1;
}

void endPanel(int id) {
    if (id == kPanelNone || s_currentPanel != id) return;
    s_currentPanel = kPanelNone;
    endHolds();
}

int deadHeroHoldsGameMenu() { return s_pPlayerActor && s_pPlayerActor->isDead() && !s_serverKind3 ? 1 : 0; }

void resetPanelState() {
    clearPanel();
    endHolds();
}

void setPanelRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    s_panelRect[0] = x0;
    s_panelRect[1] = y0;
    s_panelRect[2] = x1;
    s_panelRect[3] = y1;
}

int isPointInPanel(int x, int y) {
    if (s_currentPanel == kPanelNone) return 0;
    return x >= s_panelRect[0] && x < s_panelRect[2] && y >= s_panelRect[1] && y < s_panelRect[3] ? 1 : 0;
}

// The scene's leave: nothing of the scene stays, so nothing may keep or refuse the close.
// Every shown minimap view goes, and the open panel ends through its own step even under the
// boss scene, the storage's confirm, the dead hero's menu or the NPC talk; the map reset and
// the way back drop the panel without its step, and a panel's own words (its open flag, its
// edit boxes) would otherwise outlive the scene.
void closePanelForLeave() {
    while (ask(s_panelHooks.hideMinimapView)) {
    }
    if (s_panelHooks.uncheckToolbar) s_panelHooks.uncheckToolbar();
    endOpenPanel(false);
}
