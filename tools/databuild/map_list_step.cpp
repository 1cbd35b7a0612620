// The map list, "data/mapList.dat" and "data/mapLocationInfo.dat", from sources/maps.txt.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/map_list_writer.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

bool readMaps(const std::string& path, std::vector<testkit::MapListEntry>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string number, flags, name;
        if (!std::getline(fields, number, '\t') || !std::getline(fields, flags, '\t') || !std::getline(fields, name))
            return false;
        const int map = std::atoi(number.c_str());
        if (map < 0 || map >= testkit::kMapListMaps || name.empty()) return false;
        out.push_back({static_cast<uint16_t>(map), name, static_cast<uint16_t>(std::atoi(flags.c_str()))});
    }
    return true;
}

}  // namespace

bool buildMapList(const BuildContext& ctx) {
    std::vector<testkit::MapListEntry> maps;
    if (!readMaps(ctx.sourceFolder + "/maps.txt", maps)) return false;
    testkit::writeMapListFiles(ctx.gameFolder, maps);
    return plat::fileExists(ctx.gameFolder + "/data/mapList.dat") &&
           plat::fileExists(ctx.gameFolder + "/data/mapLocationInfo.dat");
}

}  // namespace databuild
