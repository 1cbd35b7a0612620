// The party window's drawing: the member view with its options area and the application
// list, and the recruitment board.
#include <algorithm>
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/party_gauges.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/party_window_layout.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "client/state/game_mode_state.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

namespace {

// Colours hold red in the lowest byte: 0xFFFF is red plus green, hence yellow, and 0xB4FF is full
// red with green 0xB4, hence orange.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF, kGrey = 0x808080, kGreen = 0xFF00, kDimGreen = 0xBC00;
constexpr uint32_t kLabel = 0x99CDED, kOrange = 0xB4FF;
constexpr int kHalfEffect = 8;
// Visible height of the options area. Its content reaches 238 pixels below its own top (the
// comment box starts at 190 and is 48 high), so the rest is reached by scrolling.
constexpr int kBandHeight = 78;

enum : int {
    kTextRuleCValue = 1208, kTextPoints = 1294, kTextNoBoard = 1481, kTextBoardEmpty = 235,
    kTextLeaderBoardA = 1974, kTextLeaderBoardB = 1975, kTextBoardLine = 1471, kTextLeaderLine = 237,
    kTextCountLine = 1472, kTextWanted = 1470, kTextNoJobs = 642, kTextBoardTip = 1482,
    kTextAdvert = 1475, kTextAdvertLink = 1480, kTextApplications = 1488, kTextRangeLabel = 1473,
    kTextRangeValue = 1476,
};

// Turns a null message into an empty string, because the result goes straight into "%s" arguments,
// where a null pointer is undefined behaviour.
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

const char* jobName(int job) {
    const char* t = tableText(kJobNameSlot, job);
    return t ? t : "";
}

// The member's badge: the away mark, the elsewhere mark, or the health bar over the badge.
void drawBadge(const PartyMember& m, int a, int b) {
    // The away mark is tested first, so an offline member gets it whatever m_actorId holds.
    // Neither of the first two cases draws a health bar.
    if (m.m_offline) {
        s_interfaceSprite.Put(a, b, kPartyFrameBadge);
    } else if (m.m_actorId == kPartyNone) {
        s_interfaceSprite.Put(a, b, kPartyFrameBadgeElsewhere);
    } else {
        s_interfaceSprite.Put(a, b, kPartyFrameBadge);
        const int p = std::min<int>(m.m_hpPercent, 100);
        // The bar frames count down from empty to full in eight steps, rounded down: 12% gives 96
        // / 100 = 0 and stays on the empty frame, 13% moves one frame, 50% moves four. The max
        // keeps the index from passing the full frame.
        const int frame = std::max<int>(kPartyFrameBarFull, kPartyFrameBarEmpty - 8 * p / 100);
        // The bar keeps 30 pixels even at 0% and only the rest of the badge width scales. For a
        // badge 130 pixels wide, 50% gives 100 * 50 / 100 + 30 = 80.
        const int width = (s_interfaceSprite.getFrameWidth(kPartyFrameBadge) - 30) * p / 100 + 30;
        s_interfaceSprite.PutClipWidth(a, b, frame, width, 100, 100, 7, 32, 0);
    }
    // The icon goes over the bar and the cover over both, so these two calls have to stay last and
    // in this order.
    drawJobIcon(m.m_job, a + 2, b + 1, 1, 0);
    s_interfaceSprite.Put(a, b, kPartyFrameBadgeCover);
}

void drawMemberRows() {
    const PartyWindow& pw = s_partyWindow;
    cTEXT& t = panelMainText();
    // The second bound stops the rows at the panel's member slots even if the stored count is
    // larger.
    for (int i = 0; i < g_party.m_memberCount && i < kPartyMemberSlots; ++i) {
        const PartyMember& m = g_party.m_members[i];
        const int y = pw.m_y + 32 + kPartyMemberPitch * i;
        uint32_t colour = kWhite;
        if (i == g_party.m_selectedMember) {
            s_interfaceSprite.Put(pw.m_x + 8, y - 26, kPartyFrameSelected, 100, 100, kHalfEffect);
            colour = kYellow;
        }
        // Comes after the selection test on purpose: a selected member that is greyed keeps the
        // selection frame, but its text turns grey instead of yellow.
        if (m.m_actorId == kPartyGreyedActor) colour = kGrey;
        const int a = pw.m_x + 15 + 14, b = y - 23;
        drawBadge(m, a, b);
        t.PrintPlain(a + 36, b + 3, colour, "%s", m.m_name);
        char line[160];
        // Rule C value 1 decides the line before the server kind is looked at, so the points form
        // appears only when that rule has another value.
        if (g_party.ruleC() == 1)
            formatMessage(line, sizeof line, kTextRuleCValue, "sdd", jobName(m.m_job), int{m.m_level}, int{m.m_value42});
        else if (s_serverKind == 3)
            std::snprintf(line, sizeof line, "%s(%s %u)", jobName(m.m_job), text(kTextPoints), m.m_value52);
        else
            std::snprintf(line, sizeof line, "%s(Lv%d)", jobName(m.m_job), int{m.m_level});
        t.PrintPlain(pw.m_x + 31, y, colour, "%s", line);
        s_interfaceSprite.Put(pw.m_x + 17, y + 4, kPartyFrameRowNumber + i);
        s_interfaceSprite.Put(pw.m_x + 7, y + 14, kPartyFrameSeparator);
    }
    s_interfaceSprite.Put(pw.m_x + 7, pw.m_y + 368, kPartyFrameSeparator);
}

// Lists the applications beside the panel, last entry on top. Nothing is drawn unless the player
// leads the party, the party recruits and at least one application is stored.
void drawApplications() {
    const PartyApplicationList& list = g_party.m_applications;
    const int n = static_cast<int>(list.m_count);
    if (n == 0 || !isPlayerPartyLeader() || !g_party.recruiting()) return;
    const PartyWindow& pw = s_partyWindow;
    int32_t box[4];
    partyApplicationBox(n, box);
    s_frameBox.DrawFrameOutset({box[0], box[1], box[2], box[3]}, 0, 16);
    cTEXT& t = panelMainText();
    t.PrintRight(pw.m_x - 5, pw.m_y + 5, kLabel, "%s", text(kTextApplications));
    const uint32_t now = plat::tickCount();
    for (int row = 0; row < n; ++row) {
        // Row and entry index run in opposite directions: with three entries, row 0 shows entry 2.
        // m_hover is compared with the entry index, not with the row.
        const int i = n - 1 - row;
        const PartyApplication& e = list.m_entries[i];
        // Unsigned subtraction keeps the age right when the tick counter wraps past zero. The cap
        // of 5999 seconds prints as 99:59, so the minutes stay at two digits; 125 seconds print as
        // 02:05.
        const uint32_t seconds = std::min<uint32_t>((now - e.m_receivedAt) / 1000, 5999);
        t.PrintRight(pw.m_x - 5, pw.m_y + 21 + kPartyApplicationPitch * row, i == list.m_hover ? kGreen : kWhite,
                     "%.2u:%.2u %s Lv%d %s", seconds / 60, seconds % 60, e.m_name, int{e.m_level}, jobName(e.m_job));
    }
}

// The jobs the advertisement asks for, four cells a row, the job's icon beside its box.
void drawJobCells(int y0) {
    const PartyWindow& pw = s_partyWindow;
    for (int i = 0; i < kPartyJobCells; ++i) {
        // Cell i sits in column i % 4 and row i / 4: cell 5 lands at x + 82, y0 + 110.
        const int x = pw.m_x + 26 + 56 * (i % 4), y = y0 + 94 + 16 * (i / 4);
        // Bit i of the mask stands for job i, so the cell number doubles as the job number.
        const bool wanted = (g_party.m_boardJobMask >> i) & 1;
        s_interface2Sprite.Put(x, y, wanted ? kPartyFrameJobCellOn : kPartyFrameJobCellOff);
        drawJobIcon(i, x + 10, y - 5, 1, wanted ? 0 : 1);
    }
}

// Draws the scrolled options inside a fixed band near the panel's foot. Sprites are cut by the
// render target's clip rows and text by the text object's own clip, so both are set before drawing
// and both are undone at the end.
void drawOptions() {
    const PartyWindow& pw = s_partyWindow;
    const int w = partyPanelWidth(), h = partyPanelHeight();
    const int bandTop = pw.m_y + h - 108, bandBottom = bandTop + kBandHeight;
    const int scroll = s_panelScrollB.m_iPosition;
    // Every vertical position below is an offset from y0, which already includes the scroll, so
    // the whole block moves together.
    const int y0 = partyOptionsTop(scroll);
    cTEXT& t = panelMainText();
    const ClipRect whole = wholeTargetRect();
    const RenderTarget saved = s_renderTarget;
    // The band is intersected with the whole target, so a panel reaching past the screen edge
    // can't widen the clip beyond it.
    s_renderTarget.clipTop = std::max(bandTop, whole.top);
    s_renderTarget.clipBottom = std::min(bandBottom, whole.bottom);
    t.SetClip(pw.m_x, bandTop, pw.m_x + w, bandBottom);

    const int lx = pw.m_x + w / 2 - 20;
    // The order must follow kPartyOptionRecruiting to kPartyOptionLevelRange, and labels below
    // must match it, because the loop compares k with m_hoverOption. The last value is filled in
    // once the range text is formatted.
    const char* values[5] = {getPartyOptionTextD(-1), getPartyOptionTextA(-1), getPartyOptionTextB(-1),
                             getPartyOptionTextC(-1), nullptr};
    char range[64];
    formatMessage(range, sizeof range, kTextRangeValue, "d", int{g_party.m_boardLevelRange});
    values[4] = range;
    const int labels[5] = {1202, 1196, 1197, 1198, kTextRangeLabel};
    for (int k = 0; k < 5; ++k) {
        const int y = y0 + kPartyOptionPitch * k;
        t.PrintRight(lx, y, kWhite, "%s", text(labels[k]));
        t.PrintPlain(lx + 6, y, pw.m_hoverOption == k ? kGreen : kDimGreen, "%s", values[k]);
    }
    if (pw.m_hoverOption == kPartyOptionLevelRange) {
        const int avg = getAverageLevel(), r = g_party.m_boardLevelRange;
        char tip[96];
        // The tip shows the accepted levels around the party's average, held within 1 to 1000:
        // average 50 with range 10 gives 40~60, average 5 gives 1~15.
        std::snprintf(tip, sizeof tip, "%s %d~%d", text(kTextRangeLabel), std::max(avg - r, 1), std::min(avg + r, 1000));
        const TextRect anchor{pw.m_x + w / 2 - 24, y0 + 30, pw.m_x + w / 2 + 76, y0 + 50};
        s_frameBox.popupTip(&anchor, -1, -1, &t, kWhite, tip, 0, -1);
    }
    // The line is drawn or skipped as a whole, depending on whether its row lies in the band; the
    // bottom row is excluded.
    if (y0 + 70 >= bandTop && y0 + 70 < bandBottom) drawLine(kLabel, pw.m_x + 10, y0 + 70, pw.m_x + w - 22, y0 + 70);
    t.PrintPlain(pw.m_x + 10, y0 + 74, kLabel, "%s", text(kTextWanted));
    drawJobCells(y0);
    if (y0 + 170 >= bandTop && y0 + 170 < bandBottom) drawLine(kLabel, pw.m_x + 10, y0 + 170, pw.m_x + w - 22, y0 + 170);
    t.PrintPlain(pw.m_x + 10, y0 + 174, kLabel, "%s", text(kTextAdvert));
    if (isPlayerPartyLeader()) {
        // The link starts after the measured width of its label, so it moves with the length of
        // the message text.
        const int linkX = pw.m_x + 10 + t.GetWidth(text(kTextAdvert)) + 10;
        t.PrintPlain(linkX, y0 + 174, pw.m_hoverOption == kPartyOptionComment ? kGreen : kDimGreen, "%s",
                     text(kTextAdvertLink));
    }
    // The comment is passed as an argument of "%s", so a percent sign typed into it prints as it
    // is.
    t.PrintBox(pw.m_x + 26, y0 + 190, 216, 48, 0, kWhite, 0, "%s", g_party.m_boardComment);
    t.ResetClip();
    // Restored before the scroll bar is drawn, which would otherwise be cut to the band's rows, as
    // would whatever is drawn later.
    s_renderTarget = saved;
    s_panelScrollB.Draw();
}

void drawMemberView() {
    drawApplications();
    drawMemberRows();
    drawOptions();
}

void drawBoardTip(int e) {
    const PartyWindow& pw = s_partyWindow;
    const PartyBoardEntry& entry = g_party.m_board[e];
    char tip[512];
    int n = std::snprintf(tip, sizeof tip, "%s\n", text(kTextBoardTip));
    // snprintf returns the length it wanted to write, so n can pass the buffer size after a cut
    // line. The check on n ends the loop then, before the remaining size is computed from it and
    // wraps to a huge value.
    for (int i = 0; i < entry.listedMembers() && n > 0 && n < static_cast<int>(sizeof tip); ++i)
        n += std::snprintf(tip + n, sizeof tip - static_cast<size_t>(n), "  Lv %3d %s\n", int{entry.memberLevel(i)},
                           jobName(entry.memberJob(i)));
    const TextRect anchor{pw.m_x, pw.m_y + kPartyBoardPitch * e + 4, pw.m_x + 75, pw.m_y + kPartyBoardPitch * e + 30};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, tip, 0, -1);
}

