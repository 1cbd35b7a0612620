#pragma once
// The demo world's answers to the hero's use requests: a bag item (0x102f) is answered with
// 0x113b, a belt item (0x1030) with 0x113c, through the client's one-at-a-time gate. A
// request whose check word, slot or template does not match the server's inventory is
// answered with code 28, so the client asks for the inventory again.
#include <cstdint>

namespace testkit {

class TestServer;

constexpr uint16_t kDemoUseOk = 0, kDemoUseOutOfStep = 28;

// Wraps the demo items' handlers of the two requests; call after serveDemoItems.
void serveDemoItemUse(TestServer& server);

}  // namespace testkit
