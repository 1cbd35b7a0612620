/*
 * Draws the health bars stacked at the right screen edge, companions first, then summons, then the
 * other party members, and finds which row the mouse is over. Drawing and hovering are separate
 * passes that share firstRowTop and the same row order, so a change to one has to be matched in
 * the other. Drawing stores the row widths, the hover pass tests the mouse against them, and the
 * next drawing prints the hovered name in green. While a side battle is active, two columns of
 * team gauges replace the stack.
 */
#include "client/panels/party_gauges.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "client/data/body_names.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/actor_manager.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/party_info.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"
#include "engine/display/input_device.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"

// Indexed by slot. Zero means the slot had no row at the last drawing, and the hover test then
// rejects it.
uint16_t s_companionGaugeWidth[2] = {};
uint16_t s_summonGaugeWidth[2] = {};

namespace {

constexpr uint32_t kWhite = 0xffffff, kGreen = 0x00ff00, kBlack = 0;
constexpr int kPlainEffect = 7, kHalfEffect = 8;
constexpr int kStackBottom = 492;
constexpr int kMemberGaugeWidth = 103, kMemberColumn = 98, kGroupColumn = 102;
constexpr int kTeamWidth = 120, kTeamRowHeight = 36;
// Stands both for a member without a known actor and for nothing hovered.
constexpr uint16_t kNone = 0xffff;
// Member ids from here up, kNone included, are not looked up among the live actors.
constexpr int kActorLimit = 2048;

cTEXT* s_nameText = nullptr;
cTEXT* s_outlinedText = nullptr;

int rowHeight() { return s_nameBarSprite.getFrameHeight(0); }
uint16_t playerActor() { return s_pPlayerActor ? s_pPlayerActor->m_wId : kNone; }

int membersShown() {
    return g_party.m_memberCount > 0 && (g_partyGroups.m_active == 0 || s_worldValue < 100);
}

// The hero is in the member list but gets no row, hence the minus one: a party of 4 with one
// companion and no summon makes 4 rows.
int gaugeRows() {
    const int members = g_party.m_memberCount >= 2 ? g_party.m_memberCount - 1 : 0;
    return s_hero.countCompanions() + s_hero.countSummons(nullptr) + members;
}

// The stack grows upward from a fixed bottom: with rows 20 high, 4 rows and no layout offset, the
// first row starts at 492 - 80 = 412.
int firstRowTop() { return s_layoutOffsetY - rowHeight() * gaugeRows() + kStackBottom; }

// Health as a share of width without ever dividing by a zero maximum.
int healthShare(int64_t health, int64_t maximum, int width) {
    // The 64-bit product keeps large health values from overflowing. Negative health counts as 0,
    // but health above the maximum gives more than width, so callers cap the result where that
    // matters.
    return static_cast<int>(int64_t{width} * std::max<int64_t>(health, 0) / std::max<int64_t>(maximum, 1));
}

// One companion or summon gauge (bar frames first/first + 2); its width goes to *stored.
void drawUnitGauge(cACTOR& a, int y, int barFrame, int hovered, uint16_t* stored) {
    int bw = (s_nameText ? s_nameText->GetWidth(a.m_szName) : 0) + 5;
    if (bw < 50) bw = 50;
    const int x = s_screenWidth - bw;
    s_nameBarSprite.Put(x, y, 0, 100, 100, kHalfEffect);
    s_nameBarSprite.PutClipWidth(x, y, 2, bw, 100, 100, kHalfEffect, 32, 0);
    // Runs from -5 at no health to bw at full health. With bw 65 and half health it is 70 / 2 - 5
    // = 30.
    const int e = healthShare(a.m_iHP, a.m_iMaxHP, bw + 5) - 5;
    s_nameBarSprite.PutClipWidth(x, y, barFrame, e, 100, 100, kPlainEffect, 32, 0);
    s_nameBarSprite.PutClipWidth(x, y, barFrame + 2, std::min(e, bw), 100, 100, kPlainEffect, 32, 0);
    if (s_nameText) s_nameText->PrintRight(s_screenWidth - 2, y + 3, hovered ? kGreen : kWhite, "%s", a.m_szName);
    *stored = static_cast<uint16_t>(bw + 5);
}

void printOutlined(int x, int y, const char* text) {
    if (!s_outlinedText) return;
    // The four black diagonal copies must come first, so that the white text lands on top and they
    // show only as its outline.
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) s_outlinedText->PrintCenter(x + dx, y + 2 + dy, kBlack, "%s", text);
    s_outlinedText->PrintCenter(x, y + 2, kWhite, "%s", text);
}


