#pragma once
// The minimap in the top-right corner of the in-game screen: a window on the map's minimap
// picture centred on the camera's focus, with the marks of portals, NPCs, party members and
// places, hover labels, the hero's cell, six sizes and a collapsed strip, the large view of
// the whole map, and the quest marker filter. A click on it walks the hero to the map point
// under the pointer. Its state lives beside the map (s_field.minimapState); the button
// groups and the text object are the HUD's. Main thread only.
#include <string>
#include <vector>

#include "client/field/minimap_state.h"
#include "engine/ui/button_group.h"

class cACTOR;
class cTEXT;
struct MapObject;
struct MinimapPlacement;

// Button ids of the two groups.
enum MinimapButtonId : int {
    kMinimapGrow = 0,
    kMinimapShrink = 1,
    kMinimapCollapse = 2,
    kMinimapMapName = 3,
    kMinimapWorldMap = 4,
    kMinimapQuestList = 7,
    kMinimapLargeView = 8,
    kMinimapQuestFilter = 9,
};
// Commands the key handler leaves in minimapCommand: grow, shrink, world map, size 0, size 5.
enum MinimapCommand : int {
    kMinimapCommandNone = -1,
    kMinimapCommandGrow = 0,
    kMinimapCommandShrink = 1,
    kMinimapCommandWorldMap = 4,
    kMinimapCommandSmallest = 5,
    kMinimapCommandLargest = 6,
};
constexpr int kHoverMinimapButtons = 23;
constexpr int kHoverQuestFilter = 38;
constexpr int kTextMinimapLocked = 759;    // the map asks more of title 25 than the hero has
constexpr int kTextMinimapTooLarge = 760;  // no larger size allowed
constexpr int kTextOkButton = 19;

extern cBUTTONGROUP s_minimapSizeButtons;   // grow, shrink, collapse, map name, world map
extern cBUTTONGROUP s_minimapPanelButtons;  // quest list, large view, quest filter
extern cBUTTONGROUP s_minimapQuestFilter;   // "Quest NPC", "Quest FIELD", "Quest MONSTER"

// The text object the minimap prints with (start-up).
void setUpMinimap(cTEXT* text);
cTEXT* minimapText();
// Map reset: the large view, the list, the filter box and their states cleared, the size
// kept when it is one of the six, the area marked not laid out, the button groups built.
void resetMinimap();
// After any size change: the area fitted to the picture and the screen, the strip and its
// buttons, the quest rows, the tracked quests and routes, the portal areas and the view.
void layoutMinimap();
// Every frame from the play frame's update.
void updateMinimap();
// From the in-game interface draw.
void drawMinimap();
void drawLargeMapView();
// Hides the first shown pop-up view (the quest filter, then the quest list, then the large
// view): 1 when one was hidden.
int hideMinimapView();
// 1 with the map point under the pointer (out may be null); 0 while a panel is open, the
// pointer is outside the map area, the minimap is collapsed, the hero's access level is
// under the map's requirement, or the map has no picture.
int hitTestMinimap(int* mapX, int* mapY);
// Once a frame from the key handler: 1 with the map point under the pointer while the left
// button, pressed on the map area, stays down over it. The hero steps only on every fourth
// frame, so the press's own frame alone would mostly not walk it.
int minimapWalkTarget(int* mapX, int* mapY);
// 1 while a screen point lies on the minimap's strip, map area or shown boxes.
int minimapCoversScreenPoint(int x, int y);
// 1 while the tracked-quest list is shown and the screen point lies on its header or rows.
int questRowsCoverPoint(int x, int y);

// An actor the minimap marks and names: a live one, not a placeholder, not the player's own.
bool isMinimapMarkedActor(const cACTOR& actor);
// The mark the minimap draws an actor by: minimapActorMark of its type, its NPC script, its
// quest state for the hero and the kind of the hero's quest tied to it.
int minimapMarkOf(const cACTOR& actor);

// A door is marked while it is the field's current object or the hero carries the linked
// item that opens it.
bool isMinimapDoorShown(const MapObject& door);

// The box of a place's hover label (the marked chest's, a portal's, a door's): as wide as the
// widest line and 10 more, at most 100, its text wrapped inside it 5 pixels from its left and 6
// from its top; centred on the spot with its bottom 6 pixels above it, its top at y 5 or lower,
// and 4 pixels or more inside the screen's left and right edges.
constexpr int kSpotTextLeft = 5, kSpotTextTop = 6, kSpotBoxMaxWidth = 100, kSpotAbove = 6, kSpotTopMin = 5,
              kSpotScreenMargin = 4;
struct MinimapSpotBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int wrapWidth = 0;
};
MinimapSpotBox minimapSpotLabelBox(cTEXT& text, int x, int y, const char* label);

// The hover labels of the map objects within reach of the pointer and inside the view, in
// object order: a door shown because the hero carries the item that opens it says text 1165,
// a portal names its destination map, with the level range of the world map's neighbour area
// that names it (a portal whose range is found is the last label), and the tracked quests
// routed through it. World-map tables the layout could not read end the list where it stands.
struct MinimapSpotLabel {
    int x = 0, y = 0;  // the spot on the screen
    std::string text;
};
std::vector<MinimapSpotLabel> minimapObjectLabels(const MinimapPlacement& placement, const MinimapRect& view);

// The size value of the settings (0..5, plus 100 while collapsed).
int minimapSizeValue();
// The minimap's picture is shown: not collapsed, the hero's title allows this map's minimap
// (as the last update found it) and the map has a picture. The draw shows it and, with no
// panel open, the hit test takes the mouse on it.
int minimapPictureShown();
// The large view is shown: opened, the minimap allowed and the map's picture there. The draw
// shows it and the update carries it.
int largeViewDrawn();
// The map's requirement of title 25 (from the world-entry result) and the hero's level of it.
int minimapRequirement();
int minimapAccessLevel();
// The map's portal destinations as world-map areas, in object order (listPortalAreas).
void listPortalAreas();
int portalAreaCount();
int portalArea(int i);

// Fills s_minimapHooks so the world's picking and clicks see the minimap.
void installMinimapHooks();
void resetMinimapState();
