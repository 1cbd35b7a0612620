// Panel 6, the guild window: opening, the pages' widgets, the per-frame input, the member
// pop-up, the command page and the invitation box. The drawing is guild_window_draw.cpp.
#include "client/panels/guild_window.h"

#include <cstdio>
#include <cstring>

#include "client/data/body_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hero/guild_skills.h"
#include "client/hero/two_unit_amount.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/guild_window_layout.h"
#include "client/panels/hover_check.h"
#include "client/panels/panel_chat_line.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/strings.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

// Opens the guild window, builds the widgets of its five pages, reads the mouse each frame and
// turns clicks into server requests or question boxes. openGuildWindow and refreshGuildWindow
// build a page; updateGuildWindow then runs that page's own update and the tabs after it. The
// widget groups share s_hoverOwner, so a group that holds the mouse keeps the others quiet. Page,
// scroll positions and the names kept for later answers live in s_guildWindow, the guild's data in
// g_guild, and bits in the hero's pending flags hold back repeated requests.
GuildWindow s_guildWindow;

namespace {

using namespace guild_layout;

constexpr int kTextInvitation = 479;
constexpr int kHudGuildButton = 30;
// Values for s_hoverOwner. The tabs, the command buttons and the no-guild buttons share 27, the
// raise and sort buttons share 32, so groups with one number do not lock each other out.
constexpr int kOwnerScroll = 19, kOwnerTabs = 27, kOwnerList = 32, kOwnerPopup = 7;
constexpr int kServerKindNoGuildBoxes = 4;
constexpr int kFeatureForCommand16 = 2;
constexpr uint16_t kJoiningFlag = 0x4;             // the hero record's guild-joining bit
constexpr uint32_t kExtraBagGuildBit = 1u << 16;   // the extra-bag word's bit the no-guild view asks about
constexpr int kNoGuildButton = 5, kNoGuildButtonB = 17;
constexpr int kRankOfficer = 4;

enum : int {
    kTextJoining = 529, kTextJoiningKind4 = 2207, kTextNoApplication = 392, kTextExtraBagGuild = 1401,
    kTextNoGuildButton = 474, kTextTooLow = 660,
    kTextInviteToParty = 231, kTextExpel = 489, kTextDemote = 526, kTextRaise = 496, kTextRaise3 = 533,
    kTextRank4A = 518, kTextRank4B = 497, kTextCategory = 1605, kTextCategoryFirst = 1607, kTextCategoryClear = 1606,
    kTextAskDemote = 528, kTextAskRaise = 502, kTextAskRaise3 = 533, kTextAskRank4A = 520, kTextAskRank4B = 503,
    kTextAskExpel = 509,
    kTextChatCommand = 486, kTextChatCommandTail = 793, kTextRateLine = 795, kTextRateLineHead = 487,
    kTextLeaveNoGuild = 506, kTextAskLeave = 507, kTextAskDisband = 864, kTextCannotDisband = 866,
    kTextNotMasterDisband = 865, kTextNotMasterLevel = 1658, kTextAskFeature = 1994, kTextAskB = 2193,
    kTextAskMaster = 2195,
    kTextCmdChat = 791, kTextCmdRate = 792, kTextCmdFeature = 1992, kTextCmdLeave = 488, kTextCmdDisband = 863,
    kTextCmdLevel = 1655, kTextCmdHall = 1612, kTextCmdHallFirst = 1613, kTextCmdHallEnd = 1617,
    kTextCmdMaster = 2194, kTextCmdB = 2192,
    kTextSortFirst = 789,
};
// The index is the button id and also the mode handed to sortMembers, so the order here must match
// the sort modes.
constexpr int kSortTexts[4] = {789, 258, 83, 259};
// The index is the tab id, which is the page number.
constexpr int kTabTooltips[5] = {636, 637, 1604, 787, 788};

// The answers the pop-up's and the command page's boxes carry (the scene's answer switch acts).
enum : int {
    kAnswerDemote = 1041, kAnswerRaise = 1034, kAnswerRaise3 = 1036, kAnswerRank4A = 1040, kAnswerRank4B = 1033,
    kAnswerExpel = 1039, kAnswerLeave = 1037, kAnswerDisband = 1038, kAnswerJoining = 1043, kAnswerExtraBag = 1044,
    kAnswerFeature = 1123, kAnswerB = 1137, kAnswerMaster = 1138,
};

GuildWindow& W() { return s_guildWindow; }

// On this server kind the window has no no-guild buttons, and the command page leaves out leave,
// disband, level, master and the board.
bool onKind4() { return s_serverKind == kServerKindNoGuildBoxes; }
// Set while the player is to click an actor for the no-guild button. updateGuildWindow does
// nothing during that time; opening or closing the window clears it.
bool targetModeOn() { return targetActionPending(kTargetGuildInvite); }

// Runs each frame as well as at opening, so the rectangle follows the screen width and comes back
// after updateNoGuildView emptied it for a target pick.
void setPanelRectFromFrames() {
    setPanelRect(s_screenWidth - w7(), topY(), s_screenWidth, topY() + h15() + h7());
}

// The box is given only a text and an answer number, so the member's name is left in the scene
// context for the code that acts on the answer.
void askWithName(int textNumber, const char* name, int answer) {
    copyTextDbcs(s_sceneContext.targetName, name, sizeof s_sceneContext.targetName);
    openQuestionBox("", fieldText(textNumber, "s", name), answer);
}

void ask(int textNumber, int answer) { openQuestionBox("", msg(textNumber), answer); }
void tell(int textNumber) { openNoticeBox("", msg(textNumber), -1); }

// The window's own groups, made on the first opening (the sprite set is loaded by then).
void makeGroupsOnce() {
    GuildWindow& w = W();
    // The flag also tells refreshGuildWindow and resetGuildWindow whether the groups have been
    // initialised and may be touched.
    if (w.m_tabsMade) return;
    w.m_tabs.Init(&s_interfaceSprite, 10, 1, 0, 0);
    w.m_commands.Init(&s_interfaceSprite, 20, 0, 0, 0);
    w.m_tabsMade = 1;
}

// Tabs stand side by side, each as wide as its checked frame. updateTabs computes the same boxes
// again for the tips, so a change of position belongs in both. The check mark needs m_page, which
// is why opening calls this after the refresh.
void makeTabs() {
    GuildWindow& w = W();
    w.m_tabs.Reset();
    const int tw = s_interfaceSprite.getFrameWidth(kFrameTabChecked);
    for (int k = 0; k < 5; ++k)
        w.m_tabs.AddButton("", k, w.m_x + 8 + k * tw, w.m_y + 3, kFrameTab, kFrameTab, kFrameTab, kFrameTabChecked,
                           kFrameTab, msg(kTabTooltips[k]));
    w.m_tabs.SetCheck(w.m_page, 1);
    w.m_tabs.SetCaptionPressOffset(1, 1);
}

// Runs at each opening, for guild members too, but the clicks are read only in updateNoGuildView.
// The lower button is centred in the body width less 6 pixels and ends 9 pixels above the body's
// lower edge.
void buildNoGuildButton() {
    s_panelButtons.Reset();
    if (onKind4()) return;
    const GuildWindow& w = W();
    const int bw = s_interfaceSprite.getFrameWidth(kFrameButton), bh = s_interfaceSprite.getFrameHeight(kFrameButton);
    const int x = (w7() - 6) / 2 + w.m_x - bw / 2, y = h7() + w.m_y - bh - 9;
    s_panelButtons.AddButton(msg(kTextNoGuildButton), kNoGuildButton, x, y, kFrameButton, kFrameButtonHover,
                             kFrameButtonHover, kNoFrame, kFrameButtonOff, nullptr);
    // The guild board's button (the command page's 17) stands just above it.
    s_panelButtons.AddButton(msg(kTextCmdB), kNoGuildButtonB, x, y - bh - 4, kFrameButton, kFrameButtonHover,
                             kFrameButtonHover, kNoFrame, kFrameButtonOff, nullptr);
    s_panelButtons.SetPressOffset(1, 1);
}

// y is a reference and moves on by step, so a command that is left out leaves no gap.
void addCommand(int id, const char* caption, int x, int& y, int step) {
    W().m_commands.AddButton(caption, id, x, y, kFrameCommand, kFrameCommandHover, kFrameCommandPressed, kNoFrame,
                             kFrameCommandOff, nullptr);
    y += step;
}

// The set of buttons is fixed at build time from rank, server kind, world value, guild level and
// hall state; a change shows after the next refresh of the page. With all conditions met, the
// offsets from m_y are 46, 74, 102, 130, 158 and 186, then after the extra 15 the hall rows at
// 229, 255, 281 and 307, the hall end at 333, and the last two at 361 and 389.
void buildCommandButtons() {
    GuildWindow& w = W();
    const int x = w.m_x + 30;
    int y = w.m_y + 46;
    const bool master = s_hero.isGuildMaster() != 0;
    addCommand(kGuildCommandChat, msg(kTextCmdChat), x, y, 28);
    addCommand(kGuildCommandRateLine, msg(kTextCmdRate), x, y, 28);
    if (master && s_worldValue > kFeatureForCommand16) addCommand(kGuildCommandFeature, msg(kTextCmdFeature), x, y, 28);
    if (!onKind4()) {
        addCommand(kGuildCommandLeave, msg(kTextCmdLeave), x, y, 28);
        addCommand(kGuildCommandDisband, msg(kTextCmdDisband), x, y, 28);
        if (g_guild.m_wGuildLevel >= 2) addCommand(kGuildCommandLevel, msg(kTextCmdLevel), x, y, 28);
    }
    if (s_guildHallFlag && master && (s_hero.m_side & 7) == 0) {
        y += 15;
        // Ids run upwards from kGuildCommandHallFirst; runGuildCommand turns them back into the
        // numbers 1 to 4.
        for (int k = 0; k < 4; ++k) {
            char caption[128];
            formatMessage(caption, sizeof caption, kTextCmdHall, "s", msg(kTextCmdHallFirst + k));
            addCommand(kGuildCommandHallFirst + k, caption, x, y, 26);
        }
        addCommand(kGuildCommandHallEnd, msg(kTextCmdHallEnd), x, y, 28);
    }
    if (!onKind4()) {
        if (master) addCommand(kGuildCommandMaster, msg(kTextCmdMaster), x, y, 28);
        addCommand(kGuildCommandB, msg(kTextCmdB), x, y, 28);
    }
    w.m_commands.SetTextStyle(0, 0);
    w.m_commands.SetCaptionPressOffset(0, 1);
}

// Mouse wheel and bar: the list's first row follows the bar.
void processListScroll(int& first, bool rebuildButtons) {
    // A drag holds s_hoverOwner, so the mouse may leave the bar without waking other widgets. The
    // position is compared even when the bar was not processed, which also picks up wheel steps
    // made earlier in updateGuildWindow. The raise buttons are placed per visible row and must be
    // rebuilt after a scroll; the sort buttons stay where they are.
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (hoverOwnerAllows(kOwnerScroll)) {
        s_panelScrollA.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown);
        if (s_panelScrollA.m_bDragging) s_hoverOwner = kOwnerScroll;
        else releaseHoverOwner(kOwnerScroll);
    }
    if (s_panelScrollA.m_iPosition != first) {
        first = s_panelScrollA.m_iPosition;
        if (rebuildButtons) rebuildGuildSkillButtons();
    }
}

