#pragma once
// The demo world's talkers: after the relay has passed a player's chat request on, two of
// the world's characters answer as players would - Tessel says hello back to a normal line
// and whispers back to a whisper addressed to her, Corvin shouts back to a shout. Every chat
// request stays in the server's received list for the tests that check it.
#include <string>

#include "testkit/test_server.h"

namespace testkit {

constexpr char kDemoTalker[] = "Tessel";
constexpr char kDemoShouter[] = "Corvin";
// What they answer with (the player's name filled in).
std::string demoTalkerHello(const std::string& player);
std::string demoTalkerWhisper(const std::string& player);
std::string demoShouterAnswer(const std::string& player);

// Wraps the 0x1029 handler already served (the relay) with the talkers' answers.
void serveDemoChatter(TestServer& server, const DemoWorld& world);

}  // namespace testkit
