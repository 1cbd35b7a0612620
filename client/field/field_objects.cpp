/*
 * Holds a map's placed objects and the images they are drawn with. The objects section of a map
 * file is decoded first into placements, instances and building placements, and that pass marks
 * the image numbers it meets; loading then fills three image banks, using the marks to leave out
 * object images the map does not need. So the section has to be read before the images are loaded.
 * Afterwards the same tables answer which placements a view covers, which image an instance has,
 * and which cells a door's image blocks. File counts per map set come from a separate table loaded
 * beforehand.
 */
#include "client/field/field_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/map_reader.h"
#include "client/field/object_draw.h"
#include "client/state/game_clock.h"
#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "engine/core/datetime.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

// Indexed by map set number; loadObjectCounts fills it and loadSetImages takes from it how many
// file numbers to try.
ObjectSetCounts s_objectCounts[kObjectCountSets];

namespace {

// The position in this table is the set number that map files carry, and in id mode it is also the
// image number divided by kIdModeSetSpan. Inserting or reordering names would send existing maps
// to the wrong folders.
constexpr const char* kMapSetNames[kMapSetCount] = {
    "Grassland", "Mountains", "Desert", "Savana", "Cave", "Dungeon", "Tower", "Mine", "Hell", "Heaven",
    "Oldharbor", "Highmarket", "Southwatch", "Bridgehead", "Mountains Village", "Brightwell", "Ruined City",
    "FarmHouse", "Gypsy", "Room", "GuildHall", "Deepwood Forest", "Deepwood Forest_Night", "Lowmarsh", "Desert2",
    "Phase", "Grassland2", "Ocean",
};
constexpr int kFirstSpecialImage = 219;
constexpr const char* kObjectCountsFile = "data\\checkObjectData.dat";
constexpr const char* kLoadError = "Error in cOBJECT::loadObjectData";

// The setters that take an instance number return quietly when this fails, so a number out of
// range changes nothing.
bool isInstance(int instance) { return instance >= 0 && instance < kObjectInstanceCapacity; }

std::string gameFile(const std::string& relative) { return plat::nativePath(installFile(relative.c_str())); }
bool fileThere(const std::string& relative) { return plat::fileExists(gameFile(relative)); }
bool folderThere(const std::string& relative) { return plat::folderExists(gameFile(relative)); }

// "data\\<root>\\<set>\\<kind>" for a set of the table.
std::string setFolder(const char* root, int set, const char* kind) {
    return std::string("data\\") + root + "\\" + kMapSetNames[set] + "\\" + kind;
}

// The formats used here pad the number to four digits, so 7 gives "sn__object_0007.rso". A name
// longer than 63 characters would be cut by the buffer.
std::string formatName(const char* format, int value) {
    char name[64];
    std::snprintf(name, sizeof name, format, value);
    return name;
}

std::string formatEditionName(const char* format, int edition, int value) {
    char name[64];
    std::snprintf(name, sizeof name, format, edition, value);
    return name;
}

// Loads one file into a bank's record at the scale the map asked for; the image keeps it.
void loadImage(ObjectImageBank& bank, int number, const std::string& relative, int imageScale, cMCU* arena) {
    // The slot is created even if the load then fails; ObjectImageBank::get hides such an entry
    // for as long as its m_loaded is unset.
    cOBJ_ANM& image = bank.slot(number);
    if (image.Load(installFile(relative.c_str()).c_str(), 1, nullptr, arena))
        image.m_scale = static_cast<uint16_t>(imageScale);
}

// Six bytes: an unsigned image number, then two signed 16-bit values, so the bytes FF FF in either
// of those read as -1.
ObjectAttachment readAttachment(const uint8_t* p) {
    return {readU16LE(p), readI16LE(p + 2), readI16LE(p + 4)};
}

// The 52 bytes of an instance as the file gives them: object image, attachments, shadow.
void decodeInstance(BuildingInstance& b, const uint8_t* rec) {
    // The full reset drops state, countdown and anything else the file does not carry before the
    // new values go in.
    b = BuildingInstance{};
    // Bytes 0-1 hold the slot, which readObjects takes itself. Only the low 16 bits at offsets 4
    // and 8 are read for the place, and the 52-byte block starts at offset 12.
    b.x = readU16LE(rec + 4);
    b.y = readU16LE(rec + 8);
    const uint8_t* p = rec + 12;
    b.objectImage = readU16LE(p);
    // Attachments follow the image number, six bytes apart: attachment 2 starts at 2 + 6 * 2 = 14
    // within the block.
    for (int a = 0; a < kInstanceAttachments; ++a) b.attachments[a] = readAttachment(p + 2 + 6 * a);
    b.shadow = readU16LE(p + 50);
}

// Takes the record from its byte 12 on. The frame and attachment tables have a fixed size in the
// file, so both are read in full whatever the two counts say; readObjects checks the counts before
// it stores the result.
void decodeBuilding(BuildingPlacement& b, const uint8_t* p) {
    b.image = readU16LE(p);
    b.shadow = readU16LE(p + 2);
    b.frameCount = readU16LE(p + 4);
    b.attachmentCount = readU16LE(p + 6);
    for (int i = 0; i < kBuildingFrameCapacity; ++i) b.frames[i] = readU16LE(p + 8 + 2 * i);
    for (int a = 0; a < kBuildingAttachmentCapacity; ++a) b.attachments[a] = readAttachment(p + 48 + 6 * a);
}

// Kept as the file gives them: a band whose first placement lies past the placements is
// valid map data, and the drawing passes' walk never goes beyond placementCount.
bool readBands(MapReader& r, PlacementBand* bands, const char* field) {
    uint8_t raw[kObjectBandCount * 8];
    if (!r.read(raw, sizeof raw, field)) return false;
    // Eight bytes a band, the signed y and then the signed index of its first placement: band 3
    // has them at bytes 24 and 28.
    for (int i = 0; i < kObjectBandCount; ++i) {
        bands[i].y = readI32LE(raw + 8 * i);
        bands[i].first = readI32LE(raw + 8 * i + 4);
    }
    return true;
}

}  // namespace