void drawSideBattle() {
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 0 : s_screenWidth - kTeamWidth;
        // Counts only the units drawn on this side, so skipped actors leave no gap; rows climb
        // from the bottom, 36 pixels apart.
        int k = 0;
        for (int i = 0; i < s_actorManager.m_activeCount; ++i) {
            cACTOR* a = getLiveActor(s_actorManager.m_activeList[i]);
            if (!a || a->m_wSide != side || a->m_iMaxHP == 0 || a->m_wState >= 4) continue;
            const int y = s_screenHeight - 16 - kTeamRowHeight * k++;
            char text[32];
            std::snprintf(text, sizeof text, "%d/%d", a->m_iHP / 100, a->m_iMaxHP / 100);
            drawTeamGauge(x, y, kTeamWidth, healthShare(a->m_iHP, a->m_iMaxHP, 100), 0, text, side);
            printOutlined(x + 62, y - 16, a->m_szName);
            drawJobIcon(a->m_wJob, x + 2, y - 16, 1, 0);
        }
    }
}

}  // namespace

void drawJobIcon(int job, int x, int y, int animated, int grey) {
    if (job < 0 || job >= kJobIconCount) return;
    cANM& icon = s_jobIconSprites[job];
    const cANM_ACTION* first = icon.action(0);
    if (!first || icon.m_iActionCount < 1) return;
    const int speed = first->m_iSpeed, steps = first->m_iSteps;
    // The product is widened before the division so a high frame counter cannot overflow it. With
    // speed 16, 4 steps and counter 20: 320 / 64 = 5, and 5 % 4 gives step 1.
    const int step = !animated || speed < 1 || steps < 1 ? 0 : static_cast<int>(int64_t{speed} * s_frameCounter / 64 % steps);
    cSPRITE& sprite = setSprite(icon);
    static uint16_t s_grey[256];
    const bool greyed = grey && sprite.m_pPalette;
    if (greyed) {
        s_paletteEffects[PALFX_GREY](sprite.m_pPalette, s_grey, 100, 0);
        sprite.SetPalette(s_grey);
    }
    icon.Put(x, y, 0, 0, step, 100, 100, kPlainEffect, 32);
    // The sprite belongs to the shared icon set, so its palette is put back after the Put;
    // otherwise later icons of this job would stay grey.
    if (greyed) sprite.RestorePalette();
}

void setUpPartyGauges(cTEXT* nameText, cTEXT* outlinedText) {
    s_nameText = nameText;
    s_outlinedText = outlinedText;
}

void drawMemberGauge(int x, int y, const char* name, int hpPercent, uint16_t actorId, int away, uint32_t colour) {
    const int stretch = s_nameBarSprite.getFrameWidth(2);
    s_nameBarSprite.Put(x, y, 0, 100, 100, kHalfEffect);
    // The scale is a percentage that stretches the middle frame to 96 pixels: a frame 32 wide gets
    // 300. The test avoids dividing by zero when the frame has no width.
    if (stretch > 0) s_nameBarSprite.Put(x, y, 2, 96 * 100 / stretch, 100, kHalfEffect);
    s_nameBarSprite.Put(x + 96, y, 1, 100, 100, kHalfEffect);
    const int r = away ? 0 : actorId == kNone ? 12 : 6;
    // Away or unknown members get a full-length bar, since their health says nothing here.
    // Otherwise 100 percent gives 103 - 5 = 98 and 50 percent gives 51 - 5 = 46.
    const int width = away || actorId == kNone ? 98 : hpPercent * kMemberGaugeWidth / 100 - 5;
    s_nameBarSprite.PutClipWidth(x - 2, y, r, width, 100, 100, kPlainEffect, 32, 0);
    s_nameBarSprite.PutClipWidth(x - 2, y, r + 2, std::min(width, 98), 100, 100, kPlainEffect, 32, 0);
    if (hpPercent == 100) s_nameBarSprite.Put(x + 96, y, r + 1, 100, 100, kPlainEffect);
    if (s_nameText) s_nameText->Print(x, y + 3, colour, "%s", name);
}

