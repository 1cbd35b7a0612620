#pragma once
// The panel manager's side of the test server: the unit event 0x125d with sub-code 0xf4 that
// opens a panel by type (type, close and lock as three u32 from offset 8), sent to a
// connection at once or once its hero has entered the demo world.
#include <cstdint>
#include <memory>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;

constexpr uint16_t kOpenPanelByTypeEvent = 0xf4;

struct OpenPanelByType {
    uint32_t type = 0, close = 0, lock = 0;
};

Frame makeOpenPanelByType(const OpenPanelByType& e);
void sendOpenPanelByType(TestServer& server, int connection, const OpenPanelByType& e);

// The demo world's script: each entry report (0x10a2) of an entered connection sends the next
// event, while events last.
struct DemoPanelScript {
    std::vector<OpenPanelByType> events;
    size_t sent = 0;
};
// Wraps the server's 0x10a2 handler (the demo world's own answer runs first).
void serveDemoPanels(TestServer& server, std::shared_ptr<DemoPanelScript> script);

}  // namespace testkit
