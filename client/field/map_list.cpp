/*
 * Fills two global tables from two data files and answers questions about a map number from them.
 * loadMapList first tidies map files on disk, then reads both data files into local buffers before
 * it decodes them into the tables. mapHasName is the gate in front of s_mapList, and getMapName
 * passes through it before looking for a name. Until a load succeeds, and again after
 * resetMapList, the records are kNoMap and getMapName gives the unknown-map text.
 */
#include "client/field/map_list.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/language_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

MapListRecord s_mapList[kMapListCount];
uint8_t s_mapLocationInfo[kMapLocationInfoBytes];

namespace {

constexpr const char* kMapListFile = "data/mapList.dat";
constexpr const char* kMapLocationFile = "data/mapLocationInfo.dat";
constexpr const char* kMapFolder = "data/scenario/dusk vale/map/";

// Map files and minimap pictures that older installs carry and this client never reads.
constexpr const char* kObsoleteFiles[] = {
    "[503]weapon_test.rmd",
    "[999]Guild_Ruined Grayholt Fortress_0.rmd",
    "[173]T18_L02.rmd",
    "[damel]000.rmd",
    "[990]Guild_square_0.rmd.tga",
    "[991]Guild_Desert_0.rmd.tga",
    "[992]Guild_Mountains_0.rmd.tga",
    "[993]Guild_Cross counter_0.rmd.tga",
    "[994]Guild_Ruined Grayholt Fortress_0.rmd.tga",
    "[996]Guild_Desert_1.rmd.tga",
    "[997]Guild_Mountains_1.rmd.tga",
    "[998]Guild_Cross counter_1.rmd.tga",
    "[999]Guild_Ruined Grayholt Fortress_1.rmd.tga",
};
// The guild maps under their old names; each becomes "[99n]Guild_vs_0n.rmd".
constexpr const char* kOldGuildMaps[] = {
    "[990]Guild_square_0.rmd",
    "[991]Guild_Desert_0.rmd",
    "[992]Guild_Mountains_0.rmd",
    "[993]Guild_Cross counter_0.rmd",
    "[994]Guild_Ruined Grayholt Fortress_0.rmd",
    "[995]Guild_square_1.rmd",
    "[996]Guild_Desert_1.rmd",
    "[997]Guild_Mountains_1.rmd",
    "[998]Guild_Cross counter_1.rmd",
    "[999]Guild_Ruined Grayholt Fortress_1.rmd",
};

std::string mapFile(const std::string& name) { return plat::nativePath(installFile((kMapFolder + name).c_str())); }

void deleteIfPresent(const std::string& path) {
    if (!plat::fileExists(path)) return;
    // Windows refuses to delete a file marked read-only, so the mark is cleared first.
    plat::setReadOnly(path, false);
    plat::removeFile(path);
}

// The old name gives way to the new one: dropped when the new one exists, else renamed.
void moveToNewName(const std::string& oldName, const std::string& newName) {
    const std::string from = mapFile(oldName), to = mapFile(newName);
    if (!plat::fileExists(from)) return;
    plat::setReadOnly(from, false);
    if (plat::fileExists(to)) plat::removeFile(from);
    else plat::renameFile(from, to);
}

void tidyOldMapFiles() {
    for (const char* name : kObsoleteFiles) deleteIfPresent(mapFile(name));
    // The index supplies the last digit of both numbers: i = 3 turns "[993]Guild_Cross
    // counter_0.rmd" into "[993]Guild_vs_03.rmd". The order of kOldGuildMaps therefore matters,
    // and the bound must match its length.
    for (int i = 0; i < 10; ++i) {
        char newName[32];
        std::snprintf(newName, sizeof newName, "[99%d]Guild_vs_0%d.rmd", i, i);
        moveToNewName(kOldGuildMaps[i], newName);
        moveToNewName(std::string(kOldGuildMaps[i]) + ".tga", std::string(newName) + ".tga");
    }
    deleteIfPresent(mapFile("[173]T18_L02.rmd"));
}

// The whole file of exactly `size` bytes; a missing or short file gets the error box.
bool readWhole(const char* relative, size_t size, std::vector<uint8_t>& out) {
    if (!readInstallFile(relative, out)) {
        showErrorMessage("error!!", "can not find '%s'", relative);
        return false;
    }
    // A longer file passes, and its tail is ignored. The caller decodes at fixed offsets, so this
    // check keeps those reads inside the buffer.
    if (out.size() < size) {
        writeLog("'%s' has %zu bytes, %zu expected", relative, out.size(), size);
        showErrorMessage("error!!", "can not read '%s'", relative);
        return false;
    }
    return true;
}

}  // namespace

int loadMapList() {
    tidyOldMapFiles();
    std::vector<uint8_t> list, location;
    if (!readWhole(kMapListFile, kMapListFileBytes, list)) return 0;
    if (!readWhole(kMapLocationFile, kMapLocationInfoBytes, location)) return 0;
    for (int n = 0; n < kMapListCount; ++n) {
        // Record 3 starts at byte 408. The name takes the 128 bytes after the four words, and
        // r.name has one byte more for the terminator.
        const uint8_t* record = list.data() + n * kMapListRecordBytes;
        MapListRecord& r = s_mapList[n];
        r.id = readU16LE(record);
        r.flags = readU16LE(record + 6);
        r.sizeX = readU16LE(record + 2);
        r.sizeY = readU16LE(record + 4);
        copyTextDbcs(r.name, reinterpret_cast<const char*>(record + 8), sizeof r.name);
    }
    std::memcpy(s_mapLocationInfo, location.data(), kMapLocationInfoBytes);
    return 1;
}

// The map number is the record's position; its id is only compared with kNoMap. The range tests
// come first so that -1 or 2048 never indexes the array.
bool mapHasName(int map) { return map >= 0 && map < kMapListCount && s_mapList[map].id != kNoMap; }

const char* getMapName(int map) {
    if (mapHasName(map)) {
        if (const char* localized = s_languageTable.getMapName(map)) return localized;
        // This pointer leads into s_mapList itself, so its text changes with the next load or
        // reset.
        return s_mapList[map].name;
    }
    const char* unknown = messageText(kTextUnknownMap);
    return unknown ? unknown : "";
}

void resetMapList() {
    // A fresh record puts id back to kNoMap. Zeroing the bytes would leave id 0, which mapHasName
    // takes for an existing map.
    for (MapListRecord& r : s_mapList) r = MapListRecord{};
    std::memset(s_mapLocationInfo, 0, sizeof s_mapLocationInfo);
}
