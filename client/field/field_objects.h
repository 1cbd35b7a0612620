#pragma once
// The field's object images and what a map places with them: decorations at pixel
// positions, building instances (doors and gates among them) with their state, and
// building placements with their frames. The map-loading thread reads the map's objects
// section and loads the images of its map set; the main thread draws them and sets the
// instances' state once the load has reported. No lock: the scene draws no field while a
// map loads.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/sprite/object_image.h"

class cFILE;
class cDATETIME;
class MapReader;
struct cFIELD;

constexpr int kObjectImageCapacity = 32768;  // image numbers of each bank
constexpr int kObjectInstanceCapacity = 10000;
constexpr int kObjectPlacementCapacity = 10000;
constexpr int kBuildingPlacementCapacity = 255;  // placement ids 0..254
constexpr int kLoadedIdCapacity = 255;
constexpr int kObjectBandCount = 100;
constexpr int kInstanceAttachments = 8;
constexpr int kBuildingAttachmentCapacity = 4;
constexpr int kBuildingFrameCapacity = 20;
constexpr int kSpecialObjectImages = 6;
constexpr int kMapSetCount = 28;         // sets with a folder name
constexpr int kObjectCountSets = 100;    // sets "data/checkObjectData.dat" counts
constexpr int kIdModeSetSpan = 1000;     // id mode: set k owns images k x 1000 .. + 999
constexpr size_t kObjectCountsFileBytes = kObjectCountSets * 3 * 4;
constexpr uint16_t kNoObjectImage = 0xffff;
constexpr uint16_t kNoEdition = 0xffff;
constexpr uint8_t kImageUnmarked = 0xff;
constexpr uint8_t kImageMarked = 1;
constexpr int kInstanceFileRecordSize = 64;
constexpr int kBuildingFileRecordSize = 84;
constexpr int kPlacementFileRecordSize = 12;

// Building-instance state word.
constexpr uint16_t kInstanceStateApplied = 1u << 0;
constexpr uint16_t kInstanceStateNotClosed = 1u << 1;
constexpr uint16_t kInstanceStateNotBlocking = 1u << 2;
constexpr uint16_t kInstanceStateNotUnlockB = 1u << 3;
constexpr uint16_t kInstanceStateNotUnlockA = 1u << 4;
constexpr uint16_t kInstanceStateLocked = 1u << 5;
constexpr uint16_t kInstanceStateMarkA = 1u << 6;
constexpr uint16_t kInstanceStateMarkB = 1u << 7;
constexpr uint16_t kInstanceStateHighlighted = 1u << 8;
constexpr uint16_t kInstanceStateKeyItem = 1u << 9;
constexpr uint16_t kFreshInstanceState = kInstanceStateNotUnlockB | kInstanceStateLocked;  // 0x28

struct ObjectAttachment {
    uint16_t image = kNoObjectImage;  // a field-object image
    int16_t dx = 0, dy = 0;
};

// A decoration at a map pixel, drawn from the field-object images.
struct Placement {
    int32_t x = 0, y = 0;
    uint16_t image = 0;
    uint16_t spare = 0;  // not interpreted
};

struct BuildingInstance {
    uint16_t objectImage = kNoObjectImage;  // kNoObjectImage: a slot the map does not use
    ObjectAttachment attachments[kInstanceAttachments];
    uint16_t shadow = 0;
    uint16_t state = kFreshInstanceState;
    uint16_t counterValue = 0;
    uint16_t countdown = 0;
    uint16_t x = 0, y = 0;  // map pixels
};
static_assert(sizeof(BuildingInstance) == 62);

struct BuildingPlacement {
    uint16_t image = kNoObjectImage;  // a building image
    uint16_t shadow = 0;
    uint16_t frameCount = 0;  // frames drawn over frame 0
    uint16_t attachmentCount = 0;
    uint16_t frames[kBuildingFrameCapacity] = {};
    ObjectAttachment attachments[kBuildingAttachmentCapacity];
};
static_assert(sizeof(BuildingPlacement) == 72);

// Where a band of placements starts: its top y and its first placement.
struct PlacementBand {
    int32_t y = 0;
    int32_t first = 0;
};

// Placements first .. end - 1.
struct PlacementRange {
    int first = 0;
    int end = 0;
};

// One bank of object images, sized when the first image goes in, so that a map without
// images (and the empty container) holds no image records.
class ObjectImageBank {
public:
    // The loaded image of a number, or null.
    cOBJ_ANM* get(int number) const;
    // The record of a number (0..kObjectImageCapacity - 1), made when missing.
    cOBJ_ANM& slot(int number);
    void release();

private:
    std::vector<std::unique_ptr<cOBJ_ANM>> m_images;
};

class cOBJECT {
public:
    cOBJECT();

