// The map file (".rmd"): header, layers, doors, monster kinds, areas with their events,
// map-object records and the seek to the objects section. Every count, id, length and
// position is checked against the container's tables and the file's size before it is
// used; a file beyond them is refused with the field at fault in the log.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/job_table.h"
#include "client/data/language_table.h"
#include "client/data/scenario_project.h"
#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/map_reader.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/nux.h"
#include "engine/core/strings.h"
#include "engine/core/table_scramble.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

namespace {

constexpr int kFormatCount = kMapFormatCount;
constexpr int kHeaderTextSize = 60;
constexpr int kEventRecordSize = 32;
constexpr int kEventHeadSize = 12;
constexpr size_t kMapObjectNameBytes = 32;  // the name field at 26 of a map-object record

// Format indexes at which the file gains a field or a block becomes scrambled.
constexpr int kFormatLongItemHeads = 20;
constexpr int kFormatItemHeads16 = 26;
constexpr int kFormatMapObjectSeek = 28;
constexpr int kFormatDoors = 29;
constexpr int kFormatLongHeader = 30;
constexpr int kFormatLevelledObjects = 43;
// From this format index on, the monster, area and map-object blocks are read as scrambled; event
// blocks follow one index later.
constexpr int kFormatScrambledRecords = 48;
constexpr int kFormatScrambledEvents = 49;
constexpr int kFormatTableCode = 51;

// Maps whose areas keep no localized slot names.
constexpr const char* kMapsWithoutSlotNames[] = {
    "[526]P01_H02_B01.rmd", "[527]P01_H02_B01.rmd", "[528]P01_H03_F01.rmd",
    "[529]P01_H03_F01.rmd", "[781]BF_B01.rmd",
};

// ---- id-mode list ("data/jp_object_id_maps.txt", read once per process) ----
constexpr int kIdModeCapacity = 1024;
constexpr int kIdModeNameSize = 63;
constexpr size_t kIdModeLineSize = 128;
bool s_idModeRead = false;
std::vector<std::string> s_idModeMaps;

void readIdModeList() {
    // Set before the file is opened, so a missing list is not looked for again at every map load.
    s_idModeRead = true;
    s_idModeMaps.clear();
    std::vector<uint8_t> bytes;
    if (!readInstallFile("data\\jp_object_id_maps.txt", bytes)) return;
    size_t at = 0;
    // The capacity counts names kept; blank and '#' lines do not use it up.
    while (at < bytes.size() && static_cast<int>(s_idModeMaps.size()) < kIdModeCapacity) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::string line(reinterpret_cast<const char*>(bytes.data() + at), end - at);
        // Steps past the newline. After a last line without one this is size() + 1, which still
        // ends the loop.
        at = end + 1;
        if (line.size() > kIdModeLineSize) line.resize(kIdModeLineSize);
        // Trimming '\r' lets a list with Windows line ends match. Only the end is trimmed: a
        // leading space stays part of the name, and a '#' behind one does not start a comment.
        while (!line.empty() && (line.back() == '\t' || line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.size() > kIdModeNameSize) line.resize(kIdModeNameSize);
        s_idModeMaps.push_back(line);
    }
}

bool isIdModeMap(const char* fileName) {
    if (!s_idModeRead) readIdModeList();
    for (const std::string& m : s_idModeMaps)
        if (compareTextNoCase(m.c_str(), fileName) == 0) return true;
    return false;
}

// Returns the index whose text equals the header text exactly. No match is not a refusal here:
// readMapSections goes on with kUnknownMapFormat as the format.
int findFormatIndex(const char* headerText) {
    char expected[64];
    for (int j = 0; j < kFormatCount; ++j) {
        // The index counts tenths from 1.0: 0 is "1.0", 28 is "3.8" and 51 is "6.1". The format
        // constants above are such indexes.
        std::snprintf(expected, sizeof expected, "Dusk Vale Scenario File %d.%d beta", j / 10 + 1, j % 10);
        if (std::strcmp(expected, headerText) == 0) return j;
    }
    return kUnknownMapFormat;
}

// The number that starts at the name's second character ("[12]..." is 12); huge numbers
// saturate instead of overflowing.
int mapNumberOfName(const char* name) {
    // An empty name has no second character, and name + 1 would point past its terminator.
    if (!name[0]) return 0;
    const long n = std::strtol(name + 1, nullptr, 10);
    if (n > 0x7fffffffL) return 0x7fffffff;
    if (n < -0x7fffffffL) return -0x7fffffff;
    return static_cast<int>(n);
}

// Reads the cells as bytes first and joins each pair low byte first, so the result does not depend
// on the machine's byte order. The layer is left untouched when the read fails. The caller must
// have bounded `cells` by the layer's room.
bool readLayer16(MapReader& r, uint16_t* layer, size_t cells, const char* field) {
    std::vector<uint8_t> bytes(cells * 2);
    if (!r.read(bytes.data(), bytes.size(), field)) return false;
    for (size_t i = 0; i < cells; ++i) layer[i] = readU16LE(bytes.data() + i * 2);
    return true;
}

// One 32-byte record of an event and the bytes its word at 28 says follow it.
bool skipEventRecord(MapReader& r, const char* field) {
    uint8_t rec[kEventRecordSize];
    if (!r.readBlock(rec, sizeof rec, kFormatScrambledEvents, field)) return false;
    // Only the low 15 bits are the length, so at most 32767 bytes are passed over: a word of
    // 0x8010 skips 16.
    return r.skip(readU32LE(rec + 28) & 0x7fff, field);
}

// Steps over one item of an event group: its head, the block whose length stands at 8, then its
// records. The two counts can be added because both kinds of record have the same layout.
bool skipEventItem(MapReader& r) {
    const int j = r.format();
    // Formats below 20 have a 10-byte head, 20 to 25 a 12-byte one and later ones 16 bytes. The
    // three words used here lie in the first 10 bytes, so they are present in each.
    const size_t headSize = j < kFormatLongItemHeads ? 10 : j < kFormatItemHeads16 ? 12 : 16;
    uint8_t head[16];
    if (!r.readBlock(head, headSize, kFormatScrambledEvents, "event item head")) return false;
    const int countB = readU16LE(head + 4);
    const int countA = readU16LE(head + 6);
    if (!r.skip(readU16LE(head + 8), "event item block")) return false;
    for (int i = 0; i < countA + countB; ++i)
        if (!skipEventRecord(r, "event item record")) return false;
    return true;
}

// Steps over one event in file order: head, block, its own records, then groups of items. Nothing
// of it is kept, but every length must be followed exactly, because the reader has to stand on the
// next event or area record afterwards.
bool skipEvent(MapReader& r) {
    uint8_t head[kEventHeadSize];
    if (!r.readBlock(head, sizeof head, kFormatScrambledEvents, "event head")) return false;
    const int groups = readU16LE(head + 4);
    const int records = readU16LE(head + 6);
    if (!r.skip(readU16LE(head + 2), "event block")) return false;
    for (int i = 0; i < records; ++i)
        if (!skipEventRecord(r, "event record")) return false;
    for (int g = 0; g < groups; ++g) {
        uint8_t groupHead[4];
        // Group heads are read plain in every format, unlike the event and item heads around them.
        if (!r.read(groupHead, sizeof groupHead, "event group")) return false;
        if (!r.skip(readU16LE(groupHead + 2), "event group block")) return false;
        const int items = readU16LE(groupHead);
        for (int i = 0; i < items; ++i)
            if (!skipEventItem(r)) return false;
    }
    return true;
}

// Takes the fields from fixed little-endian offsets, so `h` must hold the full kMapHeaderSize
// bytes even for an old file. The caller zero-fills the buffer, which makes fields past the end of
// a shorter header come out as 0.
void parseHeader(cFIELD& f, const uint8_t* h) {
    f.width = readI32LE(h + 0);
    f.height = readI32LE(h + 4);
    std::memcpy(f.name, h + 8, kMapNameBytes);
    f.mapSetIndex = readI32LE(h + 72);
    f.mapFlags = readU32LE(h + 76);
    // Holds only for a moment: readMapSections replaces it with the number taken from the file
    // name.
    f.mapNumber = readI32LE(h + 80);
    f.musicNumber = readU16LE(h + 84);
    std::memcpy(f.headerBytesA, h + 86, sizeof f.headerBytesA);
    f.weatherBits = readU16LE(h + 146);
    for (int i = 0; i < 6; ++i) f.resistanceShift[i] = readI16LE(h + 148 + 2 * i);
    std::memcpy(f.headerBytesB, h + 160, sizeof f.headerBytesB);
}

// Gives the list its full size with every kind at 0xffff. readMonsters writes into it by index
// without growing it, so this must have run first.
void clearMonsterList() {
    g_job2Table.monsterCount = 0;
    g_job2Table.monsters.assign(kMapMonsterCapacity, 0xffff);
}

// Copies a name of at most `limit` characters, never splitting a double-byte character.
void copyName(char* dest, size_t destSize, const char* source) {
    // The staging buffer limits destSize to 64. The name is cut here first and the whole field is
    // zeroed before the copy, so no tail of a longer old name stays behind a shorter new one.
    char text[64];
    copyTextDbcs(text, source, destSize);
    std::memset(dest, 0, destSize);
    std::memcpy(dest, text, std::strlen(text));
}

// A load that failed leaves the empty map and no monster list or area names of its own.
void abandonLoad(cFIELD& f) {
    f.clearLoadedMap();
    clearMonsterList();
    s_languageTable.clearMapSlotNames();
}

// Logs the loading steps only for maps numbered kVerboseMapNumber or above. Each step is written
// before its section is read, so the last one in the log tells where a load stopped.
class VerboseLog {
public:
    explicit VerboseLog(bool on) : m_on(on) {}
    void step(const char* text) const {
        if (m_on) writeLog("%s", text);
    }

private:
    bool m_on;
};

}  // namespace

