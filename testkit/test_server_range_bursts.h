#pragma once
// The demo world's range, movement and burst show, one stage for each attack request (0x1025)
// the hero sends after entering: (0) Corvin throws a fan of missiles at the hero; (1) Corvin
// bursts at the hero, whose hit lands on the second update of his marked frame; (2) Corvin
// leaps onto the hero and strikes where he lands. Corvin is a character: the demo creatures'
// bodies mark no launch or hit frame for a cast to wait on. Later requests get nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kRangeBurstStages = 3;
constexpr uint16_t kRangeBurstCaster = 41;  // Corvin
// The fan's range in pixels (the cast's value); what the burst and the leap carry, in whole
// points (the fan carries nothing: its hits would be the server's own messages).
constexpr uint16_t kFanRange = 240;
constexpr int32_t kMarkedBurstHit = 7;
constexpr int32_t kLeapHit = 9;

// The demo skills the show uses, looked up by name in the demo skill file.
struct RangeBurstSkills {
    uint16_t fan = 0;     // 26
    uint16_t burst = 0;   // 12
    uint16_t leap = 0;    // 7
};

// Sends stage `stage` on a connection that entered; false when it has not or the stage is
// past the last.
bool sendRangeBurstStage(TestServer& server, int connection, const DemoWorld& world, const RangeBurstSkills& skills,
                         int stage);
// Answers every 0x1025 with the connection's next stage.
void serveRangeBurstShow(TestServer& server, const DemoWorld& world, const RangeBurstSkills& skills);

}  // namespace testkit
