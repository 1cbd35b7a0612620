#pragma once
// The demo world's quest journal side. The character data carries a hero in the story
// (chapter and part), six full quest slots of every list, one of them timed, and the quests
// it has done (addDemoJournal). Once the hero stands in the world the server sends the slots
// again (0x11a0). A give-up 0x106a naming an active slot and that slot's quest empties the
// slot (0x11bd with the timer off) and then hands the slot the next waiting quest (0x11bd
// again); a give-up that names another quest or an empty slot changes nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/test_server.h"

namespace testkit {

// The journal's demo quests by their index in the scenario's tables (tools/databuild's
// quest_demo): the present story quest, the side quest that may be given up, a part-time
// guild job of the second table, the guild's muster, the timed season quest (which may be
// given up) and a quest of no list.
constexpr int kJournalStoryQuest = 8;        // "Frost at the Gate", chapter 2 part 2
constexpr int kJournalLanternRoad = 0;       // "The Lantern Road"
constexpr int kJournalHarvestHands = 1;      // "Harvest Hands", second table
constexpr int kJournalGuildMuster = 14;      // "Guild Muster"
constexpr int kJournalFestival = 15;         // "Lantern Festival", timed
constexpr int kJournalLetter = 16;           // "A Letter for Quill"
constexpr int kJournalMeadow = 1;            // "Mist over the Meadow", waiting
constexpr uint16_t kJournalTimedSlot = 4;

// A give-up request 0x106a: slot and the quest index of the slot's word.
Frame makeQuestGiveUp(uint16_t slot, uint16_t questIndex);

struct DemoJournalScript {
    std::array<uint32_t, 6> questWords;
    std::array<uint16_t, 6> timers = {0xffff, 0xffff, 0xffff, 0xffff, 600, 0xffff};
    uint16_t storyChapter = 1, storyPart = 1;  // "CHAPTER 2", "PART 2"
    std::vector<std::pair<int, int>> done = {{0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 12}, {1, 0}};
    // Slot words (without their slot) that take a slot freed by a give-up, in order.
    std::vector<uint32_t> waiting;
    DemoJournalScript();
};

struct JournalGiveUp {
    int connection;
    uint16_t slot, quest;
    bool wellFormed;  // 10 bytes
    bool accepted;    // the slot held that quest: emptied
};
struct DemoJournalLog {
    std::vector<JournalGiveUp> giveUps;
    // The quest slots and timers as the server keeps them, by connection.
    struct Slots {
        int connection;
        std::array<uint32_t, 6> words;
        std::array<uint16_t, 6> timers;
        size_t nextWaiting = 0;
    };
    std::vector<Slots> slots;
    Slots* of(int connection);
};

// Gives every character of the world the script's slots, timers, story and quests done in
// its character data.
void addDemoJournal(DemoWorld& world, const DemoJournalScript& script = {});
// Registers the script on a server that serves the demo world (after serveDemoWorld: it
// wraps its 0x1022 answer).
void serveDemoJournal(TestServer& server, const DemoJournalScript& script, std::shared_ptr<DemoJournalLog> log);

}  // namespace testkit