    int32_t mapSet = 0xffff;
    int32_t objectStateMode = 0;  // bit 21 of the map's flags
    int32_t specialImages[kSpecialObjectImages] = {};
    uint8_t overlayFlags[kSpecialObjectImages][5] = {};  // the guild's flags, five per special image
    uint8_t needFieldObject[kObjectImageCapacity];
    uint8_t needObject[kObjectImageCapacity];
    ObjectImageBank fieldObjectImages;  // ".rfo"
    ObjectImageBank objectImages;       // ".rso"
    ObjectImageBank buildingImages;     // ".rbd"
    int32_t objectImageCount = 0;
    int32_t fieldObjectImageCount = 0;
    int32_t buildingImageCount = 0;
    int32_t missingImage = 0;
    int32_t jpObjectIdMode = 0;
    uint16_t loadedIds[kLoadedIdCapacity] = {};
    int32_t loadedIdCount = 0;
    int32_t placementCount = 0;
    int32_t instanceCount = 0;
    int32_t buildingCount = 0;
    BuildingInstance instances[kObjectInstanceCapacity];
    Placement placements[kObjectPlacementCapacity];
    BuildingPlacement buildings[kBuildingPlacementCapacity];
    PlacementBand groundBands[kObjectBandCount];
    PlacementBand sortedBands[kObjectBandCount];
    PlacementBand upperBands[kObjectBandCount];

    // Loads the images of a map set at a scale (percent): in id mode those the map marks,
    // of every set, else every file of the set. 1, or 0 (with the error box) when the
    // set's object or building folder is missing. Map-loading thread.
    int loadObjectData(int set, int imageScale, cMCU* arena = nullptr);
    // Reads the map file's objects section. false with the reason kept by the reader; the
    // section is then left empty.
    bool readObjects(MapReader& reader);
    // The section alone from an open file: 1, or 0 with the reason logged.
    int readObjects(cFILE& file);
    // Frees every image; counts 0, no map set.
    // The guild information's 30 flags (five per special image, in image order) become the
    // special images' overlay frames: flag 5 x j + k shows frame k + 1 over image j.
    void setOverlayFlags(const uint8_t flags[kSpecialObjectImages * 5]);
    void release();
    // Placements, instances, building placements, bands and marks back to an empty map.
    void clearSection();

    // The instance's state word from a door object's state; bits 8 and 10-15 are kept.
    void setInstanceState(int instance, bool closed, bool locked, bool unlockA, bool unlockB, bool blocking, bool markA,
                          bool markB, bool hasKeyItem);
    // A countdown at 0 takes value and count; otherwise, when asked, it goes down by one.
    void setInstanceCounter(int instance, int value, int count, bool decrement);
    void setInstanceHighlight(int instance, bool on);
    // Writes the blocking mask of the door's image into the map's block layer around the
    // door cell: blocked cells when block, free ones otherwise.
    void applyInstanceBlocking(cFIELD& field, int door, bool block);

    // The loaded object image of a number, or null.
    cOBJ_ANM* objectImage(int number) const;
    // The object image of a used instance, or null.
    cOBJ_ANM* instanceImage(int instance) const;
    // The blocking mask an image number carries: the information block of its file (mode
    // 2), the one part of an object file kept for the field. The object image's when the
    // number lies below objectImageCount and it has one, else the field-object image's; null
    // when neither has one.
    const uint8_t* blockingMask(int number, size_t* size) const;

    // The placements a drawing pass walks for the view box, from one of the three band
    // tables; the pass draws those whose x lies strictly inside the box.
    PlacementRange placementsInView(const PlacementBand* bands, const IntRect& view) const;

private:
    int loadSetImages(int set, int edition, int imageScale, cMCU* arena);
    int loadIdModeImages(int imageScale, cMCU* arena);
    void markImage(uint8_t* marks, uint16_t number);

    // Image numbers whose missing mask has been reported since the last load, so that a
    // door refreshed every frame does not raise its box every frame.
    std::bitset<65536> m_maskReported;
};

// The seasonal edition of the object images on a game date: 0 from December 15 at 14:00
// through December 25, else kNoEdition.
int seasonalEdition(const cDATETIME& date);
// The folder name of a map set, or null beyond the table.
const char* mapSetName(int set);
// Whether a placement's x lies strictly inside the box.
bool isPlacementInView(const Placement& placement, const IntRect& view);
// Whether frame 0 of an image drawn at (x, y) at scale percent covers the point.
bool isImageOpaqueAt(const cOBJ_ANM* image, int px, int py, int x, int y, int scale);

// Per map set: the number of ".rso", ".rfo" and ".rbd" files.
struct ObjectSetCounts {
    int32_t objects = 0, fieldObjects = 0, buildings = 0;
};
extern ObjectSetCounts s_objectCounts[kObjectCountSets];
// Reads "data/checkObjectData.dat" at start; 1 when read. A missing, short or damaged
// file (a count outside 0..32768) is logged and leaves the counts as they were.
int loadObjectCounts();
// Tests: every count 0.
void resetObjectCounts();