// What the raise buttons depend on in the guild record: the points, the raise right and the
// learned levels.
uint32_t raiseStamp() {
    // Multiplying at each step makes the place of a level count: levels 1, 2 add 33 to the scaled
    // sum and levels 2, 1 add 63. The arithmetic is unsigned, so overflow simply wraps.
    uint32_t sum = g_guild.m_wPoints * 65599u + g_guild.m_iCanLearn * 31u + s_hero.m_guildRank;
    for (int i = 0; i < kGuildSkillLevelCount; ++i) sum = sum * 31u + g_guild.m_bSkillLevel[i];
    return sum;
}
// The stamp of the last rebuildGuildSkillButtons. A difference from the current stamp makes the
// skill page rebuild its buttons.
uint32_t s_raiseStamp = 0;

// Scrolling and the stamp test come first, so the raise buttons already match the visible rows
// when their clicks are read. The hover part runs last and only when no widget owns the mouse.
void updateSkillPage() {
    GuildWindow& w = W();
    processListScroll(w.m_skillScroll, true);
    // The guild's messages change the record under the open page: its buttons follow.
    if (raiseStamp() != s_raiseStamp) rebuildGuildSkillButtons();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (s_hero.isGuildMaster() && hoverOwnerAllows(kOwnerList)) {
        // Each button's id is its skill number, so the result can be sent to the server without
        // going back through the rows.
        const int id = s_panelListButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
        if (s_panelListButtons.m_iPressedId >= 0) s_hoverOwner = kOwnerList;
        else releaseHoverOwner(kOwnerList);
        // One raise at a time: the server's answer (0x11ea) clears the bit.
        if (id >= 0 && !(s_hero.m_pendingFlags & kPendingGuildRequest)) {
            s_agent.sendGuildValue1083(static_cast<uint16_t>(id));
            s_hero.m_pendingFlags |= kPendingGuildRequest;
        }
    }
    // Cleared before the early return, so the highlight goes away as soon as something else takes
    // the mouse.
    w.m_hoverSkill = kGuildNoRow;
    if (s_hoverOwner != kHoverNone || !isNothingHovered()) return;
    int rows[kGuildSkillCount];
    const int n = collectGuildSkillRows(w.m_page, rows, kGuildSkillCount);
    int hoveredRow = 0;
    for (int r = 0; r < kGuildRowsShown && w.m_skillScroll + r < n; ++r) {
        // r counts visible rows, so the scroll offset is added: with scroll 3, visible row 2 is
        // rows[5].
        const int skill = rows[w.m_skillScroll + r];
        const int y = skillRowY(r);
        // The hit band is 16 pixels high in a pitch of 19, which leaves 3 pixels between rows that
        // hit nothing. Its width follows the text of the row.
        if (mx < w.m_x + 10 || mx >= w.m_x + 10 + skillRowTextWidth(skill) + 30 || my < y - 4 || my >= y + 12) continue;
        w.m_hoverSkill = skill;
        hoveredRow = r;
        break;
    }
    // The hovered skill's tip, with its icon, over its row.
    if (w.m_hoverSkill == kGuildNoRow) return;
    const int skill = w.m_hoverSkill;
    const char* tip = buildGuildSkillTooltip(g_guild, skill, g_guild.m_bSkillLevel[skill]);
    if (!tip) return;
    const int y = skillRowY(hoveredRow);
    const TextRect anchor{w.m_x + 8, y - 4, w.m_x + skillRowTextWidth(skill) + 28, y + 12};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, tip, 0, -1);
    // The tip clears its image, so the icon follows it.
    s_frameBox.setImage(s_guildSkillIcons.GetImage16(skill));
}

