// The scenario: "data/scenario/dusk vale.rpd" names it "Dusk Vale" and carries the demo
// quests and the story's chapters; its folder holds the item file with the demo characters'
// weapons, off-hand items and the warehouse key, and the unit-kind table.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "testkit/chapter_book_writers.h"
#include "testkit/data_writers.h"
#include "testkit/demo_item_writers.h"
#include "tools/databuild/chapter_book_demo.h"
#include "tools/databuild/item_set_pieces.h"
#include "tools/databuild/item_text_demo.h"
#include "tools/databuild/quest_demo.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr char kScenarioTitle[] = "Dusk Vale";
// The warehouse gate's key item is a real item of the file, and the key Lantern carries.
static_assert(kWarehouseKeyItem == testkit::kDemoWarehouseKey);

struct UnitKind {
    uint32_t id;
    const char* name;
    uint16_t body;
    uint16_t category = 3;  // the class a name plate shows once the hero's discerner reads it
    uint16_t icon = 0;      // the kind's own plate icon
};
// The two creatures on the harbour road (testkit/demo_plate_creatures.h): a boss, whose
// name ends in "Zin", and one of the class a first-level discerner reads. They wear figure
// bodies of the demo set, which have every action a standing unit plays.
constexpr UnitKind kUnitKinds[] = {{0, "Ember Slime", 201},
                                   {1, "Mist Wolf", 202},
                                   {2, "Harbor Keeper", 101},
                                   {3, "Tide Lord Zin", 4, 1, 4},
                                   {4, "Reef Crawler", 2, 0, 2}};

testkit::Bytes unitKindRecord(const UnitKind& kind) {
    testkit::Bytes r(344, 0);
    writeU32LE(r.data(), kind.id);
    std::strncpy(reinterpret_cast<char*>(r.data() + 4), kind.name, 31);
    writeU16LE(r.data() + 36, kind.body);
    writeU16LE(r.data() + 40, 0xffff);  // the body's own palette
    writeU16LE(r.data() + 50, kind.category);
    writeU16LE(r.data() + 78, kind.icon);
    return r;
}

}  // namespace

bool buildScenario(const BuildContext& ctx) {
    testkit::ProjectFile project;
    project.title = kScenarioTitle;
    testkit::Bytes dungeon(142, 0);
    writeI16LE(dungeon.data(), -1);
    project.secretDungeons = {dungeon};
    // The demo quests: only the plain layout carries quest tables.
    project.version = kDemoProjectVersion;
    project.questsA = demoQuestBlocks();
    project.questsB = questBlocks(demoSecondQuests());
    // the story's chapters and their parts
    project.chapterCount = static_cast<uint32_t>(demoChapters().size());
    project.chapters = demoChapterRecords();
    // The scenario's books (sources/books.txt).
    if (!readDemoBooks(ctx.sourceFolder, project.books)) {
        std::fprintf(stderr, "scenario: books.txt cannot be read\n");
        return false;
    }
    std::vector<testkit::Bytes> kinds;
    for (const UnitKind& k : kUnitKinds) kinds.push_back(unitKindRecord(k));
    const std::string folder = std::string("data/scenario/") + kScenarioTitle;
    try {
        testkit::writeDataFile(ctx.gameFolder, "data/scenario/dusk vale.rpd", testkit::writeProjectFile(project));
        testkit::NewItemFile items = testkit::demoItemFile();
        addDemoPieces(items);  // the item pieces
        addNameRuleItems(items);  // the item-name rules
        testkit::writeDataFile(ctx.gameFolder, folder + "/item.dat", testkit::writeNewItemFile(items));
        testkit::writeDataFile(ctx.gameFolder, folder + "/job2.dat", testkit::writeOldJob2File(kinds, true));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scenario: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
