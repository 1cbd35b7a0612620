#pragma once
// The map the player stands on: the one live container `s_field`, filled from the map file
// on the map-loading thread and read by every field part on the main thread once the load
// has reported. Members keep their order; the first block is the map file's 200-byte
// header record, read field by field with the little-endian helpers and kept as the file
// gives it (the name with all its 64 bytes, and a terminator of our own after them).
#include <cstdint>
#include <memory>
#include <string>

#include "client/field/field_objects.h"
#include "client/field/map_objects.h"
#include "client/field/minimap_state.h"
#include "client/field/tile_set.h"
#include "client/field/weather.h"
#include "engine/sprite/tga.h"

class cFILE;
class cNUX;
class cMCU;

constexpr int kMapCellCapacity = 262144;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 32;

constexpr int kMapHeaderSize = 200;     // format index 30 and later
constexpr int kOldMapHeaderSize = 160;  // before 30; the rest of the 200 stays zero
constexpr int kMapDoorCapacity = 128;
constexpr int kMapAreaCapacity = 2048;  // area ids 0..2047
constexpr int kAreaRecordSize = 176;
constexpr int kAreaNameBytes = 32;
constexpr int kMapNameBytes = 64;
constexpr int kMapObjectCapacity = 512;  // map-object slots 0..511
constexpr int kMapObjectRecordSize = 160;      // the MapObject part of a file record
constexpr int kMapObjectFileRecordSize = 162;  // + the u16 lowest server content level
constexpr int kMapMonsterCapacity = 256;
constexpr int kUnknownMapFormat = -1;
// Maps from this number on log every step of their load, the images' too.
constexpr int kVerboseMapNumber = 900;
constexpr uint16_t kNoMapSlot = 0xffff;
// mapFlags bits.
constexpr uint32_t kMapFlagDrawPortals = 1u << 6;
constexpr uint32_t kMapFlagHalfSize = 1u << 16;
constexpr uint32_t kMapFlagObjectStateMode = 1u << 21;
// No skills without a transformation, and the pinned skills are cleared at world entry.
constexpr uint32_t kMapFlagNoPinnedSkills = 1u << 30;

struct DoorRecord {
    uint16_t x = 0, y = 0;  // cell
    uint16_t instance = 0;  // building instance of the object images
    uint16_t image = 0;     // door image (an object image number)
    int32_t cell = 0;       // x + y x width, computed on load
    uint16_t state = 0;     // low 7 bits cleared on load
};

// The file's record as it stands. The name may fill its 32 bytes; the byte after them is
// always 0, so the name reads as text without losing its last character.
struct AreaRecord {
    int32_t id = -1;  // -1: unused slot
    uint8_t data[140] = {};
    char name[kAreaNameBytes + 1] = {};  // shown for an actor the map places on this area's id
};
static_assert(sizeof(DoorRecord) == 16);
static_assert(sizeof(AreaRecord::id) + sizeof(AreaRecord::data) + kAreaNameBytes == kAreaRecordSize);

// A map-object record of the file as placed by the load (slot = its u16 at 0), with its
// text, kept as the file gives it beside the map-object table the load fills from it.
struct MapObjectFileRecord {
    uint16_t slot = kNoMapSlot;  // kNoMapSlot: free
    uint8_t record[kMapObjectFileRecordSize] = {};
    bool hasText = false;
    std::string text;
};

struct cFIELD {
    // ---- MapHeader (200 bytes of the file) ----
    int32_t width = 0;   // cells
    int32_t height = 0;  // cells
    char name[kMapNameBytes + 1] = {};  // replaced on load by the localized name; name[64] stays 0
    int32_t mapSetIndex = 0;
    uint32_t mapFlags = 0;  // bit 6 kind-7 objects drawn, bit 16 half size, bit 21 object state mode
    int32_t mapNumber = 0xffff;
    uint16_t musicNumber = 0;
    uint8_t headerBytesA[60] = {};
    uint16_t weatherBits = 0;  // bit 1 snow, bit 2 rain
    int16_t resistanceShift[6] = {};
    uint8_t headerBytesB[40] = {};
    // ---- the rest of the container ----
    int32_t textBase = 0;  // base position of the map-object texts in the file
    int32_t loadedMapSet = -1;
    cTILE tileSet;  // the ground tiles of loadedMapSet
    int32_t bigSetFlag = 0;
    char fileName[64] = {};
    int32_t formatIndex = kUnknownMapFormat;
    int32_t areaCount = 0;  // area records in the file; may exceed kMapAreaCapacity
    // The records the load placed, raw by slot with their texts, as the file gave them.
    MapObjectFileRecord mapObjectRecords[kMapObjectCapacity];
    // ---- the map-object table (map_objects.cpp) ----
    MapObject mapObjects[kMapObjectCapacity];
    uint16_t activeCount = 0;
    uint16_t drawCount = 0;
    uint16_t activeList[kMapObjectCapacity] = {};  // slots in insertion order
    uint16_t drawList[kMapObjectCapacity] = {};    // markers drawn on the ground
    uint16_t spotCount = 0;
    uint16_t spotList[kMapObjectSpotCapacity] = {};
    uint16_t specialCount = 0;
    uint16_t specialList[kMapObjectCapacity] = {};
    uint16_t selectedObject = kNoMapObject;  // a door object the server keeps open for the player
    int32_t mapObjectCount = 0;
    uint32_t hoverObject = 0xffff;  // the slot under the mouse
    uint32_t hoverLock = 0xffff;    // a slot that keeps the hover
    cOBJECT objects;  // object images, placements, building instances (field_objects.cpp)
    // The map's minimap picture ("<map file>.tga"); null or without pixels when the map has
    // none. Held by pointer: the image owns raw pixel blocks and cannot be copied.
    std::unique_ptr<cTGA> minimap;
    int32_t doorCount = 0;
    DoorRecord doors[kMapDoorCapacity];
    cSnow snow[kSnowCount];
    cRain rain[kRainCount];
    int32_t viewX = 0, viewY = 0;  // view origin in map pixels (top-left of the screen)
    int32_t viewCellX = 0, viewCellY = 0;
    int32_t viewHalfX = 0, viewHalfY = 0;  // the same on the half-size view
    int32_t viewHalfCellX = 0, viewHalfCellY = 0;
    int32_t cellOffsetX = 0, cellOffsetY = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    int32_t visibleRows = 0, visibleCols = 0;
    uint8_t blockLayer[kMapCellCapacity] = {};    // nonzero = blocked
    uint16_t objectLayer[kMapCellCapacity] = {};  // building instances and placements
    uint16_t groundLayer[kMapCellCapacity] = {};  // bit 15 no tile, bit 14 see-through, tile index
    int32_t fieldReady = 0;
    AreaRecord areas[kMapAreaCapacity];  // by id
    int32_t areaIds[kMapAreaCapacity] = {};  // ids of the first kMapAreaCapacity records, in file order
    uint16_t serverWeather = 0;
    MinimapState minimapState;

