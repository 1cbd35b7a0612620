// The world map's tables and their road route search.
#include "client/panels/world_map_data.h"

#include <cstring>
#include <memory>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/state/config_record.h"
#include "engine/core/strings.h"
#include "engine/core/tokenizer.h"

// Loads the world map's areas, dungeons and roads from three tables, finds the area a map belongs
// to, and keeps the route to the area the player clicks. Areas are known by their row position,
// not by their id column: roads, the graph and routes all use that position, and an area's dungeon
// list likewise holds rows of the dungeon table. load fills the tables and then joins the roads
// into neighbour lists. setHeroMap gives the start area that hitTest routes from, so it belongs
// before the first click.
const char kWorldMapFieldFile[] = "data/interface/game/wm_field.csv";
const char kWorldMapDungeonFile[] = "data/interface/game/wm_dungeon.csv";
const char kWorldMapRoadFile[] = "data/interface/game/wm_road.csv";

WorldMapData s_worldMapData;

namespace {

// The fixed areas of two maps that neither their own number nor their name places.
struct FixedArea {
    int map, area;
};
// The second number is a row of the area table, so map 989 needs at least 75 loaded areas; with
// fewer, findArea returns -1 for it.
constexpr FixedArea kFixedAreas[] = {{153, 0}, {989, 74}};

// The percentage every screen coordinate of the tables is scaled by (100 on 800 wide).
int screenPercent() { return s_screenWidth != 800 ? s_screenWidth * 100 / 800 : 100; }
// The product is formed in 64 bits so that it cannot overflow, and the division drops the
// fraction: on a 1024 wide screen the percentage is 128, and 55 becomes 70.
int32_t scaled(int32_t value, int percent) {
    return static_cast<int32_t>(static_cast<int64_t>(value) * percent / 100);
}

// The first three bytes of a file name, the part that area codes are compared with.
void codeOf(const char* fileName, char out[4]) {
    // Clearing all four bytes guarantees the end mark after at most three characters. A null name
    // leaves an empty code.
    std::memset(out, 0, 4);
    for (int i = 0; fileName && i < 3 && fileName[i] != 0; ++i) out[i] = fileName[i];
}

// An empty code matches nothing; otherwise a map without a file name would be taken for any area
// without a code.
bool sameCode(const WorldMapArea& area, const char code[4]) {
    return code[0] != 0 && compareTextNoCase(area.name, code) == 0;
}

// Keeps the low 16 bits only, so -1 in a table is stored as 65535.
uint16_t u16(int32_t v) { return static_cast<uint16_t>(v); }

}  // namespace

bool WorldMapRoute::contains(uint16_t area) const {
    for (int i = 0; i < count; ++i) {
        if (areas[i] == area) return true;
    }
    return false;
}

void WorldMapData::reset() {
    areaCount = roadCount = dungeonCount = 0;
    for (WorldMapGraphEntry& g : graph) g = WorldMapGraphEntry{};
    route.count = 0;
    heroArea = selectedArea = hoveredArea = clickedMap = -1;
}

// Prepares for reading again but, unlike reset, keeps heroArea and the graph. joinRoads skips
// neighbours already listed, so loading the same roads twice adds no duplicates.
void WorldMapData::beginLoad() {
    areaCount = roadCount = dungeonCount = 0;
    route.count = 0;
    selectedArea = hoveredArea = clickedMap = -1;
}

