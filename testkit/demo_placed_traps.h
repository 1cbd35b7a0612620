#pragma once
// The demo set's placed traps: two trap skills of the skill file (a snare plate that lies flat
// on the ground, drawn in the ground pass, and a spike post that stands and is sorted with the
// actors) and where the demo world places one of each beside the hero after the entry
// (0x1237). The data builder writes the skills with these ids; the test server sends them.
#include <cstdint>

namespace testkit {

struct DemoPlacedTrap {
    uint16_t skillId;  // far above the other demo skills, so appended skills never meet them
    const char* name;
    const char* effectFile;  // below "data/Effects"
    bool liesFlat;
    uint16_t trapId;  // the server's trap id (the slot)
    int16_t dx, dy;   // from the hero's point
    uint16_t radius;
};

inline constexpr DemoPlacedTrap kDemoPlacedTraps[] = {
    {3300, "Snare Plate", "trap_snare_plate.sad", true, 20, -224, 24, 24},
    {3301, "Spike Post", "trap_spike_post.sad", false, 21, -64, 120, 20},
};

}  // namespace testkit
