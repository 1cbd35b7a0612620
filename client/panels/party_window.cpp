// Panel 5, the party window: open and close, the button sets per view, input, the option
// pop-ups and their choices. The drawing is party_window_draw.cpp.
#include "client/panels/party_window.h"

#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_chat_line.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window_layout.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"

PartyWindow s_partyWindow;

namespace {

// Tested in enableButtons after the leader's own rules, so it overrides them.
constexpr uint32_t kNoInviteMapFlag = 0x20000000;  // the map forbids expelling and leaving
constexpr int kScrollLength = 80, kScrollTotal = 229, kScrollVisible = 80;

enum : int {
    kTextLeaveAsk = 256, kTextExpelAsk = 257, kTextLeaderAsk = 1210, kTextApplied = 236,
    kTextNoticeCommand = 238, kTextNoticeTail = 1479, kTextNeedsComment = 1487,
    kTextAccept = 1484, kTextRefuse = 1485, kTextRefuseAll = 1486,
};

// A control id with the message number of its label, used for the window's buttons and for the
// pop-up entries.
struct ButtonRow {
    int id, text;
};
// Listed from right to left, the order in which addButtons places them.
constexpr ButtonRow kMemberButtons[] = {{kPartyButtonLeader, 1209}, {kPartyButtonLeave, 229},
                                        {kPartyButtonExpel, 230}, {kPartyButtonInvite, 231}};
constexpr ButtonRow kBoardButtons[] = {{kPartyButtonNextPage, 232}, {kPartyButtonPrevPage, 233},
                                       {kPartyButtonInvite, 231}};
constexpr ButtonRow kLeaderBoardButtons[] = {{kPartyButtonNextPage, 232}, {kPartyButtonPrevPage, 233},
                                             {kPartyButtonLeaderInvite, 1973}, {kPartyButtonMembers, 1972}};

// True from the moment the invite button starts a pick until that target action is cleared;
// meanwhile the window gives up its rectangle.
bool inviteModeOn() { return targetActionPending(kTargetPartyInvite); }

// An application row and a leader's option line take a click: the release over the row or
// line the press began on, wherever on it.
ClickTracker s_applicationClicks, s_optionClicks;

bool inParty() { return g_party.m_memberCount != 0; }
bool isLeader() { return isPlayerPartyLeader() != 0; }

// The rectangle covers the top part and the panel below it, while m_y starts under the top part.
// It is also used to bring the rectangle back after an invite pick.
void setRectAsAtOpen() {
    const int top = s_layoutOffsetY / 2;
    setPanelRect(s_screenWidth - partyPanelWidth(), top, s_screenWidth, top + partyPanelTopHeight() + partyPanelHeight());
}

// Replaces the whole button set. The first button ends 6 pixels from the right edge and each
// following one stands its width plus 2 further left: with a width of 60 they start at 66, 128 and
// 190 pixels from the edge.
template <size_t N>
void addButtons(const ButtonRow (&rows)[N]) {
    PartyWindow& pw = s_partyWindow;
    pw.m_buttons.Reset();
    const int bw = partyButtonWidth(), bh = partyButtonHeight();
    int x = pw.m_x + partyPanelWidth() - bw - 6;
    const int y = pw.m_y + partyPanelHeight() - bh - 9;
    for (const ButtonRow& b : rows) {
        pw.m_buttons.AddButton(messageText(b.text), b.id, x, y, kPartyFrameButton, kPartyFrameButtonLit,
                               kPartyFrameButtonLit, kNoFrame, kPartyFrameButtonOff, nullptr);
        x -= bw + 2;
    }
}

// The button set of the current view, built when the view changed. The leader's board is
// kept by a party member only: once the party has ended the player sees the board of one
// outside a party, with its invitation, not the leader's buttons.
void buildButtonsForView() {
    PartyWindow& pw = s_partyWindow;
    if (inParty() && pw.m_mode != kPartyModeLeaderBoard) {
        // kPartyModeNone matches neither view, so setting it forces the buttons to be built again
        // on the next call.
        if (pw.m_mode != kPartyModeMembers) {
            pw.m_mode = kPartyModeMembers;
            addButtons(kMemberButtons);
        }
    } else if (inParty()) {
        // openPartyWindow sets the leader board mode before its buttons exist, so the mode cannot
        // tell whether they were built; this separate flag does.
        if (!pw.m_mode3Built) {
            addButtons(kLeaderBoardButtons);
            pw.m_mode3Built = 1;
        }
    } else if (pw.m_mode != kPartyModeBoard) {
        pw.m_mode = kPartyModeBoard;
        pw.m_mode3Built = 0;
        addButtons(kBoardButtons);
    }
}

void enable(int id, bool on) {
    if (on) s_partyWindow.m_buttons.EnableButton(id);
    else s_partyWindow.m_buttons.DisableButton(id);
}

// Which buttons may be pressed this frame.
void enableButtons() {
    // Runs each frame after the buttons are built, because selection, leadership and member count
    // can change at any time.
    const bool party = inParty(), leader = party && isLeader();
    if (party) {
        if (leader) {
            const uint16_t sel = g_party.m_selectedMember;
            // The leader can act only on someone else: slot 0 is the leader, and a selection left
            // over from a larger party is past the count.
            const bool other = sel != kPartyNone && sel != 0 && sel < g_party.m_memberCount;
            enable(kPartyButtonExpel, other);
            enable(kPartyButtonLeader, other);
        } else {
            enable(kPartyButtonExpel, false);
            enable(kPartyButtonLeader, false);
        }
    }
    if (s_field.mapFlags & kNoInviteMapFlag) {
        enable(kPartyButtonExpel, false);
        enable(kPartyButtonLeave, false);
    }
    // A full party invites no one; neither does a member who does not lead it.
    enable(kPartyButtonInvite,
           !inviteModeOn() && (!party || (leader && g_party.m_memberCount < kPartyMemberSlots)));
}

// The box only shows the question. The yes id tells the answer's handler which action was meant,
// while all these boxes share one id for no.
void askYesNo(const char* text, int yesId) {
    s_messageBox.open("", text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(yesId, kAnswerPartyNo, -1);
}

// Returns null when nothing is selected or the selected row no longer exists, so callers need no
// range check.
const PartyMember* selectedMember() {
    const uint16_t sel = g_party.m_selectedMember;
    return sel < g_party.m_memberCount ? &g_party.m_members[sel] : nullptr;
}

// A box about the chosen member: the answer sends the name kept here, not the row's.
void askAboutMember(const PartyMember* m, const char* text, int yesId) {
    // With no member the name becomes empty, so a name from an earlier question cannot be used
    // again.
    copyTextDbcs(s_askedMemberName, m ? m->m_name : "", sizeof s_askedMemberName);
    askYesNo(text, yesId);
}

void runButton(int id) {
    PartyWindow& pw = s_partyWindow;
    switch (id) {
        case kPartyButtonLeave: askYesNo(messageText(kTextLeaveAsk), kAnswerPartyLeave); break;
        // One button with two meanings: with a board row selected it applies to that party,
        // otherwise it starts picking a player in the world to invite.
        case kPartyButtonInvite: {
            const int e = g_party.m_boardSelected;
            if (e >= 0 && e < g_party.m_boardCount) {
                // An application to the listed party, sent to its leader.
                char leader[kSocialNameSize];
                g_party.m_board[e].leaderName(leader, sizeof leader);
                s_agent.sendPartyInvite(leader, 1, 0, 0);
                const char* notice = fieldText(kTextApplied, "s", leader);
                if (s_pPlayerActor) s_pPlayerActor->showNotice(notice);
                break;
            }
            // Added to the pending actions with OR, so others already set are kept.
            setPendingTargetAction(pendingTargetAction() | kTargetPartyInvite);
            // An empty rectangle lets the pick reach players standing behind the panel.
            // updatePartyWindow restores it once the invite mode is over.
            setPanelRect(0, 0, 0, 0);
            s_hoverOwner = kHoverPanelPick;
            break;
        }
        case kPartyButtonExpel: askAboutMember(selectedMember(), messageText(kTextExpelAsk), kAnswerPartyExpel); break;
        case kPartyButtonNextPage: sendBoardPageRequest(static_cast<uint16_t>(g_party.m_boardNextId), 1); break;
        case kPartyButtonPrevPage: sendBoardPageRequest(static_cast<uint16_t>(g_party.m_boardPrevId), 0); break;
        case kPartyButtonLeader:
            // An offline member cannot be made leader, so the click does nothing.
            if (const PartyMember* m = selectedMember(); m && !m->m_offline)
                askAboutMember(m, fieldText(kTextLeaderAsk, "s", m->m_name), kAnswerPartyLeader);
            break;
        // Not a view of its own: buildButtonsForView turns it into the member view, with its
        // buttons, on the next frame.
        case kPartyButtonMembers: pw.m_mode = kPartyModeNone; break;
        case kPartyButtonLeaderInvite:
            setPendingTargetAction(pendingTargetAction() | kTargetLeaderInvite);
            closePanel(kPanelPartyWindow);
            // The pick holds the mouse from here: the close gives it back, so it is taken after.
            s_hoverOwner = kHoverPanelPick;
            break;
        default: break;
    }
}

// Opens the shared pop-up with its right edge at `right`, its entries given as (id, text).
void openPopupRightAligned(int right, int top, std::initializer_list<ButtonRow> entries) {
    cTEXT& t = panelMainText();
    int widest = 0;
    for (const ButtonRow& e : entries) {
        const char* s = messageText(e.text);
        const int w = t.GetWidth(s ? s : "");
        if (w > widest) widest = w;
    }
    s_popupMenu.Close();
    s_popupMenu.Open(right - widest, top);
    for (const ButtonRow& e : entries) s_popupMenu.AddItem(e.id, messageText(e.text));
    // The menu holds the mouse from now on, which makes updatePartyWindow stop early while it is
    // open.
    s_hoverOwner = kHoverPopupMenu;
}

void openNoticeCommand() {
    const char* command = messageText(kTextNoticeCommand);
    const char* tail = messageText(kTextNoticeTail);
    char line[128];
    std::snprintf(line, sizeof line, "@%s %s", command ? command : "", tail ? tail : "");
    // The command word and its blank are selected, so the leader types over them or keeps them.
    putPanelChatLine(line, 1, 1 + static_cast<int>(std::strlen(command ? command : "")) + 1);
}

// Opens the pop-up for a rule line, or acts at once for the comment and the job cells. Nothing is
// changed in g_party here.
void clickOption(int option) {
    const int right = s_partyWindow.m_x + partyPanelWidth() / 2 - 24;
    // The line's position depends on the scroll bar, so the menu opens beside the line where it is
    // drawn now.
    const int top = partyOptionLineY(option, s_panelScrollB.m_iPosition);
    switch (option) {
        case kPartyOptionRecruiting:
            openPopupRightAligned(right, top, {{kPopupPartyRecruitOn, 1195}, {kPopupPartyRecruitOff, 1203}});
            break;
        case kPartyOptionRuleA:
            openPopupRightAligned(right, top, {{kPopupPartyRuleA, 1189}, {kPopupPartyRuleA + 1, 1190},
                                               {kPopupPartyRuleA + 2, 1191}});
            break;
        case kPartyOptionRuleB:
            // The menu offers values 0 to 3. getPartyOptionTextB also has a text for 4, which can
            // be shown but not chosen here.
            openPopupRightAligned(right, top, {{kPopupPartyRuleB, 1189}, {kPopupPartyRuleB + 1, 1192},
                                               {kPopupPartyRuleB + 2, 1191}, {kPopupPartyRuleB + 3, 1193}});
            break;
        case kPartyOptionRuleC:
            openPopupRightAligned(right, top, {{kPopupPartyRuleC, 1186}, {kPopupPartyRuleC + 1, 1187},
                                               {kPopupPartyRuleC + 2, 1188}});
            break;
        case kPartyOptionLevelRange: openPopupRightAligned(right, top, {{kPopupPartyLevelRange, 1474}}); break;
        case kPartyOptionComment: openNoticeCommand(); break;
        default:
            if (option >= kPartyOptionJobCell && option < kPartyOptionJobCell + kPartyJobCells)
                sendBoardJobMask(g_party.m_boardJobMask ^ (1u << (option - kPartyOptionJobCell)));
            break;
    }
}

// Handles the applicant list beside the window: drops old entries, finds the row under the mouse
// and opens the answer menu on a click.
void updateApplications() {
    PartyApplicationList& list = g_party.m_applications;
    list.expireOld();
    // With the window open the applications count as seen, so the HUD's pending mark goes out.
    clearNewApplication();
    list.m_hover = -1;
    if (list.m_count == 0 || !isLeader() || !g_party.recruiting()) {
        // A press begun on a row must not turn into a click after the list was hidden and shown
        // again.
        s_applicationClicks.forget();
        // Applications are meant for the leader, so a player who is not one keeps none. A leader
        // who merely stopped recruiting keeps the list.
        if (!isLeader()) list.clear();
        return;
    }
    int32_t box[4];
    partyApplicationBox(static_cast<int>(list.m_count), box);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int rowTop = s_partyWindow.m_y + 21;
    // The test for above the first row is needed because integer division rounds toward zero: 5
    // pixels above would give -5 / 16 = 0, the first row.
    const int row = my < rowTop ? -1 : (my - rowTop) / 16;
    if (mx >= box[0] && mx <= box[2] && my >= box[1] && my <= box[3] && row >= 0 &&
        row < static_cast<int>(list.m_count))
        list.m_hover = static_cast<int>(list.m_count) - 1 - row;  // newest first
    const int index = s_applicationClicks.update(list.m_hover, s_leftPressed, s_leftDown);
    if (index < 0) return;
    const char* name = list.m_entries[index].m_name;
    // Copied by name, because entries can expire or be added while the menu is open and the index
    // would then point at someone else.
    copyTextDbcs(list.m_chosenName, name, sizeof list.m_chosenName);
    s_popupMenu.Close();
    s_popupMenu.Open(s_partyWindow.m_x, rowTop + 16 * row);
    s_popupMenu.AddItem(kPopupPartyAccept, fieldText(kTextAccept, "s", name));
    s_popupMenu.AddItem(kPopupPartyRefuse, fieldText(kTextRefuse, "s", name));
    s_popupMenu.AddItem(kPopupPartyRefuseAll, messageText(kTextRefuseAll));
    s_hoverOwner = kHoverPopupMenu;
}

// Sends the rules with one value changed, when it changes.
void changeRules(int a, int b, int c, int d) {
    if (a == g_party.ruleA() && b == g_party.ruleB() && c == g_party.ruleC() && d == g_party.recruiting()) return;
    s_agent.sendPartyOptions(static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c), d);
}

}  // namespace