// Reads one row per pass until the table ends or the array is full. The cells are taken strictly
// in column order, so the calls cannot be rearranged.
void WorldMapData::readAreas(CDecoder& d, int percent) {
    while (areaCount < kWorldMapAreaCapacity) {
        WorldMapCells c{d};
        WorldMapArea a;
        a.id = u16(c.number());
        a.map = u16(c.number());
        copyTextDbcs(a.name, c.text(), kWorldMapAreaCodeBytes);
        int32_t rect[4];
        c.numbers(rect, 4);
        int32_t list[kWorldMapAreaDungeons];
        const int dungeons = c.numbers(list, kWorldMapAreaDungeons);
        a.column6 = u16(c.number());
        int32_t icon[2];
        c.numbers(icon, 2);
        a.icon = u16(c.number());
        int32_t levels[2];
        c.numbers(levels, 2);
        // Tested before anything is stored, so a row cut short by the end of the file is dropped
        // and not counted.
        if (c.ended) return;
        a.x0 = scaled(rect[0], percent);
        a.y0 = scaled(rect[1], percent);
        // The right and bottom edges are drawn in by 2 table units before scaling: 100 becomes 98,
        // then 125 at 128 percent. hitTest counts the edges as inside.
        a.x1 = scaled(rect[2] - 2, percent);
        a.y1 = scaled(rect[3] - 2, percent);
        a.dungeonCount = u16(dungeons < kWorldMapAreaDungeons ? dungeons : kWorldMapAreaDungeons);
        for (int i = 0; i < a.dungeonCount; ++i) a.dungeons[i] = u16(list[i]);
        a.iconX = scaled(icon[0], percent);
        a.iconY = scaled(icon[1], percent);
        a.lowLevel = u16(levels[0]);
        a.highLevel = u16(levels[1]);
        areas[areaCount++] = a;
    }
}

void WorldMapData::readDungeons(CDecoder& d) {
    while (dungeonCount < kWorldMapDungeonCapacity) {
        WorldMapCells c{d};
        WorldMapDungeon g;
        g.id = u16(c.number());
        int32_t maps[kWorldMapDungeonMaps];
        const int count = c.numbers(maps, kWorldMapDungeonMaps);
        int32_t levels[2];
        c.numbers(levels, 2);
        g.disclosure = u16(c.number());
        if (c.ended) return;
        // The count is capped at the array size before it drives the copy, as in readAreas.
        g.mapCount = u16(count < kWorldMapDungeonMaps ? count : kWorldMapDungeonMaps);
        for (int i = 0; i < g.mapCount; ++i) g.maps[i] = u16(maps[i]);
        g.lowLevel = u16(levels[0]);
        g.highLevel = u16(levels[1]);
        dungeons[dungeonCount++] = g;
    }
}

void WorldMapData::readRoads(CDecoder& d, int percent) {
    while (roadCount < kWorldMapRoadCapacity) {
        WorldMapCells c{d};
        WorldMapRoad r;
        r.id = u16(c.number());
        r.areaA = u16(c.number());
        r.areaB = u16(c.number());
        r.length = u16(c.number());
        int32_t points[kWorldMapRoadPoints * 2];
        const int count = c.numbers(points, kWorldMapRoadPoints * 2);
        if (c.ended) return;
        // Points come as x, y pairs: seven numbers give three points.
        const int kept = count < kWorldMapRoadPoints * 2 ? count : kWorldMapRoadPoints * 2;
        r.pointCount = u16(kept / 2);  // an odd last number has no partner
        for (int i = 0; i < r.pointCount; ++i) {
            r.points[i].x = scaled(points[2 * i], percent);
            r.points[i].y = scaled(points[2 * i + 1], percent);
        }
        roads[roadCount++] = r;
    }
}

void WorldMapData::joinRoads() {
    // Adds one direction only, which is why the loop below calls it twice per road. Two roads
    // between the same areas give a single neighbour, and once a list is full further neighbours
    // are left out.
    auto add = [this](uint16_t from, uint16_t to) {
        // The graph is indexed by area: a road naming an area past it joins nothing.
        if (from >= kWorldMapGraphEntries || to >= kWorldMapGraphEntries) return;
        WorldMapGraphEntry& g = graph[from];
        for (int i = 0; i < g.count; ++i) {
            if (g.neighbours[i] == to) return;
        }
        if (g.count < kWorldMapNeighbours) g.neighbours[g.count++] = to;
    };
    for (int i = 0; i < roadCount; ++i) {
        add(roads[i].areaA, roads[i].areaB);
        add(roads[i].areaB, roads[i].areaA);
    }
}

// Returns 0 at the first file that cannot be read and keeps what came before it: without the
// dungeon table the areas are filled but there are no roads. Coordinates are scaled here once, for
// the screen width at load time.
int WorldMapData::load() {
    beginLoad();
    const int percent = screenPercent();
    auto d = std::make_unique<CDecoder>();
    if (!d->Upload(installFile(kWorldMapFieldFile).c_str(), nullptr)) return 0;
    readAreas(*d, percent);
    if (!d->Upload(installFile(kWorldMapDungeonFile).c_str(), nullptr)) return 0;
    readDungeons(*d);
    if (!d->Upload(installFile(kWorldMapRoadFile).c_str(), nullptr)) return 0;
    readRoads(*d, percent);
    joinRoads();
    return 1;
}