// Opens the menu for one member and offers only what the hero's rank allows. The name is stored
// beside the row because the list can be sorted anew while the menu is open; onGuildPopupChoice
// works with the name.
void openMemberPopup(int row) {
    GuildWindow& w = W();
    const GuildMember* m = g_guild.getMember(row);
    if (!m) return;
    w.m_hoverMember = w.m_popupMember = row;
    copyTextDbcs(w.m_popupName, m->name, sizeof w.m_popupName);
    // The tip is cleared and an earlier menu closed before the new one opens, so neither stays on
    // screen with it.
    s_frameBox.Clear();
    s_popupMenu.Close();
    s_popupMenu.Open(s_mousePos.x, s_mousePos.y + 20);
    copyTextDbcs(s_sceneContext.targetName, m->name, sizeof s_sceneContext.targetName);
    s_popupMenu.AddItem(kGuildPopupInviteToParty, msg(kTextInviteToParty));
    const int heroRank = s_hero.m_guildRank;
    const int rank = m->rank();
    const bool self = compareTextNoCase(m->name, s_hero.m_name) == 0;
    // Master and officers may expel, though not the master or themselves, and may demote a rank 1
    // member. The raises and the categories further down are for the master alone.
    if (s_hero.m_guildId != kNoGuild && (heroRank == kGuildMasterRank || heroRank == kRankOfficer)) {
        if (rank != kGuildMasterRank && !self) s_popupMenu.AddItem(kGuildPopupExpel, msg(kTextExpel));
        if (rank == 1) s_popupMenu.AddItem(kGuildPopupDemote, msg(kTextDemote));
    }
    if (s_hero.isGuildMaster()) {
        // The raise items depend on the member's rank: ranks 2 and 3 get the ordinary raise, rank
        // 3 a second item, and rank 4 the two rank 4 items instead.
        if (rank == 2 || rank == 3) s_popupMenu.AddItem(kGuildPopupRaise, msg(kTextRaise));
        if (rank == 3) s_popupMenu.AddItem(kGuildPopupRaise3, msg(kTextRaise3));
        if (rank == 4) {
            s_popupMenu.AddItem(kGuildPopupRank4A, msg(kTextRank4A));
            s_popupMenu.AddItem(kGuildPopupRank4B, msg(kTextRank4B));
        }
        for (int k = 0; k < 4; ++k) {
            char caption[128];
            formatMessage(caption, sizeof caption, kTextCategory, "s", msg(kTextCategoryFirst + k));
            s_popupMenu.AddItem(kGuildPopupCategoryFirst + k, caption);
        }
        if (m->category() != 0) s_popupMenu.AddItem(kGuildPopupCategoryClear, msg(kTextCategoryClear));
    }
    // The menu now owns the mouse, so the lists and tabs behind it stop reacting.
    if (s_popupMenu.m_iCount > 0) s_hoverOwner = kOwnerPopup;
}

