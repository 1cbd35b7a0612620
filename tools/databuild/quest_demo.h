#pragma once
// The demo scenario's quests, in the two quest tables of "dusk vale.rpd", and its story
// chapters with their parts. Only the plain project layout carries quest tables, so the
// scenario is written in it.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/data_writers.h"

namespace databuild {

// The project version the demo scenario is written in: the newest plain layout.
constexpr int kDemoProjectVersion = 14;

struct DemoQuestStep {
    std::vector<uint16_t> maps;      // target maps ("field")
    std::vector<std::string> npcs;   // target NPCs, each on the step's first map
    std::vector<std::string> monsters;
    std::string text;                // the step's line in the quest window and the tracked list
    // The script quotes these three with ' and has no escape: they hold no '.
    int clientMap = -1;              // whom to report to: a map and a text ("client")
    std::string client;
    std::string value;               // the progress line, formatted with the slot's counter
    std::string checker;             // the step's title once the step is complete
};

// What the quest record keeps beside its scripts (the block's 388-byte tail).
enum DemoQuestKind : uint16_t { kSideQuest = 0, kGuildQuest = 1, kSeasonQuest = 2, kStoryQuest = 3, kOtherQuest = 4 };
constexpr uint16_t kQuestMayGiveUp = 0x04, kQuestUnlisted = 0x20;

struct DemoQuest {
    std::string name;
    std::vector<DemoQuestStep> steps;  // at most six
    uint16_t kind = kSideQuest;
    int map = 1;                       // where the journal places it (-1: nowhere)
    std::string giver;                 // the NPC who offers it
    uint16_t minLevel = 1, maxLevel = 1000;  // 1000: no upper limit
    uint16_t flags = 0;                // kQuestMayGiveUp, kQuestUnlisted
    int chapter = 0, part = 0;         // 1-based place in the story, 0 none
};

// The main table. Quest 0, "The Lantern Road", leads from Oldharbor across Grassland to
// Frostfield and back; quests 1 and 2 stay on one map each, so that the tracked list holds
// three rows. The story's quests follow, then side quests, a guild quest, a season quest and
// one of no list.
const std::vector<DemoQuest>& demoQuests();
// The second table: part-time work of each list.
const std::vector<DemoQuest>& demoSecondQuests();

// A step as its script text: "field", "client", "npc", "monster", "value" and "checker"
// lines, then the text after "_codeEnd".
std::string questStepScript(const DemoQuestStep& step);
// The 388-byte tail of a quest block.
testkit::Bytes questTail(const DemoQuest& q);
// The 12772-byte blocks of a quest table.
std::vector<testkit::Bytes> questBlocks(const std::vector<DemoQuest>& quests);
std::vector<testkit::Bytes> demoQuestBlocks();

// The story: chapters with their titles, texts and part titles ("1. The Harbor Wakes").
struct DemoChapter {
    std::string title;
    std::string textA, textB;
    std::vector<std::string> parts;
};
const std::vector<DemoChapter>& demoChapters();
// The 32 chapter records of 6212 bytes.
testkit::Bytes demoChapterRecords();

}  // namespace databuild
