#pragma once
// Whether a layer drawn with the body (a weapon, a wing, a costume part) lies behind it in a
// frame: its action's step values say so per direction row, 1 behind and any other value in
// front, so every frame is drawn in exactly one of the two passes.
class cANM_BASE;

bool isBehindBody(const cANM_BASE& anm, int action, int direction, int step);
