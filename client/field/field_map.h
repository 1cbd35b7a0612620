#pragma once
// The map the player stands on: the members the actor code and the line tests read. The
// rest of the map container (header, tiles, objects, doors, areas, weather) arrives with
// the map file; the members kept here already sit in their final order.
#include <cstdint>

constexpr int kMapCellCapacity = 262144;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 32;

struct cFIELD {
    int32_t width = 0;   // cells
    int32_t height = 0;  // cells
    char fileName[64] = {};
    int32_t viewX = 0, viewY = 0;          // view origin in map pixels (top-left of the screen)
    int32_t viewHalfX = 0, viewHalfY = 0;  // the same on the half-size view
    int32_t pixelWidth = 0, pixelHeight = 0;
    uint8_t blockLayer[kMapCellCapacity] = {};  // nonzero = blocked

    // 1 when the line between two map points meets a blocked cell (both ways are traced).
    int isLineBlocked(int x1, int y1, int x2, int y2);
    // The blocking byte of a cell inside the map; cells outside read as blocked.
    int isCellBlocked(int cx, int cy) const;
};

extern cFIELD s_field;

// Tests: an empty map of width x height cells (at most kMapCellCapacity cells).
void resetField();
void setFieldSize(int width, int height);
