/*
 * Sends the boss event on two triggers, a connection's first attack request after entering or a
 * delay after entry. Both go through sendBossEvent, but each keeps its own record of what was
 * sent, so using both can send it twice.
 */
#include "testkit/test_server_boss.h"

#include <memory>

#include "platform/clock.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

bool sendBossEvent(TestServer& server, int connection, uint32_t type) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    // p1 is not read by the scene.
    server.send(connection, makeUnitEvent(135, {type, 0}));
    return true;
}

void serveBossEvent(TestServer& server) {
    auto sent = std::make_shared<std::map<int, bool>>();
    server.on(0x1025, [sent](TestServer& s, const ReceivedFrame& r) {
        bool& done = (*sent)[r.connection];
        // An attack before entry leaves done false, so a later one still triggers the event.
        if (!done) done = sendBossEvent(s, r.connection);
    });
}

int BossEventTimer::step(TestServer& server) {
    int sent = 0;
    const uint32_t now = plat::tickCount();
    for (const auto& [connection, session] : server.demoSessions) {
        if (!session.entered || !server.isOpen(connection)) continue;
        auto it = sentForEntry.find(connection);
        // Comparing entry times lets a connection that enters again get the event again.
        if (it != sentForEntry.end() && it->second == session.enteredAt) continue;
        if (now - session.enteredAt < afterMs) continue;
        if (sendBossEvent(server, connection)) {
            sentForEntry[connection] = session.enteredAt;
            ++sent;
        }
    }
    return sent;
}

}  // namespace testkit
