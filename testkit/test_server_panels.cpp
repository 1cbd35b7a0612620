/*
 * Builds the unit event that opens a panel and plays a script of such events, one for each entry
 * report from an entered connection.
 */
#include "testkit/test_server_panels.h"

#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

Frame makeOpenPanelByType(const OpenPanelByType& e) {
    return makeUnitEvent(kOpenPanelByTypeEvent, {e.type, e.close, e.lock});
}

void sendOpenPanelByType(TestServer& server, int connection, const OpenPanelByType& e) {
    server.send(connection, makeOpenPanelByType(e));
}

void serveDemoPanels(TestServer& server, std::shared_ptr<DemoPanelScript> script) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered) return;
        // The position lives in the shared script, so two connections would draw from one list in
        // turn.
        if (script->sent < script->events.size()) sendOpenPanelByType(s, r.connection, script->events[script->sent++]);
    });
}

}  // namespace testkit
