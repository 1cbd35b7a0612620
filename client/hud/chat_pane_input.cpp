// The chat pane's share of the in-game update: what blocks the chat, the lines under the
// mouse (their sender's menu and whisper), the recall keys, the tabs, sizes, option switch,
// wheel and scroll bar, and the box itself (opened by Enter, else handled while open).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
// a boss event scene keeps the chat away
#include "client/effects/boss_event.h"
#include "client/field/hover_state.h"
// The title box of the personal shop (panel 11)
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/click_tracker.h"
#include "client/hud/chat_input_links.h"
#include "client/hud/chat_pane.h"
#include "client/hud/count_popup.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

namespace {

constexpr int kKeyPadEnter = 0x9C;
constexpr int kMenuAbove = 40;
constexpr int kMenuFriend = 54, kMenuWhisper = 55, kMenuParty = 56;
constexpr int kTextMenuFriend = 1289;
constexpr int kNameColumn = 1;
// The panels that keep the chat away: the world map, the help window, the carrot shop
// (kCarrotShopPanel), the chapter scene, the book reader and the index book.
constexpr int kWorldMapPanel = 27, kHelpPanel = 29, kChapterScenePanel = 37, kBookReaderPanel = 38,
              kIndexBookPanel = 39;
enum : int { kSizeLarger = 0, kSizeSmaller = 1, kSizeHide = 2 };

// Parts that own the mouse or the screen while they run keep the chat away from it.
bool chatBlocked() {
    if (s_currentPanel == kChapterScenePanel || s_currentPanel == kHelpPanel || s_currentPanel == kBookReaderPanel ||
        s_currentPanel == kIndexBookPanel || s_currentPanel == kWorldMapPanel || s_currentPanel == kCarrotShopPanel)
        return true;
    if (s_bossEventPlayer.playing()) return true;
    if (s_countPopup.isOpen()) return true;
    if (s_hoverOwner == kHoverMapObject || s_hoverOwner == kHoverActorAction) return true;
    if ((s_clientConfig.flags & kOptionChatSwitch) &&
        (s_hoverOwner == kHoverGroundWalk || s_hoverOwner == kHoverGroundItem))
        return true;
    return false;
}

bool shiftHeld() { return s_keyDown[plat::kKeyLeftShift] || s_keyDown[plat::kKeyRightShift]; }

bool onTextArea(int x, int y) {
    const TextRect& r = s_chatTextRect;
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The menu's entries act on the scene's target name, as the player menu's do: the sender
// becomes that name, so a character picked elsewhere before is not the one invited.
void openSenderMenu(const char* name) {
    copyTextDbcs(s_sceneContext.targetName, name, sizeof s_sceneContext.targetName);
    s_popupMenu.Open(s_mousePos.x, s_mousePos.y - kMenuAbove);
    const int ids[3] = {kMenuFriend, kMenuWhisper, kMenuParty};
    for (int i = 0; i < 3; ++i) {
        char text[128];
        formatMessage(text, sizeof text, kTextMenuFriend + i, "s", name);
        s_popupMenu.AddItem(ids[i], text);
    }
}

// Shift over the pane: the line under the mouse lights up; another player's line offers its
// sender to a right click (the menu) and a left click (a whisper).
// The presses on a sender's line that a release over the same line clicks.
ClickTracker s_lineLeftClicks, s_lineRightClicks;

void handleLineUnderMouse(InputPoint at) {
    s_chatLog.SetHighlight(-1);
    const int line = shiftHeld() ? s_chatLog.HitTest(at.x, at.y) : -1;
    if (line >= 0) s_chatLog.SetHighlight(line);
    const char* name = line >= 0 ? s_chatLog.GetColumn(line, kNameColumn) : nullptr;
    const bool sender = name && name[0] && compareTextNoCase(name, s_hero.m_name) != 0;
    const int right = s_lineRightClicks.update(sender ? line : -1, s_rightPressed, s_rightDown);
    const int left = s_lineLeftClicks.update(sender ? line : -1, s_leftPressed, s_leftDown);
    if (right >= 0) {
        openSenderMenu(name);
    } else if (left >= 0) {
        char whisper[kChatLineSize];
        std::snprintf(whisper, sizeof whisper, "/%s ", name);
        openChatInput(0, -1);
        setChatInputText(whisper);
    }
}

void handleTabs(InputPoint at) {
    const int tab = s_chatTabs.Process(at.x, at.y, nullptr, s_leftPressed, s_leftDown, 0);
    if (tab < 0) return;
    // setChatMode keeps a shown current tab as it is, and refuses the guild tab without a
    // guild and says so in the pane: also when the guild tab is current and the guild was left.
    setChatMode(tab);
}

void handleSizes(InputPoint at) {
    const int button = s_chatSizeButtons.Process(at.x, at.y, nullptr, s_leftPressed, s_leftDown, 0);
    if (button == kSizeHide) {
        toggleChatPaneHidden();
        return;
    }
    if (button == kSizeLarger) stepChatPaneSize(1);
    if (button == kSizeSmaller) stepChatPaneSize(-1);
}

void scrollTo(int position) {
    s_chatScrollBar.SetScroll(position);
    s_chatLog.SetScroll(s_chatScrollBar.m_iPosition);
}

void handleHoverAndScrolling(InputPoint at) {
    const bool overButtons = s_chatTabs.HitTest(at.x, at.y) >= 0 || s_chatSizeButtons.HitTest(at.x, at.y) >= 0 ||
                             (isChatInputOpen() && s_chatOptionSwitch.HitTest(at.x, at.y) >= 0);
    if (overButtons && hoverOwnerAllows(kHoverChatButtons)) s_hoverOwner = kHoverChatButtons;
    else releaseHoverOwner(kHoverChatButtons);
    if (isChatPaneHidden()) return;
    if (s_wheel != 0 && onTextArea(at.x, at.y))
        scrollTo(s_chatScrollBar.m_iPosition + (s_wheel < 0 ? 1 : -1));
    if (!hoverOwnerAllows(kHoverChatScroll)) return;
    if (s_chatScrollBar.Process(at.x, at.y, nullptr, s_leftPressed, s_leftDown)) {
        s_hoverOwner = kHoverChatScroll;
        s_chatLog.SetScroll(s_chatScrollBar.m_iPosition);
    } else if (!s_leftDown) {
        releaseHoverOwner(kHoverChatScroll);
    }
}

// The pointer as the pane sees it. The open panel is drawn over the pane, so where its
// rectangle covers the pane a press, a hover or the wheel is the panel's, not the pane's
// (the drop-clean window and the costume shop stand over it); the pane sees the pointer
// nowhere there. A drag its scroll bar holds goes on wherever the pointer goes.
InputPoint paneMouse() {
    const bool dragging = s_hoverOwner == kHoverChatScroll && s_leftDown;
    if (!dragging && isPointInPanel(s_mousePos.x, s_mousePos.y)) return {-1, -1};
    return {s_mousePos.x, s_mousePos.y};
}

}  // namespace

void stepChatPaneSize(int step) {
    if (isChatPaneHidden()) toggleChatPaneHidden();
    const int size = chatPaneSize() & ~kChatPaneHiddenBit;
    chatPaneSize() = ((size + step) % kChatPaneSizes + kChatPaneSizes) % kChatPaneSizes;
    layoutChatPane(1);
}

void updateChatPane() {
    updateChatTabBlink();
    if (chatBlocked()) {
        s_closeChatInput = 1;
        return;
    }
    // A press on a menu entry (or a box's button) over the pane is no press of its lines, tabs
    // or buttons.
    const PressUnderOverlay press;
    const InputPoint at = paneMouse();
    if (!isChatPaneHidden()) handleLineUnderMouse(at);
    if (isChatInputOpen() && shiftHeld()) {
        if (s_keyPressed[plat::kKeyUp] && !chatKeyEndsComposition()) recallChatInput(1);
        if (s_keyPressed[plat::kKeyDown] && !chatKeyEndsComposition()) recallChatInput(0);
    }
    handleTabs(at);
    handleSizes(at);
    if (isChatInputOpen()) processChatOptionSwitch(at.x, at.y, s_leftPressed, s_leftDown);
    handleHoverAndScrolling(at);
    // While the personal shop's owner sets it up the box is the shop's title, not a chat line.
    if (s_panelHooks.personalShopTitleBox && s_panelHooks.personalShopTitleBox()) return;
    if (isChatInputOpen()) {
        submitChatInput();
    } else if ((s_keyPressed[plat::kKeyReturn] || s_keyPressed[kKeyPadEnter]) && !isDropCleanOpen()) {
        openChatInput(0, -1);
    }
}
