#pragma once
// The guild list panels', the forms' and the duel ranking's side of the test server: after the
// entry it opens the guild hall list (0x1279); the hall's Cancel (command 13) brings the map
// choice list (0x1283), the chosen map (command 31) the travel list (0x121d), the travel map
// (0x109a) the name form (0x11ca), and the founded guild (0x106d, answered with result 0 in
// 0x11cd) the duel ranking (unit event 197). Each ranking request (command 55) is answered
// with that tab's demo rows (0x128b); the first request for another tab after the event tab's
// also brings the guild ranking list (0x1284). A text form's letter (0x10bc) is answered with unit event 43 for its slot.
// The hall entry (command 22) is only recorded. Every request stays in the server's received
// frames.
#include <cstdint>
#include <memory>

namespace testkit {

class TestServer;
struct DemoWorld;

struct GuildHallScript {
    int stage = 0;  // 0 before the entry, then one step per panel
    uint16_t travelSkill = 0;  // the skill whose result list opens the travel list
};

// The duel event's name the rankings carry, and the rows of each tab.
constexpr const char* kDemoDuelEventName = "Harvest Cup";

// Wraps the server's 0x10a2, 0x10bf, 0x109a, 0x106d and 0x10bc handlers (what the demo world
// already answers runs first).
void serveGuildHalls(TestServer& server, std::shared_ptr<GuildHallScript> script);
// The guild keeper (Wanderer) carries three courier letters for the text form.
void addDemoCourierLetters(DemoWorld& world, const char* keeper = "Wanderer");
std::shared_ptr<GuildHallScript> demoGuildHallScript();

}  // namespace testkit