// ---- banks ----

cOBJ_ANM* ObjectImageBank::get(int number) const {
    // The bank is empty until slot() is first called, so the size check also covers a map with no
    // images loaded. The pointer stays the bank's own and dies with release().
    if (number < 0 || static_cast<size_t>(number) >= m_images.size() || !m_images[number]) return nullptr;
    return m_images[number]->m_loaded ? m_images[number].get() : nullptr;
}

// Finds or creates the entry for loading. The number is not checked, so callers must keep it
// within 0 to kObjectImageCapacity - 1. The vector gets its full size once and holds pointers, so
// filling other slots never moves an image already handed out.
cOBJ_ANM& ObjectImageBank::slot(int number) {
    if (m_images.empty()) m_images.resize(kObjectImageCapacity);
    std::unique_ptr<cOBJ_ANM>& p = m_images[static_cast<size_t>(number)];
    if (!p) p = std::make_unique<cOBJ_ANM>();
    return *p;
}

void ObjectImageBank::release() {
    m_images.clear();
    // Clearing alone would keep the pointer table's memory; with the table empty, the next slot()
    // call sizes it anew.
    m_images.shrink_to_fit();
}

// ---- helpers ----

int seasonalEdition(const cDATETIME& d) {
    // Edition 0 runs from 14:00 on 15 December to the end of 25 December. On the 15th, 13:59 still
    // gives kNoEdition and 14:00 gives 0. Since 0 is a real edition, callers must compare with
    // kNoEdition and not test for zero.
    if (d.m_wMonth != 12 || d.m_wDay < 15 || d.m_wDay > 25) return kNoEdition;
    if (d.m_wDay == 15 && d.m_wHour < 14) return kNoEdition;
    return 0;
}

const char* mapSetName(int set) { return set >= 0 && set < kMapSetCount ? kMapSetNames[set] : nullptr; }

// Looks at x only, with both edges left out; placementsInView has the part that narrows by y.
bool isPlacementInView(const Placement& p, const IntRect& view) { return p.x > view.left && p.x < view.right; }

bool isImageOpaqueAt(const cOBJ_ANM* image, int px, int py, int x, int y, int scale) {
    // A scale of zero or less is turned away here because the next step divides by it.
    if (!image || !image->m_loaded || scale <= 0) return false;
    // The frame is drawn scaled about its origin: the point goes back to frame pixels.
    const int dx = (px - x) * 100 / scale, dy = (py - y) * 100 / scale;
    // Only frame 0 is tested. At scale 50, a point 30 pixels right of the origin on screen is 30 *
    // 100 / 50 = 60 pixels right in the frame.
    return image->HitTest(0, dx, dy, 0, 0) != 0;
}

