#pragma once
// The map's zones and spawn entries as the minimap shows them: hunting zones (kind 17) with
// their name and level range, and the monsters placed in them (spawn entries of kind 2).
// The map file carries them in its area records, whose 140 bytes no layout explains, so
// nothing fills these lists; the minimap draws what they hold (tests fill them). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kZoneKindHunting = 17;
constexpr int kSpawnKindMonster = 2;

struct MapZone {
    int32_t kind = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // map pixels, edges included
    std::string name;
    int32_t levelLow = 0, levelHigh = 0;
    int centreX() const { return (x0 + x1) / 2; }
    int centreY() const { return (y0 + y1) / 2; }
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct SpawnEntry {
    int32_t kind = 0;
    int32_t x = 0, y = 0;  // map pixels
    std::string name;
};

struct MapZoneLists {
    std::vector<MapZone> zones;
    std::vector<SpawnEntry> spawns;
    void clear() {
        zones.clear();
        spawns.clear();
    }
};
extern MapZoneLists s_mapZones;
