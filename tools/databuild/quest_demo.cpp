#include "tools/databuild/quest_demo.h"

#include <array>

namespace databuild {

const std::vector<DemoQuest>& demoQuests() {
    static const std::vector<DemoQuest> quests = {
        {"The Lantern Road",
         {{{2}, {"Warden Brannoch"}, {}, "Carry the harbor lantern to Warden Brannoch on the Grassland."},
          {{3}, {}, {"Mist Wolf"}, "Follow the road on to Frostfield and drive off the Mist Wolf."},
          {{1}, {"Harbormaster Ilse"}, {}, "Bring word back to Harbormaster Ilse in Oldharbor."}}},
        {"Mist over the Meadow", {{{2}, {}, {"Mist Wolf", "Ember Slime"}, "Clear the meadow of mist wolves and slimes."}}},
        {"Ledgers of the Harbor", {{{1}, {"Harbormaster Ilse"}, {}, "Ask Harbormaster Ilse for the old ledgers."}}},
    };
    return quests;
}

std::string questStepScript(const DemoQuestStep& step) {
    std::string s = "field";
    for (uint16_t m : step.maps) s += " " + std::to_string(m);
    s += " ;\n";
    const std::string map = step.maps.empty() ? "0" : std::to_string(step.maps.front());
    for (const std::string& n : step.npcs) s += "npc " + map + " '" + n + "'\n";
    for (const std::string& n : step.monsters) s += "monster " + map + " '" + n + "'\n";
    return s + "_codeEnd\n" + step.text;
}

std::vector<testkit::Bytes> demoQuestBlocks() {
    std::vector<testkit::Bytes> blocks;
    for (const DemoQuest& q : demoQuests()) {
        std::array<std::string, 6> scripts;
        for (size_t i = 0; i < q.steps.size() && i < scripts.size(); ++i) scripts[i] = questStepScript(q.steps[i]);
        // The tail holds the quest's kind (0: a quest, not a part-time job) and no defaults.
        blocks.push_back(testkit::makeQuestBlock(q.name, scripts, testkit::Bytes(388, 0)));
    }
    return blocks;
}

}  // namespace databuild
