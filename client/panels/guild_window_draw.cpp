// Panel 6, the guild window: its frames, tabs and the four drawn pages.
#include <cstdio>

#include "client/data/emblem.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/map_list.h"
#include "client/hero/guild_skills.h"
#include "client/hero/two_unit_amount.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/net_services.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/guild_window_layout.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/party_gauges.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

using namespace guild_layout;

// The colours keep red in the lowest byte and blue in the highest: kYellow is 0x00FFFF, full red
// plus full green, and kMapColour 0xFFA050 is a light blue. A value in the usual web order would
// come out with red and blue swapped.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF, kGreen = 0xFF00, kGrey = 0x808080, kGold = 0x99CDED,
                   kMapColour = 0xFFA050;
// Bit of the hero's m_pendingFlags; while it is set the window draws only the loading text and
// reads nothing from g_guild.
constexpr int kPendingData = 0x1;

enum : int {
    kTextLoading = 464, kTextNoGuild = 465, kTextMembersHead = 790, kTextPointsAB = 1894, kTextPointsA = 1893,
    kTextPoints = 91, kTextWeekend = 1661,
};

const GuildWindow& W() { return s_guildWindow; }

// Fills the area behind the frames, 254 by 468 pixels, half transparent or solid by the player's
// setting. It has to be drawn before everything else, or it would cover the page.
void drawBacking() {
    const int x = W().m_x, y = W().m_y;
    if (s_clientConfig.translucentPanels) halfFillRect(0, x + 8, y + 6, x + 262, y + 474);
    else fillRect(0, x + 8, y + 6, x + 262, y + 474);
}

void drawFrames() {
    s_interfaceSprite.Put(W().m_x, W().m_y, kFrameBody);
    s_interfaceSprite.Put(W().m_x, topY(), kFrameTopGuild);
}

// A label right-aligned at x + 98 in white with its value at x + 104.
void labelRow(int dy, int label) {
    panelMainText().PrintRight(W().m_x + 98, W().m_y + dy, kWhite, "%s", msg(label));
}
void valueRow(int dy, uint32_t colour, const char* value) {
    panelMainText().PrintPlain(W().m_x + 104, W().m_y + dy, colour, "%s", value);
}
// Uses Print, which takes colour tags such as <c:LTYELLOW>, for texts built from the message
// table; valueRow goes through PrintPlain. Both pass the value as a "%s" argument, so a percent
// sign in it is not read as a format.
void markupRow(int dy, uint32_t colour, const char* value) {
    panelMainText().Print(W().m_x + 104, W().m_y + dy, colour, "%s", value);
}

void drawEmblem(int x, int y) {
    drawGuildEmblemOf(x, y, g_guild.m_emblem, g_guild.m_wMarkNumber, g_guild.m_wGuildLevel, (g_guild.m_iBits >> 5) & 1);
}

