#pragma once
// The map objects that show on the ground: the outlines of triggered special areas, and the
// markers of drawList (portals as a swirl, marked places by their category), drawn plainly
// in the ground pass and blended in the depth pass.

// Effect-table slots (even header offsets of "data/effect_data.dat") of the portal swirl and
// of the marker set.
constexpr int kPortalEffectSlot = 2946;
constexpr int kMarkerEffectSlot = 2948;

// The marker action of a category given the previous marker's (the category's rule), or -1
// when the category is not drawn.
int markerAction(int category, int previous);

// Every object of drawList at its box's centre on the screen (where the view puts that map
// point); (viewX, viewY) is the origin of the view being drawn (the half-size one at half
// size), which only turns the portal's rings. The second style blends the markers (effect 7,
// level 32) for the depth pass.
void drawMapObjectMarkers(int viewX, int viewY, int frameCounter, bool secondStyle);
