#pragma once
// The demo world's answers to the skill window and the mini-pet tab: a skill raise (0x1037)
// raises the slot by the amount (at most to level 50, while the points last) and answers with
// the skill level (0x114b); a pin (0x1043) answers with the four pinned slots (0x116f); the
// pet commands of 0x10bf (summon and dismiss 35, feed 36, raise 37, the item service 39,
// move 42, switch 56, the attribute service 61) and the pet service 0x109f change the
// connection's pets and answer with the pet update (0x1286).
#include <cstdint>

namespace testkit {

class TestServer;

// Registers the answers, wrapping the 0x10bf handler registered before (serveDemoWorld does).
void serveDemoSkills(TestServer& server);

}  // namespace testkit
