// The text data files: the message table from sources/messages.txt, empty tables for the
// other slots, and the name filter.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/app_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kMessageCount = 2400;

bool readMessages(const std::string& path, std::vector<std::pair<int, std::string>>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return false;
        const int number = std::atoi(line.substr(0, tab).c_str());
        if (number < 0 || number >= kMessageCount) return false;
        out.emplace_back(number, line.substr(tab + 1));
    }
    return true;
}

}  // namespace

bool buildTextData(const BuildContext& ctx) {
    std::vector<std::pair<int, std::string>> messages;
    if (!readMessages(ctx.sourceFolder + "/messages.txt", messages)) return false;
    testkit::TextDataContent content;
    content.tables[0] = testkit::messageTable(kMessageCount, messages);
    for (std::string& face : content.fontFaces) face = "MS Gothic";
    content.help = "Help pages of the demo world.";
    std::error_code error;
    std::filesystem::create_directories(ctx.gameFolder + "/data", error);
    testkit::writeTextDataFolder(ctx.gameFolder, content, testkit::TextFrameForm::A, {"gamemaster"});
    return std::filesystem::is_regular_file(ctx.gameFolder + "/data/textData.dat", error);
}

}  // namespace databuild
