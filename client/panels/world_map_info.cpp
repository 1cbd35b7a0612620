// The world map's info box (the area under the mouse: levels, dungeons and the quest lines
// whose steps lead there), its pin and line tooltip, and the quest tab's tooltips.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/map_list.h"
#include "client/hud/hud_bar_draw.h"
#include "client/panels/panel_texts.h"
#include "client/panels/quest_journal.h"
#include "client/panels/world_map_panel.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// Turns the hovered area of s_worldMapData and the hero's quests into text and rectangles kept in
// s_worldMap, then draws from them. buildWorldMapInfo measures the text, lays out title, info text
// and quest lines, and shifts them left or up when they would leave the screen;
// drawWorldMapInfoBox paints that result. placeWorldMapLineTip and drawWorldMapLineTip read the
// same stored lines, so they need a build first. scheduleWorldMapQuestTips does not depend on the
// box: it pops up the quest tab's tooltip directly and leaves the hovered area's tip in areaTip.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGrey = 0x808080;
constexpr int kBoxWidth = 225, kTextWidth = 215, kLinePitch = 17;
enum : int {
    kTextDungeons = 1012,
    kTextUndisclosed = 1013,
    kTextQuests = 1018,
    kTextNpcs = 1105,
    kTextMonsters = 1103,
    kTextItems = 1104,
    kTextStep = 435,
    kTextClient = 434,
    kTextValue = 437,
    kTextNoDetail = 2242,
};

// Turns a null message into an empty string, because the result goes straight to %s, where a null
// pointer is undefined behaviour.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

void append(std::string& out, const char* f, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer first, so one call adds at most 1023 bytes and a longer piece loses
// its end.
void append(std::string& out, const char* f, ...) {
    char line[1024];
    va_list a;
    va_start(a, f);
    std::vsnprintf(line, sizeof line, f, a);
    va_end(a);
    out += line;
}

// Puts a blank line before the heading unless it is the first thing in the text, so sections can
// be left out without leaving a gap at the top.
void heading(std::string& out, int message) {
    append(out, out.empty() ? "<c:CTBLUE>%s<n>\n" : "\n<c:CTBLUE>%s<n>\n", msg(message));
}

// A map in no area lies in none: the fall-back to the current map's file code speaks of the
// hero's own map, and would put every such target on the hero's area.
bool inArea(int map, int area) { return area >= 0 && s_worldMapData.findArea(map) == area; }

int stageOf(int slot) { return s_hero.getQuestSlot(slot).step(); }

// An item turns green once held reaches count. The held number is not capped: 7 held of 5 reads
// "7/5".
void itemLines(std::string& out, const QuestScript& step, const char* tail) {
    for (const QuestItemEntry& e : step.items) {
        const int held = s_hero.countItem(e.templateIndex);
        append(out, "<c:%s>%s - %d/<c:LTYELLOW>%d<n>%s", held >= e.count ? "LTGREEN" : "WHITE",
               journal_quest::itemName(e.templateIndex), held, e.count, tail);
    }
}

// Whether a step leads to the area: one of its target maps is the area's own or lies in it.
bool stepTouches(const QuestScript& step, const WorldMapArea& a) {
    const int area = s_worldMapData.findArea(a.map);
    for (const uint16_t map : step.fields) {
        // The area >= 0 test matters when the area's own map is found in no area: without it, two
        // maps that both give -1 would count as the same place.
        if (map == a.map || (area >= 0 && s_worldMapData.findArea(map) == area)) return true;
    }
    return false;
}

// Builds the text in sections, each heading written only when its first entry turns up. An empty
// result means there is nothing to tell, and buildWorldMapInfo then shows the quest as a plain
// line.
std::string stepDetail(const QuestRecord& q, int slot, const QuestScript& step, int area) {
    std::string detail;
    bool any = false;
    for (const QuestNameEntry& e : step.npcs) {
        if (s_worldMapData.findArea(static_cast<int16_t>(e.number)) < 0) continue;
        if (!any) heading(detail, kTextNpcs);
        any = true;
        append(detail, "  <c:LTYELLOW>%s<n>  ", e.name.c_str());
    }
    any = false;
    for (const QuestNameEntry& e : step.monsters) {
        // The cast makes the map number signed, so 65535 is looked up as -1.
        if (e.name.empty() || !inArea(static_cast<int16_t>(e.number), area)) continue;
        if (!any) heading(detail, kTextMonsters);
        any = true;
        append(detail, "  <c:LTYELLOW>%s<n>  ", e.name.c_str());
    }
    if (!step.items.empty()) {
        heading(detail, kTextItems);
        itemLines(detail, step, "\n");
    }
    const char* title = QuestScriptTable::getTitle(q, stageOf(slot), s_hero.getQuestSlot(slot).flag());
    if (title && title[0]) {
        heading(detail, kTextStep);
        append(detail, "%s", title);
    }
    return detail;
}

int textHeight(const std::string& s, int width) { return s.empty() ? 0 : panelMainText().GetHeight(width, s.c_str()); }

}  // namespace

