#include "testkit/test_server_guild_show.h"

#include "testkit/test_server.h"

namespace testkit {

void serveGuildShow(TestServer& server, const DemoWorld&) {
    server.on(0x108c, [](TestServer&, const ReceivedFrame&) {
        // not built yet: the guild record 0x11CE and the member list in two 0x1202 chunks
        // (from the guild message writers).
    });
}

}  // namespace testkit
