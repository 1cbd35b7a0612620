#pragma once
// Panel 27, the world map: a full-screen picture of the world scaled to the screen width, a
// clickable rectangle per area, the road route from the hero's area to a chosen one, area
// icons and markers, an info box for the area under the mouse (which a click pins), and a tab
// view at the bottom (areas, party members, tracked quests). In destination mode, opened by a
// travel item or a menu command, pressing an area asks whether to travel there (answer 1101).
#include <cstdint>
#include <string>
#include <vector>

#include "client/panels/world_map_data.h"
#include "engine/ui/button_group.h"

extern const char kWorldMapConfigFile[];  // "data/interface/game/wm_config.csv"

constexpr int kWorldMapButtonBase = 1000;
constexpr int kWorldMapTabAreas = 1000, kWorldMapTabParty = 1001, kWorldMapTabQuests = 1002;
constexpr int kWorldMapCloseButton = 1006;
constexpr int kWorldMapNoTab = 0xFFFF;
constexpr int kWorldMapQuestLines = 6;
constexpr int kWorldMapButtonCapacity = 20;
constexpr int kWorldMapTravelAnswer = 1101;

// One row of wm_config.csv after its header row.
struct WorldMapConfigRow {
    int32_t x = 0, y = 0;
    int32_t frames[5] = {};  // normal, hover, pressed, checked, disabled
    int32_t captionX = 0, captionY = 0;
};
// The rows of the wm_config.csv file at path (its 9 header cells skipped); reading stops at
// the first empty cell or the end, the row being read dropped. 0 (no rows) when the file
// cannot be read, else 1.
int readWorldMapConfig(const char* path, std::vector<WorldMapConfigRow>& rows);

struct WorldMapRect {
    int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool contains(int x, int y) const { return x0 != -1 && x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct WorldMapPanel {
    int32_t destinationMap = -1;
    int32_t itemSlot = -1;
    int32_t lastArea = -1;
    int32_t infoX = 0, infoY = 0;
    int32_t tipX = 0, tipY = 0;
    std::string infoText;
    char infoTitle[256] = {};
    int32_t titleHeight = 0;
    WorldMapRect lineRects[kWorldMapQuestLines];
    std::string lineTitles[kWorldMapQuestLines];
    std::string lineDetails[kWorldMapQuestLines];
    int32_t pinned = 0;
    int32_t pinnedArea = -1;
    int32_t hoveredInfoLine = 0xFFFF;
    std::vector<int> questAreas;  // the areas of the quests' target maps, each once
    int32_t mode = 0;             // 0 view, nonzero destination
    // The tables, the hit test and the route are s_worldMapData's.
    WorldMapRect tabView;
    cBUTTONGROUP tabs;
    int32_t selectedTab = kWorldMapNoTab;
    int32_t selectedPartyLine = -1, hoveredPartyLine = -1;
    int32_t selectedQuestLine = -1, hoveredQuestLine = -1;
    // The selected quest's targets in the area under the mouse, shown beside the area.
    std::string areaTip;
    WorldMapRect areaTipRect;
};
extern WorldMapPanel s_worldMap;

// The world-map frame of a job's marker: 0-15 -> 1-16, 16 -> 58, 17 -> 59, 18-25 -> 60; 0 for
// a job past them (nothing is drawn).
int jobMarkerFrame(int job);
// A dungeon's name: its first map's name with the floor suffix ("B1", "B12", "2F", "12F") cut.
std::string dungeonName(int firstMap);

// 1 when the map opened; 0 when a table file is missing (nothing changed) or wm_config.csv is
// (the panel id is then 27 without buttons until closeCurrentPanel).
int openWorldMap(int mode, int itemSlot);
void closeWorldMap();
void drawWorldMap();
// 0 at once unless panel 27 is open and nobody holds the mouse, else 1.
int updateWorldMap();
int isWorldMapOpen();
// The info box of the area under the mouse: title, levels, dungeons and the quest lines.
void buildWorldMapInfo();
// The info box (only while no tab is selected and an area is under the mouse or pinned) and
// the pinned box's tooltip of the hovered quest line.
void drawWorldMapInfoBox();
void drawWorldMapLineTip();
// Answer 1101: the travel request for the destination (the wait notice while the hero must wait).
void answerWorldMapTravel();

// The party members listed on the party tab (every member but the hero): their indexes in
// g_party into `out` (up to `capacity`); the count.
int worldMapPartyLines(int* out, int capacity);
// The quest tab's tooltips for the hovered line and for the selected quest over the area
// under the mouse.
void scheduleWorldMapQuestTips();
// The pinned box's line tooltip placed beside the box, inside the screen.
void placeWorldMapLineTip();

// The milliseconds the map's pulses and blinks run on.
uint32_t worldMapTime();

void installWorldMapPanel();
void resetWorldMapPanel();