void drawTeamGauge(int x, int y, int width, int percent, int frameBase, const char* text, int mirrored) {
    // Full health is 125 pixels: for a width of 120, the unmirrored bar puts 120 in the body and
    // the remaining 5 in the end piece at x + width. At 50 percent d is 62, so the end piece gets
    // a negative width.
    const int d = percent * 125 / 100;
    const int stretch = s_nameBarSprite.getFrameWidth(frameBase + 2);
    if (stretch > 0) s_nameBarSprite.Put(x, y, frameBase + 2, width * 100 / stretch, 100, kPlainEffect);
    if (!mirrored) {
        s_nameBarSprite.Put(x + width, y, frameBase + 1, 100, 100, kPlainEffect);
        s_nameBarSprite.PutClipWidth(x, y, frameBase + 11, std::min(d, width), 100, 100, kPlainEffect, 32, 0);
        s_nameBarSprite.PutClipWidth(x + width, y, frameBase + 10, d - width, 100, 100, kPlainEffect, 32, 0);
    } else {
        s_nameBarSprite.Put(x, y, frameBase, 100, 100, kPlainEffect);
        s_nameBarSprite.PutClipWidth(x, y, frameBase + 6, d, 100, 100, kPlainEffect, 32, 0);
        s_nameBarSprite.PutClipWidth(x, y, frameBase + 8, d - 5, 100, 100, kPlainEffect, 32, 0);
    }
    printOutlined(x + 62, y, text);
}

void drawPartyGauges() {
    // Returns before the stored widths are touched, which is why the hover pass has to test for
    // the battle itself.
    if (s_battle.active) {
        drawSideBattle();
        return;
    }
    if (s_currentPanel != 0) return;
    const int rowH = rowHeight();
    int y = firstRowTop();
    for (int slot = 0; slot < 2; ++slot) {
        // Cleared before the lookup, so a slot whose actor has gone cannot be hovered by its old
        // width.
        s_companionGaugeWidth[slot] = 0;
        if (cACTOR* a = s_hero.getCompanionActor(slot)) {
            drawUnitGauge(*a, y, 3, g_party.m_hoverCompanion == slot, &s_companionGaugeWidth[slot]);
            y += rowH;
        }
    }
    for (int slot = 0; slot < 2; ++slot) {
        s_summonGaugeWidth[slot] = 0;
        if (cACTOR* a = s_hero.getSummonActor(slot)) {
            drawUnitGauge(*a, y, 9, g_party.m_hoverSummon == slot, &s_summonGaugeWidth[slot]);
            y += rowH;
        }
    }
    if (!membersShown()) return;
    for (int i = 0; i < g_party.m_memberCount; ++i) {
        PartyMember& m = g_party.m_members[i];
        if (sameKnownId(playerActor(), m.m_actorId, kNone)) continue;
        // A member whose actor is not live is requested and keeps the last known percentage. The
        // value is refreshed only from an actor in state 0, capped at 100 because health may
        // exceed its maximum.
        if (m.m_actorId < kActorLimit) {
            cACTOR* a = getLiveActor(m.m_actorId);
            if (!a) s_actorManager.queueActorRequest(m.m_actorId);
            else if (a->m_wState == 0)
                m.m_hpPercent = static_cast<uint16_t>(std::min(healthShare(a->m_iHP, a->m_iMaxHP, 100), 100));
        }
        drawMemberGauge(s_screenWidth - kMemberColumn, y, m.m_name, m.m_hpPercent, m.m_actorId, m.m_offline,
                        g_party.m_hoverGauge == i ? kGreen : kWhite);
        m.m_gaugeWidth = kMemberGaugeWidth;
        y += rowH;
    }
}

