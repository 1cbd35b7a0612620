// The world map for the other windows: the area of a map on the panel's tables, the route
// search of the quest routes and the level ranges of the minimap's portal labels on one table
// of their own, reached from the HUD through s_worldMapSearch.
#include <algorithm>
#include <cstring>
#include <memory>

#include "client/field/map_list.h"
#include "client/hud/quest_routes.h"
#include "client/panels/world_map_data.h"

namespace {

WorldMapData& searchData() {
    static WorldMapData data;
    return data;
}

// Whether the last reload read the tables whole.
bool s_searchReadable = false;

int searchArea(int map) { return searchData().findAreaOrCurrentMap(map); }

int searchRoute(int from, int to, uint32_t* out, int capacity) {
    auto work = std::make_unique<WorldMapRoute>();
    auto best = std::make_unique<WorldMapRoute>();
    worldMapFindRoute(from, to, *work, *best);
    const int kept = std::min<int>(best->count, capacity);
    for (int i = 0; i < kept; ++i) out[i] = best->areas[i];
    return best->count;
}

}  // namespace

int worldMapResetSearch() {
    WorldMapData& data = searchData();
    s_searchReadable = data.load() != 0;
    if (s_searchReadable) return 1;
    // Half-read tables, or the graph of an earlier read, would still lead somewhere.
    data.reset();
    return 0;
}

void worldMapSetStartMap(int map) { searchData().setHeroMap(map); }

int worldMapStartArea() { return searchData().getHeroArea(); }

void worldMapFindRoute(int from, int to, WorldMapRoute& work, WorldMapRoute& out) {
    work.count = 0;
    out.count = 0;
    searchData().findRoute(from, to, work, out);
}

int worldMapNeighbourLevelRange(int map, const char* destinationName, int* low, int* high) {
    // The search's tables as the minimap's layout last read them (listPortalAreas): a label
    // asked in every hovered frame reads no file.
    const WorldMapData& data = searchData();
    if (!destinationName || !s_searchReadable) return -1;
    const int area = data.findAreaOrCurrentMap(map);
    if (area < 0 || area >= kWorldMapGraphEntries) return 0;
    const WorldMapGraphEntry& g = data.graph[area];
    for (int i = 0; i < g.count && i < kWorldMapNeighbours; ++i) {
        const int n = g.neighbours[i];
        if (n >= data.areaCount) continue;
        const WorldMapArea& a = data.areas[n];
        if (a.lowLevel == 0 && a.highLevel == 0) continue;
        const char* name = getMapName(a.map);
        if (!name[0] || !std::strstr(destinationName, name)) continue;
        if (low) *low = a.lowLevel;
        if (high) *high = a.highLevel;
        return 1;
    }
    return 0;
}

void installWorldMapSearch() {
    s_worldMapSearch.resetSearch = worldMapResetSearch;
    s_worldMapSearch.setStartMap = worldMapSetStartMap;
    s_worldMapSearch.startArea = worldMapStartArea;
    s_worldMapSearch.findArea = searchArea;
    s_worldMapSearch.findRoute = searchRoute;
    s_worldMapSearch.neighbourLevelRange = worldMapNeighbourLevelRange;
}

void resetWorldMapData() {
    s_worldMapData.reset();
    searchData().reset();
    s_searchReadable = false;
    s_worldMapSearch = WorldMapSearch{};
}
