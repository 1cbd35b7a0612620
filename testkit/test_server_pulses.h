#pragma once
// The demo world's multi-hit and charged attacks, one stage for each attack request (0x1025)
// the hero sends after entering: (0) Corvin's pulse barrage on the hero (0x1259): three
// pulses, one of them doubled, each a shot at Corvin's hit frame; (1) Corvin's gathering orbs
// on the hero (0x1125): three orbs charged, then fired one by one. Later requests get
// nothing. Corvin is a character: his cast action carries the launch flag the effects wait
// for.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kPulseShowStages = 2;
constexpr uint16_t kPulseShowCaster = 41;  // Corvin
// The demo figures' attack has one hit frame, and a pulse fires once per hit frame: one
// volley, carrying the whole total.
constexpr int kPulseShowPulses = 1;
constexpr int kPulseShowDoubled = 0;
// What the pulse's total and the orbs' charge carry, in whole points.
constexpr int32_t kPulseTotal = 30;
constexpr int32_t kOrbsTotal = 24;
constexpr uint16_t kPulseReach = 600;

struct PulseShowSkills {
    uint16_t pulse = 0;  // 45
    uint16_t orbs = 0;   // 20
};

bool sendPulseShowStage(TestServer& server, int connection, const DemoWorld& world, const PulseShowSkills& skills,
                        int stage);
// Answers every 0x1025 with the connection's next stage.
void servePulseShow(TestServer& server, const DemoWorld& world, const PulseShowSkills& skills);

}  // namespace testkit