// Rows sit at fixed offsets from the window's corner, and one buffer is reused for the formatted
// values, so each value must be printed before the next is formatted.
void drawInfoPage() {
    const GuildInfo& g = g_guild;
    const int x = W().m_x, y = W().m_y;
    cTEXT& text = panelMainText();
    char value[512];
    s_interfaceSprite.Put(x + 8, y + 33, kFrameInfo);
    labelRow(39, 431);
    valueRow(39, kGreen, g.m_szGuildName);
    labelRow(53, 639);
    valueRow(53, kGreen, g.m_szMaster);
    labelRow(71, 640);
    std::snprintf(value, sizeof value, "%d", g.m_wMemberCount);
    valueRow(71, kGreen, value);
    labelRow(85, 641);
    if (g.m_wGuildLevel == 0) {
        valueRow(85, kGrey, msg(642));
    } else {
        std::snprintf(value, sizeof value, "Level %d", g.m_wGuildLevel);
        valueRow(85, kGreen, value);
    }
    labelRow(103, 643);
    if (g.m_wRateHidden) {
        valueRow(103, kGreen, msg(644));
    } else {
        // The rate is held in hundredths: 1234 is passed to the message as 12 and 34.
        formatMessage(value, sizeof value, 645, "dd", g.m_wRate / 100, g.m_wRate % 100);
        markupRow(103, kWhite, value);
    }
    if (g.m_iBits & 2) text.Print(x + 34, y + 117, kGreen, "%s", msg(1656));
    else text.Print(x + 34, y + 117, kYellow, "%s", msg(1657));
    labelRow(143, 646);
    // The formatter is an optional service pointer; while it is unset the amount shows as "0"
    // instead of calling through null.
    const char* gold = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(static_cast<int64_t>(g.m_qMoney)) : "0";
    text.Print(x + 104, y + 143, kGold, "<c:LTYELLOW>%s Gold", gold);
    // Label and value messages alternate: pair 0 uses 647 and 648, pair 1 uses 649 and 650, pair 2
    // uses 651 and 652, on rows 163, 175 and 187.
    const uint16_t pairs[3][2] = {{g.m_wCount1, g.m_wLimit1}, {g.m_wCount2, g.m_wLimit2}, {g.m_wCount3, g.m_wLimit3}};
    for (int k = 0; k < 3; ++k) {
        labelRow(163 + 12 * k, 647 + 2 * k);
        formatMessage(value, sizeof value, 648 + 2 * k, "dd", pairs[k][0], pairs[k][1]);
        markupRow(163 + 12 * k, kWhite, value);
    }
    labelRow(199, 1662);
    formatMessage(value, sizeof value, 1663, "d", g.m_serverValues[0]);
    markupRow(199, kGreen, value);
    labelRow(221, 683);
    if (guildLeaseValue(0) == kNoLease) valueRow(221, kGrey, msg(642));
    else markupRow(221, kGreen, guildLeaseText());
    labelRow(235, 682);
    if (g.hasHall()) markupRow(235, kGreen, formatTwoUnitAmount(g.m_hall[kHallValuesAt], g.m_hall[kHallValuesAt + 1]));
    else valueRow(235, kGrey, msg(642));
    labelRow(255, 1639);
    std::snprintf(value, sizeof value, "%d", g.m_wPoints);
    valueRow(255, kGreen, value);
    // Counts only the filled map slots (0xffff is an empty one), so the list has no gaps: with
    // slots 0 and 2 filled, the names land at y + 283 and y + 299.
    int row = 0;
    for (int m = 0; m < kGuildMaps; ++m) {
        if (g.m_wMaps[m] == 0xffff) continue;
        text.PrintPlain(x + 34, y + 283 + 16 * row++, kMapColour, "%s", getMapName(g.m_wMaps[m]));
    }
    // The width makes the notice end 8 pixels short of the screen's right edge wherever the
    // window's x is.
    text.PrintBox(x + 34, y + 409, s_screenWidth - x - 42, 60, 0, kGold, 0, "%s", g.m_szNotice);
    drawEmblem(x + 229, y + 77);
    if (guildLeaseValue(0) != kNoLease) drawRectOutline(-1, x + 30, topY() + 236, s_screenWidth, topY() + 252, 1);
    if (guildWeekendReminderDue()) {
        const char* reminder = msg(kTextWeekend);
        const int height = text.GetHeight(180, reminder);
        // The box stands to the left of the window with its bottom fixed at 490 and grows upward
        // with the text: a height of 40 puts its top at 450. The text is measured at the same
        // width of 180 it is printed with, leaving 5 pixels on either side.
        const TextRect box{x - 200, 490 - height, x - 10, 490};
        s_frameBox.DrawFrame(box, 0, 16, 0, 0);
        text.PrintBox(x - 195, 490 - height, 180, height, 0, kWhite, 0, "%s", reminder);
    }
}

void drawSkillPage() {
    const GuildWindow& w = W();
    cTEXT& text = panelMainText();
    int rows[kGuildSkillCount];
    const int n = collectGuildSkillRows(w.m_page, rows, kGuildSkillCount);
    // Stops at the window's row count or the list's end, whichever comes first: with 20 skills and
    // a scroll of 5, 15 rows are drawn.
    for (int r = 0; r < kGuildRowsShown && w.m_skillScroll + r < n; ++r) {
        const int skill = rows[w.m_skillScroll + r];
        const int y = skillRowY(r);
        s_guildSkillIcons.PutScaled(skill, w.m_x + 10, y, 50);
        char line[96];
        // The result only picks white or grey; the line is printed in both cases.
        if (skillRowText(skill, line, sizeof line)) text.Print(w.m_x + 30, y + 2, kWhite, "%s", line);
        else text.PrintPlain(w.m_x + 30, y + 2, kGrey, "%s", line);
    }
    s_panelScrollA.Draw();
    s_panelListButtons.Draw();
    if (w.m_page != kGuildPageSkills) return;
    // Two six-bit numbers packed in m_iBits, at bits 6 to 11 and 12 to 17, each 0 to 63: 0x3140
    // gives a = 5 and b = 3. When a is 0 the plain points line is drawn, whatever b holds.
    const int a = (g_guild.m_iBits >> 6) & 0x3f, b = (g_guild.m_iBits >> 12) & 0x3f;
    char line[256];
    if (a && b) formatMessage(line, sizeof line, kTextPointsAB, "ddd", g_guild.m_wPoints, a, b);
    else if (a) formatMessage(line, sizeof line, kTextPointsA, "dd", g_guild.m_wPoints, a);
    else std::snprintf(line, sizeof line, "%s <c:LTYELLOW>%d<n>", msg(kTextPoints), g_guild.m_wPoints);
    text.Print(w.m_x + 10, topY() + 477, kWhite, "%s", line);
}

