// The world map's drawing: the scaled picture, the pulsing areas with the route, icons and
// quest marks, the tab buttons and the three tab views.
#include <cstdio>
#include <string>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hud/hud_bar_draw.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/party_info.h"
#include "client/panels/quest_journal.h"
#include "client/panels/world_map_panel.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/strings.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// Red sits in the lowest byte of these colours, so 0x00FFFF is yellow.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr int kQuestMarkAction = 13;
enum : int {
    kTextDungeons = 1012,
    kTextUndisclosed = 1013,
    kTextPartyTitle = 1014,
    kTextNoParty = 1015,
    kTextPartyCaption = 1016,
    kTextQuestTitle = 1017,
    kTextQuestCaption = 1018,
    kTextNoQuest = 1019,
};

// A missing text becomes an empty string, so the "%s" prints below never receive null.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

bool wide() { return s_screenWidth != 800; }
// The screen width in percent of 800, rounded down: 1024 gives 128.
int percent() { return wide() ? s_screenWidth * 100 / 800 : 100; }

// Shown while (t + phase) mod 1200 is below 1000.
bool blinkOn(uint32_t t, uint32_t phase) { return (t + phase) % 1200 < 1000; }

// The index is not checked here; drawMarker and drawQuestTargets test the range before they call.
void areaCentre(int area, int& x, int& y) {
    const WorldMapArea& a = s_worldMapData.areas[area];
    x = (a.x0 + a.x1) / 2;
    y = (a.y0 + a.y1) / 2;
}

// Half the frame's size is taken off so that the marker's middle lies on the area's centre. An
// area of -1 or a job without a frame draws nothing.
void drawMarker(int area, int job) {
    const int frame = jobMarkerFrame(job);
    if (area < 0 || area >= s_worldMapData.areaCount || frame == 0) return;
    int x, y;
    areaCentre(area, x, y);
    s_worldMapSprite.Put(x - s_worldMapSprite.getFrameWidth(frame) / 2, y - s_worldMapSprite.getFrameHeight(frame) / 2,
                         frame);
}

// Each tab view calls this, so the hero's marker blinks only while a tab is selected.
void drawHeroMarker(uint32_t t) {
    if (t % 1200 < 1000) drawMarker(s_worldMapData.heroArea, s_hero.m_job);
}

// The two rules are laid out for a 600-pixel screen and move down by dy, while the rest hangs from
// the view's top. Both agree: at 1024x768 the view starts at 618 and the rule lies at 476 + 168 =
// 644, 26 below it, just as 476 is 26 below 450.
void drawViewFrame(const WorldMapRect& v, const char* title, int icon, const char* caption) {
    cTEXT& text = panelMainText();
    const int dy = wide() ? s_screenHeight - 600 : 0;
    if (wide() && v.x1 - v.x0 > 800) {
        s_interfaceSprite.Put(v.x1 - 800, v.y0, 122);
        s_interfaceSprite.Put(v.x1 - 800, v.y1 - 4, 123);
    }
    s_frameBox.DrawFrame({v.x0, v.y0, v.x1, v.y1}, 0, 16, 0, 0);
    text.PrintCenter((v.x0 + v.x1) / 2, v.y0 + 6, kYellow, "%s", title);
    drawLine(0xFFFFFF, v.x0 + 35, 476 + dy, v.x1 - 10, 476 + dy);
    // The same rule in black, two pixels right and down, as its shadow.
    drawLine(0, v.x0 + 37, 478 + dy, v.x1 - 8, 478 + dy);
    s_worldMapSprite.Put(26, v.y0 + 18, icon);
    text.Print(40, v.y0 + 8, kWhite, "%s", caption);
}