// Works as a switch: called while the window is open it closes it.
void openPartyWindow() {
    if (s_currentPanel == kPanelPartyWindow) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelPartyWindow)) return;
    startPanelOpen();
    PartyWindow& pw = s_partyWindow;
    pw.m_buttons.Init(&s_interfaceSprite, 10, 0, 0, 0);
    resetPartyBoard();
    // The position is set before the rectangle, scroll bar and buttons, which are all placed from
    // it.
    pw.m_x = s_screenWidth - partyPanelWidth();
    pw.m_y = s_layoutOffsetY / 2 + partyPanelTopHeight();
    pw.m_mode = kPartyModeNone;
    pw.m_mode3Built = 0;
    pw.m_hoverOption = kPartyOptionNone;
    clearTargetAction(kTargetPartyInvite);
    g_party.m_selectedMember = 0;
    setRectAsAtOpen();
    s_panelScrollB.SetPosition(pw.m_x + partyPanelWidth() - 16, pw.m_y + partyPanelHeight() - 108, kScrollLength);
    s_panelScrollB.SetRange(kScrollTotal, kScrollVisible);
    s_panelScrollB.SetScroll(0);
    pw.m_buttons.Reset();
    // Run once with no mode yet, so the member or board view is set up. The leader board is chosen
    // only after that, and the last call below then builds its buttons.
    updatePartyWindow();
    if (isLeader() && s_worldValue >= 100) pw.m_mode = kPartyModeLeaderBoard;
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kHudPartyButton, 1);
    buildPanelCloseButton();
    buildButtonsForView();
}

