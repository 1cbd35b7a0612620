#pragma once
// What looking (moving the pointer, hovering, tooltips, previews) must leave alone, as one
// number: every byte of the hero (its bag and worn items with it), the player actor's HP, the
// party, the guild, which panel is open and its rectangle, the holds (the mouse owner, the
// selected bag and skill slots, a quick-slot drag), and the game connection's send state (the
// sequence of sent frames and any unsent tail). Two digests taken around a look are equal when
// the look changed nothing; the test server's received frames tell what went out.
//
// Left out: the hover words themselves (what is hovered is the look), and the counters the
// play tick moves every frame whatever the pointer does (kTickCounters below), which the
// caller's frames move the same with or without a look.
#include <cstdint>

namespace testkit {

uint64_t lookDigest();

// The hero's words the frame's tick moves on its own; lookDigest hashes them as 0.
inline constexpr const char* kTickCounters[] = {
    "CHero::m_petVoiceCounter (world updates since the hero last fought)",
};

}  // namespace testkit