// ---- cOBJECT ----

cOBJECT::cOBJECT() {
    // Nothing is needed until a section has been read. memset fills these tables byte by byte,
    // which works because each mark is a single byte.
    std::memset(needFieldObject, kImageUnmarked, sizeof needFieldObject);
    std::memset(needObject, kImageUnmarked, sizeof needObject);
    for (int i = 0; i < kSpecialObjectImages; ++i) specialImages[i] = kFirstSpecialImage + i;
}

// Frees the images and forgets the set, but leaves placements, instances, loadedIds and the need
// marks alone: loadObjectData calls this after the section was read and still depends on them.
// Image pointers obtained earlier are dangling afterwards.
void cOBJECT::release() {
    fieldObjectImages.release();
    objectImages.release();
    buildingImages.release();
    objectImageCount = fieldObjectImageCount = buildingImageCount = 0;
    mapSet = 0xffff;
    for (int i = 0; i < kSpecialObjectImages; ++i) specialImages[i] = kFirstSpecialImage + i;
    std::memset(overlayFlags, 0, sizeof overlayFlags);
    // Lets applyInstanceBlocking report a missing mask again under the next set, where the same
    // number can mean another image.
    m_maskReported.reset();
}

static_assert(kGuildSkillFlagCount == kSpecialObjectImages * 5, "five of the guild's flags for each special image");

void cOBJECT::setOverlayFlags(const uint8_t flags[kSpecialObjectImages * 5]) {
    // The flags come as one flat row, five for each special image: flags[7] lands in
    // overlayFlags[1][2]. Any non-zero value is stored as 1.
    for (int j = 0; j < kSpecialObjectImages; ++j)
        for (int k = 0; k < 5; ++k) overlayFlags[j][k] = flags[j * 5 + k] ? 1 : 0;
}

// The counterpart of release(): empties what came from the map's section and keeps the image
// banks. It runs before a read and again after a failed one, so a refused section leaves an empty
// map and not half of one.
void cOBJECT::clearSection() {
    resetObjectDrawLog();
    placementCount = instanceCount = buildingCount = 0;
    for (BuildingInstance& b : instances) b = BuildingInstance{};
    for (Placement& p : placements) p = Placement{};
    for (BuildingPlacement& b : buildings) b = BuildingPlacement{};
    for (PlacementBand* bands : {groundBands, sortedBands, upperBands})
        for (int i = 0; i < kObjectBandCount; ++i) bands[i] = PlacementBand{};
    std::memset(needFieldObject, kImageUnmarked, sizeof needFieldObject);
    std::memset(needObject, kImageUnmarked, sizeof needObject);
    std::memset(loadedIds, 0, sizeof loadedIds);
    loadedIdCount = 0;
}

void cOBJECT::markImage(uint8_t* marks, uint16_t number) {
    if (number >= kObjectImageCapacity) return;  // none (0xffff) or past the bank
    // In id mode, image number 0 means no image; with set folders it is an ordinary image, the
    // first of its set.
    if (jpObjectIdMode && number == 0) return;
    marks[number] = kImageMarked;
}

