#pragma once
// The map's interactive places: door objects that drive the doors, event areas, special
// (trap) areas, marked places, portals and the server's chests. The table and its lists
// are members of cFIELD (field_map.h); this header holds the record and its constants.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/field/effect_manager.h"

constexpr int kMapObjectSpotCapacity = 100;
constexpr int kMapObjectDoorLinks = 4;
constexpr uint16_t kMapObjectMaxInstanceLink = 10000;
constexpr uint16_t kNoMapObject = 0xffff;
constexpr int kMapObjectEffectCount = 8;  // running effects of one object

// Kinds the client tells apart.
constexpr uint16_t kMapObjectDoor = 2;
constexpr uint16_t kMapObjectMarkedPlace = 3;
constexpr uint16_t kMapObjectSpot = 6;
constexpr uint16_t kMapObjectPortal = 7;
constexpr uint16_t kMapObjectSpecialArea = 11;
constexpr uint16_t kMapObjectEventArea = 12;
constexpr uint16_t kMapObjectEventAreaLit = 14;  // highlights its instance like an event area
constexpr uint16_t kMapObjectChest = 100;
constexpr uint16_t kMapObjectChest2 = 101;

// State word bits (the u16 at 100 of the record).
constexpr uint16_t kObjectStateOpen = 1u << 0;
constexpr uint16_t kObjectStatePassable = 1u << 1;
constexpr uint16_t kObjectStateUnlockB = 1u << 2;  // set while not unlock mark B
constexpr uint16_t kObjectStateUnlockA = 1u << 3;  // set while not unlock mark A
constexpr uint16_t kObjectStateLocked = 1u << 4;
constexpr uint16_t kObjectStateMarkA = 1u << 5;
constexpr uint16_t kObjectStateMarkB = 1u << 6;
constexpr uint16_t kObjectStateKeyMark = 1u << 7;

// One slot of the table: the file's 160-byte record decoded into its fields (the bytes
// without a name stay in `record`, as read). The text the map file gave it stays with the
// file's record (cFIELD::mapObjectRecords).
struct MapObject {
    uint16_t slot = kNoMapObject;  // kNoMapObject: free
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // map pixels, edges inside
    uint16_t kind = 0;
    uint8_t categoryDirection = 0;  // bits 3-7 category, bits 0-2 direction
    int16_t link = -1;
    char name[32] = {};
    uint16_t flags = 0;     // bit 15 with 0x7000: hidden unless s_serverKind12
    uint16_t instance = 0;  // kind 12: the linked building instance
    uint16_t dateWords[4] = {};
    uint32_t replacementImage = 0;
    uint16_t triggered = 0;  // kind 11: set by the trap messages
    uint16_t keyItem = 0;    // 0 or 0xffff: none
    uint16_t state = 0;
    uint16_t durability = 0;
    uint16_t markFlag = 0;   // set by the server's object marks
    uint16_t doors[kMapObjectDoorLinks] = {kNoMapObject, kNoMapObject, kNoMapObject, kNoMapObject};
    EffectIdList effects;  // the running effects (hit numbers); no slots until the first
    uint8_t record[160] = {};

    int category() const { return categoryDirection >> 3; }
    bool hidden() const;  // by its flags, whatever the server kind
    bool hasKeyItem() const { return keyItem != 0 && keyItem != 0xffff; }
};

// The fields of a 160-byte file record (little-endian).
MapObject decodeMapObject(const uint8_t* record);

// Writes a door image's blocking mask into the map's block layer around the door cell
// (x, y): 256 rows of a run count and (skip, length) runs covering cells x - 128 + skip
// onward on row y - 128 + row. Cells outside the map and runs past the mask's end are
// left alone. block: 1 blocked, 0 free.
struct cFIELD;
void applyBlockingMask(cFIELD& field, const uint8_t* mask, size_t size, int x, int y, bool block);

// The loaded object image of a door (its door image number), or null; drawn centred on
// the door cell. Picking asks isImageOpaqueAt (field_objects.h) whether a point hits it.
class cOBJ_ANM;
const cOBJ_ANM* doorImage(const cFIELD& field, int door);