void drawBoardEntry(int i) {
    const PartyWindow& pw = s_partyWindow;
    const PartyBoardEntry& e = g_party.m_board[i];
    cTEXT& t = panelMainText();
    const int b = pw.m_y - 2 + kPartyBoardPitch * i;
    if (i == g_party.m_boardSelected) s_interfaceSprite.Put(pw.m_x + 8, b + 9, kPartyFrameSelected, 100, 180, kHalfEffect);
    char advert[kPartyBoardEntrySize], line[256];
    e.text(advert, sizeof advert);
    formatMessage(line, sizeof line, kTextBoardLine, "ss", getPartyOptionTextC(e.ruleC()), advert);
    // The advertisement is formatted first because its line count sets the layout: a single line
    // moves the entry's contents down 6 pixels. The 246 is the width of the box that prints it
    // below, so both must change together.
    const int r = t.CountLines(246, line, 0) < 2 ? b + 6 : b;
    char leader[kSocialNameSize];
    e.leaderName(leader, sizeof leader);
    s_interfaceSprite.Put(pw.m_x + 17, r + 30, kPartyFrameRowNumber + i);
    char row[160];
    // Member 0 of an entry supplies the level and job shown beside the leader's name.
    formatMessage(row, sizeof row, kTextLeaderLine, "sds", leader, int{e.memberLevel(0)}, jobName(e.memberJob(0)));
    t.PrintPlain(pw.m_x + 27, r + 10, kWhite, "%s", row);
    formatMessage(row, sizeof row, kTextCountLine, "dd", int{e.listedMembers()}, e.getAverageLevel());
    t.PrintPlain(pw.m_x + 27, r + 24, kWhite, "%s", row);
    t.PrintPlain(pw.m_x + 13, r + 38, kLabel, "%s", text(kTextWanted));
    int x = pw.m_x + 13 + t.GetWidth(text(kTextWanted)) + 4;
    if (e.jobMask() == 0) {
        t.PrintPlain(x, r + 38, kOrange, "%s", text(kTextNoJobs));
    } else {
        int shown = 0;
        // Shows at most eight wanted jobs, lowest job numbers first. Unset bits are skipped
        // without leaving a gap, since x advances only after an icon.
        for (int job = 0; job < 32 && shown < 8; ++job) {
            if (!((e.jobMask() >> job) & 1)) continue;
            s_interface2Sprite.Put(x, r + 36, partyJobFrame(job));
            x += 22;
            ++shown;
        }
    }
    t.PrintBox(pw.m_x + 13, r + 54, 246, 32, 0, kWhite, 0, "%s", line);
    if (i < 5) s_interfaceSprite.Put(pw.m_x + 7, b + 79, kPartyFrameSeparator);
}

