#pragma once
// The minimap's rules that do not draw: its six sizes and the collapsed strip, the sizes the
// hero may use on a map with an access requirement (title 25), the grow and shrink steps,
// the mark an actor gets, the picture a portal shows, the view into the map image, the map
// point under a view point and the arrow that points at a target outside the view.
#include <cstdint>

#include "client/field/minimap_state.h"

constexpr int kMinimapSizeCount = 6;
constexpr int kMinimapCollapsed = 100;  // added to the size while collapsed
constexpr int kMinimapCollapsedWidth = 120, kMinimapCollapsedHeight = 70;
constexpr int kMinimapAccessTitle = 25;
constexpr int kNoMinimapMark = 0;
constexpr uint16_t kNoEdgeArrow = 0xFFFF;

struct MinimapSize {
    int width, height;
};
// The map area of a size value (0..5, or collapsed with 100 added).
MinimapSize minimapAreaSize(int sizeValue);

// The sizes allowed on a map with `requirement` for a hero owning title 25 at `ownedLevel`
// (0: not owned): 6 without a requirement or when the title table has no title 25, else
// value 1 of the owned level's block of the title's first bonus entry (0 when not owned).
int allowedMinimapSizes(int requirement, int ownedLevel);
// Whether title 25 limits the sizes at all: the map has a requirement and the title table
// defines the title. Otherwise every size is allowed and nothing is clamped, a collapsed
// minimap keeping the size it came from.
bool minimapSizesLimited(int requirement);
// The size value kept within the allowed count; a collapsed value stays collapsed and comes
// back at the largest allowed size.
int clampMinimapSize(int sizeValue, int allowed);

// The grow and shrink buttons. Grow wraps 5 to 0; reaching the allowed count keeps the
// largest allowed size and sets *refused (the caller shows the box). Shrink wraps 0 to the
// largest allowed size; with no size allowed it stays at 0. While collapsed both first
// expand: the size a collapsed value keeps under its 100, within the allowed count.
int growMinimapSize(int sizeValue, int allowed, int* refused);
int shrinkMinimapSize(int sizeValue, int allowed);
// The size a collapsed value comes back at (the value itself when not collapsed).
int expandMinimapSize(int sizeValue, int allowed);

// The marker an actor shows on the minimap (0 none): by its type, whether it has an NPC
// script, the NPC's quest state for the hero (20 a quest to take, 21 one to complete, else
// 0) and the kind (0..4) of a quest of the hero's tied to it (-1 none).
int minimapActorMark(int type, bool hasScript, int questState, int heroQuestKind);
// Whether an actor with that mark and type is drawn.
bool isMinimapMarkShown(int mark, int type);
// The entry of text table 7 that names an actor's mark in its hover label (0: no label).
int minimapLabelEntry(int type, bool hasScript, int questState, int heroQuestKind);

// The action of the interface animations a portal of that type byte shows; -1 none.
int minimapPortalAction(int typeByte);
// Whether an object of that type byte is a portal the routes and labels count (not 16-47).
bool isMinimapPortalType(int typeByte);

// The window into an image of imageW x imageH for a map area of areaW x areaH that puts the
// focus point (image pixels) in the middle, clamped to the image.
struct MinimapView {
    int width, height;  // min(area, image)
    int offsetX, offsetY;
};
MinimapView computeMinimapView(int areaW, int areaH, int imageW, int imageH, int focusX, int focusY);
// The map point under the view point (px, py) of an area whose left-top is (x0, y0).
void minimapViewToMap(int px, int py, int x0, int y0, const MinimapView& view, int imageW, int imageH, int mapW,
                      int mapH, int* mapX, int* mapY);

// The arrow frame of "interface2.sd" for a point outside rect (and where it stands, 6
// pixels inside the nearest edge or corner); kNoEdgeArrow for a point inside.
uint16_t placeEdgeArrow(int x, int y, const MinimapRect& rect, int* arrowX = nullptr, int* arrowY = nullptr);