void installMapNumberService() {
    // Reads s_field at each call, so one installation serves every map loaded later.
    s_currentMapNumber = [] { return static_cast<int>(s_field.mapNumber); };
}

// Makes the next isIdModeMap call read the list file again.
void resetMapIdModeList() {
    s_idModeRead = false;
    s_idModeMaps.clear();
}

// Opens the map from the archive or, without one, from the scenario's map folder, and hands it to
// readMapData. Answers 1 when the map is loaded and 0 otherwise. A null name leaves the current
// map as it is; every later failure leaves the empty map. The disk branch changes the process's
// current folder, so each way out after that must return to the install folder.
int cFIELD::loadMap(const char* mapFileName, cNUX* archive) {
    if (!mapFileName) return 0;
    copyTextDbcs(fileName, mapFileName, sizeof fileName);
    // Decided before the file is read; readMapData carries the flag across its clearing of the
    // map.
    objects.jpObjectIdMode = isIdModeMap(fileName) ? 1 : 0;
    if (objects.jpObjectIdMode) writeLog("jpobj idmode %s", fileName);
    const int n = mapNumberOfName(fileName);
    const VerboseLog verbose(n >= kVerboseMapNumber);
    verbose.step("load map");

    // Frees the archive's file object on every return. `file` only points at it or at `disk`, and
    // stays null when neither could be opened.
    std::unique_ptr<cFILE> owned;
    cFILE* file = nullptr;
    cFILE disk;
    if (archive) {
        owned.reset(archive->Open(fileName));
        file = owned.get();
    } else {
        // The name comes from the server: it becomes a path only inside the map folder.
        std::string path;
        if (!s_scenarioTitle[0]) {
            writeLog("failed to load map. '%s': no scenario loaded", fileName);
            abandonLoad(*this);
            return 0;
        }
        // The order matters: the folder must be entered first, because joinInside is given the
        // current folder as the base the name may not leave.
        if (!enterScenarioMapFolder(s_scenarioTitle) || !plat::joinInside(plat::currentFolder(), fileName, path)) {
            enterInstallFolder();
            writeLog("failed to load map. '%s' is no name inside the scenario's map folder", fileName);
            abandonLoad(*this);
            return 0;
        }
        if (disk.Open(path.c_str(), "rb")) file = &disk;
    }
    if (!file || !file->isOpen()) {
        enterInstallFolder();
        writeLog("failed to load map. '%s' file not found", fileName);
        abandonLoad(*this);
        return 0;
    }
    const int loaded = readMapData(*file);
    file->Close();
    enterInstallFolder();
    return loaded;
}

