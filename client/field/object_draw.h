#pragma once
// The map's own pictures on screen: decorations from the three band tables, building
// instances with their state shown (tints, pulse, open frame, overlays), building placements
// with their frames and attachments, and the captions of highlighted buildings. The depth
// pass (world_draw.cpp) and the ground pass decide when each is drawn; these decide how.
#include <cstdint>

#include "client/field/actor_manager.h"
#include "engine/core/fixed_math.h"

class cOBJ_ANM;
class cDATETIME;
struct MapObject;

// ---- placements ----
// The sorted band's placements inside the view box, as (map y, placement index) pairs.
int collectPlacements(DrawEntry* out, int capacity, const IntRect& view);
// A decoration by placement index: its shadow, then its image, at its map pixel.
void drawPlacement(int index);
// The ground band, drawn under everything upright, and the upper band, over it.
void drawGroundPlacements();
void drawUpperPlacements();

// ---- buildings ----
// What an object-layer word names: a building instance (0x1000 + n or 0x4000 + n) or a
// building placement (0x8000 + id, bits 14 and 12 clear); -1 for neither.
int cellInstance(uint16_t word);
int cellBuildingPlacement(uint16_t word);
// Whether a building image stands upright (sorted between the rows) rather than lying flat.
// The object file's value word carries it in bit 0.
bool isUprightImage(const cOBJ_ANM* image);
// Brightness percent of a highlighted building: a triangle from 100 to 200 and back over 50
// frames.
int buildingPulseLevel(int frameCounter);
// Whether an event area's date window (the words at 62..68) holds on a game date.
bool eventAreaWindowHolds(const MapObject& area, const cDATETIME& date);
// The object image number an instance shows now: its event area's replacement while that
// window holds on the game clock, else its own.
int instanceImageNumber(int instance);

// Cells of the depth pass: rows and columns from first up to, not including, last.
struct CellRange {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
};
// A cell's centre on the screen (full or half size).
IntPoint cellScreenPoint(int col, int row);

void drawBuildingInstance(int instance, int x, int y, bool withShadow);
void drawBuildingPlacement(int id, int x, int y);
// Full size, before every row: the instances whose image lies flat.
void drawFlatBuildings(const CellRange& cells);
// One row's upright instances (full size: all shadows, then the images) and its building
// placements. At half size each instance is drawn with its shadow in one step.
void drawRowBuildings(int row, const CellRange& cells);
// Id mode: every upright instance of the range, then every building placement.
void drawAllBuildings(const CellRange& cells);
// The names of highlighted event-area buildings, 20 pixels over their image.
void drawBuildingCaptions(const CellRange& cells);

// True the first time an instance or building placement is drawn since the map load (the
// caller writes its line).
bool logFirstInstanceDraw(int instance);
bool logFirstBuildingDraw(int id);
// Every "first draw" line may be written again (each map load).
void resetObjectDrawLog();
