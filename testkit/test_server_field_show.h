#pragma once
// The demo world's field show, one stage for each attack request (0x1025) the hero sends
// after entering: (0) the demo multi-hit: the hero's three-hit strike on the Marsh Rat and
// the rat's queued answer on the hero (test_server_multi_hit.h); (1) a heal on the hero and the reviving heal on the rat; (2)
// Tessel dashes past the hero and Corvin charges; (3) fireworks with their launcher, a
// screen shake at the hero, a countdown and a timed centre notice. Later requests get
// nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kFieldShowStages = 4;
// The heals, in whole points, and what the last stage shows.
constexpr int32_t kShowHeroHeal = 5;
constexpr int32_t kShowRatHeal = 3;
constexpr uint32_t kShowCountdownSeconds = 75;
constexpr uint32_t kShowNoticeSeconds = 20;
constexpr int kShowFireworks = 3;

// The demo skills the show uses, looked up by name in the demo skill file.
struct FieldShowSkills {
    uint16_t heal = 0;    // heals and raises the dead
    uint16_t charge = 0;  // the charge
};

// Sends stage `stage` on a connection that entered; false when it has not or the stage is
// past the last.
bool sendFieldShowStage(TestServer& server, int connection, const DemoWorld& world, const FieldShowSkills& skills,
                        int stage);
// Answers every 0x1025 with the connection's next stage.
void serveFieldShow(TestServer& server, const DemoWorld& world, const FieldShowSkills& skills);

}  // namespace testkit
