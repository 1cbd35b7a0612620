#pragma once
// The demo hero's guild, titles and hired companion in the demo world: the guild record the
// server answers the join's guild request (0x108C) with, the member list in two chunks, the
// titles the character record carries and the companion that follows the hero.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct DemoWorld;

// "Lanterns", led by the demo hero. The learned skills (of the demo "data/guildSkill.dat"):
// Muster Roll 2, Iron Will 2 (Strength and fire resistance) and the Red Banner 3 alone of
// its set (its first entry only: Agility).
inline constexpr uint16_t kDemoGuildId = 12;
inline constexpr const char* kDemoGuildName = "Lanterns";
inline constexpr uint16_t kDemoGuildLevel = 3;
inline constexpr uint16_t kDemoGuildRank = 6;  // the master
inline constexpr uint8_t kDemoGuildSkillLevels[][2] = {{0, 2}, {1, 2}, {100, 3}};
inline constexpr uint8_t kDemoIronWill = 1;

// The titles the demo hero owns (title id, owned level; the demo "data/title.dat"): the
// Wanderer at 2 (active: its requirement is 1 a level), the Veteran at 3 (level x 20 of the
// hero's own level: not yet earned at level 12) and the Seer at 1.
inline constexpr uint8_t kDemoTitleWanderer = 1;
inline constexpr uint8_t kDemoTitleVeteran = 2;
std::vector<std::pair<uint8_t, uint8_t>> demoHeroTitles();

// The hired companion: companion row 0, a creature of kind 1 that the server sends first.
inline constexpr uint16_t kDemoCompanionActor = 302;
inline constexpr const char* kDemoCompanionName = "Bristle";

// The server's answer to the join's 0x108C: the guild record (0x11CE) of the character's
// guild, or the guild id 0xFFFF for a character without one, then (with a guild) the member
// list in a first chunk and a continued one (0x1202).
std::vector<Frame> demoGuildFrames(const std::string& character, const DemoWorld& world);

// Registers the answer to 0x108C (serveDemoWorld does).
void serveDemoGuild(TestServer& server, const DemoWorld& world);

}  // namespace testkit