void drawBoardView() {
    const PartyWindow& pw = s_partyWindow;
    cTEXT& t = panelMainText();
    // The value -1 has its own message and must be tested before the "<= 0" case below, which
    // would otherwise take it for an empty board.
    if (g_party.m_boardCount == -1) {
        t.PrintBox(pw.m_x + 13, pw.m_y + 16, 244, 100, 0, kYellow, 0, "%s", text(kTextNoBoard));
        return;
    }
    if (g_party.m_boardCount <= 0) {
        t.PrintBox(pw.m_x + 13, pw.m_y + 16, 244, 100, 0, kWhite, 0, "%s", text(kTextBoardEmpty));
        if (pw.m_mode == kPartyModeLeaderBoard) {
            t.PrintBox(pw.m_x + 13, pw.m_y + 52, 244, 100, 0, kWhite, 0, "%s", text(kTextLeaderBoardA));
            t.PrintBox(pw.m_x + 13, pw.m_y + 84, 244, 100, 0, kWhite, 0, "%s", text(kTextLeaderBoardB));
        }
        return;
    }
    const int count = std::min(g_party.m_boardCount, kPartyBoardEntries);
    for (int i = 0; i < count; ++i) drawBoardEntry(i);
    // The tip comes after all entries so that none paints over it. The hover index is checked
    // against the current count, as a page may hold fewer entries than the row last hovered.
    if (g_party.m_boardHover >= 0 && g_party.m_boardHover < count) drawBoardTip(g_party.m_boardHover);
}

}  // namespace

