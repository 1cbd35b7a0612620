#pragma once
// A storekeeper for the test server: it opens a storage visit (0x11A7) and answers each
// storage move with its echo, carrying the check the request carried (the server and the
// client agree) or, when told so, a wrong one; the confirm gets result 4 and the close nothing.
#include <cstdint>
#include <memory>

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