// The member row under the point (rows of 18 pixels ending at the top + 88 + 18 k), or no row.
int memberRowAt(int mx, int my) {
    // Row 0 covers m_y + 70 to m_y + 87. A mouse at m_y + 110 lies between 106 and 124, which is
    // visible row 2; with a scroll of 5 the result is member 7. Places past the member count give
    // no row.
    const GuildWindow& w = W();
    if (mx < w.m_x + 10 || mx >= s_screenWidth - 10) return kGuildNoRow;
    for (int k = 0; k < kGuildRowsShown; ++k) {
        const int bottom = w.m_y + 88 + 18 * k;
        if (my >= bottom - 18 && my < bottom && w.m_memberScroll + k < g_guild.m_wMemberCount)
            return w.m_memberScroll + k;
    }
    return kGuildNoRow;
}

// Handles scrolling, the sort buttons, the hovered row, the rank tip and the right click, in that
// order. The row is looked up after a sort, so it refers to the list as it now stands.
void updateMemberPage() {
    GuildWindow& w = W();
    processListScroll(w.m_memberScroll, false);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (hoverOwnerAllows(kOwnerList)) {
        const int id = s_panelTabGroup.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
        if (s_panelTabGroup.m_iPressedId >= 0) s_hoverOwner = kOwnerList;
        else releaseHoverOwner(kOwnerList);
        if (id >= 0 && id <= 3) g_guild.sortMembers(id);
    }
    const int row = memberRowAt(mx, my);
    // hoverMember changes only while nothing owns the mouse, so the row a menu was opened for
    // stays marked.
    if (s_hoverOwner == kHoverNone && isNothingHovered()) w.m_hoverMember = row;
    // The job icon tells the member's rank.
    if (s_hoverOwner == kHoverNone && mx >= w.m_x + 28 && mx < w.m_x + 56)
        for (int k = 0; k < kGuildRowsShown; ++k) {
            const GuildMember* m = g_guild.getMember(w.m_memberScroll + k);
            // The icon band is centred at 77 + 18 k and 16 pixels high, 2 less than the row pitch.
            const int y = w.m_y + 77 + 18 * k;
            if (!m || my < y - 7 || my >= y + 9) continue;
            const TextRect anchor{mx, my, mx + 1, my + 1};
            s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, guildRankName(m->rank()), 0, -1);
            break;
        }
    // The pop-up comes with the right button's release over the row it went down on.
    const int clicked = w.m_rowRightClicks.update(row == kGuildNoRow ? -1 : row, s_rightPressed, s_rightDown);
    if ((s_hoverOwner == kHoverNone || s_hoverOwner == kOwnerPopup) && clicked >= 0) openMemberPopup(clicked);
}

void updateCommandPage() {
    if (!hoverOwnerAllows(kOwnerTabs)) return;
    // The result is the command's own id and goes straight to runGuildCommand. The owner number is
    // the tabs' one, so updateTabs can still run later in the same frame.
    const int id = W().m_commands.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (W().m_commands.m_iPressedId >= 0) s_hoverOwner = kOwnerTabs;
    else releaseHoverOwner(kOwnerTabs);
    if (id >= 0) runGuildCommand(id);
}

// The hall band's tooltips of the information page: over the lease and hall rows, so half the
// layout's extra height down with the window (the draw's outline the same).
void updateInfoPage() {
    const int mx = s_mousePos.x, my = s_mousePos.y, top = topY();
    if (s_hoverOwner != kHoverNone || mx < W().m_x + 30) return;
    const TextRect anchor{W().m_x + 30, my - 8, s_screenWidth, my + 8};
    const char* tip = nullptr;
    // The lease band is the 16 pixels from 236, the hall band the next 16 from 252. The lease tip
    // is left out while the first value says there is no lease.
    if (my >= top + 236 && my < top + 252 && guildLeaseValue(0) != kNoLease) tip = guildHallLeaseTip();
    else if (my >= top + 252 && my < top + 268) tip = guildHallTip();
    if (tip && tip[0]) s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, tip, 0, -1);
}

// Holds the window on the information page while the hero has no guild, and reads the two buttons
// that stand there.
void updateNoGuildView() {
    GuildWindow& w = W();
    w.m_page = kGuildPageInfo;
    w.m_tabs.SetCheck(kGuildPageInfo, 1);
    if (onKind4()) return;
    if (!hoverOwnerAllows(kOwnerTabs)) return;
    const int id = s_panelButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (s_panelButtons.m_iPressedId >= 0) s_hoverOwner = kOwnerTabs;
    else releaseHoverOwner(kOwnerTabs);
    if (id == kNoGuildButton) {
        // A new player (below level 10, no rebirth) cannot found or recruit yet.
        if (s_hero.getLevel(0) < 10 && s_hero.rebirthCount() == 0) {
            tell(kTextTooLow);
            return;
        }
        // The scene sends 0x1070 with the actor clicked next; the window hides until then.
        setPendingTargetAction(pendingTargetAction() | kTargetGuildInvite);
        setPanelRect(0, 0, 0, 0);
        s_hoverOwner = kHoverPanelPick;
    } else if (id == kNoGuildButtonB) {
        ask(kTextAskB, kAnswerB);
    }
}

void updateTabs() {
    GuildWindow& w = W();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (!hoverOwnerAllows(kOwnerTabs)) return;
    const int id = w.m_tabs.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (w.m_tabs.m_iPressedId >= 0) s_hoverOwner = kOwnerTabs;
    else releaseHoverOwner(kOwnerTabs);
    if (id >= 0 && id <= kGuildPageCommands) {
        // The 1 makes a click on the current tab do nothing. The return skips the tips for the
        // frame in which the page was turned.
        refreshGuildWindow(id, 1);
        return;
    }
    if (s_hoverOwner != kHoverNone) return;
    const int tw = s_interfaceSprite.getFrameWidth(kFrameTabChecked), th = s_interfaceSprite.getFrameHeight(kFrameTabChecked);
    for (int k = 0; k < 5; ++k) {
        const int x = w.m_x + 8 + k * tw, y = w.m_y + 3;
        if (mx < x || mx >= x + tw || my < y || my >= y + th) continue;
        const TextRect anchor{x, y, x + tw, y + th + 26};
        s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, msg(kTabTooltips[k]), 0, -1);
        break;
    }
}

}  // namespace