    // Reads the map file from the scenario's map folder (or the archive's entry of that
    // name). 1 when loaded; 0 when the file cannot be opened or is refused (logged with
    // the field at fault). A refused file leaves an empty map (no cells, doors, areas or
    // objects), never a half-read one. Map-loading thread only.
    int loadMap(const char* mapFileName, cNUX* archive = nullptr);
    // The file's content after opening, for the name already in fileName (loadMap's body;
    // fuzzing feeds it memory files). Same result and refusal as loadMap.
    int readMapData(cFILE& file);
    // The second step of a map change: minimap, tile and object images. 1 when loaded.
    int loadFieldImageData(cNUX* archive = nullptr, cMCU* arena = nullptr);
    // 1 when the map has a minimap picture with pixels.
    bool hasMinimapImage() const;
    // Reads the minimap picture of fileName (none when it cannot be read, logged).
    void loadMinimapImage();
    // Frees the images and marks no map set loaded.
    void release();

    // viewX = x clamped to 0 .. pixelWidth - screen width - 1, likewise y (engine clamp:
    // on a map smaller than the screen the origin rests at 0).
    void setViewOrigin(int x, int y);

    // Grade 1..10 of resistanceShift[i] by its range (1-10, 11-20, .., 71-90, 91-120,
    // 121-150), else 0.
    int resistanceGrade(int i) const;

    // 1 when the line between two map points meets a blocked cell (both ways are traced).
    int isLineBlocked(int x1, int y1, int x2, int y2);
    // The blocking byte of a cell inside the map; cells outside read as blocked.
    int isCellBlocked(int cx, int cy) const;

    // Everything the map file fills, back to the empty map.
    void clearLoadedMap();

    // ---- the map-object table (map_objects.cpp) ----
    // Every slot free, every list empty, no selected, hovered or locked object.
    void clearMapObjects();
    // Stores a record of the map file in its slot (a used slot is emptied first) and
    // lists it by kind; kind 7 is drawn only with drawPortals. 0 for a slot above 511 or
    // a full list (nothing stored).
    int insertMapObject(int slot, const uint8_t* record, bool drawPortals);
    // Stores a record in the first free slot; the slot, or -1 when the table is full.
    int addMapObject(const uint8_t* record);
    // Frees the slot and takes it out of every list.
    void removeMapObject(int slot);
    // The last active object whose box holds (x, y), skipping hidden ones and, with
    // skipChestsAndSpecials, kinds 100 and 11; stored in hoverObject. With the hover lock
    // set, the stored hoverObject is returned unchanged.
    uint32_t findMapObjectAt(int x, int y, bool search, bool skipChestsAndSpecials);
    // The same search without touching the hover (for the draws).
    uint32_t mapObjectAt(int x, int y, bool skipChestsAndSpecials) const;
    void setTriggered(int slot);
    void clearTriggered(int slot);
    // Applies a state to a door object and its linked doors.
    void setMapObjectFlags(int slot, int closed, int locked, int unlockA, int unlockB, int blocking, int keyMark);
    // Closes the keyed doors the player may not pass and opens the others.
    void refreshDoorObjects();
    // After a load: door objects link the doors inside their boxes; event areas check
    // their instance links.
    void buildAreaInfo();
};

extern cFIELD s_field;

// The scenario's title (the project file's, "Dusk Vale" for the demo): its map folder is
// "data/scenario/<title>/map" below the install folder. Empty: no scenario loaded, and
// no map can be found.
constexpr int kScenarioTitleSize = 128;
extern char s_scenarioTitle[kScenarioTitleSize];

// Box test, edges included; with useShape a special area (kind 11) accepts points whose
// squared distance to its box (vertical counted twice) is at most 4900.
bool mapObjectContains(const MapObject& object, int x, int y, bool useShape);

// Tests: the start state, and an empty map of width x height cells (at most
// kMapCellCapacity cells).
void resetField();
void setFieldSize(int width, int height);
// Forgets the id-mode list so that the next load reads it again.
void resetMapIdModeList();
// Lets the data floor's body preload ask the number of the map loaded last (its log line on
// maps 900 and up).
void installMapNumberService();