void drawPartyWindow() {
    if (s_currentPanel != kPanelPartyWindow) return;
    // While an invitation waits for its target the panel stays the current one but is not drawn,
    // leaving the view free for clicking a character.
    if (targetActionPending(kTargetPartyInvite)) return;
    const PartyWindow& pw = s_partyWindow;
    const int w = partyPanelWidth(), h = partyPanelHeight();
    // The background is filled first, half or fully opaque by the player's setting, because the
    // frame, buttons and contents are painted over it.
    if (s_clientConfig.translucentPanels) halfFillRect(0, pw.m_x + 8, pw.m_y + 6, pw.m_x + w - 4, pw.m_y + h - 8);
    else fillRect(0, pw.m_x + 8, pw.m_y + 6, pw.m_x + w - 4, pw.m_y + h - 8);
    s_interfaceSprite.Put(pw.m_x, pw.m_y, kPartyFrameBody);
    s_interfaceSprite.Put(pw.m_x, s_layoutOffsetY / 2, kPartyFrameTop);
    s_partyWindow.m_buttons.Draw();
    // Having members is not enough for the member view: in the leader board mode the board is
    // shown even though the party has members.
    if (g_party.m_memberCount != 0 && pw.m_mode != kPartyModeLeaderBoard) drawMemberView();
    else drawBoardView();
}