// ---- Shared with the drawing ----

namespace guild_layout {

// Turns a missing text into an empty string, since the callers pass the result to %s and strlen,
// where a null pointer is not allowed.
const char* msg(int number) {
    const char* text = messageText(number);
    return text ? text : "";
}

int w7() { return s_interfaceSprite.getFrameWidth(kFrameBody); }
int h7() { return s_interfaceSprite.getFrameHeight(kFrameBody); }
int h15() { return s_interfaceSprite.getFrameHeight(kFrameTop); }
int topY() { return s_layoutOffsetY / 2; }
// Text line of a visible skill row: row 2 lies at m_y + 35 + 38 = m_y + 73. Hit test, tip and
// buttons count from it, but rebuildGuildSkillButtons writes the same pitch out once more as m_y +
// 37 + 19 r.
int skillRowY(int row) { return s_guildWindow.m_y + 35 + 19 * row; }

// Writes the row's text and returns the level. A level of 0 leaves the bracket out, a skill
// without a record gives an empty name, and a skill number outside the level array counts as level
// 0.
int skillRowText(int skill, char* out, size_t size) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(skill);
    char name[33] = "";
    if (r) r->name(name);
    const int level = skill >= 0 && skill < kGuildSkillLevelCount ? g_guild.m_bSkillLevel[skill] : 0;
    if (level) std::snprintf(out, size, "%s[<c:LTGREEN>Lv %d<n>]", name, level);
    else std::snprintf(out, size, "%s", name);
    return level;
}

// Measures the same string the row shows, so the hit box and the raise button move when the level
// text appears or grows.
int skillRowTextWidth(int skill) {
    char text[96];
    skillRowText(skill, text, sizeof text);
    return panelMainText().GetWidth(text);
}

int guildLeaseValue(int k) { return g_guild.m_hall[k]; }

// Bit 0 of the option value chooses between the two messages. The result lies in a static buffer
// and holds until the next call.
const char* guildHallLeaseTip() {
    static char tip[512];
    const int number = (g_guild.m_hall[kHallOptionAt] & 1) ? 1509 : 1508;
    formatMessage(tip, sizeof tip, number, "dds", guildLeaseValue(0), guildLeaseValue(1), guildHallText());
    return tip;
}

// The field has a fixed size and may lack a terminator, so it is copied into a buffer one byte
// larger and closed there. The second cut, at charBoundary, keeps a completely filled field from
// ending in half a character.
const char* guildHallText() {
    static char text[kHallTextSize + 1];
    std::memcpy(text, g_guild.m_hall + kHallTextAt, kHallTextSize);
    text[kHallTextSize] = 0;
    text[charBoundary(text, std::strlen(text))] = 0;
    return text;
}

// An open hall has a third part, the hall's own text; otherwise only lease and map name are shown.
void guildHallLine(char* out, size_t size) {
    const char* lease = guildLeaseText();
    const char* map = getMapName(g_guild.hallId());
    if (g_guild.isHallOpen()) formatMessage(out, size, 840, "sss", lease, map, guildHallText());
    else formatMessage(out, size, 839, "ss", lease, map);
}

// Builds the tip in steps: the hall line if there is a hall, the first server value if it is above
// 1, then the line of the other values. The append position is the current length and the limit is
// the space left, so a long part is cut instead of overrunning. The buffer is static and must be
// emptied first.
const char* guildHallTip() {
    static char tip[1024];
    char part[512];
    tip[0] = 0;
    if (g_guild.hasHall()) {
        guildHallLine(part, sizeof part);
        std::snprintf(tip + std::strlen(tip), sizeof tip - std::strlen(tip), "%s\n\n", part);
    }
    if (g_guild.m_serverValues[0] > 1) {
        formatMessage(part, sizeof part, 697, "d", g_guild.m_serverValues[0]);
        std::snprintf(tip + std::strlen(tip), sizeof tip - std::strlen(tip), "%s\n", part);
    }
    formatMessage(part, sizeof part, 699, "dddd", g_guild.m_serverValues[1], g_guild.m_serverValues[2],
                  g_guild.m_serverValues[3], static_cast<int>(g_guild.m_serverCounter));
    std::snprintf(tip + std::strlen(tip), sizeof tip - std::strlen(tip), "%s", part);
    return tip;
}

// The copy keeps the result valid until the next call of this function, even if another amount is
// formatted in between, as guildHallLine does further work before using it.
const char* guildLeaseText() {
    static char text[64];
    std::snprintf(text, sizeof text, "%s", formatTwoUnitAmount(guildLeaseValue(0), guildLeaseValue(1)));
    return text;
}

}  // namespace guild_layout

// ---- Rows ----

int collectGuildSkillRows(int page, int* out, int max) {
    // Lists the skill numbers of one page in ascending order and returns how many, at most max.
    // Hit test, tips and raise buttons all turn a visible row into a skill through this list, so
    // they agree. Skills without a record are skipped; pages other than the two skill pages give
    // 0.
    if (page != kGuildPageSkills && page != kGuildPageSkills2) return 0;
    const uint32_t wanted = page == kGuildPageSkills2 ? kGuildSkillSecondList : 0;
    int n = 0;
    for (int s = 0; s < kGuildSkillCount && n < max; ++s) {
        const GuildSkillRecord* r = s_guildSkills.getSkill(s);
        if (r && (r->flags() & kGuildSkillSecondList) == wanted) out[n++] = s;
    }
    return n;
}

const char* guildJobName(int job) {
    // The job icons and names stop at 26; a job past them has no name to show.
    if (job < 0 || job >= kJobIconCount) return "";
    const char* name = tableText(kJobNameSlot, job);
    return name ? name : "";
}