void drawAreaTab(uint32_t t) {
    const WorldMapData& d = s_worldMapData;
    const WorldMapRect& v = s_worldMap.tabView;
    cTEXT& text = panelMainText();
    // The hovered area goes before the selected one. With neither, the frame is still drawn, with
    // an empty title and no list.
    const int area = d.hoveredArea >= 0 ? d.hoveredArea : d.selectedArea;
    std::string title;
    if (area >= 0 && area < d.areaCount) {
        const WorldMapArea& a = d.areas[area];
        char line[256];
        // A low level of 0 means the area has no level range to show.
        if (a.lowLevel)
            std::snprintf(line, sizeof line, "%s <c:WHITE>(Lv<c:LTGREEN> %d~%d<c:WHITE>)<n>", getMapName(a.map), a.lowLevel,
                          a.highLevel);
        else
            std::snprintf(line, sizeof line, "%s", getMapName(a.map));
        title = line;
    }
    drawViewFrame(v, title.c_str(), 36, msg(kTextDungeons));
    drawHeroMarker(t);
    if (area < 0 || area >= d.areaCount) return;
    const WorldMapArea& a = d.areas[area];
    const int cx = (v.x0 + v.x1) / 2;
    int y = v.y0 + 32;
    for (int k = 0; k < a.dungeonCount; ++k) {
        const int index = a.dungeons[k];
        // This value stands in the list in place of a row number and ends it: the dungeons after
        // it are not listed.
        if (index == kWorldMapUndisclosed) {
            text.PrintCenter(cx, y, kWhite, "%s", msg(kTextUndisclosed));
            return;
        }
        // A dungeon row past the table has nothing to show.
        if (index >= d.dungeonCount) continue;
        const WorldMapDungeon& g = d.dungeons[index];
        // An undisclosed dungeon takes no line, since y moves on only at the end of the loop.
        if (g.disclosure == kWorldMapUndisclosed) continue;
        if (g.mapCount)
            text.PrintCenter(cx, y, kWhite, "%s (Lv <c:LTGREEN>%d<n>~<c:LTGREEN>%d<n>)", dungeonName(g.maps[0]).c_str(),
                             g.lowLevel, g.highLevel);
        y += 15;
    }
}

void drawPartyTab(uint32_t t) {
    const WorldMapPanel& w = s_worldMap;
    const WorldMapRect& v = w.tabView;
    cTEXT& text = panelMainText();
    drawViewFrame(v, msg(kTextPartyTitle), 33, msg(kTextPartyCaption));
    drawHeroMarker(t);
    int members[8];
    const int n = worldMapPartyLines(members, 8);
    const int cx = (v.x0 + v.x1) / 2;
    if (n == 0) {
        text.PrintCenter(cx, v.y0 + 32, kWhite, "%s", msg(kTextNoParty));
        return;
    }
    for (int k = 0; k < n; ++k) {
        // k counts the listed members, without the hero, and members[k] turns it into the party
        // index. The selected and hovered lines count the same way.
        const PartyMember& m = g_party.m_members[members[k]];
        const int y = v.y0 + 32 + 15 * k;
        uint32_t colour = kWhite;
        if (k == w.selectedPartyLine) {
            halfFillRect(listHighlightColour(), 45, y - 1, 735, y + 14);
            colour = kYellow;
        } else if (k == w.hoveredPartyLine) {
            colour = kYellow;
        }
        // The name goes in as an argument, never as the format, so a percent sign in it stays
        // plain text.
        text.PrintCenter(cx, y, colour, k == w.selectedPartyLine ? "<b>%s<b>" : "%s", m.m_name);
        // The member's map is the party record's value40. A map in no area has no marker (the
        // current map's file code names the hero's area, not the member's).
        const int area = s_worldMapData.findArea(m.m_value40);
        // Only the selected member's marker blinks; the others stay lit.
        if (k != w.selectedPartyLine || t % 1200 < 1000) drawMarker(area, m.m_job);
    }
}

// The selected quest's targets on the map, each blinking with its own phase, over a shadow.
void drawQuestTargets(const QuestRecord& q, const QuestScript& step, uint32_t t) {
    const int scale = s_imageScale ? s_imageScale : 100;
    // The phases make the three kinds of mark go dark in turn within each 1200 ms: phase 600 at
    // 400-599, phase 400 at 600-799 and phase 200 at 800-999.
    auto mark = [&](int map, int frame, uint32_t phase) {
        const int area = s_worldMapData.findArea(map);
        if (area < 0 || area >= s_worldMapData.areaCount || !blinkOn(t, phase)) return;
        int x, y;
        areaCentre(area, x, y);
        // The shadow goes first, one pixel right and down, so that the mark itself covers it.
        s_interface2Sprite.Put(x + 1, y + 1, frame, scale, scale, 9, 32);
        s_interface2Sprite.Put(x, y, frame, scale, scale);
    };
    // The client's map is the quest's (step 0's list opens with it), whichever step runs.
    if (const int client = journal_quest::clientMap(q); client >= 0) mark(client, 52, 200);
    // The number is read as a signed 16-bit map, so 0xffff reaches findArea as -1.
    for (const QuestNameEntry& e : step.monsters) mark(static_cast<int16_t>(e.number), 54, 400);
    for (const QuestNameEntry& e : step.npcs) mark(static_cast<int16_t>(e.number), 53, 600);
}

