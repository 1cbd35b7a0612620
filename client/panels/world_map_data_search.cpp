// The world map for the other windows: the area of a map on the panel's tables, and the
// route search of the quest routes on tables of its own, reached from the HUD through
// s_worldMapSearch.
#include <algorithm>
#include <memory>

#include "client/hud/quest_routes.h"
#include "client/panels/world_map_data.h"

namespace {

WorldMapData& searchData() {
    static WorldMapData data;
    return data;
}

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

int findWorldMapArea(int map) { return s_worldMapData.findAreaOrCurrentMap(map); }

int worldMapResetSearch() {
    WorldMapData& data = searchData();
    if (data.load()) return 1;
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

void installWorldMapSearch() {
    s_worldMapSearch.resetSearch = worldMapResetSearch;
    s_worldMapSearch.setStartMap = worldMapSetStartMap;
    s_worldMapSearch.startArea = worldMapStartArea;
    s_worldMapSearch.findArea = searchArea;
    s_worldMapSearch.findRoute = searchRoute;
}

void resetWorldMapData() {
    s_worldMapData.reset();
    searchData().reset();
    s_worldMapSearch = WorldMapSearch{};
}