// Clears the old result before looking at the hovered area. With no valid area the title stays
// empty, which is what stops drawWorldMapInfoBox.
void buildWorldMapInfo() {
    WorldMapPanel& w = s_worldMap;
    const WorldMapData& d = s_worldMapData;
    cTEXT& text = panelMainText();
    w.infoText.clear();
    w.infoTitle[0] = 0;
    w.titleHeight = 0;
    for (int i = 0; i < kWorldMapQuestLines; ++i) {
        w.lineRects[i] = {};
        w.lineTitles[i].clear();
        w.lineDetails[i].clear();
    }
    const int area = d.hoveredArea;
    if (area < 0 || area >= d.areaCount) return;
    const WorldMapArea& a = d.areas[area];
    // A map of kind 2 would show its name alone; the map list's record names no kind byte, so
    // every area shows its level range.
    std::snprintf(w.infoTitle, sizeof w.infoTitle, "%s\n<c:WHITE>(Lv<c:LTGREEN> %d~%d<c:WHITE>)<n>", getMapName(a.map),
                  a.lowLevel, a.highLevel);
    w.titleHeight = text.GetHeight(kTextWidth, w.infoTitle);
    w.infoX = a.x1;
    w.infoY = a.y0;
    append(w.infoText, "<c:LTGREEN>%s<n>\n", msg(kTextDungeons));
    for (int k = 0; k < a.dungeonCount; ++k) {
        const int index = a.dungeons[k];
        // The marker inside the area's own list ends the list after one undisclosed line; a
        // dungeon row with the same marker, tested below, hides only itself and the loop goes on.
        if (index == kWorldMapUndisclosed) {
            append(w.infoText, "%s\n", msg(kTextUndisclosed));
            break;
        }
        // Skips a row number beyond the dungeons loaded.
        if (index >= d.dungeonCount) continue;
        const WorldMapDungeon& g = d.dungeons[index];
        if (g.disclosure == kWorldMapUndisclosed)
            append(w.infoText, "%s\n", msg(kTextUndisclosed));
        else if (g.mapCount)
            append(w.infoText, "%s (Lv <c:LTGREEN>%d<n>~<c:LTGREEN>%d<n>)\n", dungeonName(g.maps[0]).c_str(), g.lowLevel,
                   g.highLevel);
    }
    append(w.infoText, "\n<c:LTGREEN>%s<n>\n", msg(kTextQuests));
    for (int i = 0; i < kWorldMapQuestLines; ++i) {
        const QuestRecord* q = s_hero.getQuestRecord(i);
        if (!q) continue;
        const QuestScript* step = journal_quest::step(*q, s_hero.m_quests[i]);
        std::string detail = step && stepTouches(*step, a) ? stepDetail(*q, i, *step, area) : std::string();
        if (!detail.empty()) {
            // The white tag marks a quest that leads here; a title without it keeps the grey that
            // drawWorldMapInfoBox prints with.
            append(w.lineTitles[i], "<c:WHITE>%s<n>\n", q->name());
            append(w.lineDetails[i], "%s\n", detail.c_str());
        } else {
            append(w.lineTitles[i], "%s\n", q->name());
        }
    }
    // The quest lines follow the info text in the second box, one per active slot.
    int y = w.infoY + w.titleHeight + 15 + textHeight(w.infoText, kTextWidth);
    for (int i = 0; i < kWorldMapQuestLines; ++i) {
        if (!s_hero.getQuestSlot(i).isActive()) continue;
        // Rectangles are 16 high at a pitch of 17. With infoY 100, title height 34 and text height
        // 170 the first runs from 319 to 335 and the next starts at 336.
        w.lineRects[i] = {w.infoX, y, w.infoX + kBoxWidth, y + 16};
        y += kLinePitch;
    }
    // Too close to the right edge, the box goes to the left of the area. On a screen 1024 wide, an
    // area from 700 to 800 needs 1080, so the box spans 465 to 690, leaving a gap of 10. The line
    // rectangles were set from the old infoX and have to move too.
    if (s_screenWidth < a.x1 + 280) {
        w.infoX = a.x0 - 235;
        for (WorldMapRect& r : w.lineRects) {
            if (r.x0 == -1) continue;
            r.x0 = a.x0 - 235;
            r.x1 = a.x0 - 10;
        }
    }
    int total = w.infoY + w.titleHeight + textHeight(w.infoText, kTextWidth) + 20;
    for (int i = 0; i < kWorldMapQuestLines; ++i) {
        if (!w.lineTitles[i].empty()) total += textHeight(w.lineTitles[i], kTextWidth) + 5;
    }
    // Box and line rectangles rise by the same excess, or the mouse would hit other lines than
    // those drawn: a total of 800 on a screen 768 high lifts both by 32.
    if (total > s_screenHeight) {
        const int excess = total - s_screenHeight;
        w.infoY -= excess;
        for (WorldMapRect& r : w.lineRects) {
            if (r.x0 == -1) continue;
            r.y0 -= excess;
            r.y1 -= excess;
        }
    }
}

