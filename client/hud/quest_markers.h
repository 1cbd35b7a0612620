#pragma once
// The quest side of the minimap's drawing: the tracked-quest list and the hovered row's
// detail, and the bubbles and edge arrows of quest NPCs and of the portals the routes lead
// through. The minimap and its large view call these in their drawing order. Main thread
// only.
#include <string>
#include <vector>

#include "client/field/minimap_state.h"
#include "client/hud/minimap_placement.h"

struct MapObject;
class cACTOR;

// The three marker kinds the minimap's filter toggles enable.
enum QuestMarkerKind : int { kQuestMarkerNpc = 0, kQuestMarkerField = 1, kQuestMarkerMonster = 2 };
bool isQuestMarkerKindOn(int kind);

// The world-map area of a portal object of the current map (the minimap's portal areas),
// -1 when it has none.
int portalAreaOfObject(const MapObject& object);

// The NPC's quest state for the hero as its marks read it: 20 when the NPC offers a quest the
// hero has not done (CHero::findAvailableQuest by its name, its number when the name is all
// digits, and the map's NPC slot as its key), else 0.
int npcQuestState(const cACTOR& npc);
// The kind (0..4) of the first of the hero's active quests whose current step names the NPC
// on the hero's map, -1 none.
int heroQuestKindAt(const cACTOR& npc);

void drawTrackedQuestList();
void drawTrackedQuestDetail(int row, int x, int y);
// A quest bubble at a screen point: above it, or below when the area has no room above.
void drawQuestNpcMarker(int x, int y, const MinimapRect& area);
// The edge arrow toward a screen point outside the area; nothing when it lies inside.
void drawQuestNpcArrow(int x, int y, const MinimapRect& area);
// NPCs with the quest marks 20 and 21 whose name is a target of a considered quest.
void drawQuestNpcMarkers(const MinimapPlacement& p, const MinimapRect& area);
void drawRouteMarkers(const MinimapPlacement& p, const MinimapRect& area);
