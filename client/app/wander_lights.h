#pragma once
// The twenty lights that drift over the background of character select and create: each
// on its own wander path with a frame set of the light animation, drawn as a point.
#include "engine/core/wander_path.h"

class cANM;

constexpr int kWanderLightCount = 20;

struct WanderLight {
    WanderPath path;
    int action = 0;
    int frameCount = 1;
    int frame = 0;
};

struct WanderLights {
    WanderLight lights[kWanderLightCount];

    // Each light takes a random frame set of the animation and starts somewhere on a path
    // that reaches 200 pixels past each side of the screen.
    void start(const cANM& animation);
    void step();
    void draw() const;
    void clear();
};