void closePartyWindow() {
    // Clears only this pick. The leader's invite from the board closes the window with its own
    // action pending, and that one has to survive the close.
    clearTargetAction(kTargetPartyInvite);
    setPanelRect(0, 0, 0, 0);
    s_partyWindow.m_mode3Built = 0;
    s_applicationClicks.forget();
    s_optionClicks.forget();
    s_hudButtons.SetCheck(kHudPartyButton, 0);
    s_hoverOwner = kHoverNone;
}

// The applicant box is tested apart from the panel's rectangle, under the same conditions in which
// updateApplications lets it take clicks.
int isMouseOverPartyWindow() {
    if (s_currentPanel != kPanelPartyWindow) return 0;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (isPointInPanel(mx, my)) return 1;
    const PartyApplicationList& list = g_party.m_applications;
    if (list.m_count == 0 || !isLeader() || !g_party.recruiting()) return 0;
    int32_t box[4];
    partyApplicationBox(static_cast<int>(list.m_count), box);
    return mx >= box[0] && mx <= box[2] && my >= box[1] && my <= box[3] ? 1 : 0;
}

// The mouse goes to one part at a time, in a fixed order: scroll bar, applicants, buttons, then
// option lines and rows. s_hoverOwner records who holds it, and each stage ends the frame early
// when another part has it.
void updatePartyWindow() {
    if (s_currentPanel != kPanelPartyWindow) return;
    PartyWindow& pw = s_partyWindow;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // The options' bar is drawn with the member view only: in the board view the place where
    // it would lie is the board's, and nothing there scrolls the hidden options.
    const bool memberView = inParty() && pw.m_mode != kPartyModeLeaderBoard;
    if (memberView && (s_hoverOwner == kHoverNone || s_hoverOwner == kPartyOwnerScroll)) {
        s_panelScrollB.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown);
        if (s_panelScrollB.m_bDragging) {
            s_hoverOwner = kPartyOwnerScroll;
            // While the bar is dragged nothing under the mouse may react, so the frame ends here.
            return;
        }
    }
    // The drag is over, so the mouse is given back before the test below, which would otherwise
    // stop at it.
    if (s_hoverOwner == kPartyOwnerScroll) s_hoverOwner = kHoverNone;
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kPartyOwnerButtons) return;

    // An all-zero rectangle with no invite pick running means a pick has just ended, so the panel
    // takes its place again.
    if (!inviteModeOn() && s_panelRect[0] == 0 && s_panelRect[1] == 0 && s_panelRect[2] == 0 && s_panelRect[3] == 0)
        setRectAsAtOpen();
    updateApplications();

    buildButtonsForView();
    enableButtons();
    const int id = pw.m_buttons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // A held button keeps the mouse until it is released, so sliding off it does not select a row
    // on the way.
    if (pw.m_buttons.m_iPressedId >= 0) s_hoverOwner = kPartyOwnerButtons;
    else if (s_hoverOwner == kPartyOwnerButtons) s_hoverOwner = kHoverNone;
    if (id >= 0) {
        runButton(id);
        return;
    }
    // updateApplications may have opened its menu this same frame; the rows beneath must not take
    // that click too.
    if (s_hoverOwner != kHoverNone) return;

    g_party.m_boardHover = partyBoardRowAt(mx, my);
    // An empty line of the board page is no row, so it can be neither lit nor selected.
    if (g_party.m_boardHover >= g_party.m_boardCount) g_party.m_boardHover = -1;
    pw.m_hoverOption = partyOptionAt(mx, my, s_panelScrollB.m_iPosition);
    // The leader's options take a click; the rows below take the button going down.
    const bool optionsShown = inParty() && isLeader() && pw.m_mode == kPartyModeMembers;
    // Passing -1 while the options are hidden keeps the tracker from seeing a click on a line that
    // is not drawn.
    const int option = s_optionClicks.update(optionsShown ? pw.m_hoverOption : -1, s_leftPressed, s_leftDown);
    if (option >= 0 && option != kPartyOptionNone) clickOption(option);
    if (s_leftPressed) {
        if (!inParty()) {
            // A press beside the rows clears the board selection, which turns the invite button
            // back to picking a player. A press beside the member rows keeps the selected member.
            g_party.m_boardSelected = g_party.m_boardHover;
        } else {
            const int row = partyMemberRowAt(mx, my);
            if (row >= 0 && row < g_party.m_memberCount) g_party.m_selectedMember = static_cast<uint16_t>(row);
        }
    }
}

