#pragma once
// The demo scenario's quests, in the main quest table of "dusk vale.rpd". Only the plain
// project layout carries quest tables, so the scenario is written in it.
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
};
struct DemoQuest {
    std::string name;
    std::vector<DemoQuestStep> steps;  // at most six
};

// Quest 0, "The Lantern Road", leads from Oldharbor across Grassland to Frostfield and back;
// quests 1 and 2 stay on one map each, so that the tracked list holds three rows.
const std::vector<DemoQuest>& demoQuests();
// A step as its script text: "field", "npc" and "monster" lines, then the text after
// "_codeEnd".
std::string questStepScript(const DemoQuestStep& step);
// The 12772-byte blocks of the main quest table.
std::vector<testkit::Bytes> demoQuestBlocks();

}  // namespace databuild
