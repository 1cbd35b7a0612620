// The quest side of the minimap's drawing and the rules it draws by.
#include "client/hud/quest_markers.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hero/quest_slots.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_routes.h"
#include "client/hud/tracked_quests.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/strings.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr uint32_t kRowGrey = 0x808080, kRowSelected = 0xC8C8C8, kRowHovered = 0xFFFF;
constexpr int kOpaque = 32;
constexpr int kTextNoQuests = 363;
constexpr int kTextAllQuests = 2243;
constexpr int kQuestMarkNew = 20, kQuestMarkDone = 21;

// Both callers test the result for null before drawing with it.
cTEXT* text() { return minimapText(); }

uint16_t boxColour() { return static_cast<uint16_t>(minimapPixel(kBlack)); }

// All four edges count as inside, so a point exactly on x1 or y1 gets a bubble and not an arrow.
bool inRect(const MinimapRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// The current step of a considered tracked row, null otherwise.
const QuestScript* consideredStep(int row) {
    if (!isTrackedRowConsidered(row)) return nullptr;
    const QuestRecord* quest = trackedQuestRecord(row);
    if (!quest) return nullptr;
    // The stage is checked against kQuestStages before it indexes scripts, so a slot whose step
    // lies past the last stage yields null and the row is passed over.
    const QuestSlot slot = s_hero.getQuestSlot(s_trackedQuests.trackedSlots[row]);
    return slot.step() < kQuestStages ? &quest->scripts[slot.step()] : nullptr;
}

// One match in any considered row is enough. Names are compared without regard to case, and rows
// without a current step are skipped.
bool isConsideredNpcTarget(const char* name) {
    for (int row = 0; row < kTrackedQuestRows; ++row)
        if (const QuestScript* step = consideredStep(row))
            for (const QuestNameEntry& npc : step->npcs)
                if (compareTextNoCase(npc.name.c_str(), name) == 0) return true;
    return false;
}

// A missing text object or a negative height becomes 0, so the frame built from it never turns
// upside down.
int textHeight(cTEXT* t, int width, const std::string& s) { return t ? std::max(t->GetHeight(width, s.c_str()), 0) : 0; }

}  // namespace

bool isQuestMarkerKindOn(int kind) { return s_minimapQuestFilter.IsChecked(kind) != 0; }

int npcQuestState(const cACTOR& npc) {
    if (!npc.m_szName[0]) return 0;
    const uint16_t numeric = numericNpcName(npc.m_szName);
    return s_hero.findAvailableQuest(npc.m_szName, numeric, npc.m_wMapNpcSlot, nullptr, nullptr) ? kQuestMarkNew : 0;
}

int heroQuestKindAt(const cACTOR& npc) {
    if (!npc.m_szName[0]) return -1;
    const uint16_t numeric = numericNpcName(npc.m_szName);
    // The slot is read only after questMatches succeeds. A name that is not a number is passed on
    // with -1 as its key in place of kNoNumericNpc.
    int slot = -1;
    if (!s_hero.questMatches(npc.m_szName, s_hero.m_mapNumber,
                             numeric == kNoNumericNpc ? int16_t{-1} : static_cast<int16_t>(numeric), &slot))
        return -1;
    const QuestRecord* q = s_hero.getQuestRecord(slot);
    return q ? q->kind() : -1;
}

// The object is recognised by its address, so it must be an element of s_field.mapObjects; a copy
// would give -1. Its area comes from how many portals precede it in the active list: the third one
// found gives portalArea(2). The filter here must stay the same as in drawRouteMarkers, or the
// numbering shifts.
int portalAreaOfObject(const MapObject& object) {
    // The portal areas follow the active objects that the minimap counts as portals.
    int n = 0;
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot == kNoMapObject || o.kind != kMapObjectMarkedPlace || !isMinimapPortalType(o.categoryDirection)) continue;
        if (&o == &object) return portalArea(n);
        ++n;
    }
    return -1;
}

void drawTrackedQuestList() {
    const TrackedQuestState& t = s_trackedQuests;
    cTEXT* tx = text();
    if (!t.questListShown || !tx) return;
    if (!anyQuestTracked()) {
        const char* none = messageText(kTextNoQuests);
        // The box hangs from the header's right edge with 5 pixels on each side of the text: a
        // text 100 wide makes a box of 110, and printing starts 105 left of that edge.
        const int w = tx->GetWidth(none ? none : "") + 10;
        const QuestRowRect& r = t.header;
        s_frameBox.DrawFrame({r.x1 - w, r.y0, r.x1, r.y0 + 20}, boxColour(), kOpaque, 0, 0);
        tx->Print(r.x1 - w + 5, r.y0 + 4, kWhite, "%s", none ? none : "");
        return;
    }
    const QuestRowRect& h = t.header;
    s_frameBox.DrawFrame({h.x0, h.y0, h.x1, t.rows[kTrackedQuestRows].y1}, boxColour(), kOpaque, 0, 0);
    if (t.listHeaderState) s_interfaceSprite.Put(h.x0, h.y0, t.listHeaderState == 2 ? 28 : 27);
    // The loop includes index kTrackedQuestRows because rows holds one entry more than the tracked
    // quests, and the frame above ends at that entry's y1.
    for (int i = 0; i <= kTrackedQuestRows; ++i) {
        const QuestRowRect& r = t.rows[i];
        // Hovering wins over selection when both fall on the same row.
        const uint32_t colour = t.hoveredRow == i ? kRowHovered : t.selectedRow == i ? kRowSelected : kRowGrey;
        std::string line;
        if (i == kAllQuestsRow) {
            const char* all = messageText(kTextAllQuests);
            line = all ? all : "";
        } else {
            line = trackedRowText(i);
        }
        tx->Print(r.x0 + 4, r.y0 + 2, colour, "%s", line.c_str());
    }
    // Drawn after the rows so that the detail lies on top where they overlap. The upper bound
    // leaves out the extra last row, which has no quest of its own.
    if (t.hoveredRow >= 0 && t.hoveredRow < kTrackedQuestRows)
        drawTrackedQuestDetail(t.hoveredRow, t.rows[t.hoveredRow].x0, t.rows[t.hoveredRow].y0);
}