void drawQuestTab(uint32_t t) {
    const WorldMapPanel& w = s_worldMap;
    const WorldMapRect& v = w.tabView;
    cTEXT& text = panelMainText();
    drawViewFrame(v, msg(kTextQuestTitle), 31, msg(kTextQuestCaption));
    drawHeroMarker(t);
    int cx = (v.x0 + v.x1) / 2;
    if (s_hero.countActiveQuests() == 0) {
        // On a wide view the notice moves right of the middle: at 1024 the view runs from 5 to
        // 960, and cx goes from 482 to 482 + 155 - 64 = 573.
        if (v.x1 - v.x0 > 800) cx += v.x1 - v.x0 - 800 - s_screenWidth * 100 / 1600;
        text.PrintCenter(cx, v.y0 + 32, kWhite, "%s", msg(kTextNoQuest));
        return;
    }
    // This must equal questLineRight of the panel's update, or the highlight and the mouse rows
    // would end at different places. At 1024 it is 1024 - 83 = 941.
    const int right = s_screenWidth - (wide() ? 65 * percent() / 100 : 65);
    int k = 0;
    for (int slot = 0; slot < kJournalSlots; ++slot) {
        // Inactive slots take no line, so k falls behind slot. The selected and hovered lines are
        // values of k, not slot numbers.
        if (!s_hero.getQuestSlot(slot).isActive()) continue;
        const QuestRecord* q = s_hero.getQuestRecord(slot);
        const int y = v.y0 + 32 + 15 * k;
        uint32_t colour = kWhite;
        if (k == w.selectedQuestLine) {
            halfFillRect(listHighlightColour(), 45, y - 1, right, y + 13);
            colour = kYellow;
            if (q) {
                // Only the selected quest marks its targets, and only when both its record and its
                // running step are found.
                if (const QuestScript* step = journal_quest::step(*q, s_hero.m_quests[slot])) drawQuestTargets(*q, *step, t);
            }
        } else if (k == w.hoveredQuestLine) {
            colour = kYellow;
        }
        // An active slot without a record keeps its line, with an empty name, so the lines still
        // match countActiveQuests.
        const char* name = q ? q->name() : "";
        const bool bold = k == w.selectedQuestLine;
        if (s_hero.getQuestSlot(slot).flag())
            text.PrintCenter(cx, y, colour, bold ? "<b>%s (<c:LTGREEN>C<n>)<b>" : "%s (<c:LTGREEN>C<n>)", name);
        else
            text.PrintCenter(cx, y, colour, bold ? "<b>%s<b>" : "%s", name);
        ++k;
    }
}

// The selected quest's targets in the area under the mouse, beside that area.
void drawAreaTip() {
    const WorldMapPanel& w = s_worldMap;
    if (w.areaTip.empty()) return;
    cTEXT& text = panelMainText();
    const WorldMapRect& r = w.areaTipRect;
    // The text wraps at 225 pixels, and 5 pixels of margin on each side make the box 235 wide.
    // Only the rectangle's top left corner is used; the height comes from the text.
    const int h = text.GetHeight(225, w.areaTip.c_str()) + 10;
    s_frameBox.DrawFrame({r.x0, r.y0, r.x0 + 235, r.y0 + h}, 0, 32, 0, 0);
    text.PrintBox(r.x0 + 5, r.y0 + 5, 225, h, 0, kWhite, 0, "%s", w.areaTip.c_str());
}

}  // namespace

