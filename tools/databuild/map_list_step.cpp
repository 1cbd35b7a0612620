// The map list, "data/mapList.dat" and "data/mapLocationInfo.dat", from sources/maps.txt.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/map_list_writer.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// One bad record fails the whole list; records before it are already in out, so the caller must
// not use out after false.
bool readMaps(const std::string& path, std::vector<testkit::MapListEntry>& out) {
    std::vector<std::vector<std::string>> records;
    if (!readSourceRecords(path, records)) return false;
    for (const auto& fields : records) {
        if (fields.size() < 3) return false;
        const int map = std::atoi(fields[0].c_str());
        // The range is checked on the int, before the cast to uint16_t could turn -1 into 65535.
        if (map < 0 || map >= testkit::kMapListMaps || fields[2].empty()) return false;
        testkit::MapListEntry e{static_cast<uint16_t>(map), fields[2], static_cast<uint16_t>(std::atoi(fields[1].c_str()))};
        // Optional fourth and fifth fields: the map's two size values.
        if (fields.size() >= 5) {
            // Both sizes are taken together: a record with only four fields has its fourth
            // ignored.
            e.sizeX = static_cast<uint16_t>(std::atoi(fields[3].c_str()));
            e.sizeY = static_cast<uint16_t>(std::atoi(fields[4].c_str()));
        }
        out.push_back(e);
    }
    return true;
}

}  // namespace

// Nothing is written unless all records pass; success then means that both files exist after the
// write.
bool buildMapList(const BuildContext& ctx) {
    std::vector<testkit::MapListEntry> maps;
    if (!readMaps(ctx.sourceFolder + "/maps.txt", maps)) return false;
    testkit::writeMapListFiles(ctx.gameFolder, maps);
    return plat::fileExists(ctx.gameFolder + "/data/mapList.dat") &&
           plat::fileExists(ctx.gameFolder + "/data/mapLocationInfo.dat");
}

}  // namespace databuild
