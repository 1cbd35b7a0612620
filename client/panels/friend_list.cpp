// Panel 7, the friend list: rows, drawing, input, buttons and the pop-up of group moves.
#include "client/panels/friend_list.h"

#include <cstdio>
#include <cstring>

#include "client/data/body_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor_set.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/panel_chat_line.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/party_gauges.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"

// The scroll position in m_savedScroll survives closing, while the selection is dropped at each
// opening. The hover fields hold what hitTestRows found in the latest update, and drawing and
// clicks read them from here.
FriendListWindow s_friendList;

namespace {

constexpr int kFrameBody = 7, kFrameTop = 15, kFrameFoot = 9;
constexpr int kFrameButton = 0, kFrameButtonHover = 1, kFrameButtonOff = 2;
constexpr int kFrameGroupOpen = 117, kFrameGroupShut = 116;
constexpr int kHudFriendButton = 31;
// Values for s_hoverOwner. While one part of the panel holds the mouse, its number stands there,
// and updateFriendList selects or folds nothing until kHoverNone is back.
constexpr int kOwnerScroll = 19, kOwnerButtons = 26, kOwnerPanel = 7;
constexpr int kButtonAdd = 0, kButtonRemove = 1, kButtonAsk = 2, kButtonWhisper = 3;
constexpr uint32_t kWhite = 0xFFFFFF, kGroupHover = 0xB4FF, kSelected = 0xFFFF, kHovered = 0xBC00, kPlain = 0xC8C8C8;
// In a friend's flags, bit 0 is the online mark, bits 1 to 4 the group and bits 5 to 12 the job.
// Flags of 0xA7 read as online, group 3, job 5.
constexpr uint16_t kOnlineBit = 1, kGroupBits = 0x1e;
// One header per group plus one row per friend entry. That is enough with every group open, since
// the flags name a single group and so give a friend at most one row.
constexpr int kMaxRows = kFriendGroupCount + kFriendEntries;

enum : int {
    kTextAddButton = 380, kTextRemoveButton = 381, kTextAskButton = 382, kTextWhisperButton = 391,
    kTextRemoveAsk = 389, kTextAddCommandTail = 1041, kTextAddCommand = 1042, kTextMoveToGroup = 1386,
    kTextRenameGroup = 1387,
};

int w7() { return s_interfaceSprite.getFrameWidth(kFrameBody); }
int h7() { return s_interfaceSprite.getFrameHeight(kFrameBody); }
int h15() { return s_interfaceSprite.getFrameHeight(kFrameTop); }
int topY() { return s_layoutOffsetY / 2; }

// Four bits give 0 to 15, but the list walks groups 0 to 9. A friend whose flags hold 10 or more
// matches no group in collectFriendRows and gets no row.
int groupOf(uint16_t flags) { return (flags & kGroupBits) >> 1; }
int jobOf(uint16_t flags) { return (flags >> 5) & 0xff; }

bool groupOpen(int g) { return s_hero.m_userData.m_bGroupOpen[g] != 0; }

// Filled by refreshFriendList and read by drawing, hit-testing and the pop-up. After a change to
// the friends or to a group's open state it must be refreshed, or the old rows stay in view.
FriendRow s_rows[kMaxRows];
int s_rowCount = 0;
// The pop-up comes with a right click: the release over the row the press began on.
ClickTracker s_rightClicks;

void setPanelRectFromFrames() {
    setPanelRect(s_friendList.m_x, topY(), s_screenWidth, s_friendList.m_y + h7());
}

// Lays the buttons from right to left, whisper first, each one its own width plus 2 pixels further
// left. With a body 270 wide and buttons 50 wide they stand at m_x + 214, 162, 110 and 58. Needs
// m_x and m_y set; refreshFriendList has to follow, as it enables or disables these buttons by id.
void buildButtons() {
    FriendListWindow& w = s_friendList;
    s_panelButtons.Reset();
    const int bw = s_interfaceSprite.getFrameWidth(kFrameButton), bh = s_interfaceSprite.getFrameHeight(kFrameButton);
    int x = w.m_x + w7() - bw - 6;
    const int y = w.m_y + h7() - bh - 9;
    const struct {
        int id, text;
    } row[] = {{kButtonWhisper, kTextWhisperButton}, {kButtonAsk, kTextAskButton}, {kButtonRemove, kTextRemoveButton},
               {kButtonAdd, kTextAddButton}};
    for (const auto& b : row) {
        s_panelButtons.AddButton(messageText(b.text), b.id, x, y, kFrameButton, kFrameButtonHover, kFrameButtonHover,
                                 kNoFrame, kFrameButtonOff, nullptr);
        x -= bw + 2;
    }
}

// The job comes from 8 bits and can lie past the icon table. Width 0 then lets the name move left
// into the gap.
int iconWidth(int job) {
    if (job >= kJobIconCount) return 0;
    return setSprite(s_jobIconSprites[job]).getFrameWidth(0);
}

// Calls f(row, y) for each row shown, from the scroll position for the visible rows.
template <typename F>
void forShownRows(F f) {
    const FriendListWindow& w = s_friendList;
    const int first = s_panelScrollA.m_iPosition;
    int y = w.m_y + 8;
    // The upper bound is inclusive, so up to m_visibleRows + 1 rows are passed on. Drawing and
    // hit-testing both use this loop, which keeps a row's hit box on the row as drawn.
    for (int r = first; r < s_rowCount && r <= first + w.m_visibleRows; ++r, y += kFriendRowPitch) f(s_rows[r], y);
}

// A friend row gets one item for each other group, with id 1000 plus the group, so a move to group
// 3 is 1003. A header gets the rename item. The right click also changes the selection: to the
// friend, or to none for a header.
void openPopup(const FriendRow& row) {
    FriendListWindow& w = s_friendList;
    w.m_selectedFriend = row.friendIndex;
    w.m_popupGroup = row.group;
    const FriendEntry* f = row.friendIndex != kNoFriend ? s_hero.getFriend(row.friendIndex) : nullptr;
    // A header leaves the friend name empty, and the copy into targetName below empties that too,
    // so no earlier friend's name is left for the pop-up's action.
    copyTextDbcs(w.m_popupFriendName, f ? f->m_szName : "", sizeof w.m_popupFriendName);
    copyTextDbcs(w.m_popupGroupName, s_hero.m_userData.m_szGroupNames[row.group], sizeof w.m_popupGroupName);
    // The pop-up's actions take the name the scene keeps for them.
    copyTextDbcs(s_sceneContext.targetName, w.m_popupFriendName, sizeof s_sceneContext.targetName);
    s_popupMenu.Close();
    s_popupMenu.Open(s_mousePos.x, s_mousePos.y);
    if (f) {
        char text[128];
        for (int g = 0; g < kFriendGroupCount; ++g) {
            if (g == row.group) continue;
            formatMessage(text, sizeof text, kTextMoveToGroup, "s", s_hero.m_userData.m_szGroupNames[g]);
            s_popupMenu.AddItem(kPopupFriendMoveBase + g, text);
        }
    } else {
        s_popupMenu.AddItem(kPopupFriendGroupRename, messageText(kTextRenameGroup));
    }
    // Claiming the mouse for the panel keeps a left press on the menu from selecting or folding
    // the row beneath it in updateFriendList.
    if (s_popupMenu.m_iCount > 0) s_hoverOwner = kOwnerPanel;
}

void runButton(int id) {
    FriendListWindow& w = s_friendList;
    const char* selected = w.m_selectedFriend != kNoFriend ? s_hero.getFriendName(w.m_selectedFriend) : nullptr;
    switch (id) {
        case kButtonAdd:
            // The scene sends the invitation for the character clicked next (or says it is a
            // friend already); the list hides until then.
            setPendingTargetAction(pendingTargetAction() | kTargetFriend);
            // With an empty rectangle the hidden list no longer counts as panel area while the
            // player picks a character. The first update after the pick sets the real rectangle
            // again.
            setPanelRect(0, 0, 0, 0);
            s_hoverOwner = kHoverPanelPick;
            break;
        case kButtonRemove:
            // With nobody selected the button puts the add command in the chat line instead. That
            // is why refreshFriendList leaves it out when it disables ask and whisper for an empty
            // list.
            if (!selected) {
                char line[128];
                const char* command = messageText(kTextAddCommand);
                const char* tail = messageText(kTextAddCommandTail);
                if (!command) command = "";
                std::snprintf(line, sizeof line, "@%s %s", command, tail ? tail : "");
                // The command word and its blank are selected, as the party window's notice line.
                putPanelChatLine(line, 1, 2 + static_cast<int>(std::strlen(command)));
                break;
            }
            // The answer is a bare id, so the name has to wait in targetName until the question is
            // answered. Nothing is removed here.
            copyTextDbcs(s_sceneContext.targetName, selected, sizeof s_sceneContext.targetName);
            openQuestionBox("", fieldText(kTextRemoveAsk, "s", selected), kAnswerFriendRemove);
            s_messageBox.setButtonIds(kAnswerFriendRemove, kAnswerFriendKeep, -1);
            break;
        case kButtonAsk:
            if (selected) s_agent.sendFriendListRequest(selected);
            break;
        case kButtonWhisper:
            if (!selected) break;
            openChatInput(1, -1);
            {
                char line[64];
                std::snprintf(line, sizeof line, "/%s ", selected);
                setChatInputText(line);
            }
            break;
        default: break;
    }
}

// Hit boxes of neighbouring rows overlap: a header at y 100 takes 98 to 118, and the next row, at
// 119, starts at 117. There a header and a friend can both be set, and rowUnderMouse and the left
// click let the friend win. Between two friends the lower one wins, being tested later. The right
// limit stays clear of the scroll bar.
void hitTestRows() {
    FriendListWindow& w = s_friendList;
    w.m_hoverFriend = w.m_hoverGroup = kNoFriend;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    forShownRows([&](const FriendRow& row, int y) {
        if (row.friendIndex == kNoFriend) {
            if (mx >= w.m_x + 10 && mx <= w.m_x + w7() - 35 && my >= y - 2 && my <= y + 18) w.m_hoverGroup = row.group;
        } else if (mx >= w.m_x + 26 && mx <= w.m_x + w7() - 35 && my >= y - 2 && my < y + 18) {
            w.m_hoverFriend = row.friendIndex;
        }
    });
}

// The index in s_rows of the row under the mouse, -1 none.
int rowUnderMouse() {
    const FriendListWindow& w = s_friendList;
    // Searches by friend or group and not by position, so the index is right even when a click in
    // the same update has folded a group and rebuilt s_rows.
    for (int r = 0; r < s_rowCount; ++r) {
        const FriendRow& row = s_rows[r];
        if (row.friendIndex == kNoFriend ? row.group == w.m_hoverGroup && w.m_hoverFriend == kNoFriend
                                         : row.friendIndex == w.m_hoverFriend)
            return r;
    }
    return -1;
}

}  // namespace