void drawWorldMapInfoBox() {
    const WorldMapPanel& w = s_worldMap;
    // A pinned box stays up after the mouse has left the area, using the text of the last build.
    if (w.selectedTab != kWorldMapNoTab || (s_worldMapData.hoveredArea < 0 && !w.pinned) || !w.infoTitle[0]) return;
    cTEXT& text = panelMainText();
    const int x = w.infoX, y = w.infoY;
    const int titleBottom = y + w.titleHeight + 10;
    s_frameBox.DrawFrame({x, y, x + kBoxWidth, titleBottom}, 0, 20, 0, 0);
    text.PrintBox(x + 5, y + 5, kTextWidth, w.titleHeight, 0, kYellow, 0, "%s", w.infoTitle);
    if (w.pinned) s_interfaceSprite.Put(x - s_interfaceSprite.getFrameWidth(370), y, 370);
    if (w.infoText.empty()) return;
    if (w.hoveredInfoLine >= 0 && w.hoveredInfoLine < kWorldMapQuestLines) {
        const WorldMapRect& r = w.lineRects[w.hoveredInfoLine];
        // Drawn before the titles so that the highlight lies behind them.
        if (r.x0 != -1) blendFillRect(0, r.x0, r.y0 - 1, r.x1, r.y1 + 1, 20);
    }
    const int textH = textHeight(w.infoText, kTextWidth);
    // The height allows one line pitch per active quest, matching the rectangles: text of 170 and
    // three quests give 170 + 51 + 7 = 228.
    s_frameBox.DrawFrame({x, titleBottom, x + kBoxWidth, titleBottom + textH + kLinePitch * s_hero.countActiveQuests() + 7},
                         0, 20, 0, 0);
    text.PrintBox(x + 5, y + w.titleHeight + 15, kTextWidth, 500, 0, kWhite, 0, "%s", w.infoText.c_str());
    for (int i = 0; i < kWorldMapQuestLines; ++i) {
        const WorldMapRect& r = w.lineRects[i];
        if (r.x0 == -1) continue;
        text.Print(r.x0 + 5, r.y0, kGrey, "%s", w.lineTitles[i].c_str());
    }
}

// Indexes lineDetails with hoveredInfoLine unchecked, so the caller must have a line under the
// mouse.
void placeWorldMapLineTip() {
    WorldMapPanel& w = s_worldMap;
    // 460 is the box's 225 plus the tip's 235. With infoX 600 on a screen 1024 wide the tip does
    // not fit on the right and spans 365 to 600 instead.
    w.tipX = s_screenWidth < w.infoX + 460 ? w.infoX - 235 : w.infoX + kBoxWidth;
    w.tipY = w.infoY;
    const std::string& detail = w.lineDetails[w.hoveredInfoLine];
    const int h = textHeight(detail.empty() ? std::string(msg(kTextNoDetail)) : detail, 225) + 10;
    if (w.tipY + h > s_screenHeight) w.tipY = s_screenHeight - h;
    // Comes after the bottom limit, so a tip taller than the screen keeps its top visible.
    if (w.tipY < 0) w.tipY = 0;
}

