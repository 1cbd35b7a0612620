#pragma once
// The demo world's hero on the server's side: the server keeps the character it sent each
// connection, changes it with the hero messages it sends (level-ups, one stat, the reset
// results worked out the way the game's server does from "data/defaultJob.dat"'s rows),
// answers a character request (0x10a1) with that character and checks every record sum a
// world entry reports (0x10a2) against it.
#include <cstdint>
#include <vector>

#include "testkit/hero_writers.h"

namespace testkit {

class TestServer;
struct DemoWorld;

// What the server keeps of a connection's hero and what it saw of the client's reports.
struct DemoHeroSession {
    HeroData data;               // the character as the server holds it
    int characterRequests = 0;   // 0x10a1 with an empty name field
    int sumsMatched = 0;         // 0x10a2 whose sum is the character's
    std::vector<uint32_t> sumsWrong;  // the sums that were not
    int malformedReports = 0;    // 0x10a1/0x10a2 of the wrong size or with bytes 6-7 set
};

// Registers 0x10a1 and 0x10a2 (serveDemoWorld does).
void serveDemoHero(TestServer& server);
// The record sum the server expects for its hero.
uint32_t expectedRecordSum(const DemoHeroSession& hero);

// Each changes the connection's hero and sends the message; false when the connection has
// not entered the world.
// One level up: the job's growth and its free points, the level's skill points, exp left.
bool sendHeroLevelUp(TestServer& server, int connection, uint32_t exp);
// One stat (record order) set, one free point spent.
bool sendHeroStat(TestServer& server, int connection, uint16_t index, int16_t value);
// A reset result (0 skills, 1 stats, 2 and 3 the same) worked out from the job's row.
bool sendHeroReset(TestServer& server, int connection, uint16_t subCode, const std::vector<DefaultJobRow>& rows);
// The join result again: the client enters the world anew and reports its record sum.
bool sendHeroRejoin(TestServer& server, int connection, const DemoWorld& world);

}  // namespace testkit
