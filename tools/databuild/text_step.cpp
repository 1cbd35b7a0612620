// The text data files: the message table from sources/messages.txt, the job names from
// sources/jobs.txt, the help texts (sources/help.txt and the two quiz helps), the servers'
// texts, empty tables for the other slots, and the name filter.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "testkit/app_writers.h"
#include "tools/databuild/game_menu_art.h"
#include "tools/databuild/hud_bar_art.h"
#include "tools/databuild/item_text_demo.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"
#include "tools/databuild/title_table_texts.h"

namespace databuild {

namespace {

constexpr int kMessageCount = 10005;  // the shops' texts reach 3084, the game menu's last check box 10004
constexpr int kJobNameTable = 5;
constexpr int kJobCount = 26;

// NUMBER<TAB>TEXT records with numbers below `count`.
bool readNumberedTexts(const std::string& path, int count, std::vector<std::pair<int, std::string>>& out) {
    std::vector<std::vector<std::string>> records;
    if (!readSourceRecords(path, records)) return false;
    for (const auto& fields : records) {
        if (fields.size() < 2) return false;
        const int number = std::atoi(fields[0].c_str());
        if (number < 0 || number >= count) return false;
        // A message may hold tabs of its own: everything after the number is its text.
        std::string text = fields[1];
        for (size_t i = 2; i < fields.size(); ++i) text += "\t" + fields[i];
        // Messages used as whole lines end in a line break, written "\n" in the source.
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        out.emplace_back(number, text);
    }
    return true;
}

}  // namespace

// A source file whole (its line ends kept); false when it does not open.
static bool readWholeSource(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "text data: %s cannot be read\n", path.c_str());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool buildTextData(const BuildContext& ctx) {
    std::vector<std::pair<int, std::string>> messages, jobs;
    if (!readNumberedTexts(ctx.sourceFolder + "/messages.txt", kMessageCount, messages)) return false;
    if (!readNumberedTexts(ctx.sourceFolder + "/jobs.txt", kJobCount, jobs)) return false;
    testkit::TextDataContent content;
    content.tables[0] = testkit::messageTable(kMessageCount, messages);
    content.tables[kJobNameTable].assign(kJobCount, "");
    for (const auto& [number, name] : jobs) content.tables[kJobNameTable][static_cast<size_t>(number)] = name;
    // The HUD bar's tips line: table 11, stored tenth.
    content.tables[10] = readHudTips(ctx.sourceFolder + "/hud_tips.txt");
    // The guild ranks' names by rank (1 the newest, 6 the master): slot 4, stored fifth.
    content.tables[4] = {"", "Recruit", "Member", "Veteran", "Officer", "Deputy", "Master"};
    // The NPC dialogue's speaker captions by actor kind: slot 6, stored seventh.
    content.tables[6] = demoSpeakerCaptions();
    // The server texts the title's rows show in their tooltip (by the row's text number).
    content.tables[1] = {"The old road: every adventurer starts here", "A quiet gate for new adventurers"};
    // The general forbidden-word list chat and names are tested against: lower case, no blanks.
    content.tables[9] = {"swindler", "goldseller"};
    for (std::string& face : content.fontFaces) face = "MS Gothic";
    // The help window's tabs and the two quiz helps, as the sources give them.
    if (!readWholeSource(ctx.sourceFolder + "/help.txt", content.help) ||
        !readWholeSource(ctx.sourceFolder + "/ox_quiz_help.txt", content.oxQuizHelp) ||
        !readWholeSource(ctx.sourceFolder + "/word_quiz_help.txt", content.wordQuizHelp))
        return false;
    content.longOptions = demoTitleBonusTexts();  // the title bonus descriptions
    content.optionTemplates = demoOptionTemplates();  // the item option texts
    std::error_code error;
    std::filesystem::create_directories(ctx.gameFolder + "/data", error);
    testkit::writeTextDataFolder(ctx.gameFolder, content, testkit::TextFrameForm::A, {"gamemaster"});
    return std::filesystem::is_regular_file(ctx.gameFolder + "/data/textData.dat", error);
}

}  // namespace databuild
