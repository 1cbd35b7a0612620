#pragma once
// The status window's side of the demo world: after the hero's entry report the server
// grants free stat points (0x1149) and sends its table of detail values (0x146e); each stat
// point request 0x1036 is logged and answered with the stat raised (0x1149) while points
// last.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;

// 0x146e: up to 300 (capa id, value) pairs; ids at 8, values at 608.
Frame makeServerValues(const std::vector<std::pair<uint16_t, float>>& values);
// The demo server's detail values (capa ids of the demo catalogue).
std::vector<std::pair<uint16_t, float>> demoServerValues();

struct StatPointRequest {
    int connection;
    uint16_t code, amount;
    uint32_t at;  // tickCount when it arrived
    bool wellFormed;  // 10 bytes, nothing after the amount
};
struct DemoStatusLog {
    std::vector<StatPointRequest> requests;
    uint16_t grantedPoints = 300;  // free points given after the entry report
    std::vector<std::pair<int, uint16_t>> freePoints;  // connection, points left
};

// Record-order stat index (the 0x1149 index) of a 0x1036 stat code; 0xffff outside 0..6.
uint16_t statIndexOfCode(uint16_t code);
// Registers the wrap of 0x10a2 and the answer to 0x1036.
void serveDemoStatus(TestServer& server, std::shared_ptr<DemoStatusLog> log);

}  // namespace testkit