void drawWorldMapLineTip() {
    const WorldMapPanel& w = s_worldMap;
    if (!w.pinned || w.hoveredInfoLine < 0 || w.hoveredInfoLine >= kWorldMapQuestLines) return;
    cTEXT& text = panelMainText();
    const std::string& detail = w.lineDetails[w.hoveredInfoLine];
    // The fallback text and the width of 225 must match placeWorldMapLineTip, which chose tipY
    // from the same height.
    const char* shown = detail.empty() ? msg(kTextNoDetail) : detail.c_str();
    const int h = text.GetHeight(225, shown) + 10;
    s_frameBox.DrawFrame({w.tipX, w.tipY, w.tipX + 235, w.tipY + h}, 0, 32, 0, 0);
    text.PrintBox(w.tipX + 5, w.tipY + 5, 225, h, 0, kWhite, 0, "%s", shown);
}

void scheduleWorldMapQuestTips() {
    WorldMapPanel& w = s_worldMap;
    w.areaTip.clear();
    auto slotOfLine = [](int line) {
        for (int i = 0; i < kWorldMapQuestLines; ++i) {
            if (s_hero.getQuestSlot(i).isActive() && line-- == 0) return i;
        }
        return -1;
    };
    const WorldMapRect& v = w.tabView;
    if (const int slot = slotOfLine(w.hoveredQuestLine); slot >= 0) {
        const QuestRecord* q = s_hero.getQuestRecord(slot);
        const QuestScript* step = q ? journal_quest::step(*q, s_hero.m_quests[slot]) : nullptr;
        if (q && step) {
            // Static, so the characters handed to popupTip outlive this call; the next tip built
            // here overwrites them.
            static std::string tip;
            tip.clear();
            const int stage = stageOf(slot);
            const char* client = QuestScriptTable::getClientText(*q, stage);
            // The client is named here only when clientMap gives no map; one with a map appears in
            // the area tip below instead.
            if (client && journal_quest::clientMap(*q) < 0) append(tip, "<c:CTBLUE>%s<n>\n%s\n\n", msg(kTextClient), client);
            if (const char* value = QuestScriptTable::getValueText(*q, stage)) {
                char line[600];
                formatText(line, sizeof line, value, "d", s_hero.getQuestSlot(slot).counter());
                append(tip, "<c:CTBLUE>%s<n>\n%s\n\n", msg(kTextValue), line);
            }
            if (!step->items.empty()) {
                append(tip, "<c:CTBLUE>%s<n>\n", msg(kTextItems));
                itemLines(tip, *step, "\n");
                tip += "\n";
            }
            const char* title = QuestScriptTable::getTitle(*q, stage, s_hero.getQuestSlot(slot).flag());
            if (title && title[0]) append(tip, "<c:CTBLUE>%s<n>\n%s", msg(kTextStep), title);
            const TextRect anchor{5, v.y0 - 1, 200, s_screenHeight};
            s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, tip.c_str(), 3, 0);
        }
    }
    const int area = s_worldMapData.hoveredArea;
    const int selected = slotOfLine(w.selectedQuestLine);
    if (area < 0 || area >= s_worldMapData.areaCount || selected < 0) return;
    const QuestRecord* q = s_hero.getQuestRecord(selected);
    const QuestScript* step = q ? journal_quest::step(*q, s_hero.m_quests[selected]) : nullptr;
    // A null step also covers a missing quest record, so q can be dereferenced from here on.
    if (!step) return;
    std::string tip;
    const char* client = QuestScriptTable::getClientText(*q, stageOf(selected));
    if (client && inArea(journal_quest::clientMap(*q), area)) append(tip, "<c:CTBLUE>%s<n>\n  <c:LTYELLOW>%s<n>\n\n", msg(kTextClient), client);
    const struct {
        int heading;
        // References into the step's own lists, so neither vector is copied.
        const std::vector<QuestNameEntry>& list;
    } lists[] = {{kTextNpcs, step->npcs}, {kTextMonsters, step->monsters}};
    for (const auto& l : lists) {
        bool any = false;
        for (const QuestNameEntry& e : l.list) {
            if (e.name.empty() || !inArea(static_cast<int16_t>(e.number), area)) continue;
            if (!any) append(tip, "<c:CTBLUE>%s<n>\n", msg(l.heading));
            any = true;
            append(tip, "  <c:LTYELLOW>%s<n>\n", e.name.c_str());
        }
        if (any) tip += "\n";
    }
    if (!tip.empty() && tip.back() == '\n') tip.pop_back();
    // Too short to hold an entry: areaTip keeps the empty value set at the start.
    if (tip.size() < 4) return;
    const WorldMapArea& a = s_worldMapData.areas[area];
    w.areaTip = tip;
    // A rectangle of the area's own size, 3 to its right: an area from 100 to 160 gives 163 to
    // 223.
    w.areaTipRect = {a.x1 + 3, a.y0, a.x1 + 3 + (a.x1 - a.x0), a.y1};
}