// Returns 1 when the id belongs to this window, even if nothing had to be sent, and 0 for ids of
// other menus.
int onPartyWindowChoice(int id) {
    // All four values go into each request, so the ones not chosen are passed on as they are now.
    const int a = g_party.ruleA(), b = g_party.ruleB(), c = g_party.ruleC(), d = g_party.recruiting();
    switch (id) {
        case kPopupPartyRecruitOn:
            if (d) return 1;
            // A party is listed on the board only with its advertisement written.
            if (std::strcmp(g_party.m_boardComment, " ") == 0) {
                showCenterNotice(fieldText(kTextNeedsComment));
                return 1;
            }
            changeRules(a, b, c, 1);
            return 1;
        case kPopupPartyRecruitOff: changeRules(a, b, c, 0); return 1;
        case kPopupPartyAccept: acceptChosenApplication(); return 1;
        case kPopupPartyRefuse: g_party.m_applications.removeChosen(); return 1;
        case kPopupPartyRefuseAll: g_party.m_applications.clear(); return 1;
        default: break;
    }
    // Each rule has a run of ids, and the distance from its first id is the value:
    // kPopupPartyRuleB + 3 sets rule B to 3.
    if (id >= kPopupPartyRuleC && id <= kPopupPartyRuleC + 2) changeRules(a, b, id - kPopupPartyRuleC, d);
    else if (id >= kPopupPartyRuleA && id <= kPopupPartyRuleA + 2) changeRules(id - kPopupPartyRuleA, b, c, d);
    else if (id >= kPopupPartyRuleB && id <= kPopupPartyRuleB + 3) changeRules(a, id - kPopupPartyRuleB, c, d);
    else return 0;
    return 1;
}

void installPartyWindow() {
    registerPanel(kPanelPartyWindow, {openPartyWindow, closePartyWindow, drawPartyWindow, updatePartyWindow, nullptr});
    s_panelHooks.mouseOverPartyWindow = isMouseOverPartyWindow;
}

void resetPartyWindow() {
    PartyWindow& pw = s_partyWindow;
    // openPartyWindow calls Init on the buttons each time it opens, so they can be released here.
    pw.m_buttons.Release();
    pw.m_x = pw.m_y = 0;
    pw.m_mode = kPartyModeNone;
    pw.m_hoverOption = kPartyOptionNone;
    pw.m_mode3Built = 0;
    // Drops half-finished clicks, so a press from before the reset cannot complete afterwards.
    s_applicationClicks.forget();
    s_optionClicks.forget();
}