// The layers go from bottom to top: area fills, route points, icons, quest marks. Each has its own
// loop, so no area's fill can cover a neighbour's icon.
void WorldMapData::draw(uint32_t t, const int* questAreas, int questAreaCount) const {
    // A wave of two seconds: pulse climbs from 0 to 200 and falls back. At t = 1500 the step is
    // 300, which folds to 100.
    int pulse = static_cast<int>(t / 5 % 400);
    if (pulse > 199) pulse = 400 - pulse;
    for (int i = 0; i < areaCount; ++i) {
        const WorldMapArea& a = areas[i];
        // The hero's area and the selected one pulse. This goes before the steady brightness of
        // route and hovered areas.
        const bool lit = i == heroArea || i == selectedArea;
        percentRectFrame(lit ? pulse + 200 : 180, a.x0, a.y0, a.x1, a.y1, 1);
        int inside = 120;
        if (lit)
            inside = pulse + 140;
        else if (route.contains(static_cast<uint16_t>(i)) || i == hoveredArea)
            inside = 200;
        // The fill stays one pixel inside the rectangle so that it leaves the frame visible.
        percentFillRect(inside, a.x0 + 1, a.y0 + 1, a.x1 - 1, a.y1 - 1);
    }
    if (route.count > 1) {
        for (int i = 1; i < route.count; ++i) {
            // Roads join neighbouring areas of the route. A pair without a road only leaves its
            // own stretch without points.
            const int road = findRoad(route.areas[i - 1], route.areas[i]);
            if (road < 0) continue;
            for (int p = 0; p < roads[road].pointCount; ++p) s_worldMapSprite.Put(roads[road].points[p].x, roads[road].points[p].y, 51);
        }
    }
    for (int i = 0; i < areaCount; ++i) {
        const WorldMapArea& a = areas[i];
        // Icon 0 means none; icon 1 is frame 54.
        if (a.icon) s_worldMapSprite.Put(a.iconX, a.iconY, a.icon + 53);
        if (i == selectedArea) s_worldMapSprite.Put(a.iconX, a.iconY, 52);
    }
    const cANM_ACTION* mark = s_etcAnim.action(kQuestMarkAction);
    for (int k = 0; k < questAreaCount; ++k) {
        const int area = questAreas[k];
        // rebuildQuestAreas stores what findArea returns without a check, so an index outside the
        // table is dropped here.
        if (area < 0 || area >= areaCount) continue;
        const WorldMapArea& a = areas[area];
        s_worldMapSprite.Put(a.x0, a.y0, 37, 50, 50);
        // The step count is tested first because it divides the frame counter, which repeats the
        // animation.
        if (mark && mark->m_iSteps > 0) s_etcAnim.PutAction(a.x0, a.y0, kQuestMarkAction, 0, s_frameCounter % mark->m_iSteps, 100, 100);
    }
}

// The count covers every listed member, even those past capacity that are not written. A null
// `out` only counts, as the party tab's update does.
int worldMapPartyLines(int* out, int capacity) {
    int n = 0;
    for (int i = 0; i < g_party.m_memberCount && i < kPartyMemberSlots; ++i) {
        const PartyMember& m = g_party.m_members[i];
        // The hero is recognised by name, without regard to case.
        if (compareTextNoCase(m.m_name, s_hero.m_name) == 0) continue;
        if (out && n < capacity) out[n] = i;
        ++n;
    }
    return n;
}

void drawWorldMap() {
    if (!isWorldMapOpen()) return;
    WorldMapPanel& w = s_worldMap;
    // The time is read once, so all pulses and blinks of a frame agree.
    const uint32_t t = worldMapTime();
    // The height is scaled by the width's percentage too, which keeps the picture's proportions:
    // 128 for both at 1024.
    s_worldMapSprite.Put(0, 0, 0, s_screenWidth * 100 / 800, s_screenWidth * 100 / 800);
    s_worldMapData.draw(t, w.questAreas.data(), static_cast<int>(w.questAreas.size()));
    w.tabs.Draw();
    switch (w.selectedTab) {
        case kWorldMapTabAreas: drawAreaTab(t); break;
        case kWorldMapTabParty: drawPartyTab(t); break;
        case kWorldMapTabQuests:
            drawQuestTab(t);
            // Drawn after the quest list so that the tip lies on top.
            drawAreaTip();
            break;
        default: break;
    }
    // In destination mode neither the info box nor its line tooltip is drawn.
    if (w.mode == 0) {
        drawWorldMapInfoBox();
        drawWorldMapLineTip();
    }
}
