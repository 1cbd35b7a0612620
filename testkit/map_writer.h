#pragma once
// Writer of map files (".rmd") in any format index: the header text of the version, the
// fields each index carries, the blocks that index scrambles scrambled with the table
// key, doors, areas with their events, map-object records with texts, the monster list
// and the objects section (structured, or raw bytes). Fault options write a count past its
// limit, a seek past the end or a file cut short, for the loader's refusals.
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

// ---- the objects section ----
struct MapAttachment {
    uint16_t image = 0xffff;  // a field-object image, 0xffff none
    int16_t dx = 0, dy = 0;
};

struct MapPlacement {
    int32_t x = 0, y = 0;
    uint16_t image = 0;
    uint16_t spare = 0;
};

struct MapBand {
    int32_t y = 0;
    int32_t first = 0;  // index of the band's first placement
};

struct MapInstance {
    uint16_t slot = 0;  // below 10000 in valid files
    uint16_t x = 0, y = 0;  // map pixels
    uint16_t image = 0xffff;  // object image
    std::vector<MapAttachment> attachments;  // up to 8; the rest are none
    uint16_t shadow = 0;
};

struct MapBuildingPlacement {
    uint16_t id = 0;  // below 255 in valid files
    uint16_t image = 0xffff;  // building image
    uint16_t shadow = 0;
    std::vector<uint16_t> frames;  // up to 20
    std::vector<MapAttachment> attachments;  // up to 4
    // Written in place of the true counts (for files beyond the limits).
    std::optional<uint16_t> frameCount, attachmentCount;
};

struct MapObjectsSection {
    std::vector<MapPlacement> placements;
    std::vector<MapBand> groundBands, sortedBands, upperBands;  // up to 100 each; the rest zero
    std::vector<MapInstance> instances;
    std::vector<MapBuildingPlacement> buildings;
    // Faults: a count in place of the true one; the section cut after this many bytes.
    std::optional<uint32_t> placementCount, instanceCount, buildingCount;
    std::optional<size_t> cutAt;
};

Bytes writeObjectsSection(const MapObjectsSection& section);

// "data/checkObjectData.dat": per map set 0..99 the numbers of ".rso", ".rfo" and ".rbd"
// files; sets not listed count none.
struct ObjectSetFileCounts {
    int set = 0;
    int32_t objects = 0, fieldObjects = 0, buildings = 0;
};
Bytes writeObjectCounts(const std::vector<ObjectSetFileCounts>& sets);

// "data/mapset/<set>/Objects" and "data/mapset/<set>/Buildings" below root, empty, and a
// "tile.mpr" of two plain tiles unless the set has one: what a map of the set needs before
// its images load.
void makeMapSetFolders(const std::string& root, const std::string& setName);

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
    MapObjectsSection objectSection;  // written unless objectsSection holds raw bytes
    Bytes objectsSection;

    // Faults: the count written in place of the true one (the records written stay the
    // given ones), a position word in place of the true one, the file cut after this many
    // bytes.
    std::optional<uint32_t> doorCount, monsterCount, areaCount, mapObjectCount;
    std::optional<uint32_t> monsterSeek, areaSeek, objectsSeek, textPosition;
    std::optional<size_t> cutAt;
    // writeMapFileAt also makes the map set's empty object and building folders, which the
    // image step needs (a set outside the table of set names has none).
    bool setFolders = true;
};

// Where the sections of a written file start (for tests that aim at one).
struct MapFileLayout {
    size_t monsters = 0, areas = 0, mapObjects = 0, texts = 0, objectsSection = 0, size = 0;
};

// The whole file. The table scrambler's code is restored before returning.
Bytes writeMapFile(const MapFile& map, MapFileLayout* layout = nullptr);

// Writes the file as "<root>/data/scenario/<title>/map/<fileName>" (folders made), with
// its set's folders unless the map says otherwise, and returns its path.
std::string writeMapFileAt(const std::string& root, const std::string& title, const std::string& fileName,
                           const MapFile& map);

}  // namespace testkit
