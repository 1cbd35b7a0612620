#pragma once
// The game server's chat: a chat request 0x1029 of a connection that entered the demo world
// comes back to every entered connection as the chat line 0x1158 (the speaker's name, the
// hero's actor index, the type of line the request's kind stands for). A whisper (kind 2)
// goes as a whisper line (type 1) to the connection whose character is addressed, and the
// whisperer is answered with 0x1176: result 0 and the text for a character of the world (a
// connected one, one of its characters or one of its others), result 1 for a name the world
// does not know. Malformed requests get nothing.
#include <string>

#include "testkit/test_server.h"

namespace testkit {

constexpr uint16_t kWhisperDelivered = 0;
constexpr uint16_t kWhisperNobody = 1;

void serveChatRelay(TestServer& server, const DemoWorld& world);

}  // namespace testkit
