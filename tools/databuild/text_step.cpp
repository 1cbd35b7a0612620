// The text data files: the message table from sources/messages.txt, the servers' texts,
// empty tables for the other slots, and the name filter.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testkit/app_writers.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kMessageCount = 2400;

bool readMessages(const std::string& path, std::vector<std::pair<int, std::string>>& out) {
    std::vector<std::vector<std::string>> records;
    if (!readSourceRecords(path, records)) return false;
    for (const auto& fields : records) {
        if (fields.size() < 2) return false;
        const int number = std::atoi(fields[0].c_str());
        if (number < 0 || number >= kMessageCount) return false;
        // A message may hold tabs of its own: everything after the number is its text.
        std::string text = fields[1];
        for (size_t i = 2; i < fields.size(); ++i) text += "\t" + fields[i];
        out.emplace_back(number, text);
    }
    return true;
}

}  // namespace

bool buildTextData(const BuildContext& ctx) {
    std::vector<std::pair<int, std::string>> messages;
    if (!readMessages(ctx.sourceFolder + "/messages.txt", messages)) return false;
    testkit::TextDataContent content;
    content.tables[0] = testkit::messageTable(kMessageCount, messages);
    // The server texts the title's rows show in their tooltip (by the row's text number).
    content.tables[1] = {"The old road: every adventurer starts here", "A quiet gate for new adventurers"};
    for (std::string& face : content.fontFaces) face = "MS Gothic";
    content.help = "Help pages of the demo world.";
    std::error_code error;
    std::filesystem::create_directories(ctx.gameFolder + "/data", error);
    testkit::writeTextDataFolder(ctx.gameFolder, content, testkit::TextFrameForm::A, {"gamemaster"});
    return std::filesystem::is_regular_file(ctx.gameFolder + "/data/textData.dat", error);
}

}  // namespace databuild
