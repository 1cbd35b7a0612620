#pragma once
// The map list read once at start: one record per map number with the map's name and its
// flags, and the location records that are read whole with it. getMapName names a map
// wherever one is shown.
#include <cstddef>
#include <cstdint>

constexpr int kMapListCount = 2048;
constexpr size_t kMapListRecordBytes = 136;
constexpr size_t kMapListFileBytes = kMapListCount * kMapListRecordBytes;
constexpr size_t kMapLocationInfoBytes = 40960;
constexpr size_t kMapListNameBytes = kMapListRecordBytes - 8;
static_assert(kMapListFileBytes == 278528);
constexpr uint16_t kNoMap = 0xffff;
// Flag bit: the scene shows the map's name as "%s[P]".
constexpr uint16_t kMapFlagMarkedName = 0x100;
// Shown for a map number the list does not know.
constexpr int kTextUnknownMap = 1165;

struct MapListRecord {
    uint16_t id = kNoMap;  // kNoMap: no such map
    uint16_t flags = 0;
    char name[kMapListNameBytes + 1] = {};  // always terminated
    // The map's two size values (the words at +2 and +4), which the guild timetable shows.
    uint16_t sizeX = 0, sizeY = 0;
};

extern MapListRecord s_mapList[kMapListCount];
extern uint8_t s_mapLocationInfo[kMapLocationInfoBytes];

// Start-up, on the loader thread: the old map files' housekeeping, then "data/mapList.dat"
// and "data/mapLocationInfo.dat". 0 with the error box when either is missing or short;
// the tables are replaced only when both were read whole.
int loadMapList();
// Whether the map list holds the map number: the map has a name. A number past the list or
// a record with no map has none, and every reader asks here before it names or places a map.
bool mapHasName(int map);
// The display name of a map number: the language table's name, else the list's name,
// else message 1165 (for a map that has no name, which it never answers as "none").
const char* getMapName(int map);

void resetMapList();
