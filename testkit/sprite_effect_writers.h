#pragma once
// What the field's free-standing effects read, for tests, fuzz seeds and the demo data: the
// firework sound table "data/fireCrackerSound.dat", the placed-effect message 0x122a, and
// small effect animations whose actions have chosen frame counts, delays and cue frames,
// loaded straight into the effect table.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/picture_writers.h"

namespace testkit {

// One name of the sound table: burst kind (10 = the rising rocket), action row, column.
struct FireworkSound {
    int kind = 0, action = 0, column = 0;
    std::string name;  // at most 32 bytes; a name of 32 fills its field with no terminator
};
// The whole 10560-byte table (11 kinds x 3 actions x 10 names of 32 bytes).
Bytes fireCrackerSoundFile(const std::vector<FireworkSound>& sounds);

// 0x122a: a sprite effect the server places at a map point.
Frame makeSpriteEffectPlacement(uint16_t x, uint16_t y, uint16_t effect, uint16_t scale);

// One action of an effect animation: `steps` frames at `speed` (1/64 frame per tick), with
// the cue flag (frame flag 2) on the listed steps.
struct EffectActionShape {
    int steps = 1;
    uint32_t speed = 64;
    int directions = 1;
    std::vector<int> cueSteps;
};
// Every frame a solid rectangle of `colour`, w x h with its foot at the bottom centre.
Bytes shapedEffectAnimation(const std::vector<EffectActionShape>& actions, uint16_t colour, int w = 8, int h = 8);
// Writes the file into folder and loads it as effect index `effect` (any earlier one is
// deleted; the table's count grows to take it); false when it did not load.
bool installEffectSprite(const std::string& folder, uint16_t effect, const Bytes& file);

}  // namespace testkit