void updatePartyGaugeHover() {
    const uint16_t own = playerActor();
    // Copies the party's level for each member onto its live actor. This stands before the early
    // return below, so it also runs with a panel open or during a side battle.
    for (int i = 0; i < g_party.m_memberCount; ++i) {
        const PartyMember& m = g_party.m_members[i];
        if (sameKnownId(own, m.m_actorId, kNone) || m.m_actorId >= kActorLimit) continue;
        if (cACTOR* a = getLiveActor(m.m_actorId)) a->m_wLevel = m.m_level;
    }
    // Cleared before the early return, so no highlight from an earlier frame survives when a panel
    // opens.
    g_party.m_hoverGauge = g_party.m_hoverCompanion = g_party.m_hoverSummon = kNone;
    g_partyGroups.m_hoverGroup = g_partyGroups.m_hoverRow = kNone;
    // The side-battle view draws team gauges in place of the stack, and the stored widths
    // are still those of the last stack drawn: nothing of the stack may be hovered then.
    if (s_currentPanel != 0 || s_battle.active) return;

    const int rowH = rowHeight();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const bool groups = g_partyGroups.m_active != 0;
    int top = firstRowTop();
    // Both ends count, so neighbouring rows share a border line; within one loop the later, lower
    // row wins there because it overwrites the earlier one.
    auto hit = [&](uint16_t width, int rowTop) {
        return width != 0 && mx >= s_screenWidth - width && mx <= s_screenWidth && my >= rowTop &&
               my <= rowTop + rowH;
    };
    // Drawn rows advance the stack whether hovered or not, as the drawing does.
    for (int slot = 0; slot < 2; ++slot) {
        if (!s_hero.getCompanionActor(slot)) continue;
        if (hit(s_companionGaugeWidth[slot], groups ? top - rowH : top)) g_party.m_hoverCompanion = slot;
        top += rowH;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (!s_hero.getSummonActor(slot)) continue;
        if (hit(s_summonGaugeWidth[slot], groups ? top - rowH : top)) g_party.m_hoverSummon = slot;
        top += rowH;
    }
    if (groups) {
        for (int i = 0; i < g_partyGroups.m_groupCount && i < kPartyGroupCount; ++i) {
            // Group columns run leftward from the right edge: on a screen 800 wide, group 0 covers
            // 698 to 800 and group 1 covers 596 to 698.
            if (mx < s_screenWidth - kGroupColumn * (i + 1) || mx > s_screenWidth - kGroupColumn * i) continue;
            // Rows climb from the stack bottom and the list ends at the first entry without a
            // group. With rows 20 high, row 0 covers 472 to 492 and row 1 covers 452 to 472.
            for (int j = 0; j < kPartyGroupRows && g_partyGroups.m_groups[i][j].m_group != kNone; ++j)
                if (my >= kStackBottom - rowH * (j + 1) && my <= kStackBottom - rowH * j) {
                    g_partyGroups.m_hoverGroup = static_cast<uint16_t>(i);
                    g_partyGroups.m_hoverRow = static_cast<uint16_t>(j);
                }
        }
        return;
    }
    // Reached only without active groups, when membersShown accepts any party that has members, so
    // these rows match the drawn ones. The hero is skipped without advancing top, as in the
    // drawing.
    for (int i = 0; i < g_party.m_memberCount; ++i) {
        const PartyMember& m = g_party.m_members[i];
        if (sameKnownId(own, m.m_actorId, kNone)) continue;
        if (hit(m.m_gaugeWidth, top)) g_party.m_hoverGauge = static_cast<uint16_t>(i);
        top += rowH;
    }
}

// With zero widths no companion or summon row can be hovered until the next drawing stores new
// ones. The members' own widths are left alone.
void resetPartyGaugeWidths() {
    for (int i = 0; i < 2; ++i) s_companionGaugeWidth[i] = s_summonGaugeWidth[i] = 0;
}

// Without the text objects the gauges still draw, but names and outlined texts are left out and
// unit gauges fall back to the minimum width of 50.
void resetPartyGauges() {
    s_nameText = s_outlinedText = nullptr;
    resetPartyGaugeWidths();
}
