#pragma once
// A storekeeper for the test server: it opens a storage visit (0x11A7) and answers each
// storage move with its echo, carrying the check the request carried (the server and the
// client agree) or, when told so, a wrong one; the confirm gets result 4 and the close nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/trade_storage_writers.h"

namespace testkit {

class TestServer;

struct StorageScript {
    StorageRecordWriter record;
    uint16_t session = 0x0a0b;
    uint16_t slots = 40;
    uint16_t feeRate = 500;
    bool wrongChecksum = false;  // every echo's check off by one
    uint16_t confirmResult = 4;
};

// The echo of a storage request (0x105D-0x1062), empty for any other frame or one cut short.
Frame storageEchoFor(const Frame& request, bool wrongChecksum);
// Registers the answers to 0x105D-0x1063.
void serveStorageEcho(TestServer& server, std::shared_ptr<StorageScript> script);
// Opens the visit on a connection.
void openStorageVisit(TestServer& server, int connection, const StorageScript& script);

}  // namespace testkit

namespace testkit {

struct DemoWorld;

// The demo world's storekeepers (dv_test_server --storekeeper and the storage scene): after
// each entry report Maren and Odo stand a few cells from the hero. Talking to Maren (0x103f
// naming her) opens a storage visit with the script's record, echoing each move; talking to
// Odo opens the second storage's list (test_server_shop.h). A confirm with result 4 writes the
// visit's bag and gold into the server's copy of the inventory, so the check words of later
// item requests still agree (the fee, which the server cannot price, stays with the client).
constexpr uint16_t kDemoStorekeeper = 510, kDemoQuartermaster = 511;
constexpr const char* kDemoStorekeeperName = "Storekeeper Maren";
constexpr const char* kDemoQuartermasterName = "Quartermaster Odo";

struct DemoStorekeeperScript {
    StorageScript storage;
    // From this visit on (1 = the first) every echo carries a wrong check; 0: never.
    int wrongChecksumFromVisit = 0;
    int16_t dx = -192, dy = 64;  // Maren from the hero's entry point; Odo 64 pixels east of her
};
// The record of the demo storage: a few stacks, a valued ring, gold.
StorageRecordWriter demoStorageRecord();

struct DemoStorekeeperLog {
    int visits = 0;
    int lists = 0;
    std::vector<Frame> moves;  // the storage requests 0x105d-0x1062 as received
    int confirms = 0;
};

void serveDemoStorekeeper(TestServer& server, const DemoWorld& world, std::shared_ptr<DemoStorekeeperScript> script,
                          std::shared_ptr<DemoStorekeeperLog> log);

}  // namespace testkit
