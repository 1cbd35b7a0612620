#pragma once
// The demo world's event channels as the game server scripts them on a connection that has
// entered: the notice bar, an event started on either channel, the second channel's final
// list, the hero marked for the event, a camera pan and a leader's call-out.
#include <cstdint>
#include <string>

#include "testkit/test_server.h"

namespace testkit {

// The steps of the demo event, in the order the script sends them.
enum DemoEventStep : int {
    kDemoEventNoticeBar = 0,  // 0x11f5, 120 s
    kDemoEventStart,          // 0x11f7 channel 0, 600 s, "Harbour race"
    kDemoEventList,           // 0x126f, two names
    kDemoEventMarkHero,       // 0x11f9 channel 0 with the hero's actor
    kDemoEventPan,            // 0x1278 to tile (12, 20) in 30 steps, held 60
    kDemoEventCall,           // 0x1299 mode 1 from "Captain Rhea"
    kDemoEventSteps,
};

// Sends one step; false when the connection has not entered. heroActor is the hero's actor
// index the mark step names.
bool sendDemoEventStep(TestServer& server, int connection, int step, uint16_t heroActor);

}  // namespace testkit
