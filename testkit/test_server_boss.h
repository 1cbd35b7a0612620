#pragma once
// The demo world's boss event: the server announces the Sage (unit event 135, boss event
// type 0) to a connection whose hero stands in the world, once, when its first attack
// request (0x1025) arrives, or when a server loop's timer says so.
#include <cstdint>
#include <map>

#include "testkit/test_server.h"

namespace testkit {

constexpr uint32_t kDemoBossEventType = 0;  // the Sage: "data/event/bme_sage.dat"

// Sends unit event 135 with the type on a connection that entered; false when it has not.
bool sendBossEvent(TestServer& server, int connection, uint32_t type = kDemoBossEventType);
// Answers the first 0x1025 of each connection with the boss event.
void serveBossEvent(TestServer& server);

// For a server loop (dv_test_server): the boss event once per entry, `afterMs` after the
// hero entered.
struct BossEventTimer {
    uint32_t afterMs = 0;
    std::map<int, uint32_t> sentForEntry;  // connection -> the entry time it was sent for
    // Sends what is due; the number of events sent.
    int step(TestServer& server);
};

}  // namespace testkit
