#include "client/field/field_map.h"

#include <cstring>
#include <memory>
#include <utility>

#include "client/data/scenario_project.h"
#include "client/data/sprite_registry.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/view_switches.h"
#include "engine/core/fixed_math.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

cFIELD s_field;

namespace {
// Above this privilege an operator may draw the field at half size.
constexpr int kDoubleViewPrivilege = 3;
}  // namespace
char s_scenarioTitle[kScenarioTitleSize];

int cFIELD::isCellBlocked(int cx, int cy) const {
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 1;
    const long long cell = static_cast<long long>(cy) * width + cx;
    if (cell >= kMapCellCapacity) return 1;
    return blockLayer[cell] != 0;
}

void cFIELD::setViewOrigin(int x, int y) {
    clampInt(&x, 0, pixelWidth - s_screenWidth - 1);
    clampInt(&y, 0, pixelHeight - s_screenHeight - 1);
    viewX = x;
    viewY = y;
}

int cFIELD::resistanceGrade(int i) const {
    if (i < 0 || i >= 6) return 0;
    static constexpr int kGradeTops[10] = {10, 20, 30, 40, 50, 60, 70, 90, 120, 150};
    const int v = resistanceShift[i];
    if (v < 1) return 0;
    for (int g = 0; g < 10; ++g)
        if (v <= kGradeTops[g]) return g + 1;
    return 0;
}

// The minimap picture beside the map file: "<map file name>.tga" in the scenario's map
// folder. The name is the server's, so it becomes a path only inside that folder. A map
// without a picture is played without a minimap.
void cFIELD::loadMinimapImage() {
    minimap = std::make_unique<cTGA>();
    std::string path;
    const std::string picture = std::string(fileName) + ".tga";
    if (!s_scenarioTitle[0] || !enterScenarioMapFolder(s_scenarioTitle) ||
        !plat::joinInside(plat::currentFolder(), picture.c_str(), path) ||
        !minimap->Load(plat::nativePath(path).c_str(), 1) || !minimap->m_pImage16) {
        writeLog("minimap load fail [%s]", picture.c_str());
        minimap.reset();
    }
    enterInstallFolder();
}

int cFIELD::loadFieldImageData(cNUX* archive, cMCU* arena) {
    const bool halfSize = (mapFlags & kMapFlagHalfSize) != 0;
    s_imageScale = 100;
    s_halfScaleView = halfSize ? 1 : 0;
    // An operator's "double" switch draws any map at half size; otherwise the map's flag
    // halves only the object images' scale.
    if (s_hero.m_privilege > kDoubleViewPrivilege && s_halfSizeScreenSwitch) {
        s_halfScaleView = 1;
        s_imageScale = 50;
    } else if (halfSize) {
        s_imageScale = 50;
    }
    if (mapNumber >= kVerboseMapNumber) writeLog("load minimap");
    loadMinimapImage();
    loadedMapSet = mapSetIndex;
    // The images of the previous map go before the arena they live in is emptied.
    objects.release();
    tileSet.release();
    if (arena) arena->clear();
    writeLog("load tile");
    if (!tileSet.Load(mapSetIndex, s_halfScaleView, archive, arena)) {
        writeLog("tile image failed!!");
        return 0;
    }
    writeLog("load object");
    // The object images are always read from their folders.
    if (!objects.loadObjectData(mapSetIndex, s_imageScale, arena)) {
        writeLog("object image failed!!");
        return 0;
    }
    writeLog("build info");
    writeLog("complete loadFieldImageData");
    return 1;
}

bool cFIELD::hasMinimapImage() const { return minimap && minimap->m_pImage16 && minimap->m_iWidth > 0 && minimap->m_iHeight > 0; }

void cFIELD::release() {
    objects.release();
    tileSet.release();
    loadedMapSet = -1;
}

void cFIELD::clearLoadedMap() {
    width = height = 0;
    std::memset(name, 0, sizeof name);
    mapSetIndex = 0;
    mapFlags = 0;
    mapNumber = 0xffff;
    musicNumber = 0;
    std::memset(headerBytesA, 0, sizeof headerBytesA);
    weatherBits = 0;
    std::memset(resistanceShift, 0, sizeof resistanceShift);
    std::memset(headerBytesB, 0, sizeof headerBytesB);
    textBase = 0;
    bigSetFlag = 0;
    std::memset(fileName, 0, sizeof fileName);
    formatIndex = kUnknownMapFormat;
    areaCount = 0;
    for (MapObjectFileRecord& r : mapObjectRecords) r = MapObjectFileRecord{};
    clearMapObjects();
    objects.clearSection();
    objects.objectStateMode = objects.jpObjectIdMode = 0;
    doorCount = 0;
    for (DoorRecord& d : doors) d = DoorRecord{};
    pixelWidth = pixelHeight = 0;
    std::memset(blockLayer, 0, sizeof blockLayer);
    std::memset(objectLayer, 0, sizeof objectLayer);
    std::memset(groundLayer, 0, sizeof groundLayer);
    for (AreaRecord& a : areas) a = AreaRecord{};
    std::memset(areaIds, 0, sizeof areaIds);
}

void resetField() {
    const auto fresh = std::make_unique<cFIELD>();
    s_field = std::move(*fresh);
}

void setFieldSize(int width, int height) {
    resetField();
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMapCellCapacity) return;
    s_field.width = width;
    s_field.height = height;
    s_field.pixelWidth = width * kCellWidth;
    s_field.pixelHeight = height * kCellHeight;
}