// Returns 1 on weekday 0 or 6 as soon as one track's value is below ten times its level. Level 12
// requires 120, so 119 is reported; a level below 10 requires nothing.
int guildWeekendReminderDue() {
    const plat::LocalTime now = plat::localTime();
    if (now.weekday != 0 && now.weekday != 6) return 0;
    for (int t = 0; t < kGuildTracks; ++t) {
        // Tracks 0-3 are list A, 4-7 list B, each numbered 1..4 by the guild record.
        const int level = t < 4 ? g_guild.getTrackLevel2(t + 1) : g_guild.getTrackLevel(t - 3);
        const int required = level < 10 ? 0 : level * 10;
        if (g_guild.m_tracks[t].value < required) return 1;
    }
    return 0;
}

// ---- Panel entry points ----

int isGuildWindowOpen() { return s_currentPanel == kPanelGuildWindow ? 1 : 0; }

// Toggles the window, after three cases that show a box or send a request instead of opening it: a
// joining in progress, no guild on server kind 4, and the extra-bag bit. Once open, the position
// must be set before the refresh and the tabs, which place their widgets by it, and the data
// requests go out last.
void openGuildWindow() {
    using namespace guild_layout;
    if (s_currentPanel == kPanelGuildWindow) {
        closeCurrentPanel();
        return;
    }
    if (s_hero.m_optionBits & kJoiningFlag) {
        if (onKind4()) openQuestionBox("", fieldText(kTextJoiningKind4, "s", s_hero.m_guildNote), kAnswerJoining);
        else ask(kTextJoining, kAnswerJoining);
        s_hudButtons.SetCheck(kHudGuildButton, 0);
        return;
    }
    if (onKind4() && s_hero.m_guildId == kNoGuild) {
        // Read as unsigned bytes because plain char may be signed, and then a byte of 255 would
        // compare as -1. Two bytes of 255 mean there is no application to ask about.
        const uint8_t* applied = reinterpret_cast<const uint8_t*>(s_hero.m_guildNote);
        if (applied[0] != 255 || applied[1] != 255) s_agent.sendGuildInvite(0xffff);
        else tell(kTextNoApplication);
        return;
    }
    if (s_hero.m_packedFlags & kExtraBagGuildBit) {
        ask(kTextExtraBagGuild, kAnswerExtraBag);
        // The button in the bar is unchecked by hand, because the window it stands for did not
        // open.
        s_hudButtons.SetCheck(kHudGuildButton, 0);
        return;
    }
    if (!openPanel(kPanelGuildWindow)) return;
    startPanelOpen();
    GuildWindow& w = W();
    // A target pick left over from before would make updateGuildWindow return at once.
    clearTargetAction(kTargetGuildInvite);
    w.m_skillScroll = w.m_memberScroll = 0;
    // The page of the last opening is kept, except when the guild record has no guild.
    const int page = g_guild.m_wGuildId == kNoGuild ? kGuildPageInfo : w.m_page;
    w.m_x = s_screenWidth - w7();
    w.m_y = topY() + h15();
    makeGroupsOnce();
    // The 0 forces the build: the page is often the remembered one, and the widgets of the last
    // opening cannot be relied on.
    refreshGuildWindow(page, 0);
    s_hudButtons.SetCheck(kHudGuildButton, 1);
    setPanelRectFromFrames();
    makeTabs();
    buildNoGuildButton();
    buildPanelCloseButton();
    if (s_hero.m_guildId == kNoGuild) {
        s_hero.m_pendingFlags &= ~kPendingGuildData;
        return;
    }
    // Blanks the hall record before asking, so the lease and text of an earlier opening do not
    // show in the meantime.
    std::memset(g_guild.m_hall, 0, sizeof g_guild.m_hall);
    g_guild.m_hall[0] = 255;
    g_guild.m_hall[2] = g_guild.m_hall[3] = 0xff;
    s_agent.sendCommand(9);
    // One of two messages goes out. Opening straight on the member page can set the pending bit
    // inside the refresh above, and then the second branch is taken: it clears the bit and reports
    // the window as opened.
    if (!(s_hero.m_pendingFlags & kPendingGuildData)) {
        s_agent.sendGuildValue10A9(g_guild.changeStamp());
    } else {
        s_hero.m_pendingFlags &= ~kPendingGuildData;
        s_agent.sendGuildWindowOpened(1);
    }
}

// m_page is left alone, so the next opening returns to the same page. Forgetting the right click
// keeps a press made before closing from completing after the next opening.
void closeGuildWindow() {
    s_hoverOwner = kHoverNone;
    W().m_rowRightClicks.forget();
    s_hudButtons.SetCheck(kHudGuildButton, 0);
    s_panelButtons.Reset();
    clearTargetAction(kTargetGuildInvite);
}

