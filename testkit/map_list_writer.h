#pragma once
// Writers of the two map-list files the loader thread reads at start: "data/mapList.dat"
// (2048 records of 136 bytes, one per map number) and "data/mapLocationInfo.dat" (2048
// records of 20 bytes, read whole and otherwise unused).
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

constexpr int kMapListMaps = 2048;
constexpr size_t kMapListRecordSize = 136;
constexpr size_t kMapListNameOffset = 8;
constexpr size_t kMapListNameSize = kMapListRecordSize - kMapListNameOffset;
constexpr size_t kMapLocationRecordSize = 20;
// The flag that makes the scene show the map's name as "%s[P]".
constexpr uint16_t kMapListFlagMarked = 0x100;

struct MapListEntry {
    uint16_t map = 0;      // 0..2047; the record's first word is the map number
    std::string name;      // game text (code page 932); a name of 128 bytes fills the field unterminated
    uint16_t flags = 0;
    uint16_t sizeX = 0, sizeY = 0;  // the words at +2 and +4
};

// The 278528 bytes of "data/mapList.dat": listed maps carry their number, name and flags,
// every other record starts with 0xffff (no such map).
Bytes writeMapList(const std::vector<MapListEntry>& maps);
// "data/mapLocationInfo.dat" of the given size (40960 is the whole file), each record
// filled with its map number so that a reader that mixes records up is seen.
Bytes writeMapLocationInfo(size_t size = kMapListMaps * kMapLocationRecordSize);

// Both files below folder/data (the folder is made when missing).
void writeMapListFiles(const std::string& folder, const std::vector<MapListEntry>& maps);

}  // namespace testkit
