#pragma once
// The demo world's cast, projectile and strike effects, one stage for each attack request
// (0x1025) the hero sends after entering, every one aimed at the hero: (0) Tessel's rending
// cut (0x1125) and Corvin's siphon channel (0x1125) with two shots the server hands it
// (0x126d, 0x129a); (1) Tessel's moon blade (0x1125) and Corvin's chain spark (0x129d);
// (2) Corvin's hailstone volley of two arc shots (0x129d) and Tessel's triple slash (0x1188).
// The casters are the demo characters: the demo creatures' placeholder bodies have no cast
// action that reaches a hit frame. Later requests get nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kCastStrikeStages = 3;
// What each hit carries, in whole points.
constexpr int64_t kSiphonShotWide = 4;    // 0x126d
constexpr int32_t kSiphonShotNarrow = 3;  // 0x129a
constexpr int32_t kMoonBladeHit = 5;
constexpr int32_t kChainSparkHit = 6;
constexpr int32_t kHailHit = 2;           // each of the two hailstones
constexpr int32_t kTripleSlashTotal = 9;  // split over three strikes
constexpr uint16_t kTripleSlashStrikes = 3;

// The demo skills the stages use, looked up by name in the demo skill file.
struct CastStrikeSkills {
    uint16_t rend = 0;     // 72
    uint16_t siphon = 0;   // 51
    uint16_t blade = 0;    // 28
    uint16_t chain = 0;    // 94
    uint16_t hail = 0;     // 96
    uint16_t slash = 0;    // 2
};

// Sends stage `stage` on a connection that entered; false when it has not or the stage is
// past the last.
bool sendCastStrikeStage(TestServer& server, int connection, const DemoWorld& world, const CastStrikeSkills& skills,
                         int stage);
// Answers every 0x1025 with the connection's next stage.
void serveCastStrikes(TestServer& server, const DemoWorld& world, const CastStrikeSkills& skills);

}  // namespace testkit