// Scans the whole friend table once per open group, so friends keep their table order within a
// group. With group 0 empty, group 1 open with friends 2 and 5, and group 2 shut with one friend,
// the rows are header 1, friend 2, friend 5, header 2, and 4 is returned.
int collectFriendRows(FriendRow* out, int max) {
    int n = 0;
    for (int g = 0; g < kFriendGroupCount && n < max; ++g) {
        int total = 0, online = 0;
        s_hero.countFriendsInGroup(g, &total, &online);
        if (total == 0) continue;
        out[n++] = {g, kNoFriend};
        if (!groupOpen(g)) continue;
        for (int i = 0; i < kFriendEntries && n < max; ++i) {
            const FriendEntry* f = s_hero.getFriend(i);
            if (f && groupOf(f->m_wFlags) == g) out[n++] = {g, i};
        }
    }
    return n;
}

int isFriendListOpen() { return s_currentPanel == kPanelFriendList ? 1 : 0; }

void openFriendList() {
    if (s_currentPanel == kPanelFriendList) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelFriendList)) return;
    startPanelOpen();
    clearTargetAction(kTargetFriend);
    FriendListWindow& w = s_friendList;
    w.m_x = s_screenWidth - w7();
    w.m_y = topY() + h15();
    setPanelRectFromFrames();
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kHudFriendButton, 1);
    buildButtons();
    w.m_selectedFriend = kNoFriend;
    s_panelScrollA.SetPosition(w.m_x + w7() - 16, w.m_y + 6, h7() - 40);
    // For a hero without friends this zero stands; otherwise refreshFriendList sets the range and
    // then goes back to m_savedScroll.
    s_panelScrollA.SetScroll(0);
    refreshFriendList();
    buildPanelCloseButton();
}

