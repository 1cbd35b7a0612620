#pragma once
// The demo world's field events as the game server sends them on a connection that has
// entered: a countdown that the field shows as a centre notice and the bar across the top,
// and the timed centre notice with minutes and seconds.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

// Field control 9 with the seconds: the notice "The battle begins in N seconds." and the
// countdown bar. False when the connection has not entered.
bool sendDemoFieldCountdown(TestServer& server, int connection, int32_t seconds);
// 0x124a with the seconds: the centre notice of the minutes and seconds left.
bool sendDemoTimedNotice(TestServer& server, int connection, uint32_t seconds);

}  // namespace testkit