// Builds the widgets of a page. Page -1 means the current page, rebuilt regardless of
// onlyWhenChanged; other values outside the pages are ignored, and without a guild only the
// information page is set.
void refreshGuildWindow(int page, int onlyWhenChanged) {
    using namespace guild_layout;
    if (!isGuildWindowOpen()) return;
    GuildWindow& w = W();
    // A refresh that the guild's own messages bring (page -1) never asks for the member list:
    // the list's answer brings such a refresh, and asking again there would never end.
    const bool turnedTo = page != -1;
    if (page == -1) {
        page = w.m_page;
        onlyWhenChanged = 0;
    }
    if (page < 0 || page > kGuildPageCommands) return;
    if (s_hero.m_guildId == kNoGuild) {
        w.m_page = kGuildPageInfo;
        return;
    }
    if (onlyWhenChanged && page == w.m_page) return;
    // A right press on a row of the page left behind clicks nothing on the next.
    if (turnedTo) w.m_rowRightClicks.forget();
    // Sort and command buttons belong to single pages, so both groups are emptied before the new
    // page adds its own.
    s_panelTabGroup.Reset();
    w.m_commands.Reset();
    const int x = w.m_x + w7() - 16, length = h7() - 61;
    if (page == kGuildPageSkills || page == kGuildPageSkills2) {
        s_panelScrollA.SetPosition(x, w.m_y + 34, length);
        // The manager counted each list when it loaded the records.
        const uint32_t count = page == kGuildPageSkills2 ? s_guildSkills.m_secondCount : s_guildSkills.m_mainCount;
        s_panelScrollA.SetRange(static_cast<int>(count), kGuildRowsShown);
        // Bar and first row go to 0 together, so processListScroll sees no difference. A refresh
        // of a skill page therefore returns to the top, while the member page keeps its scroll.
        s_panelScrollA.SetScroll(0);
        w.m_skillScroll = 0;
        w.m_page = page;  // the buttons follow the rows of the page being built
        rebuildGuildSkillButtons();
    } else if (page == kGuildPageMembers) {
        for (int k = 0; k < 4; ++k)
            s_panelTabGroup.AddButton(msg(kSortTexts[k]), k, w.m_x + 62 + 50 * k, w.m_y + 38, kFrameSort,
                                      kFrameSort, kFrameSort, kFrameSortChecked, kFrameSort, nullptr);
        s_panelTabGroup.SetCheck(g_guild.m_wSortMode, 1);
        // The list is asked for only when the page was turned to, the member lock is clear and no
        // request is pending. Setting the bit before sending keeps a second turn to the page from
        // asking again.
        if (turnedTo && !g_guild.m_wMemberLock && !(s_hero.m_pendingFlags & kPendingGuildData)) {
            s_hero.m_pendingFlags |= kPendingGuildData;
            s_agent.requestGuildInfo(0);
        }
        s_panelScrollA.SetPosition(x, w.m_y + 54, length);
        s_panelScrollA.SetRange(g_guild.m_wMemberCount, kGuildRowsShown);
        s_panelScrollA.SetScroll(w.m_memberScroll);
    } else if (page == kGuildPageCommands) {
        buildCommandButtons();
    }
    w.m_page = page;
    if (w.m_tabsMade) {
        w.m_tabs.UncheckAll();
        w.m_tabs.SetCheck(page, 1);
    }
}

// Builds one raise button for each visible row, with the skill number as id. The stamp is stored
// before the master test, otherwise the skill page of an ordinary member would call this each
// frame after a change.
void rebuildGuildSkillButtons() {
    using namespace guild_layout;
    if (!isGuildWindowOpen()) return;
    s_panelListButtons.Reset();
    s_raiseStamp = raiseStamp();
    if (!s_hero.isGuildMaster()) return;
    GuildWindow& w = W();
    int rows[kGuildSkillCount];
    const int n = collectGuildSkillRows(w.m_page, rows, kGuildSkillCount);
    for (int r = 0; r < kGuildRowsShown && w.m_skillScroll + r < n; ++r) {
        const int skill = rows[w.m_skillScroll + r];
        // The button is created off screen at -100 and then either hidden or moved behind the
        // row's text, so a skill that cannot be raised has a button but no visible one.
        s_panelListButtons.AddButton("", skill, -100, skillRowY(r) + 2, kFrameRaise, kFrameRaiseHover,
                                     kFrameRaisePressed, kNoFrame, kFrameRaiseOff, nullptr);
        if (g_guild.m_wPoints == 0 || !g_guild.canRaiseSkill(skill)) {
            s_panelListButtons.HideButton(skill);
            continue;
        }
        s_panelListButtons.MoveButton(skill, w.m_x + 33 + skillRowTextWidth(skill), w.m_y + 37 + 19 * r);
        s_panelListButtons.SetFrames(skill, kFrameRaise, kFrameRaiseHover, kFrameRaisePressed, kNoFrame, kNoFrame);
        s_panelListButtons.ShowButton(skill);
    }
}

void resetGuildWindowPage() { W().m_page = kGuildPageInfo; }

// Places the window, applies the wheel, then runs the current page and the tabs. During a target
// pick it returns first, which leaves the rectangle empty.
void updateGuildWindow() {
    using namespace guild_layout;
    if (!isGuildWindowOpen() || targetModeOn()) return;
    GuildWindow& w = W();
    w.m_x = s_screenWidth - w7();
    setPanelRectFromFrames();
    if (s_hero.m_guildId == kNoGuild) {
        updateNoGuildView();
        return;
    }
    if (s_wheel != 0 && s_hoverOwner == kHoverNone && isPointInPanel(s_mousePos.x, s_mousePos.y))
        s_panelScrollA.SetScroll(s_panelScrollA.m_iPosition + (s_wheel < 0 ? 1 : -1));
    switch (w.m_page) {
        case kGuildPageInfo: updateInfoPage(); break;
        case kGuildPageSkills:
        case kGuildPageSkills2: updateSkillPage(); break;
        case kGuildPageMembers: updateMemberPage(); break;
        case kGuildPageCommands: updateCommandPage(); break;
        default: break;
    }
    // The tabs come last, so a click replaces the widgets only after the page has finished with
    // them for this frame.
    updateTabs();
}

// Returns 0 for ids that are not handled here, the party invitation among them, and 1 for the
// others, even when the guard below drops them. Rank changes and expulsion go through a question
// box; categories are sent at once.
int onGuildPopupChoice(int id) {
    static const struct {
        int id, text, answer;
    } kAsks[] = {{kGuildPopupDemote, kTextAskDemote, kAnswerDemote},   {kGuildPopupRaise, kTextAskRaise, kAnswerRaise},
                 {kGuildPopupRaise3, kTextAskRaise3, kAnswerRaise3},   {kGuildPopupRank4A, kTextAskRank4A, kAnswerRank4A},
                 {kGuildPopupRank4B, kTextAskRank4B, kAnswerRank4B},   {kGuildPopupExpel, kTextAskExpel, kAnswerExpel}};
    const bool category = id >= kGuildPopupCategoryFirst && id <= kGuildPopupCategoryClear;
    bool asks = false;
    for (const auto& a : kAsks) asks = asks || a.id == id;
    if (!asks && !category) return 0;
    // Only the pop-up this window opened carries these ids for a member, and they act on the
    // member it opened for, wherever the list has moved him since.
    const GuildWindow& w = W();
    if (!isGuildWindowOpen() || w.m_popupMember == kGuildNoRow || !w.m_popupName[0]) return 1;
    char name[18];
    copyTextDbcs(name, w.m_popupName, sizeof name);
    for (const auto& a : kAsks)
        if (a.id == id) {
            askWithName(a.text, name, a.answer);
            return 1;
        }
    uint16_t values[6] = {};
    uint16_t kind = 1;
    if (id != kGuildPopupCategoryClear) {
        kind = 0;
        // The category value is the menu id less 66, so the category ids must stay consecutive and
        // move together with this number. Clearing sends kind 1 with all values 0.
        values[0] = static_cast<uint16_t>(id - 66);
    }
    s_agent.sendGuildMemberCommand(kind, values, name);
    return 1;
}