namespace {

bool isOneOf(const char* name, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (compareTextNoCase(name, list[i]) == 0) return true;
    return false;
}

// Reads the doors into f.doors. The count is checked before the loop because it bounds the array
// index. doorCount is set only after every door has passed.
bool readDoors(cFIELD& f, MapReader& r) {
    uint32_t count = 0;
    if (!r.readU32(count, "door count")) return false;
    if (count > static_cast<uint32_t>(kMapDoorCapacity)) return r.refuse("door count %u above %d", count, kMapDoorCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t d[8];
        if (!r.read(d, sizeof d, "door")) return false;
        DoorRecord& door = f.doors[i];
        door.x = readU16LE(d + 0);
        door.y = readU16LE(d + 2);
        door.instance = readU16LE(d + 4);
        door.image = readU16LE(d + 6);
        // Later code indexes the layers by this cell.
        if (door.x >= f.width || door.y >= f.height)
            return r.refuse("door %u: cell (%u, %u) outside the map", i, door.x, door.y);
        // Cells are numbered row by row: in a map 100 wide, door (5, 3) is cell 305.
        door.cell = door.x + door.y * f.width;
        // Clears the low seven bits and keeps the rest: 0x1ff becomes 0x180.
        door.state &= static_cast<uint16_t>(~0x7fu);
    }
    f.doorCount = static_cast<int32_t>(count);
    return true;
}

// Follows the stored position to the list and fills the table that clearMonsterList prepared.
bool readMonsters(MapReader& r) {
    uint32_t position = 0, count = 0;
    if (!r.readU32(position, "monster list position") || !r.seekTo(position, "monster list position")) return false;
    if (!r.readU32(count, "monster count", kFormatScrambledRecords)) return false;
    if (count > static_cast<uint32_t>(kMapMonsterCapacity))
        return r.refuse("monster count %u above %d", count, kMapMonsterCapacity);
    // Sized for the largest count accepted, so the check above also keeps the read inside this
    // buffer.
    uint8_t kinds[kMapMonsterCapacity * 2];
    if (!r.readBlock(kinds, count * 2, kFormatScrambledRecords, "monster kinds")) return false;
    for (uint32_t i = 0; i < count; ++i) g_job2Table.monsters[i] = readU16LE(kinds + i * 2);
    // Set last, so the count stays 0 until every kind is in place.
    g_job2Table.monsterCount = count;
    return true;
}

// Follows the stored position, then stores each area under its own id, not under its place in the
// file. Areas have no fixed length, since their events follow them, so they can only be read one
// after another.
bool readAreas(cFIELD& f, MapReader& r) {
    uint32_t position = 0, unused = 0, count = 0;
    if (!r.readU32(position, "area position") || !r.seekTo(position, "area position")) return false;
    if (!r.readU32(unused, "area header") || !r.readU32(count, "area count", kFormatScrambledRecords)) return false;
    // The limit is on the ids, not on the count: any number of records may name them
    // (a later record takes the slot of an earlier one with its id). The file bounds it.
    if (!r.fits(count, kAreaRecordSize + 2, "area records")) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rec[kAreaRecordSize];
        if (!r.readBlock(rec, sizeof rec, kFormatScrambledRecords, "area record")) return false;
        const int32_t id = readI32LE(rec);
        // The id indexes f.areas, so it is checked before the slot is touched.
        if (id < 0 || id >= kMapAreaCapacity)
            return r.refuse("area %u: id %d outside 0..%d", i, id, kMapAreaCapacity - 1);
        AreaRecord& area = f.areas[id];
        area.id = id;
        std::memcpy(area.data, rec + 4, sizeof area.data);
        std::memcpy(area.name, rec + 4 + sizeof area.data, kAreaNameBytes);
        // Keeps the ids in file order, as far as the array goes. areaCount may grow past
        // kMapAreaCapacity when ids repeat, so readers of areaIds must limit it themselves.
        if (i < static_cast<uint32_t>(kMapAreaCapacity)) f.areaIds[i] = id;
        uint8_t events[2];
        if (!r.read(events, sizeof events, "area event count")) return false;
        const int eventCount = readU16LE(events);
        // An area without events ends here; the four bytes skipped below are there only when the
        // count is not 0.
        if (eventCount == 0) continue;
        if (!r.skip(4, "area events")) return false;
        for (int e = 0; e < eventCount; ++e)
            if (!skipEvent(r)) return false;
    }
    f.areaCount = static_cast<int32_t>(count);
    return true;
}