// Reads the section strictly in file order: placement count, the three band tables, placements,
// instances, building placements. Each part starts where the last one ended, so no read can be
// skipped or moved. Any refusal leaves the lambda early and ends in the one clearSection below.
bool cOBJECT::readObjects(MapReader& r) {
    clearSection();
    const bool ok = [&] {
        uint32_t count = 0;
        if (!r.readU32(count, "placement count")) return false;
        // The count is compared while still unsigned: a huge value such as 0xffffffff would turn
        // into -1 as an int and pass the check.
        if (count > static_cast<uint32_t>(kObjectPlacementCapacity))
            return r.refuse("placement count %u above %d", count, kObjectPlacementCapacity);
        const int placed = static_cast<int>(count);
        if (!readBands(r, groundBands, "ground band") || !readBands(r, sortedBands, "sorted band") ||
            !readBands(r, upperBands, "upper band") || !r.fits(count, kPlacementFileRecordSize, "placements"))
            return false;
        for (int i = 0; i < placed; ++i) {
            uint8_t rec[kPlacementFileRecordSize];
            if (!r.read(rec, sizeof rec, "placement")) return false;
            Placement& p = placements[i];
            p.x = readI32LE(rec);
            p.y = readI32LE(rec + 4);
            p.image = readU16LE(rec + 8);
            p.spare = readU16LE(rec + 10);
            markImage(needFieldObject, p.image);
        }
        // Set only once all records are in, since placementsInView uses it as the limit of what
        // may be walked.
        placementCount = placed;

        if (!r.readU32(count, "instance count")) return false;
        if (count > static_cast<uint32_t>(kObjectInstanceCapacity))
            return r.refuse("instance count %u above %d", count, kObjectInstanceCapacity);
        if (!r.fits(count, kInstanceFileRecordSize, "instances")) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t rec[kInstanceFileRecordSize];
            if (!r.read(rec, sizeof rec, "instance")) return false;
            const uint16_t slot = readU16LE(rec);
            if (slot >= kObjectInstanceCapacity)
                return r.refuse("instance %u: slot %u outside 0..%d", i, slot, kObjectInstanceCapacity - 1);
            // The record names its own slot, so slots can have gaps and a repeated slot keeps the
            // last record. instanceCount below is therefore the number of records read, not one
            // past the highest slot.
            BuildingInstance& b = instances[slot];
            decodeInstance(b, rec);
            markImage(needObject, b.objectImage);
            for (const ObjectAttachment& a : b.attachments) markImage(needFieldObject, a.image);
        }
        instanceCount = static_cast<int32_t>(count);

        if (!r.readU32(count, "building count") || !r.fits(count, kBuildingFileRecordSize, "building placements"))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t rec[kBuildingFileRecordSize];
            if (!r.read(rec, sizeof rec, "building placement")) return false;
            const uint16_t id = readU16LE(rec);
            if (id >= kBuildingPlacementCapacity)
                return r.refuse("building placement %u: id %u outside 0..%d", i, id, kBuildingPlacementCapacity - 1);
            // Decoded into a local first, so a record with a count past its table is refused
            // before it reaches buildings.
            BuildingPlacement b;
            decodeBuilding(b, rec + 12);
            if (b.attachmentCount > kBuildingAttachmentCapacity)
                return r.refuse("building placement %u: %u attachments above %d", id, b.attachmentCount,
                                kBuildingAttachmentCapacity);
            if (b.frameCount > kBuildingFrameCapacity)
                return r.refuse("building placement %u: %u frames above %d", id, b.frameCount, kBuildingFrameCapacity);
            buildings[id] = b;
            // Lists the building images for id mode, the only loader that uses the list. Entries
            // past kLoadedIdCapacity are dropped without a word, and an image used by two
            // buildings is listed twice.
            if (b.image != kNoObjectImage && loadedIdCount < kLoadedIdCapacity) loadedIds[loadedIdCount++] = b.image;
            for (const ObjectAttachment& a : b.attachments) markImage(needFieldObject, a.image);
        }
        buildingCount = static_cast<int32_t>(count);
        return true;
    }();
    if (!ok) clearSection();
    return ok;
}

// The form for callers holding an open file: 1 when the section was taken, 0 after the reader's
// reason is logged, with the section then left empty.
int cOBJECT::readObjects(cFILE& file) {
    MapReader reader(file);
    if (readObjects(reader)) return 1;
    writeLog("objects section refused: %s", reader.reason().c_str());
    return 0;
}

// Replaces all images with those for the section just read. Returns 0 only when loadSetImages
// finds no folder to load from; single missing files merely set missingImage. In id mode the set
// number is stored but does not choose the folders, as each image number carries its own set.
int cOBJECT::loadObjectData(int set, int imageScale, cMCU* arena) {
    const int edition = seasonalEdition(s_gameClock.loadDate);
    release();
    // The hero's guild keeps its hall's overlays from map to map: the release forgets them
    // with the images, and the guild's own flags come back with the new set.
    setOverlayFlags(s_guildSkillFlags);
    mapSet = set;
    missingImage = 0;
    if (jpObjectIdMode) return loadIdModeImages(imageScale, arena);
    return loadSetImages(set, edition, imageScale, arena);
}

