#pragma once
// The demo world's minimap and guide side, as the game server scripts it. The character
// data carries the demo quests in the hero's six quest slots (addDemoQuests), the quest that
// leads from Oldharbor across Grassland among them. Once the hero stands in the world the
// server sends the slots again (0x11a0), the quests' NPCs on the map they stand on
// (0x123a entries of a short record with an NPC script), and the field markers around the
// hero (traps, 0x1237). It checks each generic request 0x10bf: using a field marker
// (command 11 naming a placed marker's slot) moves the tracked quest on a step (0x11bd) and
// takes the marker away (0x1235); using the last one ends the quest (0x11cc). A guide
// teleport 0x10c9 to one of the world's maps moves the hero there (0x1155, 0x11e4).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/net/messages/duel_trap_messages.h"
#include "testkit/test_server.h"

namespace testkit {

// A quest slot word of `CHero::m_quests`: bit 0 active, bits 1-2 the table, bits 3-6 the
// step, bits 7-16 the quest's index, bit 28 complete.
uint32_t questSlotWord(bool active, int table, int step, int index, bool complete = false);

Frame makeQuestSlots(const std::array<uint32_t, 6>& words);                     // 0x11a0
Frame makeQuestChange(uint16_t slot, uint32_t word, uint16_t value);            // 0x11bd

// The demo quest: quest 0 of the main table, "The Lantern Road" (tools/databuild's quest
// table). Step 0 sends the hero from Oldharbor to the Grassland keeper; step 1 on to
// Frostfield; step 2 back to the harbour master. Its NPCs stand on the map named.
constexpr int kDemoQuestIndex = 0;
constexpr int kDemoQuestSteps = 3;
constexpr uint16_t kDemoQuestSlot = 0;
struct DemoQuestNpc {
    uint16_t index;  // actor index
    uint16_t map;
    std::string name;
    int16_t dx, dy;  // from the world's entry point of the hero
};

struct DemoMinimapScript {
    // The hero's quest slots after the entry: the demo quest at step 0 in slot 0, the two
    // quests of one map each in slots 1 and 2.
    std::array<uint32_t, 6> questWords = {questSlotWord(true, 0, 0, kDemoQuestIndex), questSlotWord(true, 0, 0, 1),
                                          questSlotWord(true, 0, 0, 2), 0, 0, 0};
    std::vector<DemoQuestNpc> npcs = {{500, 1, "Harbormaster Ilse", -320, -96},
                                      {501, 2, "Warden Brannoch", 256, 128}};
    // The field markers placed around the hero after the entry: the value word is the reach.
    // Their ids are their slots in the client's list.
    // One marker for each step of the demo quest.
    std::vector<TrapPlacement> markers = {{0, 1, 20 * 64 + 32 + 256, 20 * 32 + 16 + 64, 24, 0},
                                          {1, 1, 20 * 64 + 32 - 384, 20 * 32 + 16 + 96, 24, 0},
                                          {2, 1, 20 * 64 + 32 + 64, 20 * 32 + 16 - 160, 24, 0}};
};

// What the minimap side heard and did, in order.
struct GenericCommand {
    int connection;
    uint16_t code;
    std::array<uint16_t, 6> args;
    bool wellFormed;  // 20 bytes, the check word in sequence
};
struct GuideTeleport {
    int connection;
    uint16_t map, band, line;
    bool wellFormed;  // 12 bytes, the check word in sequence
    bool moved;       // the map is one of the world's: the hero was moved there
};
struct DemoMinimapLog {
    std::vector<GenericCommand> commands;
    std::vector<GuideTeleport> teleports;
    std::vector<uint16_t> markersUsed;  // marker ids whose use the server accepted
    // The quest slots as the server keeps them, by connection.
    std::vector<std::pair<int, std::array<uint32_t, 6>>> quests;
    std::array<uint32_t, 6>* questsOf(int connection);
};

// Gives every character of the world the script's quest slots in its character data.
void addDemoQuests(DemoWorld& world, const DemoMinimapScript& script = {});

// Sends the quest slots, the NPCs of the session's map and the markers to a connection that
// entered; false when it has not.
bool sendDemoMinimapWorld(TestServer& server, int connection, const DemoWorld& world,
                          const DemoMinimapScript& script, DemoMinimapLog& log);
// Registers the script on a server that serves the demo world (after serveDemoWorld: it
// wraps its 0x1022 answer).
void serveDemoMinimap(TestServer& server, const DemoWorld& world, const DemoMinimapScript& script,
                      std::shared_ptr<DemoMinimapLog> log);

}  // namespace testkit