// Reads the records one by one: the record, from format 28 a position to go on from, then the
// position of its text. The text lies elsewhere in the file, so the reader goes there and comes
// back before the next record.
bool readMapObjects(cFIELD& f, MapReader& r, int mapNumber) {
    const int j = r.format();
    uint32_t count = 0;
    if (!r.readU32(count, "map-object count", kFormatScrambledRecords)) return false;
    if (count > static_cast<uint32_t>(kMapObjectCapacity))
        return r.refuse("map-object count %u above %d", count, kMapObjectCapacity);
    // Formats below 28 have 92-byte records and 28 to 42 have 160 bytes; later ones have the full
    // size.
    const size_t recordSize = j < kFormatMapObjectSeek ? 92 : j < kFormatLevelledObjects ? 160 : kMapObjectFileRecordSize;
    for (uint32_t i = 0; i < count; ++i) {
        // Zero-filled for each record, so the fields a shorter, older record lacks read as 0.
        uint8_t rec[kMapObjectFileRecordSize] = {};
        if (!r.readBlock(rec, recordSize, kFormatScrambledRecords, "map-object record")) return false;
        if (j >= kFormatMapObjectSeek) {
            uint32_t position = 0;
            if (!r.readU32(position, "map-object position") || !r.seekTo(position, "map-object position")) return false;
        }
        uint32_t textPosition = 0;
        if (!r.readU32(textPosition, "map-object text position")) return false;
        const uint16_t slot = readU16LE(rec);
        if (slot >= kMapObjectCapacity)
            return r.refuse("map object %u: slot %u outside 0..%d", i, slot, kMapObjectCapacity - 1);
        const uint16_t kind = readU16LE(rec + 18);
        // These kinds take their name from the language table, written over bytes 26 to 57 before
        // the record is placed. Without an entry the file's own name stays.
        if (kind == 6 || kind == 12 || kind == 17 || kind == 24) {
            if (const char* name = s_languageTable.findMapName(mapNumber, slot))
                copyName(reinterpret_cast<char*>(rec + 26), kMapObjectNameBytes, name);
        }
        std::string text;
        const bool hasText = textPosition != 0xffffffffu;
        if (hasText) {
            // Remembers where the next record starts; without the seek back to it the loop would
            // read on behind the text.
            const long back = r.tell();
            // Added in 64 bits because textBase is signed and the position uses all 32 bits: base
            // -16 and position 100 give 84, while a sum below 0 is refused.
            const long long at = static_cast<long long>(f.textBase) + textPosition;
            if (at < 0) return r.refuse("map object %u: text position %lld before the file", i, at);
            uint32_t length = 0;
            if (!r.seekTo(static_cast<unsigned long long>(at), "map-object text") ||
                !r.readU32(length, "map-object text length"))
                return false;
            // Checked before the resize, so a damaged length cannot ask for up to 4 GB of memory.
            if (length > static_cast<unsigned long long>(r.remaining()))
                return r.refuse("map object %u: text of %u bytes past the end of the file", i, length);
            text.resize(length);
            if (!r.read(text.data(), length, "map-object text") || !r.seekTo(static_cast<unsigned long long>(back), "map-object text"))
                return false;
        }
        const uint16_t level = readU16LE(rec + kMapObjectRecordSize);
        // An object whose level is above s_worldValue is not placed. Skipping this late is needed:
        // its position and text words have been read, so the reader already stands on the next
        // record.
        if (s_worldValue < level) continue;
        f.insertMapObject(slot, rec, (f.mapFlags & kMapFlagDrawPortals) != 0);
        // Indexed by slot, so a later record with the same slot replaces this one.
        MapObjectFileRecord& placed = f.mapObjectRecords[slot];
        placed.slot = slot;
        std::memcpy(placed.record, rec, sizeof placed.record);
        placed.hasText = hasText;
        placed.text = std::move(text);
    }
    // The file's count, with the objects passed over for their level included; it can be higher
    // than the number placed.
    f.mapObjectCount = static_cast<int32_t>(count);
    return true;
}

