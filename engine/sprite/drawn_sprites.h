#pragma once
// Where sprite sets draw their frames, for tests that check what a screen shows: every frame a
// set draws goes through cSPRITE::blitFrame, which tells the observer.
#include <cstdint>

class cSPRITE;

// One frame as a set drew it: the set and the frame's bytes (a frame of a kept set is
// set->frameData(n)), the box the frame covers on the picture at its scale, and the picture's
// size and clip, so that a test sees a picture that runs off the screen, covers a text or is
// cut.
struct DrawnSprite {
    const cSPRITE* set;
    const uint8_t* frame;
    int left, top, right, bottom;
    const uint16_t* target;  // the picture's pixels: frames of one picture share it
    int targetWidth, targetHeight;
    int clipLeft, clipTop, clipRight, clipBottom;
};
using DrawnSpriteObserver = void (*)(const DrawnSprite& drawn);
// Tests: the observer is told of every frame a set draws (null: none).
void observeDrawnSprites(DrawnSpriteObserver observer);