// Walks the file numbers the counts give for this set, objects first and buildings last. A missing
// folder stops the load with a message box and 0, while a missing file is logged and passed over.
// If only the building folder is missing, the object images loaded before it stay in their banks.
int cOBJECT::loadSetImages(int set, int edition, int imageScale, cMCU* arena) {
    // The map file names its set by number; only the table turns it into a folder.
    if (!mapSetName(set)) {
        writeLog("map set %d has no folder", set);
        showErrorMessage(kLoadError, "Object folder not found");
        return 0;
    }
    const std::string objects = setFolder("mapset", set, "Objects");
    if (!folderThere(objects)) {
        showErrorMessage(kLoadError, "Object folder not found");
        return 0;
    }
    const ObjectSetCounts& counts = s_objectCounts[set];
    // Ties a bank to its counter, marks and file names, so one loop serves both kinds of object;
    // the references make the loop write straight into the members.
    struct Kind {
        ObjectImageBank& bank;
        int32_t& loaded;
        const uint8_t* marks;
        int files;
        const char* editionName;
        const char* name;
        const char* missingLog;
    };
    const Kind kinds[] = {
        {objectImages, objectImageCount, needObject, counts.objects, "e%.2d_sn__object_%.4d.rso",
         "sn__object_%.4d.rso", "ms [%d] %s"},
        {fieldObjectImages, fieldObjectImageCount, needFieldObject, counts.fieldObjects, "e%.2d_sn__object_%.4d.rfo",
         "sn__object_%.4d.rfo", "mf [%d] %s"},
    };
    for (const Kind& k : kinds) {
        for (int i = 0; i < k.files; ++i) {
            std::string file = objects + "\\" + formatEditionName(k.editionName, edition, i);
            // The seasonal file is optional per image. In edition 0, image 7 is looked for as
            // "e00_sn__object_0007.rso" and, when that is not there, as "sn__object_0007.rso".
            if (edition == kNoEdition || !fileThere(file)) file = objects + "\\" + formatName(k.name, i);
            if (!fileThere(file)) {
                missingImage = 1;
                writeLog(k.missingLog, i, file.c_str());
                continue;
            }
            if (k.marks[k.loaded]) loadImage(k.bank, i, file, imageScale, arena);
            ++k.loaded;
        }
    }
    const std::string buildings = setFolder("mapset", set, "Buildings");
    if (!folderThere(buildings)) {
        showErrorMessage(kLoadError, "building folder not found");
        return 0;
    }
    for (int i = 0; i < counts.buildings; ++i) {
        const std::string file = buildings + "\\" + formatName("sn__building_%.4d.rbd", i);
        if (!fileThere(file)) {
            missingImage = 1;
            writeLog("mb %s", file.c_str());
            continue;
        }
        // Buildings have no need marks: each file found is loaded, into the slot of its file
        // number.
        loadImage(buildingImages, i, file, imageScale, arena);
        ++buildingImageCount;
    }
    return 1;
}

// In id mode one number names both set and file: number = set * kIdModeSetSpan + local. Only
// marked images and listed buildings are loaded, so one map can mix images of several sets. It
// returns 1 even when files are missing, which missingImage and the log then show.
int cOBJECT::loadIdModeImages(int imageScale, cMCU* arena) {
    // There are no file counts in this mode, so the counts are opened to the whole bank; otherwise
    // blockingMask, which compares with objectImageCount, would pass over the object images.
    objectImageCount = fieldObjectImageCount = buildingImageCount = kObjectImageCapacity;
    for (int set = 0; set < kMapSetCount; ++set) {
        const int base = set * kIdModeSetSpan;
        const auto marked = [&](const uint8_t* marks) {
            return std::any_of(marks + base, marks + base + kIdModeSetSpan, [](uint8_t m) { return m == kImageMarked; });
        };
        // Saves the folder and file checks for sets this map takes nothing from.
        if (!marked(needObject) && !marked(needFieldObject)) continue;
        const std::string plain = setFolder("mapset", set, "Objects");
        std::string folder = setFolder("mapset2", set, "Objects");
        // The fallback from "mapset2" to "mapset" works on two levels: here for the whole folder,
        // and below for each single file absent from the preferred folder.
        if (!folderThere(folder)) folder = plain;
        if (!folderThere(folder)) {
            missingImage = 1;
            writeLog("jo %s", kMapSetNames[set]);
            continue;
        }
        struct Kind {
            ObjectImageBank& bank;
            const uint8_t* marks;
            const char* name;
            const char* missingLog;
        };
        const Kind kinds[] = {{objectImages, needObject, "sn__object_%.4d.rso", "jf %d %s"},
                              {fieldObjectImages, needFieldObject, "sn__object_%.4d.rfo", "jt %d %s"}};
        for (const Kind& k : kinds) {
            for (int local = 0; local < kIdModeSetSpan; ++local) {
                const int number = base + local;
                if (k.marks[number] != kImageMarked) continue;
                const std::string name = formatName(k.name, local);
                std::string file = folder + "\\" + name;
                if (!fileThere(file)) file = plain + "\\" + name;
                if (!fileThere(file)) {
                    missingImage = 1;
                    writeLog(k.missingLog, number, file.c_str());
                    continue;
                }
                // Stored under the full number, not the local one, because placements and
                // instances refer to images by the full number.
                loadImage(k.bank, number, file, imageScale, arena);
            }
        }
    }
    for (int i = 0; i < loadedIdCount; ++i) {
        const int number = loadedIds[i];
        const int set = number / kIdModeSetSpan;
        // The list holds numbers straight from the map file, so they are checked here before they
        // index the folder table or the bank.
        if (number >= kObjectImageCapacity || set >= kMapSetCount) continue;
        std::string folder = setFolder("mapset2", set, "Buildings");
        // For buildings the fallback is by folder only: once the "mapset2" folder exists, a file
        // absent from it is logged as missing and not looked for in "mapset".
        if (!folderThere(folder)) folder = setFolder("mapset", set, "Buildings");
        if (!folderThere(folder)) continue;
        const std::string file = folder + "\\" + formatName("sn__building_%.4d.rbd", number % kIdModeSetSpan);
        if (!fileThere(file)) {
            missingImage = 1;
            writeLog("jb %d %s", number, file.c_str());
            continue;
        }
        loadImage(buildingImages, number, file, imageScale, arena);
    }
    return 1;
}

