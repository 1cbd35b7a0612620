#pragma once
// Writer of map files (".rmd") in any format index: the header text of the version, the
// fields each index carries, the blocks that index scrambles scrambled with the table
// key, doors, areas with their events, map-object records with texts, the monster list
// and the objects section as raw bytes. Fault options write a count past its limit, a
// seek past the end or a file cut short, for the loader's refusals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

// "Dusk Vale Scenario File %d.%d beta" of a format index (0 is 1.0, 20 is 3.0, 51 is 6.1).
std::string mapHeaderText(int formatIndex);

// A 32-byte record of an event; the low 15 bits of its u32 at 28 are set to the size of
// the trailing bytes (the high bit is kept from the record).
struct MapEventRecord {
    Bytes record;  // resized to 32
    Bytes trailing;
};

struct MapEventItem {
    Bytes head;  // resized to the head size of the index (10, 12 or 16); counts written over it
    Bytes block;
    std::vector<MapEventRecord> recordsA, recordsB;
};

struct MapEventGroup {
    Bytes block;
    std::vector<MapEventItem> items;
};

struct MapEvent {
    Bytes head;  // resized to 12; counts written over it
    Bytes block;
    std::vector<MapEventRecord> records;
    std::vector<MapEventGroup> groups;
};

struct MapArea {
    int32_t id = 0;
    std::string name;  // char[32] at 144
    Bytes data;        // the 140 bytes after the id (zero when empty)
    std::vector<MapEvent> events;
};

struct MapObjectEntry {
    uint16_t slot = 0;
    uint16_t kind = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::string name;  // char[32] at 26
    uint16_t level = 0;  // lowest server content level (only stored from index 43)
    std::optional<std::string> text;
    Bytes record;  // the 160-byte MapObject to start from (zero when empty)
};

struct MapDoor {
    uint16_t x = 0, y = 0, instance = 0, image = 0;
};

struct MapFile {
    int formatIndex = 51;
    std::optional<std::string> headerText;  // in place of the index's own text
    uint32_t firstWord = 0;
    int32_t width = 4, height = 4;
    std::string name = "Test Map";
    int32_t mapSet = 0;
    uint32_t mapFlags = 0;
    int32_t mapNumber = 0;
    uint16_t music = 0;
    uint16_t weather = 0;
    int16_t resistance[6] = {};
    Bytes headerTail;        // bytes 160..199 of the header (written from index 30)
    uint32_t tableCode = 0;  // from index 51; before it the code -1 is used
    // Layers of width x height cells; shorter ones are filled with zeros.
    std::vector<uint16_t> ground, hiddenLayer, objects;
    std::vector<uint8_t> block;
    std::vector<MapDoor> doors;  // written from index 29
    std::vector<uint16_t> monsters;
    std::vector<MapArea> areas;
    std::vector<MapObjectEntry> mapObjects;
    Bytes objectsSection;

    // Faults: the count written in place of the true one (the records written stay the
    // given ones), a position word in place of the true one, the file cut after this many
    // bytes.
    std::optional<uint32_t> doorCount, monsterCount, areaCount, mapObjectCount;
    std::optional<uint32_t> monsterSeek, areaSeek, objectsSeek, textPosition;
    std::optional<size_t> cutAt;
};

// Where the sections of a written file start (for tests that aim at one).
struct MapFileLayout {
    size_t monsters = 0, areas = 0, mapObjects = 0, texts = 0, objectsSection = 0, size = 0;
};

// The whole file. The table scrambler's code is restored before returning.
Bytes writeMapFile(const MapFile& map, MapFileLayout* layout = nullptr);

// Writes the file as "<root>/data/scenario/<title>/map/<fileName>" (folders made) and
// returns its path.
std::string writeMapFileAt(const std::string& root, const std::string& title, const std::string& fileName,
                           const MapFile& map);

}  // namespace testkit
