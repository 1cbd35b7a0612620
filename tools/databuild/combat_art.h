#pragma once
// The combat pictures the demo set draws in code: the effects the hit display and the demo
// skills show (sparks, rings, bolts, words, shields, arrivals and removals, trap hits), the
// hit-text digits and words, and the mini-pets.
#include <string>
#include <vector>

#include "testkit/picture_writers.h"
#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// One effect animation: its actions, each a list of frames with the anchor (the point drawn
// at the effect's position) at (originX, originY) of every frame.
struct EffectArt {
    std::string fileName;  // below "data/Effects"
    std::vector<std::vector<Picture>> actions;
    int originX = 0, originY = 0;
    int speed = 24;  // 1/64 frame per tick
    int cueFrame = -1;  // the frame of each action that carries the launch flag; none when negative
};

// The effects of the combat step, in the order they join the effect table; the second summon
// arrival follows the first, as the client takes it for the third grade of a kind.
std::vector<EffectArt> combatEffectArt();
// The encoded animation file of one effect.
testkit::Bytes effectArtFile(const EffectArt& art);

// "data/interface/hitText.sd": 92 frames. For the other sides frames 0-39 are four digit sets
// (kinds 0, 10, 20, 30; frame kind + digit), frames 40-45 the words; the player's side has the
// same at 46 further on. Digits are anchored at their top left, words at their top middle.
testkit::Bytes hitTextFile();
constexpr int kHitTextFrameCount = 92;
// The words of frames 40-45.
extern const char* const kHitTextWords[6];

// A mini-pet: a small elemental spirit in the kind's colours; actions 0 idle, 1 walking,
// 2 calling, eight directions.
testkit::Bytes miniPetFile(int kind);

}  // namespace databuild
