#pragma once
// The ground pass of the world draw: the view's cells and map box worked out for the frame,
// the visible tiles copied into the back buffer, then what lies flat on the ground.

// Once a frame on the main thread, before the depth-sorted pass (full or half size as the
// view is).
void drawGround();
// The tiles alone over the whole back buffer, cleared where no tile lies, with the view's
// cells and map box set up (the first steps of drawGround).
void drawGroundTiles();
