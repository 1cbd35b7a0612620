#pragma once
// What looking (moving the pointer, hovering, tooltips, previews) must leave alone, as one
// number: every byte of the hero (its bag and worn items with it), the player actor's HP, the
// party, the guild, which panel is open and its rectangle, and the holds (the mouse owner, the
// selected bag and skill slots, a quick-slot drag). Two digests taken around a look are equal
// when the look changed nothing. What went out is told by the frames the test server received:
// lookSends gives those a look may not send (every opcode but the look-ups below).
//
// Left out, hashed as 0: the hover words themselves (the party's hovered gauge and group:
// what is hovered is the look), and the counter the play tick moves every frame whatever the
// pointer does (CHero::m_petVoiceCounter, world updates since the hero last fought).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit {

class TestServer;

uint64_t lookDigest();

// The look-ups a look may send, the ones docs/design.md lists under "Looking is free": the
// hovered actor's state (0x1039, at most once per kHoverReportFrames frames).
inline constexpr uint16_t kLookUps[] = {0x1039};
// The opcodes of the frames `server` received from index `from` on that are not look-ups.
std::vector<uint16_t> lookSends(const TestServer& server, size_t from);

}  // namespace testkit