void drawMemberPage() {
    const GuildWindow& w = W();
    cTEXT& text = panelMainText();
    s_panelTabGroup.Draw();
    s_panelScrollA.Draw();
    text.Print(w.m_x + 12, w.m_y + 38, kWhite, "%s", msg(kTextMembersHead));
    const int step = (w7() - 12) / 4, x0 = w.m_x + 18;
    // Header counters for categories 1 to 4: members in the category against the sum of guild
    // effects 60 to 63.
    for (int k = 0; k < 4; ++k) {
        s_interface2Sprite.Put(x0 + k * step, w.m_y + 61, kFrameStatusFirst + k);
        text.Print(x0 + k * step + 10, w.m_y + 56, kWhite, "[<c:LTGREEN>%d<n>/%d]", g_guild.countMembersInCategory(k + 1),
                   g_guild.effectSum(60 + k));
    }
    for (int r = 0; r < kGuildRowsShown; ++r) {
        const int index = w.m_memberScroll + r;
        const GuildMember* m = g_guild.getMember(index);
        // A null member marks the end of the list, the only bound on the index besides the row
        // count.
        if (!m) break;
        const int y = w.m_y + 77 + 18 * r;
        // m_hoverMember is an index into the whole list, not a screen row, so it is compared after
        // the scroll is added. The bar goes first to lie under the row's icons and text.
        if (index == w.m_hoverMember) halfFillRect(listHighlightColour(), w.m_x + 9, y - 8, s_screenWidth - 18, y + 9);
        const int rank = m->rank();
        // Ranks 2 to 6 take the frames 1 to 5 after kFrameRankFirst; any other rank falls back to
        // kFrameRankFirst itself.
        s_interface2Sprite.Put(w.m_x + 18, y, rank >= 2 && rank <= 6 ? kFrameRankFirst + rank - 1 : kFrameRankFirst);
        drawJobIcon(m->job(), w.m_x + 28, y - 7, m->online(), !m->online());
        text.Print(w.m_x + 60, y - 5, kWhite, "%s(<c:LTYELLOW>%d<n>)", m->name, m->level());
        const int status = m->category();
        // Categories 1 to 4 map to the same four frames as the header counters; a member outside
        // that range gets no icon.
        if (status >= 1 && status <= 4) s_interface2Sprite.Put(w.m_x + w7() * 85 / 100, y, kFrameStatusFirst - 1 + status);
    }
}

void drawTabIcons() {
    const GuildWindow& w = W();
    GuildWindow& tabs = s_guildWindow;
    const int tw = s_interfaceSprite.getFrameWidth(kFrameTabChecked);
    // A checked tab wins over a hovered one, so the current page's icon does not change under the
    // mouse.
    for (int k = 0; k < 5; ++k) {
        const int frame = tabs.m_tabs.IsChecked(k) ? kFrameTabIconChecked + k
                          : tabs.m_tabs.IsHover(k) ? kFrameTabIconHover + k
                                                   : kFrameTabIcon + k;
        s_interfaceSprite.Put(w.m_x + 15 + k * tw, w.m_y + 4, frame);
    }
}

}  // namespace

// Draws nothing while the invite-by-click mode is waiting for a target, although the panel is
// still open.
void drawGuildWindow() {
    if (!isGuildWindowOpen() || targetActionPending(kTargetGuildInvite)) return;
    GuildWindow& w = s_guildWindow;
    drawBacking();
    // Pending data is tested along with the missing guild and decides the text, so a hero whose
    // data is still on its way sees the loading message, without the invite button.
    if ((s_hero.m_pendingFlags & kPendingData) || s_hero.m_guildId == kNoGuild) {
        drawFrames();
        const bool loading = (s_hero.m_pendingFlags & kPendingData) != 0;
        panelMainText().Print(w.m_x + 14, w.m_y + 10, kYellow, "%s", msg(loading ? kTextLoading : kTextNoGuild));
        if (!loading) s_panelButtons.Draw();
        return;
    }
    w.m_tabs.Draw();
    drawFrames();
    switch (w.m_page) {
        case kGuildPageInfo: drawInfoPage(); break;
        case kGuildPageSkills:
        case kGuildPageSkills2: drawSkillPage(); break;
        case kGuildPageMembers: drawMemberPage(); break;
        case kGuildPageCommands: w.m_commands.Draw(); break;
        default: break;
    }
    // The tabs are drawn again because the frames and the page have been painted since the first
    // pass. The icons come last, or the tabs would cover them.
    w.m_tabs.Draw();
    s_interfaceSprite.Put(w.m_x + 7, w.m_y + 26, kFrameFoot);
    drawTabIcons();
}