void drawTrackedQuestDetail(int row, int x, int y) {
    cTEXT* tx = text();
    const std::string detail = trackedQuestDetailText(row);
    if (!tx || detail.empty()) return;
    // As wide as a row (frame 17, else the rows' own 150) less 10.
    const int rowWidth = s_interfaceSprite.getFrameWidth(17);
    const int width = (rowWidth > 0 ? rowWidth : 150) - 10;
    const int height = textHeight(tx, width, detail);
    // Beside the row, on its left.
    const int x0 = std::max(x - width - 12, 0), y0 = y;
    // With the fallback width of 140 and x at 400, x0 is 248 and the right edge 398, two pixels
    // short of the row. Below x = 152 the left edge is held at 0, and the box may then cover part
    // of the row.
    s_frameBox.DrawFrame({x0, y0, x0 + width + 10, y0 + height + 10}, boxColour(), kOpaque, 0, 0);
    tx->PrintWrap(x0 + 5, y0 + 5, width, height, 0, kWhite, "%s", detail.c_str());
}

void drawQuestNpcMarker(int x, int y, const MinimapRect& area) {
    s_interface2Sprite.PutShadow(x + 1, y + 1, 52, 100, 100, 16);
    s_interface2Sprite.Put(x, y, 52);
    // The bubble fits above when its top does not pass area.y0. With y 100, a mark 20 high and a
    // bubble 30 high, above is 80 and the top is 50: an area starting at 50 still gets action 13,
    // one starting at 60 gets action 14, placed at y itself.
    const int above = y - std::max(s_interface2Sprite.getFrameHeight(52), 0);
    const int action = above - std::max(s_etcAnim.getFrameHeight(13, 0, 0), 0) >= area.y0 ? 13 : 14;
    s_etcAnim.PutAction(x, action == 13 ? above : y, action, 0, minimapAnimationStep(s_etcAnim, action), 100, 100);
}

void drawQuestNpcArrow(int x, int y, const MinimapRect& area) {
    int ax = 0, ay = 0;
    const uint16_t frame = placeEdgeArrow(x, y, area, &ax, &ay);
    // 0xFFFF is kNoEdgeArrow, returned for a point inside the area; it must not reach Put as a
    // frame number.
    if (frame != 0xFFFF) s_interface2Sprite.Put(ax, ay, frame);
}

void drawQuestNpcMarkers(const MinimapPlacement& p, const MinimapRect& area) {
    if (!isQuestMarkerKindOn(kQuestMarkerNpc)) return;
    const cActorManager& w = s_actorManager;
    for (int i = 0; i < w.m_activeCount; ++i) {
        const cACTOR& a = s_actors[w.m_activeList[i]];
        // An actor has to pass every test here: marked on the minimap, not of kind 2, carrying
        // mark 20 or 21, and named by the current step of a considered quest. Only then is its map
        // position turned into a screen point, which decides between bubble and arrow.
        if (!isMinimapMarkedActor(a) || a.m_wKind == 2) continue;
        const int mark = minimapMarkOf(a);
        if (mark != kQuestMarkNew && mark != kQuestMarkDone) continue;
        if (!isConsideredNpcTarget(a.m_szName)) continue;
        const int x = p.toX(a.m_iX), y = p.toY(a.m_iY);
        if (inRect(area, x, y)) drawQuestNpcMarker(x, y, area);
        else drawQuestNpcArrow(x, y, area);
    }
}

void drawRouteMarkers(const MinimapPlacement& p, const MinimapRect& area) {
    if (!isQuestMarkerKindOn(kQuestMarkerField)) return;
    // No field of the map gives its type, so route markers show on every map, where maps of the
    // types 4-9, 19 and 20 would have none.
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot == kNoMapObject || o.kind != kMapObjectMarkedPlace || !isMinimapPortalType(o.categoryDirection)) continue;
        const int map = portalDestinationMap(o);
        // A negative destination is dropped before the route lookup. The area is passed along with
        // the map, so portals that lead to the same map can be told apart.
        if (map < 0 || !rowsRoutedThrough(map, portalAreaOfObject(o))) continue;
        // The marker stands at the middle of the portal's rectangle: left 10 and right 20 give 15.
        const int x = p.toX((o.left + o.right) / 2), y = p.toY((o.top + o.bottom) / 2);
        if (inRect(area, x, y)) drawQuestNpcMarker(x, y, area);
        else drawQuestNpcArrow(x, y, area);
    }
}