// The pending pick is dropped because drawing and updating stay idle while it is set. Forgetting
// the right click keeps a press begun before closing from opening a pop-up after the next opening.
void closeFriendList() {
    s_friendList.m_savedScroll = s_panelScrollA.m_iPosition;
    clearTargetAction(kTargetFriend);
    s_hoverOwner = kHoverNone;
    s_hudButtons.SetCheck(kHudFriendButton, 0);
    s_panelButtons.Reset();
    s_rightClicks.forget();
}

// The friend messages call this whatever panel is open: the scroll bar and buttons it sets are
// the panels' shared ones, so it waits for the list's own opening, which counts the rows again.
void refreshFriendList() {
    if (!isFriendListOpen()) return;
    FriendListWindow& w = s_friendList;
    // One less than the rows that fit, to match the inclusive bound in forShownRows. For a body
    // 480 high, 472 / 19 is 24 and the value 23, so 24 rows are shown.
    w.m_visibleRows = (h7() - 8) / kFriendRowPitch - 1;
    s_panelScrollA.SetRange(1, 2);
    const int friends = s_hero.m_userData.countFriends();
    s_rowCount = collectFriendRows(s_rows, kMaxRows);
    if (friends == 0) {
        s_panelButtons.DisableButton(kButtonAsk);
        s_panelButtons.DisableButton(kButtonWhisper);
        return;
    }
    // An index past the end is pulled back to the last friend: with 5 friends left, 5 becomes 4.
    // kNoFriend is tested first, since 65535 would otherwise count as past the end and select
    // somebody.
    if (w.m_selectedFriend != kNoFriend && w.m_selectedFriend >= friends) w.m_selectedFriend = friends - 1;
    s_panelScrollA.SetRange(s_rowCount, w.m_visibleRows);
    s_panelScrollA.SetScroll(w.m_savedScroll);
    for (int id : {kButtonRemove, kButtonAsk, kButtonWhisper}) s_panelButtons.EnableButton(id);
}