// Reads the sections in file order; each helper leaves the reader where the next section begins or
// where its position word stands. False means the load is refused, and readMapData then empties
// whatever was filled so far.
bool readMapSections(cFIELD& f, MapReader& r, int n, const VerboseLog& verbose) {
    uint8_t lead[8];
    if (!r.read(lead, sizeof lead, "leading words")) return false;
    f.textBase = readI32LE(lead + 4);
    // The extra byte keeps the text terminated when all 60 characters are used, as the comparison
    // in findFormatIndex needs.
    char headerText[kHeaderTextSize + 1] = {};
    if (!r.read(headerText, kHeaderTextSize, "header text")) return false;
    const int j = findFormatIndex(headerText);
    // Must come before the sections: skipEventItem and readMapObjects choose their record sizes by
    // the reader's format.
    r.setFormat(j);
    f.formatIndex = j;

    verbose.step("read header");
    uint8_t header[kMapHeaderSize] = {};
    if (!r.read(header, j >= kFormatLongHeader ? kMapHeaderSize : kOldMapHeaderSize, "map header")) return false;
    parseHeader(f, header);
    if (j >= kFormatTableCode) {
        uint32_t code = 0;
        if (!r.readU32(code, "table code")) return false;
        setTableCode(static_cast<int32_t>(code));
    } else {
        // Set for older formats too, so that the code of the map loaded before does not stay in
        // force.
        setTableCode(-1);
    }
    // Bounds both sides and their product before any layer is read. The product is taken in 64
    // bits, since 100000 x 100000 would overflow an int. A side of 0 passes and gives 0 cells.
    if (f.width < 0 || f.height < 0 || f.width > kMapCellCapacity || f.height > kMapCellCapacity ||
        static_cast<long long>(f.width) * f.height > kMapCellCapacity)
        return r.refuse("map size %d x %d beyond %d cells", f.width, f.height, kMapCellCapacity);
    const size_t cells = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);

    f.mapNumber = n;
    if (const char* localized = s_languageTable.getMapName(n)) copyName(f.name, kMapNameBytes, localized);
    f.bigSetFlag = (f.mapSetIndex == 19 || f.mapSetIndex == 20) ? 1 : 0;
    f.pixelWidth = f.width * kCellWidth;
    f.pixelHeight = f.height * kCellHeight;

    verbose.step("read data");
    // The second layer is not kept, but its two bytes per cell must be passed over to reach the
    // object layer.
    if (!r.skip(4, "reserved word") || !readLayer16(r, f.groundLayer, cells, "ground layer") ||
        !r.skip(cells * 2, "second layer") || !readLayer16(r, f.objectLayer, cells, "object layer"))
        return false;
    verbose.step("read door list");
    if (j >= kFormatDoors && !readDoors(f, r)) return false;
    // One byte per cell, so it goes straight into the field with no byte order to settle.
    if (!r.read(f.blockLayer, cells, "block layer")) return false;

    verbose.step("read character data");
    if (!readMonsters(r) || !readAreas(f, r)) return false;
    // The listed maps clear the slot names instead of leaving those of the map before. For the
    // others the count is limited because areaCount counts every record, while areaIds holds only
    // kMapAreaCapacity of them.
    if (isOneOf(f.fileName, kMapsWithoutSlotNames, sizeof kMapsWithoutSlotNames / sizeof kMapsWithoutSlotNames[0]))
        s_languageTable.clearMapSlotNames();
    else
        s_languageTable.fillMapSlotNames(static_cast<uint32_t>(n), f.areaIds, std::min(f.areaCount, kMapAreaCapacity));

    verbose.step("read object");
    // readMapObjects writes only the slots the file names, so the rest must be emptied first or
    // they would keep the old map's records and texts.
    for (MapObjectFileRecord& rec : f.mapObjectRecords) rec = MapObjectFileRecord{};
    f.clearMapObjects();
    if (!readMapObjects(f, r, n)) return false;
    // This position follows the last map-object record directly, which is why readMapObjects must
    // end exactly behind it.
    uint32_t objectsAt = 0;
    if (!r.readU32(objectsAt, "objects section position") || !r.seekTo(objectsAt, "objects section position"))
        return false;
    if (!f.objects.readObjects(r)) return false;

    verbose.step("build area info");
    f.buildAreaInfo();
    f.objects.objectStateMode = (f.mapFlags & kMapFlagObjectStateMode) ? 1 : 0;
    verbose.step("complete load map");
    return true;
}

}  // namespace

// Fills the field from an open file: clears the old map, reads the sections and, on a refusal,
// logs the reader's reason and clears again. Needs fileName set beforehand, as the map number
// comes from it. The caller closes the file.
int cFIELD::readMapData(cFILE& file) {
    const int n = mapNumberOfName(fileName);
    const VerboseLog verbose(n >= kVerboseMapNumber);
    // Everything this load fills starts empty, so that nothing of the previous map
    // survives into this one, and a refusal leaves the empty map.
    char name[sizeof fileName];
    // The name and the id mode belong to this load, not to the old map, so they are saved here and
    // put back after the clearing.
    std::memcpy(name, fileName, sizeof name);
    const int idMode = objects.jpObjectIdMode;
    clearLoadedMap();
    std::memcpy(fileName, name, sizeof name);
    objects.jpObjectIdMode = idMode;
    clearMonsterList();

    MapReader reader(file);
    if (readMapSections(*this, reader, n, verbose)) return 1;
    // Logged before abandonLoad clears the map, because the line still needs fileName.
    writeLog("failed to load map. '%s' refused: %s", fileName, reader.reason().c_str());
    abandonLoad(*this);
    return 0;
}
