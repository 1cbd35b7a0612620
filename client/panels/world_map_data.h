#pragma once
// The world map's tables: the areas, dungeons and roads of the three comma-separated files
// under "data/interface/game", the road graph built from them, the area a map belongs to,
// the area under a screen point and the cheapest road route between two areas. The
// world-map panel draws them; the minimap's quest routes search a copy of their own
// through the HUD's s_worldMapSearch (filled by installWorldMapSearch).
#include <cstdint>

#include "engine/core/tokenizer.h"

constexpr int kWorldMapAreaCapacity = 200;
constexpr int kWorldMapRoadCapacity = 100;
constexpr int kWorldMapDungeonCapacity = 200;
constexpr int kWorldMapAreaDungeons = 10;
constexpr int kWorldMapDungeonMaps = 50;
constexpr int kWorldMapRoadPoints = 20;
constexpr int kWorldMapNeighbours = 10;
constexpr int kWorldMapGraphEntries = 1024;  // the graph is indexed by area index
constexpr int kWorldMapRouteCapacity = 1024;
constexpr int kWorldMapAreaCodeBytes = 20;   // 19 bytes and the terminator
constexpr uint16_t kWorldMapUndisclosed = 65535;
constexpr int32_t kWorldMapNoRoute = 0x7FFFFFFF;  // the cost of an empty route

extern const char kWorldMapFieldFile[];    // "data/interface/game/wm_field.csv"
extern const char kWorldMapDungeonFile[];  // "data/interface/game/wm_dungeon.csv"
extern const char kWorldMapRoadFile[];     // "data/interface/game/wm_road.csv"

// One row of wm_field.csv; coordinates already scaled to the screen.
struct WorldMapArea {
    uint16_t id = 0;  // kept, not used
    uint16_t map = 0;  // the area's own map
    char name[kWorldMapAreaCodeBytes] = {};  // the area code, compared with map file names
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clickable rectangle, edges inside
    uint16_t dungeonCount = 0;
    uint16_t dungeons[kWorldMapAreaDungeons] = {};  // rows of wm_dungeon.csv
    uint16_t column6 = 0;  // kept, not used
    int32_t iconX = 0, iconY = 0;
    uint16_t icon = 0;  // 0 none
    uint16_t lowLevel = 0, highLevel = 0;  // lowLevel 0: no range shown
};

// One row of wm_dungeon.csv: the floors of a dungeon, the first naming it.
struct WorldMapDungeon {
    uint16_t id = 0;
    uint16_t mapCount = 0;
    uint16_t maps[kWorldMapDungeonMaps] = {};
    uint16_t disclosure = 0;  // kWorldMapUndisclosed: listed in the info box only
    uint16_t lowLevel = 0, highLevel = 0;
};

// One record's cells of the world map's comma-separated files, read in sequence: the first
// empty cell (or the end) marks the record dropped and the table ended.
struct WorldMapCells {
    CDecoder& d;
    int ended = 0;

    int32_t number() { return ended ? 0 : d.GetFieldNumber(&ended); }
    int numbers(int32_t* out, int capacity) {
        for (int i = 0; i < capacity; ++i) out[i] = 0;
        return ended ? 0 : d.GetFieldNumbers(out, capacity, &ended);
    }
    const char* text() {
        if (ended) return "";
        const char* t = d.GetFieldText(&ended);
        return t ? t : "";
    }
};

struct WorldMapPoint {
    int32_t x = 0, y = 0;
};

// One row of wm_road.csv; its length is its cost in the route search.
struct WorldMapRoad {
    uint16_t id = 0;
    uint16_t areaA = 0, areaB = 0;
    uint16_t length = 0;
    uint16_t pointCount = 0;
    WorldMapPoint points[kWorldMapRoadPoints];  // scaled; where the route marks go
};

struct WorldMapGraphEntry {
    uint16_t unused = 0;
    uint16_t count = 0;
    uint16_t neighbours[kWorldMapNeighbours] = {};
};