void cOBJECT::setInstanceState(int instance, bool closed, bool locked, bool unlockA, bool unlockB, bool blocking,
                               bool markA, bool markB, bool hasKeyItem) {
    if (!isInstance(instance)) return;
    // The highlight and bits 10-15 survive; all other bits are built anew from the arguments, so a
    // caller must pass the complete state and not just what changed.
    constexpr uint16_t kKept = kInstanceStateHighlighted | 0xfc00u;
    uint16_t s = static_cast<uint16_t>(instances[instance].state & kKept);
    s |= kInstanceStateApplied;
    // Four of the flags are stored inverted: closed, blocking, unlockB and unlockA set their bit
    // when false. With every argument false, the state still gets those four bits and the applied
    // bit.
    if (!closed) s |= kInstanceStateNotClosed;
    if (!blocking) s |= kInstanceStateNotBlocking;
    if (!unlockB) s |= kInstanceStateNotUnlockB;
    if (!unlockA) s |= kInstanceStateNotUnlockA;
    if (locked) s |= kInstanceStateLocked;
    if (markA) s |= kInstanceStateMarkA;
    if (markB) s |= kInstanceStateMarkB;
    if (hasKeyItem) s |= kInstanceStateKeyItem;
    instances[instance].state = s;
}

// A new value and count are taken only once the old countdown has run out; until then both are
// ignored. With count 3 and decrement set, the calls leave 3, 2, 1 and 0, and the fifth call loads
// again. The zero test also keeps the unsigned countdown from wrapping round.
void cOBJECT::setInstanceCounter(int instance, int value, int count, bool decrement) {
    if (!isInstance(instance)) return;
    BuildingInstance& b = instances[instance];
    if (b.countdown == 0) {
        b.counterValue = static_cast<uint16_t>(value);
        b.countdown = static_cast<uint16_t>(count);
    } else if (decrement) {
        --b.countdown;
    }
}

// Touches the one bit only, so it can be called before or after setInstanceState, which keeps it.
void cOBJECT::setInstanceHighlight(int instance, bool on) {
    if (!isInstance(instance)) return;
    uint16_t& s = instances[instance].state;
    s = static_cast<uint16_t>(on ? s | kInstanceStateHighlighted : s & ~kInstanceStateHighlighted);
}

cOBJ_ANM* cOBJECT::objectImage(int number) const {
    // The count is of the files found, not of the entries: with a file of the set missing,
    // the images after it sit at or past the count and are still drawn.
    return objectImages.get(number);
}

cOBJ_ANM* cOBJECT::instanceImage(int instance) const {
    // Null both for an instance number out of range and for an image that is not loaded.
    return isInstance(instance) ? objectImage(instances[instance].objectImage) : nullptr;
}