void drawFriendList() {
    if (!isFriendListOpen() || targetActionPending(kTargetFriend)) return;
    const FriendListWindow& w = s_friendList;
    if (s_clientConfig.translucentPanels)
        halfFillRect(0, w.m_x + 8, w.m_y + 6, w.m_x + 262, w.m_y + 474);
    else
        fillRect(0, w.m_x + 8, w.m_y + 6, w.m_x + 262, w.m_y + 474);
    s_interfaceSprite.Put(w.m_x, w.m_y, kFrameBody);
    s_interfaceSprite.Put(w.m_x, topY(), kFrameTop);
    s_panelButtons.Draw();
    cTEXT& text = panelMainText();
    forShownRows([&](const FriendRow& row, int y) {
        if (row.friendIndex == kNoFriend) {
            int total = 0, online = 0;
            s_hero.countFriendsInGroup(row.group, &total, &online);
            s_interface2Sprite.Put(w.m_x + 18, y + 10, groupOpen(row.group) ? kFrameGroupOpen : kFrameGroupShut);
            text.Print(w.m_x + 28, y + 4, row.group == w.m_hoverGroup ? kGroupHover : kWhite, "%s [%d/%d]<n>",
                       s_hero.m_userData.m_szGroupNames[row.group], online, total);
            return;
        }
        const FriendEntry* f = s_hero.getFriend(row.friendIndex);
        if (!f) return;
        int ty = y + 2;
        uint32_t colour = kPlain;
        if (row.friendIndex == w.m_selectedFriend) {
            halfFillRect(listHighlightColour(), w.m_x + 22, y - 2, w.m_x + w7() - 22, y + 15);
            colour = kSelected;
            --ty;
        } else if (row.friendIndex == w.m_hoverFriend) {
            colour = kHovered;
        }
        const int job = jobOf(f->m_wFlags);
        const int online = (f->m_wFlags & kOnlineBit) != 0;
        drawJobIcon(job, w.m_x + 26, y, online, !online);
        text.PrintPlain(w.m_x + 28 + iconWidth(job), ty, colour, "%s", f->m_szName);
    });
    s_panelScrollA.Draw();
    s_interfaceSprite.Put(w.m_x + 7, topY() + 463, kFrameFoot);
}

