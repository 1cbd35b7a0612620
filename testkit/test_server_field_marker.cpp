/*
 * Adds one unit event to whatever already answers 0x10a2, and sends it only to connections whose
 * demo session has entered.
 */
#include "testkit/test_server_field_marker.h"

#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kPlaceMarker = 240;
constexpr uint32_t kStays = 0;
constexpr uint32_t kBobsUpAndDown = 1;

}  // namespace

void serveDemoFieldMarker(TestServer& server) {
    // Read before the new handler is registered, so the earlier answer can still run first; it may
    // be empty.
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        if (!enteredDemoSession(s, r.connection)) return;
        s.send(r.connection, makeUnitEvent(kPlaceMarker, {kDemoFieldMarkerEffect, kDemoFieldMarkerX, kDemoFieldMarkerY,
                                                          kStays, kBobsUpAndDown, kDemoFieldMarkerAmplitude}));
    });
}

}  // namespace testkit
