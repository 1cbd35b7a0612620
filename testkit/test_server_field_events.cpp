/*
 * Sends a field countdown or a timed notice with the caller's seconds unchanged, and returns false
 * without sending when the connection has not entered.
 */
#include "testkit/test_server_field_events.h"

#include "testkit/field_event_writers.h"

namespace testkit {

bool sendDemoFieldCountdown(TestServer& server, int connection, int32_t seconds) {
    if (!enteredDemoSession(server, connection)) return false;
    server.send(connection, makeFieldControl(9, seconds, 0));
    return true;
}

bool sendDemoTimedNotice(TestServer& server, int connection, uint32_t seconds) {
    if (!enteredDemoSession(server, connection)) return false;
    server.send(connection, makeTimedNotice(seconds));
    return true;
}

}  // namespace testkit