struct WorldMapRoute {
    uint16_t count = 0;
    uint16_t areas[kWorldMapRouteCapacity] = {};

    void push(uint16_t area) {
        if (count < kWorldMapRouteCapacity) areas[count++] = area;
    }
    void pop() {
        if (count) --count;
    }
    bool contains(uint16_t area) const;
};

class WorldMapData {
public:
    // Reads wm_field.csv, wm_dungeon.csv and wm_road.csv (in that order) and joins the
    // roads into the graph. 0 at the first missing file, the tables read before it kept.
    int load();

    // The hero's map, its area (by findArea, else the last area whose code matches the
    // current map's file name) and the selection on that area.
    void setHeroMap(int map);
    int getHeroArea() const { return heroArea; }
    // The area of a map: own map or dungeon floor, the code of the map list's file name,
    // the two fixed pairs; -1 when none.
    int findArea(int map) const;
    // findArea, else the last area whose code matches the current map's file name.
    int findAreaOrCurrentMap(int map) const;
    // The area under a screen point, -1 none; a press also selects it and searches the
    // route from the hero's area to it.
    int hitTest(int x, int y, int pressed, int keepSelection);
    // The cheapest route from `from` to `to` over simple paths, the first found among
    // equals: the caller empties work and best, then reads best (empty: no route).
    void findRoute(int from, int to, WorldMapRoute& work, WorldMapRoute& best) const;
    // Sum of the first road's length between each consecutive pair (0 for a pair with no
    // road); an empty route costs kWorldMapNoRoute, a one-area route 0.
    int32_t routeCost(const WorldMapRoute& route) const;
    // The first road joining the two areas in either order, or -1.
    int findRoad(int a, int b) const;
    // The areas' pulsing rectangles, the route's marks, the icons and the marks of the quest
    // target areas, at millisecond time t (drawn by the world-map panel).
    void draw(uint32_t t, const int* questAreas, int questAreaCount) const;

    // The whole object back to its start state, graph included (tests, and before reuse).
    void reset();

    int32_t areaCount = 0;
    WorldMapArea areas[kWorldMapAreaCapacity];
    int32_t roadCount = 0;
    WorldMapRoad roads[kWorldMapRoadCapacity];
    int32_t dungeonCount = 0;
    WorldMapDungeon dungeons[kWorldMapDungeonCapacity];
    // Kept across loads: a reload of the same roads finds every neighbour already listed.
    WorldMapGraphEntry graph[kWorldMapGraphEntries];
    WorldMapRoute route;
    int32_t heroArea = -1;
    int32_t selectedArea = -1;
    int32_t hoveredArea = -1;
    int32_t clickedMap = -1;

private:
    void beginLoad();
    void readAreas(CDecoder& d, int percent);
    void readDungeons(CDecoder& d);
    void readRoads(CDecoder& d, int percent);
    void joinRoads();
    int lastAreaByCode(const char* fileName) const;
};

// The world-map panel's tables.
extern WorldMapData s_worldMapData;

// The search the quest routes run, on tables of its own so that the panel's selection
// and route stay as they are.
// Reloads the search's tables (0 when a file is missing: then no route is found).
int worldMapResetSearch();
// The start of the search: the area of the map (as setHeroMap does).
void worldMapSetStartMap(int map);
int worldMapStartArea();
// The best route from `from` to `to`; out receives it (count 0: none).
void worldMapFindRoute(int from, int to, WorldMapRoute& work, WorldMapRoute& out);

// For a portal's label: from the search's tables as last reloaded, the level range of the
// first neighbour area (road graph order) of the map's area that has a range and whose map's
// name occurs in the destination's name. 1 found, 0 none, -1 when the last reload failed.
int worldMapNeighbourLevelRange(int map, const char* destinationName, int* low, int* high);

// Sets s_worldMapSearch of the HUD to the search above (start-up; tests too).
void installWorldMapSearch();
void resetWorldMapData();
