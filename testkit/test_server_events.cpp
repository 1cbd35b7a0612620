/*
 * Sends one scripted event message per call to a connection that has entered. The caller chooses
 * the step and so keeps the order; nothing is remembered between calls.
 */
#include "testkit/test_server_events.h"

#include "testkit/event_channel_writers.h"

namespace testkit {

bool sendDemoEventStep(TestServer& server, int connection, int step, uint16_t heroActor) {
    if (!enteredDemoSession(server, connection)) return false;
    switch (step) {
        case kDemoEventNoticeBar: server.send(connection, makeNoticeTimer(120)); break;
        case kDemoEventStart: server.send(connection, makeEventStart(600, 1, 0, "Harbour race")); break;
        case kDemoEventList:
            server.send(connection, makeEventList(3, "Harbour race", {{120, "Wanderer"}, {95, "Mira"}}));
            break;
        case kDemoEventMarkHero: server.send(connection, makeEventMarks(0, false, 0, {heroActor})); break;
        case kDemoEventPan: server.send(connection, makeCameraPan(12, 20, 30, 60)); break;
        case kDemoEventCall:
            server.send(connection, makeLeaderCall(2 * 3600 + 300, 110, 1, 1, "Captain Rhea", "Meet at the quay"));
            break;
        // kDemoEventSteps lands here as well, so false means either that the steps are past their
        // end or that the session has not entered.
        default: return false;
    }
    return true;
}

}  // namespace testkit
