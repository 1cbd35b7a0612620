#pragma once
// The demo world's homing missiles, one stage for each attack request (0x1025) the hero sends
// after entering: (0) the hero's own volley on the Marsh Rat (0x1125), whose landing gives
// the hero MP; (1) Tessel walks south while every kind of homing missile flies after it:
// Corvin's volley (0x1125), the straight and the curved seeker bolts of two guardian posts
// (0x1201), Corvin's aimed needle (0x116d) and his hit series (0x116e). The casters are
// characters: the demo creatures have no body whose cast reaches a launch frame.
// Later requests get nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kHomingShowStages = 2;
constexpr uint16_t kHomingWalker = 40;  // Tessel
// What each missile carries, in whole points.
constexpr int32_t kHeroVolleyHit = 6;
constexpr int32_t kVolleyHit = 5;
constexpr int32_t kSeekerHit = 4;
constexpr int32_t kCurvedSeekerHit = 3;
constexpr int32_t kAimedBoltHit = 2;
// The hit series: 50 shrinking to 80 % per bolt, three bolts five units apart; in
// hundredths the bolts carry 4000, 3200 and 2560.
constexpr int64_t kSeriesAmount = 50;
constexpr uint16_t kSeriesCount = 3, kSeriesStep = 5;
constexpr int32_t kSeriesPercent = 80;
constexpr int32_t kSeriesHundredths = 4000 + 3200 + 2560;
// Tessel's walk: this far south of its home, at this speed.
constexpr int kWalkLength = 200;
constexpr uint16_t kWalkSpeed = 64;

// The demo skills the show uses, looked up by name in the demo skill file.
struct HomingShowSkills {
    uint16_t volley = 0;   // 21
    uint16_t seeker = 0;   // 40, straight
    uint16_t curved = 0;   // 40, curved
    uint16_t aimed = 0;    // 39
    uint16_t series = 0;   // 41
};

// Sends stage `stage` on a connection that entered; false when it has not or the stage is
// past the last.
bool sendHomingShowStage(TestServer& server, int connection, const DemoWorld& world, const HomingShowSkills& skills,
                         int stage);
// Answers every 0x1025 with the connection's next stage.
void serveHomingShow(TestServer& server, const DemoWorld& world, const HomingShowSkills& skills);

}  // namespace testkit
