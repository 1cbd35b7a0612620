#pragma once
// The frame-rate figure: frames counted once per frame, the count of the last full second
// kept for display.
#include <cstdint>

void countFrameRate();
// Frames counted in the last full second.
int frameRate();
void resetFrameRate();
