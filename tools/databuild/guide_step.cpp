// The guide data: "data/guideSystemLevelQuest.dat" and "data/fieldInfo.dat" from
// sources/guide.txt, and the language file that names the guide's maps and quests
// ("data/language/japanese.llt"; the guide is read only in a localized client), and the
// guide window's two sprite sets.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/guide_writer.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, '\t')) out.push_back(f);
    return out;
}

}  // namespace

bool buildGuideData(const BuildContext& ctx) {
    std::ifstream in(ctx.sourceFolder + "/guide.txt");
    if (!in) return false;
    std::vector<guidefile::Record> records;
    testkit::LanguageGroupContent mapNames{10, false, {}};
    testkit::LanguageGroupContent questTexts{39, false, {}};
    std::vector<std::pair<uint16_t, std::string>> fieldMaps;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        auto number = [&](size_t i) -> uint16_t { return i < f.size() ? static_cast<uint16_t>(std::atoi(f[i].c_str())) : 0; };
        if (f[0] == "record") {
            records.push_back({number(1), 0, 0, {}, {}});
        } else if (records.empty() && (f[0] == "hunt" || f[0] == "quest" || f[0] == "named")) {
            return false;
        } else if (f[0] == "hunt") {
            records.back().list1 = number(1);
        } else if (f[0] == "quest" && f.size() == 4) {
            guidefile::QuestEntry q{number(1), number(2), {}};
            std::stringstream maps(f[3]);
            for (std::string m; std::getline(maps, m, ',');) q.maps.push_back(static_cast<uint16_t>(std::atoi(m.c_str())));
            records.back().list3.push_back(q);
        } else if (f[0] == "named" && f.size() == 4) {
            records.back().list4.push_back({number(1), number(2), f[3]});
        } else if (f[0] == "map" && f.size() == 3) {
            mapNames.entries.push_back({number(1), f[2]});
            fieldMaps.push_back({number(1), "[field" + f[1] + ".rmd"});
        } else if (f[0] == "questtext" && f.size() == 3) {
            questTexts.entries.push_back({number(1), f[2]});
        } else {
            return false;
        }
    }
    const std::string data = ctx.gameFolder + "/data";
    std::error_code error;
    std::filesystem::create_directories(data + "/language", error);
    std::filesystem::create_directories(data + "/interface/game", error);
    testkit::writeFile(data + "/guideSystemLevelQuest.dat", guidefile::guideFile(records));
    testkit::writeFile(data + "/fieldInfo.dat", guidefile::fieldInfoFile(fieldMaps));
    testkit::writeFile(data + "/language/japanese.llt", testkit::writeLanguageFile({{mapNames, questTexts}}));
    // The guide window opens only once its two sprite sets load; it draws from the interface
    // sets, so one plain frame each is all they need to hold.
    const std::vector<Picture> plain = {Picture(8, 8, rgb(24, 32, 72))};
    if (!writeSpriteSet(data + "/interface/game/Integrated_Guide.sd", plain) ||
        !writeSpriteSet(data + "/interface/game/guide_screenshot.sd", plain))
        return false;
    return std::filesystem::is_regular_file(data + "/language/japanese.llt", error);
}

}  // namespace databuild
