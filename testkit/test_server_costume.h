#pragma once
// The demo world's costume counter: every job's list is the demo costumes (0x10ca answered
// with 0x12a0 and the connection's GEM), a purchase (0x10cb) of a listed costume costs 1000
// GEM and puts it into the connection's bag (0x12a1), the inventory-opened request (0x10cc)
// gets the bag (0x12a2), and a wear request (0x10cd) of a filled slot or
// a take-off (255) is answered with 0x12a3.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace testkit {

class TestServer;

struct DemoCostumeState {
    int32_t gem = 2500;
    std::vector<uint16_t> bag;         // the bag's filled slots in order
    uint16_t worn[2] = {0xffff, 0xffff};
    uint8_t wornSlot[2] = {0, 0};
    int listRequests = 0, purchases = 0, wearRequests = 0;
    int malformed = 0;                 // requests of a wrong length
    uint8_t lastJob = 0xff;
};
// The state of every connection by connection number.
using DemoCostumeStates = std::map<int, DemoCostumeState>;

// Answers the costume requests; `start` is each new connection's state. The states stay
// shared between the server's handlers and the caller (a test reads them).
std::shared_ptr<DemoCostumeStates> serveDemoCostumes(TestServer& server, const DemoCostumeState& start = {});

}  // namespace testkit