// The order matters: the scroll bar moves before the rows are hit-tested, so hits fit the new
// position, and the buttons run before the row clicks, so a press they take does not also select a
// friend.
void updateFriendList() {
    if (!isFriendListOpen() || targetActionPending(kTargetFriend)) return;
    FriendListWindow& w = s_friendList;
    w.m_x = s_screenWidth - w7();
    setPanelRectFromFrames();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (hoverOwnerAllows(kOwnerScroll)) {
        s_panelScrollA.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown);
        // The bar owns the mouse while dragged and gives it back afterwards; a claim by another
        // owner is left as it is.
        s_hoverOwner = s_panelScrollA.m_bDragging ? kOwnerScroll : (s_hoverOwner == kOwnerScroll ? kHoverNone : s_hoverOwner);
    }
    if (s_wheel != 0 && isPointInPanel(mx, my) && s_hoverOwner == kHoverNone)
        s_panelScrollA.SetScroll(s_panelScrollA.m_iPosition + (s_wheel < 0 ? 1 : -1));
    w.m_savedScroll = s_panelScrollA.m_iPosition;
    hitTestRows();
    if (hoverOwnerAllows(kOwnerButtons)) {
        const int id = s_panelButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
        s_hoverOwner = s_panelButtons.m_iPressedId >= 0 ? kOwnerButtons : (s_hoverOwner == kOwnerButtons ? kHoverNone : s_hoverOwner);
        if (id >= 0) {
            runButton(id);
            return;
        }
    }
    if (s_hoverOwner == kHoverNone && s_leftPressed) {
        // A press that hits no friend, on a header for instance, clears the selection.
        w.m_selectedFriend = w.m_hoverFriend;
        if (w.m_hoverFriend == kNoFriend && w.m_hoverGroup != kNoFriend) {
            uint8_t& open = s_hero.m_userData.m_bGroupOpen[w.m_hoverGroup];
            open = open ? 0 : 1;
            refreshFriendList();
        }
    }
    const int clicked = s_rightClicks.update(rowUnderMouse(), s_rightPressed, s_rightDown);
    // The panel's own claim is accepted too, so a right click on another row can replace an open
    // pop-up, which openPopup closes first.
    if ((s_hoverOwner == kHoverNone || s_hoverOwner == kOwnerPanel) && clicked >= 0) openPopup(s_rows[clicked]);
}

void installFriendList() {
    registerPanel(kPanelFriendList, {openFriendList, closeFriendList, drawFriendList, updateFriendList, isFriendListOpen});
    s_panelHooks.refreshFriendList = refreshFriendList;
}

// The scroll bar and buttons are shared, so they are left alone; the next opening sets them up.
void resetFriendList() {
    s_friendList = FriendListWindow{};
    s_rowCount = 0;
    s_rightClicks.forget();
}
