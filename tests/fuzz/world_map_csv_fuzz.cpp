// Drives the world map's table reader with hostile comma-separated texts: the input is the
// area, dungeon and road files one after the other, each ended by a zero byte. Every read
// must stay inside the texts and the tables, and whatever loads must answer the area
// look-ups, the hit test and the route search inside its arrays.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/panels/world_map_data.h"
#include "client/state/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string parts[3];
    int part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (++part == 3) break;
        } else {
            parts[part] += static_cast<char>(data[i]);
        }
    }
    static auto map = std::make_unique<WorldMapData>();
    s_screenWidth = (size & 1) ? 1219 : 800;
    map->loadTexts(parts[0].c_str(), part >= 1 ? parts[1].c_str() : nullptr, part >= 2 ? parts[2].c_str() : nullptr);
    int64_t sum = 0;
    for (int m : {0, 1, 12, 153, 989, 65535}) sum += map->findArea(m);
    map->setHeroMap(map->areaCount ? map->areas[0].map : 0);
    for (int i = 0; i < map->areaCount; ++i) {
        const WorldMapArea& a = map->areas[i];
        // A press searches a route; a few are enough to walk the graph each input builds.
        sum += map->hitTest(a.x0, a.y0, i < 8, i & 1);
        for (int k = 0; k < a.dungeonCount; ++k) sum += a.dungeons[k];
    }
    for (int i = 0; i < map->route.count; ++i) sum += map->route.areas[i];
    sum += map->routeCost(map->route);
    if (sum == INT64_MIN) std::abort();
    s_screenWidth = 800;
    return 0;
}
