// Drives the world map's table reader with hostile comma-separated files: the input is the
// area, dungeon and road files one after the other, each ended by a zero byte. Every read
// must stay inside the texts and the tables, and whatever loads must answer the area
// look-ups, the hit test and the route search inside its arrays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <string>

#include "client/panels/world_map_data.h"
#include "client/state/config_record.h"
#include "engine/core/error_box.h"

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
    // The tables are read from an install folder of the target's own; a part the input does
    // not reach is a missing file.
    static const std::string tables = [] {
        char folder[] = "/tmp/world_map_csv_fuzz_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", folder);
        std::string at = folder;
        for (const char* sub : {"/data", "/interface", "/game"})
            if (mkdir((at += sub).c_str(), 0700) != 0) std::abort();
        return at;
    }();
    const char* const names[3] = {"/wm_field.csv", "/wm_dungeon.csv", "/wm_road.csv"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = tables + names[i];
        if (i > part) {
            std::remove(path.c_str());
            continue;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || (!parts[i].empty() && std::fwrite(parts[i].data(), parts[i].size(), 1, f) != 1) || std::fclose(f) != 0)
            std::abort();
    }
    static auto map = std::make_unique<WorldMapData>();
    s_screenWidth = (size & 1) ? 1219 : 800;
    map->load();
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