// Carries out a command button. Some commands test rank or guild again because their buttons are
// shown to members who may not use them, and those get a notice instead.
void runGuildCommand(int id) {
    const bool master = s_hero.isGuildMaster() != 0;
    char line[256];
    switch (id) {
        case kGuildCommandChat: {
            std::snprintf(line, sizeof line, "@%s %s", msg(kTextChatCommand), msg(kTextChatCommandTail));
            // The number is the offset of the tail, past the @, the command and the space: for a
            // command "ab" the line begins "@ab " and the offset is 4.
            putPanelChatLine(line, static_cast<int>(std::strlen(msg(kTextChatCommand))) + 2);
            break;
        }
        case kGuildCommandRateLine: {
            const int total = g_guild.m_wMemberCount ? g_guild.m_wMemberCount : 1;  // no division by an empty list
            // The share is kept in hundredths and printed as two numbers: 4 members give 250,
            // shown as 2 and 50.
            const int share = 1000 / total;
            formatMessage(line, sizeof line, kTextRateLine, "sdddddd", msg(kTextRateLineHead), 0, 5, share / 100,
                          share % 100, g_guild.m_wRate / 100, g_guild.m_wRate % 100);
            putPanelChatLine(line, static_cast<int>(std::strlen(msg(kTextRateLineHead))) + 1);
            break;
        }
        case kGuildCommandLeave:
            if (s_hero.m_guildId == kNoGuild) tell(kTextLeaveNoGuild);
            else ask(kTextAskLeave, kAnswerLeave);
            break;
        case kGuildCommandDisband:
            if (!master) tell(kTextNotMasterDisband);
            else if (g_guild.m_wMemberCount < 2) ask(kTextAskDisband, kAnswerDisband);
            else tell(kTextCannotDisband);
            break;
        case kGuildCommandLevel:
            if (master) s_agent.sendCommand(29);
            else tell(kTextNotMasterLevel);
            break;
        case kGuildCommandFeature: ask(kTextAskFeature, kAnswerFeature); break;
        case kGuildCommandB: ask(kTextAskB, kAnswerB); break;
        case kGuildCommandMaster: ask(kTextAskMaster, kAnswerMaster); break;
        case kGuildCommandHallEnd: s_agent.sendCommand(26); break;
        default:
            if (id >= kGuildCommandHallFirst && id < kGuildCommandHallEnd)
                s_agent.sendCommand(25, static_cast<uint16_t>(id - kGuildCommandHallFirst + 1));
            break;
    }
}

// ---- The invitation ----

void showGuildInvitation(const char* name, uint16_t value, uint16_t level, uint16_t job) {
    // The player is answering another box: the inviter hears at once that the player is busy.
    if (s_messageBox.m_bActive) {
        s_agent.sendGuildInviteAnswer(kGuildInviteBusy, name, value);
        return;
    }
    GuildWindow& w = s_guildWindow;
    // Name and value are kept because answerGuildInvitation must return them to the server after
    // the box has closed.
    copyTextDbcs(w.m_inviterName, name, sizeof w.m_inviterName);
    w.m_inviteValue = value;
    char text[256];
    formatMessage(text, sizeof text, kTextInvitation, "dss", static_cast<int>(level), guildJobName(job), w.m_inviterName);
    openQuestionBox("", text, kAnswerGuildInviteYes);
    // openQuestionBox takes a single answer number, so the separate number for the no button is
    // set afterwards.
    s_messageBox.setButtonIds(kAnswerGuildInviteYes, kAnswerGuildInviteNo, -1);
}

// Only the yes id sends 1; a different id counts as a refusal and sends 0.
void answerGuildInvitation(int answerId) {
    const GuildWindow& w = s_guildWindow;
    s_agent.sendGuildInviteAnswer(answerId == kAnswerGuildInviteYes ? 1 : 0, w.m_inviterName, w.m_inviteValue);
}

void installGuildWindow() {
    registerPanel(kPanelGuildWindow, {openGuildWindow, closeGuildWindow, drawGuildWindow, updateGuildWindow,
                                      isGuildWindowOpen});
    // The invitation, the refresh and the button rebuild are reached through these pointers, so
    // they must be set before the first guild message arrives.
    s_panelHooks.guildInvitation = showGuildInvitation;
    s_netServices.refreshGuildWindow = refreshGuildWindow;
    s_netServices.rebuildGuildSkillButtons = rebuildGuildSkillButtons;
}

void resetGuildWindow() {
    GuildWindow& w = s_guildWindow;
    w.m_x = w.m_y = 0;
    w.m_page = kGuildPageInfo;
    w.m_hoverSkill = w.m_hoverMember = w.m_popupMember = kGuildNoRow;
    w.m_skillScroll = w.m_memberScroll = 0;
    std::memset(w.m_inviterName, 0, sizeof w.m_inviterName);
    std::memset(w.m_popupName, 0, sizeof w.m_popupName);
    w.m_inviteValue = 0;
    w.m_rowRightClicks.forget();
    s_raiseStamp = 0;
    // The groups are emptied but stay initialised, and m_tabsMade keeps its value, so the next
    // opening does not run Init again.
    if (w.m_tabsMade) {
        w.m_tabs.Reset();
        w.m_commands.Reset();
    }
}