const uint8_t* cOBJECT::blockingMask(int number, size_t* size) const {
    const cOBJ_ANM* image = number < objectImageCount ? objectImage(number) : nullptr;
    // An object image without mask data gives way to the field object image of the same number.
    // size is written only when a mask is returned, and the mask belongs to the image, so it must
    // not be kept past release().
    if (!image || !image->m_pInfo || !image->m_infoSize) image = fieldObjectImages.get(number);
    if (!image || !image->m_pInfo || !image->m_infoSize) return nullptr;
    *size = image->m_infoSize;
    return image->m_pInfo;
}

// Here door is an index into the field's doors, not an instance number. The door's record supplies
// the image and the place where its mask is set or lifted.
void cOBJECT::applyInstanceBlocking(cFIELD& field, int door, bool block) {
    if (door < 0 || door >= field.doorCount) return;
    const DoorRecord& d = field.doors[door];
    size_t size = 0;
    const uint8_t* mask = blockingMask(d.image, &size);
    if (!mask) {
        // Reported once per image until release(), since the same door may be switched many times.
        // Without a mask the field's blocking stays as it was.
        if (!m_maskReported.test(d.image)) {
            m_maskReported.set(d.image);
            showMessage("error", "valid object %d", d.image);
        }
        return;
    }
    applyBlockingMask(field, mask, size, d.x, d.y, block);
}

// Turns the view's top and bottom into a range of placement indices, relying on bands in rising y.
// With bands at 0, 100, 200 and 300 and a view from 150 to 250, the range starts at the first
// placement of band 100 and ends where band 300 begins. With no band below the view, it runs to
// placementCount.
PlacementRange cOBJECT::placementsInView(const PlacementBand* bands, const IntRect& view) const {
    // From the band that holds the top of the box: the one before the first band that
    // starts at or below it.
    int first = 0;
    while (first < kObjectBandCount && bands[first].y < view.top) ++first;
    const PlacementBand& from = bands[first > 0 ? first - 1 : 0];
    // Up to the end of the last band that starts inside the box, which is where the first
    // band starting below it begins: stopping at that last band's own start would leave out
    // the decorations along the bottom of the view.
    int end = placementCount;
    for (int i = 0; i < kObjectBandCount; ++i)
        if (bands[i].y > view.bottom) {
            end = bands[i].first;
            break;
        }
    PlacementRange range;
    // Bands are kept unchecked, so first may be negative or past the end. Clamping the end from
    // range.first up makes a disordered pair give an empty range, never a reversed one.
    range.first = std::clamp(from.first, 0, placementCount);
    range.end = std::clamp(end, range.first, placementCount);
    return range;
}

// ---- object counts ----

int loadObjectCounts() {
    std::vector<uint8_t> bytes;
    if (!readInstallFile(kObjectCountsFile, bytes)) {
        writeLog("can not find '%s'", kObjectCountsFile);
        return 0;
    }
    // Only a short file is refused; bytes after the expected size are ignored.
    if (bytes.size() < kObjectCountsFileBytes) {
        writeLog("'%s' has %zu bytes, %zu expected", kObjectCountsFile, bytes.size(), kObjectCountsFileBytes);
        return 0;
    }
    // Filled aside and copied only after each count has passed, so a bad file leaves the table in
    // use untouched.
    ObjectSetCounts counts[kObjectCountSets];
    for (int set = 0; set < kObjectCountSets; ++set) {
        // Twelve bytes a set, three signed 32-bit counts: set 2 starts at byte 24.
        const uint8_t* p = bytes.data() + set * 12;
        counts[set] = {readI32LE(p), readI32LE(p + 4), readI32LE(p + 8)};
        for (const int32_t n : {counts[set].objects, counts[set].fieldObjects, counts[set].buildings})
            if (n < 0 || n > kObjectImageCapacity) {
                writeLog("'%s': map set %d counts %d files, outside 0..%d", kObjectCountsFile, set, n,
                         kObjectImageCapacity);
                return 0;
            }
    }
    std::copy(counts, counts + kObjectCountSets, s_objectCounts);
    return 1;
}

// Puts each set's record back to its default; loadObjectCounts has to run again before
// loadSetImages can rely on the table.
void resetObjectCounts() {
    for (ObjectSetCounts& c : s_objectCounts) c = ObjectSetCounts{};
}