// The last matching row wins, whereas the code search in findArea takes the first.
int WorldMapData::lastAreaByCode(const char* fileName) const {
    char code[4];
    codeOf(fileName, code);
    int found = -1;
    for (int i = 0; i < areaCount; ++i) {
        if (sameCode(areas[i], code)) found = i;
    }
    return found;
}

// Tries the sources from most to least exact: the area's own map or one of its dungeons' maps,
// then the code from the map's name, then the fixed list. The first pass goes row by row, so an
// earlier area whose dungeon holds the map comes before a later area with that map number.
int WorldMapData::findArea(int map) const {
    for (int i = 0; i < areaCount; ++i) {
        const WorldMapArea& a = areas[i];
        if (a.map == map) return i;
        for (int k = 0; k < a.dungeonCount; ++k) {
            // Dungeon numbers come straight from the table, so one past the loaded dungeons is
            // skipped.
            if (a.dungeons[k] >= dungeonCount) continue;
            const WorldMapDungeon& g = dungeons[a.dungeons[k]];
            for (int m = 0; m < g.mapCount; ++m) {
                if (g.maps[m] == map) return i;
            }
        }
    }
    if (mapHasName(map)) {
        char code[4];
        codeOf(s_mapList[map].name, code);
        for (int i = 0; i < areaCount; ++i) {
            if (sameCode(areas[i], code)) return i;
        }
    }
    for (const FixedArea& f : kFixedAreas) {
        // A fixed area the tables do not hold would send its callers past them.
        if (f.map == map) return f.area < areaCount ? f.area : -1;
    }
    return -1;
}

// Falls back on the file name of the field now loaded, whatever map was asked for, and can still
// return -1.
int WorldMapData::findAreaOrCurrentMap(int map) const {
    const int area = findArea(map);
    return area >= 0 ? area : lastAreaByCode(s_field.fileName);
}

void WorldMapData::setHeroMap(int map) {
    heroArea = findAreaOrCurrentMap(map);
    selectedArea = heroArea;
}

int WorldMapData::hitTest(int x, int y, int pressed, int keepSelection) {
    hoveredArea = -1;
    for (int i = 0; i < areaCount; ++i) {
        const WorldMapArea& a = areas[i];
        if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) {
            // The area is looked up again by its map, so several rectangles of one map all lead to
            // the first area that findArea gives for it.
            hoveredArea = findArea(a.map);
            break;
        }
    }
    // Mere hovering ends here and leaves the selection and route alone.
    if (!pressed) return hoveredArea;
    selectedArea = hoveredArea;
    if (selectedArea >= 0) {
        clickedMap = areas[selectedArea].map;
        WorldMapRoute work;
        // Emptied before the search, so the old route cannot linger when no way is found.
        route.count = 0;
        findRoute(heroArea, selectedArea, work, route);
    } else if (!keepSelection) {
        // A click beside every area drops the route and selects the hero's area again.
        route.count = 0;
        selectedArea = heroArea;
    }
    return hoveredArea;
}

// Roads run both ways, so either order of the ends matches. The first such road in the table is
// used.
int WorldMapData::findRoad(int a, int b) const {
    for (int i = 0; i < roadCount; ++i) {
        if ((roads[i].areaA == a && roads[i].areaB == b) || (roads[i].areaA == b && roads[i].areaB == a)) return i;
    }
    return -1;
}

// Adds up the roads between successive areas: lengths 30 and 45 cost 75, and a route of one area
// costs 0. An empty route costs kWorldMapNoRoute.
int32_t WorldMapData::routeCost(const WorldMapRoute& r) const {
    if (r.count == 0) return kWorldMapNoRoute;
    int64_t cost = 0;
    for (int i = 1; i < r.count; ++i) {
        const int road = findRoad(r.areas[i - 1], r.areas[i]);
        if (road >= 0) cost += roads[road].length;
    }
    // The sum is held one below kWorldMapNoRoute, so even the longest real route compares as
    // cheaper than none.
    return cost < kWorldMapNoRoute ? static_cast<int32_t>(cost) : kWorldMapNoRoute - 1;
}
